/*
 * Runs the screen capture of ZyUtils against a headless GL context and checks pixels, sizes,
 * restored node state and written files. A test typically builds a small coloured scene, captures
 * it or loads a file or render texture, then reads the held picture back through the
 * getLastScreenShot calls or saves it and reads the file. The held picture and the capture flags
 * are static state of ZyUtils, so the fixture resets them around each test. Two vertical
 * directions occur: pixelAt counts y from the bottom of the image, while Image::getPixel starts at
 * the top row.
 */
#include "framework/nodes/ZyLayer.h"
#include "framework/utils/ZyUtils.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"
#include "platform/DesktopPlatform.h"
#include "platform/RecordingPlatform.h"

#include "support/HeadlessGL.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using eng::Image;
using eng::Rect;
using eng::RgbaColor;
using eng::Vec2;
using eng::test::near;
using eng::test::pixelAt;
using eng::test::str;

// Every colour channel here is 0 or 255, so comparisons can be exact. kClear is what a capture
// shows where nothing was drawn.
constexpr RgbaColor kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

/// Remembers what the capture mode said while it was drawn.
class ModeProbe final : public eng::Node {
public:
    // Autoreleased like the other nodes, so a test adds it to a parent and never deletes it.
    static ModeProbe* create() { return eng::createAutoreleased<ModeProbe>(); }
    // Copies the static capture state at the moment of drawing. s_captureInProgress is false again
    // once captureScreen returns, so a node inside the captured tree is the place to see it set.
    // The probe draws nothing itself and leaves the pixels alone.
    void draw(eng::Renderer&, const eng::AffineTransform&, uint32_t) override {
        sawCapture = ZyUtils::s_captureInProgress;
        sawFrameSize = ZyUtils::s_captureAtFrameSize;
        sawOffset = ZyUtils::s_captureOffset;
    }
    // These hold the values of the latest draw, so a second capture overwrites what the first one
    // left.
    bool sawCapture = false;
    bool sawFrameSize = false;
    Vec2 sawOffset;
};

/// Real capture through the headless GL context into real files in a temporary folder.
class ScreenCaptureTest : public testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. The 200 × 200 frame over
    // a 200 × 200 design gives one pixel per point, the scale the tests assume unless they set
    // another view.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        setView(200.f, 200.f, 200.f, 200.f);
    }
    // Drops the held picture first, while the platform is still installed. The installed pointer
    // refers to a member of this fixture, so it has to be cleared before the fixture is destroyed.
    void TearDown() override {
        ZyUtils::releaseLastScreenShot();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
    }

    // NoBorder scales by the larger of the two frame-to-design ratios, so the design fills the
    // frame and the excess is cropped evenly at both ends. A 400 × 400 frame over a 200 × 200
    // design gives two pixels per point.
    static void setView(float frameW, float frameH, float designW, float designH) {
        eng::Stage& director = eng::Stage::getInstance();
        director.setFrameSize({frameW, frameH});
        director.setDesignResolutionSize(designW, designH, eng::ResolutionPolicy::NoBorder);
    }

    /// A 200 × 200 red node with a 20 × 20 blue square at (30, 40).
    static eng::Node* scene() {
        // The background is added before the square, because siblings are drawn in the order they
        // were added; the other way round the red would cover the blue. The square spans x 30 to
        // 50 and y 40 to 60, and the expected pixels in the tests are worked out from these
        // numbers.
        eng::Node* root = eng::Node::create();
        root->setContentSize({200.f, 200.f});
        root->addChild(eng::ColorLayer::create(kRed, 200.f, 200.f));
        eng::ColorLayer* square = eng::ColorLayer::create(kBlue, 20.f, 20.f);
        square->setPosition(30.f, 40.f);
        root->addChild(square);
        return root;
    }

    /// The file's own pixels (no premultiplication on load).
    static Image* readFile(const std::string& path) {
        // Returns null both for a file that cannot be read and for one that cannot be decoded. The
        // data pointer is tested first, so it is not dereferenced when the read failed.
        auto data = eng::Files::getInstance().getDataFromFile(path);
        Image* image = Image::create();
        if (!data || !image->initWithImageData(*data, path, false)) return nullptr;
        return image;
    }

    static bool isJpeg(const std::string& path) {
        // A JPEG starts with the bytes FF D8 FF. The casts matter because char may be signed, in
        // which case 0xFF would read as -1 and never equal 255. The size test keeps the indexing
        // in bounds for empty or tiny files.
        const std::string bytes = sdtest::TempFolder::read(path);
        return bytes.size() > 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 &&
               uint8_t(bytes[2]) == 0xFF;
    }

    // Members are destroyed in reverse order, so the pool goes last and is still there while
    // TearDown runs.
    eng::AutoreleasePool m_pool;
    sdtest::TempFolder m_dir;
    // SetUp installs a raw pointer to this recorder. Tests use it to script the answers to
    // numbered queries and to read back the calls that were made.
    plat::RecordingPlatform m_platform;
};

