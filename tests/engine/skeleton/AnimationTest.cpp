/*
 * Poses a skeleton with animations and checks the numbers that land on its bones, slots and meshes
 * against values worked out by hand. In the timeline tests, JSON becomes skeleton data, a Skeleton
 * is built on that data, Animation::apply writes one moment into the skeleton, and the test reads
 * the live bones, slots or mesh vertices. One skeleton is posed many times within a test, which
 * works because the setup blend starts from the setup pose and not from the last result. Curves
 * are checked apart from this, against a brute-force reference.
 */
#include "SkeletonTestSupport.h"

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng::skel;

namespace {

/// Brute force: sample the parametric curve densely and take y where x is closest to t.
float bezierBySampling(float t, float cx1, float cy1, float cx2, float cy2) {
    // No x on the curve comes near 10 when t is in 0..1, so the first sample always replaces this
    // start value.
    double bestX = 10, bestY = 0;
    for (int i = 0; i <= 200000; ++i) {
        // Both ends are hit exactly: s runs from 0 to 1 in steps of 0.000005.
        const double s = i / 200000.0, is = 1 - s;
        // The curve starts at (0, 0), so the is * is * is term drops out; it ends at (1, 1), which
        // leaves the bare s * s * s.
        const double x = 3 * is * is * s * cx1 + 3 * is * s * s * cx2 + s * s * s;
        if (std::fabs(x - t) < std::fabs(bestX - t)) {
            bestX = x;
            bestY = 3 * is * is * s * cy1 + 3 * is * s * s * cy2 + s * s * s;
        }
    }
    return static_cast<float>(bestY);
}

} // namespace

TEST(SkeletonCurves, BezierMatchesTheParametricCurve) {
    struct Curve {
        // Both x controls stay within 0..1, so x never runs backwards and each t has one y. The y
        // controls may leave that range, as -0.5 and 1.6 do in the last curve, to cover overshoot.
        float cx1, cy1, cx2, cy2;
    } curves[] = {{0.25f, 0.f, 0.75f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.42f, 0.f, 1.f, 1.f},
                  {0.f, 1.f, 0.f, 1.f},     {1.f, 0.f, 1.f, 0.f}, {0.3f, -0.5f, 0.6f, 1.6f}};
    for (const Curve& c : curves) {
        // The ends and 0.999 matter because x is almost flat there for some curves: with both x
        // controls at 0, x is s cubed near the start.
        for (float t : {0.f, 0.05f, 0.2f, 0.5f, 0.73f, 0.999f, 1.f}) {
            EXPECT_NEAR(CurveSet::bezier(t, c.cx1, c.cy1, c.cx2, c.cy2),
                        bezierBySampling(t, c.cx1, c.cy1, c.cx2, c.cy2), 2e-4)
                << c.cx1 << " " << c.cy1 << " " << c.cx2 << " " << c.cy2 << " at " << t;
        }
    }
    // Segment 2 is never set and must behave as linear. Segment 0 holds 0 however near the next
    // key is. Segment 1 is symmetric, so s = 0.5 gives x = 0.375 + 0.125 = 0.5 and the same y.
    CurveSet set;
    set.resize(3);
    set.setStepped(0);
    set.setBezier(1, 0.25f, 0.f, 0.75f, 1.f);
    EXPECT_FLOAT_EQ(set.apply(0, 0.9f), 0.f);
    EXPECT_NEAR(set.apply(1, 0.5f), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(set.apply(2, 0.3f), 0.3f);
}

TEST(SkeletonTimelines, BoneKeysAreRelativeToTheSetupPose) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    const Animation* wave = rig.data->findAnimation("wave");
    // References to the live bones, which apply writes to; they are read again after every pose
    // below.
    Bone& arm = *skeleton.findBone("arm");
    Bone& body = *skeleton.findBone("body");
    struct Sample {
        // The arm is set up at 90 degrees and its keys add 0 to 90 over one second, so 0.25 gives
        // 90 + 22.5 = 112.5. Time 5 is past the last key and, without looping, holds the final
        // value.
        float time, armRotation, bodyX;
    } samples[] = {
        {0.f, 90.f, 0.f},    {0.25f, 112.5f, 0.f}, // stepped: x holds 0 until 0.5
        {0.5f, 135.f, 10.f}, {0.75f, 157.5f, 15.f}, {1.f, 180.f, 20.f}, {5.f, 180.f, 20.f},
    };
    for (const Sample& s : samples) {
        wave->apply(skeleton, -1.f, s.time, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
        EXPECT_NEAR(arm.rotation, s.armRotation, 1e-4) << s.time;
        EXPECT_NEAR(body.x, s.bodyX, 1e-4) << s.time;
        EXPECT_FLOAT_EQ(body.y, 10.f) << "untouched setup value";
    }
    // Alpha mixes from the setup pose; Add stacks on what is there.
    wave->apply(skeleton, -1.f, 1.f, false, nullptr, 0.5f, MixBlend::Setup, MixDirection::In);
    // Half of the keyed 90 degrees on top of the setup 90.
    EXPECT_NEAR(arm.rotation, 135.f, 1e-4);
    wave->apply(skeleton, -1.f, 1.f, false, nullptr, 1.f, MixBlend::Add, MixDirection::In);
    // Add starts from the 135 left by the apply before it, so these two calls depend on their
    // order: 135 + 90 = 225, not wrapped into -180..180.
    EXPECT_NEAR(arm.rotation, 225.f, 1e-4);

    // Scale keys multiply the setup scale; translate keys add to the setup position.
    const Animation* jump = rig.data->findAnimation("jump");
    jump->apply(skeleton, -1.f, 0.5f, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    // Setup y is 10, so the key contributes 20.
    EXPECT_NEAR(body.y, 30.f, 1e-4);
    EXPECT_NEAR(body.scaleX, 1.5f, 1e-4);
    EXPECT_NEAR(body.scaleY, 2.f, 1e-4);
}

TEST(SkeletonTimelines, RotationTakesTheShortWayRound) {
    // The raw difference is -340 degrees and has to be taken as +20, so halfway is 170 + 10 = 180.
    // Plain interpolation would give 0. The first key has no time and counts as time 0.
    const char* json = R"({"bones":[{"name":"root"}],"animations":{"spin":{"bones":{"root":{"rotate":[
        {"angle":170},{"time":1,"angle":-170}]}}}}})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(json, "spin.json");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    data->animations[0]->apply(skeleton, -1.f, 0.5f, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    // Through 180, not through 0.
    EXPECT_NEAR(std::fabs(skeleton.getBones()[0]->rotation), 180.f, 1e-3);
}

