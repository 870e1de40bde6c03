/*
 * Runs the layout preloader against files on disk and checks which resources a layout is found to
 * need and how its job reports back. One test calls the collecting step directly; the others queue
 * jobs and step frames through pumpUntil until the answers have arrived. The fixture records start
 * and complete notifications by their user data pointers, which tells a test's own jobs from those
 * started for nested layouts. The preloader and the skeleton cache are singletons, so tear-down
 * waits for the task count to reach zero before it removes the listeners and empties the cache.
 */
#include "LayoutFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonDataCache.h"

#include <chrono>
#include <thread>

namespace {

using layouttest::layoutFile;
using layouttest::LayoutTest;

// The attachment "r" has to match the region name in kAtlas, because the skeleton's picture is
// found through the atlas and not named here.
constexpr const char* kSkeleton =
    R"({"skeleton":{"spine":"3.8.99","width":4,"height":4},"bones":[{"name":"root"}],
    "slots":[{"name":"body","bone":"root","attachment":"r"}],
    "skins":[{"name":"default","attachments":{"body":{"r":{"width":4,"height":4}}}}],"animations":{}})";
// The page line holds a bare "hero.png". The tests store the atlas as p/hero.atlas and expect
// p/hero.png, so the page name is taken relative to the atlas's folder.
constexpr const char* kAtlas =
    "\nhero.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n"
    "  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";

/// Real worker threads and the real texture cache; the frame loop is stepped until the preloader
/// has answered (with a generous deadline instead of fixed sleeps).
class ZyLayerJsonPreloadTest : public LayoutTest {
protected:
    // The base fixture is set up first. Both listeners store the event's raw user data pointer, so
    // the vectors give the number of notifications as well as their order and owner.
    void SetUp() override {
        LayoutTest::SetUp();
        eng::EventDispatcher& events = eng::Stage::getInstance().getEventDispatcher();
        m_startListener = events.addCustomEventListener(
            ZyLayerJsonPreload::kStartNotification,
            [this](eng::CustomEvent* e) { m_starts.push_back(e->getUserData()); });
        m_completeListener = events.addCustomEventListener(
            ZyLayerJsonPreload::kCompleteNotification,
            [this](eng::CustomEvent* e) { m_completes.push_back(e->getUserData()); });
    }
    // Waits for running jobs first, so that none of them carries on into the next test. The
    // listeners capture this and must be gone before the fixture is destroyed.
    void TearDown() override {
        EXPECT_TRUE(pumpUntil([] { return ZyLayerJsonPreload::getInstance()->getTaskCount() == 0; }));
        eng::EventDispatcher& events = eng::Stage::getInstance().getEventDispatcher();
        events.removeEventListener(m_startListener);
        events.removeEventListener(m_completeListener);
        // Without this, a skeleton loaded here would still be cached when another test asserts
        // that p/hero.json is not loaded yet.
        ZySkeletonDataCache::getInstance()->removeAllSkeletonData();
        LayoutTest::TearDown();
    }

    // Checks the condition before stepping, so a condition that already holds costs no frame.
    // Returns false once 20 seconds have passed, which callers turn into a test failure instead of
    // a hang.
    template <class Pred> bool pumpUntil(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_harness.stepFrames(1);
            // Gives the worker threads a chance to run between frames, since this loop never
            // sleeps.
            std::this_thread::yield();
        }
        return true;
    }

    // Textures are looked up by full path, so the relative name is resolved first. A null result
    // means that the picture is not in the cache.
    eng::Texture* cached(const std::string& name) {
        return eng::TextureCache::getInstance().getTextureForKey(
            eng::Files::getInstance().fullPathForFilename(name));
    }

    eng::CustomEventListener* m_startListener = nullptr;
    eng::CustomEventListener* m_completeListener = nullptr;
    // One entry for each notification received; a null entry belongs to a job without user data.
    std::vector<void*> m_starts, m_completes;
};

