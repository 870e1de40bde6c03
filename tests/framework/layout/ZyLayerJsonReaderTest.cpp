/*
 * Writes small layout files, loads them through ZyLayerJson and checks the node tree that comes
 * out, from common keys and defaults to panels, labels, particles and nested layouts. Named nodes
 * are also kept in a registry in document order, and most checks reach a node through it; the
 * typed getters give null when the name exists but the node is of another kind. Editing the
 * registry is tested together with its effect on the tree. Several expectations pin exact reading
 * rules, such as cutting decimals and accepting only the literal true, so changing a rule in the
 * reader means changing them here too.
 */
#include "LayoutFixture.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyLayerJson2x.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"

namespace {

using eng::Vec2;
using layouttest::layoutFile;
using layouttest::LayoutTest;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ZyLayerJsonReaderTest : public LayoutTest {};

// Node "a" sets nearly every common key, "b" covers flips and blending, "c" has only a name and
// shows the defaults, and "turned" uses the single rotation key.
TEST_F(ZyLayerJsonReaderTest, CommonKeysTruncationAndStrictBooleans) {
    writePicture("pics/a.png", 10, 8);
    // Several values are picked to separate cutting from rounding: 1.239 would round to 1.24, and
    // 0.299 to 0.30.
    write("t.json",
          layoutFile(R"({"ctype":"LayerObjectData","Name":"root","Size":{"X":300,"Y":200},"Children":[
        {"ctype":"SpriteObjectData","Name":"a","Tag":5,"ActionTag":77,"FileData":{"Type":"Normal","Path":"pics/a.png"},
         "Position":{"X":1.239,"Y":-0.019},"Scale":{"ScaleX":0.299,"ScaleY":2},"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.25},
         "RotationSkewX":10.555,"RotationSkewY":-3.333,"CColor":{"R":10,"G":20},"Alpha":300,"VisibleForFrame":1},
        {"ctype":"SpriteObjectData","Name":"b","VisibleForFrame":true,"FlipX":true,"FlipY":"true",
         "BlendFunc":{"Src":770,"Dst":1}},
        {"ctype":"SpriteObjectData","Name":"c"},
        {"ctype":"SpriteObjectData","Name":"turned","Rotation":45.678}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getJsonFileName(), "t.json");
    EXPECT_EQ(layout->getContentSize(), (eng::Size{300, 200}));
    EXPECT_EQ(layout->getSubNodeIndexByKey("root"), -1); // the root is the layout, never registered

    ZySprite* a = layout->getSubSprite("a");
    ASSERT_NE(a, nullptr);
    // The size comes from the 10 by 8 picture, as the layout gives none for this node.
    EXPECT_EQ(a->getContentSize(), (eng::Size{10, 8}));
    // Decimals are cut after the second place, towards zero: 1.239 gives 1.23, and -0.019 gives
    // -0.01 where rounding down would give -0.02.
    EXPECT_FLOAT_EQ(a->getPositionX(), 1.23f);
    EXPECT_FLOAT_EQ(a->getPositionY(), -0.01f);
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.29f);
    EXPECT_FLOAT_EQ(a->getScaleY(), 2.f);
    EXPECT_EQ(a->getAnchorPoint(), (Vec2{0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(a->getRotationSkewX(), 10.55f);
    EXPECT_FLOAT_EQ(a->getRotationSkewY(), -3.33f);
    // CColor leaves out B, and a missing channel counts as 255.
    EXPECT_EQ(a->getColor(), (eng::RgbColor{10, 20, 255}));
    // The value keeps its low eight bits instead of being limited to 255, so 300 becomes 44.
    EXPECT_EQ(a->getOpacity(), 300 & 0xff);
    EXPECT_FALSE(a->isVisible()); // 1 is not the literal true
    EXPECT_EQ(a->getTag(), 5);
    EXPECT_EQ(a->getAnimationActionTag(), 77);
    EXPECT_TRUE(a->isCascadeColorEnabled());
    EXPECT_TRUE(a->isCascadeOpacityEnabled());

    ZySprite* b = layout->getSubSprite("b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isFlippedX());
    EXPECT_FALSE(b->isFlippedY()); // a string is not true either
    EXPECT_EQ(b->getBlendFunc(), (eng::BlendFactors{770, 1}));
    // A node without a Tag key reports -1, which keeps it apart from one tagged 0.
    EXPECT_EQ(b->getTag(), -1);

    ZySprite* c = layout->getSubSprite("c");
    ASSERT_NE(c, nullptr);
    // Without a BlendFunc key the sprite has the premultiplied factors, unlike "b", which names
    // its own.
    EXPECT_EQ(c->getBlendFunc(), eng::BlendFactors::premultiplied());
    EXPECT_EQ(c->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(c->getScaleX(), 1.f);
    EXPECT_EQ(c->getOpacity(), 255);
    // A missing visibility key leaves the node shown, whereas the 1 given to "a" hides it: absent
    // and not true are different cases.
    EXPECT_TRUE(c->isVisible());
    EXPECT_FLOAT_EQ(c->getRotationSkewX(), 0.f);

    ZySprite* turned = layout->getSubSprite("turned");
    ASSERT_NE(turned, nullptr);
    // The single Rotation key sets both skews, after the same cut to two decimals: 45.678 gives
    // 45.67.
    EXPECT_FLOAT_EQ(turned->getRotationSkewX(), 45.67f);
    EXPECT_FLOAT_EQ(turned->getRotationSkewY(), 45.67f);
}

// Checks which nodes are made at all, in what order they are registered and drawn, and what a
// lookup returns when two nodes share a name.
TEST_F(ZyLayerJsonReaderTest, TreeOrderSkipsAndRegistrationInDocumentOrder) {
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Name":"root","Children":[
        {"ctype":"SpriteObjectData","Name":"first","Children":[{"ctype":"SpriteObjectData","Name":"dup"}]},
        {"ctype":"LoadingBarObjectData","Name":"bar","Children":[{"ctype":"SpriteObjectData","Name":"underBar"}]},
        {"ctype":"SpriteObjectData","Name":"editor","EditorOnly":true,"Children":[{"ctype":"SpriteObjectData","Name":"underEditor"}]},
        {"ctype":"SpriteObjectData","Name":"editorLike","EditorOnly":1},
        {"ctype":"SpriteObjectData","Name":"frame","LayoutOnly":true,"Tag":9,"Position":{"X":4,"Y":5},
         "Children":[{"ctype":"SpriteObjectData","Name":"inFrame"}]},
        {"ctype":"SpriteObjectData","Name":"dup"}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    std::vector<std::string> names;
    for (int i = 0; i < layout->getSubNodeCount(); ++i)
        names.push_back(layout->getSubKeyByIndex(i));
    // Registration is depth first, a parent before its children. The loading bar and the
    // editor-only sprite are missing along with everything below them. "editorLike" stays because
    // its flag is 1 and not the literal true, and "dup" is listed twice since equal names are not
    // merged.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "dup", "editorLike", "frame", "inFrame", "dup"}));

    // Children take orders 10, 20, 30 ... counted only for the ones that were made.
    std::vector<int> orders;
    for (eng::Node* child : layout->getChildren())
        orders.push_back(child->getLocalZOrder());
    // The root lists six children but only four are made: first 10, editorLike 20, frame 30 and
    // dup 40. Counting the skipped ones would have given the last one 60.
    EXPECT_EQ(orders, (std::vector<int>{10, 20, 30, 40}));

    // The first of two equal names wins: the parent's child, registered before the later sibling.
    eng::Node* dup = layout->getSubNode("dup");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->getParent(), layout->getSubNode("first"));
    EXPECT_EQ(layout->getSubNodeIndexByKey("dup"), 1);

    EXPECT_EQ(layout->getSubNode("bar"), nullptr);
    EXPECT_EQ(layout->getSubNode("underBar"), nullptr);
    EXPECT_EQ(layout->getSubNode("editor"), nullptr);
    EXPECT_EQ(layout->getSubNode("underEditor"), nullptr);

    eng::Node* frame = layout->getSubNode("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(layout->getSubSprite("frame"), nullptr); // a plain node took the sprite's place
    EXPECT_EQ(ZyBase::convertToZyBase(frame), nullptr);
    EXPECT_EQ(frame->getTag(), 9);
    EXPECT_EQ(frame->getPosition(), (Vec2{4, 5}));
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    EXPECT_EQ(frame->getChildren()[0], layout->getSubNode("inFrame"));
    // The numbering starts again at 10 inside each parent.
    EXPECT_EQ(frame->getChildren()[0]->getLocalZOrder(), 10);

    // An index just outside either end gives null, so callers may probe without checking the count
    // first.
    EXPECT_EQ(layout->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layout->getSubNodeByIndex(layout->getSubNodeCount()), nullptr);
    // The name comes back as a pointer, so that null can stand for a node that is not registered;
    // the layout itself is such a node.
    ASSERT_NE(layout->getSubKeyByNode(frame), nullptr);
    EXPECT_EQ(*layout->getSubKeyByNode(frame), "frame");
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
}

// The layout object takes the root's place, whatever kind the file names. Children of such a root
// must hang directly below the layout and not below a separate node made for that kind.
TEST_F(ZyLayerJsonReaderTest, ARootOfAKindThatMakesItsOwnNodeKeepsItsTree) {
    // The second field is a JSON fragment placed before the Name key, so it is either empty or
    // ends in a comma.
    const struct {
        const char* ctype;
        const char* keys;
    } roots[] = {
        {"ParticleObjectData", ""},
        {"ScrollViewObjectData", ""},
        {"GameMapObjectData", ""},
        {"NxSpineObjectData", ""},
        // A placeholder root: the layout itself is the plain node that takes the sprite's place.
        {"SpriteObjectData", R"("LayoutOnly":true,)"},
        {"NxSpineObjectData", R"("LayoutOnly":true,)"},
    };
    int n = 0;
    for (const auto& [ctype, keys] : roots) {
        // The counter keeps the file names apart, because NxSpineObjectData appears twice in the
        // table.
        const std::string file = std::string(ctype) + std::to_string(++n) + ".json";
        write(file,
              layoutFile(std::string(R"({"ctype":")") + ctype + R"(",)" + keys + R"("Name":"root","Children":[
            {"ctype":"SingleNodeObjectData","Name":"kept","Position":{"X":3,"Y":4}}]})"));
        ZyLayerJson* layout = load(file);
        ASSERT_NE(layout, nullptr) << ctype;
        eng::Node* kept = layout->getSubNode("kept");
        ASSERT_NE(kept, nullptr) << ctype;
        // Being registered is not enough: a child can have a name in the registry and still hang
        // below a node that never joined the tree.
        EXPECT_EQ(kept->getParent(), layout) << ctype;
        EXPECT_EQ(kept->getPosition(), (Vec2{3, 4})) << ctype;
        m_harness.stepFrames(1); // the tree is alive and drawn with the layout
        // A node runs only when its chain of parents reaches a running scene, so this fails if the
        // child was attached to a detached node.
        EXPECT_TRUE(kept->isRunning()) << ctype;
        // Takes this layout out again, so the rounds do not pile up in the scene.
        layout->removeFromParent();
    }
}

// Loads one label for each pair of alignment keys and repeats the style checks each time, as these
// must not depend on the alignment.
TEST_F(ZyLayerJsonReaderTest, TextLabelsAlignmentsAndStyle) {
    struct Case {
        // A fragment spliced in front of LabelText; it must be empty or end in a comma to keep the
        // JSON valid.
        const char* keys;
        eng::TextHAlignment h;
        eng::TextVAlignment v;
    };
    // The mapping does not follow the key names. Leaving the keys out gives Left and Top, while
    // HT_Left gives Right and VT_Top gives Bottom. Existing layouts are read by this table, so
    // treat a change to it as a change to how they look.
    const Case cases[] = {
        {R"()", eng::TextHAlignment::Left, eng::TextVAlignment::Top},
        {R"("HorizontalAlignmentType":"HT_Center","VerticalAlignmentType":"VT_Center",)",
         eng::TextHAlignment::Center, eng::TextVAlignment::Center},
        {R"("HorizontalAlignmentType":"HT_Left","VerticalAlignmentType":"VT_Top",)",
         eng::TextHAlignment::Right, eng::TextVAlignment::Bottom},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string file = "t" + std::to_string(n++) + ".json";
        write(
            file,
            layoutFile(
                std::string(
                    R"({"ctype":"SingleNodeObjectData","Children":[{"ctype":"TextObjectData","Name":"t",)") +
                c.keys +
                R"("LabelText":"Hello","FontSize":20,"CColor":{"R":1,"G":2,"B":3},"ActionTag":12,
                               "IsCustomSize":true,"Size":{"X":120,"Y":40}}]})"));
        ZyLayerJson* layout = load(file);
        ASSERT_NE(layout, nullptr);
        eng::Label* label = layout->getSubLabel("t");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Hello");
        EXPECT_EQ(label->getHorizontalAlignment(), c.h);
        EXPECT_EQ(label->getVerticalAlignment(), c.v);
        EXPECT_EQ(label->getTextColor(), (eng::RgbaColor{1, 2, 3, 255}));
        EXPECT_EQ(label->getColor(), eng::RgbColor::white()); // the colour goes to the text, not the node
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20.f);
        // The text box takes the Size key here, with IsCustomSize set to true beside it.
        EXPECT_EQ(label->getDimensions(), (eng::Size{120, 40}));
        EXPECT_EQ(label->getUserValue(), 12); // not interactive: the action tag is the user value
        // The same tag is also found through the timeline's own lookup, which has to work for
        // nodes that are not interactive.
        EXPECT_EQ(ZyActionTimeline::animationActionTagOf(label), 12);
    }
}

// Covers the ways a panel gets a background, and shows that a callback name by itself makes a
// panel react to touches.
TEST_F(ZyLayerJsonReaderTest, LayerBackgroundsClippingAndTouchFromCallBackName) {
    writePicture("pics/bg.png", 16, 16);
    // ComboBoxIndex 1 gives a plain colour and 2 a gradient. The second panel adds a picture on
    // top of its gradient, the third has only a picture, and the last has neither a size nor
    // background keys.
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"PanelObjectData","Name":"plain","Size":{"X":100,"Y":50},"ComboBoxIndex":1,
         "SingleColor":{"R":255,"G":0,"B":0},"BackColorAlpha":128,"ClipAble":true,"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5}},
        {"ctype":"PanelObjectData","Name":"gradient","Size":{"X":80,"Y":40},"ComboBoxIndex":2,
         "FirstColor":{"R":0,"G":0,"B":0},"EndColor":{"G":0},"ColorVector":{"ScaleX":0,"ScaleY":-1},
         "FileData":{"Path":"pics/bg.png"},"Scale9Enable":true,"Scale9OriginX":4,"Scale9OriginY":4,"Scale9Width":8,"Scale9Height":8},
        {"ctype":"PanelObjectData","Name":"picture","Size":{"X":60,"Y":60},"FileData":{"Path":"pics/bg.png"},
         "CallBackName":"onTap","UserData":"note"},
        {"ctype":"PanelObjectData","Name":"unsized"}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    ZyLayer* plain = layout->getSubLayer("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isClipAreaEnabled());
    EXPECT_EQ(plain->getClipArea(), (eng::Rect{0, 0, 100, 50}));
    EXPECT_FALSE(plain->isIgnoreAnchorPointForPosition()); // an anchor other than (0, 0) is honoured
    // The background sits in the panel's protected node under a fixed tag, so it does not show up
    // among the children that the layout file lists.
    auto* colour =
        dynamic_cast<eng::ColorLayer*>(plain->getProtectedNode()->getChildByTag(ZyLayerJson::kBackgroundTag));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getColor(), (eng::RgbColor{255, 0, 0}));
    // The opacity comes from BackColorAlpha, separately from the three colour channels.
    EXPECT_EQ(colour->getOpacity(), 128);
    EXPECT_EQ(colour->getContentSize(), (eng::Size{100, 50}));
    // The background is anchored at its middle and placed at half the panel's size: 100 by 50
    // gives (50, 25).
    EXPECT_EQ(colour->getPosition(), (Vec2{50, 25}));
    EXPECT_EQ(colour->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(colour->getLocalZOrder(), 0);

    ZyLayer* gradient = layout->getSubLayer("gradient");
    ASSERT_NE(gradient, nullptr);
    // This panel names no anchor, so the anchor is ignored for positioning, in contrast to
    // "plain".
    EXPECT_TRUE(gradient->isIgnoreAnchorPointForPosition());
    const auto& backs = gradient->getProtectedNode()->getChildren();
    // Both backgrounds are kept, the gradient first and the picture after it.
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_NE(dynamic_cast<eng::GradientLayer*>(backs[0]), nullptr);
    // Scale9Enable turns the picture into a nine-slice sprite, which is stretched from 16 by 16 to
    // the panel's 80 by 40.
    auto* nine = dynamic_cast<eng::NineSliceSprite*>(backs[1]);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getTag(), ZyLayerJson::kBackgroundTag);
    EXPECT_EQ(nine->getContentSize(), (eng::Size{80, 40}));
    EXPECT_EQ(nine->getPosition(), (Vec2{40, 20}));

    ZyLayer* picture = layout->getSubLayer("picture");
    ASSERT_NE(picture, nullptr);
    auto* sprite =
        dynamic_cast<eng::Sprite*>(picture->getProtectedNode()->getChildByTag(ZyLayerJson::kBackgroundTag));
    ASSERT_NE(sprite, nullptr);
    // Centred like the colour background: half of 60 by 60.
    EXPECT_EQ(sprite->getPosition(), (Vec2{30, 30}));
    // Only CallBackName is set in the file, yet the panel becomes clickable, swallows touches and
    // takes its own area as the touch rectangle.
    EXPECT_TRUE(picture->isClickAble());
    EXPECT_TRUE(picture->getTouchSwallowsTouches());
    // Fails only when the click effect is on, its colour is enabled and that colour is not white;
    // a panel with any one of these missing passes.
    EXPECT_FALSE(picture->getClickEffect() && picture->getEffectColorEnabled() &&
                 picture->getEffectColor() != eng::RgbColor::white());
    EXPECT_TRUE(picture->hasCustomizeTouchRect());
    EXPECT_EQ(picture->getCustomizeTouchRect(), (eng::Rect{0, 0, 60, 60}));
    EXPECT_FALSE(plain->isClickAble());

    ZyLayer* unsized = layout->getSubLayer("unsized");
    ASSERT_NE(unsized, nullptr);
    // Accepts a panel without a protected node as well as one whose protected node is empty.
    // Asking hasProtectedNode first means the node is fetched only where it exists.
    EXPECT_FALSE(unsized->hasProtectedNode() && !unsized->getProtectedNode()->getChildren().empty());
}

// Adds, sets, replaces and removes entries in turn. The steps build on each other: "extra" and
// "fresh" stay registered while "a" is replaced and removed.
TEST_F(ZyLayerJsonReaderTest, RegistryEditsKeepTheTreeAndTheNamesInStep) {
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"SpriteObjectData","Name":"a","Tag":3,"Position":{"X":7,"Y":8},"Alpha":100,
         "Children":[{"ctype":"SpriteObjectData","Name":"aChild"}]},
        {"ctype":"SpriteObjectData","Name":"b","CallBackName":""}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    eng::Node* extra = eng::Node::create();
    layout->addSubNode("extra", extra);
    EXPECT_EQ(layout->getSubNode("extra"), extra);
    EXPECT_EQ(extra->getParent(), nullptr); // registering does not add to the tree
    eng::Node* other = eng::Node::create();
    // Setting a known name swaps the node behind it and leaves the entry in place.
    layout->setSubNode("extra", other);
    EXPECT_EQ(layout->getSubNode("extra"), other);
    // Setting an unknown name appends an entry at the end. The same node is now registered under
    // two names, which the registry allows.
    layout->setSubNode("fresh", other);
    EXPECT_EQ(layout->getSubNodeIndexByKey("fresh"), layout->getSubNodeCount() - 1);

    const int count = layout->getSubNodeCount();
    // Removing an unknown name does nothing, as the unchanged count shows.
    layout->removeSubNode("nothing", true);
    EXPECT_EQ(layout->getSubNodeCount(), count);

    // Replacing: the new node takes the old one's place, name, order, tag and (asked) looks.
    ZySprite* replacement = ZySprite::create();
    eng::Node* a = layout->getSubNode("a");
    // Order and index are read before the swap, because the old node leaves the tree then and
    // should not be used afterwards.
    const int order = a->getLocalZOrder();
    const int index = layout->getSubNodeIndexByKey("a");
    EXPECT_EQ(layout->replaceSubNode("a", replacement, true), index);
    EXPECT_EQ(layout->getSubNode("a"), replacement);
    EXPECT_EQ(replacement->getParent(), layout);
    EXPECT_EQ(replacement->getName(), "a");
    EXPECT_EQ(replacement->getLocalZOrder(), order);
    EXPECT_EQ(replacement->getTag(), 3);
    EXPECT_EQ(replacement->getPosition(), (Vec2{7, 8}));
    EXPECT_EQ(replacement->getOpacity(), 100);
    // The old node's children went with it, and so did their names.
    EXPECT_EQ(layout->getSubNode("aChild"), nullptr);
    // An unknown name gives -1, the same value getSubNodeIndexByKey uses for a name it cannot
    // find.
    EXPECT_EQ(layout->replaceSubNode("missing", ZySprite::create(), false), -1);

    // With true as the second argument the node leaves its parent as well as the registry, which
    // the null parent below confirms.
    layout->removeSubNode("a", true);
    EXPECT_EQ(layout->getSubNode("a"), nullptr);
    EXPECT_EQ(replacement->getParent(), nullptr);

    int clicks = 0;
    // The last argument decides whether touches are swallowed; passing false must reach the node.
    ZyBase* base = layout->setSubNodeOnClick(
        "b", [&](eng::Node*, ZyTouchEvent*) { ++clicks; }, 1, 0, false);
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->getTouchSwallowsTouches());
    EXPECT_TRUE(static_cast<bool>(base->getOnClick()));
    // "extra" is registered but is a plain node that cannot take clicks, so the result is null,
    // just as for the unknown name below. Callers have to check the result before using it.
    EXPECT_EQ(layout->setSubNodeOnClick("extra", nullptr, -1, 0, true), nullptr); // not interactive
    EXPECT_EQ(layout->setSubNodeOnClick("none", nullptr, -1, 0, true), nullptr);
}

TEST_F(ZyLayerJsonReaderTest, BadFilesGiveNullAndALogLine) {
    // Each file fails at a different point: cut off in the middle, a widgetTree that is a string
    // instead of an object, a top level that is an array, and a Content without its inner part.
    // missing.json is never written.
    write("broken.json", R"({"Content":{"Content":{"ObjectData":{"ctype":)");
    write("old.json", R"({"widgetTree":"Panel"})");
    write("array.json", "[1, 2]");
    write("nocontent.json", R"({"Content":{}})");
    const char* files[] = {"missing.json", "broken.json", "old.json", "array.json", "nocontent.json"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // A fresh capture for each file, so a message about an earlier file cannot satisfy the
        // check.
        sdtest::LogCapture log;
        EXPECT_EQ(ZyLayerJson::create(file), nullptr);
        EXPECT_TRUE(log.contains({file}));
    }
    // A node object of the wrong type or values of the wrong types are read as absent.
    write("odd.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[7, "x",
        {"ctype":"SpriteObjectData","Name":"s","Position":"far","Tag":"five","Alpha":1e300,"FileData":{"Path":"none.png"}}]})"));
    ZyLayerJson* odd = load("odd.json");
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(odd->getSubSprite("s"), nullptr);
    // The text "far" leaves the position at its default, as the text "five" does for the tag
    // below.
    EXPECT_EQ(odd->getSubSprite("s")->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(odd->getSubSprite("s")->getTag(), -1);
}

} // namespace