TEST(SkeletonTimelines, SlotKeysSetAttachmentsColoursAndDrawOrder) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    const Animation* walk = rig.data->findAnimation("walk");
    Slot& arm = *skeleton.findSlot("arm");
    // Full alpha with the setup blend makes each pose independent of the one before it, so times
    // may be visited in any order.
    auto pose = [&](float time) {
        walk->apply(skeleton, -1.f, time, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    };
    // Every name is followed by a space, the last one too, which is why the expected strings end
    // in one.
    auto order = [&] {
        std::string names;
        for (Slot* slot : skeleton.getDrawOrder())
            names += slot->getData().name + " ";
        return names;
    };
    pose(0.2f);
    ASSERT_NE(arm.getAttachment(), nullptr);
    EXPECT_EQ(arm.getAttachment()->getName(), "arm"); // before the first key: the setup attachment
    EXPECT_EQ(order(), "body arm hat ");
    // Colour keys replace the setup colour where bone keys add to it: the fade gives 1 - 0.2 =
    // 0.8, though this slot's setup alpha is 128 / 255.
    EXPECT_NEAR(arm.color.r, 0.8f, 1e-5);
    EXPECT_NEAR(arm.color.a, 0.8f, 1e-5);
    pose(0.5f);
    EXPECT_EQ(arm.getAttachment()->getName(), "arm-up");
    EXPECT_EQ(order(), "arm hat body "); // body moved two places later
    EXPECT_NEAR(arm.color.g, 0.5f, 1e-5);
    pose(0.95f);
    // An attachment key can also empty the slot, so no name may be read at this time.
    EXPECT_EQ(arm.getAttachment(), nullptr);
    pose(1.5f);
    EXPECT_EQ(order(), "body arm hat "); // a key without offsets restores the setup order
    EXPECT_NEAR(arm.color.a, 0.f, 1e-5);
    // Mixing out with the setup blend puts the setup attachment and order back.
    pose(0.5f);
    // The pose just before this put arm-up and the changed order in place, so the checks below
    // prove that this call restores them. An attachment or an order cannot be blended by 0.3; it
    // is switched as a whole.
    walk->apply(skeleton, -1.f, 0.5f, false, nullptr, 0.3f, MixBlend::Setup, MixDirection::Out);
    EXPECT_EQ(arm.getAttachment()->getName(), "arm");
    EXPECT_EQ(order(), "body arm hat ");
}

