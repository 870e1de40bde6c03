#pragma once

#include "framework/widgets/NxToolbar.h"

#include <vector>

/// A toolbar whose main button opens and closes two fans of buttons, one running sideways and one
/// up or down from the main button, towards the middle of the screen. "Fixed" buttons stay in a
/// row beside the main button while the menu is closed; the others hide under it.
///
/// The fans are laid out closed at once when the menu enters the scene and whenever their lists
/// change. With auto close on, a touch anywhere on the screen closes the opened menu (the touch is
/// not taken). The back key may click a hidden back button. Main thread only.
class NxPopupMenu : public NxToolbar {
public:
    static constexpr int kDefaultMainTag = 3101;
    static constexpr int kTagMenuMove = 9681;
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kRemoveDelaySeconds = 0.5f;

    [[nodiscard]] static NxPopupMenu* create(ZyTouchCallback clickCallback);

    bool init(ZyTouchCallback clickCallback) override;
    void onMenuButtonClick(eng::Node* node, ZyTouchEvent* event) override;

    /// As `addButton`; the button becomes the main button and its size (content × scale) is taken.
    ZyButton* setMainButton(const std::string& file, float x, float y, int tag = kDefaultMainTag,
                            float scale = 1.f, const std::string& selectedFrom = "",
                            const std::string& selectedTo = "", int zOrder = 0, int priority = 0);
    /// Appends the button to its fan (outward order); it is added at (0, 0), local order 0.
    ZyButton* addHorizontalButton(const std::string& file, int tag, float scale = 1.f,
                                  const std::string& selectedFrom = "", const std::string& selectedTo = "",
                                  int priority = 0);
    ZyButton* addVerticalButton(const std::string& file, int tag, float scale = 1.f,
                                const std::string& selectedFrom = "", const std::string& selectedTo = "",
                                int priority = 0);
    /// Also keeps the button beside the main button while the menu is closed.
    ZyButton* addFixedHorizontalButton(const std::string& file, int tag, float scale = 1.f,
                                       const std::string& selectedFrom = "",
                                       const std::string& selectedTo = "", int priority = 0);
    ZyButton* addFixedVerticalButton(const std::string& file, int tag, float scale = 1.f,
                                     const std::string& selectedFrom = "", const std::string& selectedTo = "",
                                     int priority = 0);
    ZyButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                        const std::string& selectedFrom, const std::string& selectedTo,
                                        bool ignored, int priority = 0);

    /// With `notify` the main button's click then reaches the click callback.
    void openMenu(bool notify);
    /// Does nothing on a closed menu unless `immediately`, which also skips the animation.
    void closeMenu(bool notify, bool immediately);
    void toggleMenu(bool notify);
    [[nodiscard]] bool isOpened() const { return m_opened; }

    void setMainButtonTag(int tag);
    [[nodiscard]] int getMainButtonTag() const { return m_mainTag; }
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);
    [[nodiscard]] int getHorizontalButtonCount() const { return int(m_horizontalTags.size()); }
    [[nodiscard]] int getVerticalButtonCount() const { return int(m_verticalTags.size()); }
    [[nodiscard]] int getButtonSpace() const { return m_buttonSpace; }
    void setButtonSpace(int space) { m_buttonSpace = space; }
    void setAutoCloseMenu(bool on) { m_autoClose = on; }
    [[nodiscard]] bool isAutoCloseMenu() const { return m_autoClose; }
    /// Removes the button (after the closing animation when the menu is open) and its tag.
    void removeItem(int tag);

    /// Where a fan's n-th existing button (from 1) stands when opened, in the menu's space.
    [[nodiscard]] eng::Vec2 getHorizontalStep() const;
    [[nodiscard]] eng::Vec2 getVerticalStep() const;

    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void onEnter() override;

private:
    ZyButton* addFanButton(std::vector<int>& fan, std::vector<int>* fixed, const std::string& file, int tag,
                           float scale, const std::string& selectedFrom, const std::string& selectedTo,
                           int priority);
    void openFan(const std::vector<int>& tags, eng::Vec2 step, eng::Vec2 origin);
    void closeFan(const std::vector<int>& tags, const std::vector<int>& fixed, eng::Vec2 step,
                  eng::Vec2 origin, int mainZOrder, bool immediately);
    void takeMainButtonSize();

    int m_mainTag = kDefaultMainTag;
    eng::Size m_mainSize;
    std::vector<int> m_horizontalTags;
    std::vector<int> m_verticalTags;
    std::vector<int> m_fixedHorizontalTags;
    std::vector<int> m_fixedVerticalTags;
    bool m_opened = false;
    int m_buttonSpace = 10;
    bool m_autoClose = false;
};