namespace {

// Loads sample files from the test data folder, since these kinds depend on parsers for particles,
// tile maps and fonts that hand-written snippets would hardly exercise. Two entries point to files
// that do not exist.
TEST_F(ZyLayerJsonReaderTest, ParticlesTileMapsBitmapFontsAndNestedFilesFromRealSamples) {
    const std::string real = SD_TEST_DATA_DIR "/realdata/";
    eng::Files::getInstance().addSearchPath(real, false);
    // File lookups are cached, so the old entries are dropped after the search path is added, and
    // names are resolved afresh with it.
    eng::Files::getInstance().purgeCachedEntries();
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"ParticleObjectData","Name":"fire","FileData":{"Path":"particles/zame-haxe-particles/fire.plist"},
         "BlendFunc":{"Src":770,"Dst":1},"Position":{"X":10,"Y":20}},
        {"ctype":"ParticleObjectData","Name":"noFire","FileData":{"Path":"particles/none.plist"}},
        {"ctype":"GameMapObjectData","Name":"map","FileData":{"Path":"tiled/baylej-tmx/csv.tmx"}},
        {"ctype":"TextBMFontObjectData","Name":"score","LabelBMFontFile_CNB":{"Path":"bmfont/raylib/dejavu.fnt"},"LabelText":"123"},
        {"ctype":"ProjectNodeObjectData","Name":"gone","FileData":{"Path":"nowhere.json"},"Position":{"X":3,"Y":4}}]})"));
    // Starts before the load, because both messages about missing files are checked at the end.
    sdtest::LogCapture log;
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    eng::ParticleSystem* fire = layout->getSubParticle("fire");
    ASSERT_NE(fire, nullptr);
    // The blend factors written in the layout are the ones that must be on the particle system in
    // the end.
    EXPECT_EQ(fire->getBlendFunc(), (eng::BlendFactors{770, 1}));
    EXPECT_EQ(fire->getPosition(), (Vec2{10, 20}));
    EXPECT_NE(layout->getSubNode("noFire"), nullptr); // a plain node keeps the name
    EXPECT_EQ(layout->getSubParticle("noFire"), nullptr);

    eng::TileMap* map = layout->getSubTMXTiledMap("map");
    ASSERT_NE(map, nullptr);
    EXPECT_GT(map->getContentSize().width, 0.f);

    eng::Label* score = layout->getSubLabel("score");
    ASSERT_NE(score, nullptr);
    // Text and bitmap font labels come from the same getter, so the kind is checked separately.
    EXPECT_EQ(score->getKind(), eng::Label::Kind::BMFont);
    EXPECT_EQ(score->getString(), "123");

    // A nested layout whose file is missing stays an empty layout, positioned by the outer file.
    ZyLayerJson* gone = layout->getSubLayerJson("gone");
    // The nested layout must be a real ZyLayerJson and not null, so code that looks it up by name
    // keeps working without the file.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getSubNodeCount(), 0);
    EXPECT_EQ(gone->getPosition(), (Vec2{3, 4}));
    EXPECT_TRUE(log.contains({"nowhere.json"}));
    EXPECT_TRUE(log.contains({"particles/none.plist"}));
}

} // namespace