TEST(SkeletonTimelines, EventsFireOncePerPassIncludingAcrossTheLoop) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    const Animation* walk = rig.data->findAnimation("walk"); // steps at 0.25 and 0.75, duration 2
    std::vector<Event> fired;
    float last = -1.f;
    // Three loops in uneven steps.
    for (float time = 0.f; time < 6.f; time += 0.07f) {
        // Both times keep growing past the duration; apply folds them into the loop and appends to
        // fired what lies between them.
        walk->apply(skeleton, last, time, true, &fired, 1.f, MixBlend::Setup, MixDirection::In);
        last = time;
    }
    // Two keys in each of three loops. A wrong count would shift the left and right alternation,
    // so the test stops here.
    ASSERT_EQ(fired.size(), 6u);
    for (size_t i = 0; i < fired.size(); ++i) {
        const bool left = i % 2 == 0;
        EXPECT_EQ(fired[i].data->name, "step");
        // The event's own defaults are 7 and "left", so the key at 0.75 is the one carrying its
        // own values, 8 and "right".
        EXPECT_EQ(fired[i].intValue, left ? 7 : 8); // key override, else the default
        EXPECT_EQ(fired[i].stringValue, left ? "left" : "right");
        // The event reports the time of its key within one loop, not the running time.
        EXPECT_FLOAT_EQ(fired[i].time, left ? 0.25f : 0.75f);
    }
    // A key at time 0 fires on the first apply (lastTime -1) and not again at 0.
    const Animation* blink = rig.data->findAnimation("blink");
    fired.clear();
    blink->apply(skeleton, -1.f, 0.f, false, &fired, 1.f, MixBlend::Setup, MixDirection::In);
    // The range leaves out its start and includes its end: -1 to 0 contains the key at 0, while 0
    // to 0 is empty.
    blink->apply(skeleton, 0.f, 0.f, false, &fired, 1.f, MixBlend::Setup, MixDirection::In);
    EXPECT_EQ(fired.size(), 1u);
}

