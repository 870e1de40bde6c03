/*
 * Carries the game from one phase to the next. The request swaps in a loading layer; once its
 * fade-in ends, a short delay leads to the cleanup and then to the preloads, whose start and
 * completion events move a counter. The counter returning to zero, a run of silent ticks or having
 * nothing to preload all end in the same build step, which runs once per layer. The built node
 * then waits out the minimum time before the stage gets it.
 */
#include "shell/Loading.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "shell/PLoader.h"

namespace {
constexpr const char* kTag = "ZyUtils";
constexpr const char* kStartNotification = ZyLayerJsonPreload::kStartNotification;
constexpr const char* kCompleteNotification = ZyLayerJsonPreload::kCompleteNotification;
constexpr int kInterstitialLocation = 3;
} // namespace

bool Loading::s_isLoading = false;

void Loading::gotoScene(GameNumber gameNumber, void* userData) {
    // Checked before anything is touched, so a refused request leaves the music, the flag and the
    // back key as they were.
    if (!PLoader::getLoader(gameNumber)) {
        ENG_LOG_ERROR(kTag, "%s: %s %d", "Loading::gotoScene", "no phase registered under", int(gameNumber));
        return;
    }
    ZyUtils::stopBackgroundMusic();
    s_isLoading = true;
    NxToolbar::setBackKeyEnabled(false);
    Loading* loading = create(gameNumber, userData);
    eng::Scene* scene = eng::Scene::create();
    if (loading) scene->addChild(loading);
    eng::Stage::getInstance().replaceScene(eng::FadeTransition::create(kFadeSeconds, scene));
}

eng::Node* Loading::createNextSceneNode(GameNumber gameNumber, void* userData) {
    const PLoader* loader = PLoader::getLoader(gameNumber);
    // An entry made without a create function is treated like a missing one, since calling an
    // empty std::function would throw.
    if (!loader || !loader->getCreateSceneSelector()) {
        ENG_LOG_ERROR(kTag, "%s: %s %d", "Loading::createNextSceneNode", "no phase registered under",
                      int(gameNumber));
        return nullptr;
    }
    eng::Node* node = loader->getCreateSceneSelector()(userData);
    if (!node)
        ENG_LOG_ERROR(kTag, "%s: %s %s", "Loading::createNextSceneNode", "could not build",
                      Common::getGameName(gameNumber).c_str());
    return node;
}

Loading* Loading::create(GameNumber gameNumber, void* userData) {
    return eng::createAutoreleased<Loading>(gameNumber, userData);
}

Loading::~Loading() {
    removePreloadListeners();
    m_nextNode = nullptr;
}

bool Loading::init(GameNumber gameNumber, void* userData) {
    if (!ZyLayer::init()) return false;
    m_gameNumber = gameNumber;
    m_userData = userData;

    // Nothing under the loading screen may be touched while it is up.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    setCustomizeTouchRect(eng::Rect(0.f, 0.f, win.width, win.height), false);

    m_layout = ZyLayerJson::create(kLayoutFile);
    if (m_layout) {
        m_layout->setAnchorPoint({0.5f, 0.f});
        m_layout->setIgnoreAnchorPointForPosition(false);
        m_layout->setPosition(win.width * 0.5f, 0.f);
        m_layout->playAnimation(kLayoutAnimation, false, true, nullptr, nullptr);
        addChild(m_layout);
    } else {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "Loading::init", "cannot read the loading layout", kLayoutFile);
    }
    return true;
}

void Loading::onEnterTransitionDidFinish() {
    ZyLayer::onEnterTransitionDidFinish();
    // The minimum showing time counts from here, so the fade-in is not part of it.
    m_startTime = ZyUtils::millisecond();
    runAction(eng::Sequence::create(eng::Delay::create(kLoadDelaySeconds),
                                    eng::Call::create([this]() { doLoad(); })));
    if (m_userData) {
        Common::showChartBoost(kInterstitialLocation, false, false);
        ENG_LOG_DEBUG(kTag, "%s: %s", "Loading", "showChartBoost at leave show scene");
    }
}

void Loading::onExit() {
    removePreloadListeners();
    ZyLayer::onExit();
}

void Loading::doLoad() {
    // Old caches are emptied before the next phase loads: that call can build the phase straight
    // away, and a later sound clear, which is told to keep nothing, would drop what it had loaded.
    // The common effects are loaded after the clear for the same reason.
    ZySkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    ZyUtils::releaseLastScreenShot();
    eng::Stage::getInstance().purgeCachedData();
    Common::sound.clearAllExcept(std::vector<std::string>{});
    loadNextSceneResource();
    Common::loadCommonEffect();
}

