/*
 * Draws small node trees into an offscreen GL frame, reads the pixels back and compares them with
 * colours worked out by hand. A tree goes through renderNode or a FrameRenderer, which returns an
 * image to probe; pixelAt counts y upwards, like the scene's points. Nodes declared inside the
 * tests paint nothing: their draw() queues a state command, so their place in the tree decides
 * which siblings it touches. The last test leaves out the tree and fills the renderer's queue
 * directly. Renderer and Stage are shared between tests, so two tests also check that state is
 * back to its default after the frame.
 */
#include "HeadlessGL.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::near;
using test::pixelAt;
using test::str;

// A texture of one straight-alpha colour, premultiplied on upload like pictures from files.
Texture* solidTexture(RgbaColor straight, int w = 8, int h = 8) {
    Image* image = Image::create();
    EXPECT_TRUE(image->initWithColor(w, h, straight, false));
    // Turns {255, 0, 0, 128} into (128, 0, 0, 128). It has to come before the upload, because the
    // expected blend results start from premultiplied source values.
    image->premultiplyAlpha();
    Texture* texture = Texture::create();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

// Places a texture so that (x, y) is its lower left corner and it covers w by h points, whatever
// its pixel size. The scale is the ratio of the two: an 8 pixel texture shown 4 points wide gets
// 0.5. The texture must already hold a picture, or the division has no valid size.
Sprite* spriteAt(Texture* texture, float x, float y, float w, float h) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0.f, 0.f});
    sprite->setPosition(x, y);
    sprite->setScale(w / texture->getPixelsWide(), h / texture->getPixelsHigh());
    return sprite;
}

class RendererTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test uploads a texture without
    // a context.
    void SetUp() override { ASSERT_NE(test::headlessContext(), nullptr) << "no headless GL ES 2 context"; }
    // Lives as long as the fixture. Tests do not release what the create() functions give them,
    // but they do release what they make with new.
    AutoreleasePool m_pool;
};

// One row of the table: the name becomes the test's suffix and so must be letters and digits, and
// expected is the colour inside the sprite after blending.
struct BlendCase {
    const char* name;
    BlendFactors blend;
    RgbaColor expected;
};

// Destination: opaque blue. Source: red at alpha 128 (premultiplied to 128,0,0,128).
class BlendFactorsTest : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendFactorsTest, CombinesSourceAndDestinationByFactors) {
    const BlendCase& c = GetParam();
    Node* root = Node::create();
    root->addChild(ColorLayer::create({0, 0, 255, 255}, 16.f, 16.f));
    Sprite* sprite = spriteAt(solidTexture({255, 0, 0, 128}), 4.f, 4.f, 8.f, 8.f);
    // Replaces the factors the sprite chose from its texture's alpha mode.
    sprite->setBlendFunc(c.blend);
    root->addChild(sprite);
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    // The sprite covers pixels 4 to 11 both ways, so (8, 8) lies inside it and (1, 1) shows the
    // bare layer.
    RgbaColor inside = pixelAt(*frame, 8, 8);
    EXPECT_TRUE(near(inside, c.expected)) << c.name << ": got " << str(inside) << " want " << str(c.expected);
    // Outside the sprite the destination is untouched.
    EXPECT_TRUE(near(pixelAt(*frame, 1, 1), {0, 0, 255, 255})) << str(pixelAt(*frame, 1, 1));
}

// Premultiplied keeps 127/255 of the blue: 128 + 0 red, 127 blue, 128 + 127 = 255 alpha. Erase
// scales the destination by that same 127/255, keepOnly by 128/255, and neither adds any red.
// Replace leaves the source as it is. Additive multiplies the source by its alpha once more, 128 ×
// 128 / 255 = 64, and adds it to an untouched destination, with alpha clamped at 255.
INSTANTIATE_TEST_SUITE_P(
    Factors, BlendFactorsTest,
    ::testing::Values(BlendCase{"premultiplied", BlendFactors::premultiplied(), {128, 0, 127, 255}},
                      BlendCase{"erase", BlendFactors::erase(), {0, 0, 127, 127}},
                      BlendCase{"keepOnly", BlendFactors::keepOnly(), {0, 0, 128, 128}},
                      BlendCase{"replace", BlendFactors::disable(), {128, 0, 0, 128}},
                      BlendCase{"additive", BlendFactors::additive(), {64, 0, 255, 255}}),
    [](const auto& p) { return std::string(p.param.name); });

struct EquationCase {
    const char* name;
    BlendEquation equation;
    RgbaColor expected;
};

