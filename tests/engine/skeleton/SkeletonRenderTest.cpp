/*
 * Renders small hand-painted skeletons in a headless GL context and compares single frame pixels
 * with colours worked out from the atlas and skeleton text. A test paints a texture, registers it
 * under the page name in the atlas text, then builds atlas, factory and reader in that order and
 * hangs the node under a plain root. Registration comes first, because the page texture is
 * expected to be there as soon as the atlas exists. Painted pages count y from the top, rendered
 * frames count it from the bottom.
 */
#include "HeadlessGL.h"
#include "SkeletonTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace eng;
using eng::test::near;
using eng::test::pixelAt;
using eng::test::str;

namespace {

constexpr RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kClear{0, 0, 0, 0};

// Calls paint once per pixel with straight alpha colours and premultiplies only after the last
// pixel is set. The checks are EXPECT because the fatal ASSERT macros work only in functions
// returning void, so after a failure the texture is still returned.
Texture* paintedTexture(int w, int h, const std::function<RgbaColor(int, int)>& paint) {
    Image* image = Image::create();
    EXPECT_TRUE(image->initWithColor(w, h, kClear, false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, paint(x, y));
    image->premultiplyAlpha();
    Texture* texture = Texture::create();
    texture->setAliasTexParameters();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

/// The small atlas's page: body red; the rotated arm yellow for the left half of its upright
/// picture and green for the right; the hat blue.
Texture* smallPage() {
    return paintedTexture(64, 32, [](int x, int y) {
        // The half-open ranges match the atlas rectangles: body is 20 x 30 at 0, 0 and hat is 8 x
        // 6 at 40, 0. Changing kSmallAtlas means changing these too.
        if (x < 20 && y < 30) return kRed;
        // The arm is 10 x 4 upright but is stored turned, so on the page it takes 4 columns and 10
        // rows.
        if (x >= 20 && x < 24 && y < 10)
            return y >= 5 ? kYellow : kGreen; // upright left lies at the page bottom
        if (x >= 40 && x < 48 && y < 6) return kBlue;
        return kClear;
    });
}

class SkeletonRender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::headlessContext(), nullptr) << "no headless GL ES 2 context"; }
    // Names are registered with the class, not with one atlas, so they would carry over into the
    // next test. This runs before m_pool is destroyed.
    void TearDown() override { skel::Atlas::unregisterNamedTexture("small.png"); }
    AutoreleasePool m_pool;
};

} // namespace

