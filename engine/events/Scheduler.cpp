/*
 * Keeps timers and per-frame updates in two lists and fires what is due in update(). Callbacks can
 * change either list while it is being walked, so during update() a removal only sets a flag and
 * an addition is appended and marked fresh; compact() drops the flagged entries once the walk is
 * over. Outside update() removals are compacted at once. Pauses are kept per target in a list of
 * their own. Only the task queue is guarded by a mutex.
 */
#include "engine/events/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::~Scheduler() = default;

bool Scheduler::isPaused(const void* target) const {
    return std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target) != m_pausedTargets.end();
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Removed timers are skipped, so a callback can unschedule its own key and schedule it again
    // at once, which makes a new timer. A live match keeps its callback, delay, repeat count and
    // elapsed time.
    for (auto& timer : m_timers) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            timer->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = delay;
    timer->useDelay = delay > 0.f;
    timer->repeat = repeat;
    timer->fresh = m_updating;
    m_timers.push_back(std::move(timer));
    // Pausing is by target, so this also holds back the target's other timers and its update.
    // Passing false does not resume a target that is already paused.
    if (paused) pauseTarget(target);
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
}

// A repeat of 0 ends the timer after one call. With no delay it runs as an every-frame timer and
// so fires on the first update that counts it.
void Scheduler::scheduleOnce(Callback callback, void* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0.f, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& timer : m_timers) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            timer->removed = true;
            m_needsCompaction = true;
        }
    }
    // During update() the flagged timer has to stay allocated, since it may be the one whose
    // callback is running.
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& timer : m_timers)
        if (!timer->removed && timer->target == target && timer->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback update) {
    if (hasUpdate(target)) return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = std::move(update);
    entry->fresh = m_updating;
    // Stable by priority: after every entry of lower or equal priority.
    auto it = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (m_updating) {
        // Insertion would shift the entries being walked; append and sort when compacting.
        m_updates.push_back(std::move(entry));
        m_needsCompaction = true;
    } else {
        m_updates.insert(it, std::move(entry));
    }
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& entry : m_updates) {
        if (!entry->removed && entry->target == target) {
            entry->removed = true;
            m_needsCompaction = true;
        }
    }
    if (!m_updating) compact();
}

bool Scheduler::hasUpdate(const void* target) const {
    for (const auto& entry : m_updates)
        if (!entry->removed && entry->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : m_timers) {
        if (!timer->removed && timer->target == target) {
            timer->removed = true;
            m_needsCompaction = true;
        }
    }
    for (auto& entry : m_updates) {
        if (!entry->removed && entry->target == target) {
            entry->removed = true;
            m_needsCompaction = true;
        }
    }
    // Forgets the pause as well, so a later target at the same address does not start out paused.
    m_pausedTargets.erase(std::remove(m_pausedTargets.begin(), m_pausedTargets.end(), target),
                          m_pausedTargets.end());
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : m_timers)
        timer->removed = true;
    for (auto& entry : m_updates)
        entry->removed = true;
    m_pausedTargets.clear();
    m_needsCompaction = true;
    if (!m_updating) compact();
}

void Scheduler::pauseTarget(const void* target) {
    if (!isPaused(target)) m_pausedTargets.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    m_pausedTargets.erase(std::remove(m_pausedTargets.begin(), m_pausedTargets.end(), target),
                          m_pausedTargets.end());
}

bool Scheduler::isTargetPaused(const void* target) const {
    return isPaused(target);
}

void Scheduler::performFunctionInMainThread(std::function<void()> task) {
    std::lock_guard lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

size_t Scheduler::getTimerCount() const {
    size_t n = 0;
    for (const auto& timer : m_timers)
        if (!timer->removed) ++n;
    return n;
}

void Scheduler::runTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed < timer.delay) return;
        // Keeps the overshoot for the interval: with delay 1, interval 0.5 and steps of 0.4, the
        // call comes at 1.2 and the 0.2 left over already counts toward the next one.
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        ++timer.timesExecuted;
        // The call comes on a frame: it gets that frame's time step, as every-frame calls do.
        timer.callback(dt);
        if (timer.removed) return;
        // Total calls are repeat + 1: with repeat 2, the third call brings timesExecuted to 3,
        // which exceeds 2 and ends the timer.
        if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) {
            timer.removed = true;
            m_needsCompaction = true;
            return;
        }
        // The interval counts from the first call.
        if (timer.interval > 0.f) return;
        timer.elapsed = 0.f;
        return;
    }
    if (timer.interval <= 0.f) {
        // Every frame, with the frame's time.
        float elapsed = timer.elapsed;
        timer.elapsed = 0.f;
        ++timer.timesExecuted;
        timer.callback(elapsed);
    } else {
        // A long frame fires the timer as many times as intervals passed, bounded so one stall
        // cannot spin forever.
        int guard = 0;
        while (timer.elapsed >= timer.interval && !timer.removed && guard++ < 64) {
            timer.elapsed -= timer.interval;
            ++timer.timesExecuted;
            timer.callback(timer.interval);
            if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) break;
        }
        // After 64 calls in one frame the backlog is dropped: interval 0.01 and a step of 1 second
        // give 64 calls and discard the remaining 0.36.
        if (guard >= 64) timer.elapsed = 0.f;
    }
    if (!timer.removed && timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) {
        timer.removed = true;
        m_needsCompaction = true;
    }
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_tasksMutex);
        // Swapping the queue out lets the tasks run without the lock, so a task can queue another
        // without deadlock; that one waits for the next update.
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks)
        task();

    dt *= m_timeScale;
    // Set only after the tasks have run, so a timer scheduled by a task is not fresh and already
    // counts this frame.
    m_updating = true;
    // Walk by index: callbacks may append entries (marked fresh, skipped until next frame).
    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& entry = *m_updates[i];
        // Flags and pauses are read just before each call, so what an earlier callback removed or
        // paused is skipped in this same frame.
        if (entry.removed || entry.fresh || isPaused(entry.target)) continue;
        entry.callback(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        Timer& timer = *m_timers[i];
        if (timer.removed || timer.fresh || isPaused(timer.target)) continue;
        runTimer(timer, dt);
    }
    m_updating = false;
    for (auto& entry : m_updates)
        entry->fresh = false;
    for (auto& timer : m_timers)
        timer->fresh = false;
    compact();
}

void Scheduler::compact() {
    if (!m_needsCompaction) return;
    m_needsCompaction = false;
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return t->removed; }),
                   m_timers.end());
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const auto& e) { return e->removed; }),
        m_updates.end());
    // Entries appended during update() are out of place until now. The stable sort keeps equal
    // priorities in scheduling order and restores the ordering that the search in scheduleUpdate()
    // needs.
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
}

} // namespace eng