TEST(SkeletonTimelines, DeformKeysMoveMeshVertices) {
    // A weighted vertex is a bone count followed by bone index, x, y and weight for each bone.
    // Deform offsets count two numbers per influence, not per vertex: vertex 0 has 0-1, vertex 1
    // has 2-5 for its two bones, and vertex 2 has 6-7, which is what offset 6 reaches.
    const char* json = R"({"bones":[{"name":"root"},{"name":"b","parent":"root","x":100}],
      "slots":[{"name":"s","bone":"root","attachment":"m"},{"name":"w","bone":"root","attachment":"wm"}],
      "skins":[{"name":"default","attachments":{
        "s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[0,0,10,0,10,10],"triangles":[0,1,2],"hull":3}},
        "w":{"wm":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],
               "vertices":[1,0,0,0,1, 2,0,10,0,0.5,1,10,0,0.5, 1,1,0,10,1],"triangles":[0,1,2],"hull":3}}}}],
      "animations":{"bend":{"deform":{"default":{
        "s":{"m":[{"time":0},{"time":1,"offset":2,"vertices":[4,2]}]},
        "w":{"wm":[{"time":1,"offset":6,"vertices":[3,3]}]}}}}}})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(json, "deform.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    Skeleton skeleton(*data);
    // World vertices are built from the bones' world transforms, so these must be computed first.
    // The animation moves no bone, so once is enough.
    skeleton.updateWorldTransform();
    Slot& s = *skeleton.findSlot("s");
    Slot& w = *skeleton.findSlot("w");
    auto& mesh = *static_cast<MeshAttachment*>(s.getAttachment());
    auto& weighted = *static_cast<MeshAttachment*>(w.getAttachment());
    ASSERT_TRUE(weighted.isWeighted());
    // Three vertices as x, y pairs: vertex i is at 2i and 2i + 1.
    float out[6];
    // Weighted setup: vertex 1 is half on root (10,0) and half on b (10,0)+100 -> (60, 0).
    weighted.computeWorldVertices(w, out);
    EXPECT_NEAR(out[2], 60.f, 1e-4);
    EXPECT_NEAR(out[5], 10.f, 1e-4);

    data->animations[0]->apply(skeleton, -1.f, 0.5f, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    mesh.computeWorldVertices(s, out);
    EXPECT_NEAR(out[2], 12.f, 1e-4); // setup 10 + half of 4
    EXPECT_NEAR(out[3], 1.f, 1e-4);
    EXPECT_NEAR(out[4], 10.f, 1e-4);
    // Weighted offsets go to the influence they key (vertex 2's only influence): full at 1.
    data->animations[0]->apply(skeleton, -1.f, 1.f, false, nullptr, 1.f, MixBlend::Setup, MixDirection::In);
    weighted.computeWorldVertices(w, out);
    EXPECT_NEAR(out[4], 103.f, 1e-4); // on bone b at x 100
    EXPECT_NEAR(out[5], 13.f, 1e-4);
    EXPECT_NEAR(out[2], 60.f, 1e-4);
    // Another attachment in the slot drops the deform.
    s.setAttachment(nullptr);
    EXPECT_TRUE(s.deform.empty());
}

TEST(SkeletonTimelines, LinkedMeshesShareTheirParentsGeometryAndOptionallyItsDeform) {
    // The linked meshes carry no vertices of their own and find "m" in another skin. The deform
    // key names only "m" and moves its vertex 2 by (5, 5).
    const char* json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"m"}],
      "skins":[{"name":"default","attachments":{"s":{
          "m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[0,0,10,0,10,10],"triangles":[0,1,2],"hull":3}}}},
        {"name":"alt","attachments":{"s":{
          "follows":{"type":"linkedmesh","path":"hat","parent":"m","skin":"default"},
          "own":{"type":"linkedmesh","path":"hat","parent":"m","skin":"default","deform":false}}}}],
      "animations":{"bend":{"deform":{"default":{"s":{"m":[{"time":0,"offset":4,"vertices":[5,5]}]}}}}}})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(json, "linked.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    Skin* alt = data->findSkin("alt");
    auto* follows = dynamic_cast<MeshAttachment*>(alt->getAttachment(0, "follows"));
    auto* own = dynamic_cast<MeshAttachment*>(alt->getAttachment(0, "own"));
    auto* parent = dynamic_cast<MeshAttachment*>(data->defaultSkin->getAttachment(0, "m"));
    // A missing attachment or one of another type leaves a null pointer after the cast, and this
    // stops the test before it is used.
    ASSERT_TRUE(follows && own && parent);
    EXPECT_EQ(follows->getParentMesh(), parent);
    EXPECT_EQ(follows->vertices, parent->vertices);
    EXPECT_EQ(follows->triangles, parent->triangles);
    EXPECT_EQ(follows->getRegion(), atlas->findRegion("hat")); // its own picture
    EXPECT_NE(follows->uvs, parent->uvs);
    // deformAttachment is the mesh whose deform keys apply: keys for "m" reach follows, while own
    // answers to itself alone.
    EXPECT_EQ(follows->deformAttachment, parent);
    EXPECT_EQ(own->deformAttachment, own);

    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.findSlot("s");
    float out[6];
    // follows goes first, so the slot has held its offsets by the time own is shown, and own must
    // still come out at 10.
    for (MeshAttachment* shown : {follows, own}) {
        // The mesh has to be in the slot before apply, since deform keys act on the attachment
        // shown there.
        slot.setAttachment(shown);
        data->animations[0]->apply(skeleton, -1.f, 0.f, false, nullptr, 1.f, MixBlend::Setup,
                                   MixDirection::In);
        shown->computeWorldVertices(slot, out);
        EXPECT_FLOAT_EQ(out[4], shown == follows ? 15.f : 10.f) << shown->getName();
    }
}
