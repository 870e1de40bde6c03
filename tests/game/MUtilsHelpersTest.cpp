/*
 * Covers the general helpers of MUtils: text and number functions, node actions, particles,
 * pixel-exact hit tests, coordinate conversion, clipping, outlines, delayed callbacks and progress
 * bars. The text tests run bare; the others use a scene, headless GL and a virtual clock, where a
 * helper is started on a node, time is moved on and the node is read. Test pictures are written to
 * a temporary folder and loaded back as sprites. The pixel-test cache and the texture cache
 * outlive a test, so the fixture empties them.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"
#include "framework/layout/LayoutFixture.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyLayer.h"
#include "game/MUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using eng::Vec2;

// Also serves as a node name: the particle helpers name their holder or layer after the plist
// path, and the tests look it up by that.
const std::string kFirePlist = SD_TEST_DATA_DIR "/realdata/particles/zame-haxe-particles/fire.plist";

/// The real frame loop with a virtual clock, headless GL for pictures, and pictures written to a
/// temporary folder.
class MUtilsHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        m_scene = m_harness.runScene();
        // The cache is shared by the process, so a picture decoded in an earlier test must not
        // answer for a sprite of this one.
        MUtils::releasePixelTestCache();
    }
    void TearDown() override {
        MUtils::releasePixelTestCache();
        eng::TextureCache::getInstance().removeAllTextures();
    }

    // The parent owns the node; the returned pointer is good while the node stays in the tree.
    eng::Node* addNode(eng::Node* parent = nullptr) {
        eng::Node* node = eng::Node::create();
        (parent ? parent : m_scene)->addChild(node);
        return node;
    }

    /// A `width` × `height` picture, all of alpha `fill`, with the given pixels changed (x, row from
    /// the top, alpha). Colours stay unpremultiplied white.
    std::string writePicture(const std::string& name, int width, int height, uint8_t fill,
                             const std::vector<std::array<int, 3>>& pixels = {}) {
        // Four bytes a pixel, alpha last, rows from the top. In a picture 20 wide, {5, 2, 51} is
        // pixel 2 * 20 + 5 = 45 and sets byte 45 * 4 + 3 = 183 to 51. The coordinates index the
        // buffer directly, so they must lie inside the picture.
        std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 255);
        for (int i = 0; i < width * height; ++i)
            rgba[static_cast<size_t>(i * 4 + 3)] = fill;
        for (const auto& p : pixels)
            rgba[static_cast<size_t>((p[1] * width + p[0]) * 4 + 3)] = static_cast<uint8_t>(p[2]);
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithRawData(rgba, width, height, false));
        const std::string path = m_folder / name;
        EXPECT_TRUE(image->saveToFile(path));
        return path;
    }

    eng::Sprite* addSprite(const std::string& path, Vec2 position) {
        eng::Sprite* sprite = eng::Sprite::create(path);
        EXPECT_NE(sprite, nullptr) << path;
        if (!sprite) return nullptr;
        // With the anchor in the lower left corner, the sprite's position is where its first
        // column and bottom row begin, so points in the tests translate directly to pixels.
        sprite->setAnchorPoint({0.f, 0.f});
        sprite->setPosition(position);
        m_scene->addChild(sprite);
        return sprite;
    }

    static bool touchHits(eng::Sprite* sprite, Vec2 at) {
        eng::Touch* touch = eng::Touch::create(0, at);
        return MUtils::isTouchInPixel(sprite, touch);
    }

    // Declared before the harness, so the folder is destroyed after it.
    sdtest::TempFolder m_folder;
    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

// Text and numbers ------------------------------------------------------------------------------

TEST(MUtilsTextTest, LastKeyAndNumberedPictures) {
    // The key is the text after the last colon, or the whole text when there is no colon.
    EXPECT_EQ(MUtils::getLastKey("dressup:hair"), "hair");
    EXPECT_EQ(MUtils::getLastKey("a:b:shampoo"), "shampoo");
    EXPECT_EQ(MUtils::getLastKey("plain"), "plain");
    EXPECT_EQ(MUtils::getLastKey("ends:"), "");

    struct Case {
        const char* path;
        const char* number;
        const char* expected;
    };
    // The number overwrites as many characters before the extension as it is long: 005 replaces
    // 001, while 7 changes only the last digit and turns cloth012 into cloth017.
    const Case cases[] = {
        {"game/04_dressUp/item/hair_001.png", "005", "game/04_dressUp/item/hair_005.png"},
        {"photo/cloth012.jpg", "7", "photo/cloth017.jpg"},
        {"a001.gif", "002", "a002.png"}, // anything but ".jpg" is written as ".png"
        {"x.png", "12345", "x.png"},     // too short to hold the number: unchanged
        {"b01.png", "", "b01.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MUtils::newImageFilePath(c.path, c.number), c.expected) << c.path << " " << c.number;
}

TEST(MUtilsTextTest, RandomIntExceptAvoidsBothNumbers) {
    std::set<int> seen;
    // Of 0 to 4, the numbers 1 and 3 are ruled out, so 0, 2 and 4 remain. With 400 draws, missing
    // one of them is practically impossible if they are about equally likely.
    for (int i = 0; i < 400; ++i) {
        const int v = MUtils::randomIntExcept(5, 1, 3);
        EXPECT_TRUE(v == 0 || v == 2 || v == 4) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(MUtils::randomIntExcept(3, 0, 1), 2);
    // Nothing left to choose from: an answer instead of drawing for ever.
    sdtest::LogCapture log;
    // 0 is the only number in this range and it is excluded too, yet it is returned and a log line
    // is written. Callers must be ready to get an excluded number once the range is used up.
    EXPECT_EQ(MUtils::randomIntExcept(1, 0, 0), 0);
    EXPECT_EQ(MUtils::randomIntExcept(2, 1, 0) < 2, true);
    EXPECT_TRUE(log.contains({"randomIntExcept"}));
}

// Attention animations --------------------------------------------------------------------------

TEST_F(MUtilsHelpersTest, BreathingScalesBackAndForthUntilStopped) {
    eng::Node* node = addNode();
    MUtils::runActionBreathing(node, 0.5f, 1.2f);
    m_harness.stepFrames(1); // an action starts on the frame after it was run
    ASSERT_NE(node->getActionByTag(MUtils::kTagBreathing), nullptr);
    m_harness.advance(0.5f);
    EXPECT_NEAR(node->getScaleX(), 1.2f, 0.01f);
    m_harness.advance(0.5f);
    EXPECT_NEAR(node->getScaleX(), 1.0f, 0.01f);
    // A quarter second is half of the 0.5 s way up from 1 to 1.2, so the scale should be near 1.1;
    // the bounds leave room for frame steps.
    m_harness.advance(0.25f);
    const float midway = node->getScaleX();
    EXPECT_GT(midway, 1.05f);
    EXPECT_LT(midway, 1.15f);
    MUtils::stopActionBreathing(node);
    m_harness.advance(1.f);
    // Stopping keeps the scale just reached, unlike stopActionRotateTip(), which turns the node
    // upright. A caller that wants the normal size back has to set it.
    EXPECT_FLOAT_EQ(node->getScaleX(), midway);
}

TEST_F(MUtilsHelpersTest, TipWobblesAndStopsUpright) {
    eng::Node* node = addNode();
    MUtils::runActionRotateTip(node);
    m_harness.stepFrames(1); // an action starts on the frame after it was run
    // One value for each tenth of a second: a swing of 15 degrees to both sides, then a smaller
    // one of 10.
    const float expected[] = {-15.f, 0.f, 15.f, 0.f, -10.f, 0.f, 10.f, 0.f};
    for (float degrees : expected) {
        m_harness.advance(0.1f);
        EXPECT_NEAR(node->getRotation(), degrees, 0.5f);
    }
    m_harness.advance(0.5f); // the rest, then it starts again
    // This is about half of the first swing towards -15, so the bound of -3 proves the restart
    // without depending on the exact frame.
    m_harness.advance(0.05f);
    EXPECT_LT(node->getRotation(), -3.f);
    MUtils::stopActionRotateTip(node);
    EXPECT_EQ(node->getRotation(), 0.f);
    EXPECT_EQ(node->getActionByTag(MUtils::kTagRotateTip), nullptr);

    // The reset to 0 happens only when a wobble is running, so a node turned on purpose keeps its
    // 33 degrees.
    eng::Node* still = addNode();
    still->setRotation(33.f);
    MUtils::stopActionRotateTip(still);
    EXPECT_EQ(still->getRotation(), 33.f);
}

TEST_F(MUtilsHelpersTest, CountedJumpsHideTheShadowInTheAir) {
    struct Case {
        const char* name;
        bool shadowChild;
        bool shadowInUserData;
    };
    // A shadow is found either as a child named shadow or as a node in the user data; the third
    // case has none and must jump just the same.
    for (const Case c :
         {Case{"child", true, false}, Case{"user data", false, true}, Case{"none", false, false}}) {
        SCOPED_TRACE(c.name);
        eng::Node* node = addNode();
        node->setPosition({100.f, 200.f});
        eng::Node* shadow = nullptr;
        if (c.shadowChild) {
            shadow = eng::Node::create();
            node->addChild(shadow, 0, "shadow");
        } else if (c.shadowInUserData) {
            shadow = addNode();
            node->setUserData(shadow);
        }
        // An ordinary child, there to show that jumping hides the shadow and not other children.
        eng::Node* bystander = addNode(node);
        MUtils::runActionJump(node, 3);
        m_harness.stepFrames(1); // an action starts on the frame after it was run
        // One jump takes 0.4 s and is at its top, 20 up, after 0.2 s.
        m_harness.advance(0.2f);
        EXPECT_NEAR(node->getPosition().y, 220.f, 0.5f);
        if (shadow) {
            EXPECT_FALSE(shadow->isVisible());
        }
        m_harness.advance(0.2f);
        EXPECT_NEAR(node->getPosition().y, 200.f, 0.5f);
        // 0.2 + 0.2 + 0.8 = 1.2 s is exactly three jumps, so the action has ended and the shadow
        // is back.
        m_harness.advance(0.8f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "three jumps, then it rests";
        EXPECT_NEAR(node->getPosition().y, 200.f, 0.01f);
        if (shadow) {
            EXPECT_TRUE(shadow->isVisible());
        }
        EXPECT_TRUE(bystander->isVisible());
    }
}

TEST_F(MUtilsHelpersTest, EndlessJumpKeepsGoing) {
    eng::Node* node = addNode();
    MUtils::runActionJump(node, -1);
    m_harness.stepFrames(1); // an action starts on the frame after it was run
    // A count of -1 means no end. 10 s are 25 jumps of 0.4 s, so the node is on the ground, and
    // another 0.2 s brings it to the top.
    m_harness.advance(10.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPosition().y, 0.f, 0.5f) << "after whole jumps it is back on the ground";
    m_harness.advance(0.2f);
    EXPECT_NEAR(node->getPosition().y, 20.f, 0.5f);
}

TEST_F(MUtilsHelpersTest, FallingFadesAndLeavesItsParent) {
    eng::Sprite* sprite = eng::Sprite::create();
    m_scene->addChild(sprite);
    sprite->setPosition({50.f, 300.f});
    // The action takes the sprite out of its parent, which could free it; the extra reference
    // keeps it readable until the matching release() at the end.
    sprite->retain();
    MUtils::runActionFalling(sprite);
    m_harness.stepFrames(1); // an action starts on the frame after it was run
    // It rises 30 in the first 0.2 s, then drops while fading. It ends at 230, which is 100 below
    // the top and 70 below the start, and by then has left its parent.
    m_harness.advance(0.2f);
    EXPECT_NEAR(sprite->getPosition().y, 330.f, 0.5f);
    m_harness.advance(0.25f);
    EXPECT_LT(sprite->getOpacity(), 200);
    EXPECT_EQ(sprite->getParent(), m_scene);
    m_harness.advance(0.3f);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_NEAR(sprite->getPosition().y, 230.f, 0.5f);
    sprite->release();
}

TEST_F(MUtilsHelpersTest, VisibilityAtOnceOrLater) {
    eng::Node* node = addNode();
    // A delay of 0 takes effect inside the call, with no frame needed. With 0.3 s the node is
    // still hidden after 0.2 s and shown after 0.4 s.
    MUtils::runActionVisible(node, false, 0.f);
    EXPECT_FALSE(node->isVisible());
    MUtils::runActionVisible(node, true, 0.3f);
    m_harness.advance(0.2f);
    EXPECT_FALSE(node->isVisible());
    m_harness.advance(0.2f);
    EXPECT_TRUE(node->isVisible());
}

// Particles -------------------------------------------------------------------------------------

TEST_F(MUtilsHelpersTest, ParticleRefiresOneEffectInOneHolder) {
    eng::Node* parent = addNode();
    eng::ParticleSystem* first = MUtils::runActionParticle(parent, kFirePlist, {30.f, 40.f}, 5);
    ASSERT_NE(first, nullptr);
    eng::Node* holder = parent->getChildByName(kFirePlist);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getLocalZOrder(), 5);
    EXPECT_EQ(holder->getPosition(), (Vec2{30.f, 40.f}));
    EXPECT_EQ(first->getParent(), holder);
    // Without auto-removal a finished effect stays in its holder, so a later call can fire the
    // same one again.
    EXPECT_FALSE(first->isAutoRemoveOnFinish());
    m_harness.advance(0.5f);
    EXPECT_GT(first->getElapsed(), 0.4f);

    // The second call finds the holder by name, moves it and restarts the effect inside, so
    // repeated calls do not pile up nodes.
    eng::ParticleSystem* second = MUtils::runActionParticle(parent, kFirePlist, {70.f, 80.f}, 5);
    EXPECT_EQ(second, first);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getPosition(), (Vec2{70.f, 80.f}));
    EXPECT_LT(first->getElapsed(), 0.1f) << "restarted from the beginning";
    EXPECT_TRUE(first->isActive());

    sdtest::LogCapture log;
    // A plist that cannot be loaded gives null and a log line with its path, so callers have to
    // check the result.
    EXPECT_EQ(MUtils::runActionParticle(parent, m_folder / "missing.plist", {}, 0), nullptr);
    EXPECT_TRUE(log.contains({"missing.plist"}));
}

TEST_F(MUtilsHelpersTest, FollowParticleReplacesItsLayerAndFollows) {
    eng::Node* parent = addNode();
    eng::Node* target = addNode();
    target->setPosition({200.f, 150.f});
    eng::ParticleSystem* effect = MUtils::createFollowParticle(parent, kFirePlist, 3, target);
    ASSERT_NE(effect, nullptr);
    auto* layer = dynamic_cast<ZyLayer*>(parent->getChildByName(kFirePlist));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 3);
    EXPECT_EQ(effect->getParent(), layer);
    // In contrast to runActionParticle(), the effect removes itself when done; each call here
    // builds a new layer, so nothing needs to be kept for reuse.
    EXPECT_TRUE(effect->isAutoRemoveOnFinish());
    EXPECT_EQ(layer->getFollowingNode(), target);
    target->setPosition({210.f, 160.f});
    // The layer catches up with its target while frames run, not at the moment the target moves.
    m_harness.stepFrames(2);
    EXPECT_NEAR(MUtils::getWorldPosition(layer).x, 210.f, 0.5f);
    EXPECT_NEAR(MUtils::getWorldPosition(layer).y, 160.f, 0.5f);

    // Kept alive across its replacement: the test still asks for its parent, and the address of a
    // freed layer could be given to the new one, which would spoil the comparison.
    layer->retain();
    ASSERT_NE(MUtils::createFollowParticle(parent, kFirePlist, 3, nullptr), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getParent(), nullptr) << "the earlier layer is taken away";
    EXPECT_NE(parent->getChildByName(kFirePlist), layer);
    layer->release();
}

// Pixel tests and positions ---------------------------------------------------------------------

TEST_F(MUtilsHelpersTest, TouchesCountOnlyOnDrawnPixels) {
    // Rows from the top: the top-left corner is clear; in row 2 one pixel is just solid, its
    // neighbour just not.
    const std::string path = writePicture("shape.png", 20, 20, 255, {{0, 0, 0}, {5, 2, 51}, {6, 2, 50}});
    eng::Sprite* sprite = addSprite(path, {100.f, 100.f});
    ASSERT_NE(sprite, nullptr);
    struct Case {
        Vec2 at;
        bool hit;
    };
    // (105.5, 117.5) is (5.5, 17.5) in the sprite, hence column 5 and, counted from the top of 20,
    // row 2, where the alpha is 51. Column 6 has 50 and misses, so the threshold lies between the
    // two.
    const Case cases[] = {
        {{110.f, 110.f}, true},   {{100.5f, 119.5f}, false}, // the clear corner
        {{105.5f, 117.5f}, true}, {{106.5f, 117.5f}, false}, {{99.f, 110.f}, false}, {{110.f, 121.f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(touchHits(sprite, c.at), c.hit) << c.at.x << "," << c.at.y;

    // A second sprite takes the cache over; the first is decoded again when it is tested again.
    const std::string clear = writePicture("clear.png", 20, 20, 0);
    eng::Sprite* other = addSprite(clear, {100.f, 100.f});
    EXPECT_FALSE(touchHits(other, {110.f, 110.f}));
    EXPECT_TRUE(touchHits(sprite, {110.f, 110.f}));

    // Scaled and moved: the touch goes through the sprite's transform.
    sprite->setScale(2.f);
    sprite->setPosition({300.f, 300.f});
    // Offsets from the sprite are halved by its scale: (1, 39) becomes (0.5, 19.5), the clear
    // corner, and (11, 35) becomes (5.5, 17.5), the pixel with alpha 51.
    EXPECT_FALSE(touchHits(sprite, {301.f, 339.f}));
    EXPECT_TRUE(touchHits(sprite, {311.f, 335.f}));

    EXPECT_FALSE(MUtils::isTouchInPixel(nullptr, eng::Touch::create(0, {})));
}

TEST_F(MUtilsHelpersTest, UnreadablePictureHitsNothing) {
    const std::string path = writePicture("gone.png", 10, 10, 255);
    eng::Sprite* sprite = addSprite(path, {0.f, 0.f});
    ASSERT_NE(sprite, nullptr);
    // The sprite already has its texture, but the pixel test decodes the file again, so spoiling
    // the file now makes just that step fail.
    m_folder.write("gone.png", "not a picture any more");
    // Makes the file layer forget what it has cached, so the new content is what gets read.
    eng::Files::getInstance().purgeCachedEntries();
    sdtest::LogCapture log;
    EXPECT_FALSE(touchHits(sprite, {5.f, 5.f}));
    EXPECT_FALSE(MUtils::isSpriteInSpriteByPixel({5.f, 5.f}, sprite, 1.f));
    EXPECT_TRUE(log.contains({"gone.png"}));
}

TEST_F(MUtilsHelpersTest, PointInShapeNeedsMarginAndANeighbour) {
    const std::string solid = writePicture("solid.png", 20, 20, 255);
    eng::Sprite* block = addSprite(solid, {0.f, 0.f});
    // One pixel at column 10, row 9 (node y 10); a second one 3 to its right.
    const std::string lone = writePicture("lone.png", 20, 20, 0, {{10, 9, 255}});
    const std::string pair = writePicture("pair.png", 20, 20, 0, {{10, 9, 255}, {13, 9, 255}});
    eng::Sprite* loneSprite = addSprite(lone, {0.f, 0.f});
    eng::Sprite* pairSprite = addSprite(pair, {0.f, 0.f});
    struct Case {
        eng::Sprite* sprite;
        Vec2 point;
        float margin;
        bool inside;
    };
    // The point must lie strictly inside the picture less the margin: with 20 and 2 that is
    // between 2 and 18, so 17.9 passes and 18 fails. The pixel under it must be solid, and so must
    // a neighbour one margin away. In the pair, column 10 has its neighbour at 13, while column 11
    // is itself clear.
    const Case cases[] = {
        {block, {10.f, 10.f}, 2.f, true},
        {block, {2.f, 10.f}, 2.f, false}, // not strictly inside the margin
        {block, {10.f, 18.f}, 2.f, false},
        {block, {17.9f, 10.f}, 2.f, true},
        {block, {-1.f, 10.f}, 0.f, false},
        {loneSprite, {10.5f, 10.5f}, 3.f, false},
        {pairSprite, {10.5f, 10.5f}, 3.f, true},
        {pairSprite, {11.5f, 10.5f}, 3.f, false},
        {nullptr, {10.f, 10.f}, 1.f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MUtils::isSpriteInSpriteByPixel(c.point, c.sprite, c.margin), c.inside)
            << c.point.x << "," << c.point.y << " margin " << c.margin;
}

TEST_F(MUtilsHelpersTest, PositionsBetweenNodeSpaces) {
    eng::Node* parent = addNode();
    parent->setPosition({100.f, 50.f});
    parent->setScale(2.f);
    eng::Node* child = addNode(parent);
    child->setPosition({10.f, 10.f});
    eng::Node* other = addNode();
    other->setPosition({20.f, 20.f});

    // The parent's scale counts too: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70. Seen from other at
    // (20, 20) that is (100, 50). With a null target the position within the node's own parent
    // comes back.
    EXPECT_EQ(MUtils::getWorldPosition(child), (Vec2{120.f, 70.f}));
    EXPECT_EQ(MUtils::getNodePosition(child, other), (Vec2{100.f, 50.f}));
    EXPECT_EQ(MUtils::getNodePosition(child, nullptr), (Vec2{10.f, 10.f}));
    // The second argument is the space of the result and the third that of the given point, so
    // mind the order. (5, 5) in parent is (110, 60) in the world and (90, 40) in other; the next
    // line goes the way back.
    EXPECT_EQ(MUtils::getPositionFromTo({5.f, 5.f}, other, parent), (Vec2{90.f, 40.f}));
    EXPECT_EQ(MUtils::getPositionFromTo({90.f, 40.f}, parent, other), (Vec2{5.f, 5.f}));
    // A null node yields the zero point, which cannot be told from a node that really stands at
    // the origin.
    EXPECT_EQ(MUtils::getWorldPosition(nullptr), Vec2());
    EXPECT_EQ(MUtils::getNodePosition(nullptr, other), Vec2());
}

// Shapes and labels -----------------------------------------------------------------------------

TEST_F(MUtilsHelpersTest, ClippingAreaShowsOnlyOverThePicture) {
    // A picture whose left half is clear: whatever is put into the area shows on the right only.
    std::vector<std::array<int, 3>> clearLeft;
    // Clears columns 0 to 7 in each row, leaving 8 to 15 opaque.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            clearLeft.push_back({x, y, 0});
    const std::string path = writePicture("half.png", 16, 16, 255, clearLeft);
    eng::Sprite* sprite = eng::Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0.f, 0.f});
    EXPECT_EQ(MUtils::createClippingArea(sprite), sprite);
    auto* clipping = dynamic_cast<eng::ClipNode*>(sprite->getChildByName("Clipping"));
    ASSERT_NE(clipping, nullptr);
    EXPECT_EQ(clipping->getLocalZOrder(), 10);
    // With so high a threshold only nearly opaque pixels let the content through, so soft edges of
    // a picture are cut away.
    EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 0.95f);
    EXPECT_EQ(clipping->getContentSize(), sprite->getContentSize());

    // The area's own space is the sprite's: a fill from its origin covers the whole picture.
    eng::ColorLayer* fill = eng::ColorLayer::create(eng::RgbaColor{0, 255, 0, 255}, 16.f, 16.f);
    clipping->addChild(fill);

    eng::Node* root = eng::Node::create();
    root->addChild(sprite);
    eng::Image* frame = eng::test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(eng::test::pixelAt(*frame, 3, 8).a, 0)
        << "clear half: " << eng::test::str(eng::test::pixelAt(*frame, 3, 8));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 12, 8), eng::RgbaColor{0, 255, 0, 255}))
        << "opaque half: " << eng::test::str(eng::test::pixelAt(*frame, 12, 8));

    // A sprite scaled before its area is made: the area still covers exactly the picture, not
    // the picture scaled twice. A fill reaching far past the picture shows only over its opaque
    // half.
    eng::Sprite* scaled = eng::Sprite::create(path);
    ASSERT_NE(scaled, nullptr);
    scaled->setAnchorPoint({0.f, 0.f});
    scaled->setScale(2.f);
    MUtils::createClippingArea(scaled);
    eng::ColorLayer* wide = eng::ColorLayer::create(eng::RgbaColor{0, 255, 0, 255}, 64.f, 64.f);
    // Reaches from -16 to 48 in the sprite's space, doubled to -32 to 96 on screen, so the fill
    // would cover the whole 64 × 64 frame if nothing clipped it.
    wide->setPosition({-16.f, -16.f});
    scaled->getChildByName("Clipping")->addChild(wide);
    eng::Node* scaledRoot = eng::Node::create();
    scaledRoot->addChild(scaled);
    frame = eng::test::renderNode(*scaledRoot, 64, 64);
    ASSERT_NE(frame, nullptr);
    struct Probe {
        int x, y;
        bool green;
    };
    // On screen the picture covers 0 to 31 and its opaque half 16 to 31. Were it scaled twice,
    // that half would lie at 32 to 63, and (40, 16) would be green while (24, 16) would not.
    for (const Probe p : {Probe{24, 16, true}, Probe{17, 1, true}, Probe{31, 31, true}, Probe{8, 16, false},
                          Probe{40, 16, false}, Probe{24, 40, false}}) {
        const eng::RgbaColor seen = eng::test::pixelAt(*frame, p.x, p.y);
        EXPECT_EQ(eng::test::near(seen, eng::RgbaColor{0, 255, 0, 255}), p.green)
            << p.x << "," << p.y << ": " << eng::test::str(seen);
    }
    EXPECT_EQ(MUtils::createClippingArea(nullptr), nullptr);
}

TEST_F(MUtilsHelpersTest, OutlineCopiesTheLabelBehindIt) {
    eng::Node* parent = addNode();
    eng::Label* label = eng::Label::createWithSystemFont("Kevin", "sans", 30.f);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0.5f, 0.f});
    label->setPosition({50.f, 60.f});
    parent->addChild(label, 2);
    MUtils::createOutline(label, eng::RgbColor{10, 20, 30}, 1.f);
    // The label itself and four copies, shifted by the width of 1 along the diagonals. Their
    // positions are gathered in a set, so two copies in the same place would leave it short.
    ASSERT_EQ(parent->getChildrenCount(), 5u);
    std::set<std::pair<float, float>> positions;
    for (eng::Node* node : parent->getChildren()) {
        if (node == label) continue;
        auto* copy = dynamic_cast<eng::Label*>(node);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getLocalZOrder(), -1);
        EXPECT_EQ(copy->getString(), "Kevin");
        EXPECT_EQ(copy->getSystemFontName(), "sans");
        EXPECT_EQ(copy->getSystemFontSize(), 30.f);
        EXPECT_EQ(copy->getAnchorPoint(), (Vec2{0.5f, 0.f}));
        EXPECT_EQ(copy->getColor(), (eng::RgbColor{10, 20, 30}));
        positions.insert({copy->getPosition().x, copy->getPosition().y});
    }
    EXPECT_EQ(positions,
              (std::set<std::pair<float, float>>{{51.f, 61.f}, {51.f, 59.f}, {49.f, 61.f}, {49.f, 59.f}}));

    eng::Label* loose = eng::Label::createWithSystemFont("x", "sans", 10.f);
    MUtils::createOutline(loose, eng::RgbColor{}, 1.f); // no parent: nothing to add to
    EXPECT_EQ(loose->getParent(), nullptr);
}

TEST_F(MUtilsHelpersTest, SoundThenCallbackAfterTheDelay) {
    eng::Node* node = addNode();
    int calls = 0;
    MUtils::playEffectWithCallback(
        node, "Common:button", [&calls] { ++calls; }, 0.5f);
    // 0.4 s is short of the 0.5 s delay and 0.6 s is past it; the extra second shows that the
    // callback does not repeat.
    m_harness.advance(0.4f);
    EXPECT_EQ(calls, 0);
    m_harness.advance(0.2f);
    EXPECT_EQ(calls, 1);
    m_harness.advance(1.f);
    EXPECT_EQ(calls, 1);
}

/// Layout files in a temporary folder on the search path.
class MUtilsLayoutTest : public layouttest::LayoutTest {};

TEST_F(MUtilsLayoutTest, ProgressBarTakesTheLayoutSpritesPlace) {
    // Has to be on disk before load(), because the layout's sprites take their picture and size
    // from it.
    writePicture("pics/bar.png", 40, 8);
    // Only lr carries a position, an anchor and a tag; it is the one checked at the end for
    // handing these on to its bar.
    write("bars.json", layouttest::layoutFile(R"({"ctype":"SingleNodeObjectData","Name":"root","Children":[
        {"ctype":"SpriteObjectData","Name":"lr","FileData":{"Path":"pics/bar.png"},"Position":{"X":100,"Y":50},
         "AnchorPoint":{"ScaleX":0,"ScaleY":0.5},"Tag":4},
        {"ctype":"SpriteObjectData","Name":"rl","FileData":{"Path":"pics/bar.png"}},
        {"ctype":"SpriteObjectData","Name":"bt","FileData":{"Path":"pics/bar.png"}},
        {"ctype":"SpriteObjectData","Name":"tb","FileData":{"Path":"pics/bar.png"}}]})"));
    ZyLayerJson* layout = load("bars.json");
    ASSERT_NE(layout, nullptr);
    // Looked up before the bars are made, since afterwards the name leads to the bar and no longer
    // to the sprite.
    eng::Node* old = layout->getSubNode("lr");
    ASSERT_NE(old, nullptr);
    eng::Node* parent = old->getParent();

    struct Case {
        const char* name;
        const char* direction;
        Vec2 midpoint;
        Vec2 rate;
    };
    // The midpoint is the end the bar grows from, the rate the axis it grows along: LR starts at x
    // = 0 and changes only in width. The unknown direction xx is treated as top to bottom.
    const Case cases[] = {{"lr", "LR", {0.f, 0.5f}, {1.f, 0.f}},
                          {"rl", "RL", {1.f, 0.5f}, {1.f, 0.f}},
                          {"bt", "BT", {0.5f, 0.f}, {0.f, 1.f}},
                          {"tb", "xx", {0.5f, 1.f}, {0.f, 1.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ProgressBar* bar = MUtils::createProgressBar(layout, c.name, c.direction);
        ASSERT_NE(bar, nullptr);
        // The layout's own lookup must return the bar as well, or code asking for the node by name
        // would still get the replaced sprite.
        EXPECT_EQ(layout->getSubNode(c.name), bar);
        EXPECT_EQ(bar->getMidpoint(), c.midpoint);
        EXPECT_EQ(bar->getBarChangeRate(), c.rate);
        EXPECT_EQ(bar->getParent(), parent);
        EXPECT_EQ(bar->getName(), c.name);
    }
    auto* lr = dynamic_cast<eng::ProgressBar*>(layout->getSubNode("lr"));
    EXPECT_EQ(lr->getPosition(), (Vec2{100.f, 50.f}));
    EXPECT_EQ(lr->getAnchorPoint(), (Vec2{0.f, 0.5f}));
    EXPECT_EQ(lr->getTag(), 4);
    EXPECT_EQ(lr->getContentSize(), (eng::Size{40.f, 8.f}));

    // An unknown name and a null layout both give null, so callers have to check before using the
    // bar.
    EXPECT_EQ(MUtils::createProgressBar(layout, "nothing", "LR"), nullptr);
    EXPECT_EQ(MUtils::createProgressBar(nullptr, "lr", "LR"), nullptr);
}

} // namespace
