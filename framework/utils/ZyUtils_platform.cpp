// The numbered-action bridge to the platform side: request builders, ads counters and the
// callback entry point.

#include "framework/utils/ZyUtils.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtilsTimer.h"
#include "platform/NativeEntry.h"
#include "platform/PlatformSide.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* kTag = "ZyUtils";

// Action numbers the platform side knows.
enum Action : int {
    kActionOpenUrl = 1,
    kActionEmail = 2,
    kActionYesNo = 3,
    kActionMessage = 7,
    kActionSharePhoto = 8,
    kActionShowAds = 12,
    kActionHideAds = 13,
    kActionAppVersion = 18,
    kActionShowMoreGameButton = 19,
    kActionHideMoreGameButton = 20,
    kActionUpdateMoreGameData = 21,
    kActionCheckRating = 22,
    kActionPromptRating = 23,
    kActionMoreGameDialog = 25,
    kActionInterstitial = 31,
    kActionDeviceType = 33,
    kActionAnalytics = 43,
    kActionAdsVisible = 57,
    kActionForParentDialog = 63,
    kActionNetwork = 64,
    kActionStoreName = 78,
    kActionMoreGameEnabled = 79,
    kActionMoreGameEvents = 89,
    kActionAdsSize = 102,
};

// Callback values and types with a meaning of their own.
constexpr int kValueMemoryWarning = 15;
// The numbers from here on are compared with the callback's type, while the memory warning above
// is compared with its value.
constexpr int kTypeCustomEvent = 56;
constexpr int kTypeQuit = 16;
constexpr int kTypeMoreGameShow = 68;
constexpr int kTypeMoreGameClose = 69;
constexpr int kTypeMoreGameSelected = 70;
constexpr int kTypeSilence = 94;
// Both numbers lead to the same restoreSound.
constexpr int kTypeRestoreSound = 76;
constexpr int kTypeRestoreSound2 = 95;

constexpr const char* kMoreGameEvent = "nxMoreGameEvent";
// Read with a default of true, so a missing entry means that the game has not been played yet.
constexpr const char* kFirstPlayKey = "isFirstPlay";

// All that the bridge remembers between calls. There is room for one waiting callback only, so a
// new request with callback replaces the one before it.
struct BridgeState {
    ZyUtils::ActionCallback pending;
    // Outlives the callback: clearing the callback leaves this number as it is.
    int pendingAction = 0;
    int lastValue = 0;
    std::string lastText;
    bool adsDisabled = false;
    // Without a value the question has not been asked yet. An empty answer is a value too and is
    // not asked for again.
    std::optional<std::string> deviceType;
    std::optional<std::string> storeName;
    int adsLastY = -1;
    // Shared by all callers of showChartboost, whichever place in the game they stand for.
    int interstitialCounter = 0;
    // Stays set until resetPlatformState, so the play button makes at most one interstitial
    // request in that time.
    bool playInterstitialShown = false;
    bool entryPointsInstalled = false;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string safeText(const char* text) {
    return text ? std::string(text) : std::string();
}

std::string flagText(bool flag) {
    return flag ? "1" : "0";
}

// The flag travels as the last of four fields: "A", "B", "L" and true give "A,B,L,1". A null first
// text leaves its field empty, as in ",B,L,1".
std::string ratingText(const char* a, const std::string& b, const std::string& storeLink, bool flag) {
    return safeText(a) + "," + b + "," + storeLink + "," + flagText(flag);
}

// Takes the data by value, so the pointer given to the listeners refers to a string that belongs
// to this call.
void dispatchTextEvent(const std::string& name, std::string data) {
    // Listeners read the data as a std::string*, valid during the dispatch only.
    eng::Node::getEventDispatcher().dispatchCustomEvent(name, &data);
}

// Sets the engine's volume directly and calls no ZyUtils setter, as restoreSound later asks
// ZyUtils for the volume and the mute flags.
void silenceAllSound() {
    const int music = ZyUtils::getBackgroundMusicId();
    if (music != eng::AudioEngine::kInvalidId) eng::AudioEngine::setVolume(music, 0.f);
    eng::AudioEngine::applyEffectVolumeFactor(0.f, music);
}

// Music and effects are checked separately, so what the player has muted stays silent when the
// other comes back.
void restoreSound() {
    const int music = ZyUtils::getBackgroundMusicId();
    if (music != eng::AudioEngine::kInvalidId && !ZyUtils::getIsBGMusicMute())
        eng::AudioEngine::setVolume(music, ZyUtils::getBackgroundMusicVolume());
    if (!ZyUtils::getIsEffectMute()) eng::AudioEngine::applyEffectVolumeFactor(1.f, music);
}

void endApplication() {
    if (eng::Application* app = eng::Application::getInstance()) {
        ENG_LOG_INFO(kTag, "%s: %s", "cppcallback", "the platform side ends the application");
        app->quit();
    } else {
        ENG_LOG_WARN(kTag, "%s: %s", "cppcallback", "end of the application asked, but no application runs");
    }
}

} // namespace