TEST_F(SkeletonRender, DrawsRegionsWithRotationColoursAndBlendModes) {
    skel::Atlas::registerNamedTexture("small.png", smallPage());
    auto atlas = skel::Atlas::createFromText(skeltest::kSmallAtlas, "", &skel::Atlas::defaultTextureLoader(),
                                             "small.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->getPages()[0]->texture, nullptr);
    skel::AtlasAttachmentFactory loader(*atlas);
    skel::SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(skeltest::kSmallSkeleton, "small.json");
    ASSERT_NE(data, nullptr);

    Node* root = Node::create();
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    ASSERT_NE(node, nullptr);
    node->setPosition(50.f, 20.f);
    root->addChild(node);
    // The file gives this slot the colour ff000080, a half-transparent red that would hide the
    // difference between the yellow and green halves.
    node->findSlot("arm")->color = FloatColor{1.f, 1.f, 1.f, 1.f};

    Image* frame = test::renderNode(*root, 100, 100);
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "skeleton-small");
    // The body bone sits at 50, 20 + 10, so its 20 x 30 picture covers x 40..60 and y 15..45. The
    // arm bone is at 55, 30 and turned 90 degrees; the attachment's x of 5 therefore points up to
    // 55, 35 and its -90 cancels the turn. That leaves the arm upright on x 50..60, y 33..37.
    EXPECT_TRUE(near(pixelAt(*frame, 45, 25), kRed)) << str(pixelAt(*frame, 45, 25));    // body
    EXPECT_TRUE(near(pixelAt(*frame, 52, 35), kYellow)) << str(pixelAt(*frame, 52, 35)); // arm, upright left
    EXPECT_TRUE(near(pixelAt(*frame, 58, 35), kGreen)) << str(pixelAt(*frame, 58, 35));  // arm, upright right
    // The hat's 10 x 10 original is centred on 50, 60. With offset 1, 2 the packed 8 x 6 part
    // covers x 46..54 and y 57..63.
    EXPECT_TRUE(near(pixelAt(*frame, 50, 60), kBlue))
        << str(pixelAt(*frame, 50, 60)); // additive hat on nothing
    EXPECT_TRUE(near(pixelAt(*frame, 50, 66), kClear)) << str(pixelAt(*frame, 50, 66)); // trimmed off the hat
    EXPECT_TRUE(near(pixelAt(*frame, 30, 30), kClear));
    EXPECT_EQ(node->getBatches().size(), 2u); // normal blend for body and arm, additive for the hat

    // Half-transparent green arm over the red body; a node opacity halves everything.
    node->findSlot("arm")->color = FloatColor{1.f, 1.f, 1.f, 0.5f};
    frame = test::renderNode(*root, 100, 100);
    EXPECT_TRUE(near(pixelAt(*frame, 58, 35), RgbaColor{128, 128, 0, 255}, 3))
        << str(pixelAt(*frame, 58, 35));
    node->setOpacity(128);
    frame = test::renderNode(*root, 100, 100);
    // This point lies on the body outside the arm, so the arm's alpha plays no part. Red is halved
    // along with alpha because the frame holds premultiplied colours.
    EXPECT_TRUE(near(pixelAt(*frame, 45, 25), RgbaColor{128, 0, 0, 128}, 3)) << str(pixelAt(*frame, 45, 25));

    // The node's transform applies: flipped horizontally the arm points left.
    node->setOpacity(255);
    node->findSlot("arm")->color = FloatColor{};
    node->setScaleX(-1.f);
    frame = test::renderNode(*root, 100, 100);
    // Mirroring about x = 50 maps the earlier samples 52 and 58 to 48 and 42.
    EXPECT_TRUE(near(pixelAt(*frame, 48, 35), kYellow)) << str(pixelAt(*frame, 48, 35));
    EXPECT_TRUE(near(pixelAt(*frame, 42, 35), kGreen)) << str(pixelAt(*frame, 42, 35));
    const Rect box = node->getBoundingBox();
    // The body, symmetric about the node, and the mirrored arm both reach x = 40. The top is 63,
    // the edge of the packed hat, not 65 as its untrimmed size would give.
    EXPECT_NEAR(box.getMinX(), 40.f, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 63.f, 1e-3);
}

