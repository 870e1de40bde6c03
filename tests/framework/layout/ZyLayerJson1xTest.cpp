/*
 * Writes small layout files, pictures and atlases into a test folder, has them read into node
 * trees, and checks the nodes, lookups by name, log messages and, for sprite frames, rendered
 * pixels. panelFile() and starFile() wrap JSON fragments into whole layouts, and load1x() loads
 * one and makes sure the expected reader took it. Tests that play animations or touch buttons then
 * move time on through the harness and look at the nodes again. Sprite frames and skeleton data
 * sit in shared caches, so tests empty these to keep one load from affecting the next.
 */
#include "LayoutFixture.h"

#include "engine/actions/Easing.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/Texture.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"
#include "framework/layout/ZyLayerJson1x.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <cmath>
#include <functional>

namespace {

using layouttest::LayoutTest;

class ZyLayerJson1xTest : public LayoutTest {
protected:
    // The frame cache is shared by the whole process: frames left in it could satisfy a later test
    // whose own atlas was never loaded. It is emptied before the base class takes its part down.
    void TearDown() override {
        eng::AtlasFrameCache::getInstance().removeSpriteFrames();
        LayoutTest::TearDown();
    }

    // Returns null both when loading fails and when another reader took the file. The second case
    // is recorded as a failure here, the first is left to the caller, so callers assert the result
    // before using it.
    ZyLayerJson1x* load1x(const std::string& name) {
        ZyLayerJson* layout = load(name);
        auto* old = dynamic_cast<ZyLayerJson1x*>(layout);
        EXPECT_TRUE(layout == nullptr || old != nullptr) << "read by the other reader";
        return old;
    }
};

/// A root panel of 400 × 300 anchored at (0, 0) holding `children` (JSON text), with `animations`
/// as the "actionlist".
std::string panelFile(const std::string& children, const std::string& animations = {}) {
    std::string text =
        R"({"widgetTree":{"classname":"Panel","options":{"name":"root","width":400,"height":300,
        "anchorPointX":0,"anchorPointY":0},"children":[)" +
        children + "]}";
    // The text so far has closed "widgetTree" but not the outer object, so "animation" becomes its
    // sibling. Without animations the key is left out altogether, not written as an empty list.
    if (!animations.empty()) text += R"(,"animation":{"actionlist":[)" + animations + "]}";
    return text + "}";
}

