/*
 * Plays the spa with swipes, strokes and taps on a virtual clock, then checks node visibility,
 * tool positions and the alpha read back from the paint layers. A test builds the phase with
 * spa(), brings up a page with turnTo(), works a tool with use() and, for paint, looks at the
 * result with alphaAt(). The page has to be turned first, because a tool is touched at its current
 * place on screen. Where only the reaction to a page change matters, onScrollPageChange() is
 * called directly and the bar itself stays put. A stroke made with `keep` leaves finger 0 down,
 * and the test then lifts it itself.
 */
#include "PhaseFixture.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/P002.h"
#include "shell/PLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using eng::Vec2;

/// The spa on the cooked layout, driven by touches in design points. Page index i shows "page"
/// + (i + 2); the face is about x 110-640, y 400-860 and the hair frames it.
class P002Test : public sdtest::PhaseTest {
protected:
    void SetUp() override {
        sdtest::PhaseTest::SetUp();
        // The first-run state is static and outlives a phase, so it is reset on both sides of a
        // test.
        P002::resetFirstRun();
    }
    void TearDown() override {
        P002::resetFirstRun();
        sdtest::PhaseTest::TearDown();
    }

    P002* spa() {
        auto* phase = dynamic_cast<P002*>(P002::createSceneNode(nullptr));
        EXPECT_NE(phase, nullptr);
        // EXPECT_NE records the failure but does not return, so null is handed on here and each
        // caller stops at its own ASSERT_NE.
        if (!phase) return nullptr;
        enter(phase);
        m_harness.advance(2.f); // the bar slides in and runs back to the first page
        return phase;
    }

    static Vec2 world(eng::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    /// Swipes the page bar (on its bottom strip, where no tool stands) until `index` shows.
    void turnTo(P002* phase, int index) {
        // Ten pages need at most nine turns; the limit of 12 leaves a few swipes to spare and
        // makes a stuck bar fail at the check below instead of looping forever.
        for (int guard = 0; guard < 12 && phase->getScroll()->getCurrentPage() != index; ++guard) {
            const bool left = phase->getScroll()->getCurrentPage() < index;
            m_harness.drag(left ? Vec2{560, 30} : Vec2{160, 30}, left ? Vec2{160, 30} : Vec2{560, 30}, 8);
            // Lets the bar settle on its page before the loop reads the page index again.
            m_harness.advance(0.6f);
        }
        ASSERT_EQ(phase->getScroll()->getCurrentPage(), index);
    }

    /// Finger down on `tool`, held for the long press, then along `path`; released unless `keep`.
    void use(eng::Node* tool, const std::vector<Vec2>& path, bool keep = false, bool longPress = true,
             float holdSeconds = 0.f, Vec2 grip = {}) {
        // `grip` moves only the point where the finger goes down; the points of `path` are finger
        // positions and are not shifted by it.
        const Vec2 start = world(tool) + grip;
        m_harness.touchDown(0, start);
        if (longPress) {
            m_harness.advance(0.3f);
        }
        Vec2 last = start;
        for (const Vec2& to : path) {
            // Splits each leg into moves of about 20 points, so the tool passes over what lies
            // between two path points. A leg of 90 points gives int(4.5) = 4 moves of 22.5 points,
            // and a leg shorter than 20 still gives one.
            const int steps = std::max(1, int(last.distance(to) / 20.f));
            for (int i = 1; i <= steps; ++i) {
                m_harness.touchMove(0, last + (to - last) * (float(i) / float(steps)));
                m_harness.stepFrames(2);
            }
            last = to;
        }
        if (holdSeconds > 0.f) {
            for (int i = 0; i < int(holdSeconds * 30.f); ++i) {
                // Shifts the finger by one point to and fro, so the held tool keeps getting move
                // events while it practically stands still. A hold of 1 s makes 30 moves over 60
                // frames.
                m_harness.touchMove(0, last + Vec2(float(i % 2), 0.f));
                m_harness.stepFrames(2);
            }
        }
        if (!keep) {
            m_harness.touchUp(0, last);
            // Gives the released tool time to finish its way home before the test looks at it.
            m_harness.advance(0.4f);
        }
    }

    /// A paint layer's alpha at a design point.
    static int alphaAt(MDrawing* drawing, RenderType type, Vec2 point) {
        eng::RenderTexture* layer = drawing->getRender(type);
        // No real alpha is -1, so a check for 0 cannot take a missing layer for an empty one.
        if (!layer) return -1;
        // The image is indexed in the layer's own space, so the design point is converted before
        // the pixel is read.
        const Vec2 local = layer->convertToNodeSpace(point);
        eng::Image* image = layer->newImage();
        return eng::test::pixelAt(*image, int(local.x), int(local.y)).a;
    }

    // Goes up her left side as seen on screen, over the top, down the right side and back across
    // at y 640. The first four points alone cover the left side up to the top.
    const std::vector<Vec2> kHair = {{150, 660}, {140, 760}, {200, 880}, {300, 960}, {450, 980},
                                     {590, 880}, {630, 760}, {620, 640}, {150, 640}, {150, 760}};
    const std::vector<Vec2> kFace = {{250, 520}, {500, 520}, {520, 640}, {250, 640}, {260, 760}, {500, 760}};
};

TEST_F(P002Test, RegisteredAsTheSpaAndBuiltFromItsLayout) {
    const PLoader* loader = PLoader::getLoader(GameNumberSpa);
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(dynamic_cast<P002*>(loader->getCreateSceneSelector()(nullptr)), nullptr);
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->getScroll()->getItemCount(), 10);
    EXPECT_EQ(phase->getScroll()->getCurrentPage(), 0) << "back at the first page after the slide-in";
    EXPECT_EQ(phase->getScrollHolder()->getPositionY(), phase->getVisibleRect().getMinY());
    EXPECT_TRUE(phase->isCanClick());
    ZyLayerJson* girl = phase->getGirl();
    EXPECT_TRUE(girl->getSubNode("hair01")->isVisible());
    EXPECT_FALSE(girl->getSubNode("hair03")->isVisible());
    EXPECT_FALSE(girl->getSubNode("eyeClose")->isVisible());
    EXPECT_EQ(phase->getPage("page02")->getSubNode("bottomBar"), nullptr)
        << "the page's bottom bar is removed";
    // The heroine starts dirty: her dirt and eye bags are paint that the tools take off.
    EXPECT_GT(alphaAt(phase->getFaceDrawing(), RenderType::Soot, {235, 760}), 60);
    EXPECT_GT(alphaAt(phase->getFaceDrawing(), RenderType::EyePouch, {271, 562}), 60);
    EXPECT_FALSE(phase->getNextButton()->isVisible());
}

