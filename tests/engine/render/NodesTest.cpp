/*
 * Draws small scene graphs off screen and checks single pixels of the result, covering nine-slice
 * sprites, clipping, render textures, progress bars, gradients and atlas frames. A test paints its
 * textures from a function, hangs the nodes under a plain root, has test::renderNode draw that
 * root into an Image and probes the picture. Two row orders are in play: pixelAt counts y from the
 * bottom, as the scene does, while Image::getPixel counts from the top. The tests share the one
 * Renderer instance, so some also check that its stencil depth, queue and statistics come out as
 * expected.
 */
#include "HeadlessGL.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/AtlasFrame.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace eng {
namespace {

using test::near;
using test::pixelAt;
using test::str;

// kClear serves both as the transparent texel when painting and as the expected value where
// nothing was drawn, so checks for empty pixels can compare exactly.
constexpr RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kGrey{128, 128, 128, 255}, kClear{0, 0, 0, 0};

// A picture painted by `paint(x, y)` (y from the top), straight alpha, premultiplied on upload,
// nearest filtering so edges stay exact.
Texture* paintedTexture(int w, int h, const std::function<RgbaColor(int, int)>& paint) {
    Image* image = Image::create();
    EXPECT_TRUE(image->initWithColor(w, h, kClear, false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, paint(x, y));
    // Runs after the last setPixel because the painter hands over straight alpha: white with alpha
    // 100 becomes (100, 100, 100, 100) here.
    image->premultiplyAlpha();
    Texture* texture = Texture::create();
    texture->setAliasTexParameters();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

// Base fixture for these tests. A failed ASSERT in SetUp makes gtest skip the test body, so no
// body runs without a context. The pool is a member and so lives through the whole body; objects
// from create() are used without a matching release, whereas nodes made with new are released by
// hand.
class NodesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::headlessContext(), nullptr) << "no headless GL ES 2 context"; }
    AutoreleasePool m_pool;
};

// 12×12 picture: 4×4 corners red (top-left), green (top-right), blue (bottom-left), yellow
// (bottom-right); grey elsewhere. Cap insets (4, 4, 4, 4).
Texture* cornersTexture() {
    return paintedTexture(12, 12, [](int x, int y) {
        // The bands are half open: 0..3, 4..7 and 8..11 on each axis. A pixel in the middle band
        // of either axis matches no corner and falls through to grey.
        bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
        if (left && top) return kRed;
        if (right && top) return kGreen;
        if (left && bottom) return kBlue;
        if (right && bottom) return kYellow;
        return kGrey;
    });
}

// The insets cut the 12×12 picture into 4-pixel bands. At 40×24 the corners keep their size, so
// the centre band grows from 4 to 40 - 4 - 4 = 32 columns and from 4 to 24 - 4 - 4 = 16 rows.
TEST_F(NodesTest, NineSliceKeepsCornersAndStretchesTheRest) {
    NineSliceSprite* nine = NineSliceSprite::createWithTexture(cornersTexture(), Rect(4.f, 4.f, 4.f, 4.f));
    ASSERT_NE(nine, nullptr);
    // With the anchor at the lower left corner and no position set, node coordinates equal frame
    // pixels, which is what the probe numbers rely on.
    nine->setAnchorPoint({0.f, 0.f});
    nine->setPreferredSize({40.f, 24.f});
    Node* root = Node::create();
    root->addChild(nine);
    Image* frame = test::renderNode(*root, 40, 24);
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "render_nineslice");
    struct Probe {
        int x, y;
        RgbaColor want;
    };
    // Corners stay 4×4 at the four corners of the 40×24 box; just past them is the grey edge.
    const Probe probes[] = {{0, 23, kRed},    {3, 20, kRed},    {4, 20, kGrey},   {3, 19, kGrey},
                            {39, 23, kGreen}, {36, 20, kGreen}, {35, 20, kGrey},  {0, 0, kBlue},
                            {3, 3, kBlue},    {39, 0, kYellow}, {36, 3, kYellow}, {20, 12, kGrey}};
    // The probes sit on both sides of a border: (3, 20) is the innermost red pixel, (4, 20) and
    // (3, 19) are its grey neighbours. A corner that is one pixel too wide or too narrow fails.
    for (const Probe& p : probes)
        EXPECT_TRUE(near(pixelAt(*frame, p.x, p.y), p.want))
            << "(" << p.x << "," << p.y << ") " << str(pixelAt(*frame, p.x, p.y)) << " want " << str(p.want);
}

