#include "TestHarness.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string>* s_events = nullptr;

class JournalScene final : public Scene {
public:
    static JournalScene* create(std::string name) {
        auto* s = new JournalScene();
        s->init();
        s->m_sceneName = std::move(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }

private:
    void note(const char* what) {
        if (s_events)
            s_events->push_back(m_sceneName + ":" + what + "@" +
                                std::to_string(Stage::getInstance().getTotalFrames()));
    }
    std::string m_sceneName;
};

class StageTest : public ::testing::Test {
protected:
    void SetUp() override { s_events = &events; }
    void TearDown() override { s_events = nullptr; }
    sdtest::Harness harness;
    std::vector<std::string> events;
};

} // namespace

TEST(DirectorView, FillAndCropKeepsTheDesignAspectAndCropsTheOverflow) {
    sdtest::Harness harness;
    Stage& d = Stage::getInstance();
    struct Case {
        Size frame;
        float scale;
        Size visible;
        Vec2 origin;
    } cases[] = {
        {{768, 1363}, 1.f, {768, 1363}, {0, 0}},
        {{384, 681.5f}, 0.5f, {768, 1363}, {0, 0}},
        // A wider screen (3:4): fills the width, crops top and bottom.
        {{768, 1024}, 1.f, {768, 1024}, {0, 169.5f}},
        // A taller screen (9:20): fills the height, crops the sides.
        {{1080, 2400},
         2400.f / 1363.f,
         {1080 * 1363.f / 2400.f, 1363},
         {(768 - 1080 * 1363.f / 2400.f) / 2, 0}},
    };
    for (const Case& c : cases) {
        d.setFrameSize(c.frame);
        d.setDesignResolutionSize(768, 1363, ResolutionPolicy::NoBorder);
        EXPECT_NEAR(d.getScaleX(), c.scale, 1e-4);
        EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 1e-2);
        EXPECT_NEAR(d.getVisibleOrigin().x, c.origin.x, 1e-2);
        EXPECT_NEAR(d.getVisibleOrigin().y, c.origin.y, 1e-2);
        EXPECT_EQ(d.getWinSize(), (Size{768, 1363}));
    }
    // The middle of the frame is the middle of the design whatever the crop.
    Vec2 mid = d.convertFramePixelToDesign({540, 1200});
    EXPECT_NEAR(mid.x, 384, 1e-2);
    EXPECT_NEAR(mid.y, 681.5f, 1e-2);
}

TEST_F(StageTest, ReplacingTakesEffectOnTheNextFrame) {
    harness.runScene(JournalScene::create("a"));
    events.clear();
    Stage::getInstance().replaceScene(JournalScene::create("b"));
    EXPECT_TRUE(events.empty());
    harness.stepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:exitStart@1", "a:exit@1", "b:enter@1", "b:finish@1"}));
}

TEST_F(StageTest, FadeThroughBlackSignalsBothScenesAtTheRightMoments) {
    harness.runScene(JournalScene::create("old"));
    events.clear();
    JournalScene* next = JournalScene::create("new");
    Stage::getInstance().replaceScene(FadeTransition::create(0.8f, next));
    harness.stepFrames(1); // frame 1: the transition starts
    EXPECT_EQ(events, (std::vector<std::string>{"old:exitStart@1", "new:enter@1"}));
    EXPECT_FALSE(Stage::getInstance().getEventDispatcher().isEnabled()) << "no touches during a fade";
    events.clear();
    harness.stepFrames(47); // 0.783 s in: still fading
    EXPECT_TRUE(events.empty());
    harness.stepFrames(2); // 48 ticks of 1/60 s end on frame 49, and the new scene takes over then
    EXPECT_EQ(events, (std::vector<std::string>{"old:exit@49", "new:finish@49"}));
    EXPECT_EQ(Stage::getInstance().getRunningScene(), next);
    EXPECT_TRUE(Stage::getInstance().getEventDispatcher().isEnabled());
}

TEST_F(StageTest, ReplacingDuringAFadeEndsBothOldScenes) {
    harness.runScene(JournalScene::create("a"));
    Stage::getInstance().replaceScene(FadeTransition::create(0.8f, JournalScene::create("b")));
    harness.stepFrames(10);
    events.clear();
    Stage::getInstance().replaceScene(JournalScene::create("c"));
    harness.stepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:exit@11", "b:exitStart@11", "b:exit@11", "c:enter@11",
                                                "c:finish@11"}));
}

TEST_F(StageTest, PausedLoopRunsNoTimers) {
    harness.runScene();
    int ticks = 0;
    Stage::getInstance().getRunningScene()->schedule([&](float) { ++ticks; }, "t");
    Stage::getInstance().pause();
    harness.stepFrames(5);
    EXPECT_EQ(ticks, 0);
    Stage::getInstance().resume();
    harness.stepFrames(5);
    EXPECT_EQ(ticks, 5);
}