TEST_F(SkeletonRender, AOneRegionAtlasWithAFlippedOriginShowsThePictureUpsideDown) {
    // Top half red, bottom half blue.
    Texture* picture = paintedTexture(20, 30, [](int, int y) { return y < 15 ? kRed : kBlue; });
    skel::Atlas::registerNamedTexture("_slotTextureKey_", picture);
    skel::Atlas::registerNamedTexture("small.png", smallPage());
    auto atlas = skel::Atlas::createFromText(skeltest::kSmallAtlas, "", &skel::Atlas::defaultTextureLoader(),
                                             "small.atlas");
    skel::AtlasAttachmentFactory loader(*atlas);
    skel::SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(skeltest::kSmallSkeleton, "small.json");
    ASSERT_NE(data, nullptr);

    for (bool flip : {false, true}) {
        char text[512];
        // The flipped pass writes orig 20, -30 and offset 0, -30: the picture has to turn over in
        // place, still covering y 15..45. The page name is the registered key, and %f yields
        // decimals such as 20.000000, which the atlas parser has to accept.
        std::snprintf(
            text, sizeof text,
            "\n_slotTextureKey_\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzyattachment\n"
            "  rotate: false\n  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, %f\n  index: -1\n",
            20.f, 30.f, 20.f, flip ? -30.f : 30.f, flip ? -30.f : 0.f);
        auto one = skel::Atlas::createFromText(text, "", &skel::Atlas::defaultTextureLoader(), "generated");
        ASSERT_NE(one, nullptr);
        ASSERT_EQ(one->getPages()[0]->texture, picture);
        EXPECT_EQ(one->getPages()[0]->width, 20); // from the texture: the text has no size line
        skel::RegionAttachment replacement("zyattachment");
        replacement.width = 20.f;
        replacement.height = 30.f;
        replacement.setRegion(one->findRegion("zyattachment"));

        Node* root = Node::create();
        SkeletonNode* node = SkeletonNode::createWithData(data.get());
        node->setPosition(50.f, 20.f);
        root->addChild(node);
        node->findSlot("body")->setAttachment(&replacement);
        node->setAttachment("arm", "");
        node->setAttachment("hat", "");
        Image* frame = test::renderNode(*root, 100, 100);
        test::dumpImage(*frame, flip ? "skeleton-flipped" : "skeleton-unflipped");
        // Body spans y 15..45 on screen.
        const RgbaColor top = pixelAt(*frame, 50, 40), bottom = pixelAt(*frame, 50, 20);
        EXPECT_TRUE(near(top, flip ? kBlue : kRed)) << flip << " " << str(top);
        EXPECT_TRUE(near(bottom, flip ? kRed : kBlue)) << flip << " " << str(bottom);
        // The node is autoreleased and outlives this pass, while replacement is a local about to
        // be destroyed, so the slot must let go of it first.
        node->findSlot("body")->setAttachment(nullptr);
    }
    // TearDown removes only small.png, so this second name is taken out here.
    skel::Atlas::unregisterNamedTexture("_slotTextureKey_");
    EXPECT_EQ(skel::Atlas::findNamedTexture("_slotTextureKey_"), nullptr);
}

TEST_F(SkeletonRender, TwoColourTintFillsTheDarkPartsWithTheDarkColour) {
    const RgbaColor grey{128, 128, 128, 255};
    skel::Atlas::registerNamedTexture(
        "small.png", paintedTexture(64, 32, [&](int x, int y) { return x < 20 && y < 30 ? grey : kClear; }));
    auto atlas = skel::Atlas::createFromText(skeltest::kSmallAtlas, "", &skel::Atlas::defaultTextureLoader(),
                                             "small.atlas");
    skel::AtlasAttachmentFactory loader(*atlas);
    skel::SkeletonReader reader(loader);
    // The body slot gets a dark colour from a two-colour key.
    const char* json =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"body","bone":"root","attachment":"body","dark":"000000"}],
        "skins":[{"name":"default","attachments":{"body":{"body":{"width":20,"height":30}}}}],
        "animations":{"tint":{"slots":{"body":{"twoColor":[{"light":"ffffffff","dark":"ff0000"}]}}}}})";
    auto data = reader.readSkeletonData(json, "tint.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    Node* root = Node::create();
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    // The 20 x 30 body is centred on the root bone, so the sampled point 50, 50 is its middle.
    node->setPosition(50.f, 50.f);
    root->addChild(node);
    Image* frame = test::renderNode(*root, 100, 100);
    // Black dark colour: the picture as it is.
    EXPECT_TRUE(near(pixelAt(*frame, 50, 50), grey, 3)) << str(pixelAt(*frame, 50, 50));
    node->setAnimation(0, "tint", false);
    // The only key has no time and so lies at 0; a step of zero is enough to reach it.
    node->update(0.f);
    EXPECT_FLOAT_EQ(node->findSlot("body")->darkColor.r, 1.f);
    // Light adds 0.5 · 1 to each channel and dark adds (1 - 0.5) times its own value: red gives
    // 0.5 + 0.5 = 1, green and blue stay at 0.5, which is 128.
    frame = test::renderNode(*root, 100, 100);
    test::dumpImage(*frame, "skeleton-two-colour");
    // Grey 0.5 lit white plus its missing half filled with red.
    EXPECT_TRUE(near(pixelAt(*frame, 50, 50), RgbaColor{255, 128, 128, 255}, 3))
        << str(pixelAt(*frame, 50, 50));
    ASSERT_FALSE(node->getBatches().empty());
    EXPECT_NE(node->getBatches()[0].state, nullptr);
}
