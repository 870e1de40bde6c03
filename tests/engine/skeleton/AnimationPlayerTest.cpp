#include "SkeletonTestSupport.h"

#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

using namespace eng::skel;

namespace {

const char* typeName(AnimationEventType type) {
    switch (type) {
    case AnimationEventType::Start:
        return "start";
    case AnimationEventType::Interrupt:
        return "interrupt";
    case AnimationEventType::End:
        return "end";
    case AnimationEventType::Complete:
        return "complete";
    case AnimationEventType::Dispose:
        return "dispose";
    case AnimationEventType::Event:
        return "event";
    }
    return "?";
}

/// A skeleton with a state, stepped like the frame loop with a fixed frame time.
struct Player {
    skeltest::SmallRig rig = skeltest::loadSmallRig();
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationMixes> stateData;
    std::unique_ptr<AnimationPlayer> state;
    std::vector<std::string> log;

    Player() {
        skeleton = std::make_unique<Skeleton>(*rig.data);
        stateData = std::make_unique<AnimationMixes>(*rig.data);
        state = std::make_unique<AnimationPlayer>(*stateData);
        state->setListener(
            [this](AnimationPlayer&, AnimationEventType type, TrackAnimation& entry, const Event* event) {
                std::string line = std::string(typeName(type)) + " " + entry.getAnimation()->getName();
                if (event) line += " " + event->data->name + "@" + std::to_string(event->time).substr(0, 4);
                log.push_back(line);
            });
    }
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            state->update(dt);
            state->apply(*skeleton);
            skeleton->updateWorldTransform();
        }
    }
    Bone& bone(const char* name) { return *skeleton->findBone(name); }
    std::string joined() const {
        std::string s;
        for (const auto& line : log)
            s += line + "; ";
        return s;
    }
};

} // namespace

TEST(SkeletonAnimationState, QueuedAnimationStartsWhenThePreviousEnds) {
    Player p;
    TrackAnimation* wave = p.state->setAnimation(0, "wave", false);
    ASSERT_NE(wave, nullptr);
    TrackAnimation* jump = p.state->addAnimation(0, "jump", false, 0.f);
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->getDelay(), 1.f); // wave's duration, no mix
    p.step(0.1f, 10);                       // track time 0.9 applied
    EXPECT_EQ(p.state->getCurrent(0), wave);
    p.step(0.1f); // wave applied at 1.0, so jump takes over on this update
    EXPECT_EQ(p.state->getCurrent(0), jump);
    EXPECT_EQ(p.state->getCurrent(0)->getAnimation()->getName(), "jump");
    EXPECT_EQ(p.joined(), "start wave; complete wave; interrupt wave; start jump; ");
    p.step(0.1f); // wave was applied once more (with the mix complete), now it ends
    EXPECT_EQ(p.joined(), "start wave; complete wave; interrupt wave; start jump; end wave; dispose wave; ");
}

TEST(SkeletonAnimationState, QueueDelaysCountFromThePreviousStartOrItsEnd) {
    struct Case {
        bool firstLoops;
        float elapsedBeforeAdd;
        float delay;
        float mix;
        float expectedDelay;
    } cases[] = {
        {false, 0.f, 0.35f, 0.f, 0.35f},  // positive: seconds after the previous entry started
        {false, 0.f, 0.f, 0.f, 1.f},      // zero: at the end
        {false, 0.f, -0.25f, 0.f, 0.75f}, // negative: that much before the end
        {false, 0.f, 0.f, 0.2f, 0.8f},    // the mix is taken off so it is complete at the end
        {true, 1.3f, 0.f, 0.f, 2.f},      // looping: at the end of the loop in progress
    };
    for (const Case& c : cases) {
        Player p;
        p.stateData->setMix(p.rig.data->findAnimation("wave"), p.rig.data->findAnimation("jump"), c.mix);
        p.state->setAnimation(0, "wave", c.firstLoops);
        if (c.elapsedBeforeAdd > 0.f) p.step(c.elapsedBeforeAdd / 13.f, 13);
        TrackAnimation* jump = p.state->addAnimation(0, "jump", false, c.delay);
        ASSERT_NE(jump, nullptr);
        EXPECT_NEAR(jump->getDelay(), c.expectedDelay, 1e-5);
        // It becomes current on the first update after wave's track time passes the delay.
        float elapsed = c.elapsedBeforeAdd;
        while (p.state->getCurrent(0) != jump && elapsed < 5.f) {
            p.step(0.05f);
            elapsed += 0.05f;
        }
        EXPECT_NEAR(elapsed, c.expectedDelay + 0.05f, 0.051f) << c.delay << " " << c.firstLoops;
    }
}