class BlendEquationTest : public RendererTest, public ::testing::WithParamInterface<EquationCase> {};

// Destination (200,100,50,255), source (60,60,60,255), factors (one, one).
TEST_P(BlendEquationTest, AppliesEquationOnlyWhereAskedAndRestoresAdd) {
    const EquationCase& c = GetParam();
    Renderer& renderer = Renderer::getInstance();
    Texture* grey = solidTexture({60, 60, 60, 255});
    Node* root = Node::create();
    root->addChild(ColorLayer::create({200, 100, 50, 255}, 16.f, 16.f));
    Sprite* left = spriteAt(grey, 0.f, 0.f, 8.f, 16.f);
    // With both factors at one the two colours reach the equation unscaled, so the result depends
    // on the equation alone.
    left->setBlendFunc({blend::kOne, blend::kOne});
    // Same texture and same factors as the left sprite, so the two could share a batch; the
    // equation command between them has to split it.
    Sprite* right = spriteAt(grey, 8.f, 0.f, 8.f, 16.f);
    right->setBlendFunc({blend::kOne, blend::kOne});
    // The equation command sits between the layer and the left sprite; add comes back after it.
    struct Marker : Node {
        // Add by default, so the second marker restores the normal equation without being set up.
        BlendEquation eq = BlendEquation::Add;
        void draw(Renderer& r, const AffineTransform&, uint32_t) override { r.addBlendEquation(0.f, eq); }
    };
    auto* before = new Marker();
    before->eq = c.equation;
    auto* after = new Marker();
    root->addChild(before);
    root->addChild(left);
    root->addChild(after);
    root->addChild(right);
    // The tree holds its own reference after addChild; this gives up the one that came from new.
    before->release();
    after->release();
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 4, 8), c.expected)) << c.name << ": " << str(pixelAt(*frame, 4, 8));
    // 200 + 60 overflows and clamps to 255; the other channels give 100 + 60 = 160 and 50 + 60 =
    // 110.
    EXPECT_TRUE(near(pixelAt(*frame, 12, 8), {255, 160, 110, 255}))
        << "add not restored: " << str(pixelAt(*frame, 12, 8));
    EXPECT_EQ(renderer.getBlendEquation(), BlendEquation::Add);
}

