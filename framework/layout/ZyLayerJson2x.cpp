/*
 * Builds a scene-node tree from a JSON layout whose objects name their kind in "ctype", then plays
 * the animations stored beside that tree. Loading runs from the parsed document to the
 * "ObjectData" root and then recursively: a node is made, read by the reader of its kind, given
 * the general properties, and filled with its children. The layout itself serves as the root node,
 * so readers that make their own node must not replace it there. After the tree is complete, a
 * timeline is made from the same "Content" object and kept as a template. The play methods run
 * clones of that template, tagged alike so that they can be found and stopped later.
 */
#include "framework/layout/ZyLayerJson2x.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyJsonDocument.h"
#include "framework/layout/ZyJsonValues.h"
#include "framework/nodes/ZySprite.h"
#include "framework/nodes/ZySpriteImageView.h"

#include <simdjson.h>

#include <unordered_map>

using namespace zyjson;

namespace {

constexpr const char* kTag = "ZyUtils";
// Children get local orders 10, 20, 30 and so on, in file order, which leaves free orders between
// neighbours for nodes added later.
constexpr int kChildOrderStep = 10;

// Without a "BlendFunc" object the result is the premultiplied default. With one, each missing
// field falls back by itself: {"Src": 770} gives 770 and 771.
eng::BlendFactors readBlend(const element& json) {
    element blend;
    if (!find(json, "BlendFunc", blend) || !blend.is_object()) return eng::BlendFactors::premultiplied();
    return {uint32_t(getInt(blend, "Src", 1)), uint32_t(getInt(blend, "Dst", 771))};
}

// Label colours get full alpha here because transparency comes from "Alpha", which
// readJsonNodeOptionsGeneral applies to the node as opacity.
eng::RgbaColor opaque(const eng::RgbColor& c) {
    return {c.r, c.g, c.b, 255};
}

} // namespace