TEST_F(P002Test, ShampooFoamStopsAtFiveHundredAndTheShowerRinsesIt) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    eng::Node* hair = phase->getGirl()->getSubNode("hair01");
    ZyLayerJson* page = phase->getPage("page02");
    use(page->getSubSprite("shampoo_close"), {{220, 260}, kHair[0], kHair[1], kHair[2], kHair[3]}, true,
        false);
    EXPECT_TRUE(phase->getGirl()->getSubNode("eyeClose")->isVisible()) << "she closes her eyes";
    EXPECT_TRUE(page->getSubSprite("shampoo_open")->isVisible()) << "the bottle stands open on its page";
    // The foam pieces are children of the hair node, so its child count measures the foam.
    const size_t foam = hair->getChildrenCount();
    EXPECT_GT(foam, 5u);
    m_harness.touchUp(0, kHair[3]);
    m_harness.advance(0.4f);

    // Nearly full: one more piece at most.
    const Vec2 spot = hair->convertToNodeSpace(kHair[1]);
    // Fills the hair up to 499 by hand instead of with long strokes. All these pieces lie on
    // kHair[1], the spot the shower is aimed at further down.
    while (hair->getChildrenCount() < 499) {
        eng::Sprite* piece = eng::Sprite::create("game/02_spa/01_washHair/bubble.png");
        piece->setPosition(spot);
        hair->addChild(piece);
    }
    // The closed bottle is taken again by touching her.
    ASSERT_EQ(phase->getModelTouchLayer()->getUserObject(), page->getSubSprite("shampoo_close"));
    m_harness.touchDown(0, kHair[0]);
    // Forty moves offer far more foam than the single free place can take, so the count of exactly
    // 500 shows the limit at work.
    for (int i = 0; i < 40; ++i) {
        m_harness.touchMove(0, kHair[i % 4]);
        m_harness.stepFrames(2);
    }
    m_harness.touchUp(0, kHair[0]);
    m_harness.advance(0.5f);
    EXPECT_EQ(hair->getChildrenCount(), 500u);

    // The shower closes the bottle and rinses the foam around it.
    use(page->getSubSprite("showerNozzle"), {{300, 600}, kHair[1] + Vec2(35, -41)}, false, true, 1.f);
    EXPECT_FALSE(page->getSubSprite("shampoo_open")->isVisible());
    EXPECT_TRUE(page->getSubSprite("shampoo_close")->isVisible());
    // The finger stops at (140 + 35, 760 - 41) = (175, 719), which puts the shower's head over
    // kHair[1] at (140, 760), where the added pieces lie.
    EXPECT_LT(hair->getChildrenCount(), 100u) << "the foam where the water fell is gone";
}

