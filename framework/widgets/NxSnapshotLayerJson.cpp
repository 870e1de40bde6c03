/*
 * Builds a photo dialog from a JSON layout and plays it in and out with the layout's own
 * timelines. Both snapShow forms end in create, whose init fits the picture, corrects the frame,
 * wires the close button and only then hands the layout to NxModalDialog. Showing is a chain in
 * which the last frame of one timeline starts the next stage. The base class's mask step is
 * overridden as empty, and the mask is instead started by hand, timed to the matching timeline.
 * Share buttons and the closing event use one stored callback.
 */
#include "framework/widgets/NxSnapshotLayerJson.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "ZyUtils";
// The snapshot goes sooner than a plain dialog: its own closing animation has already played.
constexpr float kSnapshotRemoveDelay = 0.1f;

// Goes by prefix alone, so any layout node whose name begins with "button" is rescaled with the
// frame and later receives the click callback.
bool isShareButton(const std::string& name) {
    return ZyUtils::startWith(name, "button");
}

} // namespace

NxSnapshotLayerJson* NxSnapshotLayerJson::create(const std::string& layoutPath, eng::Texture* texture) {
    auto* layer = new NxSnapshotLayerJson();
    if (layer->init(layoutPath, texture)) {
        layer->autorelease();
        return layer;
    }
    // A failed layer has not been autoreleased yet, so it is deleted here directly.
    delete layer;
    return nullptr;
}

NxSnapshotLayerJson* NxSnapshotLayerJson::snapShow(const std::string& layoutPath, eng::Texture* texture,
                                                   eng::Node* parent, int zOrder) {
    if (!parent) parent = eng::Stage::getInstance().getRunningScene();
    if (!parent) {
        ENG_LOG_WARN(kTag, "%s: %s", "NxSnapshotLayerJson::snapShow", "no scene to show the photo in");
        return nullptr;
    }
    NxSnapshotLayerJson* layer = create(layoutPath, texture);
    if (!layer) return nullptr;
    parent->addChild(layer, zOrder);
    // The animation type has no influence on the entrance, since doShowAnimation here ignores its
    // argument.
    layer->show(NxModalDialogAnimationGrow);
    return layer;
}

NxSnapshotLayerJson* NxSnapshotLayerJson::snapShow(const std::string& layoutPath,
                                                   const std::string& pictureFile, eng::Node* parent,
                                                   int zOrder) {
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(pictureFile);
    if (!texture) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "NxSnapshotLayerJson::snapShow", "cannot load", pictureFile.c_str());
        return nullptr;
    }
    return snapShow(layoutPath, texture, parent, zOrder);
}

// Returns false only for a missing picture, an unreadable layout or a failing base init. Missing
// layout nodes are tolerated: the steps that need them are skipped, and m_picture stays null when
// there is no usable picture area.
bool NxSnapshotLayerJson::init(const std::string& layoutPath, eng::Texture* texture) {
    if (!texture) {
        ENG_LOG_WARN(kTag, "%s: %s", "NxSnapshotLayerJson::init", "no picture to show");
        return false;
    }
    m_layout = ZyLayerJson::create(layoutPath);
    if (!m_layout) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "NxSnapshotLayerJson::init", "cannot read", layoutPath.c_str());
        return false;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    const eng::Size win = stage.getWinSize();
    // Makes the anchor count for positioning, so that the middle of the layout lands on the middle
    // of the screen.
    m_layout->setIgnoreAnchorPointForPosition(false);
    m_layout->setAnchorPoint({0.5f, 0.5f});
    m_layout->setOpacity(255);
    m_layout->setPosition(win.width * 0.5f, win.height * 0.5f);

    // The picture replaces what is beneath it in the picture area, stretched to the area.
    const eng::Size pictureSize = texture->getContentSize();
    // Both stay 1 when no picture is placed, which makes the frame correction below a plain
    // multiplication by 1.
    float pictureScaleX = 1.f, pictureScaleY = 1.f;
    ZyLayer* area = m_layout->getSubLayer("pic");
    if (area && pictureSize.width > 0.f && pictureSize.height > 0.f) {
        if (area->hasProtectedNode()) area->getProtectedNode()->removeAllChildren();
        m_picture = eng::Sprite::createWithTexture(texture);
        m_picture->setAnchorPoint({0.f, 0.f});
        m_picture->setBlendFunc(eng::BlendFactors{1, 0});
        m_picture->setOpacityModifyRGB(true);
        const eng::Size areaSize = area->getContentSize();
        // Each axis gets its own factor, so the picture may be distorted at this point: 1000 x 500
        // in an area of 400 x 300 gives 0.4 and 0.6.
        pictureScaleX = areaSize.width / pictureSize.width;
        pictureScaleY = areaSize.height / pictureSize.height;
        m_picture->setScale(pictureScaleX, pictureScaleY);
        area->addChild(m_picture);
    } else {
        ENG_LOG_WARN(kTag, "%s: %s %s", "NxSnapshotLayerJson::init", "no picture area \"pic\" in",
                     layoutPath.c_str());
    }

    // The frame takes the stretch back on one axis so the picture keeps its proportions; the
    // buttons on it are scaled the other way so they keep their look.
    eng::Node* frame = m_layout->getSubNode("mainLayer");
    if (frame && area) {
        const float sx = frame->getScaleX(), sy = frame->getScaleY();
        const eng::Size areaSize = area->getContentSize();
        // Continuing with 0.4 and 0.6, a wide area has its frame's x scale multiplied by 0.6 / 0.4
        // = 1.5, so the picture ends at 0.6 on both axes. A tall or square area is corrected on y
        // instead.
        if (areaSize.width > areaSize.height)
            frame->setScaleX(sx * pictureScaleY / pictureScaleX);
        else
            frame->setScaleY(sy * pictureScaleX / pictureScaleY);
        // Old scale over new: 1 on the untouched axis and, in the example, 1 / 1.5 on the other,
        // which cancels the frame's stretch for the buttons.
        const float fx = sx / frame->getScaleX(), fy = sy / frame->getScaleY();
        for (int i = 0; i < m_layout->getSubNodeCount(); ++i) {
            const std::string& name = m_layout->getSubKeyByIndex(i);
            if (name != "close" && !isShareButton(name)) continue;
            eng::Node* node = m_layout->getSubNodeByIndex(i);
            node->setScale(node->getScaleX() * fx, node->getScaleY() * fy);
        }
    }

    if (ZyBase* close = m_layout->getSubBase("close")) {
        close->nodeInstance()->setTag(kTagCloseButton);
        close->setClickAble(true);
        // The local variable hides the method of the same name, so the call has to be qualified.
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) { NxModalDialog::close(-1); });
    }

    // A frame taller or wider than the screen shrinks to fit it.
    if (frame) {
        if (eng::Node* bg = m_layout->getSubNode("bg")) {
            // The bounding box is in the parent's space and is taken to world space to compare it
            // with the screen. This must follow the proportion step, which changes the frame's
            // size. Both axes then shrink by one factor, keeping the proportions: a box 1250 wide
            // on a 1000 wide screen gives 0.8.
            const eng::Rect box =
                bg->getParent()
                    ? eng::Rect(bg->getParent()->getNodeToWorldTransform().apply(bg->getBoundingBox()))
                    : bg->getBoundingBox();
            const eng::Size visible = stage.getVisibleSize();
            if (box.size.width > visible.width)
                frame->setScale(frame->getScaleX() * visible.width / box.size.width,
                                frame->getScaleY() * visible.width / box.size.width);
            else if (box.size.height > visible.height)
                frame->setScale(frame->getScaleX() * visible.height / box.size.height,
                                frame->getScaleY() * visible.height / box.size.height);
        }
    }
    return NxModalDialog::init(m_layout, true);
}

