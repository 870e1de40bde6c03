/*
 * Drives sprites and layers the way a running game would and checks what can be observed from
 * outside: file name, size, texture identity, reference count, click count and, in the last group
 * of tests, rendered pixels. Every test runs on a fixture that prepares a headless GL context, a
 * temporary picture folder and a running scene. Pictures are written first, then nodes are built
 * from them. Touch tests put those nodes into the scene and send touches through the harness,
 * while rendering tests draw a separate root into an image. Background loads need frames to be
 * stepped before their result shows, and the texture cache is shared by the whole process, so it
 * is emptied after each test.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"
#include "TestMedia.h"

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using eng::Rect;
using eng::RgbaColor;
using eng::Size;
using eng::Vec2;

// The clear colour serves twice: it fills the placeholder picture, and it is what a rendered pixel
// is expected to be where nothing was drawn.
constexpr RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kClear{0, 0, 0, 0};

/// Pictures written to a temporary folder that is put in front of the search paths, with the
/// placeholder "base/none.png" (2 × 2) among them.
class ZySpriteTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a context. The
    // placeholder must exist before the first sprite is created unloaded, and the moving touch id
    // is static, so a value left by one test would otherwise reach the next.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        writePicture("base/none.png", 2, 2, kClear);
        m_scene = m_harness.runScene();
        ZyBase::globalMovingTouchId = -1;
    }
    // Runs before the fixture's members are destroyed, so the textures are dropped while the
    // harness still exists. The cache is a singleton and would otherwise carry them into the next
    // test.
    void TearDown() override { eng::TextureCache::getInstance().removeAllTextures(); }

    // A failed write is recorded without stopping the test, because the check is an EXPECT inside
    // a function that returns a value. The name comes back relative to the search path, the form
    // the sprites are given.
    std::string writePicture(const std::string& name, int w, int h, RgbaColor color) {
        EXPECT_TRUE(sdtest::writeSolidPng(m_folder / name, w, h, color));
        return name;
    }

    /// Runs frames until the texture cache has answered every background load (the decoding runs
    /// on its worker thread); false when that takes implausibly long.
    bool finishBackgroundLoads() {
        // The limit turns a load that is not answered into a failed assertion in the caller
        // instead of an endless loop. The steady clock keeps it unaffected by changes to the
        // system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (eng::TextureCache::getInstance().getPendingAsyncCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waiting alone would not be enough: the frame step gives the main thread its turn to
            // take over what the worker has decoded.
            m_harness.stepFrames(1);
            std::this_thread::yield();
        }
        return true;
    }

    // Looks a picture up by its full path, the key the cache uses, and does not load it. The
    // result is null until the picture has arrived, which the cancelled-load test uses as its
    // waiting condition.
    eng::Texture* cached(const std::string& name) {
        return eng::TextureCache::getInstance().getTextureForKey(
            eng::Files::getInstance().fullPathForFilename(name));
    }

    // The order of these members matters: the search path is initialised from the folder, so the
    // folder has to be declared first. Destruction runs in reverse, which takes the path out of
    // the search list before the folder goes away.
    sdtest::TempFolder m_folder;
    sdtest::ScopedSearchPath m_searchPath{m_folder.path()};
    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

// Goes through the ways to create a sprite and checks which name, size and flags each leaves
// behind. Missing files and null textures must give null rather than an empty sprite.
TEST_F(ZySpriteTest, CreationFromFilesFramesAndTextures) {
    writePicture("pics/a.png", 8, 6, kRed);
    ZySprite* sprite = ZySprite::spriteWithFile("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getSpriteFileName(), "pics/a.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
    EXPECT_EQ(sprite->getZyInstanceType(), ZyBase::kInstanceSprite);
    EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
    EXPECT_TRUE(sprite->isCascadeColorEnabled());

    {
        // The capture is confined to this block, so that only the message about the missing file
        // is looked at.
        sdtest::LogCapture log;
        EXPECT_EQ(ZySprite::spriteWithFile("pics/missing.png"), nullptr);
        EXPECT_TRUE(log.contains({"missing.png"}));
    }

    // Passing false asks for a load without premultiplied alpha. That switch is global to the
    // image class, so leaving it off would change how later pictures are read.
    ZySprite* straight = ZySprite::create("pics/a.png", false);
    ASSERT_NE(straight, nullptr);
    EXPECT_TRUE(eng::Image::isPremultiplyOnLoad()); // switched on again after the load

    ZySprite* fromTexture = ZySprite::createWithTexture(sprite->getTexture(), "named.png");
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_EQ(fromTexture->getSpriteFileName(), "named.png");
    EXPECT_EQ(ZySprite::createWithTexture(nullptr), nullptr);

    // The frame covers only 4 × 3 of the 8 × 6 texture, so the size check below can tell a
    // frame-based sprite from one that took the whole texture.
    eng::AtlasFrame* frame = eng::AtlasFrame::createWithTexture(sprite->getTexture(), Rect{0, 0, 4, 3});
    eng::AtlasFrameCache::getInstance().addSpriteFrame(frame, "zyTestFrame");
    ZySprite* framed = ZySprite::createWithSpriteFrameName("zyTestFrame");
    ASSERT_NE(framed, nullptr);
    EXPECT_TRUE(framed->isFromSpriteFrame());
    EXPECT_EQ(framed->getSpriteFileName(), "zyTestFrame");
    EXPECT_EQ(framed->getContentSize(), (Size{4, 3}));
    // A frame-based sprite unloads to the placeholder and comes back from the frame cache.
    framed->setAnchorPoint({0.f, 1.f});
    framed->unloadSpriteTexture();
    EXPECT_EQ(framed->getContentSize(), (Size{2, 2}));
    framed->loadSpriteTexture(false);
    EXPECT_EQ(framed->getContentSize(), (Size{4, 3}));
    EXPECT_EQ(framed->getAnchorPoint(), (Vec2{0.f, 1.f}));
    // The fixture clears only the texture cache. The frame cache is another singleton, so the test
    // has to take its own entry out again.
    eng::AtlasFrameCache::getInstance().removeSpriteFrameByName("zyTestFrame");

    // With no frame given the sprite exists without any texture, yet it already counts as
    // frame-based.
    ZySprite* empty = ZySprite::createWithSpriteFrame();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isFromSpriteFrame());
    EXPECT_EQ(empty->getTexture(), nullptr);
}

// A sprite created without loading knows its file name but shows the 2 × 2 placeholder. Loading
// and unloading swap the texture and the size, while anchor, opacity and flip set in between must
// survive.
TEST_F(ZySpriteTest, LazySpriteLoadsAndUnloadsKeepingItsLook) {
    writePicture("pics/a.png", 8, 6, kRed);
    ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getSpriteFileName(), "pics/a.png");
    EXPECT_EQ(sprite->getTexture(), cached("base/none.png"));
    EXPECT_EQ(sprite->getContentSize(), (Size{2, 2}));

    // Set while the placeholder is showing, and different from a sprite's usual centred, opaque,
    // unflipped state, so a load that reset any of them would be noticed.
    sprite->setAnchorPoint({0.f, 0.f});
    sprite->setOpacity(120);
    sprite->setFlippedX(true);
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), cached("pics/a.png"));
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
    EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0.f, 0.f}));
    EXPECT_EQ(sprite->getOpacity(), 120);
    EXPECT_TRUE(sprite->isFlippedX());

    // Unloading keeps the file name, and that is what lets the argument-less form of the name load
    // the same picture again afterwards.
    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), (Size{2, 2}));
    EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0.f, 0.f}));
    EXPECT_EQ(sprite->getSpriteFileName(), "pics/a.png");
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
}

// Separates the two overloads. The one without a name returns early once the sprite is marked as
// loaded, the one with a name replaces the picture regardless.
TEST_F(ZySpriteTest, LoadingAnAlreadyLoadedSpriteDoesNothingButAFileAlwaysReloads) {
    writePicture("pics/a.png", 8, 6, kRed);
    writePicture("pics/b.png", 5, 5, kBlue);
    ZySprite* sprite = ZySprite::spriteWithFile("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    // Changes the stored name only. The loaded flag stays set, so the next call does nothing and
    // the size remains 8 × 6 although the name now says b.
    sprite->setSpriteFileName("pics/b.png");
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
    sprite->loadSpriteTexture("pics/b.png", false, true);
    EXPECT_EQ(sprite->getContentSize(), (Size{5, 5}));
    EXPECT_EQ(sprite->getTexture(), cached("pics/b.png"));
}

// A background load holds a reference to its sprite until its callback has run. Without it, a
// sprite dropped by the game in the meantime would be destroyed and the callback would reach a
// dead object.
TEST_F(ZySpriteTest, BackgroundLoadKeepsTheSpriteAliveUntilTheCallback) {
    writePicture("pics/a.png", 8, 6, kRed);
    ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    m_scene->addChild(sprite);
    sprite->retain();        // the test's own hold, to watch the count
    m_harness.stepFrames(1); // the creation's autorelease is over
    // Two references are left at this point, the test's and the scene's. The load raises that to
    // 3, removal from the parent lowers it to 2, and the finished callback to 1, which is the held
    // - 1 checked at the end.
    const uint32_t held = sprite->getReferenceCount();
    sprite->loadSpriteTexture(true);
    EXPECT_TRUE(sprite->isSpriteLoaded()); // marked at once
    EXPECT_EQ(sprite->getReferenceCount(), held + 1);
    EXPECT_EQ(sprite->getContentSize(), (Size{2, 2})); // still the placeholder
    sprite->removeFromParent();                        // the game may drop it meanwhile
    ASSERT_TRUE(finishBackgroundLoads());
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
    EXPECT_EQ(sprite->getReferenceCount(), held - 1); // the scene's and the load's references are gone
    sprite->release();
}

// Cancelling drops the callback that would normally release the sprite, so the reference has to be
// given back on the cancel path as well. Otherwise each cancelled load would leak a sprite.
TEST_F(ZySpriteTest, CancelledBackgroundLoadGivesTheReferenceBack) {
    writePicture("pics/a.png", 8, 6, kRed);
    ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    m_harness.stepFrames(1);
    const uint32_t held = sprite->getReferenceCount();
    sprite->loadSpriteTexture(true);
    EXPECT_EQ(sprite->getReferenceCount(), held + 1);
    eng::TextureCache::getInstance().unbindImageAsync("pics/a.png");
    // The picture still lands in the cache; only the callbacks are dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the picture itself rather than for the pending count, since its arrival in the
    // cache is what is being proven. The loop also ends on timeout, so the assertion after it
    // decides which of the two happened.
    while (!cached("pics/a.png") && std::chrono::steady_clock::now() < deadline) {
        m_harness.stepFrames(1);
        std::this_thread::yield();
    }
    ASSERT_NE(cached("pics/a.png"), nullptr);
    EXPECT_EQ(sprite->getReferenceCount(), held);
    EXPECT_EQ(sprite->getContentSize(), (Size{2, 2})); // no callback: the placeholder stays
    sprite->release();
}

// While "a" is still loading, something else happens to the sprite, and the late answer must not
// overwrite the newer state. Each case gives the action, the picture expected at the end and the
// expected loaded flag.
TEST_F(ZySpriteTest, TheNewestPictureRequestWinsOverALateBackgroundLoad) {
    writePicture("pics/a.png", 8, 6, kRed);
    writePicture("pics/b.png", 5, 5, kBlue);
    const struct {
        const char* name;
        // Called between the background request and its answer, before any further frame is
        // stepped.
        std::function<void(ZySprite*)> after; // what happens while "a" loads in the background
        const char* shown;                    // null: the placeholder
        bool loaded;
    } cases[] = {
        {"a picture set at once", [](ZySprite* s) { s->loadSpriteTexture("pics/b.png", false, true); },
         "pics/b.png", true},
        {"a sprite initialised anew", [](ZySprite* s) { ASSERT_TRUE(s->initWithFile("pics/b.png", true)); },
         "pics/b.png", true},
        {"a second background load", [](ZySprite* s) { s->loadSpriteTexture("pics/b.png", true, true); },
         "pics/b.png", true},
        {"an unload", [](ZySprite* s) { s->unloadSpriteTexture(); }, nullptr, false},
        {"nothing", [](ZySprite*) {}, "pics/a.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TextureCache::getInstance().removeAllTextures(); // so "a" really loads in the background
        ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/a.png");
        ASSERT_NE(sprite, nullptr);
        // These sprites are not added to the scene, so without this reference the autorelease
        // would destroy them during the frame steps.
        sprite->retain();
        m_harness.stepFrames(1);
        const uint32_t held = sprite->getReferenceCount();
        sprite->loadSpriteTexture(true);
        // An ASSERT inside a case's function returns only from that function, so the checks below
        // still run and report as well.
        c.after(sprite);
        ASSERT_TRUE(finishBackgroundLoads());
        // Compares texture pointers, so the sprite has to show the very texture held by the cache
        // and not merely one of equal size.
        EXPECT_EQ(sprite->getTexture(), cached(c.shown ? c.shown : "base/none.png"));
        EXPECT_EQ(sprite->isSpriteLoaded(), c.loaded);
        // Checked for every case, including the one with two background loads in flight, where
        // each load took a reference of its own.
        EXPECT_EQ(sprite->getReferenceCount(), held) << "every load gave its reference back";
        sprite->release();
    }
}

// A load that fails must still be answered, because the answer is what releases the sprite's extra
// reference.
TEST_F(ZySpriteTest, FailedBackgroundLoadLeavesThePlaceholder) {
    ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/missing.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    m_harness.stepFrames(1);
    const uint32_t held = sprite->getReferenceCount();
    sprite->loadSpriteTexture(true);
    EXPECT_EQ(sprite->getReferenceCount(), held + 1);
    ASSERT_TRUE(finishBackgroundLoads());
    EXPECT_EQ(sprite->getReferenceCount(), held);
    // The flag is set when the load is requested and stays set after the failure. It therefore
    // tells that loading was started, not that the wanted picture is on display.
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), cached("base/none.png"));
    sprite->release();
}

TEST_F(ZySpriteTest, PressedLookSwapsToTheSuffixPicture) {
    writePicture("pics/btn.png", 10, 10, kRed);
    writePicture("pics/btn_s.png", 12, 12, kBlue);
    ZySprite* button = ZySprite::spriteWithFile("pics/btn.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(100, 100);
    m_scene->addChild(button);
    int clicks = 0;
    button->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    button->setSelectedSpriteSuffix("_s", "", false);

    // The button is centred on this point, so it stays under the finger while its size changes
    // from 10 to 12 and back.
    m_harness.touchDown(0, {100, 100});
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn_s.png");
    EXPECT_EQ(button->getTexture(), cached("pics/btn_s.png"));
    EXPECT_EQ(button->getContentSize(), (Size{12, 12}));
    m_harness.touchUp(0, {100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn.png");
    EXPECT_EQ(button->getContentSize(), (Size{10, 10}));

    // Adding the suffix twice does not double it.
    button->loadSpriteTextureAddSuffix("_s", "", false);
    // The current name already ends in _s here. Appending blindly would ask for btn_s_s.png, a
    // file that does not exist.
    button->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn_s.png");
    button->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn.png");
}

// The selected picture can be any file set by name, and the way back depends on the normal file
// name having been set. The disabled look uses a suffix instead, derived from the normal picture.
TEST_F(ZySpriteTest, SelectedAndDisabledFilesByName) {
    writePicture("pics/btn.png", 10, 10, kRed);
    writePicture("pics/other.png", 6, 6, kGreen);
    writePicture("pics/btn_d.png", 7, 7, kBlue);
    ZySprite* button = ZySprite::spriteWithFile("pics/btn.png");
    ASSERT_NE(button, nullptr);
    button->setNormalFileName("pics/btn.png");
    button->setSelectedFileName("pics/other.png");
    button->setIsSelected(true);
    EXPECT_EQ(button->getSpriteFileName(), "pics/other.png");
    button->setIsSelected(false);
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn.png");

    button->setDisabledSpriteSuffix("_d", "");
    button->setEnabled(false, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn_d.png");
    // The three pictures differ in size (10, 6 and 7), so a size check alone shows which one was
    // really loaded.
    EXPECT_EQ(button->getContentSize(), (Size{7, 7}));
    button->setEnabled(true, false);
    EXPECT_EQ(button->getSpriteFileName(), "pics/btn.png");

    // Without a normal file there is nothing to go back to: the shown picture stays.
    ZySprite* plain = ZySprite::spriteWithFile("pics/btn.png");
    ASSERT_NE(plain, nullptr);
    plain->setSelectedFileName("pics/other.png");
    plain->setIsSelected(true);
    plain->setIsSelected(false);
    EXPECT_EQ(plain->getSpriteFileName(), "pics/other.png");
    EXPECT_EQ(plain->getContentSize(), (Size{6, 6}));
}

// World rectangles must take in the parent's position, the sprite's own position, its scale and
// its anchor, and taps must be tested against that same rectangle.
TEST_F(ZySpriteTest, TouchGeometry) {
    writePicture("pics/a.png", 10, 10, kRed);
    ZySprite* sprite = ZySprite::spriteWithFile("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    eng::Node* holder = eng::Node::create();
    holder->setPosition(50, 0);
    m_scene->addChild(holder);
    holder->addChild(sprite);
    sprite->setPosition(100, 100);
    sprite->setScale(2.f, 3.f);
    EXPECT_EQ(sprite->getContentRectInNode(), (Rect{0, 0, 10, 10}));
    // The sprite's centre is at 50 + 100 = 150 across and 100 up. Scaled, it measures 20 × 30, so
    // its corner lies at 150 - 10 = 140 and 100 - 15 = 85.
    EXPECT_EQ(sprite->getContentRectInWorld(), (Rect{140, 85, 20, 30}));
    EXPECT_EQ(sprite->getContentScaleSize(), (Size{20, 30}));

    int clicks = 0;
    sprite->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    // One point inside the left edge at 140 and one point outside it, at the same height, so only
    // the first may count as a click.
    m_harness.tap({141, 86});
    m_harness.tap({139, 86});
    EXPECT_EQ(clicks, 1);
}

// A layer with interactive children is touchable over the box enclosing them, not over its own
// content size. Without such children it falls back to its own size, and plain engine nodes do not
// affect the box however large they are.
TEST_F(ZySpriteTest, LayerTouchAreaIsTheBoxAroundItsInteractiveChildren) {
    ZyLayer* layer = ZyLayer::create();
    layer->setContentSize({300, 300});
    m_scene->addChild(layer);
    EXPECT_EQ(layer->getContentRectInWorld(), (Rect{0, 0, 300, 300})); // no children: its own size
    eng::ColorLayer* plain = eng::ColorLayer::create(kRed, 500, 500);
    layer->addChild(plain);
    EXPECT_EQ(layer->getContentRectInWorld(), (Rect{0, 0, 300, 300})); // plain children do not count

    auto addChildBox = [&](const Rect& r) {
        ZyLayer* child = ZyLayer::create();
        child->setContentSize(r.size);
        child->setPosition(r.origin);
        layer->addChild(child);
        return child;
    };
    addChildBox({10, 20, 30, 40});
    addChildBox({50, 0, 10, 10});
    // The children span 10 to 40 and 50 to 60 across, 20 to 60 and 0 to 10 up. The box around both
    // runs from (10, 0) to (60, 60), which is 50 × 60.
    EXPECT_EQ(layer->getContentRectInWorld(), (Rect{10, 0, 50, 60}));
    layer->setPosition(100, 200);
    // Moving the layer shifts the world box by (100, 200), while the box in the layer's own space
    // below stays where it was.
    EXPECT_EQ(layer->getContentRectInWorld(), (Rect{110, 200, 50, 60}));
    EXPECT_EQ(layer->getContentRectInNode(), (Rect{10, 0, 50, 60}));
    EXPECT_EQ(layer->getContentScaleSize(), (Size{50, 60}));
    EXPECT_EQ(layer->getSelfRectInWorld(), (Rect{100, 200, 300, 300}));

    int clicks = 0;
    layer->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    // In the layer's space this is (15, 5), which lies in the gap between the two children. The
    // click therefore proves that the enclosing box counts, not the single child areas.
    m_harness.tap({115, 205}); // inside the children's box
    m_harness.tap({300, 400}); // inside the layer's size, outside the box
    EXPECT_EQ(clicks, 1);
}

// The hook gives the box its starting edges before the children are merged in, so a subclass can
// guarantee a minimum touch area.
TEST_F(ZySpriteTest, LayerEdgeHookPresetsTheTouchArea) {
    struct WideLayer final : ZyLayer {
        void initContentRectInWorldEdge(float& minX, float& minY, float& maxX, float& maxY) override {
            minX = 0;
            minY = 0;
            maxX = 20;
            maxY = 20;
        }
    };
    // Built by hand because the inherited create function would make a plain ZyLayer without the
    // override. It is handed to the autorelease pool only after init has succeeded.
    auto* layer = new WideLayer();
    ASSERT_TRUE(layer->init());
    layer->autorelease();
    ZyLayer* child = ZyLayer::create();
    child->setContentSize({10, 10});
    child->setPosition(50, 50);
    layer->addChild(child);
    // The preset box from 0 to 20 is widened by the child at 50 to 60, giving 0 to 60. The child
    // alone would have given a 10 × 10 box at (50, 50).
    EXPECT_EQ(layer->getContentRectInWorld(), (Rect{0, 0, 60, 60}));
}

// A layer has no picture of its own here, so loading and unloading are passed on to its children
// and the layer's visibility follows along.
TEST_F(ZySpriteTest, LayerLoadsAndUnloadsItsChildren) {
    writePicture("pics/a.png", 8, 6, kRed);
    ZyLayer* layer = ZyLayer::create();
    ZySprite* sprite = ZySprite::spriteWithoutLoad("pics/a.png");
    ASSERT_NE(sprite, nullptr);
    layer->addChild(sprite);
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 6}));
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(sprite->isSpriteLoaded());
}

// The first argument of clone decides whether touch properties such as callbacks are copied, the
// second whether plain engine children are copied too. Interactive children come along in either
// case.
TEST_F(ZySpriteTest, CloneCopiesPictureTouchPropertiesAndChildren) {
    writePicture("pics/btn.png", 10, 10, kRed);
    writePicture("pics/btn_s.png", 10, 10, kBlue);
    ZySprite* original = ZySprite::spriteWithFile("pics/btn.png");
    ASSERT_NE(original, nullptr);
    original->setPosition(30, 40);
    original->setScale(2.f);
    original->setRotation(15.f);
    original->setName("btnPlay");
    original->setOpacity(99);
    original->setFlippedY(true);
    original->setSelectedSpriteSuffix("_s", "", false);
    original->setUserTag(4.5f);
    int clicks = 0;
    original->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });

    ZySprite* interactiveChild = ZySprite::spriteWithFile("pics/btn.png");
    // Each child gets its own tag and z-order, so the copies can be found and checked without
    // relying on the order in which they were cloned.
    original->addChild(interactiveChild, 2, 5);
    eng::Sprite* plainSprite = eng::Sprite::create("pics/btn.png");
    ASSERT_NE(plainSprite, nullptr);
    plainSprite->setPosition(3, 4);
    original->addChild(plainSprite, 1, 6);
    original->addChild(eng::ColorLayer::create(kGreen, 7, 8), -1, 7);
    original->getProtectedNode()->addChild(ZySprite::spriteWithFile("pics/btn.png"));

    ZySprite* copy = original->clone(true, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), original->getTexture());
    EXPECT_EQ(copy->getSpriteFileName(), "pics/btn.png");
    EXPECT_EQ(copy->getPosition(), (Vec2{30, 40}));
    EXPECT_FLOAT_EQ(copy->getScale(), 2.f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 15.f);
    EXPECT_EQ(copy->getName(), "btnPlay");
    EXPECT_EQ(copy->getOpacity(), 99);
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_FLOAT_EQ(copy->getUserTag(), 4.5f);
    EXPECT_TRUE(copy->isClickAble());
    // The child of the protected node is not part of this count. It hangs in a separate subtree,
    // which is checked on its own below.
    ASSERT_EQ(copy->getChildrenCount(), 3u);
    ASSERT_NE(copy->getChildByTag(5), nullptr);
    EXPECT_NE(dynamic_cast<ZySprite*>(copy->getChildByTag(5)), nullptr);
    EXPECT_EQ(copy->getChildByTag(5)->getLocalZOrder(), 2);
    ASSERT_NE(copy->getChildByTag(6), nullptr);
    EXPECT_EQ(copy->getChildByTag(6)->getPosition(), (Vec2{3, 4}));
    EXPECT_NE(dynamic_cast<eng::ColorLayer*>(copy->getChildByTag(7)), nullptr);
    EXPECT_EQ(copy->getChildByTag(7)->getContentSize(), (Size{7, 8}));
    ASSERT_TRUE(copy->hasProtectedNode());
    EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u);

    // The clone is a working button with the original's callback and pressed picture.
    copy->setOpacity(255);
    // Only the copy enters the scene, so the click counted below must have come through the
    // callback it took over from the original.
    m_scene->addChild(copy);
    m_harness.touchDown(0, {30, 40});
    EXPECT_EQ(copy->getSpriteFileName(), "pics/btn_s.png");
    m_harness.touchUp(0, {30, 40});
    EXPECT_EQ(clicks, 1);

    // With both arguments off the callback and the two plain children are left out, while the
    // interactive child and the placement are still copied.
    ZySprite* bare = original->clone(false, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->isClickAble());
    EXPECT_EQ(bare->getChildrenCount(), 1u); // only the interactive child
    EXPECT_EQ(bare->getPosition(), (Vec2{30, 40}));
}

// Plain nodes have no clone of their own, so the copying code has to rebuild each known kind and
// carry over its properties one by one. Gradient and nine-slice nodes are covered here, with
// values chosen away from common defaults.
TEST_F(ZySpriteTest, CloneSubNodesCopiesPlainKindsWithTheirPlacement) {
    writePicture("pics/nine.png", 12, 12, kRed);
    eng::Node* from = eng::Node::create();
    eng::GradientLayer* gradient =
        eng::GradientLayer::create(RgbaColor{1, 2, 3, 40}, RgbaColor{4, 5, 6, 50}, {1, 0});
    gradient->setContentSize({30, 20});
    // The two skews differ on purpose: copying a single rotation value for both axes would give
    // the second one the wrong angle.
    gradient->setRotationSkewX(10.f);
    gradient->setRotationSkewY(20.f);
    from->addChild(gradient, 4, 1);
    eng::NineSliceSprite* nine = eng::NineSliceSprite::create("pics/nine.png", Rect{4, 4, 4, 4});
    ASSERT_NE(nine, nullptr);
    nine->setPreferredSize({40, 40});
    nine->setScale(0.5f);
    nine->setAnchorPoint({0.25f, 0.75f});
    nine->setVisible(false);
    from->addChild(nine, 5, 2);
    from->addChild(eng::Node::create(), 6, 3); // other kinds are skipped

    eng::Node* to = eng::Node::create();
    ZyBase::cloneSubNodes(from, to, false, true);
    ASSERT_EQ(to->getChildrenCount(), 2u);
    auto* g = dynamic_cast<eng::GradientLayer*>(to->getChildByTag(1));
    ASSERT_NE(g, nullptr);
    // The creation colour is kept as a colour and a separate opacity, so both parts need copying.
    // The opacity of 50 checked next is the fourth component of the end colour.
    EXPECT_EQ(g->getStartColor(), (eng::RgbColor{1, 2, 3}));
    EXPECT_EQ(g->getEndOpacity(), 50);
    EXPECT_EQ(g->getVector(), (Vec2{1, 0}));
    EXPECT_EQ(g->getContentSize(), (Size{30, 20}));
    EXPECT_FLOAT_EQ(g->getRotationSkewY(), 20.f);
    EXPECT_EQ(g->getLocalZOrder(), 4);
    auto* n = dynamic_cast<eng::NineSliceSprite*>(to->getChildByTag(2));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getTexture(), nine->getTexture());
    EXPECT_EQ(n->getCapInsets(), (Rect{4, 4, 4, 4}));
    EXPECT_EQ(n->getPreferredSize(), (Size{40, 40}));
    EXPECT_FLOAT_EQ(n->getScale(), 0.5f);
    EXPECT_EQ(n->getAnchorPoint(), (Vec2{0.25f, 0.75f}));
    EXPECT_FALSE(n->isVisible());

    eng::Node* none = eng::Node::create();
    // With plain kinds switched off nothing is left to copy, because none of the source's children
    // is interactive.
    ZyBase::cloneSubNodes(from, none, false, false);
    EXPECT_EQ(none->getChildrenCount(), 0u);
}

// Checks the layer's own clone: size, anchor handling, the moving callback and an interactive
// child with its tag and z-order.
TEST_F(ZySpriteTest, LayerClone) {
    ZyLayer* layer = ZyLayer::create();
    layer->setContentSize({40, 50});
    layer->setIgnoreAnchorPointForPosition(false);
    // An empty callback is enough, since merely having one makes the layer movable.
    layer->setOnMoving([](eng::Node*, ZyTouchEvent*) {});
    layer->addChild(ZyLayer::create(), 3, 9);
    ZyLayer* copy = layer->clone(true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), (Size{40, 50}));
    EXPECT_FALSE(copy->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(copy->isMoveAble());
    ASSERT_NE(copy->getChildByTag(9), nullptr);
    EXPECT_EQ(copy->getChildByTag(9)->getLocalZOrder(), 3);
}

// Rendering ------------------------------------------------------------------------------------

TEST_F(ZySpriteTest, ProtectedNodeDrawsRightAfterTheOwner) {
    writePicture("pics/red.png", 20, 20, kRed);
    eng::Node* root = eng::Node::create();
    ZySprite* sprite = ZySprite::spriteWithFile("pics/red.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    root->addChild(sprite);
    // The areas shrink from bottom to top (green 30, red 20, blue 10, yellow 5), all from the same
    // corner. Each layer therefore leaves a strip uncovered, and one probe per strip reveals the
    // whole drawing order.
    sprite->addChild(eng::ColorLayer::create(kGreen, 30, 30), -1); // under the sprite
    sprite->addChild(eng::ColorLayer::create(kYellow, 5, 5), 0);   // above the protected node
    sprite->getProtectedNode()->addChild(eng::ColorLayer::create(kBlue, 10, 10));

    eng::Image* frame = eng::test::renderNode(*root, 64, 64);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 2, 2), kYellow))
        << eng::test::str(eng::test::pixelAt(*frame, 2, 2));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 7, 7), kBlue));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 15, 15), kRed));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 25, 25), kGreen));

    // The protected node takes the owner's displayed opacity and colour.
    sprite->setOpacity(128);
    EXPECT_EQ(sprite->getProtectedNode()->getDisplayedOpacity(), 128);
    // Once the owner stops cascading its opacity, the protected node is back at full opacity
    // although the owner itself stays at 128.
    sprite->setCascadeOpacityEnabled(false);
    EXPECT_EQ(sprite->getProtectedNode()->getDisplayedOpacity(), 255);
}

// Nested clips must narrow each other instead of the inner one replacing the outer. The outer clip
// covers 0 to 40 and the inner 20 to 60 on both axes, which leaves 20 to 40. The point (10, 10)
// lies in the outer clip only and (50, 50) in the inner only, so both must stay clear.
TEST_F(ZySpriteTest, ClippedLayersDrawOnlyWhereTheirRectanglesOverlap) {
    struct Case {
        const char* name;
        bool inner;
        std::vector<std::pair<Vec2, bool>> probes; // point, red expected
    };
    const Case cases[] = {
        {"one clip", false, {{{10, 10}, true}, {{30, 30}, true}, {{50, 50}, false}, {{45, 10}, false}}},
        {"nested clips",
         true,
         {{{30, 30}, true}, {{10, 10}, false}, {{50, 50}, false}, {{30, 10}, false}, {{10, 30}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* root = eng::Node::create();
        ZyLayer* outer = ZyLayer::create();
        outer->setContentSize({64, 64});
        outer->setClipArea({0, 0, 40, 40}, false);
        root->addChild(outer);
        eng::Node* content = outer;
        if (c.inner) {
            ZyLayer* inner = ZyLayer::create();
            inner->setContentSize({64, 64});
            inner->setClipArea({20, 20, 40, 40}, false);
            outer->addChild(inner);
            content = inner;
        }
        // The red fill covers the whole picture, so wherever red is absent it was cut away by a
        // clip.
        content->addChild(eng::ColorLayer::create(kRed, 64, 64));
        // Drawn after the clipped layers: the scissor must be off again.
        eng::ColorLayer* after = eng::ColorLayer::create(kBlue, 6, 6);
        after->setPosition(56, 56);
        root->addChild(after);

        eng::Image* frame = eng::test::renderNode(*root, 64, 64);
        ASSERT_NE(frame, nullptr);
        for (const auto& [p, red] : c.probes) {
            const RgbaColor px = eng::test::pixelAt(*frame, int(p.x), int(p.y));
            EXPECT_TRUE(eng::test::near(px, red ? kRed : kClear))
                << p.x << "," << p.y << " " << eng::test::str(px);
        }
        // This point is outside both clips, so the blue square appears here only if clipping has
        // ended with the layer that asked for it.
        EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 60, 60), kBlue));
    }
}

// The same rectangle is read in two spaces with the layer at (10, 10). In parent space it covers 0
// to 20, in the layer's own space 10 to 30. Point 15 is inside both, 25 only inside the second,
// and 35 inside neither.
TEST_F(ZySpriteTest, ClipRectangleInParentSpace) {
    for (bool inParent : {true, false}) {
        SCOPED_TRACE(inParent ? "parent space" : "own space");
        eng::Node* root = eng::Node::create();
        ZyLayer* layer = ZyLayer::create();
        layer->setContentSize({64, 64});
        layer->setPosition(10, 10);
        layer->setClipArea({0, 0, 20, 20}, inParent);
        layer->addChild(eng::ColorLayer::create(kRed, 64, 64));
        root->addChild(layer);
        eng::Image* frame = eng::test::renderNode(*root, 64, 64);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 15, 15), kRed));
        EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 25, 25), inParent ? kClear : kRed));
        EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 35, 35), kClear));
    }
}

// While a capture draws a tree away from its place on screen, a clipped layer reuses where its
// clip was on screen, moved by the capture's offset.
TEST_F(ZySpriteTest, ClipFollowsTheCaptureOffsetDuringACapture) {
    eng::Node* root = eng::Node::create();
    ZyLayer* layer = ZyLayer::create();
    layer->setContentSize({64, 64});
    layer->setClipArea({0, 0, 40, 40}, false);
    layer->addChild(eng::ColorLayer::create(kRed, 64, 64));
    root->addChild(layer);
    // This first render outside a capture is needed to record the on-screen clip rectangle, which
    // the capture below starts from.
    ASSERT_NE(eng::test::renderNode(*root, 64, 64), nullptr);
    EXPECT_EQ(layer->getLastClipRect(), (Rect{0, 0, 40, 40}));

    // These switches are static, so they are put back right after the render and before the next
    // assertion. A failed assertion leaves the test at once and would otherwise hand them on to
    // the following tests.
    ZyUtils::s_captureInProgress = true;
    ZyUtils::s_captureAtFrameSize = false;
    ZyUtils::s_captureOffset = {10, 5};
    eng::Image* frame = eng::test::renderNode(*root, 64, 64);
    ZyUtils::s_captureInProgress = false;
    ZyUtils::s_captureOffset = {};
    ASSERT_NE(frame, nullptr);
    // The 40 × 40 clip moved by (10, 5) covers 10 to 50 across and 5 to 45 up. This point is red
    // only because of the move, while the next two lie just left of and below the new area.
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 45, 42), kRed));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 5, 20), kClear));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 20, 2), kClear));
    EXPECT_EQ(layer->getLastClipRect(), (Rect{0, 0, 40, 40})); // the on-screen rectangle is kept
}

// Switching to gray has to reach plain engine sprites below the node as well, and switching back
// has to restore the original colours for both.
TEST_F(ZySpriteTest, GrayLookThroughTheGrayProgram) {
    writePicture("pics/red.png", 16, 16, kRed);
    eng::Node* root = eng::Node::create();
    ZySprite* sprite = ZySprite::spriteWithFile("pics/red.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    eng::Sprite* plainChild = eng::Sprite::create("pics/red.png");
    ASSERT_NE(plainChild, nullptr);
    plainChild->setAnchorPoint({0, 0});
    // Placed clear of the 16 pixel wide parent, so the probe at x = 28 sees the child alone and
    // the one at x = 8 the parent alone.
    plainChild->setPosition(20, 0);
    sprite->addChild(plainChild);
    root->addChild(sprite);

    sprite->setGrayEnabled(true, true);
    EXPECT_TRUE(sprite->isGrayEnabled());
    EXPECT_NE(eng::ProgramCache::getInstance().getProgram(ZyBase::kGrayProgramName), nullptr);
    eng::Image* frame = eng::test::renderNode(*root, 64, 64);
    ASSERT_NE(frame, nullptr);
    // With the usual red weight of 0.299, 255 gives about 76 in each channel. The tolerance of 3
    // in the checks leaves room for rounding in the shader.
    const RgbaColor grey{76, 76, 76, 255}; // the luminance of pure red
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 8, 8), grey, 3))
        << eng::test::str(eng::test::pixelAt(*frame, 8, 8));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 28, 8), grey, 3));

    sprite->setGrayEnabled(false, true);
    frame = eng::test::renderNode(*root, 64, 64);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 8, 8), kRed));
    EXPECT_TRUE(eng::test::near(eng::test::pixelAt(*frame, 28, 8), kRed));
}

} // namespace