// Calls the collector without queueing a job, so the result depends on the layout files and on
// which pictures exist on disk, not on timing.
TEST_F(ZyLayerJsonPreloadTest, CollectsWhatEachShapeNames) {
    writePicture("p/bg.png", 2, 2);
    writePicture("p/normal.png", 2, 2);
    writePicture("p/pressed.png", 2, 2);
    writePicture("p/font.png", 2, 2);
    writePicture("p/frame.png", 2, 2);
    writePicture("p/skipped.png", 2, 2);
    writePicture("p/hero.png", 4, 4);
    writePicture("v1/sheet.png", 2, 2);
    write("p/hero.json", kSkeleton);
    write("p/hero.atlas", kAtlas);
    // Covers the newer layout shape. p/missing.png is not on disk and must be left out, while
    // p/skipped.png does exist, so only EditorOnly can keep it out. No font.fnt is written, yet
    // p/font.png is expected, so that name comes from the font's path. The spine node names no
    // atlas, and p/hero.atlas is expected from p/hero.json. p/frame.png appears only in the
    // timeline.
    write("v2.json", layoutFile(R"({"ctype":"PanelObjectData","FileData":{"Path":"p/bg.png"},"Children":[
        {"ctype":"ButtonObjectData","NormalFileData":{"Path":"p/normal.png"},"PressedFileData":{"Path":"p/pressed.png"},
         "DisabledFileData":{"Path":"p/missing.png"}},
        {"ctype":"SpriteObjectData","EditorOnly":true,"FileData":{"Path":"p/skipped.png"}},
        {"ctype":"TextBMFontObjectData","LabelBMFontFile_CNB":{"Path":"p/font.fnt"}},
        {"ctype":"NxSpineObjectData","JsonFile":{"Path":"p/hero.json"}},
        {"ctype":"ProjectNodeObjectData","FileData":{"Path":"nested.json"}}]})",
                                R"({"Duration":10,"Timelines":[{"ActionTag":1,"Property":"FileData","Frames":[
            {"FrameIndex":0,"TextureFile":{"Type":"Normal","Path":"p/frame.png"}}]}]})"));
    // The older shape with one plist and one sheet picture: v1/sheet.png is expected, relative to
    // the layout's folder, and the ImageView's p/bg.png is not. The spine files sit in
    // customProperty, which is itself a string of JSON and has to be parsed a second time.
    write("v1/old.json",
          R"({"textures":["sheet.plist"],"texturesPng":["sheet.png"],"widgetTree":{"classname":"Panel",
        "options":{},"children":[{"classname":"ImageView","options":{"fileNameData":{"path":"p/bg.png"}}},
        {"classname":"NxSpineView","options":{"customProperty":"{\"JsonFile\":\"p/hero.json\",\"AtlasFile\":\"p/hero.atlas\"}"}}]}})");
    // Two plists stand against one sheet picture here. The expected result turns round:
    // v1/sheet.png is left out although it exists, and the pictures named by the widgets are
    // collected. p/gone.png is dropped because it is not on disk.
    write("v1/plain.json",
          R"({"textures":["a.plist","b.plist"],"texturesPng":["sheet.png"],"widgetTree":{"classname":"Panel",
        "options":{},"children":[{"classname":"ImageView","options":{"fileNameData":{"path":"p/bg.png"}}},
        {"classname":"LabelBMFont","options":{"fileNameData":{"path":"p/font.fnt"}}},
        {"classname":"Button","options":{"normalData":{"path":"p/normal.png"},"disabledData":{"path":"p/gone.png"}}}]}})");

    struct Case {
        const char* file;
        std::set<std::string> pictures;
        std::map<std::string, std::string> skeletons;
        std::set<std::string> nested;
    };
    const std::string root = m_folder.path();
    const Case cases[] = {
        {"v2.json",
         {"p/bg.png", "p/normal.png", "p/pressed.png", "p/font.png", "p/hero.png", "p/frame.png"},
         {{"p/hero.json", "p/hero.atlas"}},
         {"nested.json"}},
        {"v1/old.json", {"v1/sheet.png", "p/hero.png"}, {{"p/hero.json", "p/hero.atlas"}}, {}},
        {"v1/plain.json", {"p/bg.png", "p/font.png", "p/normal.png"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PreloadJsonResourceInfo info;
        ASSERT_TRUE(ZyLayerJsonPreload::collectLayoutResources(c.file, info));
        EXPECT_EQ(info.pictures, c.pictures);
        EXPECT_EQ(info.skeletons, c.skeletons);
        EXPECT_EQ(info.nestedLayouts, c.nested);
    }
    // An unreadable layout is reported by the return value, which keeps it apart from a layout
    // that needs nothing.
    PreloadJsonResourceInfo none;
    EXPECT_FALSE(ZyLayerJsonPreload::collectLayoutResources("absent.json", none));
}

TEST_F(ZyLayerJsonPreloadTest, NestedLayoutsAreJobsOfTheirOwnAndMissingPicturesDoNotStopIt) {
    writePicture("p/outer.png", 3, 3);
    writePicture("p/inner.png", 5, 5);
    write("inner.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"SpriteObjectData","FileData":{"Path":"p/inner.png"}}]})"));
    write("outer.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"SpriteObjectData","FileData":{"Path":"p/outer.png"}},
        {"ctype":"SpriteObjectData","FileData":{"Path":"p/notThere.png"}},
        {"ctype":"ProjectNodeObjectData","FileData":{"Path":"inner.json"}}]})"));
    ZyLayerJsonPreload* preload = ZyLayerJsonPreload::getInstance();
    int token = 0;
    std::vector<std::pair<std::string, void*>> calls;
    // The address of token serves as an identity: it must come back unchanged in the start
    // notification and in the callback.
    preload->asyncPreload("outer.json", &token,
                          [&](const std::string& path, void* data) { calls.emplace_back(path, data); });
    // No frame has been stepped yet, so the job is counted and its start notification sent within
    // the call itself. The nested layout is still unknown at this point.
    EXPECT_EQ(preload->getTaskCount(), 1);
    EXPECT_EQ(m_starts, (std::vector<void*>{&token}));
    ASSERT_TRUE(pumpUntil([&] { return m_completes.size() == 2; }));
    EXPECT_EQ(preload->getTaskCount(), 0);
    // The nested job announces itself with null user data, and the single entry in calls shows
    // that the caller's callback runs for the outer layout only.
    EXPECT_EQ(m_starts, (std::vector<void*>{&token, nullptr}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "outer.json");
    EXPECT_EQ(calls[0].second, &token);
    // Both jobs' pictures are in the texture cache.
    EXPECT_NE(cached("p/outer.png"), nullptr);
    EXPECT_NE(cached("p/inner.png"), nullptr);
    // Extra frames give a late duplicate completion time to show up.
    m_harness.stepFrames(5);
    EXPECT_EQ(m_completes.size(), 2u);
}