// Two nodes share one texture in a single frame: one is smaller than its borders, the other has
// slicing switched off. They stand side by side, at x 0..5 and x 8..31, so neither covers the
// other's probes.
TEST_F(NodesTest, NineSliceSmallerThanItsBordersShrinksThemAndOffStretchesWhole) {
    Texture* texture = cornersTexture();
    NineSliceSprite* small = NineSliceSprite::createWithTexture(texture, Rect(4.f, 4.f, 4.f, 4.f));
    small->setAnchorPoint({0.f, 0.f});
    // The borders would need 4 + 4 = 8 pixels on each axis but only 6 are there, so they have to
    // shrink in proportion to 3 + 3.
    small->setPreferredSize({6.f, 6.f});
    NineSliceSprite* whole = NineSliceSprite::createWithTexture(texture, Rect(4.f, 4.f, 4.f, 4.f));
    whole->setAnchorPoint({0.f, 0.f});
    whole->setPosition(8.f, 0.f);
    whole->setPreferredSize({24.f, 24.f});
    // The insets stay set on this node; switching slicing off must make it ignore them and stretch
    // the picture evenly from 12×12 to 24×24.
    whole->setScale9Enabled(false);
    Node* root = Node::create();
    root->addChild(small);
    root->addChild(whole);
    Image* frame = test::renderNode(*root, 32, 24);
    ASSERT_NE(frame, nullptr);
    // 6×6: each border gets 3 pixels, no centre.
    EXPECT_TRUE(near(pixelAt(*frame, 2, 3), kRed)) << str(pixelAt(*frame, 2, 3));
    // The four probes surround the point (3, 3) where the shrunken corners meet, so any grey left
    // between them would show up here.
    EXPECT_TRUE(near(pixelAt(*frame, 3, 3), kGreen)) << str(pixelAt(*frame, 3, 3));
    EXPECT_TRUE(near(pixelAt(*frame, 2, 2), kBlue)) << str(pixelAt(*frame, 2, 2));
    EXPECT_TRUE(near(pixelAt(*frame, 3, 2), kYellow)) << str(pixelAt(*frame, 3, 2));
    // Scale-9 off: the picture scaled by 2, so the red corner is 8 pixels wide.
    EXPECT_TRUE(near(pixelAt(*frame, 8 + 7, 23 - 7), kRed)) << str(pixelAt(*frame, 15, 16));
    // The red corner covers x 8..15 and y 16..23 of the frame. (15, 16) is its innermost pixel and
    // (16, 16) the first grey one; with slicing still on, red would end at x 11.
    EXPECT_TRUE(near(pixelAt(*frame, 8 + 8, 23 - 7), kGrey)) << str(pixelAt(*frame, 16, 16));
}

// The insets refer to the original 12×12 picture, not to the 8×12 stored part. Original columns
// 8..11, the whole right border, have no stored pixels and must come out empty instead of being
// filled from the stored grey.
TEST_F(NodesTest, NineSliceOfATrimmedFrameSlicesTheUntrimmedPicture) {
    // The corners picture with its right third trimmed away: 8×12 stored, 12×12 originally, its
    // centre 2 pixels left of the original's.
    Texture* trimmed = paintedTexture(8, 12, [](int x, int y) {
        bool left = x < 4, top = y < 4, bottom = y >= 8;
        if (left && top) return kRed;
        if (left && bottom) return kBlue;
        return kGrey;
    });
    // The offset runs from the original's centre to the stored part's centre: 8 / 2 - 12 / 2 = -2
    // in x and 0 in y, as the full height is stored.
    AtlasFrame* frame =
        AtlasFrame::createWithTexture(trimmed, Rect(0.f, 0.f, 8.f, 12.f), false, {-2.f, 0.f}, {12.f, 12.f});
    NineSliceSprite* nine = NineSliceSprite::createWithSpriteFrame(frame, Rect(4.f, 4.f, 4.f, 4.f));
    ASSERT_NE(nine, nullptr);
    // The original size is reported, not the stored 8×12; the slicing below depends on it.
    EXPECT_EQ(nine->getOriginalSize(), Size(12.f, 12.f));
    nine->setAnchorPoint({0.f, 0.f});
    nine->setPreferredSize({40.f, 24.f});
    Node* root = Node::create();
    root->addChild(nine);
    Image* image = test::renderNode(*root, 40, 24);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(pixelAt(*image, 1, 22), kRed)) << str(pixelAt(*image, 1, 22));
    EXPECT_TRUE(near(pixelAt(*image, 1, 1), kBlue)) << str(pixelAt(*image, 1, 1));
    EXPECT_TRUE(near(pixelAt(*image, 20, 22), kGrey)) << str(pixelAt(*image, 20, 22));
    // At width 40 the left border takes x 0..3, the centre x 4..35 and the right border x 36..39.
    // Column 35 is therefore the last one with stored pixels behind it, and 37 and 38 lie in the
    // trimmed border.
    EXPECT_TRUE(near(pixelAt(*image, 35, 12), kGrey)) << str(pixelAt(*image, 35, 12));
    EXPECT_EQ(pixelAt(*image, 37, 22), kClear) << "the trimmed-away corner stays empty";
    EXPECT_EQ(pixelAt(*image, 38, 1), kClear);
}

