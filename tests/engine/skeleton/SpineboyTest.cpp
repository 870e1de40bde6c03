/*
 * Runs the spineboy example files through loading, playback, sampling and drawing. The first four
 * tests work on a bare Skeleton with no texture loader: a player or an animation writes the local
 * pose, then updateWorldTransform derives the world values that are checked. The last test goes
 * through SkeletonNode and real textures, and compares the drawn pixels with the node's bounding
 * box. Expected numbers come from the keys and setup values in the data files, so other files need
 * other numbers.
 */
#include "HeadlessGL.h"
#include "SkeletonTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace eng;
using namespace eng::skel;

namespace {

// Declared so that destruction runs from data back to atlas, the reverse of how load builds them.
struct LoadedFile {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<AtlasAttachmentFactory> loader;
    std::unique_ptr<SkeletonData> data;
};

LoadedFile load(const std::string& json, const std::string& atlasFile = "spineboy.atlas") {
    LoadedFile f;
    f.atlas = Atlas::createFromFile(skeltest::kSpineboyDir + atlasFile, nullptr);
    EXPECT_NE(f.atlas, nullptr);
    // The factory needs a real atlas, so a failed load stops here with data still null. Callers
    // therefore assert on data before they go on.
    if (!f.atlas) return f;
    f.loader = std::make_unique<AtlasAttachmentFactory>(*f.atlas, atlasFile);
    SkeletonReader reader(*f.loader);
    f.data = reader.readSkeletonDataFile(skeltest::kSpineboyDir + json);
    EXPECT_NE(f.data, nullptr) << reader.getError();
    return f;
}

// The isfinite test is needed beside the limit because a comparison with NaN is false and would
// let it pass. The limit of 1e5 catches values that are finite but have run away.
bool finite(const Bone& b) {
    for (float v : {b.a, b.b, b.c, b.d, b.worldX, b.worldY})
        if (!std::isfinite(v) || std::fabs(v) > 1e5f) return false;
    return true;
}

} // namespace

TEST(Spineboy, BothFeatureSetsLoadCompletely) {
    // Has to exist before the loads, as it records only what is logged during its lifetime.
    skeltest::LogCapture log;
    LoadedFile ess = load("spineboy-ess.json");
    LoadedFile pro = load("spineboy-pro.json");
    ASSERT_TRUE(ess.data && pro.data);
    EXPECT_FALSE(log.contains("not found")) << log.all(); // every attachment found its region
    EXPECT_EQ(ess.data->version, "3.8.55");
    EXPECT_EQ(ess.data->bones.size(), 18u);
    EXPECT_EQ(ess.data->animations.size(), 7u);
    EXPECT_EQ(pro.data->animations.size(), 11u);
    EXPECT_EQ(pro.data->ikConstraints.size(), 7u);
    EXPECT_EQ(pro.data->transformConstraints.size(), 7u);
    EXPECT_NE(ess.data->findEvent("footstep"), nullptr);
    // Every attachment kind the pro file uses.
    bool mesh = false, weighted = false, clipping = false, box = false;
    // The flags only ever go from false to true, so one attachment of each kind is enough, and at
    // least one mesh must be weighted. The cast is made only after the type has been checked.
    pro.data->defaultSkin->forEachAttachment([&](int, const std::string&, Attachment* a) {
        if (a->getType() == AttachmentType::Mesh) {
            mesh = true;
            weighted = weighted || static_cast<MeshAttachment*>(a)->isWeighted();
        }
        clipping = clipping || a->getType() == AttachmentType::Clipping;
        box = box || a->getType() == AttachmentType::BoundingBox;
    });
    EXPECT_TRUE(mesh && weighted && clipping && box);
    EXPECT_NE(pro.data->findBone("rear-shin"), nullptr);
}