TEST(SkeletonAnimationState, MixingBlendsFromTheOldPoseOverTheMixDuration) {
    Player p;
    ASSERT_TRUE(p.stateData->setMix("wave", "jump", 0.4f));
    EXPECT_FALSE(p.stateData->setMix("wave", "no-such-animation", 1.f));
    p.state->setAnimation(0, "wave", false);
    p.step(0.25f, 5); // wave held at its end: arm 180, body x 20
    EXPECT_NEAR(p.bone("arm").rotation, 180.f, 1e-3);
    EXPECT_NEAR(p.bone("body").x, 20.f, 1e-3);
    TrackAnimation* jump = p.state->setAnimation(0, "jump", false);
    EXPECT_FLOAT_EQ(jump->getMixDuration(), 0.4f);
    p.step(0.1f, 2); // 0.2 s into the mix: halfway
    ASSERT_EQ(jump->getMixingFrom()->getAnimation()->getName(), "wave");
    // Keyed only by wave: halfway back to the setup pose.
    EXPECT_NEAR(p.bone("arm").rotation, 135.f, 1e-3);
    EXPECT_NEAR(p.bone("body").x, 10.f, 1e-3);
    // Keyed only by jump (y 40 per second at 0.2 s = 8): halfway from the setup pose.
    EXPECT_NEAR(p.bone("body").y, 14.f, 1e-3);
    p.step(0.1f, 3);
    EXPECT_EQ(jump->getMixingFrom(), nullptr);
    EXPECT_NEAR(p.bone("arm").rotation, 90.f, 1e-3);
    EXPECT_NEAR(p.bone("body").x, 0.f, 1e-3);
    EXPECT_NEAR(p.bone("body").y, 10.f + 40.f * 0.5f, 1e-3);
}

TEST(SkeletonAnimationState, MixingAPropertyBothAnimationsKeyStartsFromTheOldValue) {
    Player p;
    p.stateData->setDefaultMix(0.5f);
    p.state->setAnimation(0, "wave", false);
    p.step(0.5f, 2); // body x 20
    p.state->setAnimation(0, "walk", true);
    p.step(0.25f); // mix 0.5; walk at 0.25: x 0, y + 1
    // Both key body translate: from wave's 20 toward walk's 0, and 10 toward 11 for y.
    EXPECT_NEAR(p.bone("body").x, 10.f, 1e-3);
    EXPECT_NEAR(p.bone("body").y, 10.5f, 1e-3);
}

TEST(SkeletonAnimationState, EventsAndCompletionsReachListenersOncePerLoop) {
    Player p;
    std::vector<std::string> entryLog;
    TrackAnimation* walk = p.state->setAnimation(0, "walk", true);
    walk->setListener([&](AnimationPlayer&, AnimationEventType type, TrackAnimation&, const Event* event) {
        entryLog.push_back(std::string(typeName(type)) +
                           (event ? "(" + std::to_string(event->intValue) + ")" : ""));
    });
    p.step(1.f / 30.f, 185); // three loops and a bit
    // (The start was reported from inside setAnimation, before this listener was set.)
    const std::string loop = "event(7) event(8) complete ";
    std::string expected = loop + loop + loop;
    std::string actual;
    for (const auto& line : entryLog)
        actual += line + " ";
    EXPECT_EQ(actual, expected);
    EXPECT_NEAR(walk->getTrackTime(), 185.f / 30.f, 1e-3);
    EXPECT_NEAR(walk->getAnimationTime(), 5.f / 30.f, 1e-3);
}

TEST(SkeletonAnimationState, TimeScalesOfStateAndEntryMultiply) {
    Player p;
    TrackAnimation* walk = p.state->setAnimation(0, "walk", true);
    p.state->setTimeScale(2.f);
    p.step(0.1f, 5);
    EXPECT_NEAR(walk->getTrackTime(), 1.f, 1e-5);
    walk->setTimeScale(0.f);
    p.step(0.1f, 5);
    EXPECT_NEAR(walk->getTrackTime(), 1.f, 1e-5);
    walk->setTimeScale(-1.f); // runs backwards
    p.step(0.1f, 2);
    EXPECT_NEAR(walk->getTrackTime(), 0.6f, 1e-5);
}