// The result is an empty layout with no tree or timeline until one of the init methods reads a
// file into it. It is autoreleased, so the caller must retain it or add it to a parent to keep it.
// A failed init deletes it directly, as it has not been handed to the autorelease pool yet.
ZyLayerJson2x* ZyLayerJson2x::create() {
    auto* layout = new ZyLayerJson2x();
    if (!layout->ZyLayer::init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

ZyLayerJson2x::ZyLayerJson2x() = default;
ZyLayerJson2x::~ZyLayerJson2x() = default;

JsonNodeType ZyLayerJson2x::kindOfCtype(std::string_view ctype) {
    // The keys are views of string literals, which live as long as the program, so the static map
    // never holds a dangling view. A new "ctype" needs an entry here and, if it brings a new kind,
    // a case in readJsonNode as well.
    static const std::unordered_map<std::string_view, JsonNodeType> kKinds = {
        {"PanelObjectData", JsonNodeType::Layer},
        {"LayerObjectData", JsonNodeType::Layer},
        {"SingleNodeObjectData", JsonNodeType::Layer},
        {"SpriteObjectData", JsonNodeType::Sprite},
        {"NxSpriteObjectData", JsonNodeType::Sprite},
        {"ButtonObjectData", JsonNodeType::Button},
        {"TextObjectData", JsonNodeType::Text},
        {"NxSpineObjectData", JsonNodeType::Skeleton},
        {"TextBMFontObjectData", JsonNodeType::BMFontText},
        {"ScrollViewObjectData", JsonNodeType::ScrollView},
        {"ListViewObjectData", JsonNodeType::ListView},
        {"PageViewObjectData", JsonNodeType::PageView},
        {"ImageViewObjectData", JsonNodeType::ImageView},
        {"ParticleObjectData", JsonNodeType::Particle},
        {"ProjectNodeObjectData", JsonNodeType::NestedLayout},
        {"GameMapObjectData", JsonNodeType::TileMap},
    };
    auto it = kKinds.find(ctype);
    // An unknown or empty "ctype" gives None, and createAndReadJsonNode then leaves out that
    // object together with its whole subtree.
    return it == kKinds.end() ? JsonNodeType::None : it->second;
}

eng::Node* ZyLayerJson2x::createJsonNodeByType(const std::string& name, JsonNodeType kind,
                                               const std::string& file, const std::string& secondFile,
                                               bool horizontal) {
    // Handles the four kinds that differ from the base class and passes the others on to it.
    // Particles and tile maps need a file: with an empty path nothing is created and null is
    // returned, which their readers turn into a placeholder.
    eng::Node* node = nullptr;
    switch (kind) {
    case JsonNodeType::Particle:
        if (!file.empty()) node = eng::ParticleSystem::create(file);
        break;
    case JsonNodeType::ImageView:
        node = ZySpriteImageView::create();
        break;
    case JsonNodeType::NestedLayout:
        node = ZyLayerJson2x::create();
        break;
    case JsonNodeType::TileMap:
        if (!file.empty()) node = eng::TileMap::create(file);
        break;
    default:
        return ZyLayerJson::createJsonNodeByType(name, kind, file, secondFile, horizontal);
    }
    if (node) {
        // Cascading lets colour and opacity set on this node reach its descendants, so fading a
        // layout fades what it contains.
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

bool ZyLayerJson2x::initFromJsonFile(const std::string& path) {
    // The document owns the memory that the root element points into, so it must stay alive until
    // initFromJson returns. Nothing may keep an element beyond this call.
    ZyJsonDocument document;
    if (!document.load(path)) {
        const std::string problem = document.getError().empty()
                                        ? "missing or unreadable"
                                        : "not valid JSON (" + document.getError() + ")";
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson2x::initFromJsonFile", (path + ": " + problem).c_str());
        return false;
    }
    const simdjson::dom::element& root = document.getRoot();
    return initFromJson(root, path);
}

bool ZyLayerJson2x::initFromJson(const element& json, const std::string& path) {
    if (!ZyLayerJson::initFromJson(json, path)) return false;
    // Forgets the timeline of an earlier read before the checks below can fail. Otherwise a layout
    // whose new file lacks "Content" would go on playing the old animations.
    m_actionTimeline = nullptr;
    element outer, content, objectData;
    // The useful data sits two levels down, in "Content" inside "Content". The inner object holds
    // both the node tree ("ObjectData") and the data handed to the timeline.
    if (!find(json, "Content", outer) || !find(outer, "Content", content)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson2x::initFromJson",
                      (path + ": no \"Content\" object").c_str());
        return false;
    }
    if (!find(content, "ObjectData", objectData) || !objectData.is_object()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson2x::initFromJson",
                      (path + ": no \"ObjectData\" object").c_str());
        return false;
    }
    JsonNodeType kind = kindOfCtype(getString(objectData, "ctype"));
    switch (kind) {
    case JsonNodeType::Skeleton:
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
    case JsonNodeType::Particle:
    case JsonNodeType::TileMap:
        // Those readers make a node of their own; the root is this layer, so the tree below it
        // would be built into a node nobody keeps. Read such a root as a plain layer.
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson2x::initFromJson",
                      (path + ": a root of this kind is read as a layer").c_str());
        kind = JsonNodeType::Layer;
        break;
    default:
        break;
    }
    // The tree has to be complete before the timeline below is set to frame 0, since that step
    // works on the nodes of this layout.
    readJsonNode(objectData, this, kind, true);

    // A layout without a usable timeline is still a successful read: m_actionTimeline stays null,
    // the play methods return null and durations are 0.
    if (ZyActionTimeline* timeline = ZyActionTimeline::createActionTimeline(content)) {
        timeline->setTag(ZyActionTimeline::kActionTag);
        m_actionTimeline = timeline;
        timeline->gotoFrame(this, 0);
    }
    return true;
}

// Reading nodes ---------------------------------------------------------------------------------

eng::Node* ZyLayerJson2x::createAndReadJsonNode(const element& json, JsonNodeType* kindOut) {
    if (!json.is_object()) return nullptr;
    const JsonNodeType kind = kindOfCtype(getString(json, "ctype"));
    // Reported before the None check, so the caller learns the kind even when no node results. If
    // the JSON is not an object, the caller's value is left untouched.
    if (kindOut) *kindOut = kind;
    if (kind == JsonNodeType::None) return nullptr;
    eng::Node* node = nullptr;
    switch (kind) {
    case JsonNodeType::Layer:
    case JsonNodeType::Sprite:
    case JsonNodeType::Button:
    case JsonNodeType::Text:
    case JsonNodeType::BMFontText:
    case JsonNodeType::ImageView:
    case JsonNodeType::NestedLayout:
        // These kinds can be created empty and filled by their reader. For the remaining kinds a
        // null node goes into readJsonNode, and the reader has to supply one.
        node = createJsonNodeByType(getString(json, "Name"), kind);
        if (!node) return nullptr;
        break;
    default:
        break; // made by their readers, which read their files first
    }
    return readJsonNode(json, node, kind, false);
}

eng::Node* ZyLayerJson2x::readJsonNode(const element& json, eng::Node* node, JsonNodeType kind, bool isRoot) {
    const std::string name = getString(json, "Name");
    // Remembers the node passed in, so that a reader which returns a different one can be detected
    // for the root.
    eng::Node* const given = node;
    // Children of kind None are dropped before they get here, so in this class's own loading only
    // a root can have it. Such a root gets no name or options from the file, but its children are
    // still read into the layout.
    if (kind != JsonNodeType::None) {
        switch (kind) {
        case JsonNodeType::Layer:
            node = readJsonNodeOptionsLayer(json, node);
            break;
        case JsonNodeType::Sprite:
            node = readJsonNodeOptionsSprite(json, node);
            break;
        case JsonNodeType::Button:
            node = readJsonNodeOptionsButton(json, node);
            break;
        case JsonNodeType::Text:
            node = readJsonNodeOptionsLabel(json, node);
            break;
        case JsonNodeType::Skeleton:
            node = readJsonNodeOptionsSpine(json, node);
            break;
        case JsonNodeType::BMFontText:
            node = readJsonNodeOptionsBMFont(json, node);
            break;
        case JsonNodeType::ScrollView:
        case JsonNodeType::ListView:
        case JsonNodeType::PageView:
            node = readJsonNodeOptionsScrollLayer(json, node, kind);
            break;
        case JsonNodeType::ImageView:
            node = readJsonNodeOptionsImageView(json, node);
            break;
        case JsonNodeType::Particle:
            node = readJsonNodeOptionsParticle(json, node);
            break;
        case JsonNodeType::NestedLayout:
            node = readJsonNodeOptionsLayerJson(json, node);
            break;
        case JsonNodeType::TileMap:
            node = readJsonNodeOptionsTMXTiledMap(json, node);
            break;
        case JsonNodeType::None:
            break;
        }
        if (isRoot && node && node != given) {
            // A reader that puts a node of its own in the object's place ("LayoutOnly") would
            // take the whole tree into a node nobody keeps: the root is this layout, always.
            ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson2x::readJsonNode",
                          (getJsonFileName() + ": the root stays the layout itself").c_str());
            node = given;
        }
        // A reader returns null to leave the object out, as for an "EditorOnly" sprite. Its
        // children are then not read either, and the parent's loop skips it.
        if (!node) return nullptr;
        node->setName(name);
        // Must follow the kind's reader: the general step copies the content size into the touch
        // area, and that size is set by the layer's "Size" or the loaded picture.
        node = readJsonNodeOptionsGeneral(json, node, kind);
        if (!node) return nullptr;
    }
    // The root is the layout that holds the names, so it does not register itself. Other nodes are
    // registered before their children are read.
    if (!isRoot) addSubNode(name, node);

    array children;
    if (getArray(json, "Children", children)) {
        int order = 0;
        for (element childJson : children) {
            JsonNodeType childKind = JsonNodeType::None;
            eng::Node* child = createAndReadJsonNode(childJson, &childKind);
            if (!child) continue;
            // Advances only for children that were really made: if the second of three is skipped,
            // the other two get orders 10 and 20.
            order += kChildOrderStep;
            node->addChild(child, order);
            // Taken once the child is fully read and attached, so the saved properties are the
            // ones from the file.
            if (ZyBase* base = ZyBase::convertToZyBase(child)) base->saveCurrentProperties();
            if (childKind == JsonNodeType::ScrollView || childKind == JsonNodeType::ListView ||
                childKind == JsonNodeType::PageView) {
                // The recursive call has already read the child's own children, so the scroll
                // view's items exist by now.
                initScrollItems(child);
            }
        }
    }
    // Alignment needs the items, so it waits until the loop has added them.
    if (kind == JsonNodeType::ListView) alignVerticalList(node);
    // Runs after the whole subtree is done, so children are reported before their parent and the
    // root comes last.
    readJsonNodeCompleted(name, node);
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsGeneral(const element& json, eng::Node* node,
                                                     JsonNodeType kind) {
    node->setTag(getInt32(json, "Tag", -1));
    const eng::Vec2 anchor = zyjson::getScale(json, "AnchorPoint", {0.f, 0.f});
    node->setAnchorPoint(anchor);
    // With anchor (0, 0) the anchor point is the layer's own corner, so placement is the same
    // whether it is ignored or not. Any other anchor has to be switched on for the position to
    // refer to it.
    if (kind == JsonNodeType::Layer && (anchor.x != 0.f || anchor.y != 0.f)) {
        node->setIgnoreAnchorPointForPosition(false);
    }
    node->setPosition(getPoint(json, "Position", {0.f, 0.f}));
    const eng::Vec2 scale = zyjson::getScale(json, "Scale", {1.f, 1.f});
    node->setScale(scale.x, scale.y);
    // Editors write either a plain rotation or the two skews; an absent skew must not undo a
    // rotation given beside it.
    node->setRotation(getTruncated(json, "Rotation", 0));
    if (has(json, "RotationSkewX")) node->setRotationSkewX(getTruncated(json, "RotationSkewX", 0));
    if (has(json, "RotationSkewY")) node->setRotationSkewY(getTruncated(json, "RotationSkewY", 0));
    // The label reader has already used "CColor" as the text colour. Setting it as node colour too
    // would apply the same colour a second time.
    if (kind != JsonNodeType::Text) node->setColor(zyjson::getColor(json, "CColor"));
    node->setVisible(getBool(json, "VisibleForFrame", true));
    // Only the low eight bits count: 255 is opaque, while 256 would wrap to 0.
    node->setOpacity(static_cast<uint8_t>(getInt(json, "Alpha", 255) & 0xff));

    // The action tag has two homes: the ZyBase part if the node has one, otherwise the plain user
    // value. Code that looks nodes up by this tag must check both.
    const int actionTag = getInt32(json, "ActionTag", 0);
    ZyBase* base = ZyBase::convertToZyBase(node);
    if (base) {
        base->setAnimationActionTag(actionTag);
        base->setUserString(getString(json, "UserData"));
        // Naming a callback is what makes a node clickable; the name itself is not stored here.
        // The touch area is a fixed copy of the present content size, from (0, 0), so resizing the
        // node later does not by itself change this rectangle.
        if (has(json, "CallBackName")) {
            base->setTouchSwallowsTouches(true);
            base->setClickAble(true);
            base->noClickMoveEffect();
            const eng::Size size = node->getContentSize();
            base->setCustomizeTouchRect(eng::Rect{0.f, 0.f, size.width, size.height}, true);
        }
    } else {
        node->setUserValue(actionTag);
    }
    return node;
}

void ZyLayerJson2x::readLayerBackground(const element& json, eng::Node* node) {
    auto* layer = dynamic_cast<ZyLayer*>(node);
    if (!layer) return;
    // The layer's "Size" must already be applied, because both backgrounds are laid out from this
    // value. A 200 by 100 layer puts them at (100, 50).
    const eng::Size size = node->getContentSize();
    const eng::Vec2 centre{size.width / 2.f, size.height / 2.f};
    // Applies to the colour fill and to both ends of the gradient, not to the picture.
    const uint8_t alpha = static_cast<uint8_t>(getInt(json, "BackColorAlpha", 255) & 0xff);
    // Mode 1 is a single colour and 2 a gradient; any other value, including the default 0, gives
    // no colour. The picture below does not depend on the mode.
    const int mode = getInt32(json, "ComboBoxIndex", 0);
    eng::Node* colour = nullptr;
    if (mode == 1) {
        const eng::RgbColor c = zyjson::getColor(json, "SingleColor");
        colour = eng::ColorLayer::create(eng::RgbaColor{c.r, c.g, c.b, alpha}, size.width, size.height);
    } else if (mode == 2) {
        const eng::RgbColor a = zyjson::getColor(json, "FirstColor");
        const eng::RgbColor b = zyjson::getColor(json, "EndColor");
        auto* gradient = eng::GradientLayer::create(eng::RgbaColor{a.r, a.g, a.b, alpha},
                                                    eng::RgbaColor{b.r, b.g, b.b, alpha},
                                                    zyjson::getScale(json, "ColorVector", {1.f, 1.f}));
        if (gradient) gradient->setContentSize(size);
        colour = gradient;
    }
    if (colour) {
        // The position set below is the centre of the layer, so the fill must be placed by its
        // middle and not by its corner.
        colour->setIgnoreAnchorPointForPosition(false);
        colour->setAnchorPoint({0.5f, 0.5f});
        colour->setPosition(centre);
        // Goes into the protected node and not among the ordinary children, so it takes no place
        // in their 10, 20, 30 ordering. The picture is added later with the same order and tag, so
        // a lookup by kBackgroundTag can meet either of them.
        layer->getProtectedNode()->addChild(colour, 0, kBackgroundTag);
    }
    const std::string file = getPath(json, "FileData");
    if (file.empty()) return;
    eng::Node* picture = nullptr;
    if (getBool(json, "Scale9Enable", false)) {
        const eng::Rect insets{
            float(getNumber(json, "Scale9OriginX", 0)), float(getNumber(json, "Scale9OriginY", 0)),
            float(getNumber(json, "Scale9Width", 0)), float(getNumber(json, "Scale9Height", 0))};
        if (auto* nine = eng::NineSliceSprite::create(file, insets)) {
            // The nine-slice picture is stretched to the layer's size. The plain sprite in the
            // other branch keeps its own size and is merely centred.
            nine->setPreferredSize(size);
            picture = nine;
        }
    } else {
        picture = eng::Sprite::create(file);
    }
    if (!picture) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readLayerBackground",
                      (getJsonFileName() + ": no picture " + file).c_str());
        return;
    }
    picture->setPosition(centre);
    layer->getProtectedNode()->addChild(picture, 0, kBackgroundTag);
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsLayer(const element& json, eng::Node* node) {
    // Size comes first because the clip rectangle and the background are both computed from it.
    // Without "Size" the node keeps the size it has.
    if (has(json, "Size")) {
        const eng::Vec2 size = getPoint(json, "Size", {0.f, 0.f});
        node->setContentSize({size.x, size.y});
    }
    if (getBool(json, "ClipAble", false)) {
        if (auto* layer = dynamic_cast<ZyLayer*>(node)) {
            const eng::Size size = node->getContentSize();
            layer->setClipArea(eng::Rect{0.f, 0.f, size.width, size.height}, false);
        }
    }
    readLayerBackground(json, node);
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsSprite(const element& json, eng::Node* node) {
    // Both flags are checked before the file path, so no picture is loaded for an object that will
    // not show one.
    if (getBool(json, "EditorOnly", false)) return nullptr;
    // The sprite made earlier is given up for a plain node, which then receives the name, general
    // properties and children. This keeps positions and names working without drawing anything.
    if (getBool(json, "LayoutOnly", false)) {
        eng::Node* plain = eng::Node::create();
        plain->setCascadeColorEnabled(true);
        plain->setCascadeOpacityEnabled(true);
        return plain;
    }
    const std::string file = getPath(json, "FileData");
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) return node;
    if (!file.empty()) {
        auto* zySprite = dynamic_cast<ZySprite*>(node);
        const bool loaded = zySprite ? zySprite->initWithFile(file, true) : sprite->initWithFile(file);
        // A missing picture is logged but not fatal: the sprite stays in the tree, so its name,
        // position and children remain available.
        if (!loaded) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsSprite",
                          (getJsonFileName() + ": no picture " + file).c_str());
        }
    }
    sprite->setFlippedX(getBool(json, "FlipX", false));
    sprite->setFlippedY(getBool(json, "FlipY", false));
    // An image view draws through its inner sprite, which takes the blend function.
    if (auto* view = dynamic_cast<ZySpriteImageView*>(node)) {
        view->setBlendFunc(readBlend(json));
    } else {
        sprite->setBlendFunc(readBlend(json));
    }
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsLabel(const element& json, eng::Node* node) {
    auto* label = dynamic_cast<eng::Label*>(node);
    if (!label) return node;
    const float fontSize = float(getInt(json, "FontSize", 14));
    const std::string font = getPath(json, "FontResource");
    // Stays false both when no font is named and when the font cannot be set up. The system font
    // then takes over at the same size, and the outline below is skipped.
    bool withFontFile = false;
    if (!font.empty()) withFontFile = label->setFontConfig(eng::FontConfig{font, fontSize});
    if (!withFontFile) label->setSystemFontSize(fontSize);

    // Both keys are needed: a "Size" without "IsCustomSize" is ignored and the label is given no
    // fixed dimensions.
    if (getBool(json, "IsCustomSize", false) && has(json, "Size")) {
        const eng::Vec2 size = getPoint(json, "Size", {0.f, 0.f});
        label->setDimensions(size.x, size.y);
    }
    element h, v;
    // An absent key means left, "HT_Center" means centre, and any other value present means right.
    // The vertical alignment works the same way with top, centre and bottom.
    eng::TextHAlignment hAlign = eng::TextHAlignment::Left;
    if (find(json, "HorizontalAlignmentType", h)) {
        hAlign = getString(json, "HorizontalAlignmentType") == "HT_Center" ? eng::TextHAlignment::Center
                                                                           : eng::TextHAlignment::Right;
    }
    eng::TextVAlignment vAlign = eng::TextVAlignment::Top;
    if (find(json, "VerticalAlignmentType", v)) {
        vAlign = getString(json, "VerticalAlignmentType") == "VT_Center" ? eng::TextVAlignment::Center
                                                                         : eng::TextVAlignment::Bottom;
    }
    label->setAlignment(hAlign, vAlign);
    if (withFontFile && getBool(json, "OutlineEnabled", false)) {
        label->enableOutline(opaque(zyjson::getColor(json, "OutlineColor")),
                             getInt32(json, "OutlineSize", 1));
    }
    if (getBool(json, "ShadowEnabled", false)) {
        label->enableShadow(
            opaque(zyjson::getColor(json, "ShadowColor")),
            {float(getNumber(json, "ShadowOffsetX", 2)), float(getNumber(json, "ShadowOffsetY", -2))});
    }
    label->setTextColor(opaque(zyjson::getColor(json, "CColor")));
    if (has(json, "LabelText")) label->setString(getString(json, "LabelText"));
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsBMFont(const element& json, eng::Node* node) {
    auto* label = dynamic_cast<eng::Label*>(node);
    if (!label) return node;
    // Unlike the plain text reader, this one sets no colour, because the general step applies
    // "CColor" to this kind.
    const std::string font = getPath(json, "LabelBMFontFile_CNB");
    if (!font.empty() && !label->setBMFontFilePath(font)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsBMFont",
                      (getJsonFileName() + ": no font " + font).c_str());
    }
    if (has(json, "LabelText")) label->setString(getString(json, "LabelText"));
    return node;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsParticle(const element& json, eng::Node* node) {
    const std::string file = getPath(json, "FileData");
    // The node passed in is not used; the emitter is made here, once the file path is known. An
    // empty path or a failed creation gives null and leads to the placeholder below.
    eng::Node* made = createJsonNodeByType(getString(json, "Name"), JsonNodeType::Particle, file);
    if (auto* particle = dynamic_cast<eng::ParticleSystem*>(made)) {
        particle->setBlendFunc(readBlend(json));
        return particle;
    }
    ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsParticle",
                  (getJsonFileName() + ": no particle file " + file).c_str());
    // The name still finds a node, so the layout around it keeps working.
    eng::Node* empty = eng::Node::create();
    empty->setCascadeColorEnabled(true);
    empty->setCascadeOpacityEnabled(true);
    return empty;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsTMXTiledMap(const element& json, eng::Node* node) {
    const std::string file = getPath(json, "FileData");
    // The returned map replaces the unused node argument. On failure an empty node stands in, so
    // the object's name, position and children survive.
    if (eng::Node* map = createJsonNodeByType(getString(json, "Name"), JsonNodeType::TileMap, file))
        return map;
    ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsTMXTiledMap",
                  (getJsonFileName() + ": no tile map " + file).c_str());
    eng::Node* empty = eng::Node::create();
    empty->setCascadeColorEnabled(true);
    empty->setCascadeOpacityEnabled(true);
    return empty;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsLayerJson(const element& json, eng::Node* node) {
    auto* nested = dynamic_cast<ZyLayerJson2x*>(node);
    if (!nested) return node;
    const std::string file = getPath(json, "FileData");
    // Loads the other file recursively, with its own tree, names and timeline. The caller then
    // applies this object's name and general properties, so the position or scale given here
    // overrides what the nested file set on its root. A failed read is only logged and the nested
    // layout stays in the tree.
    if (file.empty() || !nested->initFromJsonFile(file)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsLayerJson",
                      (getJsonFileName() + ": nested layout " + file + " cannot be read").c_str());
    }
    return nested;
}

