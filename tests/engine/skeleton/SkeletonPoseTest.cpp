/*
 * Checks the posing maths of a skeleton without animations or drawing. Rigs come from the shared
 * small rig or from short inline JSON, whose round numbers let the expected world positions,
 * angles and bounds be worked out by hand. A test changes local values, skins or attachments,
 * calls updateWorldTransform to carry bone changes and constraints into world space, and then
 * reads the bones. Bone fields written after that call do not show in the world values until the
 * next one. Angles in the JSON and from the getters are in degrees, while the std functions take
 * and return radians.
 */
#include "SkeletonTestSupport.h"

#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng::skel;

namespace {

// Builds skeleton data on the small text atlas. A parse failure is recorded here with the reader's
// own message and null is returned, so callers still have to assert on the result. EXPECT is used
// because ASSERT works only in functions returning void.
std::unique_ptr<SkeletonData> readJson(const char* json) {
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(json, "pose.json");
    EXPECT_NE(data, nullptr) << reader.getError();
    return data;
}

} // namespace

TEST(SkeletonPose, ChildrenInheritTranslationRotationAndScale) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    skeleton.updateWorldTransform();
    Bone* body = skeleton.findBone("body");
    Bone* arm = skeleton.findBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_FLOAT_EQ(body->worldY, 10.f);
    EXPECT_FLOAT_EQ(arm->worldX, 5.f);
    EXPECT_FLOAT_EQ(arm->worldY, 10.f);
    EXPECT_NEAR(arm->getWorldRotationX(), 90.f, 1e-4);
    float tipX, tipY;
    // The arm is turned 90 degrees, so its x axis points up: (5, 10) plus 10 along it is (5, 20).
    // Mapping that point back must give (10, 0), which checks the two conversions against each
    // other.
    arm->localToWorld(10.f, 0.f, tipX, tipY);
    EXPECT_NEAR(tipX, 5.f, 1e-5);
    EXPECT_NEAR(tipY, 20.f, 1e-5);
    float backX, backY;
    arm->worldToLocal(tipX, tipY, backX, backY);
    EXPECT_NEAR(backX, 10.f, 1e-5);
    EXPECT_NEAR(backY, 0.f, 1e-5);

    // Scaling the body moves and scales everything below it; flipping the skeleton mirrors it.
    body->scaleX = 2.f;
    skeleton.updateWorldTransform();
    // The arm sits 5 along the body's x axis, so doubling that axis moves it from 5 to 10.
    EXPECT_FLOAT_EQ(arm->worldX, 10.f);
    EXPECT_NEAR(arm->getWorldScaleY(), 2.f, 1e-5); // the arm's y axis lies along the body's x
    body->scaleX = 1.f;
    skeleton.scaleX = -1.f;
    skeleton.x = 100.f;
    skeleton.updateWorldTransform();
    // The flip applies to the whole skeleton before its offset is added: 100 - 5 = 95. The y value
    // stays as it was.
    EXPECT_FLOAT_EQ(arm->worldX, 95.f);
    EXPECT_FLOAT_EQ(arm->worldY, 10.f);
}

