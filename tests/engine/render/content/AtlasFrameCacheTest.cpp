/*
 * Checks how sprite sheets are read from property lists, cached as named frames, drawn and let go
 * again. Parsing is tested first by itself, against the JSON export of the same sheet, and then
 * through the cache, whose frames are drawn and compared with the sheet's own pixels. The later
 * tests follow ownership: sprites hold frames, frames hold the sheet's texture, and a purge drops
 * what nobody outside the caches holds. The caches and the Stage are shared, so frames and hooks
 * are removed when a test is done.
 */
#include "ContentFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace eng {
namespace {

using test::ContentTest;
using test::pixelAt;

const std::string kSheet = test::kRealData + "texturepacker/format3-texture-unpacker-example/";

class AtlasFrameCacheTest : public ContentTest {
protected:
    void TearDown() override { AtlasFrameCache::getInstance().removeSpriteFrames(); }
};

TEST(BraceNumbers, ReadsPointsAndRectsWithSpacesAndFloats) {
    float n[4] = {};
    // The nested braces are read as one flat run of four numbers: x, y, width, height.
    ASSERT_TRUE(parseBraceNumbers("{{227,1},{500,112}}", n, 4));
    EXPECT_EQ(n[0], 227.f);
    EXPECT_EQ(n[3], 112.f);
    // Spaces, signs and exponents are accepted, so 3e1 reads as 30 and +4 as 4.
    ASSERT_TRUE(parseBraceNumbers(" { { -1.5 , 2 } , { 3e1, +4 } } ", n, 4));
    EXPECT_EQ(n[0], -1.5f);
    EXPECT_EQ(n[2], 30.f);
    EXPECT_EQ(n[3], 4.f);
    // A missing number after the comma is a failure, not a zero.
    EXPECT_FALSE(parseBraceNumbers("{1,}", n, 2));
    EXPECT_FALSE(parseBraceNumbers("", n, 1));
}

TEST(SpriteFrameCacheParse, FormatThreeAgreesWithTheJsonExportOfTheSameSheet) {
    const auto root = PropertyList::parseFile(kSheet + "Sprite.plist");
    ASSERT_TRUE(root);
    const auto atlas = AtlasFrameCache::parseAtlas(*root, "Sprite.plist");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->format, 3);
    EXPECT_EQ(atlas->textureFileName, "Sprite.png");
    ASSERT_EQ(atlas->frames.size(), 4u);

    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    ASSERT_EQ(parser.load(kSheet + "Sprite.json").get(doc), simdjson::SUCCESS);
    size_t checked = 0;
    for (simdjson::dom::element f : doc["frames"].get_array()) {
        const std::string name(f["filename"].get_string().value());
        // Looked up by name, so the two exports may list their frames in different orders.
        const auto it = std::find_if(atlas->frames.begin(), atlas->frames.end(),
                                     [&](const AtlasFrameInfo& a) { return a.name == name; });
        ASSERT_NE(it, atlas->frames.end()) << name;
        // The JSON holds whole numbers, which are read as integers and then turned into floats to
        // match the frame's fields.
        const auto num = [](simdjson::dom::element e) { return float(int64_t(e.get_int64().value())); };
        auto frame = f["frame"];
        EXPECT_EQ(it->rect, Rect(num(frame["x"]), num(frame["y"]), num(frame["w"]), num(frame["h"]))) << name;
        EXPECT_EQ(it->rotated, f["rotated"].get_bool().value()) << name;
        auto trim = f["spriteSourceSize"];
        auto source = f["sourceSize"];
        const Size original(num(source["w"]), num(source["h"]));
        EXPECT_EQ(it->originalSize, original) << name;
        // The JSON gives the trimmed rectangle's top-left corner (y down); the plist gives the
        // offset of its centre from the original's centre (y up). They must describe one place.
        const float cx = num(trim["x"]) + num(trim["w"]) / 2.f - original.width / 2.f;
        // For image_2.png the trimmed 312 × 112 part starts at (40, 10) in a 372 × 152 original.
        // That gives cx = 40 + 156 − 186 = 10 and cy = 76 − (10 + 56) = 10; subtracting from the
        // half height turns y upwards.
        const float cy = original.height / 2.f - (num(trim["y"]) + num(trim["h"]) / 2.f);
        EXPECT_EQ(it->offset, Vec2(cx, cy)) << name;
        ++checked;
    }
    // Without this count an empty JSON list would skip the loop and pass.
    EXPECT_EQ(checked, 4u);
}

