/*
 * Reads a layout whose JSON has a "widgetTree" and builds its nodes under this layer, then turns
 * the "animation" lists into actions for those nodes. After create, initFromJsonFile parses the
 * file and initFromJson drives the steps: load the atlases, read the widgets from the root down,
 * read the animations. The order counts, since pictures depend on the atlas mode and animation
 * tracks look nodes up in the registry that the widget pass fills. Playing an animation runs
 * clones of the stored actions, and the action tags link those clones back to the animation for
 * stopping and querying.
 */
#include "framework/layout/ZyLayerJson1x.h"

#include "engine/actions/ActionColor.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/TimedAction.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "framework/layout/ZyJsonDocument.h"
#include "framework/layout/ZyJsonValues.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/nodes/ZySpriteImageView.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <simdjson.h>

#include <algorithm>
#include <unordered_map>

using namespace zyjson;

namespace {

constexpr const char* kTag = "ZyUtils";
// Deeper trees than this are not layouts a person drew; stopping keeps the stack safe.
constexpr int kMaxDepth = 256;

/// The "path" of the path object under `key`, "" when there is none.
std::string pathOf(const element& options, std::string_view key) {
    element o;
    if (!find(options, key, o)) return {};
    return getString(o, "path");
}

float numberOf(const element& options, std::string_view key, double fallback) {
    return float(getNumber(options, key, fallback));
}

// A missing key gives 255, so colours default to white and opacity to full. Clamping comes before
// the cast, which would wrap 300 round to 44.
uint8_t byteOf(const element& options, std::string_view key) {
    const int64_t v = getInt(options, key, 255);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

eng::RgbColor colorOf(const element& options, const char* r, const char* g, const char* b) {
    return {byteOf(options, r), byteOf(options, g), byteOf(options, b)};
}

/// The folder of a file path, up to and including its last "/".
std::string folderOf(const std::string& path) {
    // "ui/menu.json" gives "ui/"; a path without a slash adds no folder to the names joined to it.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The easing of a frame's "tweenType". The editor's list skips elastic out, elastic in-out and
/// back in, so past elastic in the numbers no longer follow the curve families.
eng::EasingType easingOfTween(int64_t tween) {
    // The cast relies on the numeric values of eng::EasingType for 1 to 22, so reordering that
    // enum would change the curves of existing layouts. 0 and numbers above 27 end as linear.
    if (tween >= 1 && tween <= 22) return static_cast<eng::EasingType>(tween); // sine in .. elastic in
    switch (tween) {
    case 23:
        return eng::EasingType::BackOut;
    case 24:
        return eng::EasingType::BackInOut;
    case 25:
        return eng::EasingType::BounceIn;
    case 26:
        return eng::EasingType::BounceOut;
    case 27:
        return eng::EasingType::BounceInOut;
    default:
        return eng::EasingType::Linear;
    }
}

/// The "options" object of a widget, or an empty object, so every key takes its default.
element optionsOf(const element& widget) {
    element options;
    if (find(widget, "options", options) && options.is_object()) return options;
    // An element points into the memory of its parser, so the parser is static too and parses just
    // this one text; a second parse would invalidate the shared element.
    static simdjson::dom::parser s_parser;
    static const element kEmpty = [] {
        element empty;
        const simdjson::error_code error =
            s_parser.parse(simdjson::padded_string(std::string_view("{}"))).get(empty);
        (void)error; // "{}" always parses
        return empty;
    }();
    return kEmpty;
}

eng::Node* plainNode() {
    eng::Node* node = eng::Node::create();
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    return node;
}

} // namespace

// ZyJsonAnimation -------------------------------------------------------------------------------

ZyJsonAnimation::~ZyJsonAnimation() {
    // The actions go first: each may still point at its node.
    m_actions.clear();
    m_nodes.clear();
}

// Nodes and actions are stored as pairs under one index, which playback relies on, so a pair with
// either half missing is dropped whole.
void ZyJsonAnimation::addNodeAction(eng::Node* node, eng::Action* action) {
    if (!node || !action) return;
    m_nodes.emplace_back(node);
    m_actions.emplace_back(action);
}

// Layout ----------------------------------------------------------------------------------------

ZyLayerJson1x* ZyLayerJson1x::create() {
    auto* layout = new ZyLayerJson1x();
    // Just the plain layer is set up here; the result has no widgets until initFromJsonFile or
    // initFromJson is called. On failure it is deleted directly because autorelease has not been
    // called yet.
    if (!layout->ZyLayer::init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

ZyLayerJson1x::~ZyLayerJson1x() = default;

// An unknown class name gives None: such a widget is dropped with its children, except at the
// root, whose children are still read. Names must match exactly, and "ImageView" maps to the
// sprite kind, not to the ImageView kind.
JsonNodeType ZyLayerJson1x::kindOfClassName(std::string_view className) {
    static const std::unordered_map<std::string_view, JsonNodeType> kKinds = {
        {"Panel", JsonNodeType::Layer},           {"ImageView", JsonNodeType::Sprite},
        {"Button", JsonNodeType::Button},         {"Label", JsonNodeType::Text},
        {"NxSpineView", JsonNodeType::Skeleton},  {"LabelBMFont", JsonNodeType::BMFontText},
        {"ScrollView", JsonNodeType::ScrollView}, {"ListView", JsonNodeType::ListView},
        {"PageView", JsonNodeType::PageView},
    };
    auto it = kKinds.find(className);
    return it == kKinds.end() ? JsonNodeType::None : it->second;
}

// The elements point into the local document, so what the readers keep beyond this call must be
// copied, as the names are into std::string.
bool ZyLayerJson1x::initFromJsonFile(const std::string& path) {
    ZyJsonDocument document;
    if (!document.load(path)) {
        const std::string problem = document.getError().empty()
                                        ? "missing or unreadable"
                                        : "not valid JSON (" + document.getError() + ")";
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x::initFromJsonFile", (path + ": " + problem).c_str());
        return false;
    }
    const simdjson::dom::element& root = document.getRoot();
    return initFromJson(root, path);
}

bool ZyLayerJson1x::initFromJson(const element& json, const std::string& path) {
    // The base call has already emptied the tree when a missing "widgetTree" is found, so a failed
    // load leaves an empty layer rather than the old one.
    if (!ZyLayerJson::initFromJson(json, path)) return false;
    m_animations.clear();
    m_useSpriteFrames = false;
    element tree;
    if (!find(json, "widgetTree", tree) || !tree.is_object()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x::initFromJson",
                      (path + ": no \"widgetTree\" object").c_str());
        return false;
    }
    loadSpriteFrameAtlases(json);
    // A root of kind None is allowed: its options are skipped and its children are read straight
    // into this layer.
    JsonNodeType rootKind = kindOfClassName(getString(tree, "classname"));
    if (rootKind == JsonNodeType::Skeleton || rootKind == JsonNodeType::ScrollView ||
        rootKind == JsonNodeType::ListView || rootKind == JsonNodeType::PageView) {
        // These kinds make a node of their own, and the layout cannot become one.
        ENG_LOG_DEBUG(
            kTag, "%s: %s", "ZyLayerJson1x::initFromJson",
            (path + ": the root widget \"" + getString(tree, "classname") + "\" is read as a panel").c_str());
        rootKind = JsonNodeType::Layer;
    }
    readWidget(tree, this, rootKind, true);
    // Must follow the widgets, since tracks find their nodes by name. The root is not registered,
    // so its own name does not lead a track to it.
    readAnimations(json);
    return true;
}

// Atlas i belongs to picture i. With lists of different length, or none, the mode stays off and
// picture names are read as file paths.
void ZyLayerJson1x::loadSpriteFrameAtlases(const element& json) {
    array textures, pictures;
    if (!getArray(json, "textures", textures) || !getArray(json, "texturesPng", pictures)) return;
    if (textures.size() == 0 || textures.size() != pictures.size()) return;
    m_useSpriteFrames = true;
    const std::string folder = folderOf(getJsonFileName());
    auto picture = pictures.begin();
    for (element atlas : textures) {
        std::string_view atlasName, pictureName;
        const bool named = atlas.get_string().get(atlasName) == simdjson::SUCCESS &&
                           (*picture).get_string().get(pictureName) == simdjson::SUCCESS;
        // Advances before the skip below, or a bad entry would pair the later atlases with the
        // wrong pictures.
        ++picture;
        if (!named) continue;
        const std::string atlasFile = folder + std::string(atlasName);
        const std::string pictureFile = folder + std::string(pictureName);
        if (!eng::AtlasFrameCache::getInstance().addSpriteFramesWithFile(atlasFile, pictureFile)) {
            ENG_LOG_DEBUG(
                kTag, "%s: %s", "ZyLayerJson1x::initFromJson",
                (getJsonFileName() + ": atlas " + atlasFile + " with " + pictureFile + " cannot be loaded")
                    .c_str());
        }
    }
}

// Widgets ---------------------------------------------------------------------------------------

eng::Node* ZyLayerJson1x::createAndReadWidget(const element& widget, JsonNodeType* kindOut) {
    if (!widget.is_object()) return nullptr;
    const JsonNodeType kind = kindOfClassName(getString(widget, "classname"));
    if (kindOut) *kindOut = kind;
    eng::Node* node = nullptr;
    switch (kind) {
    case JsonNodeType::None:
        return nullptr;
    case JsonNodeType::Skeleton:
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        break; // made while their options are read
    default:
        node = createJsonNodeByType(getString(optionsOf(widget), "name"), kind);
        if (!node) return nullptr;
        break;
    }
    return readWidget(widget, node, kind, false);
}

// Reads one widget and, through createAndReadWidget, its children. The widget's own size and
// anchor must be set first because the children are placed from them. The node passed in is null
// for skeleton and scroll kinds, and readKindOptions supplies it.
eng::Node* ZyLayerJson1x::readWidget(const element& widget, eng::Node* node, JsonNodeType kind, bool isRoot) {
    static thread_local int s_depth = 0;
    // The root runs at depth 0 and its children at 1, so a widget at depth 256 is refused; its
    // parent skips it and goes on with the rest.
    if (s_depth >= kMaxDepth) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x",
                      (getJsonFileName() + ": widgets nested too deep").c_str());
        return nullptr;
    }
    const element options = optionsOf(widget);
    const std::string name = getString(options, "name");
    if (kind != JsonNodeType::None) {
        node = readKindOptions(options, node, kind);
        if (!node) return nullptr;
        // Comes after the kind options so that a written size can replace the one taken from the
        // picture.
        readCommonOptions(options, node, kind);
        if (ZyBase* base = ZyBase::convertToZyBase(node)) base->saveCurrentProperties();
    } else if (!isRoot) {
        return nullptr;
    }
    if (!isRoot) {
        addSubNode(name, node);
        node->setName(name);
    }

    array children;
    if (getArray(widget, "children", children)) {
        // The count is per thread and outlives the call, so no return may be added before the
        // matching decrement.
        ++s_depth;
        for (element childWidget : children) {
            JsonNodeType childKind = JsonNodeType::None;
            eng::Node* child = createAndReadWidget(childWidget, &childKind);
            if (!child) continue;
            const element childOptions = optionsOf(childWidget);
            node->addChild(child, getInt32(childOptions, "ZOrder", 0));
            const eng::Size size = node->getContentSize();
            const eng::Vec2 anchor = node->getAnchorPoint();
            // x and y count from the parent's anchor point, so the anchor's offset is added. In a
            // parent of 200 by 100 with anchor 0.5, an offset of (10, -20) becomes (110, 30). This
            // replaces the unshifted position set by readCommonOptions.
            child->setPosition({size.width * anchor.x + numberOf(childOptions, "x", 0),
                                size.height * anchor.y + numberOf(childOptions, "y", 0)});
            if (ZyBase* base = ZyBase::convertToZyBase(child)) base->saveCurrentPosition();
            // The child's own children have been read by now, which the items need. A scrolling
            // root needs no such step, because initFromJson turns it into a layer.
            if (childKind == JsonNodeType::ScrollView || childKind == JsonNodeType::ListView ||
                childKind == JsonNodeType::PageView) {
                initScrollItems(child);
            }
        }
        --s_depth;
    }
    // Done after the loop, once the children have positions, and before the parent makes the
    // list's items.
    if (kind == JsonNodeType::ListView) alignVerticalList(node);
    readJsonNodeCompleted(name, node);
    return node;
}

// Returns the node to go on with: the one passed in, a new one for skeleton and scroll kinds, or
// null to drop the widget and its children.
eng::Node* ZyLayerJson1x::readKindOptions(const element& options, eng::Node* node, JsonNodeType kind) {
    switch (kind) {
    case JsonNodeType::Layer:
        node->setContentSize({numberOf(options, "width", 0), numberOf(options, "height", 0)});
        if (getBool(options, "clipAble", false)) {
            if (auto* layer = dynamic_cast<ZyLayer*>(node)) {
                const eng::Size size = node->getContentSize();
                layer->setClipArea(eng::Rect{0.f, 0.f, size.width, size.height}, false);
            }
        }
        return node;
    case JsonNodeType::Sprite:
        readPicture(options, node, kind);
        return node;
    case JsonNodeType::Button:
        readPicture(options, node, kind);
        readButton(options, node);
        return node;
    case JsonNodeType::Text:
        readLabel(options, node);
        return node;
    case JsonNodeType::Skeleton:
        return readSkeleton(options);
    case JsonNodeType::BMFontText: {
        node->setColor(colorOf(options, "colorR", "colorG", "colorB"));
        node->setOpacity(byteOf(options, "opacity"));
        auto* label = dynamic_cast<eng::Label*>(node);
        if (!label) return node;
        const std::string font = pathOf(options, "fileNameData");
        if (!font.empty() && !label->setBMFontFilePath(font)) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x",
                          (getJsonFileName() + ": no bitmap font " + font).c_str());
        }
        if (has(options, "text")) label->setString(getString(options, "text"));
        return node;
    }
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        return readScrollLayer(options, kind);
    default:
        return node;
    }
}

