#pragma once

#include "engine/math/Color.h"
#include "framework/nodes/ZySpriteImageView.h"

#include <string>

namespace eng {
class Label;
}

/// An image view that behaves as a button: a press animation (a bounce on click, or a squash
/// while the finger is on it and a bounce when it is let go), an idle animation (periodic bounce,
/// breathing or wobble around the saved scale), a click sound and an optional centred title.
///
/// New buttons take the process-wide defaults. The saved scale (taken when the scene's entering
/// transition has finished) is the rest scale every animation returns to. A press-and-hold button
/// is movable only so that its finger is tracked: it never moves. Keeps its content size.
class ZyButton : public ZySpriteImageView {
public:
    enum class ClickAniType : int { None = 0, Bounce = 1, PressAndHold = 2 };
    enum class NormalAniType : int { None = 0, Bounce = 1, Breathing = 2, Wobble = 3 };

    static constexpr int kTagClickBounce = 6387;
    static constexpr int kTagIdle = 6388;
    static constexpr int kTagJump = 6389;
    static constexpr int kTagPressSquash = 6390;
    static constexpr int kTagReleaseBounce = 6391;

    static ClickAniType s_defaultClickAniType;
    static NormalAniType s_defaultNormalAniType;
    static std::string s_defaultClickSoundName;
    static void setDefaultClickAniType(ClickAniType type) { s_defaultClickAniType = type; }
    static void setDefaultNormalAniType(NormalAniType type) { s_defaultNormalAniType = type; }
    static void setDefaultClickSoundName(const std::string& name) { s_defaultClickSoundName = name; }
    /// The numbers of the types (layout and game code use them); unknown ones animate nothing.
    static void setDefaultClickAniType(int type) { s_defaultClickAniType = static_cast<ClickAniType>(type); }
    static void setDefaultNormalAniType(int type) {
        s_defaultNormalAniType = static_cast<NormalAniType>(type);
    }

    [[nodiscard]] static ZyButton* create();
    /// Null (logged) when the picture cannot be loaded.
    [[nodiscard]] static ZyButton* create(const std::string& file);

    ZyButton();

    void setClickAniType(ClickAniType type);
    void setClickAniType(int type) { setClickAniType(static_cast<ClickAniType>(type)); }
    [[nodiscard]] ClickAniType getClickAniType() const { return m_clickAniType; }
    /// Restarts the idle animation at once when the button is running.
    void setNormalAniType(NormalAniType type);
    void setNormalAniType(int type) { setNormalAniType(static_cast<NormalAniType>(type)); }
    [[nodiscard]] NormalAniType getNormalAniType() const { return m_normalAniType; }
    /// A sound key played as an effect on every reported click; empty for none.
    void setClickSoundName(const std::string& name) { m_clickSoundName = name; }
    [[nodiscard]] const std::string& getClickSoundName() const { return m_clickSoundName; }
    [[nodiscard]] bool isPressed() const { return m_pressed; }

    /// The idle animation of the normal type, forever, under `kTagIdle`.
    void playNormalAni();
    /// A 0.6 s bounce, then the idle animation; false (nothing done) while one still runs.
    bool playClickAniScale();
    /// Hops up and down three times, rests 3 s, forever, under `kTagJump`.
    void playJumpAni();

    // Title ----------------------------------------------------------------------------------
    /// Made on first use (system font); shown only for a non-empty text.
    void setTitle(const std::string& text);
    /// Made from a TrueType file when there is no title yet (falls back to the system font when
    /// the file cannot be opened), then the text is set.
    void setTitle(const std::string& text, const std::string& fontFile, float size,
                  const eng::RgbColor& color);
    void setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                            const eng::RgbColor& color);
    /// Another font file at the same size.
    void setTitleFont(const std::string& fontFile);
    void setTitleColor(const eng::RgbColor& color);
    void setTitleFontSize(float size);
    [[nodiscard]] eng::Label* getTitleControl() const { return m_title; }

    // Touch model ------------------------------------------------------------------------------
    bool doEventTouchAble(eng::Node* node, ZyTouchEvent* event) override;
    /// A press-and-hold button follows the finger in and out of itself but never moves.
    bool doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event) override;
    void doEventTouchEnded(eng::Node* node, ZyTouchEvent* event) override;
    void doEventClick(eng::Node* node, ZyTouchEvent* event) override;

    void onEnterTransitionDidFinish() override;

    [[nodiscard]] ZyButton* clone(bool withCallbacks, bool cloneOtherChildren) override;

protected:
    [[nodiscard]] ZySpriteImageView* createBlank() const override;

private:
    /// Saved scale, idle animation and finger tracking, once the button is on a settled stage.
    void startButton();
    void squash();
    /// The title label placed at the centre of the content, in the protected node.
    void adoptTitle(eng::Label* label);

    std::string m_clickSoundName;
    eng::Label* m_title = nullptr; // owned by the protected node
    ClickAniType m_clickAniType;
    NormalAniType m_normalAniType;
    bool m_pressed = false;
};