TEST_F(P002Test, ConditionerPaintsTheHairAndOnlyWorkedInConditionerRinsesToShine) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 1);
    ZyLayerJson* page = phase->getPage("page03");
    ZyLayerJson* girl = phase->getGirl();
    MDrawing* hair = phase->getHairDrawing();

    // Rinsing first changes nothing.
    use(page->getSubSprite("showerNozzle"), kHair);
    EXPECT_FALSE(girl->getSubNode("hair02")->isVisible());
    EXPECT_TRUE(girl->getSubNode("hair01")->isVisible());

    // The strokes go back and forth between y 700 and 760, which works the conditioner in and
    // covers the point (148, 730) read below.
    use(page->getSubSprite("conditioner_close"),
        {{150, 260}, {150, 700}, {140, 760}, {150, 700}, {140, 760}, {150, 700}}, false, false);
    EXPECT_TRUE(phase->isConditionerWorkedIn());
    EXPECT_GT(alphaAt(hair, RenderType::ConditionerWater, {148, 730}), 60) << "conditioner on her hair";

    // The shower's head is 35 points left of and 41 above the finger.
    use(page->getSubSprite("showerNozzle"), {{200, 600}, {183, 689}}, false, true, 3.f);
    // With the finger at (183, 689) the head is at (183 - 35, 689 + 41) = (148, 730), the very
    // point whose alpha is read, and it stays there for 3 s.
    EXPECT_TRUE(girl->getSubNode("hair02")->isVisible()) << "the shiny hair shows through";
    EXPECT_LT(alphaAt(hair, RenderType::ConditionerWater, {148, 730}), 30) << "rinsed off";
}

TEST_F(P002Test, TheWrapGoesOnTheHeadOrHomeWhenDroppedAway) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 1);
    ZySprite* kelp = phase->getPage("page03")->getSubSprite("kelp");
    ZyLayerJson* girl = phase->getGirl();
    const Vec2 home = kelp->getPosition();
    // Lets go at x 700, to the right of her face, which ends at about x 640.
    use(kelp, {{620, 400}, {700, 400}});
    EXPECT_EQ(kelp->getPosition(), home);
    EXPECT_TRUE(kelp->isVisible());
    EXPECT_FALSE(girl->getSubNode("hair03")->isVisible()) << "no effect away from her head";

    use(kelp, {{500, 500}, {400, 800}, {390, 950}, {385, 1050}});
    EXPECT_TRUE(girl->getSubNode("hair03")->isVisible());
    EXPECT_FALSE(girl->getSubNode("hair01")->isVisible());
    // The wrap on her head is the separate node hair03; the kelp that was dragged goes back to its
    // place on the page.
    EXPECT_EQ(kelp->getPosition(), home);
}