void Loading::loadNextSceneResource() {
    const PLoader* loader = PLoader::getLoader(m_gameNumber);
    if (!loader || !loader->getAsyncLoadSceneSelector()) {
        createAndShow();
        return;
    }
    m_pendingCount = 0;
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    // Both listeners must exist before the preloads start, as events sent during that call would
    // otherwise be missed and the count would be wrong.
    if (!m_startListener)
        m_startListener = dispatcher.addCustomEventListener(
            kStartNotification, [this](eng::CustomEvent*) { onPreloadStarted(); });
    if (!m_completeListener)
        m_completeListener = dispatcher.addCustomEventListener(
            kCompleteNotification, [this](eng::CustomEvent*) { onPreloadCompleted(); });
    loader->getAsyncLoadSceneSelector()();
    // Completions may have arrived inside the call above and already built the phase; the ticks
    // are then not needed.
    if (m_created) return;
    if (ZyLayerJsonPreload::getInstance()->getTaskCount() == 0) {
        createAndShow();
        return;
    }
    m_timeoutTicks = 0;
    eng::Action* ticks = eng::RepeatForever::create(eng::Sequence::create(
        eng::Delay::create(kTickSeconds), eng::Call::create([this]() { onTimeoutTick(); })));
    ticks->setTag(kTagTimeout);
    runAction(ticks);
}

void Loading::onPreloadStarted() {
    ++m_pendingCount;
}

void Loading::onPreloadCompleted() {
    // Each completion restarts the silence count, so a slow load that still makes progress is not
    // cut off. Two starts followed by two completions take the pending count through 1, 2, 1, 0
    // and build on the last.
    m_timeoutTicks = 0;
    --m_pendingCount;
    if (m_pendingCount == 0) createAndShow();
}

void Loading::onTimeoutTick() {
    ++m_timeoutTicks;
    // The count must pass 9, so the tenth tick in a row without a completion builds the phase with
    // whatever has loaded.
    if (m_timeoutTicks > kMaxTimeoutTicks) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "Loading", "loading error, wait async callback timeout.");
        createAndShow();
    }
}

void Loading::createAndShow() {
    // Late completions (after a time-out) must not build the phase a second time.
    if (m_created) return;
    m_created = true;
    stopActionByTag(kTagTimeout);
    removePreloadListeners();

    eng::Node* node = createNextSceneNode(m_gameNumber, m_userData);
    // Welcome is not tried as its own fallback. The user data was meant for the phase that failed,
    // so welcome gets null.
    if (!node && m_gameNumber != GameNumberWelcome) {
        ENG_LOG_ERROR(kTag, "%s: %s", "Loading", "going to the welcome phase instead");
        node = createNextSceneNode(GameNumberWelcome, nullptr);
    }
    if (!node) {
        // Nothing to go to: leave the loading screen up, but let the player use the keys again.
        s_isLoading = false;
        NxToolbar::setBackKeyEnabled(true);
        return;
    }
    m_nextNode = node;

    const int64_t elapsed = ZyUtils::millisecond() - m_startTime;
    // With 1400 ms elapsed, 600 are left and the delay is 0.6 s; from 2000 ms on the phase is
    // shown at once.
    if (elapsed > kMinimumShownMs - 1) {
        showNextScene();
        return;
    }
    runAction(eng::Sequence::create(eng::Delay::create(float(kMinimumShownMs - elapsed) / 1000.f),
                                    eng::Call::create([this]() { showNextScene(); })));
}

void Loading::showNextScene() {
    if (!m_nextNode) return;
    s_isLoading = false;
    NxToolbar::setBackKeyEnabled(true);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(m_nextNode);
    eng::Stage::getInstance().replaceScene(eng::FadeTransition::create(kFadeSeconds, scene));
    // The scene holds the node as its child by now, so dropping this reference does not free it.
    m_nextNode = nullptr;
}

// The callbacks capture this layer, so they must be gone before it dies. The build step, the exit
// and the destructor all call this; clearing the pointers makes a repeated call do nothing.
void Loading::removePreloadListeners() {
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    if (m_startListener) dispatcher.removeEventListener(m_startListener);
    if (m_completeListener) dispatcher.removeEventListener(m_completeListener);
    m_startListener = nullptr;
    m_completeListener = nullptr;
}
