/*
 * Exercises the love meter of a map phase in a running frame loop: grade limits, the two bars with
 * the riders at their ends, hearts in flight, level-ups, gifts and the tap hint. Each test but the
 * first seeds the settings store, lets the phase build its meter from it, then in most cases calls
 * closeTo() or a click handler and moves the clock on. Timing is what counts: grade, rate and
 * store change when a heart arrives, while bars, label and dialog catch up later.
 */
#include "PhaseFixture.h"

#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/widgets/NxModalDialog.h"
#include "game/MLove.h"

#include <gtest/gtest.h>

namespace {

using sdtest::FramePhase;

class MLoveTest : public sdtest::PhaseTest {
protected:
    /// A map phase with its meter, the store holding `grade` and `rate` first.
    MLove* meter(int grade, int rate) {
        // The store has to be filled before initLoveUI(), since the new meter takes its first
        // grade and rate from there.
        auto& store = eng::SettingsStore::getInstance();
        store.setIntegerForKey("loveGrade", grade);
        store.setIntegerForKey("loveRate", rate);
        m_phase = enter(FramePhase::create(GameNumberMap));
        m_phase->initLoveUI();
        EXPECT_NE(m_phase->getLoveUI(), nullptr);
        return m_phase->getLoveUI();
    }
    int dialogs() const {
        int n = 0;
        // Looks only at direct children of the scene, and a hidden dialog does not count.
        for (eng::Node* child : m_scene->getChildren())
            n += dynamic_cast<NxModalDialog*>(child) && child->isVisible() ? 1 : 0;
        return n;
    }
    static int stored(const char* key) { return eng::SettingsStore::getInstance().getIntegerForKey(key, -1); }