void ZyLayerJson1x::readCommonOptions(const element& options, eng::Node* node, JsonNodeType kind) {
    node->setLocalZOrder(getInt32(options, "ZOrder", 0));
    // For a child this holds just until readWidget shifts it by the parent's anchor; for the root
    // it stays.
    node->setPosition({numberOf(options, "x", 0), numberOf(options, "y", 0)});
    node->setScale(numberOf(options, "scaleX", 1), numberOf(options, "scaleY", 1));
    node->setAnchorPoint({numberOf(options, "anchorPointX", 0.5), numberOf(options, "anchorPointY", 0.5)});
    node->setRotation(numberOf(options, "rotation", 0));
    node->setTag(getInt32(options, "tag", 0));
    node->setVisible(getBool(options, "visible", true));
    // A missing key counts as true, so the width and height are used below just when it is written
    // as false. Layers and scroll layers have already taken theirs in readKindOptions.
    if (getBool(options, "ignoreSize", true)) return;
    const eng::Size size{numberOf(options, "width", 0), numberOf(options, "height", 0)};
    if (auto* view = dynamic_cast<ZySpriteImageView*>(node)) {
        // A view keeps the first size it was given (its picture's); the written size wins here.
        const bool keep = view->isKeepContentSize();
        view->keepContentSize(false);
        view->setContentSize(size);
        view->keepContentSize(keep);
    } else if (kind == JsonNodeType::Sprite || kind == JsonNodeType::Button ||
               kind == JsonNodeType::BMFontText) {
        node->setContentSize(size);
    } else if (auto* skeleton = dynamic_cast<ZySkeletonAnimation*>(node)) {
        skeleton->setTouchAbleSize(size);
    }
}