// The three calls -------------------------------------------------------------------------------

void ZyUtils::callaction_void(int action, const char* text) {
    callaction_void(action, safeText(text));
}

void ZyUtils::callaction_void(int action, const std::string& text) {
    if (plat::PlatformSide* side = plat::PlatformSide::get()) {
        side->cpp_actionvoid(action, text);
    } else {
        ENG_LOG_DEBUG(kTag, "%s: no platform side for action %d", "callaction_void", action);
    }
}

void ZyUtils::callaction_void_callback(int action, int requestId, const char* text, ActionCallback callback) {
    callaction_void_callback(action, requestId, safeText(text), std::move(callback));
}

void ZyUtils::callaction_void_callback(int action, int requestId, const std::string& text,
                                       ActionCallback callback) {
    BridgeState& s = state();
    // Stored before the platform side is called, so an answer that arrives during the call already
    // finds its callback. Without a platform side the callback stays stored, but no answer is
    // produced here.
    s.pending = std::move(callback);
    s.pendingAction = action;
    if (plat::PlatformSide* side = plat::PlatformSide::get()) {
        side->cpp_actionvoid_callback(action, requestId, text);
    } else {
        ENG_LOG_DEBUG(kTag, "%s: no platform side for action %d", "callaction_void_callback", action);
    }
}

std::string ZyUtils::callaction_retstr(int action, const char* text) {
    return callaction_retstr(action, safeText(text));
}

std::string ZyUtils::callaction_retstr(int action, const std::string& text) {
    // Without a platform side the answer is an empty text, so each question has to give "empty" a
    // meaning of its own.
    if (plat::PlatformSide* side = plat::PlatformSide::get()) return side->cpp_action_retstring(action, text);
    ENG_LOG_DEBUG(kTag, "%s: no platform side for action %d", "callaction_retstr", action);
    return {};
}

// Also stops an answer that is already waiting for the next frame, because the delayed call looks
// the callback up only when it runs.
void ZyUtils::clearActionCallback() {
    state().pending = nullptr;
}

// Delivering an answer does not remove the callback, so this stays true afterwards until
// clearActionCallback, a request with a null callback or a reset.
bool ZyUtils::hasActionCallback() {
    return static_cast<bool>(state().pending);
}

int ZyUtils::getLastActionCallbackType() {
    return state().pendingAction;
}

int ZyUtils::getLastCallbackValue() {
    return state().lastValue;
}

// Refers to the stored text itself, which the next ordinary callback overwrites. Copy it to keep
// it.
const std::string& ZyUtils::getLastCallbackText() {
    return state().lastText;
}

// Entry points ----------------------------------------------------------------------------------

void ZyUtils::installPlatformEntryPoints() {
    BridgeState& s = state();
    if (s.entryPointsInstalled) return;
    // Set before the queue is worked through, so a handler that calls this function again returns
    // at once.
    s.entryPointsInstalled = true;
    // The handlers are in place before the queued answers are taken, so later callbacks have
    // somewhere to go.
    plat::setCallbackHandler(&ZyUtils::onPlatformCallback);
    plat::setRetStringHandler(&ZyUtils::onPlatformRetString);
    // Answers that came before the game was ready are handled in their order now.
    for (const plat::PlatformCallback& c : plat::takeQueuedCallbacks())
        onPlatformCallback(c.value, c.text, c.type);
}