// Needs a successful init, as it walks the layout. The callback is also kept for doEventClosed, so
// it must cope with the close node and a null event as well as with button clicks.
void NxSnapshotLayerJson::setOnButtonClick(ZyTouchCallback callback) {
    m_onButtonClick = callback;
    for (int i = 0; i < m_layout->getSubNodeCount(); ++i) {
        if (!isShareButton(m_layout->getSubKeyByIndex(i))) continue;
        eng::Node* node = m_layout->getSubNodeByIndex(i);
        ZyBase* button = ZyBase::convertToZyBase(node);
        if (!button) continue;
        eng::Rect area(eng::Vec2(), node->getContentSize());
        // Only the first child widens the touch area. A button of 80 x 80 with a 100 x 25 caption
        // at (-10, -30) gets an area of 100 x 110 starting at (-10, -30).
        if (!node->getChildren().empty())
            area = area.unionWithRect(node->getChildren().front()->getBoundingBox());
        button->setCustomizeTouchRect(area, true);
        button->setEffectOpacityEnabled(true);
        button->setEffectOpacity(kPressedOpacity);
        button->setClickAble(true);
        button->setOnClick(callback);
    }
}

void NxSnapshotLayerJson::setButtonLabelString(const std::string& labelName, const std::string& text) {
    if (eng::Label* label = m_layout->getSubLabel(labelName)) label->setString(text);
}

// Plays "aniFlash", then fades the mask in alongside "aniShow", and reports the dialog as shown on
// the last frame of that. Each stage hangs on the previous timeline reaching its last frame.
void NxSnapshotLayerJson::doShowAnimation(int) {
    getContentNode()->setVisible(true);
    m_layout->playAnimationFramesOnly("aniFlash", true, false, nullptr, [this](ZyActionTimeline* flash) {
        flash->setLastFrameCallFunc([this]() {
            setMaskDuration(m_layout->getAnimationDuration("aniShow"));
            // Names the base class because the override here is empty; an unqualified call would
            // show no mask.
            NxModalDialog::doShowMaskLayer();
            m_layout->playAnimationFramesOnly("aniShow", true, false, nullptr,
                                              [this](ZyActionTimeline* show) {
                                                  show->setLastFrameCallFunc([this]() { onDialogShown(); });
                                              });
        });
    });
}

void NxSnapshotLayerJson::doEventClosed() {
    // The duration is set before the fade starts, so that the mask disappears in step with
    // "aniClose".
    setMaskDuration(m_layout->getAnimationDuration("aniClose"));
    NxModalDialog::doHideMaskLayer();
    NxModalDialog::doEventClosed();
    if (m_closeReported) return;
    // Set before the callback runs, so a close event raised from inside it is not reported a
    // second time.
    m_closeReported = true;
    if (m_onButtonClick) {
        // Calls a local copy, which stays intact if the handler replaces the stored callback
        // through setOnButtonClick.
        ZyTouchCallback callback = m_onButtonClick;
        callback(m_layout->getSubNode("close"), nullptr);
    }
}

// Removal is started from the last frame of "aniClose", so the dialog stays in the scene for the
// whole animation plus the short delay.
void NxSnapshotLayerJson::doCloseAnimation(int) {
    m_layout->playAnimationFramesOnly("aniClose", true, false, nullptr, [this](ZyActionTimeline* closing) {
        closing->setLastFrameCallFunc([this]() {
            runAction(eng::Sequence::create(eng::Delay::create(kSnapshotRemoveDelay), eng::Remove::create()));
        });
    });
}