TEST_F(ZyLayerJson1xTest, EveryKindOfWidgetWithItsOptions) {
    writePicture("ui/pic.png", 30, 20);
    // The button pictures are 40 × 20, unlike the 90 × 50 written for "ok", so the size check
    // below can tell which of the two was used.
    writePicture("ui/ok.png", 40, 20);
    writePicture("ui/okOff.png", 40, 20);
    // Several flags are given as the number 1 where others have the literal true, and some keys
    // are absent on purpose; the checks below depend on these differences, so change a value here
    // only together with its expectation.
    write("t.json", R"({"widgetTree":{"classname":"Panel","options":{"name":"root","width":400,"height":300,
        "anchorPointX":0,"anchorPointY":0,"x":5,"y":6},"children":[
      {"classname":"Panel","options":{"name":"box","width":200,"height":100,"x":10,"y":20,"ZOrder":3,"tag":7,
        "clipAble":true},"children":[
        {"classname":"ImageView","options":{"name":"pic","fileNameData":{"path":"ui/pic.png"},"x":-30,"y":4.567,
          "colorR":10,"colorG":20,"colorB":30,"opacity":128,"flipX":true,"flipY":1,"scaleX":1.5,"rotation":12.345,
          "visible":1}},
        {"classname":"Mystery","options":{"name":"ghost"},"children":[
          {"classname":"ImageView","options":{"name":"ghostChild"}}]}]},
      {"classname":"Button","options":{"name":"ok","normalData":{"path":"ui/ok.png"},"pressedData":{"path":"ui/ok.png"},
        "disabledData":{"path":"ui/okOff.png"},"text":"Go","fontName":"missing.ttf","fontSize":18,
        "ignoreSize":false,"width":90,"height":50}},
      {"classname":"Button","options":{"name":"plain","normalData":{"path":"ui/ok.png"},"ignoreSize":1,"width":90}},
      {"classname":"Label","options":{"name":"title","text":"Hello","areaWidth":120.9,"areaHeight":40.2,
        "fontSize":24.7,"hAlignment":0,"vAlignment":2,"colorR":255,"colorG":0,"colorB":0,"opacity":200}},
      {"classname":"Label","options":{"name":"lone","text":"x","areaWidth":50}},
      {"classname":"ScrollView","options":{"name":"bar","direction":1,"width":60,"height":100,"editorClipAble":true}},
      {"classname":"ListView","options":{"name":"list","width":100,"height":60}},
      {"classname":"PageView","options":{"name":"pages","width":60,"height":60}}]}})");
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);

    // The root's options are the layout's own; it is not registered.
    EXPECT_EQ(layout->getPosition(), (eng::Vec2{5, 6}));
    EXPECT_EQ(layout->getContentSize(), (eng::Size{400, 300}));
    // Registration order is depth first with a parent ahead of its children: "box", then "pic"
    // inside it, then the next sibling "ok". Completion reports run the other way round, children
    // first.
    const std::vector<std::string> names = {"box",  "pic", "ok",   "plain", "title",
                                            "lone", "bar", "list", "pages"};
    ASSERT_EQ(layout->getSubNodeCount(), int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(layout->getSubKeyByIndex(int(i)), names[i]);
        EXPECT_EQ(layout->getSubNodeByIndex(int(i))->getName(), names[i]);
    }
    // A widget of unknown class takes its whole subtree with it: "ghostChild" is a valid image
    // view, but it has no parent node to go into.
    EXPECT_EQ(layout->getSubNode("ghost"), nullptr);
    EXPECT_EQ(layout->getSubNode("ghostChild"), nullptr);

    ZyLayer* box = layout->getSubLayer("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), layout);
    EXPECT_EQ(box->getPosition(), (eng::Vec2{10, 20})); // the root's anchor is (0, 0)
    EXPECT_EQ(box->getLocalZOrder(), 3);
    EXPECT_EQ(box->getTag(), 7);
    EXPECT_TRUE(box->isClipAreaEnabled());
    // The clip area is in the box's own coordinates, so it starts at 0, 0 and not at the box's
    // position 10, 20.
    EXPECT_EQ(box->getClipArea(), (eng::Rect{0, 0, 200, 100}));

    ZySprite* pic = layout->getSubSprite("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getParent(), box);
    // Relative to the box's anchor (0.5, 0.5), numbers as written.
    EXPECT_FLOAT_EQ(pic->getPositionX(), 70.f);
    // The box is 200 × 100, so its anchor lies at (100, 50): x is 100 - 30 = 70 and y is 50 +
    // 4.567 = 54.567, with no rounding to whole points.
    EXPECT_FLOAT_EQ(pic->getPositionY(), 54.567f);
    // The reader also stores the final position as the saved one, after the parent's anchor has
    // been added.
    EXPECT_EQ(pic->getSavedPosition(), pic->getPosition());
    EXPECT_EQ(pic->getContentSize(), (eng::Size{30, 20}));
    EXPECT_EQ(pic->getColor(), (eng::RgbColor{10, 20, 30}));
    EXPECT_EQ(pic->getOpacity(), 128);
    EXPECT_TRUE(pic->isFlippedX());
    EXPECT_FALSE(pic->isFlippedY()); // only the literal true counts
    // The same rule hides this picture, because its "visible" is the number 1.
    EXPECT_FALSE(pic->isVisible());
    EXPECT_FLOAT_EQ(pic->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(pic->getScaleY(), 1.f);
    EXPECT_FLOAT_EQ(pic->getRotation(), 12.345f);
    EXPECT_EQ(pic->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));

    ZyButton* ok = layout->getSubButton("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getNormalFileName(), "ui/ok.png");
    EXPECT_EQ(ok->getSelectedFile(), "ui/ok.png");
    EXPECT_EQ(ok->getDisabledFile(), "ui/okOff.png");
    // "ignoreSize" is the literal false here, so the written size wins over the picture's 40 × 20.
    EXPECT_EQ(ok->getContentSize(), (eng::Size{90, 50}));
    // A pressed picture, even the normal one, replaces the pressed look.
    EXPECT_EQ(ok->getEffectColor(), eng::RgbColor::white());
    ASSERT_NE(ok->getTitleControl(), nullptr);
    EXPECT_EQ(ok->getTitleControl()->getString(), "Go");
    ZyButton* plain = layout->getSubButton("plain");
    ASSERT_NE(plain, nullptr);
    // With no pressed picture the button keeps a tint as its pressed look, which is why the colour
    // must differ from white.
    EXPECT_NE(plain->getEffectColor(), eng::RgbColor::white());
    // "ignoreSize" 1 is not the literal true, so the written size (height absent: 0) applies.
    EXPECT_EQ(plain->getContentSize(), (eng::Size{90, 0}));
    EXPECT_EQ(plain->getTitleControl(), nullptr); // no font name, no title

    eng::Label* title = layout->getSubLabel("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    // Fractions are cut off, not rounded: 120.9 gives 120 and 40.2 gives 40. The font size below
    // follows the same rule, 24.7 becoming 24.
    EXPECT_EQ(title->getDimensions(), (eng::Size{120, 40}));
    EXPECT_EQ(title->getHorizontalAlignment(), eng::TextHAlignment::Left);
    EXPECT_EQ(title->getVerticalAlignment(), eng::TextVAlignment::Bottom);
    // The written opacity of 200 goes to the node and stays out of the text colour, whose alpha
    // remains 255; setting both would fade the text twice.
    EXPECT_EQ(title->getTextColor(), (eng::RgbaColor{255, 0, 0, 255}));
    EXPECT_EQ(title->getOpacity(), 200);
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 24.f);
    eng::Label* lone = layout->getSubLabel("lone");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->getDimensions(), (eng::Size{0, 0})); // one side alone sets nothing
    // "lone" names no alignment or font size, so these three checks pin the defaults: centred both
    // ways, at size 20.
    EXPECT_EQ(lone->getHorizontalAlignment(), eng::TextHAlignment::Center);
    EXPECT_EQ(lone->getVerticalAlignment(), eng::TextVAlignment::Center);
    EXPECT_FLOAT_EQ(lone->getSystemFontSize(), 20.f);

    ZyScrollLayer* bar = layout->getSubScrollLayer("bar");
    ASSERT_NE(bar, nullptr);
    // "direction" 1 makes a vertical layer. The list and the pages further down leave the key out
    // and come out horizontal.
    EXPECT_NE(dynamic_cast<ZyVScrollLayer*>(bar), nullptr);
    EXPECT_EQ(bar->getContentSize(), (eng::Size{60, 100}));
    // For scroll views the clipping flag is "editorClipAble", while the panel above is clipped by
    // "clipAble". The list has neither and stays unclipped.
    EXPECT_TRUE(bar->isClipAreaEnabled());
    EXPECT_FALSE(bar->getIsPageScrollAni());
    ZyScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<ZyHScrollLayer*>(list), nullptr);
    EXPECT_FALSE(list->isClipAreaEnabled());
    ZyScrollLayer* pages = layout->getSubScrollLayer("pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(dynamic_cast<ZyHScrollLayer*>(pages), nullptr);
    // Paging comes from the widget's class, since "PageView" carries no option that asks for it;
    // the scroll view above has it off.
    EXPECT_TRUE(pages->getIsPageScrollAni());
}

TEST_F(ZyLayerJson1xTest, ScrollLayersTakeTheirChildrenAsItems) {
    writePicture("ui/item.png", 50, 50);
    // The same text is used three times, so three children share one name. The test therefore
    // counts the list's items and does not look them up by name.
    const std::string item =
        R"({"classname":"ImageView","options":{"name":"item","fileNameData":{"path":"ui/item.png"}}})";
    write(
        "t.json",
        panelFile(R"({"classname":"ListView","options":{"name":"list","direction":1,"width":60,"height":100},
        "children":[)" +
                  item + "," + item + "," + item + "]}"));
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZyScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<ZyVScrollLayer*>(list), nullptr);
    EXPECT_EQ(list->getItemCount(), 3);
}

