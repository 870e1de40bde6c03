/*
 * Reads the keys of version-2 images, buttons, scrolling containers and skeletons and applies them
 * to nodes. A button object passes through the image reader, which in turn passes it through the
 * sprite reader, so shared keys are handled in one place and each step goes on with the node it
 * gets back. The scrolling and skeleton readers ignore the node handed to them and create their
 * own from the object's keys. A null result tells the caller to skip the object.
 */
#include "framework/layout/ZyLayerJson2x.h"

#include "engine/base/Log.h"
#include "framework/layout/ZyJsonValues.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySpriteImageView.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <simdjson.h>

using namespace zyjson;

namespace {
constexpr const char* kTag = "ZyUtils";

eng::Rect capInsetsOf(const element& json) {
    return {float(getNumber(json, "Scale9OriginX", 0)), float(getNumber(json, "Scale9OriginY", 0)),
            float(getNumber(json, "Scale9Width", 0)), float(getNumber(json, "Scale9Height", 0))};
}
} // namespace

eng::Node* ZyLayerJson2x::readJsonNodeOptionsImageView(const element& json, eng::Node* node) {
    node = readJsonNodeOptionsSprite(json, node);
    auto* view = dynamic_cast<ZySpriteImageView*>(node);
    if (!view) return node; // null (editor only) or the plain node of a layout-only object
    if (getBool(json, "Scale9Enable", false)) {
        view->setCapInsets(capInsetsOf(json));
        view->setScale9Enabled(true);
    }
    // The test keeps an object without "Size" from being set to the 0 by 0 fallback; its node
    // keeps the size it already has.
    if (has(json, "Size")) {
        const eng::Vec2 size = getPoint(json, "Size", {0.f, 0.f});
        view->setContentSize({size.x, size.y});
    }
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsButton(const element& json, eng::Node* node) {
    node = readJsonNodeOptionsImageView(json, node);
    auto* button = dynamic_cast<ZyButton*>(node);
    // The readers below may hand back null or a plain node; the cast then fails and the button
    // keys stay unread.
    if (!button) return node;
    const std::string normal = getPath(json, "NormalFileData");
    if (!normal.empty()) {
        if (!button->initWithFile(normal, true)) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsButton",
                          (getJsonFileName() + ": no picture " + normal).c_str());
        }
        // The name is recorded even when the picture could not be loaded, and "Size" is still
        // applied in that case.
        button->setNormalFileName(normal);
        // The size the editor gave wins over the picture's.
        if (has(json, "Size")) {
            const eng::Vec2 size = getPoint(json, "Size", {0.f, 0.f});
            button->setContentSize({size.x, size.y});
        }
    }
    const std::string disabled = getPath(json, "DisabledFileData");
    if (!disabled.empty()) button->setDisabledFileName(disabled);
    const std::string pressed = getPath(json, "PressedFileData");
    if (!pressed.empty()) {
        button->setSelectedFileName(pressed);
        // Needs two different pictures: normal "a.png" with pressed "b.png" gets here, while the
        // same picture for both, or a pressed picture alone, does not.
        if (hasPath(json, "NormalFileData") && normal != pressed) button->noClickMoveEffect();
    }
    const std::string text = getString(json, "ButtonText");
    const std::string font = getPath(json, "FontResource");
    const eng::RgbColor color = zyjson::getColor(json, "TextColor");
    const float size = float(getInt(json, "FontSize", 14));
    if (!font.empty()) {
        button->setTitle(text, font, size, color);
    } else {
        button->setTitle(text);
        button->setTitleFontSize(size);
        button->setTitleColor(color);
    }
    button->setEnabled(getBool(json, "DisplayState", true), false);
    return node;
}

// The direction is an argument of creation, so the node is made here and the one passed in is
// unused. The kind decides which key holds the direction, and anything but the exact text
// "Vertical" gives a horizontal container.
eng::Node* ZyLayerJson2x::readJsonNodeOptionsScrollLayer(const element& json, eng::Node*, JsonNodeType kind) {
    const char* directionKey = kind == JsonNodeType::ScrollView ? "ScrollDirectionType" : "DirectionType";
    const bool horizontal = getString(json, directionKey) != "Vertical";
    eng::Node* node = createJsonNodeByType(getString(json, "Name"), kind, {}, {}, horizontal);
    auto* scroll = dynamic_cast<ZyScrollLayer*>(node);
    if (!scroll) return nullptr;
    readJsonNodeOptionsLayer(json, scroll);
    // Has to follow the layer reader, because a background brought by the object's keys can be
    // found by its tag only after they are read.
    if (scroll->hasProtectedNode() && scroll->getProtectedNode()->getChildByTag(kBackgroundTag)) {
        scroll->lockLayerJsonBackground();
    }
    if (kind == JsonNodeType::PageView) scroll->setIsPageScrollAni(true);
    return scroll;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsSpine(const element& json, eng::Node*) {
    if (getBool(json, "EditorOnly", false)) return nullptr;
    // A layout-only object keeps its place in the tree as a plain node that passes colour and
    // opacity on to its children; no skeleton is loaded for it.
    if (getBool(json, "LayoutOnly", false)) {
        eng::Node* plain = eng::Node::create();
        plain->setCascadeColorEnabled(true);
        plain->setCascadeOpacityEnabled(true);
        return plain;
    }
    const std::string skeletonFile = getPath(json, "JsonFile");
    // The atlas is expected beside the skeleton under the same name: "a/hero.json" gives
    // "a/hero.atlas". The 5 is the length of ".json", so text after the last match is kept.
    // Without a match both names are the same.
    const size_t suffix = skeletonFile.rfind(".json");
    const std::string atlasFile = suffix == std::string::npos ? skeletonFile
                                                              : skeletonFile.substr(0, suffix) + ".atlas" +
                                                                    skeletonFile.substr(suffix + 5);
    eng::Node* node =
        createJsonNodeByType(getString(json, "Name"), JsonNodeType::Skeleton, skeletonFile, atlasFile);
    auto* skeleton = dynamic_cast<ZySkeletonAnimation*>(node);
    if (!skeleton) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsSpine",
                      (getJsonFileName() + ": skeleton " + skeletonFile + " cannot be read").c_str());
        // The name still finds a node, so the layout around it keeps working.
        eng::Node* empty = eng::Node::create();
        empty->setCascadeColorEnabled(true);
        empty->setCascadeOpacityEnabled(true);
        return empty;
    }
    const std::string skin = getString(json, "Skin");
    // An unknown skin is only logged; the skeleton is still used and may still start its
    // animation.
    if (!skin.empty() && !skeleton->setSkin(skin)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsSpine",
                      (skeletonFile + ": no skin " + skin).c_str());
    }
    const std::string animation = getString(json, "Animation");
    // Both flags default to true, so an object that names just an animation plays it in a loop on
    // track 0.
    if (getBool(json, "AutoPlay", true) && !animation.empty()) {
        skeleton->setAnimation(0, animation, getBool(json, "Loop", true));
    }
    return skeleton;
}