// Subtract is source minus destination: 60 − 200 and 60 − 100 clamp to 0, 60 − 50 leaves 10, and
// alpha 255 − 255 gives 0. ReverseSubtract swaps the operands: 200 − 60 = 140, 100 − 60 = 40, and
// 50 − 60 clamps to 0.
INSTANTIATE_TEST_SUITE_P(
    Equations, BlendEquationTest,
    ::testing::Values(EquationCase{"add", BlendEquation::Add, {255, 160, 110, 255}},
                      EquationCase{"subtract", BlendEquation::Subtract, {0, 0, 10, 0}},
                      EquationCase{"reverseSubtract", BlendEquation::ReverseSubtract, {140, 40, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RendererTest, ScissorLimitsDrawingToTheBoxInPointsOfTheView) {
    // Frame 64×64 pixels for a 32×32 design: one point is two pixels.
    struct Scissor : Node {
        bool on = true;
        Rect box;
        void draw(Renderer& r, const AffineTransform&, uint32_t) override {
            r.addScissorInPoints(0.f, on, box);
        }
    };
    Node* root = Node::create();
    auto* on = new Scissor();
    // In points x runs from 4 to 14 and y from 8 to 14. Doubled, that is 8 to 28 and 16 to 28 with
    // the far edge excluded.
    on->box = Rect(4.f, 8.f, 10.f, 6.f);
    auto* off = new Scissor();
    off->on = false;
    root->addChild(on);
    // Fills the whole design, so any edge seen in the green comes from the scissor and not from
    // the layer.
    root->addChild(ColorLayer::create({0, 255, 0, 255}, 32.f, 32.f));
    root->addChild(off);
    // Drawn after the scissor is switched off: must not be clipped.
    root->addChild(spriteAt(solidTexture({255, 0, 0, 255}), 28.f, 28.f, 4.f, 4.f));
    on->release();
    off->release();

    auto* context = test::headlessContext(64, 64);
    ASSERT_NE(context, nullptr);
    Stage& director = Stage::getInstance();
    director.setFrameSize({64.f, 64.f});
    // Both axes give 64 / 32 = 2, so the view fills the frame without bars.
    director.setDesignResolutionSize(32.f, 32.f, ResolutionPolicy::ShowAll);
    FrameRenderer frameRenderer(*context);
    // A transparent clear lets alpha 0 stand for "nothing was drawn here" in the checks below.
    frameRenderer.setClearColor({0.f, 0.f, 0.f, 0.f});
    frameRenderer.renderFrame(*root, nullptr);
    Image* frame = frameRenderer.captureFrame();
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "render_scissor");
    // Box in pixels: x 8..27, y 16..27.
    EXPECT_TRUE(near(pixelAt(*frame, 8, 16), {0, 255, 0, 255})) << str(pixelAt(*frame, 8, 16));
    EXPECT_TRUE(near(pixelAt(*frame, 27, 27), {0, 255, 0, 255})) << str(pixelAt(*frame, 27, 27));
    // These four probes sit one pixel beyond the left, right, lower and upper edge, so a box that
    // is off by a single pixel fails.
    EXPECT_EQ(pixelAt(*frame, 7, 20).a, 0) << str(pixelAt(*frame, 7, 20));
    EXPECT_EQ(pixelAt(*frame, 28, 20).a, 0);
    EXPECT_EQ(pixelAt(*frame, 20, 15).a, 0);
    EXPECT_EQ(pixelAt(*frame, 20, 28).a, 0);
    // The sprite at 28 to 32 points covers pixels 56 to 63, far outside the box.
    EXPECT_TRUE(near(pixelAt(*frame, 60, 60), {255, 0, 0, 255})) << str(pixelAt(*frame, 60, 60));
    EXPECT_FALSE(Renderer::getInstance().isScissorEnabled());
}

TEST_F(RendererTest, DesignPointsFillAndCropTheFrame) {
    // A 20×10 pixel frame showing a 10×10 design: scale 2, the design's bottom and top 2.5
    // points are cropped.
    auto* context = test::headlessContext(20, 10);
    ASSERT_NE(context, nullptr);
    Stage& director = Stage::getInstance();
    director.setFrameSize({20.f, 10.f});
    // NoBorder takes the larger of 20 / 10 and 10 / 10, which is 2. The 10 pixel height then shows
    // 5 of the 10 design points, and the missing 5 are split evenly between bottom and top.
    director.setDesignResolutionSize(10.f, 10.f, ResolutionPolicy::NoBorder);
    Node* root = Node::create();
    ColorLayer* bottom = ColorLayer::create({255, 0, 0, 255}, 10.f, 2.5f); // cropped away
    ColorLayer* middle = ColorLayer::create({0, 255, 0, 255}, 5.f, 5.f);   // design (0..5, 2.5..7.5)
    middle->setPosition(0.f, 2.5f);
    root->addChild(bottom);
    root->addChild(middle);
    FrameRenderer frameRenderer(*context);
    frameRenderer.setClearColor({0.f, 0.f, 0.f, 0.f});
    frameRenderer.renderFrame(*root, nullptr);
    Image* frame = frameRenderer.captureFrame();
    ASSERT_NE(frame, nullptr);
    // The corners of the middle layer: x 0 to 5 becomes pixels 0 to 9, and y 2.5 to 7.5 becomes (y
    // − 2.5) × 2, again 0 to 9.
    for (int x : {0, 9})
        for (int y : {0, 9})
            EXPECT_TRUE(near(pixelAt(*frame, x, y), {0, 255, 0, 255})) << x << "," << y;
    EXPECT_EQ(pixelAt(*frame, 10, 0).a, 0) << "design x 5 is pixel 10";
    // The red layer ends at y 2.5, exactly the lower edge of the frame, so its colour must not
    // leak into the bottom row.
    for (int x = 0; x < 20; ++x)
        EXPECT_NE(pixelAt(*frame, x, 0), RgbaColor(255, 0, 0, 255)) << x;
}

TEST_F(RendererTest, ViewportCommandSqueezesTheViewUntilRestored) {
    struct Viewport : Node {
        Rect box;
        bool restore = false;
        void draw(Renderer& r, const AffineTransform&, uint32_t) override {
            r.addViewport(0.f, box, restore);
        }
    };
    Node* root = Node::create();
    auto* squeeze = new Viewport();
    // Half the view in both directions, so a point at 16 lands on pixel 8.
    squeeze->box = Rect(0.f, 0.f, 8.f, 8.f);
    auto* restore = new Viewport();
    restore->restore = true;
    root->addChild(squeeze);
    root->addChild(ColorLayer::create({0, 255, 0, 255}, 16.f, 16.f)); // the whole view, squeezed
    root->addChild(restore);
    // Restored, this covers pixels 12 to 15. Under the squeezed viewport it would land on 6 to 7,
    // leaving (14, 14) empty and painting (7, 7) red.
    Sprite* marker = spriteAt(solidTexture({255, 0, 0, 255}), 12.f, 12.f, 4.f, 4.f);
    root->addChild(marker);
    squeeze->release();
    restore->release();
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 7, 7), {0, 255, 0, 255})) << str(pixelAt(*frame, 7, 7));
    EXPECT_EQ(pixelAt(*frame, 9, 9).a, 0) << str(pixelAt(*frame, 9, 9));
    EXPECT_TRUE(near(pixelAt(*frame, 14, 14), {255, 0, 0, 255}))
        << "not restored: " << str(pixelAt(*frame, 14, 14));
}