// Captures without a rectangle, which means the visible area, and checks that the node comes back
// as it was handed in.
TEST_F(ScreenCaptureTest, WholeVisibleAreaAndTheNodeIsPutBack) {
    // The frame crops the design's height to 150 points, 25 off the bottom.
    setView(200.f, 150.f, 200.f, 200.f);
    // The ratios are 200 / 200 = 1 and 150 / 200 = 0.75. The larger wins, so 150 of the 200 design
    // points stay visible and (200 - 150) / 2 = 25 are cut off at the bottom.
    ASSERT_FLOAT_EQ(eng::Stage::getInstance().getVisibleOrigin().y, 25.f);
    eng::Node* root = scene();
    // An anchor away from the usual values, so that a capture which changes it and forgets to put
    // it back is noticed.
    root->setAnchorPoint({0.25f, 0.75f});
    root->setScale(1.f);

    eng::Texture* texture = ZyUtils::captureScreen(root, false);
    ASSERT_NE(texture, nullptr);
    // Captured pictures share one fixed cache key, while pictures loaded from a file are cached
    // under their path.
    EXPECT_EQ(texture, eng::TextureCache::getInstance().getTextureForKey("_K_ZY_SC"));
    EXPECT_EQ(texture, ZyUtils::getLastScreenShotTexture());
    Image* image = ZyUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 200);
    ASSERT_EQ(image->getHeight(), 150);
    EXPECT_EQ(texture->getPixelsWide(), 200);
    EXPECT_EQ(texture->getPixelsHigh(), 150);
    // The square (design y 40..60) lands 25 lower; the rest is the red background.
    EXPECT_EQ(pixelAt(*image, 40, 25), kBlue) << str(pixelAt(*image, 40, 25));
    // The square covers y 40 - 25 = 15 up to 60 - 25 = 35, so 36 is just above it and 14 just
    // below. If the crop were ignored, it would start at 40 and these rows would give other
    // colours.
    EXPECT_EQ(pixelAt(*image, 40, 36), kRed);
    EXPECT_EQ(pixelAt(*image, 40, 14), kRed);
    // The top row and the rightmost column show that the picture is filled to its edges.
    EXPECT_EQ(pixelAt(*image, 5, 149), kRed);
    EXPECT_EQ(pixelAt(*image, 199, 0), kRed);

    EXPECT_EQ(root->getPosition(), Vec2(0.f, 0.f));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 1.f);
    EXPECT_FALSE(ZyUtils::s_captureInProgress);
}