// Animations ------------------------------------------------------------------------------------

void ZyLayerJson2x::stopOwnAnimations() {
    // Plays started without stopOthers can leave several clones under the same tag, so one stop is
    // not enough; the loop goes on until none is found.
    while (getActionByTag(ZyActionTimeline::kActionTag))
        stopActionByTag(ZyActionTimeline::kActionTag);
}

void ZyLayerJson2x::stopAllAnimation() {
    // Reaches only clones that run on this layout. One started with a separate target runs on that
    // node and has to be stopped there.
    stopOwnAnimations();
}

float ZyLayerJson2x::getAnimationDuration(const std::string& name) {
    return m_actionTimeline ? m_actionTimeline->getAnimationDuration(name) : 0.f;
}

ZyActionTimeline* ZyLayerJson2x::playRange(const std::string& name, bool stopOthers, bool loop,
                                           eng::Node* target, const ZyTimelineCreated& onCreated,
                                           int removeMode) {
    // The removeMode selects how the clone is cut down: -1 plays the whole timeline, 0 plays the
    // named range with nothing removed, 1 and 2 first remove the other animations, with false and
    // true as the second argument.
    if (!m_actionTimeline) return nullptr;
    // Stopping acts on this layout even when a separate target is given; actions already running
    // on that target are left alone.
    if (stopOthers) {
        stopOwnAnimations();
        m_actionTimeline->stopAllNodeAction(this);
    }
    // The template is never run itself. Removing animations below changes only the clone, so the
    // next play starts from the full set again.
    ZyActionTimeline* clone = m_actionTimeline->clone();
    clone->setTag(ZyActionTimeline::kActionTag);
    if (removeMode > 0) clone->removeOtherAnimationTimeline(name, removeMode > 1);
    if (target) {
        clone->setAnimationTarget(target);
        target->runAction(clone);
    } else {
        runAction(clone);
    }
    // Called when the clone is attached but before playback is started below, so the callback can
    // still configure it.
    if (onCreated) onCreated(clone);
    // An empty name in mode -1 has no range to look up, so playback covers frame 0 to the clone's
    // full duration.
    if (name.empty() && removeMode < 0) {
        clone->gotoFrameAndPlay(0, clone->getDuration(), loop);
    } else {
        clone->play(name, loop);
    }
    return clone;
}