// Sorts a callback in three steps: memory warnings by value, then custom events by type, then the
// rest, which is recorded and either handled by type or passed to the waiting callback.
void ZyUtils::onPlatformCallback(int value, const std::string& text, int type) {
    // Tested before the type, so 15 is reserved: a callback with this value never reaches the
    // waiting callback.
    if (value == kValueMemoryWarning) {
        eng::TextureCache::getInstance().removeUnusedTextures();
        return;
    }
    if (type == kTypeCustomEvent) {
        // Splits at the first comma only, so "shop,open,1" is the event "shop" with the data
        // "open,1". A text without a comma or with an empty name is logged and dropped.
        const size_t comma = text.find(',');
        if (comma != std::string::npos && comma > 0) {
            dispatchTextEvent(text.substr(0, comma), text.substr(comma + 1));
        } else {
            ENG_LOG_DEBUG(kTag, "%s: custom event without \"name,value\": \"%s\"", "cppcallback",
                          text.c_str());
        }
        return;
    }

    BridgeState& s = state();
    // Memory warnings and custom events have returned by now and do not disturb the last value and
    // text.
    s.lastValue = value;
    s.lastText = text;

    switch (type) {
    case kTypeQuit:
        endApplication();
        return;
    case kTypeMoreGameShow:
    case kTypeMoreGameClose:
    case kTypeMoreGameSelected: {
        const char* what = type == kTypeMoreGameShow    ? "show"
                           : type == kTypeMoreGameClose ? "close"
                                                        : "selected";
        // The captured pointer refers to a string literal, so it is still valid when the delayed
        // call runs.
        ZyUtilsTimer::delayExecute(0.1f, [what](float) { dispatchTextEvent(kMoreGameEvent, what); });
        return;
    }
    case kTypeSilence:
        silenceAllSound();
        return;
    case kTypeRestoreSound:
    case kTypeRestoreSound2:
        restoreSound();
        return;
    default:
        break;
    }

    // With no callback waiting, the answer is only recorded as the last value and text. A callback
    // set later does not receive it.
    if (!s.pending) return;
    // Never inside the entry point: the answer runs on the next frame, with this callback's own
    // value and text even if another one arrives before then.
    ZyUtilsTimer::delayExecute(0.f, [value, copy = text](float) {
        ActionCallback callback = state().pending; // a copy: the callback may send the next request
        if (callback) callback(value, copy);
    });
}

std::string ZyUtils::onPlatformRetString(int) {
    return {};
}

// Requests --------------------------------------------------------------------------------------

void ZyUtils::openURL(const std::string& url) {
    callaction_void(kActionOpenUrl, url);
}

// The platform side gets one text with four fields parted by "|", and empty fields keep their
// place. A "|" inside one of the first three would shift those after it.
void ZyUtils::sendEmail(const std::string& recipient, const std::string& subject, const std::string& body,
                        const std::string& attachmentPath) {
    callaction_void(kActionEmail, recipient + "|" + subject + "|" + body + "|" + attachmentPath);
}

void ZyUtils::sharePhoto(const std::string& path, const std::string& text, const std::string& title) {
    // The order differs from the parameters: title first, then path, then text.
    callaction_void(kActionSharePhoto, title + "|" + path + "|" + text);
}

void ZyUtils::facebookUploadPhoto(const std::string& path, const std::string& text,
                                  const std::string& title) {
    sharePhoto(path, text, title);
}

void ZyUtils::showMessageYesNo(const std::string& text, int requestId, ActionCallback callback) {
    callaction_void_callback(kActionYesNo, requestId, text, std::move(callback));
}

void ZyUtils::showMessageYesNo(const std::string& title, const std::string& message, int requestId,
                               ActionCallback callback) {
    callaction_void_callback(kActionYesNo, requestId, title + "|" + message, std::move(callback));
}

void ZyUtils::showMessage(const std::string& message) {
    // The null callback takes the place of any callback still waiting, so a message ends the wait
    // for an earlier request's answer.
    callaction_void_callback(kActionMessage, -1, message, nullptr);
}

void ZyUtils::showMessage(const std::string& title, const std::string& message) {
    callaction_void_callback(kActionMessage, -1, title + "|" + message, nullptr);
}

void ZyUtils::showMoreGameButton(int x, int y, int width, int height, const std::string& appId,
                                 const std::string& link, int /*alignment*/, char type) {
    // Four ints of up to 11 characters, five separators or type letters and the terminator need 50
    // bytes at most. The texts of unknown length are appended outside this buffer. The numbers are
    // sent as given, without the scaling that showAds applies.
    char head[96];
    std::snprintf(head, sizeof head, "%d,%d,%d,%d,%c", x, y, width, height, type);
    callaction_void(kActionShowMoreGameButton, std::string(head) + "," + appId + "," + link);
}

void ZyUtils::hideMoreGameButton() {
    callaction_void(kActionHideMoreGameButton, "");
}