// Pure red has the luminance 0.299 × 255 ≈ 76, expected in all three colour channels with alpha
// unchanged. The tolerance of 3 leaves room for rounding in the shader.
TEST_F(NodesTest, NineSliceGreyStateDrawsLuminance) {
    NineSliceSprite* nine =
        NineSliceSprite::createWithTexture(paintedTexture(4, 4, [](int, int) { return kRed; }));
    nine->setAnchorPoint({0.f, 0.f});
    nine->setState(NineSliceSprite::State::Gray);
    Node* root = Node::create();
    root->addChild(nine);
    Image* frame = test::renderNode(*root, 4, 4);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 1, 1), {76, 76, 76, 255}, 3)) << str(pixelAt(*frame, 1, 1));
}

// One row of the clipping table: the settings of the clip node and the expected result in each of
// the three regions of the frame.
struct ClipCase {
    const char* name;
    // Compared with the stencil picture's alpha as a fraction: the faint half has 100 / 255 ≈
    // 0.39. The value 1 is a special case that lets the stencil's whole rectangle through,
    // whatever its alpha; the "geometry" row expects the faint half to show.
    float threshold;
    bool inverted;
    bool opaqueHalf, faintHalf, outside; // does the green content show there?
};

// Adds the table parameter to NodesTest, so the context check and the pool apply to each row as
// well.
class ClippingTest : public NodesTest, public ::testing::WithParamInterface<ClipCase> {};

// Stencil picture 16×16 at the left of a 32×16 frame: left half alpha 255, right half alpha 100
// (0.39). The content is a green layer over the whole frame.
TEST_P(ClippingTest, ContentShowsOnlyWhereTheStencilAlphaIsAboveTheThreshold) {
    const ClipCase& c = GetParam();
    Sprite* stencil = Sprite::createWithTexture(paintedTexture(16, 16, [](int x, int) {
        return x < 8 ? RgbaColor{255, 255, 255, 255} : RgbaColor{255, 255, 255, 100};
    }));
    stencil->setAnchorPoint({0.f, 0.f});
    ClipNode* clip = ClipNode::create(stencil);
    clip->setAlphaThreshold(c.threshold);
    clip->setInverted(c.inverted);
    // The content is twice as wide as the stencil, so columns 16..31 show what happens where the
    // stencil draws nothing at all.
    clip->addChild(ColorLayer::create(kGreen, 32.f, 16.f));
    Node* root = Node::create();
    root->addChild(clip);
    // Drawn after the clipping node: never clipped.
    Sprite* after = Sprite::createWithTexture(paintedTexture(2, 2, [](int, int) { return kRed; }));
    after->setAnchorPoint({0.f, 0.f});
    // Covers x 30..31 and y 14..15, outside the stencil and away from row 4, which the region
    // probes use. In the inverted case green is drawn there too, and the red sprite must end up on
    // top of it.
    after->setPosition(30.f, 14.f);
    root->addChild(after);
    Image* frame = test::renderNode(*root, 32, 16);
    ASSERT_NE(frame, nullptr);
    auto shows = [&](int x) { return near(pixelAt(*frame, x, 4), kGreen); };
    // Exact comparison, unlike shows(): a clipped pixel is left as it was cleared, so there is no
    // rounding to allow for.
    auto empty = [&](int x) { return pixelAt(*frame, x, 4) == kClear; };
    // Columns 3, 12 and 24 each lie well inside their region, so the result does not hang on how
    // the edges at 8 and 16 are rounded.
    EXPECT_TRUE(c.opaqueHalf ? shows(3) : empty(3))
        << c.name << " opaque half: " << str(pixelAt(*frame, 3, 4));
    EXPECT_TRUE(c.faintHalf ? shows(12) : empty(12))
        << c.name << " faint half: " << str(pixelAt(*frame, 12, 4));
    EXPECT_TRUE(c.outside ? shows(24) : empty(24)) << c.name << " outside: " << str(pixelAt(*frame, 24, 4));
    EXPECT_TRUE(near(pixelAt(*frame, 31, 15), kRed))
        << "stencil state leaked: " << str(pixelAt(*frame, 31, 15));
    // The clip node has to undo its stencil level when it is done; a level left over would clip
    // whatever is drawn next.
    EXPECT_EQ(Renderer::getInstance().getStencilDepth(), 0);
}