TEST_F(RendererTest, BatchesNeighboursWithTheSameStateAndCountsDrawCalls) {
    Texture* a = solidTexture({255, 0, 0, 255});
    Texture* b = solidTexture({0, 0, 255, 255});
    struct Case {
        const char* name;
        std::vector<int> textures; // 0 = a, 1 = b
        uint32_t drawCalls;
    };
    // A change of texture ends a batch. Fifty sprites of one texture need one call, two runs need
    // two, and eight alternating sprites share nothing with their neighbours and need eight.
    const Case cases[] = {
        {"one texture", std::vector<int>(50, 0), 1},
        {"two runs", {0, 0, 0, 1, 1, 1}, 2},
        {"alternating", {0, 1, 0, 1, 0, 1, 0, 1}, 8},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        // Lays the sprites out in rows of eight, 2 points apart. Fifty of them end in row 6 at y
        // 14, so all stay inside the 16 point view and none is cut, which could change the vertex
        // count.
        for (size_t i = 0; i < c.textures.size(); ++i)
            root->addChild(spriteAt(c.textures[i] ? b : a, float(i % 8) * 2.f, float(i / 8) * 2.f, 2.f, 2.f));
        ASSERT_NE(test::renderNode(*root, 16, 16), nullptr);
        const RenderStats& stats = Renderer::getInstance().getLastFrameStats();
        EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
        // Batching joins draw calls but not corners: each sprite still brings four vertices, so
        // fifty make 200.
        EXPECT_EQ(stats.vertices, c.textures.size() * 4) << c.name;
    }
}

// A picture whose every texel differs, so a wrong texture coordinate after cutting shows; filtered,
// so rounding at a texel's edge does not jump to the neighbour.
Texture* rampTexture() {
    constexpr int kSize = 16;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &px[(size_t(y) * kSize + x) * 4];
            // The largest index is 15, so red and green reach 240 and blue falls to 135, with no
            // byte wrapping round. Alpha is 255 throughout, which makes straight and premultiplied
            // values the same.
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t(255 - x * 8), p[3] = 255;
        }
    Image* image = Image::create();
    EXPECT_TRUE(image->initWithRawData(px, kSize, kSize, true));
    Texture* texture = Texture::create();
    texture->setAntiAliasTexParameters();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

TEST_F(RendererTest, GeometryReachingOutsideTheFrameShowsTheSameInside) {
    // The same 32-point scene drawn whole into a 64-pixel frame and reaching out over every edge
    // of a 16-pixel one: what the small frame shows must match the big one's pixels, whether the
    // geometry was cut as a rectangle (plain, flipped and gradient quads) or as triangles
    // (a rotated sprite, a repeating picture's wide coordinates).
    const auto scene = [](float offset) {
        Node* root = Node::create();
        Node* content = Node::create();
        content->setPosition(offset, offset);
        root->addChild(content);
        // The diagonal direction changes the colour along both axes, so a bad cut on either one
        // shows.
        GradientLayer* gradient = GradientLayer::create({255, 0, 0, 255}, {0, 0, 255, 255}, {1.f, 1.f});
        gradient->setContentSize({32.f, 12.f});
        content->addChild(gradient);
        Sprite* plain = spriteAt(rampTexture(), 0.f, 12.f, 20.f, 20.f);
        content->addChild(plain);
        Sprite* flipped = spriteAt(rampTexture(), 20.f, 12.f, 12.f, 20.f);
        flipped->setFlippedX(true);
        content->addChild(flipped);
        Sprite* turned = spriteAt(rampTexture(), 16.f, 16.f, 16.f, 16.f);
        // Moves the anchor after spriteAt, so (16, 16) is now the centre of the sprite and also of
        // the part the small frame shows. Turned by 30 degrees it reaches about 10.9 points each
        // way, past the 8 that are visible, so it crosses all four edges.
        turned->setAnchorPoint({0.5f, 0.5f});
        turned->setRotation(30.f);
        content->addChild(turned);
        return root;
    };
    Image* whole = test::renderNode(*scene(16.f), 64, 64);
    ASSERT_NE(whole, nullptr);
    Image* cut = test::renderNode(*scene(-8.f), 16, 16);
    ASSERT_NE(cut, nullptr);
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The big frame shifts the scene by 16 and the small one by −8, a difference of 24.
            // Small pixel (0, 0) is scene point 8, which is pixel 24 in the big frame.
            const RgbaColor want = pixelAt(*whole, x + 24, y + 24), got = pixelAt(*cut, x, y);
            // The counter moves on for each mismatch, but only the first five are printed. The
            // tolerance of 3 absorbs rounding in the filtered and interpolated colours.
            if (!near(got, want, 3) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << str(got) << " want " << str(want);
        }
    EXPECT_EQ(differing, 0);
    // Two empty frames would also match, so this makes sure something was drawn.
    EXPECT_NE(pixelAt(*cut, 0, 0).a, 0) << "the gradient reaches the corner";
}