TEST_F(ZyLayerJson1xTest, VerticalListsBringTheirFirstItemUnderTheirTop) {
    // Items sit on the list's anchor (30, 50) plus their y; the first one's top edge
    // (50 + 60 + 25 = 135) stands 35 above the list, so every item moves down by 35.
    writePicture("ui/item.png", 50, 50);
    // Only the name and y vary, and x is absent, so differences between the items' final heights
    // come from y and the list's own shift.
    auto item = [](const char* name, int y) {
        return std::string(R"({"classname":"ImageView","options":{"name":")") + name +
               R"(","fileNameData":{"path":"ui/item.png"},"y":)" + std::to_string(y) + "}}";
    };
    write(
        "t.json",
        panelFile(R"({"classname":"ListView","options":{"name":"list","direction":1,"width":60,"height":100},
        "children":[)" +
                  item("a", 60) + "," + item("b", 0) + R"(]},
        {"classname":"ListView","options":{"name":"row","width":60,"height":100},"children":[)" +
                  item("c", 60) + "]}"));
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZySprite* a = layout->getSubSprite("a");
    ZySprite* b = layout->getSubSprite("b");
    ZySprite* c = layout->getSubSprite("c");
    ASSERT_TRUE(a && b && c);
    // Item "a" starts at 50 + 60 = 110 and ends at 110 - 35 = 75. Item "b" starts at 50 + 0 and
    // ends at 15, which keeps the 60 between them. Saved positions are compared, so the shift has
    // to reach those as well.
    EXPECT_FLOAT_EQ(a->getSavedPosition().y, 75.f);
    EXPECT_FLOAT_EQ(b->getSavedPosition().y, 15.f);
    EXPECT_FLOAT_EQ(c->getSavedPosition().y, 110.f); // a horizontal list leaves its items
}

/// Records the nodes the reader reports as done.
class RecordingLayout : public ZyLayerJson1x {
public:
    // The mark "(layout)" is added when the reported node is this object, which lets the test see
    // that the root widget is the layout itself and not a child made for it.
    void readJsonNodeCompleted(const std::string& name, eng::Node* node) override {
        m_done.push_back(name + (node == this ? " (layout)" : ""));
    }
    std::vector<std::string> m_done;
};

TEST_F(ZyLayerJson1xTest, EachWidgetIsReportedAfterItsChildren) {
    write("t.json", panelFile(R"({"classname":"Panel","options":{"name":"a"},"children":[
        {"classname":"Panel","options":{"name":"a1"}},{"classname":"Nothing","options":{"name":"skipped"}}]},
        {"classname":"Label","options":{"name":"b"}})"));
    // load1x() would build a layout of its own, so this one is made by hand. It is never added to
    // a parent, so the test keeps the reference that comes with new and gives it back with
    // release() at the end.
    auto* layout = new RecordingLayout();
    ASSERT_TRUE(layout->initFromJsonFile("t.json"));
    // "a1" comes before its parent "a", and the root comes last, once the tree beneath it is
    // complete. "skipped" is missing because its class is unknown and no node was made.
    EXPECT_EQ(layout->m_done, (std::vector<std::string>{"a1", "a", "b", "root (layout)"}));
    layout->release();
}

TEST_F(ZyLayerJson1xTest, SpriteFramesOnlyWhenEveryAtlasHasItsPicture) {
    writePicture("survey/sheet.png", 64, 64);
    write("survey/sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>face.png</key><dict>
   <key>spriteOffset</key><string>{0,0}</string>
   <key>spriteSize</key><string>{16,8}</string>
   <key>spriteSourceSize</key><string>{16,8}</string>
   <key>textureRect</key><string>{{0,0},{16,8}}</string>
   <key>textureRotated</key><false/>
  </dict></dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    // Both files use the same widgets, so any difference in the result comes from their "textures"
    // and "texturesPng" lists.
    const std::string widgets = R"({"classname":"Panel","options":{"name":"root"},"children":[
        {"classname":"ImageView","options":{"name":"face","fileNameData":{"path":"face.png"}}},
        {"classname":"Button","options":{"name":"faceButton","normalData":{"path":"face.png"}}},
        {"classname":"ImageView","options":{"name":"sheet","fileNameData":{"path":"survey/sheet.png"}}}]})";
    // Atlas names are relative to the layout's own folder, "survey", while a picture given as a
    // plain path, such as "survey/sheet.png", starts from the search path.
    write("survey/frames.json",
          R"({"textures":["sheet.plist"],"texturesPng":["sheet.png"],"widgetTree":)" + widgets + "}");
    // Three atlas names stand against two picture names. Frames are then off for the whole layout,
    // "sheet.plist" included, although both files of that atlas exist.
    write("survey/files.json",
          R"({"textures":["sheet.plist","b.plist","c.plist"],"texturesPng":["sheet.png","b.png"],
        "widgetTree":)" +
              widgets + "}");

    {
        ZyLayerJson1x* layout = load1x("survey/frames.json");
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->isUsingSpriteFrames());
        ASSERT_NE(eng::AtlasFrameCache::getInstance().getSpriteFrameByName("face.png"), nullptr);
        ASSERT_NE(layout->getSubSprite("face"), nullptr);
        // The frame is 16 × 8 while the sheet is 64 × 64, so the size proves that the frame was
        // cut out and the sheet was not shown whole.
        EXPECT_EQ(layout->getSubSprite("face")->getContentSize(), (eng::Size{16, 8}));
        ASSERT_NE(layout->getSubButton("faceButton"), nullptr);
        EXPECT_EQ(layout->getSubButton("faceButton")->getContentSize(), (eng::Size{16, 8}));
    }
    // Without this the first layout's "face.png" would still be in the cache, and the null check
    // below could not show that the second layout added nothing.
    eng::AtlasFrameCache::getInstance().removeSpriteFrames();
    {
        sdtest::LogCapture log;
        ZyLayerJson1x* layout = load1x("survey/files.json");
        ASSERT_NE(layout, nullptr);
        EXPECT_FALSE(layout->isUsingSpriteFrames());
        EXPECT_EQ(eng::AtlasFrameCache::getInstance().getSpriteFrameByName("face.png"), nullptr);
        // Pictures are file paths now: the frame name finds no file, the sheet does.
        EXPECT_TRUE(log.contains({"survey/files.json", "face.png"}));
        ASSERT_NE(layout->getSubSprite("sheet"), nullptr);
        // The other half of the fallback: a real path still works, and it gives the full sheet
        // size.
        EXPECT_EQ(layout->getSubSprite("sheet")->getContentSize(), (eng::Size{64, 64}));
    }
}