// Captures part of the same scene at two pixels per point, then at one pixel per point, then with
// the node squeezed. The probe records which mode and offset each drawing used.
TEST_F(ScreenCaptureTest, PartAtFrameSizeAndAtDesignSize) {
    setView(400.f, 400.f, 200.f, 200.f); // two pixels per point
    eng::Node* root = scene();
    // A position other than the origin must neither shift the picture nor be lost. It does not
    // enter the offset expected below.
    root->setPosition(7.f, 9.f);
    root->setScaleX(1.5f);
    root->setScaleY(0.5f);
    ModeProbe* probe = ModeProbe::create();
    root->addChild(probe);

    // The square alone, at the screen's resolution: 40 × 40 pixels. The node's own scale stays
    // part of the drawing, so undo it first.
    root->setScale(1.f);
    // With the last argument true the size is counted in frame pixels: 20 points × 2 = 40.
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(30.f, 40.f, 20.f, 20.f), true), nullptr);
    Image* image = ZyUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 40);
    ASSERT_EQ(image->getHeight(), 40);
    // The rectangle fits the square exactly, so a shift of a single pixel would bring red into at
    // least one corner.
    for (Vec2 p : {Vec2(0, 0), Vec2(39, 0), Vec2(0, 39), Vec2(39, 39), Vec2(20, 20)})
        EXPECT_EQ(pixelAt(*image, int(p.x), int(p.y)), kBlue) << p.x << "," << p.y;
    EXPECT_TRUE(probe->sawCapture);
    EXPECT_TRUE(probe->sawFrameSize);
    // The offset moves the rectangle's corner to the image's origin and is counted in pixels: -30
    // × 2 and -40 × 2.
    EXPECT_EQ(probe->sawOffset, Vec2(-60.f, -80.f));
    EXPECT_FALSE(ZyUtils::s_captureInProgress);
    EXPECT_TRUE(ZyUtils::s_captureAtFrameSize) << "kept after the capture";
    EXPECT_EQ(ZyUtils::s_captureOffset, Vec2(-60.f, -80.f));
    EXPECT_EQ(root->getPosition(), Vec2(7.f, 9.f));
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.f);

    // One pixel per point: 30 × 30 with a 5-pixel red border around the square.
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(25.f, 35.f, 30.f, 30.f), false), nullptr);
    // The pointer is fetched again after each capture, since a new capture replaces the held image
    // and the old pointer must not be relied on.
    image = ZyUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 30);
    ASSERT_EQ(image->getHeight(), 30);
    // The square starts at 30 - 25 = 5 and 40 - 35 = 5 and is 20 pixels wide, so it takes up 5 to
    // 24 in both directions. The checks sit on both sides of those edges.
    EXPECT_EQ(pixelAt(*image, 2, 2), kRed);
    EXPECT_EQ(pixelAt(*image, 27, 27), kRed);
    EXPECT_EQ(pixelAt(*image, 5, 5), kBlue);
    EXPECT_EQ(pixelAt(*image, 24, 24), kBlue);
    EXPECT_EQ(pixelAt(*image, 25, 15), kRed);
    // The same probe was drawn again, now at design size: the flag has changed over and the offset
    // is the plain corner, without the factor of two.
    EXPECT_FALSE(probe->sawFrameSize);
    EXPECT_EQ(probe->sawOffset, Vec2(-25.f, -35.f));

    // The node's own scale is part of the picture: the square's x 30..50 becomes 15..25.
    root->setScaleX(0.5f);
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(0.f, 30.f, 40.f, 40.f), false), nullptr);
    // In the picture the square lies at x 15 to 25 and y 40 - 30 = 10 to 60 - 30 = 30. The pixel
    // at x 30 would be blue if the scale were ignored, so its red is the telling check.
    image = ZyUtils::getLastScreenShotImage();
    EXPECT_EQ(pixelAt(*image, 20, 20), kBlue);
    EXPECT_EQ(pixelAt(*image, 16, 11), kBlue);
    EXPECT_EQ(pixelAt(*image, 30, 20), kRed);
    EXPECT_EQ(pixelAt(*image, 12, 20), kRed);
    EXPECT_EQ(pixelAt(*image, 20, 5), kRed);
    EXPECT_FLOAT_EQ(root->getScaleX(), 0.5f);
}