TEST_F(AtlasFrameCacheTest, RotatedTrimmedFrameDrawsAsTheOriginalPicture) {
    auto& cache = AtlasFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(kSheet + "Sprite.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(kSheet + "Sprite.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 4u);
    AtlasFrame* frame = cache.getSpriteFrameByName("image_2.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isRotated());
    // The size is that of the upright picture. On the sheet the frame is turned, so there it takes
    // 112 pixels across and 312 down.
    EXPECT_EQ(frame->getRect(), Rect(341.f, 1.f, 312.f, 112.f));
    EXPECT_EQ(frame->getOffset(), Vec2(10.f, 10.f));
    EXPECT_EQ(frame->getOriginalSize(), Size(372.f, 152.f));

    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(372.f, 152.f)) << "a trimmed frame keeps its original size";
    // Puts the lower left corner of the original at the origin, so the sprite exactly fills the
    // 372 × 152 frame.
    sprite->setAnchorPoint({0.f, 0.f});
    Node* root = Node::create();
    root->addChild(sprite);
    Image* shot = test::renderNode(*root, 372, 152);
    ASSERT_NE(shot, nullptr);
    test::dumpImage(*shot, "atlas_image_2");

    Image* sheet = Image::create();
    ASSERT_TRUE(sheet->initWithImageFile(kSheet + "Sprite.png"));
    // The trimmed 312 × 112 picture starts 40 px from the left and 10 px from the top of the
    // original; on the sheet it is stored turned a quarter clockwise, so original pixel (x, y)
    // of the trimmed picture is sheet pixel (341 + 111 − y, 1 + x).
    int compared = 0, matched = 0;
    // Takes samples instead of all pixels: 22 rows by 45 columns make 990. Both loops start at 2
    // to keep off the first edge, where filtering mixes in the neighbours.
    for (int y = 2; y < 112; y += 5)
        for (int x = 2; x < 312; x += 7) {
            // The top left pixel (0, 0) comes from sheet pixel (452, 1), the right end of the
            // stored area. Going down the picture moves left on the sheet, until y = 111 reaches
            // column 341.
            const RgbaColor want = sheet->getPixel(341 + 111 - y, 1 + x);
            const RgbaColor got = shot->getPixel(40 + x, 10 + y);
            ++compared;
            if (test::near(got, want, 6)) ++matched;
        }
    // With 990 samples the bound is 960, so 30 may differ by more than the tolerance of 6.
    EXPECT_GE(matched, compared * 97 / 100) << matched << " of " << compared;
    // Outside the trimmed rectangle nothing is drawn.
    EXPECT_EQ(shot->getPixel(20, 76).a, 0);
    // The drawn part covers x 40 to 351 and y 10 to 121 from the top. The probes lie to its left,
    // to its right and above it.
    EXPECT_EQ(shot->getPixel(362, 76).a, 0);
    EXPECT_EQ(shot->getPixel(186, 3).a, 0);
}

TEST_F(AtlasFrameCacheTest, FormatTwoAliasesAndRemoval) {
    sdtest::TempFolder dir;
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(64, 64, {255, 0, 0, 255}, false));
    // The picture must exist before the lists are added, because a sheet without its picture is
    // refused.
    ASSERT_TRUE(picture->saveToFile(dir / "sheet.png"));
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plist version=\"1.0\"><dict>\r\n";
    // Format 2 names its fields frame, offset, rotated and sourceSize, while format 3 below uses
    // textureRect, spriteOffset, textureRotated and spriteSourceSize.
    const std::string formatTwo = head + R"(<key>frames</key><dict>
  <key>a.png</key><dict>
   <key>frame</key><string>{{0,0},{16,8}}</string>
   <key>offset</key><string>{1,-2}</string>
   <key>rotated</key><true/>
   <key>sourceColorRect</key><string>{{3,6},{16,8}}</string>
   <key>sourceSize</key><string>{20,16}</string>
  </dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    // One frame with two further names, to show that an alias leads to the same object and not to
    // a copy.
    const std::string formatThree = head + R"(<key>frames</key><dict>
  <key>c.png</key><dict>
   <key>aliases</key><array><string>c-copy.png</string><string>c-again.png</string></array>
   <key>spriteOffset</key><string>{0,0}</string>
   <key>spriteSize</key><string>{8,8}</string>
   <key>spriteSourceSize</key><string>{8,8}</string>
   <key>textureRect</key><string>{{20,20},{8,8}}</string>
   <key>textureRotated</key><false/>
  </dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    // Declares format 2 but describes its frame with a format 3 key, so the rectangle format 2
    // looks for is absent.
    const std::string wrongKeys = head + R"(<key>frames</key><dict>
  <key>d.png</key><dict><key>textureRect</key><string>{{0,0},{1,1}}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)";
    auto& cache = AtlasFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir.write("two.plist", formatTwo)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir.write("three.plist", formatThree)));
    AtlasFrame* a = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isRotated());
    // The offset comes through with its sign and is not changed by the rotation.
    EXPECT_EQ(a->getOffset(), Vec2(1.f, -2.f));
    EXPECT_EQ(a->getOriginalSize(), Size(20.f, 16.f));
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 64);
    // Aliases find the same frame; removing the frame removes its aliases.
    AtlasFrame* c = cache.getSpriteFrameByName("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("c-copy.png"), c);
    EXPECT_EQ(cache.getSpriteFrameByName("c-again.png"), c);
    // Removal through an alias takes away the frame itself together with all its names.
    cache.removeSpriteFrameByName("c-copy.png");
    EXPECT_FALSE(cache.hasSpriteFrame("c.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("c-again.png"));

    // A format-3 key in a format-2 file: the file is refused rather than half read.
    sdtest::LogCapture log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.write("wrong.plist", wrongKeys)));
    // The message must name both the file and the frame, so that a broken entry can be found.
    EXPECT_TRUE(log.contains({"wrong.plist", "d.png"}, LogLevel::Error));
    EXPECT_FALSE(cache.hasSpriteFrame("d.png"));
    // Unknown names give null and one warning.
    log.clear();
    // Asked twice on purpose: the second miss of the same name must stay quiet, or a lookup made
    // in each frame would flood the log.
    EXPECT_EQ(cache.getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    // A sheet whose picture is missing is refused.
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.write(
        "nopic.plist", std::string(formatTwo).replace(formatTwo.find("sheet.png"), 9, "gone.png"))));
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir / "missing.plist"));

    // Removing by file drops exactly that file's frames; unused frames go when nobody holds them.
    a->retain();
    // The retain just above is what keeps this frame; a frame held by the cache alone would go
    // here.
    cache.removeUnusedSpriteFrames();
    EXPECT_TRUE(cache.hasSpriteFrame("a.png")) << "held by the test";
    a->release();
    cache.removeSpriteFramesFromFile(dir / "two.plist");
    EXPECT_FALSE(cache.hasSpriteFrame("a.png"));
    // The file must be forgotten along with its frames, or it would still count as loaded with
    // nothing behind it.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(dir / "two.plist"));
}

