/*
 * Drives a modal dialog through show, close, fade-out and, when asked, removal from its parent, on
 * a real scene with headless GL. The dialog sits above a layer that counts the touches reaching
 * it. Tests advance a simulated clock past the animation in question, then read the dialog's
 * flags, the mask's opacity and counters filled by the callbacks. Taps go in through the harness,
 * key releases through the stage's dispatcher. The toolbar's key state is static, so it is reset
 * around each test to keep one test's back press from debouncing the next.
 */
#include "HeadlessGL.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"

#include <gtest/gtest.h>

namespace {

// The content's 300 × 312 box around this point spans x 234 to 534 and y 524 to 836, so a tap at
// (50, 50) is well outside it.
constexpr eng::Vec2 kCentre{384.f, 680.f};

// Sends a release with no press before it, which is enough because the toolbar acts on the
// release.
void releaseBackKey() {
    eng::KeyEvent event(eng::KeyCode::Back, false);
    eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
}

/// A dialog around a 300 × 312 picture in the middle of the screen, over a clickable layer that
/// counts the touches reaching it.
class ModalDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        NxToolbar::resetKeyState();
        m_scene = m_harness.runScene();
        m_below = ZyLayer::create();
        m_below->setOnClick([this](eng::Node*, ZyTouchEvent*) { ++m_belowClicks; });
        m_scene->addChild(m_below);
    }
    void TearDown() override { NxToolbar::resetKeyState(); }

    /// The content, with a close button tagged `closeTag` (none when 0) at its top right.
    ZySprite* makeContent(int closeTag) {
        // The picture is 100 × 104, so scale 3 gives 300 × 312. The button's scale and position
        // are in the content's unscaled space: 0.2 × 3 makes it about 60 wide on screen, and (90,
        // 94) puts its middle near (504, 806).
        ZySprite* content = ZySprite::create("button/home.png");
        content->setScale(3.f);
        content->setPosition(kCentre);
        if (closeTag != 0) {
            ZyButton* close = ZyButton::create("button/home.png");
            close->setScale(0.2f);
            close->setPosition(90.f, 94.f);
            close->setTag(closeTag);
            close->setOnClick(
                [this](eng::Node* node, ZyTouchEvent*) { m_closeClicks.push_back(node->getTag()); });
            content->addChild(close);
            // Not cleared when `closeTag` is 0, so read it only after asking for a button.
            m_closeButton = close;
        }
        return content;
    }

    // Adds the dialog without showing it. Order 10 puts it above `m_below`, which was added at the
    // default order.
    NxModalDialog* addDialog(int closeTag, bool removeOnClose = false) {
        NxModalDialog* dialog = NxModalDialog::create(makeContent(closeTag), removeOnClose);
        dialog->setOnDialogShown([this](NxModalDialog*) { ++m_shown; });
        dialog->setOnDialogClose([this](NxModalDialog*) { ++m_closed; });
        m_scene->addChild(dialog, 10);
        return dialog;
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
    ZyLayer* m_below = nullptr;
    ZyButton* m_closeButton = nullptr;
    // The callbacks only ever add to these counters, so tests that loop over several dialogs zero
    // the ones they check at the start of each round.
    int m_belowClicks = 0;
    int m_shown = 0;
    int m_closed = 0;
    std::vector<int> m_closeClicks;
};

TEST_F(ModalDialogTest, ShowAnimationsEndShownAtTheRecordedScale) {
    for (int type : {1, 2}) {
        m_shown = 0;
        NxModalDialog* dialog = addDialog(0);
        // isShowing() is true from show() until the fade-out has ended, while isShown() is true
        // only between the end of the show animation and the call to close().
        EXPECT_FALSE(dialog->isShowing());
        dialog->show(type);
        EXPECT_TRUE(dialog->isShowing());
        EXPECT_FALSE(dialog->isShown());
        // Read before any time passes: the content was given scale 3, so 3 × 0.5 = 1.5. The
        // animation has to end on the 3 it found, not on 1.
        EXPECT_FLOAT_EQ(dialog->getContentNode()->getScale(), 1.5f) << "starts at half its scale";
        m_harness.advance(0.6f);
        EXPECT_TRUE(dialog->isShown()) << type;
        EXPECT_EQ(m_shown, 1);
        EXPECT_TRUE(dialog->getContentNode()->isVisible());
        EXPECT_NEAR(dialog->getContentNode()->getScale(), 3.f, 1e-4f);
        EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 150);
        EXPECT_EQ(dialog->getMaskLayer()->getContentSize(), eng::Stage::getInstance().getWinSize());

        dialog->show(type); // already visible: nothing changes
        m_harness.advance(0.6f);
        EXPECT_EQ(m_shown, 1);
        EXPECT_TRUE(dialog->isShown());
        dialog->removeFromParent();
    }
}

