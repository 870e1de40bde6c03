#include "engine/scene/FadeTransition.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Stage.h"

#include <algorithm>

namespace eng {

namespace {
const std::string kTickKey = "transitionFadeTick";
}

FadeTransition* FadeTransition::create(float duration, Scene* scene, const RgbColor& color) {
    auto* transition = new FadeTransition();
    if (transition->init(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool FadeTransition::init(float duration, Scene* scene, const RgbColor& color) {
    if (!scene || !Scene::init()) return false;
    m_duration = std::max(0.f, duration);
    m_color = color;
    m_inScene = scene;
    m_outScene = Stage::getInstance().getRunningScene();
    if (m_outScene == m_inScene) m_outScene = nullptr;
    ColorLayer* cover = ColorLayer::create(RgbaColor(color, 0));
    if (!cover) return false;
    m_cover = cover;
    return true;
}

FadeTransition::~FadeTransition() {
    m_cover = nullptr;
    m_outScene = nullptr;
    m_inScene = nullptr;
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    Stage::getInstance().getEventDispatcher().setEnabled(false);
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    m_cover->onEnter();
    m_elapsed = 0.f;
    getScheduler().schedule([this](float dt) { tick(dt); }, this, 0.f, false, kTickKey);
}

void FadeTransition::tick(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // Frame times summed in floats fall a hair short of an exact duration; do not wait a frame more.
    float t = m_duration > 0.f && m_elapsed + 1e-4f < m_duration ? m_elapsed / m_duration : 1.f;
    // Out scene darkens over the first half, the new one appears over the second.
    if (t < 0.5f) {
        m_cover->setOpacity(toByte(t * 2.f));
    } else {
        m_switched = true;
        m_cover->setOpacity(toByte((1.f - t) * 2.f));
    }
    if (t >= 1.f) finish();
}

void FadeTransition::finish() {
    m_finished = true;
    m_switched = true;
    getScheduler().unschedule(kTickKey, this);
    Stage::getInstance().replaceScene(m_inScene);
}

void FadeTransition::onExit() {
    Scene::onExit();
    getScheduler().unschedule(kTickKey, this);
    m_cover->onExit();
    if (m_outScene) {
        m_outScene->onExit();
        m_outScene->cleanup();
    }
    Stage::getInstance().getEventDispatcher().setEnabled(true);
    if (Stage::getInstance().getRunningScene() == m_inScene) {
        // The incoming scene stays running: the director keeps it as the new running scene.
        m_inScene->onEnterTransitionDidFinish();
    } else {
        // Replaced by yet another scene before the fade ended: the incoming one never shows.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
        m_inScene->cleanup();
    }
}

void FadeTransition::cleanup() {
    Scene::cleanup();
    m_cover->cleanup();
}

void FadeTransition::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (m_switched) {
        m_inScene->visit(renderer, parentTransform, parentFlags);
    } else if (m_outScene) {
        m_outScene->visit(renderer, parentTransform, parentFlags);
    }
    m_cover->visit(renderer, parentTransform, parentFlags | kVisitTransformDirty);
}

} // namespace eng
