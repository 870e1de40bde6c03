#pragma once

#include "framework/widgets/NxModalDialog.h"

#include <string>

namespace eng {
class Sprite;
class Texture;
} // namespace eng
class ZyLayerJson;

/// The photo dialog: a captured picture shown inside a framed layout with share buttons, as a
/// modal dialog whose entrance and exit are the layout's own timeline animations ("aniFlash",
/// "aniShow", "aniClose").
///
/// Layout nodes: "pic" (the picture area; the picture is stretched to it and the frame
/// "mainLayer" rescaled so the picture keeps its proportions), "mainLayer", "close" (tag 3104),
/// "bg" (the frame's background; the frame shrinks to fit the visible screen by it), share buttons
/// named "button…" and their captions "text1"…. Closing (the close button or the back key) calls
/// the button callback once with the "close" node and no touch event. Main thread only.
class NxSnapshotLayerJson : public NxModalDialog {
public:
    static constexpr int kTagCloseButton = 3104;
    static constexpr uint8_t kPressedOpacity = 128;

    /// Builds the dialog for `texture`, adds it to `parent` (the running scene when null) at
    /// `zOrder` and shows it. Null (logged) when the layout cannot be read or nothing can hold it.
    static NxSnapshotLayerJson* snapShow(const std::string& layoutPath, eng::Texture* texture,
                                         eng::Node* parent, int zOrder);
    /// The same with the picture loaded from a file.
    static NxSnapshotLayerJson* snapShow(const std::string& layoutPath, const std::string& pictureFile,
                                         eng::Node* parent, int zOrder);
    [[nodiscard]] static NxSnapshotLayerJson* create(const std::string& layoutPath, eng::Texture* texture);

    bool init(const std::string& layoutPath, eng::Texture* texture);

    /// Gives every share button the callback (and a pressed look and a touch area covering its
    /// caption).
    void setOnButtonClick(ZyTouchCallback callback);
    void setButtonLabelString(const std::string& labelName, const std::string& text);
    [[nodiscard]] ZyLayerJson* getLayerJson() const { return m_layout; }
    [[nodiscard]] eng::Sprite* getPictureSprite() const { return m_picture; }

    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;
    void doShowMaskLayer() override {}
    void doCloseHide() override {}
    void doEventClosed() override;

protected:
    NxSnapshotLayerJson() = default;

private:
    ZyLayerJson* m_layout = nullptr;  // the dialog's content
    eng::Sprite* m_picture = nullptr; // in "pic"
    ZyTouchCallback m_onButtonClick;
    bool m_closeReported = false;
};
