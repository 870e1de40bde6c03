#pragma once

#include "engine/base/RefCounted.h"

#include <functional>
#include <string>

/// The scheduler target of the framework's delayed calls: one shared object that lives until the
/// process ends, so a waiting call still runs after the scene that made it has gone.
///
/// Every call gets its own key, "_utilsTimer" followed by a process-wide running number, so any
/// number of calls can wait at once. Main thread only.
class ZyUtilsTimer final : public eng::RefCounted {
public:
    /// The shared timer, created on first use.
    [[nodiscard]] static ZyUtilsTimer* getInstance();
    /// `execute` on the shared timer.
    static void delayExecute(float delay, std::function<void(float)> fn);

    bool init() { return true; }
    /// Runs `fn(dt)` once, on the first frame at which `delay` seconds have passed (the next frame
    /// for 0), then forgets it. Returns the key it was scheduled under.
    std::string execute(float delay, std::function<void(float)> fn);
    /// The number the last call took (0 before the first).
    [[nodiscard]] static unsigned getDelayedCallCount() { return s_delayedCallCounter; }

private:
    static unsigned s_delayedCallCounter;
    static ZyUtilsTimer* s_shared;
};