void ZyUtils::updateMoreGameData(const std::string& data, bool flag, const std::string& appId) {
    // The message does not stop the update: the data is sent in either case.
    if (appId.empty() || appId == "debug_appid") showMessage("ERROR", "please set APPID");
    callaction_void(kActionUpdateMoreGameData, data + "," + flagText(flag) + "," + appId);
}

void ZyUtils::checkRatingOnStartup(const char* a, const std::string& b, const std::string& storeLink,
                                   bool flag) {
    callaction_void(kActionCheckRating, ratingText(a, b, storeLink, flag));
}

void ZyUtils::promptForRating(const char* a, const std::string& b, const std::string& storeLink, bool flag) {
    callaction_void(kActionPromptRating, ratingText(a, b, storeLink, flag));
}

void ZyUtils::showMoreGameDialog(const std::string& appId, const std::string& link) {
    callaction_void(kActionMoreGameDialog, appId + "," + link);
}

void ZyUtils::umengEvent(const std::string& event, const std::vector<std::string>& args) {
    // The event and its arguments become one list, so "level" with "3" and "win" is sent as
    // "level,3,win".
    std::string text = event;
    for (const std::string& arg : args)
        text += "," + arg;
    callaction_void(kActionAnalytics, text);
}

void ZyUtils::showForParentDialog(const std::string& text, const std::string& link) {
    callaction_void(kActionForParentDialog, text + "|" + link);
}

void ZyUtils::setMoreGameEventCallbackEnabled() {
    callaction_void(kActionMoreGameEvents, "");
}

// Questions -------------------------------------------------------------------------------------

bool ZyUtils::isMoreGameEnabled() {
    // Only a clear "0" switches this off, so no answer counts as enabled. isNetworkAvailable
    // decides the other way: anything but "Y" counts as no network.
    return callaction_retstr(kActionMoreGameEnabled, "") != "0";
}

bool ZyUtils::isNetworkAvailable() {
    return callaction_retstr(kActionNetwork, "") == "Y";
}

std::string ZyUtils::getAppVersion() {
    return callaction_retstr(kActionAppVersion, "");
}

std::string ZyUtils::getDeviceType() {
    BridgeState& s = state();
    // Asked once and then remembered, even if the answer is empty. A first call made without a
    // platform side therefore fixes an empty type until resetPlatformState.
    if (!s.deviceType) s.deviceType = callaction_retstr(kActionDeviceType, "");
    return *s.deviceType;
}

bool ZyUtils::isSmallScreen() {
    return startWith(getDeviceType(), "iPhone");
}

std::string ZyUtils::getPlatformStoreName() {
    BridgeState& s = state();
    if (!s.storeName) s.storeName = callaction_retstr(kActionStoreName, "");
    return *s.storeName;
}

// Ads -------------------------------------------------------------------------------------------

void ZyUtils::setAdsDisabled(bool disabled) {
    // Only sets the flag that showAds and showChartboost read. An ad already on screen stays until
    // hideAds.
    state().adsDisabled = disabled;
}

bool ZyUtils::isAdsDisabled() {
    return state().adsDisabled;
}

