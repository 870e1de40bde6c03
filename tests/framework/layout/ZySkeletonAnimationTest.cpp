/*
 * Exercises the skeleton node and its shared data cache on a tiny handmade rig and on one real
 * character. The fixture writes the rig's files into a fresh folder, and its teardown empties the
 * cache so that no test sees another's data. Tests about time and touch put the node into a
 * running scene and step frames by hand; tests about pixels render the tree off screen and read
 * colours back. Several checks compare reference counts or pointers, because who owns data and
 * textures is part of what is being tested.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"
#include "TestMedia.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/layout/ZySkeletonDataCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using eng::Vec2;

// The three regions lie apart on one 64 by 32 page, so writing into one must not disturb the
// others. The flag is stored turned: its 10 by 6 picture covers 6 by 10 pixels of the page, x 48
// to 54 and y 0 to 10.
constexpr const char* kRigAtlas = R"(
rig.png
size: 64, 32
format: RGBA8888
filter: Nearest,Nearest
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 20, 30
  orig: 20, 30
  offset: 0, 0
  index: -1
hat
  rotate: false
  xy: 32, 0
  size: 10, 10
  orig: 10, 10
  offset: 0, 0
  index: -1
flag
  rotate: true
  xy: 48, 0
  size: 10, 6
  orig: 10, 6
  offset: 0, 0
  index: -1
)";

// Three bones, three slots; the hat bone is turned 30 degrees and its picture sits off the bone;
// the flag's picture lies turned on the page.
constexpr const char* kRigJson = R"({
"skeleton": { "spine": "3.8.99", "width": 20, "height": 50 },
"bones": [
  { "name": "root" },
  { "name": "body", "parent": "root", "y": 10 },
  { "name": "hat", "parent": "body", "x": 5, "y": 30, "rotation": 30 }
],
"slots": [
  { "name": "body", "bone": "body", "attachment": "body" },
  { "name": "hat", "bone": "hat", "attachment": "hat" },
  { "name": "flag", "bone": "root", "attachment": "flag" }
],
"skins": [
  { "name": "default", "attachments": {
      "body": { "body": { "width": 20, "height": 30 } },
      "hat": { "hat": { "x": 2, "y": 1, "width": 10, "height": 10 } },
      "flag": { "flag": { "x": -20, "y": 40, "width": 10, "height": 6 } } } }
],
"events": { "step": { "string": "left" }, "beep": {} },
"animations": {
  "wave": {
    "bones": { "hat": { "rotate": [ { "angle": 0 }, { "time": 1, "angle": 90 } ] } },
    "events": [ { "time": 0.25, "name": "step" }, { "time": 0.75, "name": "step", "string": "right" } ]
  },
  "walk": {
    "bones": { "body": { "translate": [ { "x": 0 }, { "time": 2, "x": 20 } ] } }
  }
}
})";

/// The rig's three files (and two loose pictures) in a fresh folder.
struct RigFiles {
    sdtest::TempFolder folder;
    std::string json, atlas, page, blue, green;

    // The page is solid red, so a pixel of another colour proves that a picture was replaced. The
    // blue picture is 8 by 12, unlike the 20 by 30 body, so a test can tell whether a replacement
    // keeps the old size or takes the new one.
    RigFiles() {
        json = folder.write("rig.json", kRigJson);
        atlas = folder.write("rig.atlas", kRigAtlas);
        page = writePicture("rig.png", 64, 32, {255, 0, 0, 255});
        blue = writePicture("blue.png", 8, 12, {0, 0, 255, 255});
        green = writePicture("green.png", 10, 10, {0, 255, 0, 255});
    }
    // Returns the full path. A failed write is recorded as a test failure but does not stop the
    // constructor.
    std::string writePicture(const std::string& name, int w, int h, eng::RgbaColor color) const {
        EXPECT_TRUE(sdtest::writeSolidPng(folder / name, w, h, color));
        return folder / name;
    }
};

class ZySkeletonTest : public ::testing::Test {
protected:
    // Textures need a graphics context. A fatal failure in SetUp keeps the test body from running
    // without one.
    void SetUp() override { ASSERT_NE(eng::test::headlessContext(), nullptr); }
    // The order matters: the skeleton data goes first, so that textures it was holding count as
    // unused when the texture cache is trimmed.
    void TearDown() override {
        ZySkeletonDataCache::getInstance()->removeAllSkeletonData();
        eng::TextureCache::getInstance().removeUnusedTextures();
    }
    // Built anew for every test, because the test framework creates a fixture object per test.
    RigFiles files;
};

// Cache ----------------------------------------------------------------------------------------------

TEST_F(ZySkeletonTest, CacheLoadsOnceAndSharesItsDataBetweenNodes) {
    // A local pool lets the test choose the moment when autoreleased nodes die.
    eng::AutoreleasePool pool;
    ZySkeletonDataCache* cache = ZySkeletonDataCache::getInstance();
    ZySkeletonData* first = cache->addSkeletonData(files.json, files.atlas);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addSkeletonData(files.json, files.atlas), first);
    EXPECT_EQ(cache->getSkeletonData(files.json), first);
    EXPECT_EQ(cache->size(), 1u);

    ZySkeletonAnimation* a = ZySkeletonAnimation::createWithFile(files.json, files.atlas);
    // This overload takes a path without extension and a scale, and finds rig.json and rig.atlas
    // from it. It must reach the same cache entry as the explicit pair above.
    ZySkeletonAnimation* b = ZySkeletonAnimation::createWithFile(files.folder / "rig", 1.f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getSkeletonDataHolder(), first);
    EXPECT_EQ(b->getSkeletonDataHolder(), first);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_FALSE(a->isOwnsSkeletonData());
    EXPECT_EQ(b->getAtlasFile(), files.atlas);
    EXPECT_EQ(ZyBase::nodeZyInstanceType(a), ZyBase::kInstanceSkeleton);

    // The extra reference carries a through the drain while b is destroyed, which leaves exactly
    // one node holding the cached data.
    a->retain();
    pool.drain(); // b goes; a stays
    cache->removeUnusedSkeletonData();
    EXPECT_EQ(cache->getSkeletonData(files.json), first) << "kept while a node holds it";
    // Drops the last reference, so the node goes and lets go of the data. Only then may the next
    // trim remove the entry.
    a->release();
    cache->removeUnusedSkeletonData();
    EXPECT_EQ(cache->getSkeletonData(files.json), nullptr);
    EXPECT_EQ(cache->size(), 0u);
}

TEST_F(ZySkeletonTest, BadFilesGiveNullAndSayWhichFiles) {
    // Cut off in the middle of an object, so the file exists and can be read but does not parse.
    // This separates a parse failure from a missing file.
    const std::string brokenJson = files.folder.write("broken.json", "{ \"bones\": [ { \"name\": ");
    const std::string brokenAtlas =
        files.folder.write("broken.atlas", "\nrig.png\nsize: 64, 32\nbody\n  xy: what\n");
    struct Case {
        std::string json, atlas;
        std::vector<std::string> lines; // each line must appear, naming the files
    };
    // The / operator binds tighter than +, so each folder path is complete before it is joined
    // into the expected message.
    const Case cases[] = {
        {files.json,
         files.folder / "missing.atlas",
         {"create spine atlas failed: " + files.json + ", " + files.folder / "missing.atlas"}},
        {files.json, brokenAtlas, {"create spine atlas failed: " + files.json + ", " + brokenAtlas}},
        {files.folder / "missing.json",
         files.atlas,
         {"create spine read skeleton data file error: ",
          "create spine data failed: " + files.folder / "missing.json" + ", " + files.atlas}},
        {brokenJson, files.atlas, {"create spine data failed: " + brokenJson + ", " + files.atlas}},
    };
    for (const Case& c : cases) {
        eng::AutoreleasePool pool;
        sdtest::LogCapture log;
        EXPECT_EQ(ZySkeletonAnimation::createWithFile(c.json, c.atlas), nullptr);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.contains({"addSkeletonData: ", line})) << line;
        // A failed load must not leave an entry behind, or a later request would find it in the
        // cache.
        EXPECT_EQ(ZySkeletonDataCache::getInstance()->size(), 0u);
    }
}

/// Runs each job on its own thread, as the layout preloader's workers would.
class ThreadLoader final : public ZySkeletonBackgroundLoader {
public:
    // Joining is required: destroying a std::thread that is still joinable ends the program.
    ~ThreadLoader() override {
        for (std::thread& t : threads)
            t.join();
    }
    void runInBackground(std::function<void()> job) override {
        ++jobs;
        threads.emplace_back(std::move(job));
    }
    int jobs = 0;
    std::vector<std::thread> threads;
};

TEST_F(ZySkeletonTest, AsyncLoadCallsBackOnTheMainThreadThroughEitherWorker) {
    // The first pass sets no loader, so the cache must use its own worker; the second hands the
    // job to the loader. The job count near the end, 0 or 1, tells which way was taken.
    for (bool preloader : {false, true}) {
        sdtest::Harness harness;
        // Declared after the harness, so it is destroyed first and its threads are joined while
        // the harness still exists.
        ThreadLoader loader;
        ZySkeletonDataCache* cache = ZySkeletonDataCache::getInstance();
        cache->setBackgroundLoader(preloader ? &loader : nullptr);
        // Only its address matters: the callback must get back the same user pointer that was
        // passed in.
        int marker = 0;
        std::vector<std::string> calls;
        const std::thread::id mainThread = std::this_thread::get_id();
        bool onMain = false;
        // The callback captures locals by reference, so they have to stay alive until it has run.
        // The loop below waits for that.
        cache->addSkeletonDataAsync(files.json, files.atlas, &marker,
                                    [&](const std::string& json, const std::string& atlas, void* user) {
                                        calls.push_back(json + "|" + atlas);
                                        onMain = std::this_thread::get_id() == mainThread && user == &marker;
                                    });
        // Real time passes only while the worker reads; the frames themselves are virtual.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Stepping frames gives the main thread the chance to deliver the callback. The ten-second
        // limit turns a lost callback into a failed assertion instead of a hang.
        while (calls.empty() && std::chrono::steady_clock::now() < deadline) {
            harness.stepFrames(1);
            std::this_thread::yield();
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], files.json + "|" + files.atlas);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(loader.jobs, preloader ? 1 : 0);
        eng::AutoreleasePool pool;
        ZySkeletonAnimation* node = ZySkeletonAnimation::createWithFile(files.json, files.atlas);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getSkeletonDataHolder(), cache->getSkeletonData(files.json))
            << "the worker filled the cache";
        // The cache outlives this pass while the loader is a local, so the pointer has to be
        // cleared before the loader goes out of scope.
        cache->setBackgroundLoader(nullptr);
        cache->removeAllSkeletonData();
    }
}

// Animations -----------------------------------------------------------------------------------------

struct RigScene {
    sdtest::Harness harness{100.f};
    eng::Scene* scene = nullptr;
    ZySkeletonAnimation* node = nullptr;

    // The node stays null when the files cannot be loaded, which is why each test asserts it
    // before use. Being in the running scene is what makes the harness's frames advance it.
    explicit RigScene(const RigFiles& files) {
        scene = harness.runScene();
        node = ZySkeletonAnimation::createWithFile(files.json, files.atlas);
        if (node) scene->addChild(node);
    }
    // The bone's local rotation, which includes its 30 degree rest pose. "wave" adds 0 to 90
    // degrees over one second, so half a second in reads 30 + 45 = 75.
    [[nodiscard]] float hatRotation() const { return node->findBone("hat")->rotation; }
};

TEST_F(ZySkeletonTest, ReversePlayRunsBackwardsAndPlayRunsForwardAgain) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    // Played backwards, the animation has to start at its last pose. One frame later the hat is
    // still close to 30 + 90 = 120 degrees.
    ASSERT_NE(s.node->playAnimationReverse("wave", false), nullptr);
    EXPECT_LT(s.node->getTimeScale(), 0.f);
    s.harness.stepFrames(1);
    const float nearEnd = s.hatRotation();
    EXPECT_NEAR(nearEnd, 30.f + 90.f, 2.f) << "starts from the end";
    // Half a second back from the end leaves 45 of the 90 degrees. The tolerance of 3 also covers
    // the single frame stepped before.
    s.harness.advance(0.5f);
    const float halfway = s.hatRotation();
    EXPECT_LT(halfway, nearEnd - 30.f);
    EXPECT_NEAR(halfway, 30.f + 45.f, 3.f);

    // Must undo the negative time scale left by the reverse play; otherwise the new animation
    // would run backwards too.
    ASSERT_NE(s.node->playAnimation("wave", false), nullptr);
    EXPECT_GT(s.node->getTimeScale(), 0.f);
    s.harness.advance(0.25f);
    const float early = s.hatRotation();
    s.harness.advance(0.25f);
    EXPECT_GT(s.hatRotation(), early) << "forward again";
    EXPECT_NEAR(s.hatRotation(), 30.f + 45.f, 3.f);
}

TEST_F(ZySkeletonTest, TrackNamesQueueCompletionAndPause) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    EXPECT_EQ(s.node->getAnimationName(0), "");
    EXPECT_TRUE(s.node->isSkeletonAniCompleted(0)) << "an empty track counts as done";
    EXPECT_EQ(s.node->playAnimation("nope", false), nullptr);

    // "wave" lasts one second without looping and "walk" waits behind it on the same track. The
    // recorded name has to stay "wave" until the queued entry really starts.
    s.node->playAnimation("wave", false);
    s.node->addAnimation("walk", true, 0, 0.f);
    s.harness.stepFrames(1);
    EXPECT_EQ(s.node->getAnimationName(0), "wave");
    EXPECT_EQ(s.node->getPlayingAnimationName(0), "wave");
    EXPECT_FALSE(s.node->isSkeletonAniCompleted(0));
    EXPECT_FALSE(s.node->isAnimationLoop(0));

    s.node->pauseAllAnimation();
    const float paused = s.hatRotation();
    s.harness.advance(0.5f);
    EXPECT_FLOAT_EQ(s.hatRotation(), paused);
    s.node->resumeAllAnimation(1.f);

    // 1.2 seconds is longer than what is left of the one-second "wave", so the queued "walk" has
    // taken over by now.
    s.harness.advance(1.2f);
    EXPECT_EQ(s.node->getAnimationName(0), "walk") << "recorded when the queued one started";
    EXPECT_TRUE(s.node->isAnimationLoop(0));
    s.node->stopAnimation(0);
    EXPECT_EQ(s.node->getPlayingAnimationName(0), "");

    // Seeking and pausing one entry.
    eng::skel::TrackAnimation* entry = s.node->playAnimation("wave", false, 1);
    // Seeking and then pausing must pin this entry at 0.5 while the rest of the node keeps being
    // updated for 0.3 seconds.
    s.node->seekAnimation(entry, 0.5f);
    s.node->pauseAnimation(entry);
    s.harness.advance(0.3f);
    EXPECT_NEAR(entry->getTrackTime(), 0.5f, 1e-4f);
    // Resumed at double speed, 0.1 seconds of frames add 0.2, so the entry moves from 0.5 to 0.7.
    s.node->resumeAnimation(entry, 2.f);
    s.harness.advance(0.1f);
    EXPECT_NEAR(entry->getTrackTime(), 0.7f, 0.02f);
}

TEST_F(ZySkeletonTest, EventTimesAndMixes) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    struct Case {
        const char* animation;
        const char* event;
        const char* text;
        int timeline;
        float time;
    };
    // A null text accepts any event string and so yields the earliest match, 0.25. "right" matches
    // only the second key, which overrides the default "left". The other rows must give -1: a text
    // that no key has, an event defined but not used in the animation, an animation without
    // events, an unknown animation and a timeline index that does not exist.
    const Case cases[] = {
        {"wave", "step", nullptr, -1, 0.25f}, {"wave", "step", "right", -1, 0.75f},
        {"wave", "step", "up", -1, -1.f},     {"wave", "beep", nullptr, -1, -1.f},
        {"walk", "step", nullptr, -1, -1.f},  {"none", "step", nullptr, -1, -1.f},
        {"wave", "step", nullptr, 7, -1.f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(s.node->getAnimationEventTime(c.animation, c.event, c.text, c.timeline), c.time)
            << c.animation << " " << c.event << " " << (c.text ? c.text : "-");
    }
    ASSERT_NE(s.node->getEvent("step"), nullptr);
    EXPECT_EQ(s.node->getEvent("step")->stringValue, "left");
    EXPECT_EQ(s.node->getEvent("none"), nullptr);
    ASSERT_NE(s.node->getAnimation("walk"), nullptr);
    EXPECT_FLOAT_EQ(s.node->getAnimation("walk")->getDuration(), 2.f);

    // Each pair of different names in the list gets the mix in both directions, as the checks
    // below show.
    s.node->setAnimationMix(std::vector<std::string>{"wave", "walk"}, 0.4f);
    const auto* wave = s.node->getAnimation("wave");
    const auto* walk = s.node->getAnimation("walk");
    EXPECT_FLOAT_EQ(s.node->getStateData()->getMix(wave, walk), 0.4f);
    EXPECT_FLOAT_EQ(s.node->getStateData()->getMix(walk, wave), 0.4f);
    EXPECT_FLOAT_EQ(s.node->getStateData()->getMix(wave, wave), 0.f) << "no pair with itself";
}

// Slot pictures --------------------------------------------------------------------------------------

TEST_F(ZySkeletonTest, SlotAtlasTextIsTheOneRegionFormat) {
    EXPECT_EQ(ZySkeletonAnimation::slotAtlasText("hair/001.png", "RGBA8888", 40.f, 30.5f, false),
              "\nhair/001.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzyattachment\n"
              "  rotate: false\n  xy: 0, 0\n  size: 40.000000, 30.500000\n  orig: 40.000000, 30.500000\n"
              "  offset: 0, 0\n  index: -1\n");
    // With the last argument true, only the orig height and the y offset change: both become the
    // negative height, here -12, while the region's size stays 8 by 12.
    EXPECT_EQ(ZySkeletonAnimation::slotAtlasText("_slotTextureKey_", "RGBA8888", 8.f, 12.f, true),
              "\n_slotTextureKey_\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzyattachment\n"
              "  rotate: false\n  xy: 0, 0\n  size: 8.000000, 12.000000\n  orig: 8.000000, -12.000000\n"
              "  offset: 0, -12.000000\n  index: -1\n");
}

TEST_F(ZySkeletonTest, ReplacingASlotTwiceDisposesTheFirstPicture) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    eng::Texture* blue = eng::TextureCache::getInstance().addImage(files.blue);
    eng::Texture* green = eng::TextureCache::getInstance().addImage(files.green);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(green, nullptr);
    // Baselines are taken after loading and before any replacement, so later differences come from
    // the slot pictures alone. Each replacement is expected to hold one reference.
    const uint32_t blueRefs = blue->getReferenceCount();
    const uint32_t greenRefs = green->getReferenceCount();
    eng::skel::Slot* body = s.node->findSlot("body");

    ASSERT_TRUE(s.node->setSlotTexture("body", files.blue));
    auto* first = dynamic_cast<eng::skel::RegionAttachment*>(body->getAttachment());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "zyattachment");
    EXPECT_FLOAT_EQ(first->width, 20.f) << "sized like the picture it replaces";
    EXPECT_FLOAT_EQ(first->height, 30.f);
    EXPECT_EQ(first->getRegion()->page->texture, blue);
    EXPECT_EQ(blue->getReferenceCount(), blueRefs + 1);

    // Disposes of the first replacement, so the pointer kept in first must not be used after this
    // call.
    ASSERT_TRUE(s.node->setSlotTexture("body", files.green));
    auto* second = dynamic_cast<eng::skel::RegionAttachment*>(body->getAttachment());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getRegion()->page->texture, green);
    EXPECT_FLOAT_EQ(second->width, 20.f);
    EXPECT_EQ(blue->getReferenceCount(), blueRefs) << "the first replacement is gone";

    // A texture lent for the moment under the registry name.
    ASSERT_TRUE(s.node->setSlotTexture("hat", blue, true));
    auto* lent = dynamic_cast<eng::skel::RegionAttachment*>(s.node->findSlot("hat")->getAttachment());
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->getRegion()->page->texture, blue);
    EXPECT_FLOAT_EQ(lent->x, 2.f) << "placed like the hat";
    // The texture is registered under this name only while the replacement is built. The entry
    // must be gone afterwards, or a later lookup could return a texture nobody holds for it.
    EXPECT_EQ(eng::skel::Atlas::findNamedTexture(ZySkeletonAnimation::kSlotTextureKey), nullptr);

    // Failures leave the slot as it was.
    sdtest::LogCapture log;
    // Still compared with second: a failed swap must neither dispose of the old attachment nor
    // empty the slot.
    EXPECT_FALSE(s.node->setSlotTexture("body", files.folder / "missing.png"));
    EXPECT_EQ(body->getAttachment(), second);
    EXPECT_FALSE(s.node->setSlotTexture("nobody", files.blue));

    // Clearing empties the slot; it does not bring back the rig's original picture. The green
    // count returning to its baseline shows that the replacement let go of its texture.
    s.node->clearSlotTexture("body");
    EXPECT_EQ(body->getAttachment(), nullptr);
    EXPECT_EQ(green->getReferenceCount(), greenRefs) << "cleared pictures are released";
    s.harness.stepFrames(2); // drawing and updating with an empty slot is fine
}

TEST_F(ZySkeletonTest, SlotPicturesAndWrittenPixelsShowWhenDrawn) {
    eng::AutoreleasePool pool;
    ZySkeletonAnimation* node = ZySkeletonAnimation::createWithFile(files.json, files.atlas);
    ASSERT_NE(node, nullptr);
    eng::Node* root = eng::Node::create();
    root->addChild(node);
    // Body: the bone is 10 above the node, giving (32, 15). Hat: the bone is at (5, 40), and its
    // picture's offset (2, 1) turned by 30 degrees becomes about (1.2, 1.9), giving about (38,
    // 47).
    node->setPosition(32.f, 5.f);
    const eng::RgbaColor red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // Renders the whole tree again on every call, so each check sees the latest change.
    auto pixels = [&](int x, int y) {
        return eng::test::pixelAt(*eng::test::renderNode(*root, 64, 64), x, y);
    };
    // Body around (32, 15), hat around (38, 47).
    EXPECT_TRUE(eng::test::near(pixels(32, 15), red)) << eng::test::str(pixels(32, 15));
    EXPECT_TRUE(eng::test::near(pixels(38, 47), red)) << eng::test::str(pixels(38, 47));

    eng::Image* patch = eng::Image::create();
    ASSERT_TRUE(patch->initWithColor(10, 10, green, false));
    // The image is written into the hat's region of the shared page. The size matches the 10 by 10
    // region, and the body, drawn from the same page, must stay red.
    EXPECT_TRUE(node->setSlotAttachmentTexture("hat", nullptr, patch));
    EXPECT_TRUE(eng::test::near(pixels(38, 47), green)) << eng::test::str(pixels(38, 47));
    EXPECT_TRUE(eng::test::near(pixels(32, 15), red)) << "the body's region is untouched";

    // Unlike the write above, this gives the slot a new attachment on a texture of its own, so the
    // shared page is not involved.
    ASSERT_TRUE(node->setSlotTexture("body", files.blue));
    EXPECT_TRUE(eng::test::near(pixels(32, 15), blue)) << eng::test::str(pixels(32, 15));

    // The cast picks the image overload, since a bare nullptr would fit the file name version as
    // well.
    EXPECT_TRUE(node->setSlotAttachmentTexture("hat", "hat", static_cast<eng::Image*>(nullptr)));
    EXPECT_EQ(pixels(38, 47).a, 0) << "no image clears the region";
    EXPECT_FALSE(node->setSlotAttachmentTexture("hat", "nothing", patch));
    EXPECT_FALSE(node->setSlotAttachmentTexture("hat", nullptr, files.folder / "missing.png"));
    EXPECT_TRUE(node->setSlotAttachmentTexture("hat", nullptr, files.green));
    EXPECT_TRUE(eng::test::near(pixels(38, 47), green));

    // A region turned on its page still shows the picture upright: green left, blue right.
    eng::Image* halves = eng::Image::create();
    // Ten by six pixels with four bytes each, stored row by row with the top row first.
    std::vector<uint8_t> rgba(10 * 6 * 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            const eng::RgbaColor c = x < 5 ? green : blue;
            uint8_t* p = &rgba[static_cast<size_t>((y * 10 + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    ASSERT_TRUE(halves->initWithRawData(rgba, 10, 6, false));
    // The flag is centred 20 left of the node and 40 above it, at (12, 45), and covers x 7 to 17
    // and y 42 to 48. So x 9 falls in its left half and x 15 in its right half.
    EXPECT_TRUE(eng::test::near(pixels(9, 45), red)) << eng::test::str(pixels(9, 45));
    EXPECT_TRUE(node->setSlotAttachmentTexture("flag", nullptr, halves));
    EXPECT_TRUE(eng::test::near(pixels(9, 45), green)) << eng::test::str(pixels(9, 45));
    EXPECT_TRUE(eng::test::near(pixels(15, 45), blue)) << eng::test::str(pixels(15, 45));
    // Rows matter too: the top row alone turns white.
    for (int x = 0; x < 10; ++x)
        std::fill_n(&rgba[static_cast<size_t>(x * 4)], 4, uint8_t{255});
    ASSERT_TRUE(halves->initWithRawData(rgba, 10, 6, false));
    EXPECT_TRUE(node->setSlotAttachmentTexture("flag", nullptr, halves));
    // Screen y grows upward: y 42 is the flag's bottom row and y 47 its top row, the one that was
    // painted white.
    EXPECT_TRUE(eng::test::near(pixels(9, 42), green)) << eng::test::str(pixels(9, 42));
    EXPECT_TRUE(eng::test::near(pixels(9, 47), {255, 255, 255, 255})) << eng::test::str(pixels(9, 47));
}

// Slot opacity ---------------------------------------------------------------------------------------

TEST_F(ZySkeletonTest, SlotOpacityAndFades) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    // An unknown slot reports full opacity rather than an error value.
    EXPECT_EQ(s.node->getSlotOpacity("missing"), 255);
    s.node->setSlotOpacity("hat", 128);
    EXPECT_EQ(s.node->getSlotOpacity("hat"), 128);

    s.node->slotFadeTo("hat", 1.f, 128);
    EXPECT_EQ(s.node->getSlotFadeCount(), 0u) << "already there";
    // Neither a fade of zero duration nor one on an unknown slot may leave a running fade behind.
    s.node->slotFadeTo("hat", 0.f, 0);
    s.node->slotFadeTo("missing", 1.f, 0);
    EXPECT_EQ(s.node->getSlotFadeCount(), 0u);

    s.node->slotFadeOut("body", 0.5f);
    s.node->slotFadeTo("body", 0.5f, 0); // replaces, not adds
    EXPECT_EQ(s.node->getSlotFadeCount(), 1u);
    // Half of the 0.5 second fade: 255 falls to about 127. The next step brings the total to 0.6
    // seconds, past the end, so the value is exactly 0 and the fade is removed from the list.
    s.harness.advance(0.25f);
    EXPECT_NEAR(s.node->getSlotOpacity("body"), 127, 4);
    s.harness.advance(0.35f);
    EXPECT_EQ(s.node->getSlotOpacity("body"), 0);
    EXPECT_EQ(s.node->getSlotFadeCount(), 0u);

    s.node->slotFadeIn("body", 0.2f);
    s.harness.advance(0.3f);
    EXPECT_EQ(s.node->getSlotOpacity("body"), 255);
    s.node->slotFadeOut("body", 1.f);
    // Stopped before a frame has run, so the opacity stays at 255 where it was.
    s.node->stopSlotFadeTo("body");
    s.harness.advance(0.3f);
    EXPECT_EQ(s.node->getSlotOpacity("body"), 255);
}

// Following and positions ----------------------------------------------------------------------------

TEST_F(ZySkeletonTest, BoundNodesFollowBonesAndAttachments) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    s.node->setPosition(100.f, 200.f);
    // The holder has a position of its own, so a followed node must have its place converted from
    // the scene into its parent's space. Without that conversion the results would be off by (10,
    // 20).
    eng::Node* holder = eng::Node::create();
    holder->setPosition(10.f, 20.f);
    s.scene->addChild(holder);
    eng::Node* onBone = eng::Node::create();
    eng::Node* onPicture = eng::Node::create();
    holder->addChild(onBone);
    holder->addChild(onPicture);

    EXPECT_FALSE(s.node->bindNodeToBone(onBone, "tail"));
    // Asks for an offset of (1, 2), following the rotation with 5 degrees added and following the
    // scale with a factor of 2.
    ASSERT_TRUE(s.node->bindNodeToBone(onBone, "hat", {1.f, 2.f}, true, 5.f, true, 2.f));
    ASSERT_TRUE(s.node->bindNodeToSlotAttachment(onPicture, "hat", nullptr, true, false));
    EXPECT_EQ(s.node->getBindNodeCount(), 2u);
    s.harness.stepFrames(1);

    // The hat bone sits at (5, 40) turned 30 degrees; the node is at (100, 200), the holder at (10, 20).
    EXPECT_NEAR(onBone->getPositionX(), 100.f + 5.f + 1.f - 10.f, 1e-3f);
    // Worked out, the node lands at x 100 + 5 + 1 - 10 = 96 and y 200 + 40 + 2 - 20 = 222.
    EXPECT_NEAR(onBone->getPositionY(), 200.f + 40.f + 2.f - 20.f, 1e-3f);
    // Node rotation runs clockwise and bone rotation counter-clockwise, so the bone's 30 degrees
    // arrive negated before the extra 5 are added: -25.
    EXPECT_NEAR(onBone->getRotation(), -30.f + 5.f, 1e-3f);
    EXPECT_NEAR(onBone->getScaleX(), 2.f, 1e-4f);
    const eng::skel::Bone* hat = s.node->findBone("hat");
    float wx = 0.f, wy = 0.f;
    hat->localToWorld(2.f, 1.f, wx, wy); // the picture's own offset on the bone
    EXPECT_NEAR(onPicture->getPositionX(), 100.f + wx - 10.f, 1e-3f);
    EXPECT_NEAR(onPicture->getPositionY(), 200.f + wy - 20.f, 1e-3f);
    EXPECT_NEAR(onPicture->getRotation(), -30.f, 1e-3f);

    // They keep following the animation.
    s.node->playAnimation("walk", false);
    // "walk" moves the body bone by 20 in two seconds, so it has moved 10 after one. The hat is a
    // child of the body and carries the bound node along, to x 106.
    s.harness.advance(1.f);
    EXPECT_NEAR(onBone->getPositionX(), 100.f + 10.f + 5.f + 1.f - 10.f, 0.2f);
    // The bone position is in the skeleton's own space; the world variant adds the node's place in
    // the scene.
    EXPECT_EQ(s.node->getBonePosition("hat"), (Vec2{hat->worldX, hat->worldY}));
    EXPECT_NEAR(s.node->getBoneWorldPosition("hat").x, 100.f + hat->worldX, 1e-3f);
    EXPECT_EQ(s.node->getSlotPosition("hat"), s.node->getBonePosition("hat"));
    EXPECT_EQ(s.node->getSlotPosition("missing"), (Vec2{0.f, 0.f}));

    // Unbinding leaves the node where it was last put, and later frames no longer move it. The
    // other binding must survive.
    s.node->removeBindNode(onBone);
    const Vec2 left = onBone->getPosition();
    s.harness.advance(0.5f);
    EXPECT_EQ(onBone->getPosition(), left);
    EXPECT_EQ(s.node->getBindNodeCount(), 1u);
}

TEST_F(ZySkeletonTest, SlotAnchorPointFromTheAttachmentGeometry) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    EXPECT_EQ(s.node->getSlotAnchorPoint("body"), (Vec2{0.5f, 0.5f})) << "a centred picture";
    // Hat: x 2, y 1, no rotation, 10 × 10.
    const Vec2 hat = s.node->getSlotAnchorPoint("hat");
    // The anchor is the point of the picture that lies on the bone, as a fraction of its size: 0.5
    // - 2/10 = 0.3 across and 0.5 - 1/10 = 0.4 up.
    EXPECT_NEAR(hat.x, 0.5f - 2.f / 10.f, 1e-5f);
    EXPECT_NEAR(hat.y, 0.5f - 1.f / 10.f, 1e-5f);
    EXPECT_EQ(s.node->getSlotAnchorPoint("missing"), (Vec2{0.f, 0.f}));
}

// Touch and cloning ----------------------------------------------------------------------------------

TEST_F(ZySkeletonTest, TouchesHitTheSkeletonBoundsOrTheTouchSize) {
    RigScene s(files);
    ASSERT_NE(s.node, nullptr);
    s.node->setPosition(300.f, 300.f);
    int clicks = 0;
    s.node->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    s.harness.stepFrames(1);
    struct Case {
        Vec2 at;
        bool hits;
    };
    // The body covers x -10..10, y -5..25 around the node.
    const Case bounds[] = {
        {{300.f, 310.f}, true}, {{309.f, 296.f}, true}, {{340.f, 300.f}, false}, {{300.f, 280.f}, false}};
    for (const Case& c : bounds) {
        // Counts the difference per tap, so one wrong result does not spoil the cases after it.
        const int before = clicks;
        s.harness.tap(c.at);
        EXPECT_EQ(clicks - before, c.hits ? 1 : 0) << c.at.x << "," << c.at.y;
        s.harness.stepFrames(30);
    }
    // A touch size replaces the skeleton's bounds instead of adding to them. The square covers 300
    // to 400 both ways, so (295, 310) now misses although it lies over the body.
    s.node->setTouchAbleSize({100.f, 100.f}); // anchor (0, 0): the square above and right
    const Case sized[] = {{{340.f, 340.f}, true}, {{395.f, 395.f}, true}, {{295.f, 310.f}, false}};
    for (const Case& c : sized) {
        const int before = clicks;
        s.harness.tap(c.at);
        EXPECT_EQ(clicks - before, c.hits ? 1 : 0) << c.at.x << "," << c.at.y;
        s.harness.stepFrames(30);
    }
}

TEST_F(ZySkeletonTest, ClonesShareHeldDataOrLoadTheirOwnAgain) {
    eng::AutoreleasePool pool;
    ZySkeletonAnimation* shared = ZySkeletonAnimation::createWithFile(files.json, files.atlas);
    // The last argument asks for private data, so this node bypasses the shared entry and has no
    // holder to report.
    ZySkeletonAnimation* owner = ZySkeletonAnimation::createWithFile(files.json, files.atlas, 1.f, true);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->isOwnsSkeletonData());
    EXPECT_EQ(owner->getSkeletonDataHolder(), nullptr);
    shared->setOpacity(100);
    shared->setClickAble(true);
    // The added child runs on the same held data and lets the checks below tell a clone with
    // children from one without.
    shared->addChild(ZySkeletonAnimation::createWithData(shared->getSkeletonDataHolder()));

    ZySkeletonAnimation* copy = shared->clone(true, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSkeletonDataHolder(), shared->getSkeletonDataHolder());
    EXPECT_EQ(copy->getSkeletonDataFile(), files.json);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_TRUE(copy->isClickAble());
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(shared->cloneWithSkeletonData(false)->getChildrenCount(), 0u);

    // The original frees its own data, so a clone must not point at it. It loads a second set from
    // the recorded file names instead.
    ZySkeletonAnimation* ownCopy = owner->clone(false, false);
    ASSERT_NE(ownCopy, nullptr);
    EXPECT_TRUE(ownCopy->isOwnsSkeletonData());
    EXPECT_NE(ownCopy->getSkeletonData(), owner->getSkeletonData()) << "loaded again from its files";
    EXPECT_EQ(ownCopy->getAtlasFile(), files.atlas);

    eng::skel::SkeletonData* raw = owner->getSkeletonData();
    // Built from a bare pointer, this node has no file names to load from again, so its clone
    // refers to the same data. The pointer still belongs to owner.
    ZySkeletonAnimation* onRaw = ZySkeletonAnimation::createWithData(raw);
    ASSERT_NE(onRaw, nullptr);
    EXPECT_EQ(onRaw->clone(false, false)->getSkeletonData(), raw);
    // The cast chooses the overload for held data; a null there gives no node at all.
    EXPECT_EQ(ZySkeletonAnimation::createWithData(static_cast<ZySkeletonData*>(nullptr)), nullptr);
}

} // namespace

namespace {

const std::string kSpineboy = SD_TEST_DATA_DIR "/realdata/spine/3.8/spineboy/";

TEST_F(ZySkeletonTest, RealCharacterPlaysFollowsAndSwapsPictures) {
    // Supplies the harness and the running scene; its small rig stays in the scene but is not
    // checked here.
    RigScene s(files);
    ZySkeletonAnimation* boy =
        ZySkeletonAnimation::createWithFile(kSpineboy + "spineboy-ess.json", kSpineboy + "spineboy.atlas");
    ASSERT_NE(boy, nullptr);
    s.scene->addChild(boy);
    boy->setPosition(384.f, 100.f);
    // Event time 0 is a real result, the very first moment of the run, and differs from the -1
    // that means not found. The next line spells out the default arguments and must agree.
    EXPECT_FLOAT_EQ(boy->getAnimationEventTime("run", "footstep"), 0.f);
    EXPECT_NEAR(boy->getAnimationEventTime("run", "footstep", nullptr, -1), 0.f, 1e-6f);
    std::vector<float> steps;
    boy->setEventListener(
        [&](eng::skel::TrackAnimation&, const eng::skel::Event& e) { steps.push_back(e.time); });
    ASSERT_NE(boy->playAnimation("run", true), nullptr);

    eng::Node* gunHolder = eng::Node::create();
    s.scene->addChild(gunHolder);
    ASSERT_TRUE(boy->bindNodeToBone(gunHolder, "gun", {}, true));
    s.harness.advance(1.f);
    EXPECT_EQ(boy->getAnimationName(0), "run");
    EXPECT_GE(steps.size(), 2u) << "footsteps while running";
    // The holder is a direct child of the scene, so its own position can be compared with the
    // bone's world position.
    EXPECT_NEAR(gunHolder->getPositionX(), boy->getBoneWorldPosition("gun").x, 1e-2f);
    EXPECT_NEAR(gunHolder->getPositionY(), boy->getBoneWorldPosition("gun").y, 1e-2f);
    const eng::Rect box = boy->getBoundingBox();
    EXPECT_GT(box.size.height, 300.f) << "a whole character";

    // Swapping the head twice and clearing it leaves a drawable, animating character.
    ASSERT_TRUE(boy->setSlotTexture("head", files.blue));
    // The second swap has to dispose of the first while the character is in the middle of its run
    // animation.
    ASSERT_TRUE(boy->setSlotTexture("head", files.green, "RGBA8888", true));
    EXPECT_TRUE(boy->setSlotAttachmentTexture("torso", nullptr, files.green));
    s.harness.advance(0.5f);
    boy->clearSlotTexture("head");
    s.harness.advance(0.5f);
    // Checked after another half second of playback: the slot stays empty while "run" keeps going.
    EXPECT_EQ(boy->findSlot("head")->getAttachment(), nullptr);
}

} // namespace
