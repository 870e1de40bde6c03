/*
 * Checks the frame that PBase puts around a phase: its layers, ad strip, corner menu, dialogs,
 * love meter and analytics. Each test builds a bare FramePhase and hands it to the fixture's
 * enter, which adds it to the running scene and steps one frame. The phase is then driven by
 * direct calls, by taps or by letting virtual time pass. What it asked of the platform is read
 * back from the recording platform, so tests that count calls clear the record or take a baseline
 * first.
 */
#include "PhaseFixture.h"

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxPopupMenu.h"
#include "framework/widgets/NxSnapshotLayerJson.h"
#include "game/MLove.h"

#include <gtest/gtest.h>

namespace {

using sdtest::FramePhase;

class PBaseTest : public sdtest::PhaseTest {
protected:
    /// Clicks the menu button of `tag` the way a touch does (its click callback).
    static void clickMenu(PBase* phase, int tag) {
        // A failed ASSERT returns from this helper only, so the calling test carries on after it.
        ASSERT_NE(phase->getPopupMenu(), nullptr);
        ZyButton* button = phase->getPopupMenu()->getButtonByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        phase->onPopupMenuClick(button, nullptr);
    }
    // The snapshot dialog hangs on the scene and not on the phase, so the scene's direct children
    // are searched.
    int snapshotsInScene() const {
        int n = 0;
        for (eng::Node* child : m_scene->getChildren())
            n += dynamic_cast<NxSnapshotLayerJson*>(child) ? 1 : 0;
        return n;
    }
};

TEST_F(PBaseTest, FrameOfEveryPhaseAndTheWelcomeBackKey) {
    FramePhase* spa = enter(FramePhase::create(GameNumberSpa));
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(spa->getGameName(), "P002Spa");
    EXPECT_EQ(spa->getUpperUILayer()->getLocalZOrder(), 1000);
    EXPECT_EQ(spa->getLowerUILayer()->getLocalZOrder(), 1000);
    ASSERT_NE(spa->getAdStrip(), nullptr);
    EXPECT_EQ(spa->getAdStrip()->getLocalZOrder(), 8000);
    // The fixture gives no answer for kActAdsVisible, so the strip is built but stays hidden. Its
    // height of 90 matches the fixture's "768,90" answer to kActAdsSize.
    EXPECT_FALSE(spa->getAdStrip()->isVisible());
    EXPECT_FLOAT_EQ(spa->getAdStrip()->getContentSize().height, 90.f);
    ASSERT_NE(spa->getPopupMenu(), nullptr);
    EXPECT_EQ(spa->getPopupMenu()->getParent(), spa->getUpperUILayer());
    EXPECT_EQ(spa->getBackKeyToolbar(), nullptr);
    // startGame has run exactly once by the time enter returns.
    EXPECT_EQ(spa->started, 1);
    // Menu buttons: reset only in makeup and dress-up, rate unless the store has none.
    EXPECT_EQ(spa->getPopupMenu()->getButtonByTag(PBase::kTagMenuReset), nullptr);
    EXPECT_NE(spa->getPopupMenu()->getButtonByTag(PBase::kTagMenuRate), nullptr);
    FramePhase* makeup = enter(FramePhase::create(GameNumberMakeUp));
    EXPECT_NE(makeup->getPopupMenu()->getButtonByTag(PBase::kTagMenuReset), nullptr);

    FramePhase* welcome = enter(FramePhase::create(GameNumberWelcome));
    EXPECT_EQ(welcome->getAdStrip(), nullptr);
    EXPECT_EQ(welcome->getPopupMenu(), nullptr);
    ASSERT_NE(welcome->getBackKeyToolbar(), nullptr);
    // With the other two phases gone and the record emptied, the single quit request counted below
    // can only come from the welcome phase's back key.
    spa->removeFromParent();
    makeup->removeFromParent();
    m_platform.clearCalls();
    welcome->getBackKeyToolbar()->onKeyBack();
    EXPECT_EQ(m_platform.countCalls(PBase::kActionQuitRequest), 1);
}

TEST_F(PBaseTest, SecondSceneLayoutIsIgnored) {
    // The second call must neither replace the stored layout nor add another one to the phase.
    FramePhase* phase = enter(FramePhase::create(GameNumberMap));
    phase->initSceneJson("game/json/welcome.json");
    ZyLayerJson* first = phase->getSceneJson();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), eng::Vec2(384.f, 681.5f));
    EXPECT_EQ(first->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    phase->initSceneJson("game/json/04_map003.json");
    EXPECT_EQ(phase->getSceneJson(), first);
    EXPECT_EQ(first->getJsonFileName(), "game/json/welcome.json");
    // The pointer check above would miss a second layout that was added as a child but not stored,
    // so the children are counted too.
    int layouts = 0;
    for (eng::Node* child : phase->getChildren())
        layouts += dynamic_cast<ZyLayerJson*>(child) ? 1 : 0;
    EXPECT_EQ(layouts, 1);
}