TEST(SkeletonAnimationState, ClearingTracksEndsAndDisposesEverything) {
    Player p;
    p.stateData->setDefaultMix(0.5f);
    p.state->setAnimation(0, "wave", true);
    p.step(0.1f);
    p.state->setAnimation(0, "walk", true); // wave now mixing out
    p.state->addAnimation(0, "jump", false, 0.f);
    p.state->setAnimation(1, "blink", false);
    p.step(0.1f);
    p.log.clear();
    p.state->clearTrack(0);
    EXPECT_EQ(p.state->getCurrent(0), nullptr);
    EXPECT_EQ(p.joined(), "dispose jump; end walk; dispose walk; end wave; dispose wave; ");
    p.log.clear();
    p.state->clearTracks();
    EXPECT_EQ(p.joined(), "end blink; dispose blink; ");
    EXPECT_EQ(p.state->getCurrent(1), nullptr);
    EXPECT_FALSE(p.state->apply(*p.skeleton));
    // Clearing an empty or unknown track is harmless.
    p.state->clearTrack(0);
    p.state->clearTrack(42);
    p.state->clearTrack(-1);
}

TEST(SkeletonAnimationState, SettingTwiceBeforeAnyFrameReplacesWithoutAMix) {
    Player p;
    p.stateData->setDefaultMix(0.3f);
    p.state->setAnimation(0, "wave", false);
    p.step(0.1f);
    TrackAnimation* walk = p.state->setAnimation(0, "walk", true);
    ASSERT_EQ(walk->getMixingFrom()->getAnimation()->getName(), "wave");
    // Never applied: replaced outright, and the new one mixes from what was actually shown.
    TrackAnimation* jump = p.state->setAnimation(0, "jump", false);
    ASSERT_NE(jump->getMixingFrom(), nullptr);
    EXPECT_EQ(jump->getMixingFrom()->getAnimation()->getName(), "wave");
    EXPECT_NE(p.joined().find("interrupt walk; end walk; dispose walk;"), std::string::npos) << p.joined();
}

TEST(SkeletonAnimationState, ListenersMayChangeTheStateFromACallback) {
    Player p;
    int completes = 0;
    p.state->setListener(
        [&](AnimationPlayer& state, AnimationEventType type, TrackAnimation& entry, const Event*) {
            if (type == AnimationEventType::Complete && entry.getAnimation()->getName() == "wave") {
                ++completes;
                state.setAnimation(0, "jump", false);
            }
        });
    p.state->setAnimation(0, "wave", false);
    p.step(0.1f, 30);
    EXPECT_EQ(completes, 1);
    ASSERT_NE(p.state->getCurrent(0), nullptr);
    EXPECT_EQ(p.state->getCurrent(0)->getAnimation()->getName(), "jump");
    EXPECT_TRUE(p.state->getCurrent(0)->isComplete());
}

TEST(SkeletonAnimationState, EmptyAnimationMixesBackToTheSetupPoseAndEnds) {
    Player p;
    p.state->setAnimation(0, "wave", false);
    p.step(0.5f, 3);
    EXPECT_NEAR(p.bone("arm").rotation, 180.f, 1e-3);
    p.state->setEmptyAnimation(0, 0.5f);
    p.step(0.25f);
    EXPECT_NEAR(p.bone("arm").rotation, 135.f, 1e-3);
    p.step(0.25f, 4);
    EXPECT_NEAR(p.bone("arm").rotation, 90.f, 1e-3);
    EXPECT_EQ(p.state->getCurrent(0), nullptr);
    // Queued after a one-second play: the mix out ends as that play does, whatever the default.
    p.stateData->setDefaultMix(0.3f);
    p.state->setAnimation(0, "wave", false);
    TrackAnimation* out = p.state->addEmptyAnimation(0, 0.5f, 0.f);
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out->getDelay(), 0.5f, 1e-5);
    EXPECT_EQ(p.state->setAnimation(0, "no-such-animation", true), nullptr);
    EXPECT_EQ(p.state->addAnimation(0, "no-such-animation", true, 0.f), nullptr);
}