// A clip set in design coordinates has to move along with the capture's offset. If it stayed at
// its screen position, the red area would sit 25 pixels away from where it belongs.
TEST_F(ScreenCaptureTest, ClippedLayerKeepsItsClipInTheCapture) {
    eng::Node* root = eng::Node::create();
    ZyLayer* layer = ZyLayer::create();
    layer->setContentSize({200.f, 200.f});
    layer->addChild(eng::ColorLayer::create(kRed, 200.f, 200.f));
    layer->setClipArea(Rect(50.f, 50.f, 100.f, 100.f), false);
    root->addChild(layer);

    // On screen first, so the layer knows where its clip is.
    Image* frame = eng::test::renderNode(*root, 200, 200);
    // Confirms the starting point: x 60 is inside the clip of 50 to 150, and x 40 is outside it.
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(pixelAt(*frame, 60, 60), kRed);
    ASSERT_EQ(pixelAt(*frame, 40, 60), kClear);
    // Sets the view again so that the capture does not depend on what renderNode leaves behind.
    setView(200.f, 200.f, 200.f, 200.f);

    ASSERT_NE(ZyUtils::captureScreen(root, Rect(25.f, 25.f, 150.f, 150.f), false), nullptr);
    Image* image = ZyUtils::getLastScreenShotImage();
    // The captured area starts at 25, so the clip of 50 to 150 becomes 25 to 125 in the picture.
    ASSERT_EQ(image->getWidth(), 150);
    // 25 and 124 are the first and last pixels inside the clip; 24 and 125 are the first ones
    // outside it.
    EXPECT_EQ(pixelAt(*image, 25, 25), kRed);
    EXPECT_EQ(pixelAt(*image, 124, 124), kRed);
    EXPECT_EQ(pixelAt(*image, 24, 60), kClear);
    EXPECT_EQ(pixelAt(*image, 60, 125), kClear);
    EXPECT_EQ(pixelAt(*image, 140, 140), kClear);
}

// A second capture must take the first one's place in the cache and give up the reference to the
// first image.
TEST_F(ScreenCaptureTest, TwoCapturesLeaveOnlyTheSecondInTheCache) {
    auto& cache = eng::TextureCache::getInstance();
    eng::Node* root = scene();
    // Counted relative to the start, because other textures may already be cached.
    const size_t before = cache.getTextureCount();
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(0.f, 0.f, 10.f, 10.f), false), nullptr);
    Image* first = ZyUtils::getLastScreenShotImage();
    // The test's own reference keeps the first image alive after it has been replaced. Its count
    // can then still be read, and its address cannot be reused by the second image, which makes
    // the pointer comparison below meaningful.
    first->retain();
    const auto heldCount = first->getReferenceCount();
    ASSERT_EQ(cache.getTextureCount(), before + 1);
    eng::Texture* second = ZyUtils::captureScreen(root, Rect(0.f, 0.f, 20.f, 30.f), false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.getTextureCount(), before + 1);
    EXPECT_EQ(cache.getTextureForKey("_K_ZY_SC"), second);
    EXPECT_EQ(second->getPixelsWide(), 20);
    EXPECT_EQ(second->getPixelsHigh(), 30);
    EXPECT_NE(ZyUtils::getLastScreenShotImage(), first);
    EXPECT_EQ(first->getReferenceCount(), heldCount - 1) << "the first picture is no longer held";
    // Balances the retain above.
    first->release();

    // Releasing clears the image, the texture and the cache entry together, so the count returns
    // to where it began.
    ZyUtils::releaseLastScreenShot();
    EXPECT_EQ(cache.getTextureForKey("_K_ZY_SC"), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(cache.getTextureCount(), before);
}