TEST_F(PBaseTest, AnalyticsReportZeroOnEnteringAndTheStepOnlyWhenReached) {
    struct Case {
        GameNumber phase;
        float seconds;
        std::vector<std::string> expected;
    };
    // The times straddle each step. The movie house at 29 s has sent only its 0 report, while at
    // 31 s the 30 follows; map and story use 20 in the same way. The welcome phase reports nothing
    // even after 40 s.
    const Case cases[] = {
        {GameNumberMovieHouse, 29.f, {"recMovieHouse,0"}},
        {GameNumberMovieHouse, 31.f, {"recMovieHouse,0", "recMovieHouse,30"}},
        {GameNumberMap, 19.f, {"recMap,0"}},
        {GameNumberMap, 21.f, {"recMap,0", "recMap,20"}},
        {GameNumberStory, 21.f, {"recStory,0", "recStory,20"}},
        {GameNumberWelcome, 40.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.phase)) + " after " + std::to_string(c.seconds));
        // Cleared before the phase enters, so that a report sent while entering stays in the list
        // compared below.
        m_platform.clearCalls();
        FramePhase* phase = enter(FramePhase::create(c.phase));
        m_harness.advance(c.seconds);
        phase->onExitTransitionDidStart();
        phase->removeFromParent(); // the exit as well: reported once only
        // The whole list is compared, so a repeated report or a wrong order fails as well as a
        // missing one.
        EXPECT_EQ(reports(), c.expected);
    }
}

TEST_F(PBaseTest, BannerAtTheBottomRaisesTheLowerLayerAndPutsItBackExactly) {
    FramePhase* phase = enter(FramePhase::create(GameNumberCoffee));
    ZyLayer* lower = phase->getLowerUILayer();
    ZyLayer* upper = phase->getUpperUILayer();
    // Copied before any banner appears, to serve as the position the layer has to come back to.
    const eng::Vec2 saved = lower->getPosition();
    // A banner the platform placed at the bottom, then really shown.
    ZyUtils::showAds("", '5', -2.f, -2.f, 0.f, 0.f, 0, eng::Size());
    // The placement alone is not enough: the strip comes up once the platform answers "Y" and the
    // phase has had half a second to notice it.
    m_platform.setAnswer(sdtest::kActAdsVisible, "Y");
    m_harness.advance(0.5f);
    EXPECT_TRUE(phase->isAdStripShown());
    EXPECT_TRUE(phase->getAdStrip()->isVisible());
    // The layer rises by the strip's height of 90 plus a gap of 10, so a saved y of 0 would become
    // 100.
    EXPECT_NEAR(lower->getPositionY(), saved.y + 90.f + 10.f, 0.01f);
    EXPECT_EQ(upper->getPosition(), phase->getUpperUILayerSavedPosition());
    EXPECT_NEAR(phase->getAdStrip()->getPositionY(), phase->getVisibleRect().getMinY() + 90.f, 0.01f);

    m_platform.setAnswer(sdtest::kActAdsVisible, "N");
    m_harness.advance(0.5f);
    EXPECT_FALSE(phase->isAdStripShown());
    // Compared exactly, without the tolerance used above: a rounding remainder from adding the
    // offset and taking it away again would fail here.
    EXPECT_EQ(lower->getPosition(), saved);
    // While hidden, the strip is parked 5 units below the visible bottom edge.
    EXPECT_NEAR(phase->getAdStrip()->getPositionY(), phase->getVisibleRect().getMinY() - 5.f, 0.01f);
}

