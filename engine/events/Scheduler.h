#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// Timers and per-frame updates, run once per frame by the frame loop.
///
/// Targets are opaque pointers (usually nodes). Per-frame updates run first, by priority (lower
/// first, equal priorities in order of scheduling), then keyed timers in order of scheduling.
/// Callbacks may schedule and unschedule anything, themselves included: a removed timer never
/// fires again, even later in the same frame; a timer added during an update starts counting on
/// the next frame. `performFunctionInMainThread` is the one thread-safe entry.
class Scheduler final {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Fires `callback(seconds)` every `interval` seconds (0 = every frame), 1 + `repeat` times
    /// in all (`kRepeatForever` for no end). With `delay` > 0 the first call comes after `delay`,
    /// else after `interval`. Interval calls get the interval; every-frame calls and the first
    /// call after a delay get the frame's (time-scaled) step. Scheduling an existing (target, key) only
    /// updates its interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    /// One call after `delay` seconds.
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;

    /// Calls `update(dt)` every frame; one per target (a second call changes nothing).
    void scheduleUpdate(void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(const void* target);
    [[nodiscard]] bool hasUpdate(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    /// Multiplies every dt (slow motion, fast-forward).
    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }

    /// Queues `task` to run on the main thread at the start of the next update. Thread-safe.
    void performFunctionInMainThread(std::function<void()> task);

    void update(float dt);

    [[nodiscard]] size_t getTimerCount() const;

private:
    struct Timer {
        void* target = nullptr;
        std::string key;
        Callback callback;
        float interval = 0.f;
        float delay = 0.f;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
        float elapsed = 0.f;
        bool useDelay = false;
        bool removed = false;
        bool fresh = false; // added during this update; starts next frame
    };
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        Callback callback;
        bool removed = false;
        bool fresh = false;
    };

    bool isPaused(const void* target) const;
    void runTimer(Timer& timer, float dt);
    void compact();

    // Entries are heap-held so callbacks that schedule more never move the one running.
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<const void*> m_pausedTargets;
    bool m_updating = false;
    bool m_needsCompaction = false;
    float m_timeScale = 1.f;

    std::mutex m_tasksMutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace eng
