/*
 * Adds up the unfinished requests reported by registered callbacks and lets a caller poll that sum
 * until it reaches zero or time runs out.
 */
#include "engine/base/BackgroundWork.h"

#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {
std::mutex& counterMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<BackgroundWork::Counter>& counters() {
    static std::vector<BackgroundWork::Counter> list;
    return list;
}
} // namespace

void BackgroundWork::addCounter(Counter counter) {
    std::lock_guard lock(counterMutex());
    counters().push_back(std::move(counter));
}

size_t BackgroundWork::pending() {
    std::lock_guard lock(counterMutex());
    size_t total = 0;
    // Counters run with the mutex held, so one that calls back into this class would deadlock.
    for (const Counter& counter : counters())
        total += counter();
    return total;
}

bool BackgroundWork::waitUntilIdle(std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    // The count is tested before the time, so an idle program gives true even with a zero limit.
    while (pending() > 0) {
        if (std::chrono::steady_clock::now() - start >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace eng