TEST_F(P002Test, TheTowelWipesTheDirtAndTheMaskPaintsUntilTheStepBack) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    MDrawing* face = phase->getFaceDrawing();
    turnTo(phase, 3);
    // Only the drawing that the current page works on is enabled: on this page the face, not the
    // hair.
    EXPECT_TRUE(face->isEnabled());
    EXPECT_FALSE(phase->getHairDrawing()->isEnabled());
    const Vec2 cheek{203, 500}; // a smudge
    // The smudge has to be there first, or finding an alpha of 0 after the wipe would prove
    // nothing.
    ASSERT_GT(alphaAt(face, RenderType::Soot, cheek), 60);
    use(phase->getPage("page05")->getSubSprite("neat01"), {{203, 450}, {213, 450}, {193, 450}, {203, 450}});
    EXPECT_EQ(alphaAt(face, RenderType::Soot, cheek), 0) << "the towel's pen is 50 points above the finger";

    turnTo(phase, 4);
    ZySprite* brush = phase->getPage("page06")->getSubSprite("brush02");
    use(brush, {{300, 500}, {450, 520}, {460, 640}, {300, 640}, {300, 520}});
    EXPECT_GT(alphaAt(face, RenderType::FaceMask, {380, 590}), 200) << "the pink mask painted";
    // The mask's picture follows the brush: brush02 goes with mask_002.
    EXPECT_EQ(phase->getGirl()->getSubSprite("faceMask")->getTexture()->getPath().find("mask_002") !=
                  std::string::npos,
              true);
    turnTo(phase, 3);
    EXPECT_EQ(alphaAt(face, RenderType::FaceMask, {380, 590}), 0)
        << "back to the steamer: the mask comes off";
}

TEST_F(P002Test, SlicesSitOnTheEyesAndFallWhenTheShowerOrThePageSaysSo) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* girl = phase->getGirl();
    ZySprite* left = girl->getSubSprite("cuke01");
    ZySprite* right = girl->getSubSprite("cuke02");
    turnTo(phase, 5);
    ZyLayerJson* plate = phase->getPage("page07");
    // A pair's two slices overlap: each takes touches on its own side only.
    const Vec2 leftHalf{-21, -26}, rightHalf{-4, -26};
    use(plate->getSubSprite("cuke01_01"), {{200, 400}, world(left)}, false, true, 0.f, leftHalf);
    use(plate->getSubSprite("cuke02_02"), {{300, 400}, world(right)}, false, true, 0.f, rightHalf);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // The eye's node keeps the name of the slice lying on it, which tells the slices apart when
    // one is knocked off and goes back to the plate.
    EXPECT_EQ(left->getUserString(), "cuke01_01");
    EXPECT_FALSE(plate->getSubSprite("cuke01_01")->isVisible()) << "the slice left its plate";

    // A second slice on an occupied eye knocks the first one off.
    use(plate->getSubSprite("cuke03_01"), {{200, 400}, world(left)}, false, true, 0.f, leftHalf);
    EXPECT_EQ(left->getUserString(), "cuke03_01");
    EXPECT_TRUE(plate->getSubSprite("cuke01_01")->isVisible()) << "back on its plate";

    // The clean page's shower knocks the slice under it.
    turnTo(phase, 6);
    // The offset of (35, -41) cancels the distance from finger to shower head, so the water falls
    // on the left eye and the right slice stays.
    use(phase->getPage("page08")->getSubSprite("showerNozzle"), {{250, 500}, world(left) + Vec2(35, -41)},
        false, true, 0.3f);
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());

    // Leaving the clean page for the eye page takes the mask off and drops what is left.
    turnTo(phase, 7);
    // This slice survived the shower, so it is the page change that takes it off.
    EXPECT_FALSE(right->isVisible());
    EXPECT_TRUE(plate->getSubSprite("cuke02_02")->isVisible());
}