// Type 0 marks the dialog as showing but runs no animation, so the content stays hidden and the
// shown callback does not come, even after a full second.
TEST_F(ModalDialogTest, TypeWithoutAnimationNeverShowsItsContent) {
    NxModalDialog* dialog = addDialog(0);
    dialog->show(0);
    m_harness.advance(1.f);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(dialog->getContentNode()->isVisible());
    EXPECT_EQ(m_shown, 0);
}

// Follows the close along its timeline: at 0.5 s the mask is still fading, at 0.65 s it is at 0
// and the dialog is hidden, and by 0.75 s the dialog has left its parent if `removeOnClose` was
// set.
TEST_F(ModalDialogTest, CloseRunsOnceThenHidesAndRemoves) {
    struct Case {
        int type;
        bool removeOnClose;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{1, true}}) {
        m_closed = 0;
        NxModalDialog* dialog = addDialog(0, c.removeOnClose);
        dialog->show(c.type);
        m_harness.advance(0.6f);
        dialog->close();
        dialog->close(); // the content is already disabled
        EXPECT_EQ(m_closed, 1);
        EXPECT_FALSE(dialog->isShown());
        m_harness.advance(0.5f);
        EXPECT_TRUE(dialog->isShowing()) << "still fading out";
        EXPECT_LT(dialog->getMaskLayer()->getOpacity(), 150);
        m_harness.advance(0.15f); // 0.65 s
        EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0);
        EXPECT_FALSE(dialog->isShowing());
        EXPECT_FALSE(dialog->getContentNode()->isVisible());
        // Removal falls within the next 0.1 s and may drop the last reference, so the dialog is
        // held for the checks that follow. The release() at the end of the loop pairs with this.
        dialog->retain();
        m_harness.advance(0.1f); // 0.75 s
        EXPECT_EQ(dialog->getParent() == nullptr, c.removeOnClose);
        if (!c.removeOnClose) {
            // A kept dialog shows again.
            dialog->show(c.type);
            m_harness.advance(0.6f);
            EXPECT_TRUE(dialog->isShown());
            dialog->removeFromParent();
        }
        dialog->release();
    }
}