TEST(Spineboy, EveryAnimationPlaysWithoutError) {
    for (const char* file : {"spineboy-ess.json", "spineboy-pro.json"}) {
        LoadedFile f = load(file);
        ASSERT_NE(f.data, nullptr);
        for (const auto& animation : f.data->animations) {
            SCOPED_TRACE(std::string(file) + " " + animation->getName());
            const float duration = animation->getDuration(); // "aim" is a pose: keys at 0 only
            Skeleton skeleton(*f.data);
            AnimationMixes stateData(*f.data);
            stateData.setDefaultMix(0.2f);
            AnimationPlayer state(stateData);
            int completes = 0;
            state.setListener([&](AnimationPlayer&, AnimationEventType type, TrackAnimation&, const Event*) {
                if (type == AnimationEventType::Complete) ++completes;
            });
            state.setAnimation(0, animation.get(), true);
            // Runs about 2.5 loops, so the end is passed twice: a duration of 1 s gives 76 frames,
            // or 2.53 s. The minimum of 10 frames serves poses of length 0, but it also means that
            // a loop of 0.11 s or less would complete a third time and break the count below.
            const int frames = std::max(10, static_cast<int>(duration * 2.5f * 30.f) + 1);
            bool ok = true;
            for (int i = 0; i < frames && ok; ++i) {
                state.update(1.f / 30.f);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
                // Stops at the first bad bone. The count of completes may then fail as well, so
                // look at the ok check first.
                for (const auto& bone : skeleton.getBones())
                    ok = ok && finite(*bone);
            }
            EXPECT_TRUE(ok);
            EXPECT_EQ(completes, duration > 0.f ? 2 : frames); // a pose completes every frame
            // Taken from the pose of the last frame; a skeleton collapsed to a point would be
            // finite and still fail here.
            const Rect bounds = skeleton.getBounds();
            EXPECT_GT(bounds.size.width, 50.f);
            EXPECT_GT(bounds.size.height, 50.f);
        }
    }
}

TEST(Spineboy, SampledPoseMatchesTheKeysOfTheFile) {
    LoadedFile f = load("spineboy-ess.json");
    ASSERT_NE(f.data, nullptr);
    Skeleton skeleton(*f.data);
    const Animation* idle = f.data->findAnimation("idle");
    ASSERT_NE(idle, nullptr);
    Bone& torso = *skeleton.findBone("torso");
    // torso: setup rotation 103.82, x -1.62. idle keys: rotate -5.62 at 0 with curve 0.25 / c3
    // 0.75 to -9.66 at 0.8333; translate x -6.5 at 0.
    // That curve is symmetric, so halfway in time is halfway in value: -7.64.
    idle->apply(skeleton, -1.f, 0.8333f / 2.f, true, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    // Keys are offsets from the setup pose: 103.82 - 7.64 = 96.18 and -1.62 - 6.5 = -8.12.
    // MixBlend::Setup starts from the setup values, so repeated calls do not add up.
    EXPECT_NEAR(torso.rotation, 103.82f - 7.64f, 1e-3);
    EXPECT_NEAR(torso.x, -1.62f - 6.5f, 1e-4);
    // At curve parameter s = 0.25: x(s) = 3·0.75²·0.25·0.25 + 3·0.75·0.25²·0.75 + 0.25³ = 0.2265625
    // and y(s) = 3·0.75·0.25² + 0.25³ = 0.15625, so at t = 0.2265625 · 0.8333 the angle is
    // -5.62 + (-9.66 + 5.62) · 0.15625 = -6.25125.
    idle->apply(skeleton, -1.f, 0.2265625f * 0.8333f, true, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    EXPECT_NEAR(torso.rotation, 103.82f - 6.25125f, 1e-3);
    // Held after the last key (1.6667: -5.62) until the loop wraps.
    idle->apply(skeleton, -1.f, 1.6667f, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    EXPECT_NEAR(torso.rotation, 103.82f - 5.62f, 1e-3);

    // The world position of the hip follows from the setup pose: root at 0, hip y 247.47.
    skeleton.setToSetupPose();
    // World values are derived from the local pose, so this has to run before worldX and worldY
    // are read.
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("hip")->worldY, 247.47f, 1e-3);
    // torso at hip + (-1.62, 4.9), turned 103.82 degrees.
    EXPECT_NEAR(torso.worldX, -1.62f, 1e-3);
    // 247.47 + 4.9 = 252.37. The hip is not turned in the setup pose, so the torso's offset is
    // added unrotated.
    EXPECT_NEAR(torso.worldY, 247.47f + 4.9f, 1e-3);
    EXPECT_NEAR(torso.getWorldRotationX(), 103.82f, 1e-3);
}

TEST(Spineboy, RunFiresItsFootstepsOncePerLoop) {
    LoadedFile f = load("spineboy-ess.json");
    ASSERT_NE(f.data, nullptr);
    Skeleton skeleton(*f.data);
    AnimationMixes stateData(*f.data);
    AnimationPlayer state(stateData);
    std::vector<int> steps;
    state.setListener([&](AnimationPlayer&, AnimationEventType type, TrackAnimation&, const Event* event) {
        // The event pointer is read only for the Event type; the other types are ignored.
        if (type == AnimationEventType::Event) steps.push_back(event->intValue);
    });
    const Animation* run = f.data->findAnimation("run");
    state.setAnimation(0, run, true);
    const int loops = 4;
    // Ends at least one frame short of four full loops. Reaching the end would fire the key at 0
    // of a fifth loop and give nine events instead of eight.
    const int frames = static_cast<int>(run->getDuration() * loops * 60.f) - 1;
    for (int i = 0; i < frames; ++i) {
        state.update(1.f / 60.f);
        state.apply(skeleton);
    }
    // Keys at 0 (int 0) and 0.4333 (int 1) in each loop.
    ASSERT_EQ(steps.size(), 2u * loops);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], static_cast<int>(i % 2));
}