TEST_F(P002Test, PageChangeSendsAHeldToolHomeAndClosesAnOpenedBottle) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* page = phase->getPage("page02");
    ZySprite* closed = page->getSubSprite("shampoo_close");
    ZySprite* opened = page->getSubSprite("shampoo_open");
    use(closed, {{220, 260}, kHair[0]}, false, false);
    ASSERT_TRUE(opened->isVisible());
    // After its release the bottle stays the chosen tool of the touch layer, so touching her would
    // take it up again.
    ASSERT_EQ(phase->getModelTouchLayer()->getUserObject(), closed);

    // Held at the moment the page changes.
    ZySprite* nozzle = page->getSubSprite("showerNozzle");
    const Vec2 home = nozzle->getPosition();
    use(nozzle, {kHair[0], kHair[1]}, true);
    ASSERT_EQ(phase->getHeldTool(), nozzle);
    // While a tool is held its own node is hidden; a picture kept as its user object is shown in
    // its place.
    ASSERT_FALSE(nozzle->isVisible());
    // The finger is busy holding the nozzle and cannot swipe, so the page change is reported by
    // hand: the new page 1 first, then the old page 0.
    phase->onScrollPageChange(phase->getScroll(), 1, 0);
    EXPECT_EQ(phase->getHeldTool(), nullptr);
    EXPECT_TRUE(nozzle->isVisible());
    EXPECT_EQ(nozzle->getPosition(), home);
    EXPECT_EQ(nozzle->getUserObject(), nullptr) << "its held picture is gone";
    // The finger comes up after its tool has already gone home, which must do no harm.
    m_harness.touchUp(0, kHair[1]);
    m_harness.advance(0.5f);

    use(closed, {{220, 260}, kHair[0]}, false, false);
    ASSERT_TRUE(opened->isVisible());
    phase->onScrollPageChange(phase->getScroll(), 1, 0);
    EXPECT_FALSE(opened->isVisible());
    EXPECT_FALSE(opened->isEnabled());
    EXPECT_TRUE(closed->isVisible());
    EXPECT_EQ(phase->getModelTouchLayer()->getUserObject(), nullptr);
}

TEST_F(P002Test, CloseRewardStopsAtThirtyWhileTheVoiceKeepsEveryFourthCall) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    const int voices = phase->getCloseVoiceCount();
    // At two points a call the limit of 30 is reached after 15 calls. The voice goes on counting:
    // 20 calls / 4 = 5, while a voice that stopped with the reward would come to 4 at most.
    for (int i = 0; i < 20; ++i)
        phase->addCloseValue();
    EXPECT_EQ(phase->getCloseGiven(), 30) << "fifteen rewards of two";
    EXPECT_EQ(phase->getCloseVoiceCount() - voices, 5);
}

TEST_F(P002Test, TheNextButtonComesOnlyFromTheEyePageToTheCreamPageAndNoBringsItBack) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    ZyButton* next = phase->getNextButton();
    struct Step {
        int from, to;
        bool shown;
    };
    // Page 8 brings the button only when it is reached from page 7, not when coming back from page
    // 9. The last step repeats 7 to 8 so that the button is out for the taps below.
    for (const Step& s : {Step{6, 7, false}, Step{7, 8, true}, Step{8, 9, false}, Step{9, 8, false},
                          Step{8, 7, false}, Step{7, 8, true}}) {
        phase->onScrollPageChange(phase->getScroll(), s.to, s.from);
        m_harness.advance(0.3f);
        EXPECT_EQ(next->isVisible(), s.shown) << s.from << " to " << s.to;
    }
    EXPECT_FLOAT_EQ(next->getPositionX(), phase->getVisibleRect().getMaxX() - 60.f);

    // The second round shows that the button brought back by "no" can open the dialog again.
    for (int photo = 0; photo < 2; ++photo) {
        m_harness.tap(world(next));
        m_harness.advance(0.8f);
        ASSERT_NE(phase->getPhoneDialog(), nullptr);
        EXPECT_FALSE(next->isVisible());
        ZySprite* no = phase->getPhoneLayout()->getSubSprite("no");
        ASSERT_NE(no, nullptr);
        EXPECT_FALSE(phase->getPhoneLayout()->getSubNode("heart")->isVisible());
        m_harness.tap(world(no));
        m_harness.advance(1.f);
        EXPECT_TRUE(next->isVisible()) << "\"no\" brings the button back";
        EXPECT_TRUE(next->isEnabled());
    }
}