// Covers a null node, a rectangle with a zero side and one too thin for a single pixel. The
// refused capture must leave the node and the previously held picture untouched.
TEST_F(ScreenCaptureTest, EmptyOrMissingNodeGivesNoPicture) {
    sdtest::LogCapture log;
    EXPECT_EQ(ZyUtils::captureScreen(nullptr, false), nullptr);
    eng::Node* root = scene();
    root->setPosition(3.f, 4.f);
    // One zero side is enough to fall back to the visible area; the height of 7 is then ignored as
    // well.
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(5.f, 5.f, 0.f, 7.f), false), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotImage()->getWidth(), 200) << "a zero width means the visible area";
    EXPECT_EQ(ZyUtils::getLastScreenShotImage()->getHeight(), 200);
    // A width of 0.5 is not zero, so there is no fallback, but at one pixel per point it comes to
    // 0 whole pixels. That gives the size 0 x 10 in the log message.
    EXPECT_EQ(ZyUtils::captureScreen(root, Rect(0.f, 0.f, 0.5f, 10.f), false), nullptr);
    EXPECT_TRUE(log.contains({"captureScreen", "0 x 10"}));
    EXPECT_NE(ZyUtils::getLastScreenShotImage(), nullptr) << "a failed capture keeps the last picture";
    EXPECT_EQ(root->getPosition(), Vec2(3.f, 4.f));
    EXPECT_FALSE(ZyUtils::s_captureInProgress);
}

// Holds a file first and then a render texture, to show that the change of source cleans up after
// the old one.
TEST_F(ScreenCaptureTest, FromRenderTextureReplacesAHeldFile) {
    const std::string file = m_dir / "held.png";
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(4, 4, kBlue, false));
    ASSERT_TRUE(picture->saveToFile(file));
    // This makes the file the held picture and caches its texture under the file's path.
    ASSERT_NE(ZyUtils::captureScreenFromFile(file), nullptr);
    auto& cache = eng::TextureCache::getInstance();
    ASSERT_NE(cache.getTextureForKey(file), nullptr);

    eng::RenderTexture* rt = eng::RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    // The layer is 4 high and placed at y 4 in a target 8 high, so it fills the upper half and the
    // lower half keeps the transparent clear colour. The two halves differ so that a flipped
    // picture cannot pass.
    eng::ColorLayer* top = eng::ColorLayer::create(kRed, 16.f, 4.f);
    top->setPosition(0.f, 4.f);
    rt->beginWithClear(0.f, 0.f, 0.f, 0.f);
    rt->visitNode(top);
    rt->end();

    eng::Texture* texture = ZyUtils::captureScreenFromRender(rt);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.getTextureForKey(file), nullptr) << "the file's texture left with it";
    // The held picture comes either from a file or from pixels, so an empty path goes with an
    // image here.
    EXPECT_EQ(ZyUtils::getLastScreenShotPath(), "");
    EXPECT_EQ(cache.getTextureForKey("_K_ZY_SC"), texture);
    Image* image = ZyUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixel(0, 0), kRed) << "rows top-down";
    EXPECT_EQ(image->getPixel(0, 7), kClear);
}

// For a file, the path is what is held: no image is kept, and the texture can be loaded again from
// the path when needed.
TEST_F(ScreenCaptureTest, FromFileHoldsThePathAndReloadsIt) {
    const std::string file = m_dir / "photo.png";
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(6, 5, kBlue, false));
    ASSERT_TRUE(picture->saveToFile(file));
    auto& cache = eng::TextureCache::getInstance();

    eng::Texture* texture = ZyUtils::captureScreenFromFile(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(cache.getTextureForKey(file), texture);
    EXPECT_EQ(ZyUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotPath(), file);

    // Takes the texture away without telling ZyUtils, as a general cache clean-up might. Asking
    // for the texture must then load the file anew and cache it under the same path.
    cache.removeTextureForKey(file);
    eng::Texture* again = ZyUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr) << "loaded again after it left the cache";
    EXPECT_EQ(cache.getTextureForKey(file), again);

    ZyUtils::releaseLastScreenShot();
    EXPECT_EQ(cache.getTextureForKey(file), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotTexture(), nullptr);

    // An unreadable file: no texture, but the path is kept and saving it fails.
    const std::string broken = m_dir.write("broken.png", "not a picture");
    // The call returns null, yet the new path replaces the old one, so a caller cannot tell from
    // the path alone that a texture exists.
    EXPECT_EQ(ZyUtils::captureScreenFromFile(broken), nullptr);
    EXPECT_EQ(ZyUtils::getLastScreenShotPath(), broken);
    EXPECT_EQ(ZyUtils::getLastScreenShotTexture(), nullptr);
    const std::string missing = m_dir / "missing.png";
    EXPECT_EQ(ZyUtils::captureScreenFromFile(missing), nullptr);
    // Saving works from the held path, which names no file here. The failure must not leave an
    // output file behind either.
    EXPECT_FALSE(ZyUtils::saveLastScreenShot(m_dir / "out.png", false, false));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.png"));
}