TEST_F(ZyLayerJson1xTest, SpriteFramePicturesAreDrawn) {
    writePicture("sheet.png", 64, 64); // one colour: (200, 100, 50)
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>face.png</key><dict>
   <key>spriteOffset</key><string>{0,0}</string>
   <key>spriteSize</key><string>{16,8}</string>
   <key>spriteSourceSize</key><string>{16,8}</string>
   <key>textureRect</key><string>{{0,0},{16,8}}</string>
   <key>textureRotated</key><false/>
  </dict></dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    write("t.json",
          R"({"textures":["sheet.plist"],"texturesPng":["sheet.png"],"widgetTree":{"classname":"Panel",
        "options":{"width":64,"height":64,"anchorPointX":0,"anchorPointY":0},"children":[
        {"classname":"ImageView","options":{"name":"face","fileNameData":{"path":"face.png"},"x":16,"y":16,
          "colorR":255,"colorG":0,"colorB":0}},
        {"classname":"Button","options":{"name":"faceButton","normalData":{"path":"face.png"},"x":48,"y":48}}]}})");
    ZyLayerJson* layout = ZyLayerJson::create("t.json");
    ASSERT_NE(layout, nullptr);
    eng::Image* shot = eng::test::renderNode(*layout, 64, 64);
    ASSERT_NE(shot, nullptr);
    eng::test::dumpImage(*shot, "v1layout_frames");
    // The sprite's 16 × 8 frame is centred at (16, 16) and covers x 8 to 24 and y 12 to 20; the
    // button's covers x 40 to 56 and y 44 to 52. The last three probes lie outside both and must
    // stay transparent. The tint multiplies channels, so (200, 100, 50) under pure red leaves
    // (200, 0, 0).
    const struct {
        int x, y;
        eng::RgbaColor want;
    } probes[] = {
        {16, 16, {200, 0, 0, 255}},    // tinted sprite
        {48, 48, {200, 100, 50, 255}}, // button
        {16, 24, {0, 0, 0, 0}},        // above the 16 x 8 frame
        {48, 56, {0, 0, 0, 0}},        {30, 16, {0, 0, 0, 0}},
    };
    for (const auto& p : probes) {
        const eng::RgbaColor got = eng::test::pixelAt(*shot, p.x, p.y);
        // The tolerance of 3 absorbs small rounding in blending and read-back, and is far below
        // the gaps between the expected colours.
        EXPECT_TRUE(eng::test::near(got, p.want, 3))
            << p.x << "," << p.y << ": " << eng::test::str(got) << " instead of " << eng::test::str(p.want);
    }
}

TEST_F(ZyLayerJson1xTest, SpriteFrameButtonsShowTheirPressedDisabledAndFlippedFrames) {
    // Three 16 x 16 frames side by side, each two-coloured (left half, right half) so a flip shows.
    constexpr eng::RgbaColor kNormalL{200, 100, 50, 255}, kNormalR{50, 100, 200, 255};
    constexpr eng::RgbaColor kPressedL{0, 200, 0, 255}, kPressedR{200, 200, 0, 255};
    constexpr eng::RgbaColor kDisabledL{120, 120, 120, 255}, kDisabledR{0, 0, 120, 255};
    // The row order must match the file names further down: row 0 is painted where "normal.png" is
    // cut, row 1 for "pressed.png", row 2 for "disabled.png".
    const eng::RgbaColor halves[3][2] = {
        {kNormalL, kNormalR}, {kPressedL, kPressedR}, {kDisabledL, kDisabledR}};
    eng::Image* sheet = eng::Image::create();
    ASSERT_TRUE(sheet->initWithColor(48, 16, eng::RgbaColor{0, 0, 0, 0}, false));
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 16; ++y)
            sheet->setPixel(x, y, halves[x / 16][(x % 16) / 8]);
    ASSERT_TRUE(sheet->saveToFile(m_folder / "buttons.png"));
    std::string frames;
    const char* names[] = {"normal.png", "pressed.png", "disabled.png"};
    for (int i = 0; i < 3; ++i) {
        // The rectangles start at x 0, 16 and 32, the same steps by which the sheet was painted.
        frames += std::string("<key>") + names[i] + R"(</key><dict>
   <key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{16,16}</string>
   <key>spriteSourceSize</key><string>{16,16}</string>
   <key>textureRect</key><string>{{)" +
                  std::to_string(16 * i) + R"(,0},{16,16}}</string>
   <key>textureRotated</key><false/></dict>)";
    }
    write("buttons.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)" +
                               frames + R"(</dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>buttons.png</string></dict>
</dict></plist>)");
    // Shared by both buttons, so the flip and the position are what sets them apart.
    const std::string button = R"("normalData":{"path":"normal.png"},"pressedData":{"path":"pressed.png"},
        "disabledData":{"path":"disabled.png"})";
    write("t.json",
          R"({"textures":["buttons.plist"],"texturesPng":["buttons.png"],"widgetTree":{"classname":"Panel",
        "options":{"width":64,"height":32,"anchorPointX":0,"anchorPointY":0},"children":[
        {"classname":"Button","options":{"name":"plain","x":16,"y":16,)" +
              button + R"(}},
        {"classname":"Button","options":{"name":"flipped","x":48,"y":16,"flipX":true,)" +
              button + R"(}}]}})");
    // Capturing starts before the load, so messages from loading as well as from later state
    // changes reach the check at the end.
    sdtest::LogCapture log;
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZyButton* plain = layout->getSubButton("plain");
    ZyButton* flipped = layout->getSubButton("flipped");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flipped, nullptr);

    // The colours 4 points left and right of each button's centre.
    auto expectShown = [&](const char* when, eng::RgbaColor plainL, eng::RgbaColor plainR,
                           eng::RgbaColor flippedL, eng::RgbaColor flippedR) {
        SCOPED_TRACE(when);
        eng::Image* shot = eng::test::renderNode(*layout, 64, 32);
        // A failed ASSERT inside a lambda leaves just the lambda; the test goes on to its next
        // state.
        ASSERT_NE(shot, nullptr);
        const struct {
            int x;
            eng::RgbaColor want;
        } probes[] = {{12, plainL}, {20, plainR}, {44, flippedL}, {52, flippedR}};
        for (const auto& p : probes) {
            const eng::RgbaColor got = eng::test::pixelAt(*shot, p.x, 16);
            EXPECT_TRUE(eng::test::near(got, p.want, 3))
                << "x " << p.x << ": " << eng::test::str(got) << " instead of " << eng::test::str(p.want);
        }
    };
    // Both handlers add to one counter, so the final 2 means that two press and release pairs gave
    // one click each.
    int clicks = 0;
    plain->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    flipped->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    m_harness.stepFrames(1);
    // The flipped button's colours are passed in swapped order: its left probe must show the right
    // half of the picture.
    expectShown("at rest", kNormalL, kNormalR, kNormalR, kNormalL);
    // One finger at a time, as a player presses them.
    m_harness.touchDown(0, {16, 16});
    m_harness.stepFrames(1);
    expectShown("plain pressed", kPressedL, kPressedR, kNormalR, kNormalL);
    m_harness.touchUp(0, {16, 16});
    // The next press follows the release with no frame between them. The single step below must
    // therefore bring "plain" back to normal and show "flipped" pressed in the same picture.
    m_harness.touchDown(0, {48, 16});
    m_harness.stepFrames(1);
    expectShown("flipped pressed", kNormalL, kNormalR, kPressedR, kPressedL);
    m_harness.touchUp(0, {48, 16});
    m_harness.stepFrames(1);
    expectShown("released", kNormalL, kNormalR, kNormalR, kNormalL);
    EXPECT_EQ(clicks, 2);
    plain->setEnabled(false, false);
    flipped->setEnabled(false, false);
    // No frame is stepped after disabling, so the new look has to be in place by the next draw.
    // The flip must hold here too, as it does for the pressed frame.
    expectShown("disabled", kDisabledL, kDisabledR, kDisabledR, kDisabledL);
    // The atlas frames have no picture files of their own, since only "buttons.png" was written. A
    // state that took its frame name for a path would find nothing.
    EXPECT_FALSE(log.contains({"cannot load"}));
}

/// A holder panel of 200 × 100 centred on its anchor at (0, 0) of the root, with one image view
/// "star" on the holder's anchor.
std::string starFile(const std::string& animations) {
    // The star has no x or y, so it rests on the holder's anchor point, (100, 50) in the holder's
    // coordinates. Animation tests count their movements from there.
    return panelFile(R"({"classname":"Panel","options":{"name":"holder","width":200,"height":100},"children":[
        {"classname":"ImageView","options":{"name":"star","fileNameData":{"path":"ui/star.png"}}}]})",
                     animations);
}