ZyActionTimeline* ZyLayerJson2x::playAllAnimation(bool stopOthers, bool loop, eng::Node* target,
                                                  const ZyTimelineCreated& onCreated) {
    return playRange({}, stopOthers, loop, target, onCreated, -1);
}

ZyActionTimeline* ZyLayerJson2x::playAnimation(const std::string& name, bool stopOthers, bool loop,
                                               eng::Node* target, const ZyTimelineCreated& onCreated) {
    if (!m_actionTimeline) return nullptr;
    // An empty name stands for everything, so the call is handed to playAllAnimation.
    if (name.empty()) return playAllAnimation(stopOthers, loop, target, nullptr);
    return playRange(name, stopOthers, loop, target, onCreated, 0);
}

ZyActionTimeline* ZyLayerJson2x::playAnimationOnly(const std::string& name, bool stopOthers, bool loop,
                                                   eng::Node* target, const ZyTimelineCreated& onCreated) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onCreated, false);
}

ZyActionTimeline* ZyLayerJson2x::playAnimationFramesOnly(const std::string& name, bool stopOthers, bool loop,
                                                         eng::Node* target,
                                                         const ZyTimelineCreated& onCreated) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onCreated, true);
}

ZyActionTimeline* ZyLayerJson2x::playAnimationFramesOnly(const std::string& name, bool stopOthers, bool loop,
                                                         eng::Node* target,
                                                         const ZyTimelineCreated& onCreated,
                                                         bool removeFrames) {
    // playAnimationOnly arrives here with false and gets mode 1; the overload without the flag
    // passes true and gets mode 2.
    return playRange(name, stopOthers, loop, target, onCreated, removeFrames ? 2 : 1);
}

ZyActionTimeline* ZyLayerJson2x::playAnimationRelative(eng::Node* target, const std::string& name,
                                                       bool stopOthers, bool loop,
                                                       const ZyTimelineCreated& onCreated) {
    // A target is required here, unlike in the other play methods, which fall back to the layout.
    if (!m_actionTimeline || !target) return nullptr;
    // Stops every action on the target, whatever its tag, so unrelated movements or fades end as
    // well. The layout's own clones keep running.
    if (stopOthers) target->stopAllActions();
    ZyActionTimeline* clone = m_actionTimeline->clone();
    clone->setTag(ZyActionTimeline::kActionTag);
    // The same removal as mode 2 of playRange; an empty name keeps all animations for the
    // full-length play below.
    if (!name.empty()) clone->removeOtherAnimationTimeline(name, true);
    clone->setAnimationTarget(target);
    // Done before the clone runs, so that its position frames are already relative to the target
    // when playback begins.
    clone->setPositionFrameRelative(target);
    target->runAction(clone);
    if (onCreated) onCreated(clone);
    if (name.empty()) {
        clone->gotoFrameAndPlay(0, clone->getDuration(), loop);
    } else {
        clone->play(name, loop);
    }
    return clone;
}