// The faint alpha of 0.39 lies between the thresholds 0.2 and 0.5, so it passes one and fails the
// other. Inverting at 0.5 swaps all three regions, so the area outside the stencil shows as well.
// The names become part of the gtest names and must be unique there, made of letters, digits and
// underscores, hence above_0_2.
INSTANTIATE_TEST_SUITE_P(Thresholds, ClippingTest,
                         ::testing::Values(ClipCase{"geometry", 1.f, false, true, true, false},
                                           ClipCase{"above_half", 0.5f, false, true, false, false},
                                           ClipCase{"above_0_2", 0.2f, false, true, true, false},
                                           ClipCase{"inverted_above_half", 0.5f, true, false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The inner clip must narrow the outer one, not replace it, which leaves x 10..19 and y 0..7.
// Column 5 is only in the outer stencil, column 25 only in the inner one and column 15 in both.
TEST_F(NodesTest, NestedClippingShowsTheIntersection) {
    auto box = [](float x, float w) {
        Sprite* s = Sprite::createWithTexture(paintedTexture(2, 2, [](int, int) { return kRed; }));
        s->setAnchorPoint({0.f, 0.f});
        s->setPosition(x, 0.f);
        // The texture is 2×2, so the scale is half the wanted size: w = 22 gives a factor of 11,
        // and the factor 4 gives a height of 8. Both stencils thus end below row 12.
        s->setScale(w / 2.f, 4.f);
        return s;
    };
    ClipNode* outer = ClipNode::create(box(0.f, 20.f));  // x 0..20
    ClipNode* inner = ClipNode::create(box(10.f, 22.f)); // x 10..32
    inner->addChild(ColorLayer::create(kGreen, 32.f, 16.f));
    outer->addChild(inner);
    Node* root = Node::create();
    root->addChild(outer);
    Image* frame = test::renderNode(*root, 32, 16);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(pixelAt(*frame, 5, 4), kClear);
    EXPECT_TRUE(near(pixelAt(*frame, 15, 4), kGreen)) << str(pixelAt(*frame, 15, 4));
    EXPECT_EQ(pixelAt(*frame, 25, 4), kClear);
    EXPECT_EQ(pixelAt(*frame, 15, 12), kClear); // above both stencils
}

// A render texture pass started while a clip is active needs the stencil test off for its own
// drawing and back on for the nodes that follow. The painter is added before the green layer so
// that the layer is drawn after the pass and shows whether clipping came back.
TEST_F(NodesTest, RenderTexturePassInsideClippingIsNotClippedAndClippingResumes) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // A node that paints into the render texture while it is being drawn, inside the clip.
    struct Painter : Node {
        // Plain pointers that this node does not retain: the render texture and the layer must
        // stay alive until the frame has been drawn.
        RenderTexture* target = nullptr;
        ColorLayer* paint = nullptr;
        void draw(Renderer&, const AffineTransform&, uint32_t) override {
            target->beginWithClear(0.f, 0.f, 0.f, 0.f);
            // The layer is not a child of any node, so it reaches the render texture through this
            // visit only and does not appear in the frame.
            target->visitNode(paint);
            target->end();
        }
    };
    Sprite* stencil = Sprite::createWithTexture(paintedTexture(2, 2, [](int, int) { return kRed; }));
    stencil->setAnchorPoint({0.f, 0.f});
    stencil->setScale(4.f, 8.f); // x 0..8 of a 16×16 frame
    ClipNode* clip = ClipNode::create(stencil);
    auto* painter = new Painter();
    painter->target = rt;
    painter->paint = ColorLayer::create(kBlue, 8.f, 8.f);
    clip->addChild(painter);
    clip->addChild(ColorLayer::create(kGreen, 16.f, 16.f));
    // Gives up the reference from new. This has to come after addChild, which leaves the parent
    // holding the node.
    painter->release();
    Node* root = Node::create();
    root->addChild(clip);
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    // The pass ran during the frame, so this reads what was painted while the clip was in force.
    Image* picture = rt->newImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixel(1, 1), kBlue) << "the pass must not be clipped by the screen's stencil";
    EXPECT_EQ(picture->getPixel(6, 6), kBlue);
    EXPECT_TRUE(near(pixelAt(*frame, 3, 3), kGreen)) << str(pixelAt(*frame, 3, 3));
    EXPECT_EQ(pixelAt(*frame, 12, 3), kClear) << "clipping resumes after the pass";
    EXPECT_EQ(Renderer::getInstance().getStencilDepth(), 0);
}

// begin() and end() only queue a pass, and the queued pass keeps a reference to the render
// texture. The test never calls render(), so discardQueue() is what has to give that reference
// back.
TEST_F(NodesTest, ARenderTexturePassDroppedUnrunLetsItsTextureGo) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // A reference of the test's own, so that the object outlives the count checks whatever the
    // queue does; the release at the end balances it.
    rt->retain();
    // The counts are compared with this value, so the references already held do not matter.
    const auto held = rt->getReferenceCount();
    rt->begin();
    rt->end();
    EXPECT_EQ(rt->getReferenceCount(), held + 1) << "the waiting pass holds it";
    // A queue dropped unrun (as at shutdown) lets it go, rather than leaking it.
    Renderer::getInstance().discardQueue();
    EXPECT_EQ(rt->getReferenceCount(), held);
    rt->release();
}

