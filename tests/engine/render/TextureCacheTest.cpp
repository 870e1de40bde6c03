/*
 * Checks how the shared texture cache loads, reuses and drops pictures, using small PNG files
 * written to a temporary folder for each test. Asynchronous requests are queued, and their
 * callbacks run when the main thread updates the Scheduler, so the tests that need them turn that
 * loop through pumpUntil. The cache outlives a test, so TearDown empties it before the folder
 * goes.
 */
#include "HeadlessGL.h"
#include "TestMedia.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace eng {
namespace {

namespace fs = std::filesystem;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::headlessContext(), nullptr);
        // The process id keeps test programs running side by side out of each other's folder.
        m_dir = fs::temp_directory_path() / ("sd_texcache_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        writePicture("red.png", 4, 2, {255, 0, 0, 255});
        // The one picture with partial alpha, so it is the one whose colours premultiplying
        // changes.
        writePicture("blue.png", 8, 8, {0, 0, 255, 128});
        writePicture("green.png", 2, 2, {0, 255, 0, 255});
        // Starts with the PNG signature and goes on with junk: the file exists and looks like a
        // PNG, but it cannot be decoded. The temporary stream closes at the end of the statement,
        // so the bytes are on disk before a test reads them.
        std::ofstream(m_dir / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        fs::remove_all(m_dir);
    }
    void writePicture(const std::string& name, int w, int h, RgbaColor c) {
        // A failure leaves only this helper, and SetUp carries on, but the test body is then
        // skipped.
        ASSERT_TRUE(sdtest::writeSolidPng(path(name), w, h, c));
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // Runs main-thread frames until `done` or a generous bound (the worker is a real thread).
    template <typename Done> bool pumpUntil(Done done) {
        Scheduler& scheduler = Stage::getInstance().getScheduler();
        // At most 5000 rounds with a sleep of at least 1 ms each, so a request that never finishes
        // fails after some seconds instead of hanging the run.
        for (int i = 0; i < 5000 && !done(); ++i) {
            scheduler.update(1.f / 60.f);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks the condition itself, so running out of rounds gives false.
        return done();
    }
    AutoreleasePool m_pool;
    fs::path m_dir;
};

TEST_F(TextureCacheTest, AsyncLoadsCallBackOnTheMainThreadInRequestOrder) {
    TextureCache& cache = TextureCache::getInstance();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<Texture*> textures;
    bool offMainThread = false;
    auto record = [&](const std::string& name) {
        // The name is captured by value because the parameter of record is gone when the callback
        // runs; the other variables outlive the pump and are captured by reference.
        return [&, name](Texture* texture) {
            // Once true it stays true, so a single call on a wrong thread is not hidden by later
            // ones.
            offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
            order.push_back(name);
            textures.push_back(texture);
        };
    };
    // green is loaded synchronously first: its request still waits its turn.
    Texture* green = cache.addImage(path("green.png"));
    ASSERT_NE(green, nullptr);
    cache.addImageAsync(path("blue.png"), record("blue"));
    cache.addImageAsync(path("green.png"), record("green"));
    cache.addImageAsync(path("red.png"), record("red"));
    cache.addImageAsync(path("blue.png"), record("blue again"));
    EXPECT_TRUE(order.empty()) << "callbacks must wait for a main-thread frame";
    // The repeated blue and the already cached green count as requests of their own.
    EXPECT_EQ(cache.getPendingAsyncCount(), 4u);
    // Must stop the test on failure, since the lines below index four entries.
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 4; }));
    EXPECT_FALSE(offMainThread);
    const std::vector<std::string> expected = {"blue", "green", "red", "blue again"};
    EXPECT_EQ(order, expected);
    ASSERT_NE(textures[0], nullptr);
    EXPECT_EQ(textures[0]->getPixelsWide(), 8);
    EXPECT_TRUE(textures[0]->hasPremultipliedAlpha());
    EXPECT_EQ(textures[1], green) << "an already cached picture is reused";
    EXPECT_EQ(textures[2]->getPixelsHigh(), 2);
    EXPECT_EQ(textures[3], textures[0]) << "one texture per file";
    EXPECT_EQ(cache.addImage(path("red.png")), textures[2]);
    EXPECT_EQ(cache.getPendingAsyncCount(), 0u);
}

