/*
 * Builds the first page behind a blank scene and swaps it in after a minimum time. Entering
 * schedules the build, the build schedules the swap, and the held scene marks which step has been
 * reached.
 */
#include "shell/Splash.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"
#include "shell/Loading.h"

eng::Scene* Splash::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Splash* splash = create()) scene->addChild(splash);
    return scene;
}

Splash* Splash::create() {
    return eng::createAutoreleased<Splash>();
}

Splash::~Splash() = default;

bool Splash::init() {
    if (!eng::Layer::init()) return false;
    m_creationTime = ZyUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    scheduleOnce([this](float) { onCreateNextScene(); }, 0.f, "onCreateNextScene");
}

void Splash::onCreateNextScene() {
    if (m_nextScene) return;
    eng::Node* welcome = Loading::createNextSceneNode(GameNumberWelcome, nullptr);
    if (!welcome) {
        // Without a first page there is nothing to go to; the error is already logged.
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(welcome);
    // Held here because nothing else keeps the scene until the stage takes it.
    m_nextScene = scene;

    // Made at 10000 ms and built by 11200, the splash waits 1800 ms more; a build ending at 13400
    // gives -400 and swaps at once.
    const int64_t remaining = m_creationTime + kMinimumShownMs - ZyUtils::millisecond();
    if (remaining > 0) {
        scheduleOnce([this](float) { onGotoNextScene(); }, float(remaining) / 1000.f, "onGotoNextScene");
    } else {
        onGotoNextScene();
    }
}

void Splash::onGotoNextScene() {
    if (!m_nextScene) return;
    eng::Stage::getInstance().replaceScene(m_nextScene);
    ZyUtils::callaction_void(kActionSplashFinished, "");
    m_nextScene = nullptr;
}
