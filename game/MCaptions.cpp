/*
 * Turns started sound effects into lines on the strip that is on the stage. The listener set by
 * install passes the file and sound id to the strip that onEnter recorded in s_current; showLine
 * looks up the row and builds a fresh panel, update watches the sound, and hideLine fades the
 * strip out. The current strip and the forced switch are shared by all strips, while the panel and
 * its timing belong to one.
 */
#include "game/MCaptions.h"

#include "config/CaptionTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
constexpr float kPadding = 26.f;
constexpr float kNameGap = 4.f;
constexpr int kFadeTag = 7101;

// Reads exactly six hex digits, with no leading sign; other text gives the pale yellow fallback.
// "FF8000" becomes 0xFF8000, whose bytes are red 255, green 128 and blue 0.
eng::RgbaColor colourOf(const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return eng::RgbaColor(255, 233, 163, 255);
    const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    return eng::RgbaColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
}

} // namespace

bool MCaptions::s_forcedOn = false;
MCaptions* MCaptions::s_current = nullptr;

MCaptions* MCaptions::create() {
    return eng::createAutoreleased<MCaptions>();
}

bool MCaptions::init() {
    if (!eng::Node::init()) return false;
    // The fade runs on this node, so its opacity has to pass down to the panel.
    setCascadeOpacityEnabled(true);
    setVisible(false);
    return true;
}

bool MCaptions::isEnabled() {
    return s_forcedOn || eng::SettingsStore::getInstance().getBoolForKey(kSettingKey, false);
}

void MCaptions::setEnabled(bool enabled) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setBoolForKey(kSettingKey, enabled);
    if (!store.flush()) ENG_LOG_WARN(kTag, "%s: %s", "MCaptions", "the caption switch could not be saved");
    if (!enabled && s_current) s_current->hideLine();
}

void MCaptions::install() {
    // The strip is looked up at each sound and not captured, so strips can come and go. The switch
    // is tested here; showLine itself shows a line even when captions are off.
    ZyUtils::setEffectStartedListener([](const std::string& file, int soundId) {
        if (s_current && isEnabled()) (void)s_current->showLine(file, soundId);
    });
}

void MCaptions::onEnter() {
    eng::Node::onEnter();
    s_current = this;
    scheduleUpdate();
}

void MCaptions::onExit() {
    // Another strip may have entered before this one leaves; its claim must stay.
    if (s_current == this) s_current = nullptr;
    eng::Node::onExit();
}

bool MCaptions::showLine(const std::string& voiceFile, int soundId) {
    const CaptionTemplate* row = CaptionTemplate::Tem(voiceFile);
    // A sound without words returns before anything changes, so a line already showing stays up.
    if (!row || row->Text.empty()) return false;
    m_speaker = row->Speaker;
    m_text = row->Text;
    m_soundId = soundId;
    m_shownFor = 0.f;
    m_showing = true;

    // The old labels sit on the old panel and leave with it.
    if (m_panel) m_panel->removeFromParent();
    m_panel = eng::NineSliceSprite::create(kStripFile, eng::Rect(32.f, 32.f, 56.f, 32.f));
    if (!m_panel) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MCaptions", "cannot load", kStripFile);
        m_showing = false;
        return false;
    }
    const float textWidth = kWidth - 2.f * kPadding;
    m_name = m_speaker.empty() ? nullptr : eng::Label::createWithTTF(m_speaker, kBoldFont, kFontSize * 0.85f);
    m_words = eng::Label::createWithTTF(m_text, kFont, kFontSize, eng::Size(textWidth, 0.f),
                                        eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    const float nameHeight = m_name ? m_name->getContentSize().height + kNameGap : 0.f;
    const float wordsHeight = m_words ? m_words->getContentSize().height : 0.f;
    // The height grows with the text but not below 96. A name 30 high, its gap of 4 and words 66
    // high, with 20.8 above and below, give 141.6.
    const float height = std::max(96.f, nameHeight + wordsHeight + 2.f * kPadding * 0.8f);
    m_panel->setContentSize(eng::Size(kWidth, height));
    m_panel->setAnchorPoint({0.5f, 0.f});
    eng::Stage& stage = eng::Stage::getInstance();
    const eng::Vec2 origin = stage.getVisibleOrigin();
    m_panel->setPosition(origin.x + stage.getVisibleSize().width * 0.5f, origin.y + kBottomMargin);
    addChild(m_panel);
    // Measured up from the panel's bottom edge: the name hangs from this height, and the words
    // start one name and gap lower.
    float top = height - kPadding * 0.8f;
    if (m_name) {
        m_name->setTextColor(colourOf(row->Color));
        m_name->setAnchorPoint({0.f, 1.f});
        m_name->setPosition(kPadding, top);
        m_panel->addChild(m_name, 1);
        top -= nameHeight;
    }
    if (m_words) {
        m_words->setTextColor(eng::RgbaColor(255, 255, 255, 255));
        m_words->setAnchorPoint({0.f, 1.f});
        m_words->setPosition(kPadding, top);
        m_panel->addChild(m_words, 1);
    }
    // A fade still running from the last line would hide the new one, and may already have lowered
    // the opacity.
    stopActionByTag(kFadeTag);
    setOpacity(255);
    setVisible(true);
    return true;
}

void MCaptions::update(float dt) {
    if (!m_showing) return;
    m_shownFor += dt;
    // Without a sound id the line leaves once 1.2 s have passed; a sound of 3 s holds it until the
    // first frame after it stops.
    const bool heard = m_soundId >= 0 && ZyUtils::isEffectPlaying(m_soundId);
    if (!heard && m_shownFor >= kMinimumSeconds) hideLine();
}

void MCaptions::hideLine() {
    if (!m_showing) return;
    // Cleared before the fade starts, so update does not start another one each frame. The faded
    // panel stays as a hidden child until the next line replaces it.
    m_showing = false;
    m_soundId = -1;
    eng::Action* fade = eng::Sequence::create(eng::FadeOut::create(kFadeSeconds), eng::Hide::create());
    fade->setTag(kFadeTag);
    runAction(fade);
}