// The same string is a frame name in atlas mode and a file path otherwise. A node that is not a
// ZySprite gives false, which the caller logs as a missing picture.
bool ZyLayerJson1x::showPicture(eng::Node* node, const std::string& file) {
    if (!m_useSpriteFrames) {
        if (auto* sprite = dynamic_cast<ZySprite*>(node)) return sprite->initWithFile(file, true);
        return false;
    }
    if (auto* sprite = dynamic_cast<ZySprite*>(node)) return sprite->initWithSpriteFrameName(file);
    return false;
}

// Colour, opacity and flips apply even when the picture is missing or has no path. readButton
// reads the path under "normalData" again, so a change of that key must be made in both.
void ZyLayerJson1x::readPicture(const element& options, eng::Node* node, JsonNodeType kind) {
    const std::string file = pathOf(options, kind == JsonNodeType::Button ? "normalData" : "fileNameData");
    if (!file.empty() && !showPicture(node, file)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x",
                      (getJsonFileName() + ": no picture " + file +
                       (m_useSpriteFrames ? " among the sprite frames" : ""))
                          .c_str());
    }
    node->setColor(colorOf(options, "colorR", "colorG", "colorB"));
    node->setOpacity(byteOf(options, "opacity"));
    const bool flipX = getBool(options, "flipX", false);
    const bool flipY = getBool(options, "flipY", false);
    if (auto* view = dynamic_cast<ZySpriteImageView*>(node)) {
        // A view draws through its inner sprite, so the flips go there.
        view->setPictureFlipped(flipX, flipY);
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
    }
}