// Sprites outside the current target are skipped when drawn, and the target's size decides what is
// outside. A pass begun during the frame's visit must use its own 128×8 and not the frame's 16×16,
// or the stamp at x 100 would be lost.
TEST_F(NodesTest, OffscreenSpritesAreNotQueuedButRenderTexturePassesCullByTheirOwnSize) {
    Texture* red = paintedTexture(4, 4, [](int, int) { return kRed; });
    // A render texture wider than the frame, drawn into during the frame's visit.
    RenderTexture* wide = RenderTexture::create(128, 8);
    ASSERT_NE(wide, nullptr);
    struct Painter : Node {
        RenderTexture* target = nullptr;
        Sprite* stamp = nullptr;
        void draw(Renderer&, const AffineTransform&, uint32_t) override {
            target->beginWithClear(0.f, 0.f, 0.f, 0.f);
            target->visitNode(stamp);
            target->end();
        }
    };
    Sprite* stamp = Sprite::createWithTexture(red);
    stamp->setAnchorPoint({0.f, 0.f});
    stamp->setPosition(100.f, 2.f); // outside the 16×16 frame, inside the render texture
    auto* painter = new Painter();
    painter->target = wide;
    painter->stamp = stamp;
    Node* root = Node::create();
    Node* scroller = Node::create();
    // The culling has to use the position after the parent's transform: the sprites at 0, 20, 44
    // and 80 land at x -40, -20, 4 and 40, and the frame ends at 16.
    scroller->setPosition(-40.f, 0.f);
    for (float x : {0.f, 20.f, 44.f, 80.f}) { // on screen only at 44 (-> 4)
        Sprite* s = Sprite::createWithTexture(red);
        s->setAnchorPoint({0.f, 0.f});
        s->setPosition(x, 4.f);
        scroller->addChild(s);
    }
    root->addChild(scroller);
    root->addChild(painter);
    painter->release();
    Image* frame = test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 5, 5), kRed)) << str(pixelAt(*frame, 5, 5));
    // One visible sprite plus the stamp in the render texture; the frame clears count nothing.
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().vertices, 8u);
    Image* picture = wide->newImage();
    ASSERT_NE(picture, nullptr);
    // The stamp covers x 100..103 and y 2..5 counted from the bottom. Row 3 from the top is y 8 -
    // 1 - 3 = 4, which is inside.
    EXPECT_EQ(picture->getPixel(101, 3), kRed) << "drawn in the pass although outside the frame";
}

