/*
 * Carries the game through its life on behalf of the frame loop: launch, going to the background
 * and coming back. The launch fixes the design resolution, picks the localized resource folder,
 * shows the first scene and then starts the session timer. That timer postpones the more-games and
 * rating requests by a fixed delay, both at launch and after a long absence. Going to the
 * background records the time that the return compares against to decide whether a new session
 * begins. Delayed calls and the event listener sit in the shared stage, so the destructor
 * withdraws them.
 */
#include "shell/AppShell.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/app/Application.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Scheduler.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"
#include "shell/Splash.h"

// Visible size divided by design size on each axis; both stay 1 until `onLaunched` has set the
// resolution, so code running earlier reads unscaled values.
float TO_SCALE_WIDTH = 1.f;
float TO_SCALE_HEIGHT = 1.f;

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kStoreTarget = "Google";

// Looks the item up under the store's name, so "THIS_APP_ID" becomes the key "Google:THIS_APP_ID".
// A missing record is only logged, and the caller passes "" on.
std::string commonValue(const char* item) {
    const std::string key = std::string(kStoreTarget) + ":" + item;
    const CommonTemplate* record = CommonTemplate::Tem(key);
    if (!record) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "SessionTimer", ("no common setting " + key).c_str());
        return {};
    }
    return record->Value;
}

} // namespace

// Session timer ----------------------------------------------------------------------------------

void SessionTimer::sessionStart() {
    // The lambda holds a plain `this`, and the same pointer is the scheduling target. `~AppShell`
    // relies on that target to cancel the call before it drops its reference to the timer.
    eng::Stage::getInstance().getScheduler().scheduleOnce([this](float) { onSessionStartTimer(); }, this,
                                                          kDelaySeconds, "onSessionStartTimer");
}

void SessionTimer::sessionResume() {
    eng::Stage::getInstance().getScheduler().scheduleOnce([this](float) { onSessionResumeTimer(); }, this,
                                                          kDelaySeconds, "onSessionResumeTimer");
}

void SessionTimer::onSessionStartTimer() {
    requestSessionServices();
}

void SessionTimer::onSessionResumeTimer() {
    requestSessionServices();
}

void SessionTimer::requestSessionServices() {
    ZyUtils::updateMoreGameData("", true, commonValue("THIS_APP_ID"));
    ZyUtils::checkRatingOnStartup(nullptr, "", commonValue("THIS_APP_STORE_URL"), false);
}

// Application delegate ---------------------------------------------------------------------------

AppShell::AppShell() : m_sessionTimer(eng::Retained<SessionTimer>::adopt(new SessionTimer())) {}

// Scheduled calls are cancelled before the timer is released, because their lambdas would
// otherwise be left with a pointer to an object that may be gone. The listener is null when no
// launch took place.
AppShell::~AppShell() {
    eng::Stage& director = eng::Stage::getInstance();
    director.getScheduler().unscheduleAllForTarget(m_sessionTimer);
    director.getScheduler().unscheduleAllForTarget(this);
    if (m_moreGameListener) director.getEventDispatcher().removeEventListener(m_moreGameListener);
    m_sessionTimer = nullptr;
}

