#pragma once

#include <cstdint>

namespace eng {

/// Where the frame loop and the game read time.
///
/// `monotonicSeconds` feeds the frame loop's delta time; `wallMilliseconds` is wall-clock
/// seconds × 1000 + microseconds / 1000 (truncated, 64-bit), the game's clock for comparing
/// times. Tests and scripted runs install a `VirtualClock` so everything is deterministic.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual double monotonicSeconds() const = 0;
    [[nodiscard]] virtual int64_t wallMilliseconds() const = 0;

    /// The installed clock (the system clock unless another is installed).
    static Clock& current();
    /// Installs `clock` (not owned; must outlive its installation); null restores the system clock.
    static void install(Clock* clock);
};

/// The real clocks of the machine.
class SystemClock final : public Clock {
public:
    [[nodiscard]] double monotonicSeconds() const override;
    [[nodiscard]] int64_t wallMilliseconds() const override;
    /// CPU time the calling thread has used, in seconds (not virtual: what the work costs).
    [[nodiscard]] static double threadCpuSeconds();
};

/// A clock that moves only when told to. Wall time starts at a fixed, plausible date so
/// timestamps look real in saved files.
class VirtualClock final : public Clock {
public:
    static constexpr int64_t kDefaultWallStartMs = 1'798'000'000'000; // late 2026

    explicit VirtualClock(int64_t wallStartMs = kDefaultWallStartMs) : m_wallStartMs(wallStartMs) {}

    void advance(double seconds) { m_elapsed += seconds; }
    void setElapsed(double seconds) { m_elapsed = seconds; }
    [[nodiscard]] double getElapsed() const { return m_elapsed; }

    [[nodiscard]] double monotonicSeconds() const override { return m_elapsed; }
    [[nodiscard]] int64_t wallMilliseconds() const override;

private:
    int64_t m_wallStartMs;
    double m_elapsed = 0.0;
};

/// Installs a clock for the lifetime of the guard, restoring the previous one afterwards.
class ScopedClock final {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace eng