void ZyLayerJson1x::readButton(const element& options, eng::Node* node) {
    auto* button = dynamic_cast<ZyButton*>(node);
    if (!button) return;
    const std::string normal = pathOf(options, "normalData");
    if (!normal.empty()) button->setNormalFileName(normal);
    element pressedObject;
    // The mere presence of "pressedData" turns the move effect off, even when it holds no path.
    if (find(options, "pressedData", pressedObject)) {
        const std::string pressed = pathOf(options, "pressedData");
        if (!pressed.empty()) button->setSelectedFileName(pressed);
        button->noClickMoveEffect();
    }
    const std::string disabled = pathOf(options, "disabledData");
    if (!disabled.empty()) button->setDisabledFileName(disabled);
    if (has(options, "text") && has(options, "fontName")) {
        button->setTitle(getString(options, "text"), getString(options, "fontName"),
                         numberOf(options, "fontSize", 20),
                         colorOf(options, "textColorR", "textColorG", "textColorB"));
    }
}

void ZyLayerJson1x::readLabel(const element& options, eng::Node* node) {
    auto* label = dynamic_cast<eng::Label*>(node);
    if (!label) return;
    // Whole points, cut toward zero; a huge area is clamped here and refused by the label.
    const auto areaWidth = getInt(options, "areaWidth", 0);
    const auto areaHeight = getInt(options, "areaHeight", 0);
    if (areaWidth != 0 && areaHeight != 0) label->setDimensions(float(areaWidth), float(areaHeight));
    const eng::RgbColor color = colorOf(options, "colorR", "colorG", "colorB");
    label->setTextColor({color.r, color.g, color.b, 255});
    label->setOpacity(byteOf(options, "opacity"));
    const float fontSize = float(getInt(options, "fontSize", 20));
    const std::string font = getString(options, "fontName");
    auto alignment = [&](const char* key) {
        // Any value other than 0 and 2 becomes 1, the centre, which also keeps the index within
        // the three entries of each table: 7 gives 1.
        const int64_t v = getInt(options, key, 1);
        return v == 0 ? 0 : (v == 2 ? 2 : 1);
    };
    static constexpr eng::TextHAlignment kH[] = {eng::TextHAlignment::Left, eng::TextHAlignment::Center,
                                                 eng::TextHAlignment::Right};
    static constexpr eng::TextVAlignment kV[] = {eng::TextVAlignment::Top, eng::TextVAlignment::Center,
                                                 eng::TextVAlignment::Bottom};
    label->setAlignment(kH[alignment("hAlignment")], kV[alignment("vAlignment")]);
    if (has(options, "text")) label->setString(getString(options, "text"));
    // The font goes in last, so the text is laid out once with everything known.
    if (font.empty() || !label->setFontConfig(eng::FontConfig{font, fontSize})) {
        if (!font.empty()) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x",
                          (getJsonFileName() + ": no font " + font + ", the system font is used").c_str());
        }
        label->setSystemFontSize(fontSize);
    }
}

