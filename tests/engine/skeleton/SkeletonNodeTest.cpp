/*
 * Checks the scene node that plays a skeleton, from loading through the frame loop to pixels. The
 * loop tests put a node into the harness's running scene and step frames, then read track times,
 * listener calls and the count of live objects. The file and draw tests need no loop: they load
 * data, partly on a worker thread, and render a node tree into an image. Nodes are reference
 * counted, so these tests depend on who holds the last reference and when the autorelease pool
 * lets go; skeleton data and atlas are owned by the test and have to outlive the node's use of
 * them.
 */
#include "HeadlessGL.h"
#include "SkeletonTestSupport.h"
#include "TestHarness.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"

#include <gtest/gtest.h>

#include <thread>

using namespace eng;

TEST(SkeletonNodeLoop, AdvancesWithTheFrameLoopAndItsTimeScale) {
    sdtest::Harness harness(60.f);
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Scene* scene = harness.runScene();
    SkeletonNode* node = SkeletonNode::createWithData(rig.data.get());
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    std::vector<std::string> events;
    // The listeners append to one list, so the comparison at the end checks the order across
    // start, complete and event calls, not just that each one came.
    node->setStartListener(
        [&](skel::TrackAnimation& e) { events.push_back("start " + e.getAnimation()->getName()); });
    node->setCompleteListener(
        [&](skel::TrackAnimation& e) { events.push_back("complete " + e.getAnimation()->getName()); });
    node->setEventListener(
        [&](skel::TrackAnimation&, const skel::Event& e) { events.push_back("event " + e.data->name); });
    skel::TrackAnimation* wave = node->setAnimation(0, "wave", false);
    ASSERT_NE(wave, nullptr);
    harness.advance(0.5f);
    EXPECT_NEAR(wave->getTrackTime(), 0.5f, 1e-3);
    EXPECT_NEAR(node->findBone("arm")->rotation, 135.f, 0.5f);
    // A scale of 0 freezes the track while frames go on: half a second of frames leaves the time
    // at 0.5.
    node->setTimeScale(0.f);
    harness.advance(0.5f);
    EXPECT_NEAR(wave->getTrackTime(), 0.5f, 1e-3);
    node->setTimeScale(2.f);
    // A quarter second at double speed adds 0.5 to the 0.5 already on the track, which brings wave
    // to 1.
    harness.advance(0.25f);
    EXPECT_NEAR(wave->getTrackTime(), 1.f, 1e-3);
    node->addAnimation(0, "walk", true, 0.f);
    // The scale of 2 still holds, so this one second of frames is about two on the track, in which
    // walk fires its step event twice.
    harness.advance(1.f);
    EXPECT_EQ(node->getCurrent(0)->getAnimation()->getName(), "walk");
    const std::vector<std::string> expected = {"start wave", "complete wave", "start walk", "event step",
                                               "event step"};
    EXPECT_EQ(events, expected);
    // Removed from the scene, it stops.
    node->retain();
    node->removeFromParent();
    const float time = node->getCurrent(0)->getTrackTime();
    harness.advance(0.5f);
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTrackTime(), time);
    node->release();
}

TEST(SkeletonNodeFiles, MissingOrBrokenFilesGiveNullAndNameThem) {
    AutoreleasePool pool;
    struct Case {
        std::string json, atlas, mention;
    } cases[] = {
        {skeltest::kSpineboyDir + "spineboy-ess.json", "/nonexistent/none.atlas", "none.atlas"},
        {"/nonexistent/none.json", skeltest::kSpineboyDir + "spineboy.atlas", "none.json"},
        {skeltest::kSpineboyDir + "spineboy.atlas", skeltest::kSpineboyDir + "spineboy.atlas",
         "malformed JSON"},
    };
    // The last case passes an atlas as the skeleton file: it can be read but is not JSON, so the
    // log is searched for the parse error instead of a file name.
    for (const Case& c : cases) {
        skeltest::LogCapture log;
        EXPECT_EQ(SkeletonNode::createWithFiles(c.json, c.atlas), nullptr);
        EXPECT_TRUE(log.contains(c.mention)) << log.all();
    }
    EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
}

TEST(SkeletonNodeFiles, AnAtlasReadOnAWorkerGetsItsPictureOnTheMainThread) {
    ASSERT_NE(test::headlessContext(), nullptr);
    AutoreleasePool pool;
    std::unique_ptr<skel::Atlas> atlas;
    std::thread worker([&] {
        atlas = skel::Atlas::createFromFile(skeltest::kSpineboyDir + "spineboy.atlas",
                                            &skel::Atlas::defaultTextureLoader());
    });
    // The join comes before the first look at the atlas: it ends the worker's writes and makes
    // them visible to this thread.
    worker.join();
    ASSERT_NE(atlas, nullptr);
    skel::AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.texture, nullptr); // no upload away from the main thread
    EXPECT_EQ(page.width, 1024);      // the layout is complete all the same
    Texture* texture = page.resolveTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 1024);
    EXPECT_EQ(page.resolveTexture(), texture);
    // The page holds its texture: dropping unused textures keeps it until the atlas goes.
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_TRUE(texture->isValid());
    // Counted while the page still holds the texture, so that destroying the atlas must lower it
    // by exactly one. Reading the count after the reset works only while some other reference
    // keeps the texture alive, hence the second cleanup comes last.
    const uint32_t references = texture->getReferenceCount();
    atlas.reset();
    EXPECT_EQ(texture->getReferenceCount(), references - 1);
    TextureCache::getInstance().removeUnusedTextures();
}

