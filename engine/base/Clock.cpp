/*
 * Supplies time through one replaceable pointer, with the machine's clocks behind it as the
 * fallback.
 */
#include "engine/base/Clock.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace eng {

namespace {
SystemClock s_systemClock;
// Null stands for the system clock.
Clock* s_installed = nullptr;
} // namespace

Clock& Clock::current() { return s_installed ? *s_installed : s_systemClock; }

void Clock::install(Clock* clock) { s_installed = clock; }

double SystemClock::monotonicSeconds() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double SystemClock::threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int64_t SystemClock::wallMilliseconds() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + static_cast<int64_t>(tv.tv_usec) / 1000;
}

int64_t VirtualClock::wallMilliseconds() const {
    // Rounded to the nearest microsecond first so 1/60 s steps do not drift by float error.
    auto micros = static_cast<int64_t>(std::llround(m_elapsed * 1e6));
    // Three steps of 1/60 s may sum to just under 0.05; rounding gives 50000 microseconds and so
    // 50 ms, where plain truncation could give 49.
    return m_wallStartMs + micros / 1000;
}

// The member is initialised before the body runs, so it catches the old clock; nested guards must
// end in reverse order.
ScopedClock::ScopedClock(Clock& clock) : m_previous(s_installed) { Clock::install(&clock); }

ScopedClock::~ScopedClock() { Clock::install(m_previous); }

} // namespace eng