eng::Node* ZyLayerJson1x::readSkeleton(const element& options) {
    // The property is a string that holds JSON of its own, so it is parsed a second time. The
    // parser must live until the last read of the property.
    const std::string custom = getString(options, "customProperty");
    simdjson::dom::parser parser;
    element property;
    if (custom.empty() || parser.parse(simdjson::padded_string(custom)).get(property) != simdjson::SUCCESS ||
        !property.is_object()) {
        ENG_LOG_DEBUG(
            kTag, "%s: %s", "ZyLayerJson1x",
            (getJsonFileName() + ": skeleton widget without a readable \"customProperty\"").c_str());
        return nullptr;
    }
    element jsonFile, atlasFile;
    // Both files must be present as strings. Unlike a skeleton that fails to load, which is
    // replaced by a plain node, this drops the widget with its children.
    if (!find(property, "JsonFile", jsonFile) || !jsonFile.is_string() ||
        !find(property, "AtlasFile", atlasFile) || !atlasFile.is_string()) {
        ENG_LOG_DEBUG(
            kTag, "%s: %s", "ZyLayerJson1x",
            (getJsonFileName() + ": skeleton widget without \"JsonFile\" and \"AtlasFile\"").c_str());
        return nullptr;
    }
    const std::string skeletonFile = getString(property, "JsonFile");
    const std::string atlas = getString(property, "AtlasFile");
    eng::Node* node =
        createJsonNodeByType(getString(options, "name"), JsonNodeType::Skeleton, skeletonFile, atlas);
    auto* skeleton = dynamic_cast<ZySkeletonAnimation*>(node);
    if (!skeleton) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x",
                      (getJsonFileName() + ": skeleton " + skeletonFile + " cannot be read").c_str());
        // The name still finds a node, so the layout around it keeps working.
        return plainNode();
    }
    if (has(property, "Skin")) {
        const std::string skin = getString(property, "Skin");
        if (!skeleton->setSkin(skin)) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson1x", (skeletonFile + ": no skin " + skin).c_str());
        }
    }
    if (has(property, "Animation")) {
        skeleton->setAnimation(0, getString(property, "Animation"), getBool(property, "AniLoop", false));
    }
    return skeleton;
}

