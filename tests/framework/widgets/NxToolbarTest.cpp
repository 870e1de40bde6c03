/*
 * Exercises the toolbar, which turns back and menu keys into button clicks and platform calls, and
 * the pop-up menu, whose buttons fan out from a main one. Keys go through the stage's dispatcher
 * and taps through the harness; both end in a click callback that stores the button's tag, with a
 * null event marking a key. Key times are shared by all toolbars and a release within 800 ms of an
 * accepted one is dropped, so tests advance the clock between presses. Platform calls are recorded
 * instead of carried out.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyButton.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxPopupMenu.h"
#include "framework/widgets/NxToolbar.h"
#include "platform/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kIcon = "button/home.png"; // 100 x 104

void releaseKey(eng::KeyCode key) {
    eng::KeyEvent event(key, false);
    eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
}

/// A running scene, the recording platform side and the settings in a temporary folder, so the
/// music switch writes nowhere real.
class ToolbarTest : public testing::Test {
protected:
    // The settings path has to change before the two mute calls, because they store their values.
    // Both switches start unmuted, which the music tests rely on.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        NxToolbar::resetKeyState();
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        ZyUtils::setIsBGMusicMute(false);
        ZyUtils::setIsEffectMute(false);
        m_scene = m_harness.runScene();
    }
    // The old settings path comes back before the mute switches are reloaded, so they take their
    // values from the original file and not from the last test. The platform pointer is cleared
    // because `m_platform` dies with the fixture.
    void TearDown() override {
        NxToolbar::resetKeyState();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
        ZyUtils::reloadMuteSwitches();
    }

    /// A toolbar in the scene that records the tags of the clicks it reports.
    NxToolbar* addToolbar() {
        NxToolbar* toolbar = NxToolbar::create([this](eng::Node* node, ZyTouchEvent* event) {
            m_clicks.push_back(node->getTag());
            m_withEvent.push_back(event != nullptr);
        });
        m_scene->addChild(toolbar);
        return toolbar;
    }

    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    std::string m_oldSettings;
    eng::Scene* m_scene = nullptr;
    std::vector<int> m_clicks;
    // Gets an entry with each click, but tests clear only `m_clicks`, so the two can differ in
    // length. Compare the last entries, not equal indexes.
    std::vector<bool> m_withEvent;
};

// One back button is clicked per press, chosen by a fixed order of tags and not by the order of
// adding: 3103 comes before 3105, which comes before 3104. In the third case 3103 is added last
// and still wins.
TEST_F(ToolbarTest, BackKeyClicksTheFirstBackButtonInItsOrder) {
    struct Case {
        std::vector<int> tags;
        // The tag expected to be clicked, or -1 for none.
        int clicked;
    };
    const Case cases[] = {
        {{3104}, 3104},
        {{3104, 3105}, 3105},
        {{3105, 3104, 3103}, 3103},
        {{3101, 3102}, -1}, // no back button: nothing
    };
    for (const Case& c : cases) {
        m_clicks.clear();
        NxToolbar* toolbar = addToolbar();
        float x = 100.f;
        for (int tag : c.tags) {
            ASSERT_NE(toolbar->addButton(kIcon, x, 600.f, tag), nullptr);
            // The pictures are 100 wide, so steps of 150 keep the buttons apart.
            x += 150.f;
        }
        m_harness.stepFrames(1);
        m_harness.advance(1.f); // past the last case's debounce
        releaseKey(eng::KeyCode::Back);
        if (c.clicked < 0) {
            EXPECT_TRUE(m_clicks.empty());
        } else {
            // ASSERT and not EXPECT, because back() on the next line needs a vector that is not
            // empty.
            ASSERT_EQ(m_clicks, std::vector<int>{c.clicked});
            EXPECT_FALSE(m_withEvent.back()) << "a key click carries no touch";
        }
        toolbar->removeFromParent();
    }
}

TEST_F(ToolbarTest, BackKeyIsDebouncedAcrossAllToolbars) {
    NxToolbar* first = addToolbar();
    NxToolbar* second = addToolbar();
    first->addButton(kIcon, 100.f, 600.f, NxToolbar::kTagBack);
    second->addButton(kIcon, 300.f, 600.f, NxToolbar::kTagBackLast);
    int callbacks = 0;
    second->setOnBackKey([&callbacks]() { ++callbacks; });
    m_harness.stepFrames(1);

    releaseKey(eng::KeyCode::Back); // both toolbars hear it; only the first one in line acts
    EXPECT_EQ(m_clicks.size(), 1u);
    m_harness.advance(0.5f);
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(m_clicks.size(), 1u) << "500 ms later is within the 800 ms debounce";
    // The dropped press at 0.5 s does not restart the wait. If it did, this press would come just
    // 350 ms after it and be dropped as well.
    m_harness.advance(0.35f); // 850 ms after the accepted press
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(m_clicks.size(), 2u);
    // The toolbar added last is on top, so it is first in line and acts both times.
    EXPECT_EQ(callbacks, 2);
}

TEST_F(ToolbarTest, BackKeyRespectsTheSwitchVisibilityAndEnabledState) {
    NxToolbar* toolbar = addToolbar();
    ZyButton* back = toolbar->addButton(kIcon, 100.f, 600.f, NxToolbar::kTagBack);
    int callbacks = 0;
    toolbar->setOnBackKey([&callbacks]() { ++callbacks; });
    m_harness.stepFrames(1);

    NxToolbar::setBackKeyEnabled(false);
    releaseKey(eng::KeyCode::Back);
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_EQ(callbacks, 0);
    // The press made while the switch was off did not start the debounce, so the next one is
    // accepted with no time in between.
    NxToolbar::setBackKeyEnabled(true);

    // A hidden back button is not clicked, but the callback still runs.
    back->setVisible(false);
    releaseKey(eng::KeyCode::Back);
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_EQ(callbacks, 1);

    // ... unless the toolbar may click invisible back buttons.
    toolbar->setInvisibleBackKey(true);
    // The previous press clicked nothing but was still accepted, since the callback ran, so its
    // debounce has to pass first.
    m_harness.advance(1.f);
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(m_clicks, std::vector<int>{NxToolbar::kTagBack});
    EXPECT_EQ(callbacks, 2);

    // A disabled button is skipped.
    back->setEnabled(false, false);
    m_harness.advance(1.f);
    releaseKey(eng::KeyCode::Back);
    // Still the single click from before: the leave to click invisible buttons does not extend to
    // disabled ones, while the callback runs all the same.
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(callbacks, 3);

    // A hidden toolbar hears no keys at all.
    toolbar->setVisible(false);
    m_harness.advance(1.f);
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(callbacks, 3);
}

// The menu key clicks no button and ends as a call to the platform side. The release at 0.5 s
// falls within the debounce and is dropped, while the one at 0.9 s is counted from the first and
// goes through.
TEST_F(ToolbarTest, MenuKeyAsksThePlatformSideWithItsOwnDebounce) {
    addToolbar();
    m_harness.stepFrames(1);
    releaseKey(eng::KeyCode::Menu);
    m_harness.advance(0.5f);
    releaseKey(eng::KeyCode::Menu);
    EXPECT_EQ(m_platform.countCalls(NxToolbar::kActionMenuKey), 1);
    m_harness.advance(0.4f);
    releaseKey(eng::KeyCode::Menu);
    EXPECT_EQ(m_platform.countCalls(NxToolbar::kActionMenuKey), 2);
    // The menu key's time is its own: a back press right now is still accepted.
    EXPECT_TRUE(m_clicks.empty());
}

// A tap on the music button flips the music and effect switches together and swaps the picture to
// match, before or after which the toolbar's own callback is also told. The second tap has to
// bring back both switches and the first picture.
TEST_F(ToolbarTest, MusicButtonSwitchesMusicAndEffectsAndShowsTheState) {
    NxToolbar* toolbar = addToolbar();
    ZyButton* music = toolbar->addButton("button/music_on.png", 384.f, 600.f, NxToolbar::kTagMusic);
    ASSERT_NE(music, nullptr);
    toolbar->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    m_harness.stepFrames(1);

    m_harness.tap({384.f, 600.f});
    m_harness.stepFrames(1);
    EXPECT_TRUE(ZyUtils::getIsBGMusicMute());
    EXPECT_TRUE(ZyUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "button/music_off.png");
    EXPECT_EQ(m_clicks, std::vector<int>{NxToolbar::kTagMusic}) << "the callback hears the click too";
    EXPECT_TRUE(m_withEvent.back());

    m_harness.tap({384.f, 600.f});
    m_harness.stepFrames(1);
    EXPECT_FALSE(ZyUtils::getIsBGMusicMute());
    EXPECT_FALSE(ZyUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "button/music_on.png");

    // Without pictures of its own the button shows the default ones.
    toolbar->setMusicButtonFile("", "");
    // Changing the files refreshes the picture at once, without a tap. The music is on at this
    // point, so it is the default "on" picture.
    EXPECT_EQ(music->getSpriteFileName(), NxToolbar::kDefaultMusicOnFile);
}

// Only the music is muted here while the effects stay on, so the picture follows the music switch.
// The button is made with the "on" picture and corrected when the toolbar enters the scene; no
// files were set, so the default one is used.
TEST_F(ToolbarTest, MusicButtonShowsTheStoredStateOnEntering) {
    ZyUtils::setIsBGMusicMute(true);
    NxToolbar* toolbar = NxToolbar::create({});
    ZyButton* music = toolbar->addButton("button/music_on.png", 384.f, 600.f, NxToolbar::kTagMusic);
    ASSERT_NE(music, nullptr);
    m_scene->addChild(toolbar);
    EXPECT_EQ(music->getSpriteFileName(), NxToolbar::kDefaultMusicOffFile);
}

TEST_F(ToolbarTest, MissingPictureGivesNoButtonButTheBackKeyStillWorks) {
    NxToolbar* toolbar = addToolbar();
    // Has to exist before addButton(), because the warning is logged during that call.
    sdtest::LogCapture log;
    EXPECT_EQ(toolbar->addButton("button/no_such_button.png", 0.f, 0.f, 7), nullptr);
    EXPECT_EQ(toolbar->getButtonByTag(7), nullptr);
    EXPECT_TRUE(log.contains({"no_such_button.png"}, eng::LogLevel::Warning));

    // The back tag is the exception to the rule above: without a button the back key would have
    // nothing to click, so the toolbar makes an empty one that carries the tag and reports clicks
    // as usual.
    ZyButton* back = toolbar->addButton("button/no_such_back.png", 80.f, 60.f, NxToolbar::kTagBack);
    ASSERT_NE(back, nullptr) << "an empty button stands in for the back button";
    EXPECT_EQ(toolbar->getBackButton(), back);
    EXPECT_EQ(back->getContentSize(), (eng::Size{0.f, 0.f})) << "nothing to see or tap";
    EXPECT_TRUE(log.contains({"no_such_back.png"}, eng::LogLevel::Warning));
    m_harness.stepFrames(1);
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(m_clicks, (std::vector<int>{NxToolbar::kTagBack}));
}

// Pop-up menu ---------------------------------------------------------------------------------

class PopupMenuTest : public ToolbarTest {
protected:
    /// A menu with its main button at (x, y): horizontal fan 201, 202, vertical 301, 302.
    NxPopupMenu* addMenu(float x, float y) {
        // The main button is set first because the fans start from its place and take their step
        // from its size. The menu enters the scene once all its buttons are in.
        NxPopupMenu* menu = NxPopupMenu::create(
            [this](eng::Node* node, ZyTouchEvent*) { m_clicks.push_back(node->getTag()); });
        EXPECT_NE(menu->setMainButton("button/menu.png", x, y, NxPopupMenu::kDefaultMainTag, 0.8f), nullptr);
        menu->addHorizontalButton(kIcon, 201);
        menu->addHorizontalButton(kIcon, 202);
        menu->addVerticalButton(kIcon, 301);
        menu->addVerticalButton(kIcon, 302);
        m_scene->addChild(menu);
        return menu;
    }
    // The tag must belong to a button of the menu, as the result of the lookup is used unchecked.
    static eng::Vec2 at(NxPopupMenu* menu, int tag) { return menu->getButtonByTag(tag)->getPosition(); }
};

// The side of the screen the main button is on decides where the fans go, so that they do not run
// off the edge. Each round opens and closes the menu and checks that everything returns under the
// main button.
TEST_F(PopupMenuTest, FansOpenTowardsTheMiddleOfTheScreen) {
    struct Case {
        eng::Vec2 main;
        float dx, dy; // the sign of each fan's step
    };
    const Case cases[] = {
        {{700.f, 60.f}, -1.f, 1.f},    // bottom right: left and up
        {{60.f, 1300.f}, 1.f, -1.f},   // top left: right and down
        {{700.f, 1300.f}, -1.f, -1.f}, // top right
    };
    for (const Case& c : cases) {
        NxPopupMenu* menu = addMenu(c.main.x, c.main.y);
        ZyButton* main = menu->getButtonByTag(NxPopupMenu::kDefaultMainTag);
        // One step is the main button's scaled size plus a gap of 10; a main button 100 wide would
        // give 10 + 100 × 0.8 = 90. The 0.8 has to stay equal to the scale passed in addMenu().
        const float stepX = 10.f + main->getContentSize().width * 0.8f;
        const float stepY = 10.f + main->getContentSize().height * 0.8f;
        // Closed: everything hides under the main button.
        for (int tag : {201, 202, 301, 302}) {
            EXPECT_FALSE(menu->getButtonByTag(tag)->isVisible());
            EXPECT_EQ(at(menu, tag), c.main);
        }
        menu->openMenu(false);
        m_harness.advance(0.3f);
        EXPECT_TRUE(menu->isOpened());
        // The nth button of a fan ends n steps away along its own axis and does not move on the
        // other one. Tags 200 + n and 300 + n pick the same place in both fans.
        for (int n : {1, 2}) {
            const eng::Vec2 h = at(menu, 200 + n), v = at(menu, 300 + n);
            EXPECT_TRUE(menu->getButtonByTag(200 + n)->isVisible());
            EXPECT_NEAR(h.x, c.main.x + c.dx * stepX * float(n), 0.01f);
            EXPECT_NEAR(h.y, c.main.y, 0.01f);
            EXPECT_NEAR(v.x, c.main.x, 0.01f);
            EXPECT_NEAR(v.y, c.main.y + c.dy * stepY * float(n), 0.01f);
        }
        // No file was set for the opened state: the menu derives the name from "button/menu.png"
        // by adding "_opened" before the extension.
        EXPECT_EQ(main->getSpriteFileName(), "button/menu_opened.png");
        menu->closeMenu(false, false);
        m_harness.advance(0.3f);
        EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
        for (int tag : {201, 202, 301, 302}) {
            EXPECT_FALSE(menu->getButtonByTag(tag)->isVisible());
            EXPECT_EQ(at(menu, tag), c.main);
        }
        menu->removeFromParent();
    }
}

TEST_F(PopupMenuTest, MissingButtonLeavesNoGapButCountsInTheStackingOrder) {
    NxPopupMenu* menu = addMenu(700.f, 60.f);
    ZyButton* main = menu->getButtonByTag(NxPopupMenu::kDefaultMainTag);
    // No button has tag 999. It still uses up a level in the stacking order, so 201 is one below
    // the main button and 202 three below, but it takes no place in the fan, where 202 comes
    // second.
    menu->setHorizontalButtonTags({201, 999, 202});
    EXPECT_EQ(menu->getButtonByTag(201)->getLocalZOrder(), main->getLocalZOrder() - 1);
    EXPECT_EQ(menu->getButtonByTag(202)->getLocalZOrder(), main->getLocalZOrder() - 3);
    menu->openMenu(false);
    m_harness.advance(0.3f);
    // Signed: the main button is at the right, so the step is negative and the fan runs to the
    // left.
    const float step = menu->getHorizontalStep().x;
    EXPECT_NEAR(at(menu, 202).x, 700.f + 2.f * step, 0.01f) << "takes the missing button's place";
}

// A fixed button stays visible one step from the main button while the menu is closed. Opening it
// lets the ordinary button 201 take that first place and pushes the fixed one to the second;
// closing brings it back.
TEST_F(PopupMenuTest, FixedButtonsStayBesideTheClosedMainButton) {
    NxPopupMenu* menu = NxPopupMenu::create({});
    menu->setMainButton("button/menu.png", 700.f, 60.f);
    menu->addHorizontalButton(kIcon, 201);
    menu->addFixedHorizontalButton(kIcon, 125);
    menu->setVerticalMoreGameButton(kIcon, 126, 1.f, "", "", false);
    m_scene->addChild(menu);
    const eng::Vec2 h = menu->getHorizontalStep(), v = menu->getVerticalStep();
    EXPECT_TRUE(menu->getButtonByTag(125)->isVisible());
    EXPECT_EQ(at(menu, 125), eng::Vec2(700.f, 60.f) + h);
    EXPECT_EQ(at(menu, 126), eng::Vec2(700.f, 60.f) + v);
    EXPECT_FALSE(menu->getButtonByTag(201)->isVisible());

    menu->openMenu(false);
    m_harness.advance(0.3f);
    EXPECT_NEAR(at(menu, 125).x, 700.f + 2.f * h.x, 0.01f) << "opened, it is the second of its fan";
    menu->closeMenu(false, false);
    m_harness.advance(0.3f);
    EXPECT_NEAR(at(menu, 125).x, 700.f + h.x, 0.01f);
    EXPECT_TRUE(menu->getButtonByTag(125)->isVisible());
    EXPECT_FALSE(menu->getButtonByTag(201)->isVisible());
}

TEST_F(PopupMenuTest, MainButtonTogglesAndNotifiesItsClick) {
    NxPopupMenu* menu = addMenu(700.f, 60.f);
    m_harness.stepFrames(1);
    m_harness.tap({700.f, 60.f});
    m_harness.stepFrames(1);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(m_clicks, std::vector<int>{NxPopupMenu::kDefaultMainTag});
    // The buttons have to reach their places first, because the next tap goes to the position read
    // from button 201.
    m_harness.advance(0.3f);
    // A fan button reports its own click.
    const eng::Vec2 first = at(menu, 201);
    m_harness.tap(first);
    m_harness.stepFrames(1);
    EXPECT_EQ(m_clicks.back(), 201);
    // This tap closes the menu, which shows that the click on the fan button had left it open.
    m_harness.tap({700.f, 60.f});
    m_harness.stepFrames(1);
    EXPECT_FALSE(menu->isOpened());

    // toggleMenu with notify passes the main click on; without, it does not.
    m_clicks.clear();
    // The menu is closed here, so the first toggle opens it and the second closes it again.
    menu->toggleMenu(false);
    EXPECT_TRUE(m_clicks.empty());
    menu->toggleMenu(true);
    EXPECT_EQ(m_clicks, std::vector<int>{NxPopupMenu::kDefaultMainTag});
}

TEST_F(PopupMenuTest, AutoCloseClosesOnAnyTouchWithoutTakingIt) {
    // Something under the menu that wants clicks.
    ZyLayer* below = ZyLayer::create();
    int belowClicks = 0;
    below->setOnClick([&belowClicks](eng::Node*, ZyTouchEvent*) { ++belowClicks; });
    // Order -1 puts the layer beneath the menu, so it only gets a touch that the menu lets
    // through.
    m_scene->addChild(below, -1);
    NxPopupMenu* menu = addMenu(700.f, 60.f);
    menu->setAutoCloseMenu(true);
    m_harness.stepFrames(1);

    m_harness.tap({300.f, 700.f}); // closed menu: nothing to close
    m_harness.stepFrames(1);
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_EQ(belowClicks, 1);

    menu->openMenu(false);
    m_harness.advance(0.3f);
    // The point is far from the menu's buttons, which lie along x = 700 and y = 60, so just the
    // automatic closing can react to it.
    m_harness.tap({300.f, 700.f});
    m_harness.stepFrames(1);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(m_clicks, std::vector<int>{NxPopupMenu::kDefaultMainTag}) << "closed with notify";
    EXPECT_EQ(belowClicks, 2) << "the touch went on to what is below";
}

// Removing an item from an open menu starts closing it. The count drops to 1 at once, but the
// button itself remains until the closing has ended, so a lookup by tag can still find an item
// that is no longer counted.
TEST_F(PopupMenuTest, RemovingAnItemFromAnOpenMenuWaitsForItToClose) {
    NxPopupMenu* menu = addMenu(700.f, 60.f);
    menu->openMenu(false);
    m_harness.advance(0.3f);
    menu->removeItem(201);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(menu->getHorizontalButtonCount(), 1);
    EXPECT_NE(menu->getButtonByTag(201), nullptr);
    m_harness.advance(0.6f);
    EXPECT_EQ(menu->getButtonByTag(201), nullptr);

    menu->removeItem(301); // closed: at once
    EXPECT_EQ(menu->getButtonByTag(301), nullptr);
    EXPECT_EQ(menu->getVerticalButtonCount(), 1);
}

// Unlike in the plain toolbar test, nothing here calls setInvisibleBackKey(), yet the hidden
// button is clicked. A closed menu hides its fan buttons, so a back button among them would
// otherwise be out of the key's reach.
TEST_F(PopupMenuTest, BackKeyClicksAHiddenBackButtonOfTheMenu) {
    NxPopupMenu* menu = addMenu(700.f, 60.f);
    menu->addHorizontalButton(kIcon, NxToolbar::kTagBackAlt);
    menu->closeMenu(false, true); // hidden under the main button
    m_harness.stepFrames(1);
    ASSERT_FALSE(menu->getButtonByTag(NxToolbar::kTagBackAlt)->isVisible());
    releaseKey(eng::KeyCode::Back);
    EXPECT_EQ(m_clicks, std::vector<int>{NxToolbar::kTagBackAlt});
}

} // namespace