    FramePhase* m_phase = nullptr;
};

TEST_F(MLoveTest, GradeLimits) {
    // Both ends of each band are listed, so a limit moved by one grade fails: 3 still gives 80 and
    // 4 already 110. Grade 0 lies below the bands and gets the top value, 320.
    const std::pair<int, int> cases[] = {{1, 80},   {3, 80},   {4, 110},  {8, 110},  {9, 150},  {12, 150},
                                         {13, 190}, {20, 190}, {21, 250}, {30, 250}, {31, 320}, {0, 320}};
    for (const auto& [grade, limit] : cases)
        EXPECT_EQ(MLove::getGradeLimit(grade), limit) << grade;
}

TEST_F(MLoveTest, StartsFromTheStoreWithTheRidersWhereTheBarsEnd) {
    MLove* love = meter(2, 40);
    EXPECT_EQ(love->getGrade(), 2);
    EXPECT_EQ(love->getRate(), 40);
    EXPECT_EQ(love->getGradeLabel()->getString(), "2");
    EXPECT_FLOAT_EQ(love->getLeftBar()->getPercentage(), 50.f);
    EXPECT_FLOAT_EQ(love->getRightBar()->getPercentage(), 50.f);
    // The girl at half the left bar (+5), the boy at half the right bar (−5), in world space.
    const float leftWidth = love->getLeftBar()->getContentSize().width;
    // Rider and bar live in different node spaces, so their points can only be compared after both
    // are converted.
    const eng::Vec2 girl = love->getGirl()->getParent()->convertToWorldSpace(love->getGirl()->getPosition());
    const eng::Vec2 expected = love->getLeftBar()->convertToWorldSpace({leftWidth * 0.5f + 5.f, 0.f});
    EXPECT_NEAR(girl.x, expected.x, 0.01f);
    const float rightWidth = love->getRightBar()->getContentSize().width;
    const eng::Vec2 boy = love->getBoy()->getParent()->convertToWorldSpace(love->getBoy()->getPosition());
    EXPECT_NEAR(boy.x, love->getRightBar()->convertToWorldSpace({rightWidth * 0.5f - 5.f, 0.f}).x, 0.01f);
}

TEST_F(MLoveTest, AHeartFliesInAndTheRateGrowsOnArrival) {
    MLove* love = meter(1, 0);
    love->closeTo(20, {384.f, 300.f});
    EXPECT_EQ(love->getFlyingHearts(), 1);
    m_harness.advance(0.3f);
    EXPECT_EQ(love->getRate(), 0) << "still on its way";
    m_harness.advance(1.f);
    EXPECT_EQ(love->getFlyingHearts(), 0);
    EXPECT_EQ(love->getRate(), 20);
    EXPECT_EQ(stored("loveRate"), 20);
    m_harness.advance(0.6f);
    EXPECT_FLOAT_EQ(love->getLeftBar()->getPercentage(), 25.f);
}

TEST_F(MLoveTest, GradeThreeAtSeventyReceivingThirty) {
    MLove* love = meter(3, 70);
    love->closeTo(30, {384.f, 600.f});
    // The heart has landed: 70 + 30 = 100 passes grade 3's limit of 80, so the grade becomes 4 and
    // 100 - 80 = 20 is carried over. Grade and store are already new here, while the label checked
    // below still reads 3.
    m_harness.advance(1.2f);
    EXPECT_EQ(love->getGrade(), 4);
    EXPECT_EQ(stored("loveGrade"), 4);
    EXPECT_EQ(stored("loveRate"), 20);
    m_harness.advance(0.5f);
    EXPECT_FLOAT_EQ(love->getLeftBar()->getPercentage(), 100.f) << "the old grade fills first";
    EXPECT_EQ(dialogs(), 1) << "the level-up dialog";
    EXPECT_EQ(love->getGradeLabel()->getString(), "3");
    m_harness.advance(3.6f);
    EXPECT_NEAR(love->getLeftBar()->getPercentage(), 20.f * 100.f / 110.f, 0.01f); // 18 %
    EXPECT_NEAR(love->getRightBar()->getPercentage(), 20.f * 100.f / 110.f, 0.01f);
    EXPECT_EQ(love->getGradeLabel()->getString(), "4");
    EXPECT_EQ(dialogs(), 0) << "the dialog closed by itself";
}

TEST_F(MLoveTest, GiftsOfTheGradesReached) {
    struct Case {
        int fromGrade;
        std::vector<int> waiting;
    };
    // Gift 4 comes with grade 5; grade 4 has none.
    const Case cases[] = {{3, {}}, {4, {5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromGrade);
        MUtils::resetForNewProcess();
        eng::SettingsStore::getInstance().setStringForKey("giftGrade", "");
        MUtils::initGiftInfo();
        // One below the limit, so the single point from closeTo(1) lands exactly on it: 79 + 1 =
        // 80 for grade 3, 109 + 1 = 110 for grade 4. Reaching the limit is enough to rise.
        MLove* love = meter(c.fromGrade, MLove::getGradeLimit(c.fromGrade) - 1);
        love->closeTo(1, {100.f, 100.f});
        m_harness.advance(1.5f);
        EXPECT_EQ(love->getGrade(), c.fromGrade + 1);
        EXPECT_EQ(MUtils::getGradeGifts(), c.waiting);
        if (!c.waiting.empty()) {
            EXPECT_EQ(MUtils::getGiftId(c.waiting.front()), 4);
        }
        // The old phase goes before the next round enters a new one, and m_phase must not be used
        // again until meter() sets it. The 4 s bring the round to 5.5 s, time enough for the
        // level-up dialog to close by itself.
        m_phase->removeFromParent();
        m_harness.advance(4.f);
    }
}

TEST_F(MLoveTest, TwoTapsWithinThreeSecondsShowTheHintOnce) {
    MLove* love = meter(1, 0);
    auto hints = [this]() {
        int n = 0;
        // Visibility is not looked at: a hint that has faded but is still a child of the scene
        // counts, so zero means it really was removed.
        for (eng::Node* child : m_scene->getChildren())
            n += child->getLocalZOrder() == 9000 && dynamic_cast<eng::Sprite*>(child) ? 1 : 0;
        return n;
    };
    ZyBase* frame = love->getLayout()->getSubBase("frame001");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->getOnClick());
    frame->getOnClick()(frame->nodeInstance(), nullptr);
    m_harness.advance(1.f);
    frame->getOnClick()(frame->nodeInstance(), nullptr);
    EXPECT_EQ(hints(), 1);
    // Now 3.5 s after the first tap, past both the hint's 3 s on screen and the 3 s in which a
    // further tap shows no new one.
    m_harness.advance(2.5f);
    EXPECT_EQ(hints(), 0) << "the hint stays 2 s, rises for 1 s and removes itself";
    frame->getOnClick()(frame->nodeInstance(), nullptr); // past 3 s from the first: shown again
    EXPECT_EQ(hints(), 1);
}

// Pixels of the left bar, read back from a real draw of the meter, before and after it rises.
TEST_F(MLoveTest, TheRiseIsDrawn) {
    MLove* love = meter(1, 0);
    eng::ProgressBar* bar = love->getLeftBar();
    const float width = bar->getContentSize().width;
    // A point a third of the way along the left bar, in the picture's pixels.
    const eng::Vec2 probe = bar->convertToWorldSpace({width / 3.f, bar->getContentSize().height * 0.5f});
    auto filledAt = [&]() {
        eng::Image* picture = eng::test::renderNode(*m_phase, 768, 1363);
        EXPECT_NE(picture, nullptr);
        return picture ? eng::test::pixelAt(*picture, int(probe.x), int(probe.y)) : eng::RgbaColor{};
    };
    const eng::RgbaColor before = filledAt();
    // 40 of grade 1's 80 fills the bar to 50 %, past the probe at 33 %. A rate below about 27
    // would not reach the probe.
    love->closeTo(40, {384.f, 600.f});
    m_harness.advance(2.f);
    const eng::RgbaColor after = filledAt();
    EXPECT_FALSE(eng::test::near(before, after, 10))
        << "the bar at a third: " << eng::test::str(before) << " then " << eng::test::str(after);
    // A changed colour alone could also come from the bar vanishing; the alpha shows that
    // something solid is drawn there.
    EXPECT_GT(after.a, 200);
}

} // namespace
