#include "bench/demo/EngineDemo.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "engine/app/Application.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The demo through the real application, headless, driven by a script.
TEST(EngineDemoTest, TapsDragsPinchesAndKeysReachTheScene) {
    Stage::getInstance().reset();
    sdtest::TempFolder folder;
    sdtest::LogCapture log;
    AppOptions options;
    options.headless = true;
    options.dataDir = folder / "data";
    options.screenshotDir = folder / "shots";
    options.scriptPath = folder.write("s.txt", "10 tap 300 300\n"
                                               "20 down 0 100 500\n+5 move 0 300 520\n+5 up 0 500 540\n"
                                               // two fingers about the middle heart, moving apart
                                               "40 down 0 500 800\n40 down 1 620 800\n"
                                               "+2 move 0 480 800\n+0 move 1 640 800\n"
                                               "+2 move 0 440 800\n+0 move 1 680 800\n"
                                               "+2 up 0 440 800\n+0 up 1 680 800\n"
                                               "60 key menu\n62 key back\n70 screenshot end\n");
    EngineDemo demo;
    Application app(demo, options);
    ASSERT_EQ(app.run(), 0);

    const EngineDemo::Stats& stats = demo.getStats();
    EXPECT_EQ(stats.taps, 1);
    ASSERT_EQ(stats.bursts.size(), 1u);
    EXPECT_EQ(stats.bursts[0], (Vec2{300, 300}));
    EXPECT_EQ(stats.drags, 1);
    EXPECT_EQ(stats.pinches, 1);
    EXPECT_EQ(stats.menuKeys, 1);
    EXPECT_EQ(stats.backKeys, 1);
    EXPECT_NE(demo.describe().find("1 taps, 1 drags, 1 pinches"), std::string::npos) << demo.describe();
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);

    // After the menu key the background has turned from pink to blue.
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(folder / "shots/end.png"));
    RgbaColor corner = image->getPixel(2, 300);
    EXPECT_GT(corner.b, corner.r);
}

// The heart drawn in code: solid in the middle, empty in the corners of its box (the point at the
// bottom leaves the lower corners free).
TEST(EngineDemoTest, TheHeartPictureIsAHeart) {
    Stage::getInstance().reset();
    sdtest::TempFolder folder;
    struct Probe final : AppListener {
        bool onLaunched() override {
            Scene* scene = Scene::create();
            scene->addChild(ColorLayer::create(RgbaColor{0, 0, 0, 255}, 768.f, 1363.f));
            Sprite* heart = Sprite::createWithTexture(EngineDemo::makeHeartTexture(128));
            if (!heart) return false;
            heart->setPosition(384.f, 681.5f);
            heart->setScale(4.f); // 512 points: 256 pixels in the half-size headless frame
            scene->addChild(heart);
            Stage::getInstance().runWithScene(scene);
            return true;
        }
        void onEnterBackground() override {}
        void onEnterForeground() override {}
    } probe;
    AppOptions options;
    options.headless = true;
    options.dataDir = folder / "data";
    options.screenshotDir = folder / "shots";
    options.scriptPath = folder.write("s.txt", "1 screenshot heart\n");
    Application app(probe, options);
    ASSERT_EQ(app.run(), 0);
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(folder / "shots/heart.png"));
    struct Spot {
        int dx, dy; // from the centre, pixels, y down
        bool inside;
    };
    for (auto spot : {Spot{0, 0, true}, Spot{-60, -40, true}, Spot{60, -40, true}, Spot{0, 90, true},
                      Spot{-120, 120, false}, Spot{120, 120, false}, Spot{0, -110, false}}) {
        RgbaColor c = image->getPixel(192 + spot.dx, 341 + spot.dy);
        EXPECT_EQ(c.r > 200, spot.inside) << spot.dx << "," << spot.dy << " r=" << int(c.r);
    }
}

} // namespace
} // namespace eng