// Follows one picture through three ways out: read back as an Image, drawn on screen by its own
// node, and saved to a file and loaded again. The blue layer is only half as wide as the red one,
// so a flip on either axis would be noticed.
TEST_F(NodesTest, RenderTextureReadsBackTopRowFirstAndShowsUpright) {
    RenderTexture* rt = RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    ColorLayer* top = ColorLayer::create(kRed, 16.f, 4.f);
    // y 4..7 in the scene is the upper half, which becomes rows 0..3 of the image; the blue layer
    // at y 0..3 becomes rows 4..7.
    top->setPosition(0.f, 4.f);
    ColorLayer* bottom = ColorLayer::create(kBlue, 8.f, 4.f);
    rt->beginWithClear(0.f, 0.f, 0.f, 0.f);
    rt->visitNode(top);
    rt->visitNode(bottom);
    rt->end();
    // No render() comes between end() and this call, so the read-back has to include the pass that
    // is still waiting in the queue.
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 16);
    ASSERT_EQ(image->getHeight(), 8);
    EXPECT_EQ(image->getPixel(0, 0), kRed) << "row 0 is the top";
    EXPECT_EQ(image->getPixel(15, 3), kRed);
    EXPECT_EQ(image->getPixel(0, 7), kBlue);
    EXPECT_EQ(image->getPixel(15, 7), kClear);

    // On screen, through its sprite, the picture is upright too.
    rt->setPosition(8.f, 4.f); // anchored at its centre
    Node* root = Node::create();
    root->addChild(rt);
    Image* frame = test::renderNode(*root, 16, 8);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 2, 6), kRed)) << str(pixelAt(*frame, 2, 6));
    EXPECT_TRUE(near(pixelAt(*frame, 2, 1), kBlue)) << str(pixelAt(*frame, 2, 1));
    // The uncovered lower right quarter must stay transparent on screen too.
    EXPECT_EQ(pixelAt(*frame, 14, 1), kClear);

    // Saved and read again: same orientation, straight alpha.
    const std::string path = (std::filesystem::temp_directory_path() / "sd_render_rt.png").string();
    ASSERT_TRUE(rt->saveToFile(path));
    Image* back = Image::create();
    // This switch is static and affects each later load. It is set back before the ASSERT below,
    // because a failing ASSERT leaves the function at once; that is why the result is kept in a
    // variable first.
    Image::setPremultiplyOnLoad(false);
    bool loaded = back->initWithImageFile(path);
    Image::setPremultiplyOnLoad(true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(back->getPixel(0, 0), kRed);
    EXPECT_EQ(back->getPixel(0, 7), kBlue);
    std::filesystem::remove(path);
}

// begin() keeps what the texture already holds, while clear() replaces all of it. The two layers
// cover separate halves, x 0..3 and x 4..7, so red surviving next to green shows that the second
// pass did not wipe the first.
TEST_F(NodesTest, RenderTexturePassesKeepEarlierContentAndClearWhenAsked) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    ColorLayer* left = ColorLayer::create(kRed, 4.f, 8.f);
    ColorLayer* right = ColorLayer::create(kGreen, 4.f, 8.f);
    right->setPosition(4.f, 0.f);
    rt->begin();
    rt->visitNode(left);
    rt->end();
    // Runs the first pass by itself, so the second one has to start from stored pixels and not
    // from drawing in the same queue run.
    Renderer::getInstance().render();
    rt->begin();
    rt->visitNode(right);
    rt->end();
    Image* both = rt->newImage();
    EXPECT_EQ(both->getPixel(1, 1), kRed);
    EXPECT_EQ(both->getPixel(6, 1), kGreen);
    rt->clear(0.f, 0.f, 1.f, 1.f);
    Image* cleared = rt->newImage();
    EXPECT_EQ(cleared->getPixel(1, 1), kBlue);
    EXPECT_EQ(cleared->getPixel(6, 6), kBlue);
}

// Both modes scale the paint already in the layer by the stroke's alpha, and the stroke's own
// white must not show. At x 1 the alpha is 1: erase leaves nothing there and keep-only leaves red.
// At x 6 the alpha is 0 and the results swap.
TEST_F(NodesTest, PaintingEraseAndKeepOnlyIntoRenderTexture) {
    // The painting recipe: a paint layer erased where strokes are, or kept only where they are.
    // The stroke picture covers the layer: opaque on the left half, transparent on the right.
    Texture* stroke = paintedTexture(8, 8, [](int x, int) {
        return x < 4 ? RgbaColor{255, 255, 255, 255} : kClear;
    });
    for (bool keepOnly : {false, true}) {
        RenderTexture* layer = RenderTexture::create(8, 8);
        ASSERT_NE(layer, nullptr);
        ColorLayer* paint = ColorLayer::create(kRed, 8.f, 8.f);
        Sprite* brush = Sprite::createWithTexture(stroke);
        brush->setAnchorPoint({0.f, 0.f});
        brush->setBlendFunc(keepOnly ? BlendFactors::keepOnly() : BlendFactors::erase());
        // The paint must be visited before the brush, since the brush's blend acts on what is
        // already in the layer.
        layer->beginWithClear(0.f, 0.f, 0.f, 0.f);
        layer->visitNode(paint);
        layer->visitNode(brush);
        layer->end();
        Image* image = layer->newImage();
        // The stroke depends on x alone, so the row order of the read-back image does not matter
        // for these two probes.
        RgbaColor underStroke = image->getPixel(1, 4), beside = image->getPixel(6, 4);
        EXPECT_EQ(underStroke, keepOnly ? kRed : kClear)
            << (keepOnly ? "keep-only " : "erase ") << str(underStroke);
        EXPECT_EQ(beside, keepOnly ? kClear : kRed) << (keepOnly ? "keep-only " : "erase ") << str(beside);
    }
}

