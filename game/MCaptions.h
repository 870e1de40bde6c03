#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace eng {
class Label;
class NineSliceSprite;
} // namespace eng

/// The caption strip: while a voiced line is heard, its words show in a strip at the bottom of the
/// screen, after the speaker's name in the speaker's colour. The words come from the caption
/// table ("configXml/CaptionTemplate.xml"), keyed by the voice file; sounds without a row show
/// nothing.
///
/// Off unless the player switched captions on (the setting "captionsOn") or the run was started
/// with them (`setForcedOn`). Every phase has a strip; the one in the running phase shows the
/// lines (a strip takes the lines while it is on the stage). Muted lines play silently, so their
/// words show for as long as they would be heard. Main thread only.
class MCaptions : public eng::Node {
public:
    static constexpr const char* kSettingKey = "captionsOn";
    static constexpr const char* kStripFile = "game/captions/strip.png";
    static constexpr float kWidth = 720.f;
    /// Above the buttons a phase keeps along the bottom edge.
    static constexpr float kBottomMargin = 132.f;
    static constexpr float kFontSize = 28.f;
    /// Short lines stay at least this long, so they can be read.
    static constexpr float kMinimumSeconds = 1.2f;
    static constexpr float kFadeSeconds = 0.25f;

    [[nodiscard]] static MCaptions* create();
    bool init() override;

    /// The player's switch, kept in the settings store.
    [[nodiscard]] static bool isEnabled();
    static void setEnabled(bool enabled);
    /// On for this run whatever the setting says (the command line).
    static void setForcedOn(bool on) { s_forcedOn = on; }
    /// Makes every started effect reach the strip on the stage. Idempotent.
    static void install();
    /// The strip that shows lines now, or null.
    [[nodiscard]] static MCaptions* getCurrent() { return s_current; }

    /// Shows the line of `voiceFile` for as long as sound `soundId` plays (−1: the minimum time).
    /// False when the file has no words.
    bool showLine(const std::string& voiceFile, int soundId);
    [[nodiscard]] bool isShowing() const { return m_showing; }
    [[nodiscard]] const std::string& getSpeaker() const { return m_speaker; }
    [[nodiscard]] const std::string& getText() const { return m_text; }
    [[nodiscard]] eng::NineSliceSprite* getPanel() const { return m_panel; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    void hideLine();

    static bool s_forcedOn;
    static MCaptions* s_current;
    eng::NineSliceSprite* m_panel = nullptr; // a child
    eng::Label* m_name = nullptr;            // on the panel
    eng::Label* m_words = nullptr;           // on the panel
    std::string m_speaker;
    std::string m_text;
    int m_soundId = -1;
    float m_shownFor = 0.f;
    bool m_showing = false;
};