TEST(Spineboy, HeadlessFramesLookRight) {
    ASSERT_NE(test::headlessContext(), nullptr);
    AutoreleasePool pool;
    // The last member has a default, so a row may leave x out and is then centred in the 300 pixel
    // wide frame.
    struct Shot {
        const char* json;
        const char* atlas;
        const char* animation;
        float time;
        float x = 150.f; // where the skeleton origin goes in a 300 x 400 frame
    } shots[] = {
        {"spineboy-ess.json", "spineboy.atlas", "walk", 0.3f},
        {"spineboy-ess.json", "spineboy-pma.atlas", "shoot", 0.1f},
        {"spineboy-pro.json", "spineboy-pma.atlas", "run", 0.2f},
        {"spineboy-pro.json", "spineboy.atlas", "idle", 0.f},
        {"spineboy-ess.json", "spineboy.atlas", "run", 0.2f},
        {"spineboy-pro.json", "spineboy.atlas", "walk", 0.5f},
        {"spineboy-ess.json", "spineboy.atlas", "walk", 0.5f},
        {"spineboy-pro.json", "spineboy-pma.atlas", "portal", 1.25f, 290.f}, // half through the portal
        {"spineboy-pro.json", "spineboy.atlas", "hoverboard", 0.4f},         // transform constraints
        {"spineboy-ess.json", "spineboy.atlas", "jump", 0.f},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(std::string(shot.json) + " " + shot.animation);
        Node* root = Node::create();
        SkeletonNode* node = SkeletonNode::createWithFiles(skeltest::kSpineboyDir + shot.json,
                                                           skeltest::kSpineboyDir + shot.atlas, 0.5f);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->ownsSkeletonData());
        node->setPosition(shot.x, 20.f);
        root->addChild(node);
        ASSERT_NE(node->setAnimation(0, shot.animation, true), nullptr);
        // Jumps to the wanted time in a single step, so the picture shows one pose and not a
        // played sequence.
        node->update(shot.time);
        Image* frame = test::renderNode(*root, 300, 400, {1.f, 1.f, 1.f, 1.f});
        ASSERT_NE(frame, nullptr);
        // Twelve characters keep spineboy-ess or spineboy-pro and drop the extension.
        test::dumpImage(*frame, std::string(shot.json).substr(0, 12) + "-" + shot.animation);
        // Drawn pixels stay inside the skeleton's bounds and fill a good part of them.
        const Rect box = node->getBoundingBox();
        int inside = 0, outside = 0, insideArea = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 300; ++x) {
                // White is the clear colour, so whatever differs from it by more than the
                // tolerance of 6 counts as drawn.
                const bool drawn = !test::near(test::pixelAt(*frame, x, y), RgbaColor{255, 255, 255, 255}, 6);
                // The box is in the root's coordinates, which are frame pixels here because the
                // root is not moved. One extra pixel on each side allows for edges that fall
                // between pixels.
                const bool in = x >= box.getMinX() - 1 && x <= box.getMaxX() + 1 && y >= box.getMinY() - 1 &&
                                y <= box.getMaxY() + 1;
                if (in) ++insideArea;
                if (drawn) (in ? inside : outside)++;
            }
        }
        EXPECT_EQ(outside, 0);
        // insideArea counts only pixels within the frame, so a box reaching past the border, as
        // one may with x at 290, is judged by its visible part. At least a fifth must be drawn:
        // for 20000 pixels, more than 4000.
        EXPECT_GT(inside, insideArea / 5) << inside << " of " << insideArea;
        EXPECT_GT(node->getVertices().size(), 60u);
        root->removeAllChildren();
        // Releases this shot's objects before the next one; node and frame must not be used after
        // this.
        pool.drain();
    }
    // Comes after the last drain, since textures still held by a live node would not count as
    // unused.
    TextureCache::getInstance().removeUnusedTextures();
}