TEST_F(ZyLayerJsonPreloadTest, SkeletonsLoadIntoTheCacheInTheSecondStage) {
    writePicture("p/hero.png", 4, 4);
    write("p/hero.json", kSkeleton);
    write("p/hero.atlas", kAtlas);
    write("withHero.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"NxSpineObjectData","JsonFile":{"Path":"p/hero.json"}}]})"));
    ZySkeletonDataCache* cache = ZySkeletonDataCache::getInstance();
    // The skeleton must be absent at the start, or the later checks would pass without any
    // loading.
    ASSERT_EQ(cache->getSkeletonData("p/hero.json"), nullptr);
    bool layoutDone = false, spineDone = false;
    ZyLayerJsonPreload* preload = ZyLayerJsonPreload::getInstance();
    preload->asyncPreload("withHero.json", nullptr, [&](const std::string&, void*) {
        layoutDone = true;
        EXPECT_NE(cache->getSkeletonData("p/hero.json"), nullptr); // reported only after the second stage
    });
    // Asks for the same skeleton that the layout job needs while that job is still open, so two
    // jobs overlap on one cache entry and both have to complete.
    preload->asyncPreloadSpine("p/hero.json", "p/hero.atlas", nullptr, [&](const std::string& path, void*) {
        spineDone = true;
        EXPECT_EQ(path, "p/hero.json");
    });
    EXPECT_EQ(preload->getTaskCount(), 2);
    ASSERT_TRUE(pumpUntil([&] { return layoutDone && spineDone; }));
    EXPECT_NE(cache->getSkeletonData("p/hero.json"), nullptr);
    EXPECT_NE(cached("p/hero.png"), nullptr);
    EXPECT_EQ(m_starts.size(), 2u);
    EXPECT_EQ(m_completes.size(), 2u);
}