TEST_F(ZyLayerJson1xTest, AnAnimationMovesItsNodesFrameByFrame) {
    writePicture("ui/star.png", 10, 10);
    // The first frame sits at frame 10: the first move takes 1 s. Positions are relative to the
    // holder's anchor point (100, 50).
    write("t.json", starFile(R"({"name":"fly","unittime":0.1,"actionnodelist":[{"name":"star","ActionTag":11,
        "actionframelist":[{"frameid":10,"positionx":100,"positiony":0},
                           {"frameid":20,"positionx":100,"positiony":50,"rotation":90,"scalex":2,"scaley":3,"opacity":0}]}]})"));
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZySprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->getPosition(), (eng::Vec2{100, 50}));
    // The last frame number times the unit time: 20 × 0.1 s = 2 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("fly"), 2.f);
    EXPECT_FALSE(layout->isAnimationLoop("fly"));
    EXPECT_FALSE(layout->isAnimationPlaying("fly"));

    // The call returns null although the animation does start, so the result can't serve as a
    // success check; isAnimationPlaying() can.
    EXPECT_EQ(layout->playAnimation("fly", true, true, nullptr, nullptr), nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("fly"));
    // The running action carries the "ActionTag" of its node entry, so it can be found on the node
    // itself.
    ASSERT_NE(star->getActionByTag(11), nullptr);
    // The frame loop's first step after starting an action moves nothing, so values may trail by
    // one frame (1/60 s).
    m_harness.advance(0.5f);
    // The first second goes from x 100 to 100 + 100 = 200, so half of it gives 150. One frame is
    // worth 100 / 60, about 1.7 points, which fits the tolerance of 2.
    EXPECT_NEAR(star->getPositionX(), 150.f, 2.f);
    EXPECT_FLOAT_EQ(star->getPositionY(), 50.f);
    m_harness.advance(0.5f);
    EXPECT_NEAR(star->getPositionX(), 200.f, 2.f);
    m_harness.advance(0.5f);
    // Halfway through the second move: y from 50 to 100 gives 75, rotation from 0 to 90 gives 45,
    // vertical scale from 1 to 3 gives 2, and opacity from 255 to 0 gives about 128.
    EXPECT_NEAR(star->getPositionY(), 75.f, 2.f);
    EXPECT_NEAR(star->getRotation(), 45.f, 3.f);
    EXPECT_NEAR(star->getScaleY(), 2.f, 0.1f);
    EXPECT_NEAR(star->getOpacity(), 128, 10);
    // Slightly more than the half second left, to make up for the trailing frame. The checks after
    // it can then ask for exact end values.
    m_harness.advance(0.6f);
    EXPECT_EQ(star->getPosition(), (eng::Vec2{200, 100}));
    EXPECT_FLOAT_EQ(star->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(star->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(star->getScaleY(), 3.f);
    EXPECT_EQ(star->getOpacity(), 0);
    EXPECT_FALSE(layout->isAnimationPlaying("fly")); // not looping: done

    // Playing again starts from where the node stands now, toward the same frames.
    star->setPosition({0, 0});
    layout->playAnimation("fly", false, false, nullptr, nullptr);
    m_harness.advance(0.5f);
    // From x 0 toward 200, half the first move gives 100. A frame is now worth 200 / 60, about 3.3
    // points, hence the wider tolerance of 4.
    EXPECT_NEAR(star->getPositionX(), 100.f, 4.f);
}

TEST_F(ZyLayerJson1xTest, TweenTypesPickTheirEasing) {
    writePicture("ui/star.png", 10, 10);
    struct Case {
        int tween;
        // A plain function pointer suits the easing functions with one parameter; elasticIn goes
        // in through a lambda without captures, which converts to the same type.
        float (*curve)(float);
    };
    // The values 28 and -1 lie outside the easings listed here and must fall back to linear, as 0
    // does, without failing the load.
    const Case cases[] = {
        {0, eng::easing::linear},       {1, eng::easing::sineIn},
        {2, eng::easing::sineOut},      {4, eng::easing::quadIn},
        {5, eng::easing::quadOut},      {9, eng::easing::cubicInOut},
        {13, eng::easing::quintIn},     {17, eng::easing::exponentialOut},
        {21, eng::easing::circleInOut}, {22, [](float t) { return eng::easing::elasticIn(t); }},
        {23, eng::easing::backOut},     {24, eng::easing::backInOut},
        {25, eng::easing::bounceIn},    {26, eng::easing::bounceOut},
        {27, eng::easing::bounceInOut}, {28, eng::easing::linear},
        {-1, eng::easing::linear},
    };
    std::string animations;
    for (const Case& c : cases) {
        if (!animations.empty()) animations += ",";
        // Builds one animation per case, named after its number, for instance "t22" or "t-1". The
        // single frame at 10 has no unit time, so the default of 0.1 s makes each move last one
        // second.
        animations += R"({"name":"t)" + std::to_string(c.tween) +
                      R"(","actionnodelist":[{"name":"star","actionframelist":[{"frameid":10,"positionx":300,
            "positiony":-50,"tweenType":)" +
                      std::to_string(c.tween) + "}]}]}";
    }
    write("t.json", starFile(animations));
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZySprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);

    // The linear move tells how far through the second the frame loop has come after 30 frames.
    auto sample = [&](int tween) {
        star->setPosition({100, 50}); // the holder's anchor: the moves go from 0 to 300 there
        // Other animations are stopped first. A move left over from the previous sample would pull
        // on the same node and spoil the reading.
        layout->playAnimation("t" + std::to_string(tween), true, false, nullptr, nullptr);
        m_harness.stepFrames(30);
        return (star->getPositionX() - 100.f) / 300.f;
    };
    // Measured, not assumed to be 0.5: if the loop trails by one frame, 30 frames give 29 / 60,
    // about 0.483, and the steep curves would miss their expected values at 0.5.
    const float progress = sample(0);
    ASSERT_NEAR(progress, 0.5f, 0.05f);
    for (const Case& c : cases) {
        SCOPED_TRACE("tweenType " + std::to_string(c.tween));
        // Each curve is evaluated at the measured progress, which cancels the trailing frame. The
        // tolerance of 0.004 equals 1.2 points over the 300 of the move.
        EXPECT_NEAR(sample(c.tween), c.curve(progress), 0.004f);
    }
}

TEST_F(ZyLayerJson1xTest, TracksOfOneNodeRunTogetherUnlessOthersAreStopped) {
    writePicture("ui/star.png", 10, 10);
    // Written out of name order; "slide" loops.
    write("t.json", starFile(R"({"name":"slide","loop":true,"unittime":0.05,"actionnodelist":[
          {"name":"star","ActionTag":1,"actionframelist":[{"frameid":20,"positionx":100},{"frameid":40,"positionx":0}]},
          {"name":"nobody","ActionTag":9,"actionframelist":[{"frameid":90}]},
          {"name":"holder","ActionTag":3,"actionframelist":[]}]},
        {"name":"fade","actionnodelist":[{"name":"star","ActionTag":2,"actionframelist":[{"frameid":10,"opacity":0}]}]},
        {"actionnodelist":[{"name":"star","actionframelist":[{"frameid":99}]}]},
        {"name":"again","unittime":1,"actionnodelist":[{"name":"star","actionframelist":[{"frameid":1}]}]},
        {"name":"again","unittime":1,"actionnodelist":[{"name":"star","actionframelist":[{"frameid":3}]}]})"));
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    ZySprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);

    // Unknown nodes and empty frame lists give no action; nameless entries are dropped; a later
    // animation of a name replaces the earlier one.
    ASSERT_EQ(layout->getJsonAnimations().size(), 3u);
    ASSERT_NE(layout->getJsonAnimation("slide"), nullptr);
    // Of the three entries just the star's remains: "nobody" matches no node, and the holder has
    // no frames.
    EXPECT_EQ(layout->getJsonAnimation("slide")->getNodes().size(), 1u);
    // 40 × 0.05 s = 2 s. The dropped entry's frame 90 would have made it 4.5 s, so entries without
    // a node do not count toward the length.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("slide"), 2.f);
    EXPECT_TRUE(layout->isAnimationLoop("slide"));
    // The second "again" ends at frame 3 with a unit of 1 s; the replaced one would have given 1
    // s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("again"), 3.f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("missing"), 0.f);

    layout->playAnimation("slide", true, false, nullptr, nullptr);
    // With false as the second argument "fade" joins "slide" on the same node and leaves it
    // running.
    layout->playAnimation("fade", false, false, nullptr, nullptr);
    m_harness.advance(0.5f);
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    EXPECT_TRUE(layout->isAnimationPlaying("fade"));
    // Halfway through its first second "slide" is near x 150, and "fade" near opacity 128. The
    // loose limits just show that both have an effect.
    EXPECT_GT(star->getPositionX(), 110.f);
    EXPECT_LT(star->getOpacity(), 200);

    // Looping keeps it going past its length; "fade" is done.
    m_harness.advance(4.2f);
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    EXPECT_FALSE(layout->isAnimationPlaying("fade"));

    // Stopping others stops every action of the node.
    layout->playAnimation("fade", true, false, nullptr, nullptr);
    // The star is already at opacity 0, so "fade" changes nothing visible now; it counts as
    // playing because its action is running.
    EXPECT_FALSE(layout->isAnimationPlaying("slide"));
    EXPECT_TRUE(layout->isAnimationPlaying("fade"));
    layout->stopAnimation("fade");
    EXPECT_FALSE(layout->isAnimationPlaying("fade"));

    // All animations in name order: "again", "fade", "slide"; each stops the others, so the last
    // one is what runs.
    layout->playAllAnimation(true, false, nullptr, nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("slide"));
    EXPECT_FALSE(layout->isAnimationPlaying("fade"));
    EXPECT_FALSE(layout->isAnimationPlaying("again"));
    // Without stopping others the three run side by side, so the two that were pushed out a moment
    // ago are found running this time.
    layout->playAllAnimation(false, false, nullptr, nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("again"));
    EXPECT_TRUE(layout->isAnimationPlaying("fade"));
    layout->stopAllAnimation();
    for (const char* name : {"again", "fade", "slide"})
        EXPECT_FALSE(layout->isAnimationPlaying(name)) << name;

    // An unknown name does nothing.
    layout->playAnimation("missing", true, false, nullptr, nullptr);
    EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
}

