/*
 * Renders sprites that use the framework's shaders into small offscreen frames and compares single
 * pixels with values worked out by hand or on the CPU. A test paints a texture, wraps it in a
 * sprite, puts that under a root node and reads pixels from the rendered frame, where y counts up
 * from the bottom. Mask blends, recolouring, blurs, the grey look and blend equations are covered
 * this way, along with the program cache, the blur cache and loading from files. The GL context,
 * programs, textures and search paths are shared between tests, so a test that alters the search
 * paths puts them back.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/nodes/ZySprite.h"
#include "framework/shaders/ZySpriteBlendEquation.h"
#include "framework/shaders/ZySpriteShader.h"
#include "framework/shaders/ZySpriteShaderBlends.h"
#include "framework/shaders/ZySpriteShaderBlur.h"
#include "framework/shaders/ZySpriteShaderColorHSL.h"
#include "framework/shaders/ZySpriteShaderGray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::RgbaColor;
using eng::test::near;
using eng::test::pixelAt;
using eng::test::str;

constexpr RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kClear{0, 0, 0, 0};

/// A program that does not compile, to see how a sprite copes.
class BrokenShaderSprite final : public ZySpriteShader {
public:
    static BrokenShaderSprite* createWithTexture(eng::Texture* texture) {
        return zyshaders::createFromTexture<BrokenShaderSprite>(texture);
    }

protected:
    // The text is not valid GLSL, so compiling it must fail whatever the driver.
    [[nodiscard]] std::string getShaderFrag() const override { return "void main() { not a program }"; }
    // No other sprite uses this name, so the failed compile cannot disturb a program another test
    // relies on.
    [[nodiscard]] std::string getShaderName() const override { return "test-broken-program"; }
};

class ZySpriteShaderTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test goes on to draw
    // without a context.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        m_harness.runScene();
    }

    /// A premultiplied texture painted by `paint(x, y)` (y counted from the top row).
    static eng::Texture* texture(int w, int h, const std::function<RgbaColor(int, int)>& paint) {
        // Four bytes per pixel, rows packed without padding. Colours are written as given, not
        // multiplied here, so a half-transparent colour must already have its channels scaled by
        // its alpha.
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const RgbaColor c = paint(x, y);
                uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        eng::Texture* t = eng::Texture::create();
        EXPECT_TRUE(t->initWithData(rgba.data(), w, h, true));
        return t;
    }
    static eng::Texture* solid(RgbaColor c, int w = 16, int h = 16) {
        return texture(w, h, [c](int, int) { return c; });
    }

    /// `sprite` placed with its bottom-left corner at (x, y) under a new root.
    static eng::Node* rootWith(eng::Node* sprite, float x = 0.f, float y = 0.f) {
        eng::Node* root = eng::Node::create();
        sprite->setAnchorPoint({0.f, 0.f});
        sprite->setPosition(x, y);
        root->addChild(sprite);
        return root;
    }

    // Each call renders a whole new frame, so reading two pixels this way draws the scene twice. A
    // null frame is recorded as a failure and answered with a default colour, which lets the test
    // go on without touching a null pointer.
    static RgbaColor renderAt(eng::Node& root, int x, int y, int w = 32, int h = 32) {
        eng::Image* frame = eng::test::renderNode(root, w, h);
        EXPECT_NE(frame, nullptr);
        return frame ? pixelAt(*frame, x, y) : RgbaColor{};
    }

    sdtest::Harness m_harness;
};

// Mask blends -----------------------------------------------------------------------------------

using ShaderFactory = std::function<ZySpriteShader*(eng::Texture*)>;

struct MaskCase {
    const char* name;
    // The create functions return different sprite types; wrapping them in lambdas that return the
    // common base lets one loop run every blend.
    ShaderFactory make;
    RgbaColor picture, mask, expected;
};

TEST_F(ZySpriteShaderTest, MaskBlendsCombinePictureAndMask) {
    // Worked in 0 to 255 units: screen gives green 128 * 64 / 255 = 32 and alpha 255 * 128 / 255 =
    // 128. Multiply gives green 255 - 127 * 127 / 255 = 192, and a black mask channel leaves blue
    // at 64. Overlay gives red 2 * 64 * 128 / 255 = 64 and green 255 - 2 * 55 * 127 / 255 = 200.
    // For luminosity, grey 64 is lightness 0.25, which at full saturation puts red at 2 * 0.25 *
    // 255 = 128.
    const MaskCase cases[] = {
        // Screen multiplies, alpha included.
        {"screen",
         [](eng::Texture* t) { return ZySpriteShaderScreen::createWithTexture(t); },
         {255, 128, 64, 255},
         {64, 64, 128, 128},
         {64, 32, 32, 128}},
        // Multiply is 1 - (1 - t)(1 - m), the picture's alpha.
        {"multiply",
         [](eng::Texture* t) { return ZySpriteShaderMultiply::createWithTexture(t); },
         {255, 128, 64, 255},
         {128, 128, 0, 255},
         {255, 192, 64, 255}},
        // Dark channels 2tm, light ones 1 - 2(1 - t)(1 - m).
        {"overlay",
         [](eng::Texture* t) { return ZySpriteShaderOverlay::createWithTexture(t); },
         {64, 200, 100, 255},
         {128, 128, 255, 255},
         {64, 200, 200, 255}},
        // Red takes green's hue.
        {"hue", [](eng::Texture* t) { return ZySpriteShaderHue::createWithTexture(t); }, kRed, kGreen,
         kGreen},
        // A half-saturated red takes the full saturation of pure red.
        {"saturation",
         [](eng::Texture* t) { return ZySpriteShaderSaturation::createWithTexture(t); },
         {191, 64, 64, 255},
         kRed,
         kRed},
        // Red takes the hue and saturation of dark blue, keeping its own lightness.
        {"color",
         [](eng::Texture* t) { return ZySpriteShaderColor::createWithTexture(t); },
         kRed,
         {0, 0, 128, 255},
         {0, 0, 255, 255}},
        // Red takes the lightness of a dark grey.
        {"luminosity",
         [](eng::Texture* t) { return ZySpriteShaderLuminosity::createWithTexture(t); },
         kRed,
         {64, 64, 64, 255},
         {128, 0, 0, 255}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZySpriteShader* sprite = c.make(solid(c.picture));
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->getShaderProgram(), nullptr);
        // GL reports a uniform the program does not use as -1, so zero or more means the program
        // really reads the mask.
        EXPECT_GE(sprite->getMaskLocation(), 0);
        sprite->setMaskTexture(solid(c.mask));
        eng::Node* root = rootWith(sprite);
        const RgbaColor got = renderAt(*root, 8, 8);
        // The slack of 2 absorbs rounding to 8 bits, as in multiply's green, which comes to 191.7.
        EXPECT_TRUE(near(got, c.expected, 2)) << "got " << str(got) << " want " << str(c.expected);
    }
}

TEST_F(ZySpriteShaderTest, HslBlendShowsThePlainPictureWhereMaskOrPictureIsTransparent) {
    // Mask: transparent on the left half, green on the right. Picture: red except a transparent
    // top-right quarter.
    eng::Texture* mask = texture(16, 16, [](int x, int) { return x < 8 ? kClear : kGreen; });
    eng::Texture* picture = texture(16, 16, [](int x, int y) { return x >= 8 && y < 8 ? kClear : kRed; });
    ZySpriteShaderHue* sprite = ZySpriteShaderHue::createWithTexture(picture);
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskTexture(mask);
    eng::Node* root = rootWith(sprite);
    // The texture's top rows end up at the higher y of the frame: the transparent quarter painted
    // at x >= 8, y < 8 covers frame y from 8 to 15. Hence (12, 12) falls into it while (12, 4) has
    // both picture and mask.
    eng::Image* frame = eng::test::renderNode(*root, 32, 32);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 3, 4), kRed)) << str(pixelAt(*frame, 3, 4));       // no mask there
    EXPECT_TRUE(near(pixelAt(*frame, 12, 4), kGreen)) << str(pixelAt(*frame, 12, 4));   // blended
    EXPECT_TRUE(near(pixelAt(*frame, 12, 12), kClear)) << str(pixelAt(*frame, 12, 12)); // no picture
}

TEST_F(ZySpriteShaderTest, SpritesWithoutMaskBlendThePictureWithItselfWhateverOthersBound) {
    // Screen multiplies, so blending this picture with itself squares each channel: 128 * 128 /
    // 255 = 64 and 64 * 64 / 255 = 16, while 255 stays. With the red mask the same picture gives
    // {128, 0, 0} instead, so the two outcomes cannot be confused.
    eng::Texture* picture = solid({128, 255, 64, 255});
    ZySpriteShaderScreen* masked = ZySpriteShaderScreen::createWithTexture(picture);
    ZySpriteShaderScreen* plain = ZySpriteShaderScreen::createWithTexture(picture);
    ASSERT_TRUE(masked && plain);
    masked->setMaskTexture(solid(kRed));
    eng::Node* root = rootWith(masked);
    plain->setAnchorPoint({0, 0});
    plain->setPosition(16, 0);
    // Added after the masked sprite and drawn in the same frame, so a mask texture left bound by
    // the first would show here as {128, 0, 0}.
    root->addChild(plain);

    const RgbaColor squared{64, 255, 16, 255};
    eng::Image* frame = eng::test::renderNode(*root, 32, 32);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 8, 8), {128, 0, 0, 255})) << str(pixelAt(*frame, 8, 8));
    EXPECT_TRUE(near(pixelAt(*frame, 24, 8), squared)) << str(pixelAt(*frame, 24, 8));

    // Clearing the mask must bring back the picture-with-itself result, not keep the old red mask
    // in use.
    masked->setMaskTexture(nullptr);
    EXPECT_EQ(masked->getMaskTexture(), nullptr);
    frame = eng::test::renderNode(*root, 32, 32);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 8, 8), squared)) << str(pixelAt(*frame, 8, 8));
}

// Colour change -----------------------------------------------------------------------------------

TEST_F(ZySpriteShaderTest, ColorHslRecoloursWithTheMaskColour) {
    struct Case {
        eng::RgbColor color;
        float saturationScale, luminosityScale;
        RgbaColor expected;
    };
    // The resulting lightness is the picture's times the mask colour's times the scale. Pure red
    // and pure blue both have lightness 0.5, so scale 2 gives 0.5 * 0.5 * 2 = 0.5, full blue, and
    // scale 1 gives 0.25, blue at 128. Without saturation, lightness 0.5 is the grey 128.
    const Case cases[] = {
        {{0, 0, 255}, 1.f, 2.f, {0, 0, 255, 255}},     // blue's hue, red's lightness times blue's times 2
        {{0, 0, 255}, 1.f, 1.f, {0, 0, 128, 255}},     // half the lightness
        {{0, 0, 255}, 0.f, 2.f, {128, 128, 128, 255}}, // no saturation left: grey
        {{0, 0, 0}, 1.f, 1.f, {0, 0, 0, 255}},         // the starting colour, black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.color.b) << " s" << c.saturationScale << " l" << c.luminosityScale);
        ZySpriteShaderColorHSL* sprite = ZySpriteShaderColorHSL::createWithTexture(solid(kRed));
        ASSERT_NE(sprite, nullptr);
        // Every case starts from a new sprite, so the defaults are checked before the setters
        // below replace them.
        EXPECT_EQ(sprite->getSaturationScale(), 1.f);
        EXPECT_EQ(sprite->getLuminosityScale(), 1.f);
        EXPECT_EQ(sprite->getMaskColor(), (eng::RgbColor{0, 0, 0}));
        EXPECT_EQ(sprite->getMaskLocation(), -1); // reads no mask picture
        sprite->setMaskColor(c.color);
        sprite->setSaturationScale(c.saturationScale);
        sprite->setLuminosityScale(c.luminosityScale);
        EXPECT_EQ(sprite->getMaskColor(), c.color);
        eng::Node* root = rootWith(sprite);
        const RgbaColor got = renderAt(*root, 8, 8);
        EXPECT_TRUE(near(got, c.expected, 2)) << "got " << str(got) << " want " << str(c.expected);
    }
}

// Blurs ---------------------------------------------------------------------------------------------

/// Linear filtering of a row of texels at `s` (texel units; centres at i + 0.5), clamped at the ends.
double filtered(const std::function<double(int)>& texel, int count, double s) {
    // Shifting by half a texel makes whole numbers fall on texel centres: s = 16 becomes 15.5, an
    // even mix of texels 15 and 16, while s = 16.5 reads texel 16 alone.
    s -= 0.5;
    const double i0 = std::floor(s);
    const double f = s - i0;
    // Positions beyond either end repeat the end texel, as clamp-to-edge sampling does, so the
    // blur never mixes in anything from outside the picture.
    auto at = [&](double i) { return texel(std::clamp(int(i), 0, count - 1)); };
    return (1.0 - f) * at(i0) + f * at(i0 + 1.0);
}

/// One row blurred along it: the tent-weighted taps from −R + step while below R, at `s`.
double blurredAt(const std::function<double(int)>& texel, int count, double s, double radius, int samples) {
    // Leaves 2 * samples - 1 taps. Radius 5 with 3 samples steps by 1.67 and reads at -3.33,
    // -1.67, 0, 1.67 and 3.33 with weights 1.67, 3.33, 5, 3.33 and 1.67. A single sample would
    // leave just the centre tap, which is no blur at all.
    const double step = radius / samples;
    double sum = 0.0, total = 0.0;
    for (int k = 1;; ++k) {
        const double x = -radius + step * k;
        // The weight falls to zero at the radius itself; the small margin keeps rounding from
        // letting that last tap in.
        if (x >= radius - 1e-6) break;
        const double w = radius - std::abs(x);
        sum += filtered(texel, count, s + x) * w;
        total += w;
    }
    // Dividing by the weights actually used keeps a flat colour unchanged for any radius and tap
    // count.
    return sum / total;
}

/// The blur of a picture black before `edge` and white from it on (across the columns, or down the
/// rows with `alongRows`), at pixel `p`, worked out on the CPU with the texture's linear filtering
/// and clamping (the weights across the edge cancel: every line is the same). From
/// `ZyBlurCache::kReducedFromRadius` the blur is worked out at half resolution and widened back
/// with linear filtering: the pass along x reads the picture between two texels (halving both
/// axes) with the taps in picture texels; the pass along y then takes its taps in half-size texels.
double expectedBlur(int p, int width, int edge, double radius, int samples, bool alongRows = false) {
    auto texel = [&](int i) { return i >= edge ? 255.0 : 0.0; };
    // Below the threshold there is one full-size pass across the edge, read at the pixel's centre,
    // p + 0.5.
    if (radius < ZyBlurCache::kReducedFromRadius) return blurredAt(texel, width, p + 0.5, radius, samples);
    // Assumes an even width, so that each reduced texel covers exactly two picture texels.
    const int half = width / 2;
    std::vector<double> reduced(static_cast<size_t>(half), 0.0);
    if (!alongRows) {
        // Reduced texel j is centred at 2j + 1 in picture texels, on the boundary between texels
        // 2j and 2j + 1. The radius stays undivided because these taps are still measured in
        // picture texels.
        for (int j = 0; j < half; ++j)
            reduced[size_t(j)] = blurredAt(texel, width, 2.0 * j + 1.0, radius, samples);
    } else {
        // With the edge down the rows, the pass along x blurs nothing across it and only halves
        // the height: each entry is the mean of two rows. An edge at 16 stays sharp, with entry 7
        // from rows 14 and 15 at 0 and entry 8 from rows 16 and 17 at 255.
        std::vector<double> halved(static_cast<size_t>(half), 0.0);
        for (int j = 0; j < half; ++j)
            halved[size_t(j)] = filtered(texel, width, 2.0 * j + 1.0);
        auto halvedTexel = [&](int j) { return halved[size_t(j)]; };
        // One half-size texel spans two picture texels, so the radius is halved to cover the same
        // distance.
        for (int j = 0; j < half; ++j)
            reduced[size_t(j)] = blurredAt(halvedTexel, half, j + 0.5, radius / 2.0, samples);
    }
    // Pixel p sits at (p + 0.5) / 2 in the reduced row: p = 16 gives 8.25, which mixes a quarter
    // of texel 7 with three quarters of texel 8.
    return filtered([&](int j) { return reduced[size_t(j)]; }, half, (p + 0.5) / 2.0);
}

/// The same edge under a continuous tent of the radius: the look the blur stands for.
double idealBlur(int px, int edge, double radius) {
    // Sums the tent at the midpoints of 2000 equal slices from -radius to +radius, fine enough to
    // stand in for the integral.
    constexpr int kSteps = 2000;
    double sum = 0.0, total = 0.0;
    for (int k = 0; k < kSteps; ++k) {
        const double x = -radius + 2.0 * radius * (k + 0.5) / kSteps;
        const double w = radius - std::abs(x);
        const double s = px + 0.5 + x - 0.5; // between texel centres
        // With linear filtering the edge is a ramp one texel long, from 0 at the centre of texel
        // edge - 1 to 255 at the centre of texel `edge`. For an edge at 16, a position halfway
        // between those centres gives 127.5.
        const double value = std::clamp(s - (edge - 1), 0.0, 1.0) * 255.0;
        sum += value * w;
        total += w;
    }
    return sum / total;
}

TEST_F(ZySpriteShaderTest, BlurAveragesWithTentWeightsOverItsRadius) {
    constexpr int kWidth = 32, kHeight = 8, kEdge = 16;
    // Black before the edge and white from it on, across the columns or down the rows of the frame
    // read back (which shows the helper's row 0 at the bottom).
    auto edgePicture = [&](bool acrossRows, int height) {
        return texture(kWidth, height, [=](int x, int y) {
            return (acrossRows ? y < kEdge : x >= kEdge) ? RgbaColor{255, 255, 255, 255}
                                                         : RgbaColor{0, 0, 0, 255};
        });
    };
    struct Case {
        float radius;
        int samples;
    };
    // Full resolution (2 and 3.5) and half resolution (5 and 8).
    const Case cases[] = {{5.f, 3}, {2.f, 2}, {3.5f, 5}, {8.f, 4}};
    for (const Case& c : cases) {
        for (const bool acrossRows : {false, true}) {
            SCOPED_TRACE(testing::Message() << "radius " << c.radius << " samples " << c.samples
                                            << (acrossRows ? " down the rows" : " across the columns"));
            // The picture must be 32 tall when the edge runs across the rows, so that row 16
            // exists and lies halfway; otherwise 8 rows are enough.
            const int height = acrossRows ? kWidth : kHeight;
            ZySpriteShaderBlur* sprite =
                ZySpriteShaderBlur::createWithTexture(edgePicture(acrossRows, height));
            ASSERT_NE(sprite, nullptr);
            sprite->setBlurRadius(c.radius);
            sprite->setBlurSampleNum(c.samples);
            eng::Node* root = rootWith(sprite);
            eng::Image* frame = eng::test::renderNode(*root, kWidth, height);
            ASSERT_NE(frame, nullptr);
            // Covers 8 pixels on each side of the edge at 16, as far as the largest radius
            // reaches, and stays 8 pixels clear of the frame's own ends.
            for (int p = 8; p < 24; ++p) {
                const double want = expectedBlur(p, kWidth, kEdge, c.radius, c.samples, acrossRows);
                const RgbaColor got = acrossRows ? pixelAt(*frame, 4, p) : pixelAt(*frame, p, 4);
                // The tight limit compares with the exact taps and filtering the shader should
                // perform; the looser one further down compares with the smooth tent those few
                // taps approximate.
                EXPECT_NEAR(got.r, want, 3.0) << "at " << p;
                EXPECT_EQ(got.a, 255);
                if (c.radius >= ZyBlurCache::kReducedFromRadius) {
                    // Working at half resolution keeps the look of the tent.
                    EXPECT_NEAR(got.r, idealBlur(p, kEdge, c.radius), 8.0) << "at " << p;
                }
            }
        }
    }
    // Away from the edge by more than the radius nothing changes; nearer it does.
    ZySpriteShaderBlur* narrow = ZySpriteShaderBlur::createWithTexture(edgePicture(false, kHeight));
    ASSERT_NE(narrow, nullptr);
    narrow->setBlurRadius(2.f);
    eng::Node* root = rootWith(narrow);
    // With radius 2, pixel 12 reads no further than 14.5, the centre of a black texel. Pixel 15
    // has a tap near 16.17, which already picks up part of white texel 16.
    EXPECT_EQ(renderAt(*root, 12, 4, kWidth, kHeight).r, 0);
    EXPECT_GT(renderAt(*root, 15, 4, kWidth, kHeight).r, 0);
}

TEST_F(ZySpriteShaderTest, BlurIsWorkedOutOnceUntilThePictureOrItsParametersChange) {
    eng::Texture* picture = solid(kRed, 16, 16);
    ZySpriteShaderBlur* sprite = ZySpriteShaderBlur::createWithTexture(picture);
    ASSERT_NE(sprite, nullptr);
    eng::Node* root = rootWith(sprite);
    // Counts how often the blur was worked out, which the pixels alone cannot tell: a flat picture
    // looks the same whether the kept copy or a new one is drawn.
    auto builds = [&] { return sprite->getBlurCache().getBuildCount(); };
    EXPECT_TRUE(near(renderAt(*root, 8, 8, 16, 16), kRed, 2));
    EXPECT_TRUE(near(renderAt(*root, 8, 8, 16, 16), kRed, 2));
    EXPECT_EQ(builds(), 1u) << "a second frame draws the kept copy";

    sprite->setBlurRadius(3.f);
    EXPECT_TRUE(near(renderAt(*root, 8, 8, 16, 16), kRed, 2));
    EXPECT_EQ(builds(), 2u) << "a new radius";

    // New pixels in the picture: the copy follows them.
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    // Sets green and alpha in each pixel and leaves red and blue at zero, giving opaque green.
    for (size_t i = 0; i < px.size(); i += 4)
        px[i + 1] = px[i + 3] = 255;
    ASSERT_TRUE(picture->updateWithData(px.data(), 0, 0, 16, 16));
    // The render in the message runs only if the check fails, so on success it does not affect the
    // build count checked next.
    EXPECT_TRUE(near(renderAt(*root, 8, 8, 16, 16), kGreen, 2)) << str(renderAt(*root, 8, 8, 16, 16));
    EXPECT_EQ(builds(), 3u);

    // A render texture as the picture: each pass into it is a change.
    eng::RenderTexture* canvas = eng::RenderTexture::create(16, 16);
    ASSERT_NE(canvas, nullptr);
    ZySpriteShaderBlur* blurOfCanvas = ZySpriteShaderBlur::createWithTexture(canvas->getTexture());
    ASSERT_NE(blurOfCanvas, nullptr);
    eng::Node* canvasRoot = rootWith(blurOfCanvas);
    // The canvas is cleared before its first draw and again before the second, so the sprite has
    // to notice changes made on the GPU with no upload from memory.
    canvas->clearNow({0.f, 0.f, 1.f, 1.f});
    EXPECT_TRUE(near(renderAt(*canvasRoot, 8, 8, 16, 16), {0, 0, 255, 255}, 2));
    canvas->clearNow({1.f, 0.f, 0.f, 1.f});
    EXPECT_TRUE(near(renderAt(*canvasRoot, 8, 8, 16, 16), kRed, 2))
        << str(renderAt(*canvasRoot, 8, 8, 16, 16));
    // One build for each clear. The count also shows that creating the sprite works out nothing
    // before it is drawn.
    EXPECT_EQ(blurOfCanvas->getBlurCache().getBuildCount(), 2u);
}

TEST_F(ZySpriteShaderTest, QuickBlurMatchesTheBlurAtItsDefaults) {
    // Squares of 4 texels are smaller than the default radius of 5, so the blur reaches across
    // several of them and a difference between the two shaders would show all over the picture.
    eng::Texture* picture = texture(32, 32, [](int x, int y) {
        return (x / 4 + y / 4) % 2 ? RgbaColor{255, 200, 0, 255} : RgbaColor{0, 40, 255, 255};
    });
    ZySpriteShaderBlur* blur = ZySpriteShaderBlur::createWithTexture(picture);
    ZySpriteShaderBlurQuick* quick = ZySpriteShaderBlurQuick::createWithTexture(picture);
    ASSERT_TRUE(blur && quick);
    eng::Image* a = eng::test::renderNode(*rootWith(blur), 32, 32);
    ASSERT_NE(a, nullptr);
    // The first result is copied out as plain colours, so the comparison needs nothing from that
    // frame once the second one is rendered.
    std::vector<RgbaColor> blurred;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            blurred.push_back(pixelAt(*a, x, y));
    eng::Image* b = eng::test::renderNode(*rootWith(quick), 32, 32);
    ASSERT_NE(b, nullptr);
    // Mismatches are counted and checked once, which gives one failure with a number instead of up
    // to 1024 separate ones.
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += near(pixelAt(*b, x, y), blurred[size_t(y * 32 + x)], 2) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // And it is a blur: a checker square's corner is no longer its colour.
    EXPECT_FALSE(near(pixelAt(*b, 4, 4), {255, 200, 0, 255}, 10)) << str(pixelAt(*b, 4, 4));
    // Pixel (4, 4) lies in a {255, 200, 0} square right beside the point where four squares meet.
    // Two of each colour average to {127.5, 120, 127.5}, which is what a blur should come close to
    // there.
    EXPECT_TRUE(near(pixelAt(*b, 4, 4), {128, 120, 128, 255}, 12)) << str(pixelAt(*b, 4, 4));
}

TEST_F(ZySpriteShaderTest, BlurParametersIgnoreValuesOutOfRange) {
    ZySpriteShaderBlur* sprite = ZySpriteShaderBlur::createWithTexture(solid(kRed));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getBlurRadius(), 5.f);
    EXPECT_EQ(sprite->getBlurSampleNum(), 3);
    struct Case {
        float radius;
        int samples;
        float wantRadius;
        int wantSamples;
    };
    // All cases run in order on the same sprite, so a refused value must leave the last accepted
    // one: the first two keep the defaults 5 and 3, the last keeps 8 and 7. Radii must be above
    // zero, though 0.5 is accepted, and sample counts below 2 are refused.
    const Case cases[] = {
        {0.f, 1, 5.f, 3}, {-2.f, 0, 5.f, 3}, {0.5f, 2, 0.5f, 2}, {8.f, 7, 8.f, 7}, {0.f, -4, 8.f, 7}};
    for (const Case& c : cases) {
        sprite->setBlurRadius(c.radius);
        sprite->setBlurSampleNum(c.samples);
        EXPECT_EQ(sprite->getBlurRadius(), c.wantRadius) << c.radius;
        EXPECT_EQ(sprite->getBlurSampleNum(), c.wantSamples) << c.samples;
    }
}

// Grey ------------------------------------------------------------------------------------------

TEST_F(ZySpriteShaderTest, GraySpriteShowsLuminanceOfTheTintedPicture) {
    struct Case {
        RgbaColor picture;
        eng::RgbColor tint;
        uint8_t opacity;
        RgbaColor expected;
    };
    // The weights are 0.299, 0.587 and 0.114 for red, green and blue, so full channels give 76,
    // 150 and 29. The tint applies before the luminance: white tinted blue counts as blue, 29.
    // Opacity 128 scales the result, 76 * 128 / 255 = 38.
    const Case cases[] = {
        {kRed, {255, 255, 255}, 255, {76, 76, 76, 255}},
        {kGreen, {255, 255, 255}, 255, {150, 150, 150, 255}},
        {{255, 255, 255, 255}, {0, 0, 255}, 255, {29, 29, 29, 255}},
        {kRed, {255, 255, 255}, 128, {38, 38, 38, 128}}, // premultiplied opacity scales the colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.picture));
        ZySpriteShaderGray* sprite = ZySpriteShaderGray::createWithTexture(solid(c.picture));
        ASSERT_NE(sprite, nullptr);
        // A grey sprite is grey from creation, with no call to turn it on.
        EXPECT_TRUE(sprite->isGrayEnabled());
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        eng::Node* root = rootWith(sprite);
        const RgbaColor got = renderAt(*root, 8, 8);
        EXPECT_TRUE(near(got, c.expected, 2)) << "got " << str(got) << " want " << str(c.expected);
    }
}

TEST_F(ZySpriteShaderTest, GreyLookOfInteractiveNodesIsTheGraySpritesProgram) {
    eng::Program* gray = ZySpriteShaderGray::getShader();
    ASSERT_NE(gray, nullptr);
    // The class getter and a lookup by the shared name must give the same program object; the
    // ordinary sprite below is then expected to switch to it too.
    EXPECT_EQ(ZySpriteShader::getShader(ZyBase::kGrayProgramName), gray);

    ZySprite* sprite = ZySprite::createWithTexture(solid(kRed));
    ASSERT_NE(sprite, nullptr);
    sprite->setGrayEnabled(true, true);
    ASSERT_NE(sprite->getProgramState(), nullptr);
    EXPECT_EQ(sprite->getProgramState()->getProgram(), gray);

    // A grey sprite turned back shows its colours.
    ZySpriteShaderGray* graySprite = ZySpriteShaderGray::createWithTexture(solid(kRed));
    ASSERT_NE(graySprite, nullptr);
    graySprite->setGrayEnabled(false, true);
    eng::Node* root = rootWith(graySprite);
    EXPECT_TRUE(near(renderAt(*root, 8, 8), kRed)) << str(renderAt(*root, 8, 8));
}

TEST_F(ZySpriteShaderTest, GreyLookOverAnEffectSpriteGivesItsEffectBackAfterwards) {
    ZySpriteShaderHue* sprite = ZySpriteShaderHue::createWithTexture(solid(kRed));
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskTexture(solid(kGreen));
    eng::Node* root = rootWith(sprite);
    EXPECT_TRUE(near(renderAt(*root, 8, 8), kGreen));

    sprite->setGrayEnabled(true, true);
    // 76 is the luminance of the red picture, while the green the hue blend shows would give 150.
    // The grey look therefore replaces the effect instead of working on its result.
    EXPECT_TRUE(near(renderAt(*root, 8, 8), {76, 76, 76, 255})) << str(renderAt(*root, 8, 8));

    sprite->setGrayEnabled(false, true);
    // The mask is not set again after grey is turned off, so getting green back needs both the
    // effect's program and its mask to have been kept.
    EXPECT_EQ(sprite->getProgramState()->getProgram(), sprite->getShaderProgram());
    EXPECT_TRUE(near(renderAt(*root, 8, 8), kGreen)) << str(renderAt(*root, 8, 8));
}

// Program cache -------------------------------------------------------------------------------------

TEST_F(ZySpriteShaderTest, OneProgramPerNameSharedBySpritesOfAKind) {
    // The two sprites have different pictures, which shows that the program depends on the kind of
    // sprite alone.
    ZySpriteShaderOverlay* a = ZySpriteShaderOverlay::createWithTexture(solid(kRed));
    ZySpriteShaderOverlay* b = ZySpriteShaderOverlay::createWithTexture(solid(kGreen));
    ASSERT_TRUE(a && b);
    eng::Program* program = a->getShaderProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(b->getShaderProgram(), program);
    EXPECT_EQ(ZySpriteShader::getShader(ZySpriteShaderOverlay::kShaderName), program);
    // Each sprite keeps its own uniforms.
    EXPECT_NE(a->getProgramState(), b->getProgramState());
    // Once compiled, the name answers with the cached program whatever text comes with it.
    EXPECT_EQ(ZySpriteShader::addShader(ZySpriteShaderOverlay::kShaderName, "anything"), program);
    // Different kinds have different programs.
    ZySpriteShaderScreen* screen = ZySpriteShaderScreen::createWithTexture(solid(kRed));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getShaderProgram(), program);
    // Looking up an unknown name only searches the cache and answers null; it has no source text
    // to compile.
    EXPECT_EQ(ZySpriteShader::getShader("no-such-program"), nullptr);
    // The class-wide getters compile on first use and then answer from the cache.
    eng::Program* blur = ZySpriteShaderBlur::getShader();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(ZySpriteShader::getShader(ZySpriteShaderBlur::kShaderName), blur);
    EXPECT_EQ(ZySpriteShaderBlur::getShader(), blur);
    eng::Program* quick = ZySpriteShaderBlurQuick::getShader();
    ASSERT_NE(quick, nullptr);
    // The quick blur draws the same as the blur at its defaults, yet it is a program of its own
    // under its own name.
    EXPECT_NE(quick, blur);
    EXPECT_EQ(ZySpriteShader::getShader(ZySpriteShaderBlurQuick::kShaderName), quick);
}

TEST_F(ZySpriteShaderTest, ProgramThatDoesNotCompileIsLoggedAndThePictureDrawsPlainly) {
    // Capturing has to start before the sprite is created, because creation is what compiles the
    // program and logs the failure.
    sdtest::LogCapture log;
    BrokenShaderSprite* sprite = BrokenShaderSprite::createWithTexture(solid(kRed));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), nullptr);
    EXPECT_EQ(sprite->getMaskLocation(), -1);
    EXPECT_TRUE(log.contains({"addShader", "test-broken-program"}));
    // A failed program must not be stored under its name, or later lookups would hand it out.
    EXPECT_EQ(ZySpriteShader::getShader("test-broken-program"), nullptr);
    // Setting a mask must be harmless with no program to read it: the sprite still draws its own
    // red, with no trace of the green mask.
    sprite->setMaskTexture(solid(kGreen));
    eng::Node* root = rootWith(sprite);
    EXPECT_TRUE(near(renderAt(*root, 8, 8), kRed));
}

// Files -------------------------------------------------------------------------------------------

TEST_F(ZySpriteShaderTest, MadeFromFilesAndKeepingParametersWhenThePictureChanges) {
    sdtest::TempFolder folder;
    eng::Files& files = eng::Files::getInstance();
    // The file lookup is a process-wide singleton, so the paths are saved here and put back at the
    // end for the tests that follow.
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    files.addSearchPath(folder.path(), true);
    files.purgeCachedEntries();
    for (const auto& [name, color] : {std::pair{"red.png", kRed}, std::pair{"green.png", kGreen}}) {
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithColor(16, 16, color, false));
        ASSERT_TRUE(image->saveToFile(folder / name));
    }

    {
        // The capture covers just these two failing loads and ends with the block.
        sdtest::LogCapture log;
        EXPECT_EQ(ZySpriteShaderBlur::create("missing.png"), nullptr);
        EXPECT_EQ(ZySpriteBlendEquation::create("missing.png"), nullptr);
    }
    ZySpriteShaderBlur* blur = ZySpriteShaderBlur::create("red.png");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->getSpriteFileName(), "red.png");
    ASSERT_NE(blur->getProgramState(), nullptr);
    EXPECT_EQ(blur->getProgramState()->getProgram(), blur->getShaderProgram());
    // Both values differ from the defaults of 5 and 3, so a reset during the change of picture
    // would be noticed.
    blur->setBlurRadius(2.f);
    blur->setBlurSampleNum(4);
    blur->loadSpriteTexture("green.png", false, true);
    EXPECT_EQ(blur->getBlurRadius(), 2.f);
    EXPECT_EQ(blur->getBlurSampleNum(), 4);
    // Loading another picture must not put the sprite back on a plain program; that would still
    // show green here, so the program is checked directly.
    EXPECT_EQ(blur->getProgramState()->getProgram(), blur->getShaderProgram());
    eng::Node* root = rootWith(blur);
    EXPECT_TRUE(near(renderAt(*root, 8, 8), kGreen));

    ZySpriteShaderGray* gray = ZySpriteShaderGray::create("green.png");
    ASSERT_NE(gray, nullptr);
    EXPECT_TRUE(gray->isGrayEnabled());

    files.setSearchPaths(savedPaths);
    files.purgeCachedEntries();
    // The texture cache is shared as well, so the pictures loaded from the temporary folder are
    // dropped from it.
    eng::TextureCache::getInstance().removeAllTextures();
}

// Blend equations -----------------------------------------------------------------------------------

TEST_F(ZySpriteShaderTest, BlendEquationAppliesToTheSpriteAndItsChildrenOnly) {
    // Additive blending shows the equation plainly: dst = src ± dst.
    const eng::BlendFactors addBoth{1, 1};
    const RgbaColor background{100, 150, 50, 255}, picture{200, 100, 150, 255};
    struct Case {
        const char* name;
        std::function<void(ZySpriteBlendEquation&)> choose;
        eng::BlendEquation equation;
        RgbaColor expected;
    };
    // Source is the picture, destination the background, and each channel is clamped to 0 to 255.
    // Add: 200 + 100 stops at 255. Subtract is picture minus background: 200 - 100 = 100, while
    // 100 - 150 stops at 0. Reverse subtract is background minus picture: 150 - 100 = 50. Both
    // subtractions bring alpha to 255 - 255 = 0, so alpha is checked along with colour.
    const Case cases[] = {
        {"add",
         [](ZySpriteBlendEquation& s) { s.setBlendGlFuncAdd(); },
         eng::BlendEquation::Add,
         {255, 250, 200, 255}},
        {"subtract",
         [](ZySpriteBlendEquation& s) { s.setBlendGlFuncSubtract(); },
         eng::BlendEquation::Subtract,
         {100, 0, 100, 0}},
        {"reverse subtract",
         [](ZySpriteBlendEquation& s) { s.setBlendGlFuncReverseSutract(); },
         eng::BlendEquation::ReverseSubtract,
         {0, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Texture* texture = solid(picture, 8, 8);
        ZySpriteBlendEquation* sprite = ZySpriteBlendEquation::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        // Checked before the case makes its choice, since the add case alone could not tell a
        // default from a setting.
        EXPECT_EQ(sprite->getBlendEquation(), eng::BlendEquation::Add);
        c.choose(*sprite);
        EXPECT_EQ(sprite->getBlendEquation(), c.equation);
        sprite->setBlendFunc(addBoth);
        eng::Sprite* child = eng::Sprite::createWithTexture(texture);
        child->setBlendFunc(addBoth);
        child->setAnchorPoint({0, 0});
        child->setPosition(0, 8); // just above its parent
        // As a child of the sprite it is expected to blend with the parent's equation although it
        // is a plain sprite that never chose one.
        sprite->addChild(child);
        eng::Sprite* after = eng::Sprite::createWithTexture(texture); // a later sibling
        after->setBlendFunc(addBoth);
        after->setAnchorPoint({0, 0});
        // Placed to the right of the others so it blends with the background alone. It must come
        // out as a plain add, {255, 250, 200}, in every case, which shows the equation was put
        // back after the sprite and its child.
        after->setPosition(16, 0);

        eng::Node* root = eng::Node::create();
        // The background goes in first so that it lies beneath everything and supplies the
        // destination colour for each blend.
        root->addChild(eng::ColorLayer::create(background, 32, 32));
        sprite->setAnchorPoint({0, 0});
        root->addChild(sprite);
        root->addChild(after);
        eng::Image* frame = eng::test::renderNode(*root, 32, 32);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(near(pixelAt(*frame, 4, 4), c.expected)) << str(pixelAt(*frame, 4, 4));
        EXPECT_TRUE(near(pixelAt(*frame, 4, 12), c.expected)) << str(pixelAt(*frame, 4, 12));
        EXPECT_TRUE(near(pixelAt(*frame, 20, 4), {255, 250, 200, 255})) << str(pixelAt(*frame, 20, 4));
        EXPECT_TRUE(near(pixelAt(*frame, 28, 28), background));
        // The equation is renderer-wide state, so leaving it changed would affect whatever is
        // drawn in the next frame.
        EXPECT_EQ(eng::Renderer::getInstance().getBlendEquation(), eng::BlendEquation::Add);
    }
}

} // namespace