// One row of the progress bar table. The midpoint is a fraction of the bar's size with y pointing
// up, and is where the filling starts; the rate names the axis along which it changes.
struct BarCase {
    const char* name;
    Vec2 midpoint, rate;
    float percentage;
    std::vector<std::pair<int, int>> filled, empty; // probes in a 40×8 bar
};

class ProgressBarTest : public NodesTest, public ::testing::WithParamInterface<BarCase> {};

// The bar is placed by its centre at (20, 4), so the 40×8 picture covers the frame exactly and the
// probes are also positions within the bar.
TEST_P(ProgressBarTest, ShowsTheFilledPartFromTheMidpoint) {
    const BarCase& c = GetParam();
    Sprite* picture = Sprite::createWithTexture(paintedTexture(40, 8, [](int, int) { return kGreen; }));
    ProgressBar* bar = ProgressBar::create(picture);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    bar->setPosition(20.f, 4.f);
    Node* root = Node::create();
    root->addChild(bar);
    Image* frame = test::renderNode(*root, 40, 8);
    ASSERT_NE(frame, nullptr);
    for (auto [x, y] : c.filled)
        EXPECT_TRUE(near(pixelAt(*frame, x, y), kGreen))
            << c.name << " (" << x << "," << y << ") " << str(pixelAt(*frame, x, y));
    // An empty probe list simply skips its loop, which the "full" and "empty" rows make use of.
    for (auto [x, y] : c.empty)
        EXPECT_EQ(pixelAt(*frame, x, y), kClear) << c.name << " (" << x << "," << y << ")";
}