TEST_F(PBaseTest, BannerAtTheTopLowersTheUpperLayer) {
    FramePhase* phase = enter(FramePhase::create(GameNumberSpa));
    // Only the fourth argument differs from the bottom case: -1 selects the top, -2 the bottom.
    ZyUtils::showAds("", '5', -2.f, -1.f, 0.f, 0.f, 0, eng::Size());
    m_platform.setAnswer(sdtest::kActAdsVisible, "Y");
    m_harness.advance(0.5f);
    // The same 90 + 10 as at the bottom, this time downwards, and the lower layer keeps its saved
    // position.
    EXPECT_NEAR(phase->getUpperUILayer()->getPositionY(), phase->getUpperUILayerSavedPosition().y - 100.f,
                0.01f);
    EXPECT_NEAR(phase->getAdStrip()->getPositionY(), phase->getVisibleRect().getMaxY(), 0.01f);
    EXPECT_EQ(phase->getLowerUILayer()->getPosition(), phase->getLowerUILayerSavedPosition());
}

TEST_F(PBaseTest, TwoCameraTapsWithinTwoSecondsMakeOneSnapshot) {
    FramePhase* phase = enter(FramePhase::create(GameNumberOuting));
    clickMenu(phase, PBase::kTagMenuCamera);
    m_harness.advance(1.f);
    clickMenu(phase, PBase::kTagMenuCamera);
    // The second tap came 1 s after the first, so it must not have added another dialog to the
    // scene.
    EXPECT_EQ(snapshotsInScene(), 1);
    ASSERT_NE(phase->getSnapshotLayer(), nullptr);
    EXPECT_NE(ZyUtils::getLastScreenShotTexture(), nullptr);
    // The frame came back while the dialog is up, and the photo carried no icon.
    EXPECT_TRUE(phase->getUpperUILayer()->isVisible());
    // Nothing placed at kSnapshotZOrder for the capture may be left among the phase's direct
    // children.
    for (eng::Node* child : phase->getChildren())
        EXPECT_NE(child->getLocalZOrder(), PBase::kSnapshotZOrder);
}

// The expected numbers are running totals over two closes. For the movie house 0 then 1 means that
// the first close shows nothing and the second shows one; for the map 1 then 2 means that both
// show one.
TEST_F(PBaseTest, FirstSnapshotClosedOnADateShowsNoInterstitial) {
    struct Case {
        GameNumber phase;
        int firstClose;
        int secondClose;
    };
    const Case cases[] = {{GameNumberMovieHouse, 0, 1},
                          {GameNumberCoffee, 0, 1},
                          {GameNumberOuting, 0, 1},
                          {GameNumberMap, 1, 2},
                          {GameNumberSpa, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.phase));
        m_platform.clearCalls();
        FramePhase* phase = enter(FramePhase::create(c.phase));
        // Taken after entering, so an interstitial requested on the way in does not count towards
        // the closes.
        const int before = m_platform.countCalls(sdtest::kActInterstitial);
        phase->onSnapshotClosed();
        EXPECT_EQ(m_platform.countCalls(sdtest::kActInterstitial) - before, c.firstClose);
        phase->onSnapshotClosed();
        EXPECT_EQ(m_platform.countCalls(sdtest::kActInterstitial) - before, c.secondClose);
        phase->removeFromParent();
    }
    // The flag is per phase and per run: a new coffee shop still shows one.
    FramePhase* again = enter(FramePhase::create(GameNumberCoffee));
    // The loop used up the coffee shop's free first close. The flag outlives the phase object and
    // is reset by the fixture's SetUp, so this new phase shows an interstitial on its very first
    // close.
    const int before = m_platform.countCalls(sdtest::kActInterstitial);
    again->onSnapshotClosed();
    EXPECT_EQ(m_platform.countCalls(sdtest::kActInterstitial) - before, 1);
}