TEST_F(ZyLayerJsonPreloadTest, ManyConcurrentJobsEachCompleteOnce) {
    constexpr int kJobs = 40;
    for (int i = 0; i < kJobs; ++i) {
        // Forty layouts share seven pictures, so jobs compete for the same texture: p0 is named by
        // layouts 0, 7, 14, 21, 28 and 35. The first seven rounds write each picture once.
        const std::string picture = "many/p" + std::to_string(i % 7) + ".png";
        if (i < 7) writePicture(picture, 2, 2);
        write(
            "many/l" + std::to_string(i) + ".json",
            layoutFile(
                R"({"ctype":"SingleNodeObjectData","Children":[{"ctype":"SpriteObjectData","FileData":{"Path":")" +
                picture + R"("}}]})"));
    }
    // The last job, with index kJobs, cannot be parsed; it still has to call back and complete
    // once like the others.
    write("many/broken.json", "{ not json");
    // Sized up front because the element addresses are handed out as user data and must not move.
    std::vector<int> tokens(kJobs + 1);
    std::vector<int> calls(kJobs + 1, 0);
    ZyLayerJsonPreload* preload = ZyLayerJsonPreload::getInstance();
    for (int i = 0; i <= kJobs; ++i) {
        const std::string file = i == kJobs ? "many/broken.json" : "many/l" + std::to_string(i) + ".json";
        // The index is captured by value, since the loop has moved on by the time the callback
        // runs.
        preload->asyncPreload(file, &tokens[size_t(i)],
                              [&calls, i](const std::string&, void*) { ++calls[size_t(i)]; });
        if (i % 10 == 0) m_harness.stepFrames(1); // requests also arrive while others are being processed
    }
    ASSERT_TRUE(pumpUntil([&] { return preload->getTaskCount() == 0; }));
    // Comparing with exactly one call per job catches a lost callback as well as a repeated one.
    EXPECT_EQ(calls, std::vector<int>(kJobs + 1, 1));
    EXPECT_EQ(m_completes.size(), size_t(kJobs + 1));
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(cached("many/p" + std::to_string(i) + ".png"), nullptr);
}

TEST_F(ZyLayerJsonPreloadTest, PictureLoadsDroppedByTheTextureCacheDoNotStallLaterJobs) {
    writePicture("drop/a.png", 8, 8);
    writePicture("drop/b.png", 8, 8);
    write("drop.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"SpriteObjectData","FileData":{"Path":"drop/a.png"}},{"ctype":"SpriteObjectData","FileData":{"Path":"drop/b.png"}}]})"));
    write("after.json", layoutFile(R"({"ctype":"SingleNodeObjectData"})"));
    ZyLayerJsonPreload* preload = ZyLayerJsonPreload::getInstance();
    int done = 0;
    preload->asyncPreload("drop.json", nullptr, [&](const std::string&, void*) { ++done; });
    eng::TextureCache& textures = eng::TextureCache::getInstance();
    // Waits until a picture load is really pending; dropping the loads earlier would leave nothing
    // to lose.
    ASSERT_TRUE(pumpUntil([&] { return textures.getPendingAsyncCount() > 0; }));
    textures.unbindAllImageAsync(); // the answers for this job will never come
    // Capturing starts before the next frame is stepped, so the message about the dropped loads
    // cannot be missed.
    sdtest::LogCapture log;
    ASSERT_TRUE(pumpUntil([&] { return done == 1; }));
    EXPECT_TRUE(log.contains({"dropped"}));
    // This layout names no pictures, so it can only fail to finish if the earlier job still blocks
    // the queue.
    preload->asyncPreload("after.json", nullptr, [&](const std::string&, void*) { ++done; });
    ASSERT_TRUE(pumpUntil([&] { return done == 2; }));
    EXPECT_EQ(preload->getTaskCount(), 0);
}

} // namespace