// Saves one held picture four times in different forms. The order of the steps matters, because a
// save can change the form in which the picture is held.
TEST_F(ScreenCaptureTest, SavingAHeldPictureUnblendsOnceAndDropsAlphaForJpeg) {
    // Half-transparent orange: held premultiplied as (100, 50, 0, 128).
    eng::Node* root = eng::Node::create();
    root->addChild(eng::ColorLayer::create(RgbaColor{200, 100, 0, 128}, 8.f, 8.f));
    ASSERT_NE(ZyUtils::captureScreen(root, Rect(0.f, 0.f, 8.f, 8.f), false), nullptr);
    // Premultiplying gives 200 × 128 / 255, about 100, and 100 × 128 / 255, about 50. The
    // tolerance allows for rounding.
    ASSERT_TRUE(near(ZyUtils::getLastScreenShotImage()->getPixel(3, 3), RgbaColor{100, 50, 0, 128}))
        << str(ZyUtils::getLastScreenShotImage()->getPixel(3, 3));

    struct Step {
        const char* name;
        bool asJpeg, unblend;
        RgbaColor expected;
        int tolerance;
    };
    // The first step must see the picture still premultiplied. Unblending then gives 100 × 255 /
    // 128, about 199, and a second division would push the red to about 398, past the range. JPEG
    // has no alpha, so it reads back as 255, and its lossy coding needs the wider tolerance.
    const Step steps[] = {
        {"kept.png", false, false, {100, 50, 0, 128}, 2},
        {"straight.png", false, true, {200, 100, 0, 128}, 3},
        {"again.png", false, true, {200, 100, 0, 128}, 3}, // not divided twice
        {"photo.jpg", true, true, {200, 100, 0, 255}, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string path = m_dir / s.name;
        ASSERT_TRUE(ZyUtils::saveLastScreenShot(path, s.asJpeg, s.unblend));
        EXPECT_EQ(isJpeg(path), s.asJpeg);
        // Loaded without premultiplication; otherwise the straight colours would read back as
        // about (100, 50, 0) and look like the first step's result.
        Image* back = readFile(path);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(near(back->getPixel(3, 3), s.expected, s.tolerance)) << str(back->getPixel(3, 3));
    }
}

// The overload that takes a path answers with a bool, and the one that chooses its own path
// answers with that path or an empty string.
TEST_F(ScreenCaptureTest, FailedWritesAndNothingHeldReportFailure) {
    sdtest::LogCapture log;
    EXPECT_FALSE(ZyUtils::saveLastScreenShot(m_dir / "none.png", false, false));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "none.png"));
    EXPECT_EQ(ZyUtils::saveLastScreenShot(false, false), "");

    ASSERT_NE(ZyUtils::captureScreen(scene(), Rect(0.f, 0.f, 4.f, 4.f), false), nullptr);
    // Saving does not create missing folders, so a path inside one fails, and the log has to name
    // it.
    const std::string unwritable = m_dir / "no/such/folder/a.png";
    EXPECT_FALSE(ZyUtils::saveLastScreenShot(unwritable, false, false));
    EXPECT_TRUE(log.contains({"saveLastScreenShot", "no/such/folder/a.png"}));

    // The temporary folder the platform names is gone: nothing saved, nothing claimed.
    m_platform.setAnswer(40, m_dir / "gone");
    // A path returned here would make the caller believe that a file exists.
    EXPECT_EQ(ZyUtils::saveLastScreenShot(true, false), "");
}