TEST_F(PBaseTest, PhoneFrameShowsThePhotoAnswersAndForgetsItsDialogHoweverItCloses) {
    FramePhase* phase = enter(FramePhase::create(GameNumberCoffee));
    ASSERT_NE(phase, nullptr);
    eng::Texture* photo = ZyUtils::captureScreen(phase, false);
    ASSERT_NE(photo, nullptr);
    int noes = 0;
    ZySprite* keptYes = nullptr;
    ZySprite* keptHeart = nullptr;
    const auto answerNo = [&noes] { ++noes; };
    const auto answerYes = [&](ZySprite* yes, ZySprite* heart) {
        keptYes = yes;
        keptHeart = heart;
    };
    NxModalDialog* dialog = phase->showPhoneFrame(photo, 900, answerNo, answerYes);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(phase->getPhoneDialog(), dialog);
    EXPECT_EQ(dialog->getParent(), phase);
    EXPECT_EQ(dialog->getLocalZOrder(), 900);
    auto* phone = dynamic_cast<ZyLayerJson*>(dialog->getContentNode());
    ASSERT_NE(phone, nullptr);
    // The heart is part of the layout from the start but begins hidden.
    EXPECT_FALSE(phone->getSubNode("heart")->isVisible());

    // The photo fills the frame's clipped window by height, drawn opaque.
    ZySprite* frame = phone->getSubSprite("phoneFrame");
    ASSERT_NE(frame, nullptr);
    eng::Node* clipping = frame->getChildByName("Clipping");
    ASSERT_NE(clipping, nullptr);
    // The photo must be the only thing in the window, which also makes front() below the right
    // child.
    ASSERT_EQ(clipping->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<eng::Sprite*>(clipping->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture(), photo);
    // With blending disabled the photo's pixels replace what lies beneath, so alpha values in the
    // captured texture cannot let the background show through.
    EXPECT_EQ(picture->getBlendFunc(), eng::BlendFactors::disable());
    EXPECT_TRUE(picture->isOpacityModifyRGB());
    // Only the height has to match. The width follows from the photo's own shape, and the clipping
    // node cuts off what sticks out.
    EXPECT_NEAR(picture->getContentSize().height * picture->getScaleY(), frame->getContentSize().height, 0.01f);
    EXPECT_EQ(picture->getPosition(),
              eng::Vec2(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f));

    // Clicks are gated on the clock, so 0.6 s goes by before each of the two taps.
    m_harness.advance(0.6f);
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // result is the node's anchor point in world coordinates.
    const auto centre = [](eng::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); };
    m_harness.tap(centre(phone->getSubSprite("no")));
    EXPECT_EQ(noes, 1);
    m_harness.advance(0.6f);
    // This tap also shows that answering no left the dialog open: the yes button still responds.
    m_harness.tap(centre(phone->getSubSprite("yes")));
    EXPECT_EQ(keptYes, phone->getSubSprite("yes"));
    EXPECT_EQ(keptHeart, phone->getSubSprite("heart"));

    // Closed from outside the answers (the back key), the dialog is no longer the phase's.
    dialog->close();
    // Checked before any frame runs, so the phase has to let go during close itself. The second
    // check, 2 s later, covers the end of the closing; the dialog is not retained here and must
    // not be touched by then.
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    m_harness.advance(2.f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
}

TEST_F(PBaseTest, SnapshotButtonsReachThePlatform) {
    FramePhase* phase = enter(FramePhase::create(GameNumberCoffee));
    phase->showSnapshot();
    NxSnapshotLayerJson* layer = phase->getSnapshotLayer();
    ASSERT_NE(layer, nullptr);
    m_harness.advance(1.f);
    ZyLayerJson* layout = layer->getLayerJson();
    // Calls made while the snapshot layer came up are dropped, so the share count belongs to the
    // click alone.
    m_platform.clearCalls();
    phase->onSnapshotClick(layout->getSubNode("button1"), nullptr);
    ASSERT_EQ(m_platform.countCalls(sdtest::kActShare), 1);
    phase->onSnapshotClick(layout->getSubNode("button2"), nullptr);
    const plat::PlatformCall* mail = m_platform.lastCall(sdtest::kActEmail);
    ASSERT_NE(mail, nullptr);
    EXPECT_NE(mail->text.find("https://sweetdays.example/store/"), std::string::npos) << mail->text;
    EXPECT_NE(mail->text.find("screenshot.jpg"), std::string::npos) << mail->text;
    // A "%s" left in the text would mean that a placeholder of the mail template was not filled
    // in.
    EXPECT_EQ(mail->text.find("%s"), std::string::npos);
    EXPECT_EQ(layer->getLayerJson()->getSubLabel("text1")->getString(), "Share");
}

TEST_F(PBaseTest, HomeAsksFirstAndClearsTheGameOnYes) {
    FramePhase* phase = enter(FramePhase::create(GameNumberDressUp));
    clickMenu(phase, PBase::kTagMenuHome);
    const plat::PlatformCall* ask = m_platform.lastCall(sdtest::kActYesNo);
    ASSERT_NE(ask, nullptr);
    EXPECT_NE(ask->text.find("home page"), std::string::npos) << ask->text;
    // The dress-up phase is used because it has a reset button. A callback carries a value, a text
    // and an action type but no request id, so the single "Yes" below arrives after two questions
    // and has to lead to one reset.
    clickMenu(phase, PBase::kTagMenuReset);
    m_platform.deliver({1, "Yes", sdtest::kActYesNo});
    // deliver only queues the answer; update hands it on, and two frames pass before the counter
    // is read.
    m_platform.update();
    m_harness.stepFrames(2);
    EXPECT_EQ(phase->resets, 1);
}

TEST_F(PBaseTest, InfoDialogHasItsFourButtons) {
    FramePhase* phase = enter(FramePhase::create(GameNumberMap));
    phase->showInfoDialog();
    m_harness.advance(1.f);
    NxModalDialog* dialog = nullptr;
    // The dialog is attached to the scene, and no getter for it is used here, so it is found by
    // type.
    for (eng::Node* child : m_scene->getChildren())
        if (auto* d = dynamic_cast<NxModalDialog*>(child)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    auto* layout = dynamic_cast<ZyLayerJson*>(dialog->getContentNode());
    ASSERT_NE(layout, nullptr);
    m_platform.clearCalls();
    struct Case {
        const char* name;
        int action;
    };
    for (const Case& c : {Case{"like_us", sdtest::kActOpenUrl}, Case{"contact_us", sdtest::kActEmail},
                          Case{"rate_us", sdtest::kActRating}}) {
        SCOPED_TRACE(c.name);
        ZyBase* button = layout->getSubBase(c.name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->getOnClick());
        button->getOnClick()(button->nodeInstance(), nullptr);
        // One clearCalls before the loop is enough, because the three buttons use three different
        // action numbers.
        EXPECT_EQ(m_platform.countCalls(c.action), 1);
    }
    EXPECT_NE(m_platform.lastCall(sdtest::kActEmail)->text.find("feedback@"), std::string::npos);
    // The back key finds the close button by its tag and closes the dialog.
    ASSERT_NE(layout->getSubNode("close"), nullptr);
    EXPECT_EQ(layout->getSubNode("close")->getTag(), NxModalDialog::kTagClose);
    // Without this extra reference, leaving the scene could destroy the dialog, and getParent
    // below would read a dead object.
    dialog->retain(); // held here to see that it left the scene
    dialog->getBackKeyToolbar()->onKeyBack();
    m_harness.advance(1.f);
    // An EXPECT and not an ASSERT: a failed ASSERT would return before the release that balances
    // the retain.
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(PBaseTest, LoveMeterOnTheUpperLayer) {
    FramePhase* phase = enter(FramePhase::create(GameNumberMap));
    phase->initLoveUI();
    ASSERT_NE(phase->getLoveUI(), nullptr);
    ASSERT_NE(phase->getLoveLayout(), nullptr);
    EXPECT_EQ(phase->getLoveLayout()->getParent(), phase->getUpperUILayer());
    // This order counts among the upper layer's own children, not among those of the phase.
    EXPECT_EQ(phase->getLoveLayout()->getLocalZOrder(), 1001);
    // The offset cancels the visible area's bottom edge: with a minimum y of 20 the layout sits at
    // -20.
    EXPECT_FLOAT_EQ(phase->getLoveLayout()->getPositionY(), -phase->getVisibleRect().getMinY());
    // The meter belongs to the phase while its layout hangs on the upper layer, so the layout
    // moves along when a banner at the top lowers that layer.
    EXPECT_EQ(phase->getLoveUI()->getParent(), phase);
}

} // namespace