TEST(SkeletonAnimationState, PlayingBackwardsPosesInReverseWithoutEvents) {
    Player p;
    TrackAnimation* walk = p.state->setAnimation(0, "walk", true);
    // As a reverse play does: near the end of many loops, then a negative time scale.
    walk->setTrackTime(2.f * 10000.f - 0.01f);
    p.step(0.f);
    p.log.clear();
    p.state->setTimeScale(-1.f);
    p.step(1.f / 30.f, 45); // 1.5 s back: passes both steps and a loop start
    EXPECT_EQ(p.joined(), "");
    EXPECT_NEAR(walk->getAnimationTime(), 2.f - 0.01f - 1.5f, 2e-2);
    // Body y follows the keys backwards: 10 + 8 * t / 2.
    EXPECT_NEAR(p.bone("body").y, 10.f + 4.f * walk->getAnimationTime(), 1e-2);
    // A one-shot run backwards past its start holds its first frame.
    TrackAnimation* wave = p.state->setAnimation(0, "wave", false);
    wave->setTrackTime(0.2f);
    p.step(1.f / 30.f, 30);
    EXPECT_FLOAT_EQ(wave->getAnimationTime(), 0.f);
    EXPECT_NEAR(p.bone("arm").rotation, 90.f, 1e-3);
    p.state->setTimeScale(1.f);
    p.log.clear();
    p.step(1.f / 30.f);
    EXPECT_EQ(p.joined(), ""); // forward again: nothing to report until keys are reached
}

TEST(SkeletonAnimationState, HigherTracksLayerOverLowerOnes) {
    struct Case {
        MixBlend blend;
        float bodyY, scaleX;
    } cases[] = {
        // walk at 0.5: y 10 + 2 = 12; jump at 0.5: y offset 20 (30), scale x 1.5; track alpha 0.5.
        {MixBlend::Replace, 12.f + (30.f - 12.f) * 0.5f, 1.f + 0.5f * 0.5f},
        // Add stacks on what the lower track posed this frame. (Scale is keyed by no lower track,
        // so additive scale would pile up frame after frame; not checked.)
        {MixBlend::Add, 12.f + 20.f * 0.5f, -1.f},
    };
    for (const Case& c : cases) {
        Player p;
        p.state->setAnimation(0, "walk", true);
        TrackAnimation* jump = p.state->setAnimation(1, "jump", false);
        jump->setAlpha(0.5f);
        jump->setMixBlend(c.blend);
        p.step(0.25f, 2);
        EXPECT_NEAR(p.bone("body").y, c.bodyY, 1e-3) << static_cast<int>(c.blend);
        if (c.scaleX > 0.f) {
            EXPECT_NEAR(p.bone("body").scaleX, c.scaleX, 1e-3);
        }
        // Clearing the upper track leaves the lower one in charge on the next frame.
        p.state->clearTrack(1);
        p.step(0.25f);
        EXPECT_NEAR(p.bone("body").y, 10.f + 8.f * 0.75f / 2.f, 1e-3);
    }
}

TEST(SkeletonAnimationState, InterruptingAMixLetsHeldValuesGoWithoutAJump) {
    // jump (body translate) -> walk (also translate) -> blink (no bone keys): as blink mixes in,
    // body y must travel smoothly back to the setup pose.
    Player p;
    p.state->setAnimation(0, "jump", false);
    p.step(1.f / 60.f, 40); // body y ~ 10 + 40 * 0.67
    TrackAnimation* walk = p.state->setAnimation(0, "walk", true);
    walk->setMixDuration(1.f);
    p.step(1.f / 60.f, 12);
    TrackAnimation* blink = p.state->setAnimation(0, "blink", true);
    blink->setMixDuration(0.5f);
    float previous = p.bone("body").y;
    float largestStep = 0.f;
    for (int i = 0; i < 60; ++i) {
        p.step(1.f / 60.f);
        largestStep = std::max(largestStep, std::fabs(p.bone("body").y - previous));
        previous = p.bone("body").y;
    }
    EXPECT_NEAR(p.bone("body").y, 10.f, 1e-3);
    EXPECT_LT(largestStep, 2.f); // about 36 units over 30 frames, without a leap at the end
    EXPECT_EQ(blink->getMixingFrom(), nullptr);
}