// When the held file already has the requested format it is copied; otherwise it is decoded and
// written anew.
TEST_F(ScreenCaptureTest, SavingAHeldFileCopiesOrConvertsIt) {
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(5, 5, RgbaColor{200, 100, 0, 128}, false));
    const std::string png = m_dir / "src.png";
    ASSERT_TRUE(picture->saveToFile(png));
    const std::string jpg = m_dir / "src.jpg";
    ASSERT_TRUE(picture->saveToFile(jpg, true));

    ASSERT_NE(ZyUtils::captureScreenFromFile(png), nullptr);
    // Unblending is asked for but must have no effect, because the file's colours were never
    // premultiplied. Comparing bytes also rules out a silent decode and encode.
    ASSERT_TRUE(ZyUtils::saveLastScreenShot(m_dir / "copy.png", false, true));
    EXPECT_EQ(sdtest::TempFolder::read(m_dir / "copy.png"), sdtest::TempFolder::read(png)) << "byte for byte";

    // A PNG asked for as JPEG: converted from the file's own colours, without alpha.
    ASSERT_TRUE(ZyUtils::saveLastScreenShot(m_dir / "converted.jpg", true, false));
    ASSERT_TRUE(isJpeg(m_dir / "converted.jpg"));
    Image* converted = readFile(m_dir / "converted.jpg");
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(near(converted->getPixel(2, 2), RgbaColor{200, 100, 0, 255}, 8))
        << str(converted->getPixel(2, 2));

    // A JPEG is copied as it is.
    ASSERT_NE(ZyUtils::captureScreenFromFile(jpg), nullptr);
    // Encoding a JPEG a second time would lose quality, so equal bytes matter here.
    ASSERT_TRUE(ZyUtils::saveLastScreenShot(m_dir / "copy.jpg", true, false));
    EXPECT_EQ(sdtest::TempFolder::read(m_dir / "copy.jpg"), sdtest::TempFolder::read(jpg));
}

TEST_F(ScreenCaptureTest, TemporaryFolderEndsWithASlash) {
    // The folder must exist beforehand, since saving does not create it.
    std::filesystem::create_directories(m_dir / "tmp");
    m_platform.setAnswer(40, m_dir / "tmp");
    EXPECT_EQ(ZyUtils::getTemporaryFolderPath(), m_dir / "tmp/");
    // An answer that already ends in a slash must not get a second one.
    m_platform.setAnswer(40, m_dir / "tmp/");
    EXPECT_EQ(ZyUtils::getTemporaryFolderPath(), m_dir / "tmp/");

    ASSERT_NE(ZyUtils::captureScreen(scene(), Rect(0.f, 0.f, 4.f, 4.f), false), nullptr);
    const std::string saved = ZyUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(saved, m_dir / "tmp/screenshot.jpg");
    EXPECT_TRUE(isJpeg(saved));
    // The extension follows the requested format, so the two saves do not overwrite each other.
    EXPECT_EQ(ZyUtils::saveLastScreenShot(false, false), m_dir / "tmp/screenshot.png");

    // Without a platform side: the game's own writable folder.
    plat::PlatformSide::install(nullptr);
    // With nobody to ask, the path must still end in a slash, because file names are appended to
    // it directly.
    const std::string fallback = ZyUtils::getTemporaryFolderPath();
    EXPECT_EQ(fallback, eng::Files::getInstance().getWritablePath());
    EXPECT_EQ(fallback.back(), '/');
}