TEST_F(TextureCacheTest, FailuresReachTheFailureCallbackAndNeverTheSuccessOne) {
    TextureCache& cache = TextureCache::getInstance();
    std::vector<std::string> failed;
    int succeeded = 0;
    // A non-null marker that is never dereferenced. It tells "called with null" apart from "not
    // called at all".
    Texture* nullReported = reinterpret_cast<Texture*>(1);
    cache.addImageAsync(
        path("missing.png"), [&](Texture*) { ++succeeded; },
        [&](const std::string& p) { failed.push_back(p); });
    cache.addImageAsync(
        path("corrupt.png"), [&](Texture*) { ++succeeded; },
        [&](const std::string& p) { failed.push_back(p); });
    // Without a failure callback, the success one hears null.
    cache.addImageAsync(path("corrupt.png"), [&](Texture* t) { nullReported = t; });
    // A null texture would add 100, so the final 1 means a single success that brought a real
    // texture.
    cache.addImageAsync(path("red.png"), [&](Texture* t) { succeeded += t ? 1 : 100; });
    // Waits for the pending count, which covers all four requests whichever callback they end in.
    ASSERT_TRUE(pumpUntil([&] { return cache.getPendingAsyncCount() == 0; }));
    EXPECT_EQ(failed, (std::vector<std::string>{path("missing.png"), path("corrupt.png")}));
    EXPECT_EQ(nullReported, nullptr);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(cache.getTextureForKey(path("corrupt.png")), nullptr);
    EXPECT_EQ(cache.addImage(path("missing.png")), nullptr);
}

TEST_F(TextureCacheTest, UnbindingCancelsTheCallbackButTheTextureStillLands) {
    TextureCache& cache = TextureCache::getInstance();
    bool called = false;
    cache.addImageAsync(path("blue.png"), [&](Texture*) { called = true; });
    cache.unbindImageAsync(path("blue.png"));
    // The request stops counting at once, although its load is still under way.
    EXPECT_EQ(cache.getPendingAsyncCount(), 0u);
    // The pump must run until the texture lands; checking the flag earlier would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return cache.getTextureForKey(path("blue.png")) != nullptr; }));
    EXPECT_FALSE(called);
}

TEST_F(TextureCacheTest, RemovesUnusedTexturesAndByKey) {
    TextureCache& cache = TextureCache::getInstance();
    Sprite* holder = Sprite::create(path("red.png"));
    ASSERT_NE(holder, nullptr);
    // Keeps the sprite, and through it the red texture, in use until the release at the end.
    holder->retain();
    ASSERT_NE(cache.addImage(path("blue.png")), nullptr);
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithColor(2, 2, {1, 2, 3, 255}, true));
    Texture* keyed = cache.addImage(*image, "_K_TEST");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache.getTextureForKey("_K_TEST"), keyed);
    // Red came in through the sprite, blue by path and the third under its own key.
    EXPECT_EQ(cache.getTextureCount(), 3u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(path("blue.png")), nullptr);
    EXPECT_EQ(cache.getTextureForKey("_K_TEST"), nullptr);
    EXPECT_EQ(cache.getTextureForKey(path("red.png")), holder->getTexture()) << "a texture in use stays";

    // Removal by key drops the entry even while a sprite uses the texture, unlike
    // removeUnusedTextures above.
    cache.removeTextureForKey(path("red.png"));
    EXPECT_EQ(cache.getTextureForKey(path("red.png")), nullptr);
    EXPECT_TRUE(holder->getTexture()->isValid()) << "the sprite keeps its own reference";
    holder->release();
}

TEST_F(TextureCacheTest, PremultiplySwitchAppliesPerLoadAndMissingPicturesGiveNull) {
    TextureCache& cache = TextureCache::getInstance();
    // The false turns premultiplying off for this load alone; blue has alpha 128, so its colours
    // stay straight.
    Texture* straight = cache.addImage(path("blue.png"), false);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    Sprite* sprite = Sprite::createWithTexture(straight);
    // The sprite takes its blend factors from the texture's flag; premultiplied factors would add
    // the straight colours at full strength.
    EXPECT_EQ(sprite->getBlendFunc(), BlendFactors::alphaNonPremultiplied());
    EXPECT_EQ(Sprite::create(path("nothing_here.png")), nullptr);
    EXPECT_EQ(Sprite::create(path("corrupt.png")), nullptr);
}

} // namespace
} // namespace eng
