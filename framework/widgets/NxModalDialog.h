#pragma once

#include "framework/nodes/ZyLayer.h"

#include <cstdint>
#include <functional>

namespace eng {
class ColorLayer;
}
class NxToolbar;

/// How a dialog's content comes in and goes out. Any other value shows and closes at once (and
/// a content shown that way stays hidden).
enum NxModalDialogAnimationType : int {
    NxModalDialogAnimationPop = 1,  ///< bounces in through 1.2×, 0.8×, 1×; out through 1.3× to 0.1×
    NxModalDialogAnimationGrow = 2, ///< grows from half size with a back-out; shrinks out
};

/// One content node shown above everything: a black mask over the window, the content popping
/// in, and every touch outside the content caught by the dialog, so nothing underneath can be
/// touched. The back key, and optionally a click outside, click the content's own close button
/// (the descendant tagged 3103, else 3104) or close the dialog when there is none.
///
/// A new dialog is hidden; the caller adds it to a scene and calls `show`. Closing hides it after
/// 0.6 s and, when made with remove-on-close, removes it from its parent after 0.7 s. A second
/// `show` while visible and a second `close` while closing do nothing. Main thread only.
class NxModalDialog : public ZyLayer {
public:
    static constexpr int kContentZOrder = 100;
    static constexpr int kMaskZOrder = 1;
    static constexpr int kBackKeyZOrder = -1;
    static constexpr int kTagClose = 3103;
    static constexpr int kTagCloseAlt = 3104;
    static constexpr float kHideDelay = 0.6f;
    static constexpr float kRemoveDelay = 0.7f;

    using DialogCallback = std::function<void(NxModalDialog*)>;

    /// Null when `content` is null or has no node.
    [[nodiscard]] static NxModalDialog* create(ZyBase* content, bool removeOnClose);

    ~NxModalDialog() override;

    virtual void doEventClosed();
    /// The back key's and the outside click's answer.
    virtual void invokeOrClose();
    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    virtual void onDialogShown();
    virtual void doShowMaskLayer();
    virtual void doHideMaskLayer();
    virtual bool init(ZyBase* content, bool removeOnClose);
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    virtual void show(NxModalDialogAnimationType type) { show(int(type)); }
    virtual void show(int type);
    /// −1 closes with the type of the last `show`.
    virtual void close(int type = -1);

    [[nodiscard]] bool isShowing() const { return isVisible(); }
    [[nodiscard]] bool isShown() const { return isVisible() && m_shown; }
    [[nodiscard]] eng::Node* getContentNode() const { return m_contentNode; }
    [[nodiscard]] ZyBase* getContent() const { return m_content; }
    [[nodiscard]] eng::ColorLayer* getMaskLayer() const { return m_mask; }
    [[nodiscard]] int getShowAnimationType() const { return m_showType; }
    [[nodiscard]] bool isRemoveOnClose() const { return m_removeOnClose; }

    void setMaskOpacity(uint8_t opacity) { m_maskOpacity = opacity; }
    [[nodiscard]] uint8_t getMaskOpacity() const { return m_maskOpacity; }
    void setMaskDuration(float seconds) { m_maskDuration = seconds; }
    [[nodiscard]] float getMaskDuration() const { return m_maskDuration; }
    void setClickOutsideClose(bool on);
    void setOnClickOutside(ZyTouchCallback callback);
    void setKeyEscapeClose(bool on);
    [[nodiscard]] NxToolbar* getBackKeyToolbar() const { return m_backKey; }
    void setOnDialogShown(DialogCallback callback) { m_onShown = std::move(callback); }
    void setOnDialogClose(DialogCallback callback) { m_onClose = std::move(callback); }

protected:
    NxModalDialog() = default;

private:
    ZyBase* m_content = nullptr;
    eng::Node* m_contentNode = nullptr; // a child
    eng::ColorLayer* m_mask = nullptr;  // a child
    NxToolbar* m_backKey = nullptr;     // a child while escape closing is on
    uint8_t m_maskOpacity = 150;
    float m_maskDuration = 0.5f;
    bool m_removeOnClose = false;
    bool m_shown = false;
    int m_showType = 0;
    DialogCallback m_onShown;
    DialogCallback m_onClose;
};