TEST_F(AtlasFrameCacheTest, StagePurgeDropsWhatOnlyTheCachesHold) {
    AtlasFrameCache& frames = AtlasFrameCache::getInstance();
    TextureCache& textures = TextureCache::getInstance();
    const std::string sheet = kSheet + "Sprite.plist", sheetPicture = kSheet + "Sprite.png";
    const std::string loose = test::kRealData + "particles/zame-haxe-particles/fire.png";
    ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet));
    // Parsed separately just to learn the frame names, so the test does not depend on which names
    // the sheet uses.
    const auto atlas = AtlasFrameCache::parseAtlas(*PropertyList::parseFile(sheet), sheet);
    ASSERT_TRUE(atlas && atlas->frames.size() == 4u);
    const std::string heldName = atlas->frames[0].name, droppedName = atlas->frames[1].name;
    ASSERT_NE(textures.addImage(loose), nullptr);
    // A weak pointer watches the font without holding it. The shared pointer that load returned
    // dies with this statement, so the font lives on only if the cache keeps it.
    std::weak_ptr<const BitmapFont> font = BitmapFont::load(test::kRealData + "bmfont/raylib/dejavu.fnt");
    ASSERT_FALSE(font.expired()) << "the font cache holds the parsed font";

    // A sprite of the next scene holds one frame (and through it the sheet's picture).
    Sprite* held = Sprite::createWithSpriteFrame(frames.getSpriteFrameByName(heldName));
    ASSERT_NE(held, nullptr);
    // Without this reference the drain below could free the sprite, and the purge would then find
    // no frame in use.
    held->retain();
    // Lets go of the references the pool still has. Otherwise they would count as users, and the
    // purge would keep what should go.
    m_pool.drain(); // as the frame loop does between the scene's loading and the purge
    Stage::getInstance().purgeCachedData();
    EXPECT_TRUE(frames.hasSpriteFrame(heldName));
    EXPECT_FALSE(frames.hasSpriteFrame(droppedName));
    EXPECT_NE(textures.getTextureForKey(sheetPicture), nullptr) << "a held frame keeps its picture";
    EXPECT_EQ(textures.getTextureForKey(loose), nullptr) << "a picture only the cache held is gone";
    EXPECT_TRUE(font.expired()) << "the parsed font only the cache held is gone";

    // The sheet asked for again brings back the frames that were dropped, beside the held one.
    ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet));
    EXPECT_TRUE(frames.hasSpriteFrame(droppedName));
    // Still four: the held frame was not added a second time beside its old self.
    EXPECT_EQ(frames.getSpriteFrameCount(), 4u);

    held->release();
    m_pool.drain();
    // With the sprite gone nothing outside the caches holds the sheet. Frames and picture both go
    // in this single purge, so the frames must be dropped before the textures are checked for
    // users.
    Stage::getInstance().purgeCachedData();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(sheet));
    EXPECT_EQ(textures.getTextureForKey(sheetPicture), nullptr);
}

// Hooks run in the reverse order of their registration, so what was set up last is torn down
// first.
TEST(StagePurge, LaterHooksRunFirstAndRemovedOnesNotAtAll) {
    Stage& stage = Stage::getInstance();
    std::string order;
    const int lower = stage.addPurgeCallback([&order] { order += "lower "; });
    const int gone = stage.addPurgeCallback([&order] { order += "gone "; });
    const int higher = stage.addPurgeCallback([&order] { order += "higher "; });
    // Removed from the middle, which also shows that the ids of the other two stay valid.
    stage.removePurgeCallback(gone);
    stage.purgeCachedData();
    // The hooks refer to a local string, and the Stage outlives this test. Left registered, a
    // later purge would write to a string that no longer exists.
    stage.removePurgeCallback(lower);
    stage.removePurgeCallback(higher);
    EXPECT_EQ(order, "higher lower ");
}

} // namespace
} // namespace eng