// The smallest skeleton that serves the checks: one bone, one slot, a "red" skin next to the
// default one, and an "idle" animation that turns the bone for one second.
constexpr const char* kHeroSkeleton =
    R"({"skeleton":{"spine":"3.8.99","width":4,"height":4},"bones":[{"name":"root"}],
    "slots":[{"name":"body","bone":"root","attachment":"r"}],
    "skins":[{"name":"default","attachments":{"body":{"r":{"width":4,"height":4}}}},{"name":"red","attachments":{}}],
    "animations":{"idle":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}]}}}}})";
// One region named "r" fills the whole 4 × 4 page, matching the attachment name in the skeleton.
// The page is named without a folder and lies beside the atlas in "sk".
constexpr const char* kHeroAtlas =
    "\nhero.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n"
    "  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";

TEST_F(ZyLayerJson1xTest, SkeletonWidgetsFromTheirCustomProperty) {
    writePicture("sk/hero.png", 4, 4);
    write("sk/hero.json", kHeroSkeleton);
    write("sk/hero.atlas", kHeroAtlas);
    // "customProperty" is JSON written inside a JSON string, hence the escaped quotes, and has to
    // be parsed a second time. "hero" sets everything, "still" asks for a loop but names no
    // animation, and "once" gives its loop flag as the number 1.
    write("t.json", panelFile(R"(
        {"classname":"NxSpineView","options":{"name":"hero","x":7,"ignoreSize":false,"width":30,"height":40,
          "customProperty":"{\"JsonFile\":\"sk/hero.json\",\"AtlasFile\":\"sk/hero.atlas\",\"Skin\":\"red\",\"Animation\":\"idle\",\"AniLoop\":true}"}},
        {"classname":"NxSpineView","options":{"name":"still",
          "customProperty":"{\"JsonFile\":\"sk/hero.json\",\"AtlasFile\":\"sk/hero.atlas\",\"AniLoop\":true}"}},
        {"classname":"NxSpineView","options":{"name":"once",
          "customProperty":"{\"JsonFile\":\"sk/hero.json\",\"AtlasFile\":\"sk/hero.atlas\",\"Animation\":\"idle\",\"AniLoop\":1}"}})"));
    ZySkeletonDataCache* cache = ZySkeletonDataCache::getInstance();
    // The same layout is read twice and must look the same both times; what may differ is who owns
    // the skeleton data.
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "data in the cache" : "data from the files");
        // Clearing comes first in both rounds. Entries left by earlier code would turn the first
        // round into a cached one and make its ownership check fail.
        cache->removeAllSkeletonData();
        if (cached) {
            ASSERT_NE(cache->addSkeletonData("sk/hero.json", "sk/hero.atlas"), nullptr);
        }
        ZyLayerJson1x* layout = load1x("t.json");
        ASSERT_NE(layout, nullptr);
        ZySkeletonAnimation* hero = layout->getSubSkeleton("hero");
        ASSERT_NE(hero, nullptr);
        // Data read from the files belongs to the node, while data found in the cache stays the
        // cache's and must not be freed by the node.
        EXPECT_EQ(hero->isOwnsSkeletonData(), !cached);
        EXPECT_EQ(hero->getSkeletonDataFile(), "sk/hero.json");
        EXPECT_EQ(hero->getPosition(), (eng::Vec2{7, 0}));
        ASSERT_NE(hero->getSkeleton()->getSkin(), nullptr);
        EXPECT_EQ(hero->getSkeleton()->getSkin()->getName(), "red");
        ASSERT_NE(hero->getCurrent(0), nullptr);
        EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "idle");
        EXPECT_TRUE(hero->getCurrent(0)->getLoop());
        ZySkeletonAnimation* still = layout->getSubSkeleton("still");
        ASSERT_NE(still, nullptr);
        // A loop flag alone starts nothing: with no animation name, track 0 stays empty.
        EXPECT_EQ(still->getCurrent(0), nullptr);
        ZySkeletonAnimation* once = layout->getSubSkeleton("once");
        ASSERT_NE(once, nullptr);
        ASSERT_NE(once->getCurrent(0), nullptr);
        EXPECT_FALSE(once->getCurrent(0)->getLoop()); // 1 is not the literal true
        // In the cached round the skeletons use data they do not own, so the layout leaves the
        // scene before the cache is emptied.
        layout->removeFromParent();
    }
    cache->removeAllSkeletonData();
}