TEST_F(RendererTest, OrdersByGlobalZThenSceneOrder) {
    Node* root = Node::create();
    Sprite* red = spriteAt(solidTexture({255, 0, 0, 255}), 0.f, 0.f, 16.f, 16.f);
    Sprite* green = spriteAt(solidTexture({0, 255, 0, 255}), 0.f, 0.f, 8.f, 16.f);
    Sprite* blue = spriteAt(solidTexture({0, 0, 255, 255}), 8.f, 0.f, 8.f, 16.f);
    // Red comes last in the tree but has the lowest global z: it is drawn first, under the others.
    // Green and blue share z 0 and keep tree order.
    red->setGlobalZOrder(-1.f);
    root->addChild(green);
    root->addChild(blue);
    root->addChild(red);
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    // Red covers the whole view; drawn in tree order it would hide both halves and these probes
    // would read red.
    EXPECT_TRUE(near(pixelAt(*frame, 4, 8), {0, 255, 0, 255})) << str(pixelAt(*frame, 4, 8));
    EXPECT_TRUE(near(pixelAt(*frame, 12, 8), {0, 0, 255, 255})) << str(pixelAt(*frame, 12, 8));
}

TEST_F(RendererTest, CustomCommandRunsAtItsPlaceAfterEarlierDrawing) {
    Renderer& renderer = Renderer::getInstance();
    auto* context = test::headlessContext(16, 16);
    ASSERT_NE(context, nullptr);
    // No FrameRenderer is involved here, so the target, the viewport and the view size are set by
    // hand.
    renderer.setView(context->getFramebuffer(), Rect(0.f, 0.f, 16.f, 16.f), Size(16.f, 16.f));
    Texture* red = solidTexture({255, 0, 0, 255});
    std::vector<std::string> log;
    renderer.addQuads(0.f, red, nullptr, BlendFactors::premultiplied(), &spriteAt(red, 0, 0, 1, 1)->getQuad(),
                      1);
    // Reads the draw count while the queue is running. It is 1 only if the quad queued before it
    // has already been submitted rather than left waiting in a batch.
    renderer.addCustom(0.f, [&] { log.push_back("first:" + std::to_string(renderer.getStats().drawCalls)); });
    renderer.addCustom(-5.f, [&] { log.push_back("lowest z"); });
    // The group takes its place in the outer queue at z 0, and the z values inside it sort only
    // among themselves. So "group z3" runs before the outer "z2".
    renderer.pushGroup(0.f);
    renderer.addCustom(3.f, [&] { log.push_back("group z3"); });
    renderer.addCustom(1.f, [&] { log.push_back("group z1"); });
    renderer.popGroup();
    renderer.addCustom(2.f, [&] { log.push_back("z2"); });
    // Starts the count at zero just before the queue runs, so "first:1" counts this quad and
    // nothing earlier.
    renderer.resetStats();
    renderer.render();
    const std::vector<std::string> expected = {"lowest z", "first:1", "group z1", "group z3", "z2"};
    EXPECT_EQ(log, expected);
    // Rendering must also empty the queue, or the callbacks, which refer to local variables of
    // this test, would remain queued after it ends.
    EXPECT_FALSE(renderer.hasQueuedCommands());
}

} // namespace
} // namespace eng
