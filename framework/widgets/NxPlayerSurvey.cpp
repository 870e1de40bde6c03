/*
 * Asks the player for a gender or an age in a modal dialog and remembers that an answer was given.
 * The entry points first check a stored flag; an answered survey goes straight to the callback.
 * Otherwise showDialog builds the survey layer, whose init loads the layout, wraps it in an
 * NxModalDialog and wires the buttons to the handlers. An accepted answer is reported through
 * callaction_void, flagged as given, and passed to finish, which closes the dialog, schedules the
 * layer's removal and runs the callback.
 */
#include "framework/widgets/NxPlayerSurvey.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson1x.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"

namespace {

constexpr const char* kTag = "ZyUtils";

// When the flag is set the callback runs before this returns, with no dialog shown, so callers
// must be ready for it to fire immediately.
void showUnlessAnswered(const char* key, int type, NxPlayerSurvey::Callback callback, eng::Node* parent,
                        int zOrder) {
    if (eng::SettingsStore::getInstance().getBoolForKey(key, false)) {
        if (callback) callback();
        return;
    }
    NxPlayerSurvey::showDialog(type, std::move(callback), parent, zOrder);
}

void remember(const char* key) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setBoolForKey(key, true);
    if (!store.flush()) ENG_LOG_WARN(kTag, "%s: %s", "NxPlayerSurvey", "the answer could not be saved");
}

} // namespace

void NxPlayerSurvey::showGenderDialog(Callback callback, eng::Node* parent, int zOrder) {
    showUnlessAnswered(kGenderKey, NxSurveyTypeGender, std::move(callback), parent, zOrder);
}

// Shares kAgeKey with the green variant, so answering either one suppresses both.
void NxPlayerSurvey::showAgeDialogPink(Callback callback, eng::Node* parent, int zOrder) {
    showUnlessAnswered(kAgeKey, NxSurveyTypeAgePink, std::move(callback), parent, zOrder);
}

void NxPlayerSurvey::showAgeDialogGreen(Callback callback, eng::Node* parent, int zOrder) {
    showUnlessAnswered(kAgeKey, NxSurveyTypeAgeGreen, std::move(callback), parent, zOrder);
}

std::string NxPlayerSurvey::getLayoutFile(int type) {
    switch (type) {
    case NxSurveyTypeGender:
        return "playerSurvey/gender/gender.json";
    case NxSurveyTypeAgePink:
        return "playerSurvey/age_pink/age_pink.json";
    case NxSurveyTypeAgeGreen:
        return "playerSurvey/age_green/age_green.json";
    default:
        return {};
    }
}

// Does not look at the stored flags, so a direct call asks again. On a null return the callback
// has not been called and is dropped.
NxPlayerSurvey* NxPlayerSurvey::showDialog(int type, Callback callback, eng::Node* parent, int zOrder) {
    if (!parent) parent = eng::Stage::getInstance().getRunningScene();
    if (!parent) {
        ENG_LOG_WARN(kTag, "%s: %s", "NxPlayerSurvey::showDialog", "no scene to show the survey in");
        return nullptr;
    }
    auto* survey = new NxPlayerSurvey();
    if (!survey->init(type, std::move(callback))) {
        delete survey;
        return nullptr;
    }
    survey->autorelease();
    parent->addChild(survey, zOrder);
    // Shown after joining the parent, because the mask is placed using the dialog's world
    // transform.
    survey->m_dialog->show(NxModalDialogAnimationGrow);
    return survey;
}

bool NxPlayerSurvey::init(int type, Callback callback) {
    const std::string file = getLayoutFile(type);
    if (file.empty()) {
        ENG_LOG_WARN(kTag, "%s: %s %d", "NxPlayerSurvey", "no survey of type", type);
        return false;
    }
    if (!eng::Layer::init()) return false;
    m_type = type;
    m_callback = std::move(callback);
    m_layout = ZyLayerJson1x::create();
    if (!m_layout->initFromJsonFile(file)) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "NxPlayerSurvey", "cannot read", file.c_str());
        return false;
    }
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    m_layout->setIgnoreAnchorPointForPosition(false);
    m_layout->setAnchorPoint({0.5f, 0.5f});
    m_layout->setPosition(win.width * 0.5f, win.height * 0.5f);
    // The layout must be loaded by now, as the dialog refuses content without a node. Passing true
    // makes the dialog remove itself after closing.
    m_dialog = NxModalDialog::create(m_layout, true);
    if (!m_dialog) return false;
    addChild(m_dialog);

    // A button absent from the layout is logged and skipped; the survey still opens.
    auto on = [this](const std::string& name, std::function<void()> action) {
        if (!m_layout->setSubNodeOnClick(
                name, [action = std::move(action)](eng::Node*, ZyTouchEvent*) { action(); }, -1, 0, true))
            ENG_LOG_WARN(kTag, "%s: %s %s", "NxPlayerSurvey", "the layout has no button", name.c_str());
    };
    if (type == NxSurveyTypeGender) {
        on("btnGirl", [this]() { onGender("girl"); });
        on("btnBoy", [this]() { onGender("boy"); });
    } else {
        for (int digit = 0; digit <= 9; ++digit)
            on("num" + std::to_string(digit), [this, digit]() { onDigit(digit); });
        on("btnCancel", [this]() { onCancel(); });
        on("btnOK", [this]() { onOk(); });
        // Starts with an empty age, which also hides the cancel button.
        showAge();
    }
    return true;
}

void NxPlayerSurvey::onGender(const char* answer) {
    // The buttons may still be tapped during the closing animation; this keeps a second answer
    // from being sent.
    if (m_finished) return;
    ZyUtils::callaction_void(kActionAnalytics, std::string("gender,") + answer);
    remember(kGenderKey);
    finish();
}

void NxPlayerSurvey::onDigit(int digit) {
    // The length cap also bounds the number that onOk has to parse.
    if (m_finished || int(m_ageText.size()) >= kMaxAgeDigits) return;
    m_ageText += char('0' + digit);
    showAge();
}

void NxPlayerSurvey::onCancel() {
    m_ageText.clear();
    showAge();
}

void NxPlayerSurvey::onOk() {
    if (m_finished) return;
    // The empty check comes first because std::stoi throws on an empty string. The text holds
    // nothing but digits, so "0" is turned down with a message and "7" passes. The age is then
    // sent as typed.
    if (m_ageText.empty() || std::stoi(m_ageText) <= 0) {
        ZyUtils::showMessage(kAgeMessage);
        return;
    }
    ZyUtils::callaction_void(kActionAnalytics, "age," + m_ageText);
    remember(kAgeKey);
    finish();
}

void NxPlayerSurvey::showAge() {
    if (eng::Label* label = m_layout->getSubLabel("textAge")) label->setString(m_ageText);
    if (eng::Node* cancel = m_layout->getSubNode("btnCancel")) cancel->setVisible(!m_ageText.empty());
}

void NxPlayerSurvey::finish() {
    // Set before anything else, so handlers triggered from here on return early.
    m_finished = true;
    ZyUtils::playEffect("close");
    m_dialog->close(-1);
    // The dialog takes itself away; the survey follows once it has.
    runAction(eng::Sequence::create(eng::Delay::create(NxModalDialog::kRemoveDelay + 0.05f),
                                    eng::Remove::create()));
    if (m_callback) {
        // Moved to a local so that it runs once and survives if it destroys the survey. It comes
        // last, and no member is used after it.
        Callback callback = std::move(m_callback);
        callback();
    }
}