// The probes sit at the filling's edge: 25 % of 40 columns is 10, so LR fills x 0..9 and RL x
// 30..39; 50 % of 8 rows is 4, so BT fills y 0..3 and TB y 4..7. The 0 and 100 rows check both
// extremes from corner to corner.
INSTANTIATE_TEST_SUITE_P(
    Directions, ProgressBarTest,
    ::testing::Values(BarCase{"LR_25", {0.f, 0.5f}, {1.f, 0.f}, 25.f, {{0, 0}, {9, 7}}, {{10, 4}, {39, 4}}},
                      BarCase{"RL_25", {1.f, 0.5f}, {1.f, 0.f}, 25.f, {{30, 0}, {39, 7}}, {{29, 4}, {0, 4}}},
                      BarCase{"BT_50", {0.5f, 0.f}, {0.f, 1.f}, 50.f, {{0, 0}, {39, 3}}, {{0, 4}, {39, 7}}},
                      BarCase{"TB_50", {0.5f, 1.f}, {0.f, 1.f}, 50.f, {{0, 7}, {39, 4}}, {{0, 3}, {39, 0}}},
                      BarCase{"full", {0.f, 0.5f}, {1.f, 0.f}, 100.f, {{0, 0}, {39, 7}}, {}},
                      BarCase{"empty", {0.f, 0.5f}, {1.f, 0.f}, 0.f, {}, {{0, 0}, {39, 7}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Values outside 0..100 are limited when set, so the getter already returns the limited value and
// no frame needs drawing.
TEST_F(NodesTest, ProgressTimerClampsPercentage) {
    ProgressBar* bar =
        ProgressBar::create(Sprite::createWithTexture(paintedTexture(4, 4, [](int, int) { return kRed; })));
    bar->setPercentage(150.f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    bar->setPercentage(-3.f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f);
}

// The vector points from the start colour to the end colour with y up, so (0, -1) puts red at the
// top and (1, 0) puts it at the left.
TEST_F(NodesTest, GradientRunsFromStartToEndAlongItsVector) {
    struct Case {
        Vec2 vector;
        Vec2 startProbe, endProbe;
    };
    const Case cases[] = {{{0.f, -1.f}, {8.f, 15.f}, {8.f, 0.f}}, {{1.f, 0.f}, {0.f, 8.f}, {15.f, 8.f}}};
    for (const Case& c : cases) {
        GradientLayer* gradient = GradientLayer::create(kRed, kBlue, c.vector);
        gradient->setContentSize({16.f, 16.f});
        Node* root = Node::create();
        root->addChild(gradient);
        Image* frame = test::renderNode(*root, 16, 16);
        ASSERT_NE(frame, nullptr);
        RgbaColor s = pixelAt(*frame, int(c.startProbe.x), int(c.startProbe.y));
        RgbaColor e = pixelAt(*frame, int(c.endProbe.x), int(c.endProbe.y));
        // Pixel centres lie half a pixel in. Along x the middle is at 8.5 / 16 ≈ 0.53, giving red
        // ≈ 120; running downwards it is at 0.47, giving about 135. Both fit 128 ± 12. The end
        // pixels are 1/32 from their pure colour, about 247 and 8, hence the limits 230 and 25.
        RgbaColor m = pixelAt(*frame, 8, 8);
        EXPECT_GT(s.r, 230) << str(s);
        EXPECT_LT(s.b, 25) << str(s);
        EXPECT_GT(e.b, 230) << str(e);
        EXPECT_LT(e.r, 25) << str(e);
        EXPECT_NEAR(m.r, 128, 12) << str(m);
        EXPECT_NEAR(m.b, 128, 12) << str(m);
    }
}

TEST_F(NodesTest, SpriteFramesRotatedAndFlippedShowUpright) {
    // A 2×4 picture, top half red and bottom half blue, stored turned 90° clockwise in a 4×2
    // texture: the picture's top is the stored right side.
    Texture* atlas = paintedTexture(4, 2, [](int x, int) { return x >= 2 ? kRed : kBlue; });
    // For a rotated frame the rectangle carries the upright size, 2×4, although the stored area is
    // 4×2.
    AtlasFrame* frame = AtlasFrame::createWithTexture(atlas, Rect(0.f, 0.f, 2.f, 4.f), true, {}, {2.f, 4.f});
    Sprite* rotated = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->getContentSize(), Size(2.f, 4.f));
    rotated->setAnchorPoint({0.f, 0.f});
    // A 4×1 picture red | blue, flipped in x: blue | red.
    Sprite* flipped =
        Sprite::createWithTexture(paintedTexture(4, 1, [](int x, int) { return x < 2 ? kRed : kBlue; }));
    flipped->setAnchorPoint({0.f, 0.f});
    // Leaves a gap after the rotated sprite, which covers x 0..1, so the two sets of probes cannot
    // mix.
    flipped->setPosition(4.f, 0.f);
    flipped->setFlippedX(true);
    Node* root = Node::create();
    root->addChild(rotated);
    root->addChild(flipped);
    Image* image = test::renderNode(*root, 8, 4);
    ASSERT_NE(image, nullptr);
    // Both halves are probed, because a turn in the wrong direction would still fill the same 2×4
    // area but with blue on top.
    EXPECT_EQ(pixelAt(*image, 0, 3), kRed) << str(pixelAt(*image, 0, 3));
    EXPECT_EQ(pixelAt(*image, 1, 2), kRed);
    EXPECT_EQ(pixelAt(*image, 0, 0), kBlue) << str(pixelAt(*image, 0, 0));
    EXPECT_EQ(pixelAt(*image, 4, 0), kBlue) << str(pixelAt(*image, 4, 0));
    EXPECT_EQ(pixelAt(*image, 7, 0), kRed) << str(pixelAt(*image, 7, 0));
}

// The sprite takes the size of the original, and its anchor refers to that as well; the trimmed
// pixels only move inside this box.
TEST_F(NodesTest, TrimmedFrameIsPlacedByItsOffset) {
    // A 2×2 trimmed picture from an original of 8×8, its centre 2 points right of and 1 point
    // above the original's centre.
    Texture* texture = paintedTexture(2, 2, [](int, int) { return kRed; });
    AtlasFrame* frame =
        AtlasFrame::createWithTexture(texture, Rect(0.f, 0.f, 2.f, 2.f), false, {2.f, 1.f}, {8.f, 8.f});
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint({0.f, 0.f});
    EXPECT_EQ(sprite->getContentSize(), Size(8.f, 8.f));
    Node* root = Node::create();
    root->addChild(sprite);
    Image* image = test::renderNode(*root, 8, 8);
    ASSERT_NE(image, nullptr);
    // Untrimmed centre (4, 4) + offset (2, 1) = (6, 5): the picture covers x 5..6, y 4..5.
    EXPECT_EQ(pixelAt(*image, 5, 4), kRed) << str(pixelAt(*image, 5, 4));
    EXPECT_EQ(pixelAt(*image, 6, 5), kRed);
    // One pixel left of the picture, and the next check is one pixel above it, so an offset that
    // is short in x or too large in y fails.
    EXPECT_EQ(pixelAt(*image, 4, 4), kClear);
    EXPECT_EQ(pixelAt(*image, 5, 6), kClear);
}

} // namespace
} // namespace eng