eng::Node* ZyLayerJson1x::readScrollLayer(const element& options, JsonNodeType kind) {
    // 1 is vertical; other values, and a missing key, are horizontal.
    const bool horizontal = getInt(options, "direction", 2) != 1;
    eng::Node* node = createJsonNodeByType(getString(options, "name"), kind, {}, {}, horizontal);
    auto* scroll = dynamic_cast<ZyScrollLayer*>(node);
    if (!scroll) return nullptr;
    scroll->setContentSize({numberOf(options, "width", 0), numberOf(options, "height", 0)});
    // Has to be set before initScrollItems runs, which asks the layer whether its clip area is on.
    if (getBool(options, "editorClipAble", false)) scroll->setClipArea(eng::Rect{}, false);
    if (kind == JsonNodeType::PageView) scroll->setIsPageScrollAni(true);
    return scroll;
}

// Animations ------------------------------------------------------------------------------------

void ZyLayerJson1x::readAnimations(const element& json) {
    element animation;
    array list;
    if (!find(json, "animation", animation) || !getArray(animation, "actionlist", list)) return;
    for (element entry : list) {
        element nameValue;
        if (!find(entry, "name", nameValue) || !nameValue.is_string()) continue;
        const std::string name = getString(entry, "name");
        auto made = std::make_unique<ZyJsonAnimation>();
        made->setLoop(getBool(entry, "loop", false));
        // Seconds per frame number: with the default 0.1, frame 30 falls at 3 seconds.
        const double unitTime = getNumber(entry, "unittime", 0.1);
        float duration = 0.f;
        array tracks;
        if (getArray(entry, "actionnodelist", tracks)) {
            for (element track : tracks) {
                // Finds the first node with the name. A track without a node or a frame list is
                // skipped and adds nothing to the duration.
                eng::Node* node = getSubNode(getString(track, "name"));
                array frames;
                if (!node || !getArray(track, "actionframelist", frames)) continue;
                const eng::Node* parent = node->getParent();
                // The same shift from the parent's anchor as in readWidget, worked out once, so a
                // parent resized later does not change the recorded targets.
                const eng::Vec2 origin =
                    parent ? eng::Vec2{parent->getContentSize().width * parent->getAnchorPoint().x,
                                       parent->getContentSize().height * parent->getAnchorPoint().y}
                           : eng::Vec2{};
                std::vector<eng::FiniteAction*> steps;
                int64_t previousId = 0;
                for (element frame : frames) {
                    const int64_t id = getInt(frame, "frameid", 0);
                    duration = std::max(duration, float(double(id) * unitTime));
                    // Frames hold absolute numbers, and the actions need the gap between them.
                    // Frames 0, 10 and 15 at 0.1 give steps of 0, 1 and 0.5 seconds and a duration
                    // of 1.5. A number lower than the one before gives a step of 0 instead of a
                    // negative time.
                    const float step = std::max(0.f, float(double(id - previousId) * unitTime));
                    previousId = id;
                    const int64_t opacity = getInt(frame, "opacity", 255);
                    // The four changes of one frame share one step and run side by side, so they
                    // end together before the next frame starts. Keys left out aim at the
                    // defaults, not at the previous frame's values.
                    auto* move = eng::Together::create(
                        eng::MoveTo::create(step, {origin.x + numberOf(frame, "positionx", 0),
                                                   origin.y + numberOf(frame, "positiony", 0)}),
                        eng::RotateTo::create(step, numberOf(frame, "rotation", 0)),
                        eng::ScaleTo::create(step, numberOf(frame, "scalex", 1),
                                             numberOf(frame, "scaley", 1)),
                        eng::FadeTo::create(step, uint8_t(std::clamp<int64_t>(opacity, 0, 255))));
                    const eng::EasingType easing = easingOfTween(getInt(frame, "tweenType", 0));
                    if (easing == eng::EasingType::Linear) {
                        steps.push_back(move);
                    } else {
                        steps.push_back(eng::EaseAction::create(move, easing));
                    }
                }
                if (steps.empty()) continue;
                eng::TimedAction* sequence = eng::Sequence::create(steps);
                eng::Action* action = sequence;
                // The loop is built into the stored action, which is why playAnimation ignores its
                // loop argument.
                if (made->isLoop()) action = eng::RepeatForever::create(sequence);
                // The tag goes on the outermost action, since that is the one whose clone runs. It
                // is how stopAnimation and isAnimationPlaying recognise a run, so animations
                // sharing a node need different tags.
                action->setTag(getInt32(track, "ActionTag", 0));
                made->addNodeAction(node, action);
            }
        }
        made->setDuration(duration);
        // A repeated name replaces the earlier animation, and an entry without usable tracks is
        // still stored.
        m_animations[name] = std::move(made);
    }
}

