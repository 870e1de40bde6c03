#include "TestHarness.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/BackgroundWork.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <cmath>

namespace sdtest {

Harness::Harness(float framesPerSecond) : m_clockGuard(m_clock), m_dt(1.f / framesPerSecond) {
    eng::Stage& director = eng::Stage::getInstance();
    director.reset();
    director.setFrameSize({768.f, 1363.f});
    director.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(m_dt);
    m_touches = std::make_unique<eng::TouchInput>(director.getEventDispatcher());
}

Harness::~Harness() {
    m_touches.reset();
    eng::Stage::getInstance().reset();
    eng::AutoreleasePool::current().drain();
}

void Harness::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The workers (layout preloader, picture decoder) run on the real clock; a frame on a
        // device takes real time too, so a frame waits for their work instead of letting the
        // virtual clock outrun them into the loading scene's time-out, and every run of a test
        // sees the same frames. What waits for the main thread is left to the frames.
        eng::BackgroundWork::waitUntilIdle();
        m_clock.advance(m_dt);
        eng::Stage::getInstance().step(m_dt);
    }
}

void Harness::advance(float seconds) {
    // At 60 frames per second, 0.1 s gives 6 frames, while 0.001 s rounds to 0 and is raised to 1.
    int frames = std::max(1, static_cast<int>(std::lround(seconds / m_dt)));
    stepFrames(frames);
}

eng::Scene* Harness::runScene(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    eng::Stage::getInstance().runWithScene(scene);
    stepFrames(1);
    return scene;
}

void Harness::tap(eng::Vec2 location, int framesBetween) {
    touchDown(0, location);
    stepFrames(framesBetween);
    // No frame follows the release, so the caller must step to see frame-driven effects.
    touchUp(0, location);
}

void Harness::drag(eng::Vec2 from, eng::Vec2 to, int steps) {
    touchDown(0, from);
    for (int i = 1; i <= steps; ++i) {
        stepFrames(1);
        // With 10 steps, t runs from 0.1 to 1, so the last move lands on `to`.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(0, from + (to - from) * t);
    }
    stepFrames(1);
    touchUp(0, to);
}

} // namespace sdtest