TEST_F(ZyLayerJson1xTest, BadWidgetsAreSkippedAndBadFilesGiveNull) {
    // Mixes list entries that are not objects, a widget without options and skeleton widgets with
    // unusable properties in with one usable image view. A bad entry must cost no more than
    // itself, so the load as a whole has to succeed.
    write(
        "t.json",
        panelFile(
            R"(7, "x", {"classname":"ImageView"},
        {"classname":"NxSpineView","options":{"name":"noAtlas","customProperty":"{\"JsonFile\":\"a.json\"}"}},
        {"classname":"NxSpineView","options":{"name":"notJson","customProperty":"{JsonFile"}},
        {"classname":"NxSpineView","options":{"name":"noProperty"}},
        {"classname":"NxSpineView","options":{"name":"noFiles","customProperty":"{\"JsonFile\":\"none.json\",\"AtlasFile\":\"none.atlas\"}"}},
        {"classname":"ImageView","options":{"name":"lost","fileNameData":{"path":"none.png"},"x":"far","scaleX":null}})",
            R"(7, {"name":"bad","actionnodelist":"no"}, {"name":"worse","actionnodelist":[{"name":"lost","actionframelist":[1,2]}]})"));
    // Made before the load, because the messages looked for below are written while the layout is
    // read.
    sdtest::LogCapture log;
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    for (const char* name : {"noAtlas", "notJson", "noProperty"})
        EXPECT_EQ(layout->getSubNode(name), nullptr) << name;
    EXPECT_TRUE(log.contains({"t.json", "customProperty"}));
    EXPECT_TRUE(log.contains({"t.json", "JsonFile"}));
    // A skeleton whose files are missing still leaves a node for its name.
    EXPECT_NE(layout->getSubNode("noFiles"), nullptr);
    EXPECT_TRUE(log.contains({"t.json", "none.json"}));
    ZySprite* lost = layout->getSubSprite("lost");
    // A missing picture is reported but the node is kept, so code that looks the sprite up by name
    // still gets one.
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(log.contains({"t.json", "none.png"}));
    // Values of the wrong type count as absent: the text "far" gives x 0, and the null scale gives
    // 1, not 0.
    EXPECT_EQ(lost->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(lost->getScaleX(), 1.f);
    // Frames that are not objects are frames of defaults.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("worse"), 0.f);
    // Its node list is a string and yields no tracks, yet the animation stays known by its name.
    EXPECT_NE(layout->getJsonAnimation("bad"), nullptr);

    // A root of a kind that makes its own node is read as a panel into the layout.
    writePicture("ui/item.png", 10, 10);
    write("scroll.json", R"({"widgetTree":{"classname":"ListView","options":{"width":50,"height":70,"x":3},
        "children":[{"classname":"ImageView","options":{"name":"item","fileNameData":{"path":"ui/item.png"}}}]}})");
    {
        sdtest::LogCapture rootLog;
        ZyLayerJson1x* scroll = load1x("scroll.json");
        ASSERT_NE(scroll, nullptr);
        // The unsuitable root class is reported but does not stop the load.
        EXPECT_TRUE(rootLog.contains({"scroll.json", "ListView"}));
        EXPECT_EQ(scroll->getContentSize(), (eng::Size{50, 70}));
        EXPECT_FLOAT_EQ(scroll->getPositionX(), 3.f);
        ASSERT_NE(scroll->getSubSprite("item"), nullptr);
        // The item hangs directly on the layout, which shows that no list node was put between
        // them.
        EXPECT_EQ(scroll->getSubSprite("item")->getParent(), scroll);
    }

    write("tree.json", R"({"widgetTree":"Panel"})");
    write("list.json", R"({"widgetTree":[]})");
    // Here the tree is a string or an array and there is no root to build from. Unlike a bad
    // widget further down, that makes the whole load fail with null, and the message names the key
    // at fault.
    for (const char* file : {"tree.json", "list.json"}) {
        sdtest::LogCapture fileLog;
        EXPECT_EQ(ZyLayerJson::create(file), nullptr) << file;
        EXPECT_TRUE(fileLog.contains({file, "widgetTree"})) << file;
    }
}