// The map owns the result, so the pointer dangles after the next initFromJson.
const ZyJsonAnimation* ZyLayerJson1x::getJsonAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

// Returns null even when the animation starts, because it plays node actions and not a timeline.
// Use isAnimationPlaying to learn whether it runs.
ZyActionTimeline* ZyLayerJson1x::playAnimation(const std::string& name, bool stopOthers, bool /*loop*/,
                                               eng::Node* /*target*/,
                                               const ZyTimelineCreated& /*onCreated*/) {
    const ZyJsonAnimation* animation = getJsonAnimation(name);
    if (!animation) return nullptr;
    const auto& nodes = animation->getNodes();
    const auto& actions = animation->getActions();
    for (size_t i = 0; i < nodes.size(); ++i) {
        eng::Node* node = nodes[i];
        const int tag = actions[i]->getTag();
        // stopOthers clears the actions of the animation's own nodes and leaves other nodes alone.
        // Without it, just the actions under the same tag are stopped, so a replay does not stack
        // up on an earlier run.
        if (stopOthers) {
            node->stopAllActions();
        } else {
            node->stopAllActionsByTag(tag);
        }
        // A fresh copy each time: the kept action is the recipe and never runs itself, so a
        // replay cannot disturb a run still going on.
        eng::Action* run = actions[i]->clone();
        // Set again on the copy, so finding it later does not depend on clone keeping the tag.
        run->setTag(tag);
        node->runAction(run);
    }
    return nullptr;
}

ZyActionTimeline* ZyLayerJson1x::playAllAnimation(bool stopOthers, bool /*loop*/, eng::Node* /*target*/,
                                                  const ZyTimelineCreated& /*onCreated*/) {
    for (const auto& [name, animation] : m_animations)
        playAnimation(name, stopOthers, false, nullptr, nullptr);
    return nullptr;
}

void ZyLayerJson1x::stopAnimation(const std::string& name) {
    const ZyJsonAnimation* animation = getJsonAnimation(name);
    if (!animation) return;
    for (size_t i = 0; i < animation->getNodes().size(); ++i)
        animation->getNodes()[i]->stopAllActionsByTag(animation->getActions()[i]->getTag());
}

void ZyLayerJson1x::stopAllAnimation() {
    for (const auto& [name, animation] : m_animations)
        stopAnimation(name);
}

float ZyLayerJson1x::getAnimationDuration(const std::string& name) {
    const ZyJsonAnimation* animation = getJsonAnimation(name);
    // The time of the latest frame across the tracks, which is one pass for a looping animation; 0
    // for an unknown name.
    return animation ? animation->getDuration() : 0.f;
}

bool ZyLayerJson1x::isAnimationLoop(const std::string& name) {
    const ZyJsonAnimation* animation = getJsonAnimation(name);
    return animation && animation->isLoop();
}

// One node that still holds an action with its track's tag is enough, so the tracks need not end
// together.
bool ZyLayerJson1x::isAnimationPlaying(const std::string& name) {
    const ZyJsonAnimation* animation = getJsonAnimation(name);
    if (!animation) return false;
    for (size_t i = 0; i < animation->getNodes().size(); ++i) {
        if (animation->getNodes()[i]->getActionByTag(animation->getActions()[i]->getTag())) return true;
    }
    return false;
}