void ZyUtils::showAds(const std::string& adUnitId, char type, float x, float y, float width, float height,
                      int alignment, const eng::Size& offset) {
    BridgeState& s = state();
    // Recorded before the disabled check and before scaling, so getAdsLastY gives the requested
    // place in design units even when no ad was asked for.
    s.adsLastY = static_cast<int>(y);
    if (s.adsDisabled) return;
    // Negative coordinates are the platform side's placement codes and pass unchanged.
    if (x >= 0.f) x = design2RuntimeX(x, alignment);
    if (y >= 0.f) y = design2RuntimeY(y, alignment);
    // Zero and negative sizes pass unchanged. With a scale of 2, a width of 320 is sent as 640.
    if (width > 0.f) width = design2RuntimeW(width);
    if (height > 0.f) height = design2RuntimeH(height);
    const float offsetW = design2RuntimeW(offset.width);
    const float offsetH = design2RuntimeH(offset.height);
    // The first pass only measures, because the ad unit id can have any length. Both calls must
    // keep the same format and arguments, or the measured length no longer fits the text.
    const int textLength =
        std::snprintf(nullptr, 0, "%c,%d,%d,%d,%d,%s,%d,%d", type, static_cast<int>(x), static_cast<int>(y),
                      static_cast<int>(width), static_cast<int>(height), adUnitId.c_str(),
                      static_cast<int>(offsetW), static_cast<int>(offsetH));
    // One character more than measured, for the terminator that snprintf writes. The resize below
    // takes it off again, and a failed measurement ends as an empty text.
    std::string text(static_cast<size_t>(textLength > 0 ? textLength : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%c,%d,%d,%d,%d,%s,%d,%d", type, static_cast<int>(x),
                  static_cast<int>(y), static_cast<int>(width), static_cast<int>(height), adUnitId.c_str(),
                  static_cast<int>(offsetW), static_cast<int>(offsetH));
    text.resize(text.size() - 1);
    callaction_void(kActionShowAds, text);
}

void ZyUtils::hideAds() {
    callaction_void(kActionHideAds, "");
}

bool ZyUtils::isAdsReallyVisible() {
    return callaction_retstr(kActionAdsVisible, "") == "Y";
}

// Turns an answer such as "640,100" into design units: with a scale of 2 that is 320 x 50.
// Anything that cannot be read as two sizes gives an empty size.
eng::Size ZyUtils::getAdsSize(char type) {
    const std::string answer = callaction_retstr(kActionAdsSize, std::string(1, type));
    const size_t comma = answer.find(',');
    if (comma == std::string::npos) {
        // An empty answer is what callaction_retstr gives without a platform side, so it is not
        // logged as malformed.
        if (!answer.empty())
            ENG_LOG_DEBUG(kTag, "%s: not \"width,height\": \"%s\"", "getAdsSize", answer.c_str());
        return {};
    }
    char* end = nullptr;
    const std::string widthText = answer.substr(0, comma);
    const std::string heightText = answer.substr(comma + 1);
    const double width = std::strtod(widthText.c_str(), &end);
    // strtod leaves end at the start when it finds no number. This must be noted before the next
    // call reuses end.
    const bool widthOk = end != widthText.c_str();
    const double height = std::strtod(heightText.c_str(), &end);
    const bool heightOk = end != heightText.c_str();
    // strtod also accepts "inf" and "nan", which must not get into a layout as sizes.
    if (!widthOk || !heightOk || !std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) {
        ENG_LOG_DEBUG(kTag, "%s: not \"width,height\": \"%s\"", "getAdsSize", answer.c_str());
        return {};
    }
    return {runtime2DesignW(static_cast<float>(width)), runtime2DesignH(static_cast<float>(height))};
}

int ZyUtils::getAdsLastY() {
    return state().adsLastY;
}

// Shows an interstitial on the call whose count equals `every`, or at once when forced. With every
// = 3, two calls only count and the third shows. A value of 0 or less never matches, as the count
// is at least 1 here, and leaves only the forced calls.
void ZyUtils::showChartboost(int every, bool force, bool force2, int location) {
    BridgeState& s = state();
    ++s.interstitialCounter;
    if (s.interstitialCounter == every || force || force2) {
        if (!s.adsDisabled) callaction_void(kActionInterstitial, std::to_string(location));
        // Starts again even when ads are disabled and nothing was sent.
        s.interstitialCounter = 0;
    }
}

void ZyUtils::showChartboostOnAppResume(bool force, bool force2, int every) {
    showChartboost(every, force, force2, 2);
}

bool ZyUtils::showChartboostOnPlayButton(bool /*force*/, bool force2, bool force3, int every) {
    // A refused click returns before anything is counted or stored, and false tells the caller to
    // ignore it.
    if (!canClick("playClick", 3000)) return false;
    BridgeState& s = state();
    eng::SettingsStore& settings = eng::SettingsStore::getInstance();
    // The very first play passes without an interstitial and only clears the stored flag below.
    // The next accepted click makes the one call to showChartboost, and later clicks skip it.
    if (!settings.getBoolForKey(kFirstPlayKey, true) && !s.playInterstitialShown) {
        showChartboost(every, force2, force3, 1);
        s.playInterstitialShown = true;
    }
    if (settings.getBoolForKey(kFirstPlayKey, true)) {
        settings.setBoolForKey(kFirstPlayKey, false);
        // Written out at once, so the first play is remembered even if the process ends abruptly.
        // A failed write is only logged and does not hold up the play button.
        if (!settings.flush())
            ENG_LOG_WARN(kTag, "%s: %s", "showChartboostOnPlayButton", "settings not written");
    }
    return true;
}

// Drops the waiting callback, the counters and the remembered answers together. The installed mark
// goes too, so installPlatformEntryPoints will set the handlers again when it is next called.
void ZyUtils::resetPlatformState() {
    state() = BridgeState();
}