// Checks the file name, the exact sequence of platform calls, and that a failed save makes no
// announcement.
TEST_F(ScreenCaptureTest, AlbumSaveNamesTheFileAndAnnouncesItOnlyWhenWritten) {
    std::filesystem::create_directories(m_dir / "album");
    m_platform.setAnswer(5, m_dir / "album");
    ASSERT_NE(ZyUtils::captureScreen(scene(), Rect(0.f, 0.f, 4.f, 4.f), false), nullptr);

    const std::string path = ZyUtils::saveLastScreenShotToSystemAlbum("Sweet/Days", true, true);
    // The slash in the given name is dropped, so it cannot turn into a subfolder, and 14 digits
    // follow the name. The inner replacement escapes characters of the temporary path that have a
    // meaning in a regular expression, so the folder is matched literally.
    EXPECT_TRUE(std::regex_match(
        path,
        std::regex(std::regex_replace(m_dir / "album/", std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                   "SweetDays[0-9]{14}\\.jpg")))
        << path;
    EXPECT_TRUE(isJpeg(path));
    const auto& calls = m_platform.getCalls();
    // The order counts: first the folder is asked for, with the name still unedited, and the two
    // announcements follow after the file is written. The first announcement carries the final
    // path.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (plat::PlatformCall{plat::PlatformCall::Kind::RetString, 5, -1, "Sweet/Days"}));
    EXPECT_EQ(calls[1], (plat::PlatformCall{plat::PlatformCall::Kind::Void, 17, -1, path}));
    EXPECT_EQ(calls[2], (plat::PlatformCall{plat::PlatformCall::Kind::Void, 34, -1, ""}));

    // A folder that cannot be written to, or none at all: nothing is announced.
    for (const std::string& folder : {m_dir / "missing", std::string()}) {
        SCOPED_TRACE(folder);
        // Without clearing, the announcements of the successful save above would still be counted.
        m_platform.clearCalls();
        m_platform.setAnswer(5, folder);
        EXPECT_EQ(ZyUtils::saveLastScreenShotToSystemAlbum("SweetDays", false, false), "");
        EXPECT_EQ(m_platform.countCalls(17), 0);
        EXPECT_EQ(m_platform.countCalls(34), 0);
    }
}

// Repeats the two saves with the desktop platform in place of the recorder, so that real folders
// and a real log take part.
TEST_F(ScreenCaptureTest, DesktopPlatformGetsTheAlbumPictureAndTheTemporaryFile) {
    plat::DesktopPlatform::Options options;
    options.dataFolder = m_dir / "data/";
    options.openExternal = false;
    plat::DesktopPlatform desktop(options);
    plat::PlatformSide::install(&desktop);

    ASSERT_NE(ZyUtils::captureScreen(scene(), Rect(25.f, 35.f, 30.f, 30.f), false), nullptr);
    const std::string album = ZyUtils::saveLastScreenShotToSystemAlbum("SweetDays", false, true);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the album folder.
    ASSERT_EQ(album.rfind(desktop.getAlbumFolder(), 0), 0u) << album;
    Image* saved = readFile(album);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getWidth(), 30);
    // The rectangle leaves a red border of 5 pixels, so (2, 2) is background and (15, 15) is
    // inside the square.
    EXPECT_EQ(pixelAt(*saved, 15, 15), kBlue);
    EXPECT_EQ(pixelAt(*saved, 2, 2), kRed);

    const std::string temporary = ZyUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(temporary, desktop.getTemporaryFolder() + "screenshot.jpg");
    EXPECT_TRUE(isJpeg(temporary));

    const std::string log = sdtest::TempFolder::read(desktop.getLogPath());
    EXPECT_NE(log.find("action 17"), std::string::npos) << log;
    EXPECT_NE(log.find(ZyUtils::getFileName(album)), std::string::npos);
    EXPECT_NE(log.find("action 34"), std::string::npos);
    // The desktop platform is a local object that dies with this body, before TearDown runs, so
    // its pointer is withdrawn here.
    plat::PlatformSide::install(nullptr);
}

} // namespace