TEST(SkeletonNodeDraw, DebugBonesDrawOverTheSkeleton) {
    ASSERT_NE(test::headlessContext(), nullptr);
    AutoreleasePool pool;
    auto rig = skeltest::loadSmallRig(); // no pictures: only the bones show
    ASSERT_NE(rig.data, nullptr);
    Node* root = Node::create();
    SkeletonNode* node = SkeletonNode::createWithData(rig.data.get());
    node->setPosition(50.f, 20.f);
    root->addChild(node);
    Image* frame = test::renderNode(*root, 100, 100);
    // Without pictures there is nothing to batch, and the pixel where the arm bone will be drawn
    // is still transparent. This makes the later red pixel proof of the debug drawing.
    EXPECT_TRUE(node->getBatches().empty());
    EXPECT_TRUE(test::near(test::pixelAt(*frame, 55, 35), RgbaColor{0, 0, 0, 0}));
    node->setDebugBonesEnabled(true);
    frame = test::renderNode(*root, 100, 100);
    test::dumpImage(*frame, "skeleton-debug-bones");
    // The arm bone runs from (55, 30) up to (55, 40); its origin square is blue.
    EXPECT_TRUE(test::near(test::pixelAt(*frame, 55, 35), RgbaColor{255, 60, 60, 255}, 3))
        << test::str(test::pixelAt(*frame, 55, 35));
    // Five pixels beside the arm bone nothing may be drawn, so the bone is a thin shape and not a
    // filled area.
    EXPECT_TRUE(test::near(test::pixelAt(*frame, 60, 35), RgbaColor{0, 0, 0, 0}))
        << test::str(test::pixelAt(*frame, 60, 35));
    // The origin of the body bone: the node at (50, 20) plus the bone at (0, 10) gives (50, 30).
    EXPECT_TRUE(test::near(test::pixelAt(*frame, 50, 30), RgbaColor{60, 60, 255, 255}, 3))
        << test::str(test::pixelAt(*frame, 50, 30));
}

TEST(SkeletonNodeFiles, DataReadOnAWorkerDrawsOnTheMainThread) {
    ASSERT_NE(test::headlessContext(), nullptr);
    AutoreleasePool pool;
    // As the layout preloader does: atlas, loader and skeleton data made on a worker thread.
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<skel::SkeletonData> data;
    std::thread worker([&] {
        atlas = skel::Atlas::createFromFile(skeltest::kSpineboyDir + "spineboy-pma.atlas",
                                            &skel::Atlas::defaultTextureLoader());
        // An early return leaves the data null, which the assertion after the join reports on the
        // main thread.
        if (!atlas) return;
        loader = std::make_unique<skel::AtlasAttachmentFactory>(*atlas);
        skel::SkeletonReader reader(*loader);
        data = reader.readSkeletonDataFile(skeltest::kSpineboyDir + "spineboy-ess.json");
    });
    worker.join();
    ASSERT_NE(data, nullptr);
    Node* root = Node::create();
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    node->setScale(0.25f);
    node->setPosition(50.f, 5.f);
    root->addChild(node);
    node->setAnimation(0, "idle", true);
    // No frame loop runs here, so the animation is moved on by hand to get an idle pose before
    // drawing.
    node->update(0.2f);
    Image* frame = test::renderNode(*root, 100, 200);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(atlas->getPages()[0]->texture, nullptr); // fetched at the first draw
    EXPECT_TRUE(atlas->getPages()[0]->texture->hasPremultipliedAlpha());
    int drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            drawn += test::pixelAt(*frame, x, y).a > 0 ? 1 : 0;
    EXPECT_GT(drawn, 1500); // a quarter-size boy: about 110 x 180 points of bounds, partly filled
    // The order matters: detaching the child and draining the pool lets the nodes go first, and
    // only then is the atlas they draw from destroyed. Its texture can be cleaned from the cache
    // after that.
    root->removeAllChildren();
    pool.drain();
    atlas.reset();
    TextureCache::getInstance().removeUnusedTextures();
}

TEST(SkeletonNodeLoop, AListenerMayRemoveTheNodeWhenItsAnimationCompletes) {
    sdtest::Harness harness(60.f);
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Scene* scene = harness.runScene();
    SkeletonNode* node = SkeletonNode::createWithData(rig.data.get());
    scene->addChild(node);
    int completes = 0;
    node->setCompleteListener([&](skel::TrackAnimation&) {
        ++completes;
        node->removeFromParent(); // the last reference goes here
    });
    node->setAnimation(0, "wave", false);
    // Taken with the node still alive. The listener removes it when wave completes, within the 1.5
    // seconds, so the count has to end exactly one lower: equal would mean a leaked node.
    const int64_t before = RefCounted::liveObjectCount();
    harness.advance(1.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(RefCounted::liveObjectCount(), before - 1); // gone, and nothing touched it afterwards
}

TEST(SkeletonNodeLoop, AListenerMayRemoveTheNodeWhileAnAnimationIsReplaced) {
    sdtest::Harness harness(60.f);
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Scene* scene = harness.runScene();
    SkeletonNode* node = SkeletonNode::createWithData(rig.data.get());
    scene->addChild(node);
    node->setAnimation(0, "wave", true);
    // Without these frames the pool would still hold a reference, and removing the node in the
    // listener would not destroy it during the call.
    harness.stepFrames(2); // the autorelease pool has let go: the scene holds the only reference
    bool interrupted = false;
    node->setInterruptListener([&](skel::TrackAnimation&) {
        interrupted = true;
        node->removeFromParent();
    });
    const int64_t before = RefCounted::liveObjectCount();
    // The listener runs inside this call, so the node loses its last reference while its own
    // method is still at work. After it the test looks only at the scene and the object count, not
    // at the node.
    node->setAnimation(0, "walk", true); // interrupts wave, whose listener drops the node
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(RefCounted::liveObjectCount(), before - 1);
}