eng::GLContextAttributes AppShell::getContextAttributes() const {
    eng::GLContextAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

// Returns the folder prefix with its trailing slash, or "" for a language without a folder of its
// own, English included.
std::string AppShell::languageSearchPath(int language) {
    switch (static_cast<eng::LanguageType>(language)) {
    case eng::LanguageType::French:
        return "fr-fr/";
    case eng::LanguageType::Italian:
        return "it-it/";
    case eng::LanguageType::German:
        return "de-de/";
    case eng::LanguageType::Spanish:
        return "es-es/";
    case eng::LanguageType::Dutch:
        return "nl-nl/";
    case eng::LanguageType::Russian:
        return "ru-ru/";
    case eng::LanguageType::Korean:
        return "ko-kr/";
    case eng::LanguageType::Japanese:
        return "ja-jp/";
    case eng::LanguageType::Hungarian:
        return "hu-hu/";
    case eng::LanguageType::Portuguese:
        return "pt-pt/";
    case eng::LanguageType::Arabic:
        return "ar-sa/";
    default:
        return {};
    }
}

void AppShell::setUpLanguage() {
    ConfigLanguageSetting* language = ConfigLanguageSetting::instance();
    // Chinese is replaced in the language setting itself, before the prefix is chosen, so the rest
    // of the game sees English too.
    if (language->getCurLanguage() == int(eng::LanguageType::Chinese))
        language->setCurLanguage(int(eng::LanguageType::English));
    const std::string prefix = languageSearchPath(language->getCurLanguage());
    if (!prefix.empty()) eng::Files::getInstance().addSearchPath(prefix, true);
}

// Texts other than these three are ignored without a sound.
void AppShell::onMoreGameEvent(const std::string& text) {
    if (text == "show")
        Common::sound.play("Common:popup");
    else if (text == "close")
        Common::sound.play("Common:close");
    else if (text == "selected")
        Common::sound.play("Common:button");
}

bool AppShell::onLaunched() {
    ZyUtils::installPlatformEntryPoints();
    eng::Stage& director = eng::Stage::getInstance();
    eng::Application* app = eng::Application::getInstance();
    // The view exists before the launch; it only takes the game's name. Projection is always 2D.
    if (app) app->setWindowTitle(kViewName);

    // Must come before the visible size is read, since the two scales below are measured against
    // this design size.
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::NoBorder);
    const eng::Size visible = director.getVisibleSize();
    TO_SCALE_WIDTH = visible.width / kDesignWidth;
    TO_SCALE_HEIGHT = visible.height / kDesignHeight;

    // Done before any scene is created, so that the first one already finds its localized files.
    setUpLanguage();

    if (ZyUtils::getPlatformStoreName() == kStoreWithoutAds) ZyUtils::setAdsDisabled(true);

    if (app) app->setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    // Tests whether a phase was given, not its value, so phase 0 counts as a request. It also
    // needs a registered loader.
    if (m_startPhase && PLoader::getLoader(*m_startPhase)) {
        // A developer's jump: a blank first scene, then the loading scene on the next frame.
        director.runWithScene(eng::Scene::create());
        const auto phase = static_cast<GameNumber>(*m_startPhase);
        // `phase` is captured by value, and `this` serves only as the target through which the
        // destructor can cancel the jump.
        director.getScheduler().scheduleOnce([phase](float) { Loading::gotoScene(phase, nullptr); }, this,
                                             0.f, "startPhase");
    } else {
        // An unregistered phase does not fail the launch: the error is logged and the splash runs
        // as in a normal start.
        if (m_startPhase)
            ENG_LOG_ERROR(kTag, "%s: %s %d", "AppShell", "no phase registered under", *m_startPhase);
        director.runWithScene(Splash::createScene());
    }

    ZyUtils::randomize();
    m_sessionTimer->sessionStart();
    Common::loadCommonEffect();
    // Ads can only be switched off here, never back on, so an earlier decision made from the store
    // name stands.
    if (build::DEBUG_NO_ADS) ZyUtils::setAdsDisabled(true);
    ZyUtils::setMoreGameEventCallbackEnabled();

    // Keeps a repeated launch from adding a second listener, which would play each sound twice.
    if (!m_moreGameListener) {
        m_moreGameListener =
            director.getEventDispatcher().addCustomEventListener(kMoreGameEvent, [](eng::CustomEvent* event) {
                // Whoever sends this event must pass a pointer to a `std::string` as user data, as
                // the cast cannot check it; null is ignored.
                const auto* text = static_cast<const std::string*>(event ? event->getUserData() : nullptr);
                if (text) onMoreGameEvent(*text);
            });
    }
    ENG_LOG_DEBUG(kTag, "%s", "-- APP TARGET Google --");
    return true;
}

void AppShell::onEnterBackground() {
    if (eng::Application* app = eng::Application::getInstance()) app->stopAnimation();
    ZyUtils::pauseSound3x();
    // Start of the absence, read by `onEnterForeground`.
    m_backgroundTime = ZyUtils::millisecond();
    // A phone may end the process while it is away: what the player did so far is kept.
    (void)eng::SettingsStore::getInstance().flush();
}

void AppShell::onEnterForeground() {
    if (eng::Application* app = eng::Application::getInstance()) app->startAnimation();
    ZyUtils::resumeSound();
    // With whole milliseconds this means "at least `kNewSessionMs`": an absence of exactly that
    // length starts a new session, one millisecond less does not.
    if (ZyUtils::millisecond() - m_backgroundTime > kNewSessionMs - 1) {
        ZyUtils::showChartboostOnAppResume(true, false, 1);
        m_sessionTimer->sessionResume();
    } else {
        ENG_LOG_DEBUG(kTag, "%s%lld", "session resume less than:", static_cast<long long>(kNewSessionMs));
    }
}