TEST(SkeletonPose, ShearSkewsTheAxes) {
    auto data = readJson(
        R"({"bones":[{"name":"root","shearY":45},{"name":"child","parent":"root","shearX":30,"x":2}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    // The matrix is read by columns: (a, c) is the bone's x axis in world space and (b, d) its y
    // axis. With shearY 45 the y axis points at 90 + 45 = 135 degrees, hence (-√½, √½).
    const Bone& root = *skeleton.getBones()[0];
    // x axis untouched; y axis turned 45 degrees toward -x.
    EXPECT_NEAR(root.a, 1.f, 1e-6);
    EXPECT_NEAR(root.c, 0.f, 1e-6);
    EXPECT_NEAR(root.b, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(root.d, std::sqrt(0.5f), 1e-6);
    const Bone& child = *skeleton.getBones()[1];
    // The child's x axis is its own 30 degree shear seen through the parent's skew:
    // parent * (cos 30, sin 30) = (cos30 - sin30·√½, sin30·√½).
    EXPECT_NEAR(child.a, std::cos(0.5235988f) - 0.5f * std::sqrt(0.5f), 1e-5);
    // In numbers the child's x axis is about (0.512, 0.354). Its position lies on the root's x
    // axis, which the shear leaves alone, so worldX stays 2.
    EXPECT_NEAR(child.c, 0.5f * std::sqrt(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(child.worldX, 2.f);
}

TEST(SkeletonPose, TransformModesDropWhatTheyName) {
    // Parent turned 90 degrees and scaled 2 (x = 3 reflects it for the last two rows).
    struct Case {
        // The transform mode as written in the JSON; it limits what the child takes over from its
        // parent.
        const char* mode;
        float parentScaleX;
        // Expected world matrix of a child with no rotation or scale of its own, so it shows just
        // what was inherited. In the normal row the parent's x axis (2, 0) turned 90 degrees
        // becomes (a, c) = (0, 2), and its y axis (0, 2) becomes (b, d) = (-2, 0). The two noScale
        // rows with a reflected parent differ in the sign of b: -1 keeps the mirror, 1 removes it.
        float a, b, c, d;
    } cases[] = {
        {"normal", 2, 0, -2, 2, 0},
        {"onlyTranslation", 2, 1, 0, 0, 1},
        {"noRotationOrReflection", 2, 2, 0, 0, 2},
        {"noScale", 2, 0, -1, 1, 0},
        {"noScaleOrReflection", 2, 0, -1, 1, 0},
        {"noScale", -2, 0, -1, -1, 0},            // keeps the parent's turn and mirror, unit scale
        {"noScaleOrReflection", -2, 0, 1, -1, 0}, // x axis turned 270, unmirrored
    };
    for (const Case& c : cases) {
        // The parent scale is spliced in as text, 2.000000 or -2.000000, so one rig serves every
        // row.
        std::string json = std::string(R"({"bones":[{"name":"root","rotation":90,"scaleY":2,"scaleX":)") +
                           std::to_string(c.parentScaleX) +
                           R"(},{"name":"child","parent":"root","x":1,"transform":")" + c.mode + R"("}]})";
        auto data = readJson(json.c_str());
        ASSERT_NE(data, nullptr);
        Skeleton skeleton(*data);
        skeleton.updateWorldTransform();
        const Bone& child = *skeleton.getBones()[1];
        SCOPED_TRACE(std::string(c.mode) + " parent scale x " + std::to_string(c.parentScaleX));
        EXPECT_NEAR(child.a, c.a, 1e-5);
        EXPECT_NEAR(child.b, c.b, 1e-5);
        EXPECT_NEAR(child.c, c.c, 1e-5);
        EXPECT_NEAR(child.d, c.d, 1e-5);
        // Position always follows the parent: (1, 0) turned 90 and scaled.
        EXPECT_NEAR(child.worldX, 0.f, 1e-5);
        EXPECT_NEAR(child.worldY, c.parentScaleX, 1e-5);
    }
}

TEST(SkeletonPose, AppliedTransformRecoversTheLocalPose) {
    auto data = readJson(R"({"bones":[{"name":"root","rotation":30,"scaleX":1.5},
        {"name":"child","parent":"root","x":3,"y":-2,"rotation":-40,"scaleX":0.5,"scaleY":2,"shearY":20}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    Bone& child = *skeleton.getBones()[1];
    // Works back from the world matrix to local values. The parent's turn of 30 and its uneven
    // scale of 1.5 by 1 must be taken out again before the child's own numbers reappear.
    child.updateAppliedTransform();
    EXPECT_NEAR(child.ax, 3.f, 1e-4);
    EXPECT_NEAR(child.ay, -2.f, 1e-4);
    // The rig leaves shearX at 0 on purpose of a unique answer: a matrix fixes only the directions
    // of the two axes, and these cannot tell apart rotation, shearX and shearY all at once.
    EXPECT_NEAR(child.arotation, -40.f, 1e-3);
    EXPECT_NEAR(child.ascaleX, 0.5f, 1e-4);
    EXPECT_NEAR(child.ascaleY, 2.f, 1e-4);
    EXPECT_NEAR(child.ashearY, 20.f, 1e-3);
}

TEST(SkeletonPose, SkinsSwapAttachmentsAndFallBackToTheDefaultSkin) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    Slot* body = skeleton.findSlot("body");
    Slot* arm = skeleton.findSlot("arm");
    ASSERT_TRUE(body && arm);
    ASSERT_NE(body->getAttachment(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(body->getAttachment())->height, 30.f);
    // A failed lookup returns false and leaves the current skin alone, here still none.
    EXPECT_FALSE(skeleton.setSkin("no-such-skin"));
    EXPECT_EQ(skeleton.getSkin(), nullptr);
    EXPECT_TRUE(skeleton.setSkin("tall"));
    EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(body->getAttachment())->height, 60.f);
    // Not in "tall": found in the default skin.
    EXPECT_EQ(skeleton.getAttachment("arm", "arm-up"), rig.data->defaultSkin->getAttachment(1, "arm-up"));
    // Setting by name goes through the same lookup, so an attachment that only the default skin
    // has can be shown while "tall" is active. An unknown slot or attachment returns false.
    EXPECT_TRUE(skeleton.setAttachment("arm", "arm-up"));
    EXPECT_EQ(arm->getAttachment()->getName(), "arm-up");
    EXPECT_FALSE(skeleton.setAttachment("arm", "no-such-attachment"));
    EXPECT_FALSE(skeleton.setAttachment("no-such-slot", "arm"));
    EXPECT_TRUE(skeleton.setAttachment("arm", ""));
    EXPECT_EQ(arm->getAttachment(), nullptr);
    // Resets the slots but not the skin: the arm gets its setup attachment back, while the body is
    // looked up in "tall" again and keeps the height 60 instead of 30.
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(arm->getAttachment()->getName(), "arm");
    EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(body->getAttachment())->height, 60.f);
}

TEST(SkeletonPose, BoundsCoverTheShownAttachments) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    Skeleton skeleton(*rig.data);
    skeleton.updateWorldTransform();
    // body: 20 x 30 around (0, 10); arm: 10 x 4 from the arm bone at (5, 10) + 5 along it, turned
    // back to level; hat: packed 8 x 6 at offset (1, 2) inside 10 x 10 around (0, 40).
    eng::Rect bounds = skeleton.getBounds();
    // The body gives the left, right and lower edges: 0 ± 10, and 10 - 15 = -5. The hat gives the
    // top: its 10 x 10 frame starts at y 35, the packed part at 35 + 2 = 37, and 6 more is 43.
    EXPECT_NEAR(bounds.getMinX(), -10.f, 1e-4);
    EXPECT_NEAR(bounds.getMaxX(), 10.f, 1e-4);
    EXPECT_NEAR(bounds.getMinY(), -5.f, 1e-4);
    EXPECT_NEAR(bounds.getMaxY(), 43.f, 1e-4);
    skeleton.setAttachment("hat", "");
    skeleton.setAttachment("body", "");
    // No new world transform is needed, since only attachments changed and no bone moved. The arm
    // remains alone: centre (5, 15), 10 wide and 4 high, so x runs from 0 to 10 and y from 13 to
    // 17.
    bounds = skeleton.getBounds();
    EXPECT_NEAR(bounds.getMinX(), 0.f, 1e-4);
    EXPECT_NEAR(bounds.getMaxX(), 10.f, 1e-4);
    EXPECT_NEAR(bounds.getMinY(), 13.f, 1e-4);
    EXPECT_NEAR(bounds.getMaxY(), 17.f, 1e-4);
}

TEST(SkeletonPose, IkConstraintsReachTheTarget) {
    // The target is 13 away and the two bones reach 20, so it can be touched exactly, with two
    // mirrored solutions. The flag picks one of them, and both are tried.
    for (bool bendPositive : {true, false}) {
        std::string json = R"({"bones":[{"name":"root"},{"name":"upper","parent":"root","length":10},
            {"name":"lower","parent":"upper","x":10,"length":10},{"name":"target","parent":"root","x":12,"y":5}],
            "ik":[{"name":"leg","bones":["upper","lower"],"target":"target","bendPositive":)" +
                           std::string(bendPositive ? "true" : "false") + "}]}";
        auto data = readJson(json.c_str());
        ASSERT_NE(data, nullptr);
        Skeleton skeleton(*data);
        skeleton.updateWorldTransform();
        const Bone& lower = *skeleton.findBone("lower");
        float tipX, tipY;
        lower.localToWorld(10.f, 0.f, tipX, tipY);
        EXPECT_NEAR(tipX, 12.f, 1e-3) << bendPositive;
        EXPECT_NEAR(tipY, 5.f, 1e-3) << bendPositive;
        // Both segments keep their length; the joint lies on the side the bend names.
        EXPECT_NEAR(std::hypot(lower.worldX, lower.worldY), 10.f, 1e-3);
        // Negative means the joint lies clockwise of the line from the origin to the target. With
        // bendPositive that is near (8.9, -4.5), for a cross product of about -99; the other bend
        // gives the same size with a positive sign.
        const float side = 12.f * lower.worldY - 5.f * lower.worldX; // cross(target, joint)
        EXPECT_EQ(side < 0.f, bendPositive) << side;
    }
    // One bone, half mixed: halfway between its own direction (0) and the target's (90).
    auto data = readJson(R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","length":5},
        {"name":"target","parent":"root","y":7}],"ik":[{"name":"aim","bones":["arm"],"target":"target","mix":0.5}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("arm")->getWorldRotationX(), 45.f, 1e-3);
}

TEST(SkeletonPose, TransformConstraintsPullTowardTheTarget) {
    auto data = readJson(R"({"bones":[{"name":"root"},{"name":"follower","parent":"root","x":10},
        {"name":"leader","parent":"root","x":20,"y":10,"rotation":60,"scaleX":3}],
        "transform":[{"name":"t","bones":["follower"],"target":"leader","rotateMix":0.5,"translateMix":1,"scaleMix":0,"shearMix":0,"x":1}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    const Bone& follower = *skeleton.findBone("follower");
    // Half of the way from the follower's own 0 to the leader's 60 degrees.
    EXPECT_NEAR(follower.getWorldRotationX(), 30.f, 1e-3);
    // Target point: leader's (1, 0) = (20 + 3 cos 60, 10 + 3 sin 60).
    EXPECT_NEAR(follower.worldX, 21.5f, 1e-3);
    EXPECT_NEAR(follower.worldY, 10.f + 3.f * std::sin(1.0471976f), 1e-3);
    // With scaleMix 0 the follower keeps its scale of 1, although the leader's 3 does stretch the
    // offset used for the position.
    EXPECT_NEAR(follower.getWorldScaleX(), 1.f, 1e-4);
}

TEST(SkeletonPose, PathConstraintsLayBonesAlongThePath) {
    // A straight path up the y axis, 300 long, and a quarter circle of radius 100 (Bézier).
    const char* straight =
        R"("vertexCount":6,"vertices":[0,-10, 0,0, 0,10, 0,290, 0,300, 0,310],"lengths":[300])";
    // The vertices are x, y pairs in the order handle, point, handle. The curve runs from (100, 0)
    // to (0, 100), pulled by (100, 55.23) and (55.23, 100); the outermost handles are not part of
    // it as the path is open. The length 157.1 is a quarter of the circumference, 100·π/2.
    const char* arc =
        R"("vertexCount":6,"vertices":[100,-55.23, 100,0, 100,55.23, 55.23,100, 0,100, -55.23,100],"lengths":[157.1])";
    struct Case {
        const char* path;
        const char* options;
        // Expected origin of b1, origin of b2, and heading of b1. A negative secondX is no
        // coordinate but selects the circle check for b2.
        float firstX, firstY, secondX, secondY, rotation;
    } cases[] = {
        {straight, R"("position":0)", 0, 0, 0, 50, 90},
        {straight, R"("position":0.5)", 0, 150, 0, 200, 90},
        {straight, R"("positionMode":"fixed","position":20,"spacing":10)", 0, 20, 0, 80, 90},
        {straight, R"("position":-0.1)", 0, -30, 0, 20, 90}, // before the start: straight on
        {arc, R"("position":0)", 100, 0, -1, -1, 90},
    };
    // The first bone starts at the position, and the second follows one bone length plus the
    // spacing later. A position of 0.5 on 300 gives 150 and 200; the fixed 20 with spacing 10
    // gives 20 and 20 + 50 + 10 = 80; -0.1 gives -30 and 20. The local rotation of 10 on b1 must
    // not show: the path decides the heading.
    for (const Case& c : cases) {
        const std::string json =
            std::string(R"({"bones":[{"name":"root"},{"name":"b1","parent":"root","length":50,"rotation":10},
            {"name":"b2","parent":"b1","x":50,"length":50}],"slots":[{"name":"path","bone":"root","attachment":"p"}],
            "skins":[{"name":"default","attachments":{"path":{"p":{"type":"path",)") +
            c.path + R"(}}}}],"path":[{"name":"follow","bones":["b1","b2"],"target":"path",)" + c.options +
            "}]}";
        auto data = readJson(json.c_str());
        ASSERT_NE(data, nullptr) << c.options;
        Skeleton skeleton(*data);
        skeleton.updateWorldTransform();
        const Bone& b1 = *skeleton.findBone("b1");
        const Bone& b2 = *skeleton.findBone("b2");
        SCOPED_TRACE(c.options);
        EXPECT_NEAR(b1.worldX, c.firstX, 0.05f);
        EXPECT_NEAR(b1.worldY, c.firstY, 0.05f);
        EXPECT_NEAR(b1.getWorldRotationX(), c.rotation, 0.05f);
        if (c.secondX >= 0.f) {
            EXPECT_NEAR(b2.worldX, c.secondX, 0.05f);
            EXPECT_NEAR(b2.worldY, c.secondY, 0.05f);
        } else {
            // On the arc: 50 along it from the start, still on the circle, heading along it.
            EXPECT_NEAR(std::hypot(b2.worldX, b2.worldY), 100.f, 0.1f);
            const float angle = std::atan2(b2.worldY, b2.worldX) * 180.f / 3.14159265f;
            // Arc length over radius is the angle in radians: 50 / 100 = 0.5, about 28.6 degrees.
            // The tolerance is wider because a cubic Bézier curve only comes close to a circle.
            EXPECT_NEAR(angle, 50.f / 100.f * 180.f / 3.14159265f, 0.3f);
            // The tangent of a circle stands at a right angle to its radius, so the bone heads
            // about 118.6 degrees.
            EXPECT_NEAR(b2.getWorldRotationX(), angle + 90.f, 0.5f);
        }
    }
}

TEST(SkeletonPose, SkinRequiredBonesAndConstraintsOnlyWorkInTheirSkin) {
    auto data = readJson(R"({"bones":[{"name":"root"},{"name":"cape","parent":"root","skin":true,"y":5},
        {"name":"tail","parent":"cape","x":3},{"name":"target","parent":"root","x":10,"y":10}],
      "slots":[{"name":"cape","bone":"tail","attachment":"body"}],
      "ik":[{"name":"aim","bones":["tail"],"target":"target","skin":true}],
      "skins":[{"name":"default","attachments":{"cape":{"body":{"width":4,"height":4}}}},
               {"name":"caped","bones":["cape"],"ik":["aim"]}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    Bone& cape = *skeleton.findBone("cape");
    Bone& tail = *skeleton.findBone("tail");
    // The cape is marked as needing a skin that lists it, and no skin is set yet. The tail has no
    // such mark and is switched off only through its parent.
    EXPECT_FALSE(cape.active);
    EXPECT_FALSE(tail.active); // below an inactive bone
    EXPECT_FALSE(skeleton.getIkConstraints()[0]->active);
    EXPECT_EQ(skeleton.getBounds().size.width, 0.f); // its slot is not shown either
    ASSERT_TRUE(skeleton.setSkin("caped"));
    skeleton.updateWorldTransform();
    // The skin lists the cape but not the tail: the tail comes back because its parent is active
    // again.
    EXPECT_TRUE(cape.active && tail.active);
    EXPECT_TRUE(skeleton.getIkConstraints()[0]->active);
    // The tail's origin is (3, 5), from the cape's y of 5 and its own x of 3. The target at (10,
    // 10) is (7, 5) away, which gives the angle atan2(5, 7), about 35.5 degrees.
    EXPECT_FLOAT_EQ(tail.worldY, 5.f);
    EXPECT_NEAR(tail.getWorldRotationX(), std::atan2(5.f, 7.f) * 180.f / 3.14159265f,
                1e-3);                       // aimed at the target
    const float turn = std::atan2(5.f, 7.f); // the 4 x 4 picture turned with the bone
    // A square of side 4 turned by an angle is 4·(cos + sin) wide, here about 5.58. The picture
    // itself comes from the default skin, as "caped" brings no attachments of its own.
    EXPECT_NEAR(skeleton.getBounds().size.width, 4.f * (std::cos(turn) + std::sin(turn)), 1e-3);
}
