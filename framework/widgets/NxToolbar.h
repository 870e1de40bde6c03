#pragma once

#include "framework/nodes/ZyLayer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class KeyListener;
}
class ZyButton;

/// A layer of picture buttons told apart by their tags, with three duties of its own: the button
/// tagged `kTagMusic` switches music and effects and shows their state; the device's back key
/// clicks the back button (`kTagBack`, else `kTagBackAlt`, else `kTagBackLast`) and calls the
/// back-key callback; the menu key goes to the platform side.
///
/// The back key can be switched off for every toolbar at once (the loading scene does), and both
/// keys are debounced class-wide: a press 800 ms or less after the last accepted one of its kind
/// is ignored, whichever toolbar took it. Keys reach a toolbar only while it and all its ancestors
/// are visible and it is in a running scene. Main thread only.
class NxToolbar : public ZyLayer {
public:
    static constexpr int kTagMusic = 3102;
    static constexpr int kTagBack = 3103;
    static constexpr int kTagBackLast = 3104;
    static constexpr int kTagBackAlt = 3105;
    static constexpr int64_t kKeyDebounceMs = 800;
    static constexpr int kActionMenuKey = 16;
    static constexpr const char* kDefaultMusicOnFile = "button/music_def_on.png";
    static constexpr const char* kDefaultMusicOffFile = "button/music_def_off.png";

    [[nodiscard]] static NxToolbar* create(ZyTouchCallback clickCallback);
    /// A toolbar without buttons of its own whose back key calls `backKeyCallback`.
    [[nodiscard]] static NxToolbar* createBackKey(std::function<void()> backKeyCallback);

    NxToolbar();
    ~NxToolbar() override;

    /// Every button click passes through here: the music button flips the mute switches first,
    /// then the click callback hears of it. `event` is null for clicks made by the back key.
    virtual void onMenuButtonClick(eng::Node* node, ZyTouchEvent* event);
    virtual bool init(ZyTouchCallback clickCallback);

    /// A button from `file` at (x, y) with the tag and scale; its pressed picture replaces
    /// `selectedFrom` by `selectedTo` in the file name; it swallows touches at `priority`. Null
    /// (logged) when the picture cannot be loaded, except for a back button: an empty button
    /// then stands in, so the back key still clicks it.
    ZyButton* addButton(const std::string& file, float x, float y, int tag, float scale = 1.f,
                        const std::string& selectedFrom = "", const std::string& selectedTo = "",
                        int zOrder = 0, int priority = 0);
    /// The child of that tag when it is a button, else null.
    [[nodiscard]] ZyButton* getButtonByTag(int tag) const;

    /// Pictures of the music button for sound on and off; empty names use the defaults.
    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    /// Shows the current music state on the music button, when there is one.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    void setOnBackKey(std::function<void()> callback) { m_onBackKey = std::move(callback); }
    /// Lets the back key click the back button even while that button is hidden.
    void setInvisibleBackKey(bool on) { m_invisibleBackKey = on; }
    [[nodiscard]] bool isInvisibleBackKey() const { return m_invisibleBackKey; }
    /// The back button: tag 3103, else 3105, else 3104; null when there is none.
    [[nodiscard]] ZyButton* getBackButton() const;

    static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
    [[nodiscard]] static bool isBackKeyEnabled() { return s_backKeyEnabled; }
    /// Forgets the debounce times and enables the back key again (a fresh process, for tests).
    static void resetKeyState();

    /// What the device's keys do; the keyboard listener calls them.
    void onKeyBack();
    void onKeyMenu();

    void onEnter() override;
    void onExit() override;

protected:
    ZyTouchCallback m_clickCallback;

private:
    static bool s_backKeyEnabled;
    static int64_t s_lastBackKeyTime;
    static int64_t s_lastMenuKeyTime;

    std::string m_musicOnFile;
    std::string m_musicOffFile;
    std::function<void()> m_onBackKey;
    bool m_invisibleBackKey = false;
    eng::KeyListener* m_keyListener = nullptr; // owned by the dispatcher
};
