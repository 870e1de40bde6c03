/*
 * Hands delayed functions to the engine's scheduler: the static call forwards to one shared
 * object, which schedules each function under a fresh key.
 */
#include "framework/utils/ZyUtilsTimer.h"

#include "engine/events/Scheduler.h"
#include "engine/scene/Node.h"

unsigned ZyUtilsTimer::s_delayedCallCounter = 0;
ZyUtilsTimer* ZyUtilsTimer::s_shared = nullptr;

ZyUtilsTimer* ZyUtilsTimer::getInstance() {
    if (!s_shared) {
        // Never released: waiting calls must outlive every scene.
        s_shared = new ZyUtilsTimer();
    }
    return s_shared;
}

void ZyUtilsTimer::delayExecute(float delay, std::function<void(float)> fn) {
    getInstance()->execute(delay, std::move(fn));
}

std::string ZyUtilsTimer::execute(float delay, std::function<void(float)> fn) {
    // Counted up before use, so the first key is "_utilsTimer1" and getDelayedCallCount matches
    // the newest key.
    ++s_delayedCallCounter;
    std::string key = "_utilsTimer" + std::to_string(s_delayedCallCounter);
    eng::Node::getScheduler().schedule(std::move(fn), this, 0.f, 0, delay, false, key);
    return key;
}