TEST_F(ModalDialogTest, TouchesOutsideTheContentAreCaughtAndInsideReachTheContent) {
    NxModalDialog* dialog = addDialog(NxModalDialog::kTagCloseAlt);
    int outside = 0;
    dialog->setOnClickOutside([&outside](eng::Node*, ZyTouchEvent*) { ++outside; });
    m_harness.tap({50.f, 50.f}); // hidden dialog: the layer below hears it
    m_harness.stepFrames(1);
    EXPECT_EQ(m_belowClicks, 1);

    dialog->show(1);
    m_harness.advance(0.6f);
    m_harness.tap({50.f, 50.f});
    m_harness.stepFrames(1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(m_belowClicks, 1) << "nothing under a dialog is touched";

    // The button's anchor point in world coordinates, which takes in both the content's scale and
    // its own.
    const eng::Vec2 button = m_closeButton->convertToWorldSpaceAR({});
    m_harness.tap(button);
    m_harness.stepFrames(1);
    EXPECT_EQ(m_closeClicks, std::vector<int>{NxModalDialog::kTagCloseAlt});
    EXPECT_EQ(outside, 1);
    // This is (284, 580), inside the content's box and far from the button near (504, 806). The
    // content takes the touch, so neither the outside handler nor the layer below hears it.
    m_harness.tap(kCentre + eng::Vec2{-100.f, -100.f}); // on the content, off its button
    m_harness.stepFrames(1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(m_belowClicks, 1);
}

// A click outside is handed to the close button's own callback instead of calling close(). The
// callback here just records the tag, so the dialog stays up and can be tapped again in the second
// half.
TEST_F(ModalDialogTest, ClickOutsideClosesThroughTheContentsCloseButton) {
    NxModalDialog* dialog = addDialog(NxModalDialog::kTagClose);
    dialog->setClickOutsideClose(true);
    dialog->show(2);
    m_harness.advance(0.6f);
    m_harness.tap({50.f, 50.f});
    m_harness.stepFrames(1);
    EXPECT_EQ(m_closeClicks, std::vector<int>{NxModalDialog::kTagClose});
    EXPECT_EQ(m_closed, 0) << "the content's button decides";

    // Without click-outside closing the dialog still takes the touch.
    dialog->setClickOutsideClose(false);
    m_harness.tap({50.f, 50.f});
    m_harness.stepFrames(1);
    EXPECT_EQ(m_closeClicks.size(), 1u);
    EXPECT_EQ(m_belowClicks, 0);
}

// invokeOrClose() has three outcomes. A usable close button gets its callback run and the dialog
// is left to it. With no close button, or one without a callback, the dialog closes itself. A
// hidden or disabled button blocks both, so nothing happens.
TEST_F(ModalDialogTest, InvokeOrCloseFollowsTheCloseButton) {
    enum class Button { None, NoCallback, Shown, Hidden, Disabled };
    struct Case {
        int tag;
        Button button;
        int clicks;
        bool closes;
    };
    const Case cases[] = {
        {0, Button::None, 0, true},
        {NxModalDialog::kTagClose, Button::NoCallback, 0, true},
        {NxModalDialog::kTagClose, Button::Shown, 1, false},
        {NxModalDialog::kTagCloseAlt, Button::Shown, 1, false},
        {NxModalDialog::kTagClose, Button::Hidden, 0, false},
        {NxModalDialog::kTagCloseAlt, Button::Disabled, 0, false},
        {77, Button::Shown, 0, true}, // a button of another tag is not a close button
    };
    for (const Case& c : cases) {
        m_closeClicks.clear();
        m_closed = 0;
        NxModalDialog* dialog = addDialog(c.button == Button::None ? 0 : c.tag);
        if (c.button == Button::NoCallback) m_closeButton->setOnClick(nullptr);
        if (c.button == Button::Hidden) m_closeButton->setVisible(false);
        if (c.button == Button::Disabled) m_closeButton->setEnabled(false, false);
        dialog->show(1);
        m_harness.advance(0.6f);
        dialog->invokeOrClose();
        EXPECT_EQ(int(m_closeClicks.size()), c.clicks) << c.tag << " " << int(c.button);
        EXPECT_EQ(m_closed, c.closes ? 1 : 0) << c.tag << " " << int(c.button);
        dialog->removeFromParent();
    }
}

TEST_F(ModalDialogTest, BackKeyClosesThroughTheDebouncedToolbar) {
    NxModalDialog* dialog = addDialog(0);
    ASSERT_NE(dialog->getBackKeyToolbar(), nullptr);
    releaseBackKey(); // hidden dialog: its toolbar is hidden too
    EXPECT_EQ(m_closed, 0);
    dialog->show(1);
    m_harness.advance(0.6f);
    // Accepted although only 0.6 s have passed since the first release, which is less than the 0.8
    // s debounce: a key that a hidden toolbar did not hear does not start the debounce.
    releaseBackKey();
    EXPECT_EQ(m_closed, 1);

    dialog->setKeyEscapeClose(false);
    EXPECT_EQ(dialog->getBackKeyToolbar(), nullptr);
    // One second covers both the fade-out and the key debounce, so the next show() starts from a
    // hidden dialog and a missing close can only be due to the switch.
    m_harness.advance(1.f);
    dialog->show(1);
    m_harness.advance(0.6f);
    releaseBackKey();
    EXPECT_EQ(m_closed, 1);
}

// create() answers null content with a null dialog, so a caller has to check the result before
// using it.
TEST_F(ModalDialogTest, MissingContentGivesNoDialog) {
    EXPECT_EQ(NxModalDialog::create(nullptr, false), nullptr);
}

} // namespace