// Sizes no picture can have: once undefined conversions, or 256 MiB per label with no end.
TEST_F(ZyLayerJson1xTest, LabelsOfImpossibleSizesAreKeptButDrawNothing) {
    std::string labels;
    // The first is too large in area, the next two have sides beyond the range of an int, positive
    // and negative, and the last two do the same with the font size.
    const char* options[] = {
        R"("areaWidth":8000,"areaHeight":8000)",
        R"("areaWidth":1e300,"areaHeight":1e300)",
        R"("areaWidth":-1e300,"areaHeight":5)",
        R"("areaWidth":100,"areaHeight":30,"fontSize":1e300)",
        R"("fontSize":-1e300)",
    };
    for (size_t i = 0; i < std::size(options); ++i) {
        if (i > 0) labels += ",";
        labels += R"({"classname":"Label","options":{"name":"l)" + std::to_string(i) + R"(","text":"Hi",)" +
                  options[i] + "}}";
    }
    // An ordinary label placed after the bad ones shows that they neither stop the reading nor
    // prevent later text from being drawn.
    labels +=
        R"(,{"classname":"Label","options":{"name":"fine","text":"Hi","areaWidth":60,"areaHeight":20}})";
    write("t.json", panelFile(labels));
    sdtest::LogCapture log;
    ZyLayerJson1x* layout = load1x("t.json");
    ASSERT_NE(layout, nullptr);
    for (size_t i = 0; i < std::size(options); ++i) {
        SCOPED_TRACE(options[i]);
        eng::Label* label = layout->getSubLabel("l" + std::to_string(i));
        ASSERT_NE(label, nullptr);
        m_harness.stepFrames(1);
        // Having no texture is allowed here, since a label may draw nothing; if there is one, it
        // has to respect the limit.
        if (eng::Texture* texture = label->getTextTexture()) {
            // One side is widened before multiplying, so the product is formed in 64 bits and a
            // huge texture could not wrap around to a small number.
            EXPECT_LE(int64_t(texture->getPixelsWide()) * texture->getPixelsHigh(),
                      eng::PictureLimits::kMaxPixels);
        }
    }
    // For these two an absent texture is required: 8000 × 8000 is 64 million pixels and over the
    // limit, and 1e300 is far beyond it.
    EXPECT_EQ(layout->getSubLabel("l0")->getTextTexture(), nullptr);
    EXPECT_EQ(layout->getSubLabel("l1")->getTextTexture(), nullptr);
    EXPECT_TRUE(log.contains({"text picture refused", "8000 x 8000 is more than"}));
    eng::Label* fine = layout->getSubLabel("fine");
    ASSERT_NE(fine->getTextTexture(), nullptr);
    // The content size is the written area and not the smaller extent of the text "Hi".
    EXPECT_EQ(fine->getContentSize(), (eng::Size{60, 20}));
}

TEST_F(ZyLayerJson1xTest, ReadingAgainReplacesTreeRegistryAndAnimations) {
    writePicture("ui/star.png", 10, 10);
    write("a.json",
          starFile(R"({"name":"fly","actionnodelist":[{"name":"star","actionframelist":[{"frameid":5}]}]})"));
    write("b.json", panelFile(R"({"classname":"Panel","options":{"name":"other"}})"));
    // Created without a file, so that the same object can be filled several times. It joins the
    // scene before the first read, and the reads must work with it in place.
    ZyLayerJson1x* layout = ZyLayerJson1x::create();
    ASSERT_NE(layout, nullptr);
    m_scene->addChild(layout);
    ASSERT_TRUE(layout->initFromJsonFile("a.json"));
    EXPECT_EQ(layout->getJsonFileName(), "a.json");
    EXPECT_NE(layout->getSubSprite("star"), nullptr);
    // No unit time is written, so the default of 0.1 s applies: 5 × 0.1 = 0.5 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("fly"), 0.5f);

    ASSERT_TRUE(layout->initFromJsonFile("b.json"));
    EXPECT_EQ(layout->getSubNode("star"), nullptr);
    // Just "other" is counted. The root is the layout itself and is not registered, and the first
    // file's names must be gone, or lookups would return nodes that left the tree.
    EXPECT_EQ(layout->getSubNodeCount(), 1);
    // One child means that the old "holder" was removed; a read that merely added to the tree
    // would leave two.
    EXPECT_EQ(layout->getChildrenCount(), 1u);
    EXPECT_EQ(layout->getJsonAnimation("fly"), nullptr);

    sdtest::LogCapture log;
    // A failed read answers with false and a message naming the file. Nothing is checked here
    // about the tree that remains afterwards.
    EXPECT_FALSE(layout->initFromJsonFile("missing.json"));
    EXPECT_TRUE(log.contains({"missing.json"}));
}

} // namespace