TEST_F(P002Test, CreamSinksInAfterOneStrokeAndTweezersPullOneHairAtATime) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    MDrawing* face = phase->getFaceDrawing();
    turnTo(phase, 7);
    ZyLayerJson* girl = phase->getGirl();
    eng::Node* brow = girl->getSubNode("leftbrow");
    const size_t hairs = brow->getChildrenCount();
    // With a single hair, pulling one and pulling all would leave the same count, so at least two
    // are needed.
    ASSERT_GE(hairs, 2u);
    // Every stray hair of the left brow under the tweezers in quick succession: one comes out.
    std::vector<Vec2> path;
    // The tweezers' tips are 87 points below the finger.
    for (eng::Node* h : brow->getChildren())
        path.push_back(world(h) + Vec2(0, 87));
    // All positions are gathered before the stroke, because pulling a hair takes it out of the
    // child list that the loop walks through.
    use(phase->getPage("page09")->getSubSprite("tweezers_close"), path);
    EXPECT_EQ(brow->getChildrenCount(), hairs - 1);

    // The eye cream takes the bags away.
    ASSERT_GT(alphaAt(face, RenderType::EyePouch, {271, 562}), 60);
    // The eye brush's tip is 91 points above the finger.
    use(phase->getPage("page09")->getSubSprite("brush"), {{271, 471}, {250, 471}, {290, 471}, {271, 471}});
    // The finger moves at y 471, so the tip runs at 471 + 91 = 562, across the point read here.
    EXPECT_LT(alphaAt(face, RenderType::EyePouch, {271, 562}), 10);

    turnTo(phase, 8);
    ZySprite* creamBrush = phase->getPage("page10")->getSubSprite("brush01");
    // Released without touching the face: nothing.
    use(creamBrush, {{150, 300}});
    EXPECT_EQ(alphaAt(face, RenderType::Facial, {380, 590}), 0);
    // Turned to 60 degrees, the spatula's tip is (74, 42) from the finger.
    use(creamBrush, {{306, 540}, {306, 560}, {340, 560}, {306, 580}});
    // The finger's way from (306, 540) to (306, 560) takes the tip from (380, 582) to (380, 602),
    // over the point read here, so the cream did touch it before it sank in.
    EXPECT_EQ(alphaAt(face, RenderType::Facial, {380, 590}), 0) << "the cream sank in and the layer is empty";
}

TEST_F(P002Test, FlowersPickASetAndABrushCannotBeTakenWhileAway) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    // Index 9, the last one, brings page01: the numbering by i + 2 ends with page10 at index 8.
    turnTo(phase, 9);
    ZyLayerJson* scene = phase->getSceneJson();
    ZyLayerJson* page = phase->getPage("page01");
    m_harness.tap(world(page->getSubSprite("flower02")));
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getFlowerKey(), "02");
    EXPECT_TRUE(scene->getSubNode("flower02")->isVisible());
    m_harness.tap(world(page->getSubSprite("flower03")));
    m_harness.advance(1.f);
    // One set at a time stands in the scene, so picking the third has to hide the second.
    EXPECT_FALSE(scene->getSubNode("flower02")->isVisible());
    EXPECT_TRUE(scene->getSubNode("flower03")->isVisible());
    EXPECT_FALSE(page->getSubSprite("flower03")->getChildByName("new")->isVisible()) << "the new badge goes";
}

TEST_F(P002Test, LeavingInTheMiddleOfAStrokeLeavesNothingBehind) {
    P002* phase = spa();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 2);
    // The shower held (wash mode on, a particle following) and a drop on its way.
    use(phase->getPage("page04")->getSubSprite("showerNozzle"), {{400, 600}, {420, 640}}, true);
    ASSERT_NE(phase->getHeldTool(), nullptr);
    ASSERT_TRUE(phase->getFaceDrawing()->isWashMode());
    // The extra reference keeps the phase alive through its removal from the scene; release() then
    // gives it up while finger 0 is still down.
    phase->retain();
    phase->removeFromParent();
    phase->release(); // gone with its timers, actions and followers
    // Time passes and the old touch moves and ends without the phase, so a timer or touch listener
    // left behind would get its chance to run here.
    m_harness.advance(1.f);
    m_harness.touchMove(0, {430, 650});
    m_harness.touchUp(0, {430, 650});
    m_harness.advance(1.f);
    EXPECT_TRUE(m_scene->getChildren().empty() ||
                std::none_of(m_scene->getChildren().begin(), m_scene->getChildren().end(),
                             [](eng::Node* n) { return dynamic_cast<P002*>(n) != nullptr; }));
}

} // namespace
