// The cinema date, built by the loading scene from the cooked layouts and played with touches on
// the virtual clock; the fill of the boxes and cups is read back from the screen.

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"
#include "game/P005.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using eng::Vec2;

// SetUp answers this action with the temporary folder's path. The two below are only looked up
// among the recorded calls, to count how often the game asked for them.
constexpr int kActionTemporaryFolder = 40;
constexpr int kActionInterstitial = 31;
constexpr int kActionMoreGameDialog = 25;

// Colours of the cooked pictures: the popcorn of a full box, the window of a full cup of each
// drink (an empty cup's window is white).
const eng::RgbaColor kPopcorn[] = {{255, 243, 196, 255}, {255, 251, 234, 255}};
const eng::RgbaColor kWhite{255, 255, 255, 255};

// Fixture that plays the cinema with touches and checks it twice over: through the phase's getters
// and through pixels of a captured screen. Static state is reset before and after each test, so
// the tests do not depend on their order.
class P005Test : public testing::Test {
protected:
    // The platform is installed before anything that may call it, and the settings path is
    // switched before the looks are set up, so a test starts with a store of its own.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_temp / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initModelInfos();
        // The photo test counts on its first answer being the first of the run, so state kept for
        // the whole run must start afresh here.
        P005::resetRunState();
        ZyUtils::s_canClickLastTimeMap.clear();
        registerPlaceholderPhases();
        m_harness.runScene();
    }
    // Takes the platform out while m_platform still exists, since the members are destroyed only
    // after this returns.
    void TearDown() override {
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// The cinema once the loading scene has handed over and the counter has opened.
    P005* enter() {
        // Waits up to 1200 frames, 20 s at 60 frames a second, for loading and fade to end.
        // Returns nullptr when the cinema never becomes the first child of the running scene.
        Loading::gotoScene(GameNumberMovieHouse, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<P005*>(scene->getChildren().front())) {
                m_harness.advance(1.f); // the counter's show animation
                return phase;
            }
        }
        return nullptr;
    }

    static Vec2 centre(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    // `settle` is the virtual time to let pass after the tap: 0 to look at the result at once,
    // about 4 s to let a snack fly, be eaten and come back empty.
    void tap(eng::Node* node, float settle = 0.25f) {
        ASSERT_NE(node, nullptr);
        m_harness.tap(centre(node));
        m_harness.advance(settle);
    }
    static ZySprite* sceneSprite(P005* phase, const std::string& name) {
        return phase->getSceneJson()->getSubSprite(name);
    }
    // Cards are found by name and not by position; the word also names the bar, so "cup" looks in
    // "cupScrollView". A missing bar or card gives nullptr, which tap() reports as a failure.
    // Nothing scrolls here, so the card must already be in view.
    static eng::Node* card(P005* phase, const std::string& word, const std::string& number) {
        ZyScrollLayer* bar = phase->getCounter()->getSubScrollLayer(word + "ScrollView");
        if (!bar) return nullptr;
        for (const auto& item : bar->getItems())
            if (eng::Node* node = item->getContentNode(); node && node->getName() == number) return node;
        return nullptr;
    }

    /// The lever, then the popcorn button, then the popping: the box designs come up.
    void makePopcorn(P005* phase) {
        // The button ignores presses until the lever's pull and the sliding boxes are done, 1.2 s
        // plus 50 frames or about 2.03 s, hence the 2.5 s. The popping then gets 3.5 s.
        ZyLayerJson* counter = phase->getCounter();
        ASSERT_NE(counter, nullptr);
        tap(counter->getSubNode("touch01"), 2.5f);
        tap(counter->getSubNode("touch02"), 3.5f);
    }
    /// A whole order: the box design, the dessert ("000" for none) and the drink, then serving.
    void order(P005* phase, const std::string& box, const std::string& dessert, const std::string& drink) {
        makePopcorn(phase);
        ZyLayerJson* counter = phase->getCounter();
        ASSERT_NE(counter, nullptr);
        // The same button leads through all three stages and is off until the stage has a pick.
        // That is why the "000" card must be tapped even when no dessert is wanted.
        eng::Node* next = counter->getSubNode("close");
        tap(card(phase, "cup", box));
        tap(next, 0.5f);
        tap(card(phase, "dessert", dessert));
        tap(next, 0.5f);
        tap(card(phase, "drink", drink));
        tap(next, 0.5f);
        // The counter goes, and the first rewards raise the level: its card goes by itself.
        m_harness.advance(4.f);
    }
    /// Drags `snack` onto a point, in small steps as a finger does.
    void dragTo(eng::Node* snack, Vec2 to) {
        m_harness.drag(centre(snack), to, 12);
        m_harness.advance(0.3f);
    }

    /// Sampled screen pixels inside `area` (design points) that match one of `colours`.
    int matching(P005* phase, const eng::Rect& area, std::initializer_list<eng::RgbaColor> colours) {
        // A failed capture gives -1, which fails both kinds of check made on the result, "more
        // than 20" and "exactly 0". The image stays with ZyUtils and is not freed here.
        eng::Image* screen = ZyUtils::captureScreen(phase, false) ? ZyUtils::getLastScreenShotImage() : nullptr;
        if (!screen) return -1;
        int count = 0;
        // Every second pixel in both directions is enough: an area of 22 by 22 gives 11 by 11, or
        // 121 samples.
        for (int y = int(area.getMinY()); y < int(area.getMaxY()); y += 2)
            for (int x = int(area.getMinX()); x < int(area.getMaxX()); x += 2)
                for (const eng::RgbaColor& c : colours)
                    if (eng::test::near(eng::test::pixelAt(*screen, x, y), c, 10)) {
                        // A sample counts once, however many of the colours it is near.
                        ++count;
                        break;
                    }
        return count;
    }
    /// The heap above the rim of a seat's box, and the window of its cup.
    int popcornShown(P005* phase, const std::string& seat) {
        // The sprite's position is used directly as a screen point, which relies on its parent
        // sitting unscaled at the origin. It can be read even while the full box is hidden, so the
        // same spot is examined for an empty box.
        const Vec2 box = sceneSprite(phase, "cup" + seat)->getPosition();
        return matching(phase, {box.x - 34.f, box.y + 44.f, 22.f, 22.f}, {kPopcorn[0], kPopcorn[1]});
    }
    int emptyWindow(P005* phase, const std::string& seat) {
        // The area is 16 by 24, so a fully white window would count 96 samples.
        const Vec2 cup = sceneSprite(phase, "drink" + seat)->getPosition();
        return matching(phase, {cup.x - 8.f, cup.y - 30.f, 16.f, 24.f}, {kWhite});
    }

    static void pressBackKey() {
        eng::KeyEvent event(eng::KeyCode::Back, false);
        eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
    }
    bool reachesMap() {
        // Allows 600 frames, 10 s at 60 frames a second. Pointers into the cinema must be taken as
        // stale once the map is shown.
        for (int frame = 0; frame < 60 * 10; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (!scene || scene->getChildren().empty()) continue;
            auto* map = dynamic_cast<PBase*>(scene->getChildren().front());
            if (map && map->getGameNumber() == GameNumberMap) return true;
        }
        return false;
    }

    // Destroyed from the bottom up: the harness goes while the platform and the folder are still
    // there.
    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

TEST_F(P005Test, EnteringOpensTheCounterOverTheCoupleWithEmptyBoxes) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* scene = phase->getSceneJson();
    for (const char* name : {"popcorn_001", "popcorn_002", "cup001", "cup002", "drink001", "drink002", "dessert001",
                             "dessert002", "emptycup001", "emptycup002", "emptydrink001", "emptydrink002", "eatArea",
                             "eatArea002", "hand_boy", "hand_girl", "love", "adsLayer", "ani_girl", "ani_boy"})
        EXPECT_NE(scene->getSubNode(name), nullptr) << name;
    // Before the first order the full and the empty snacks are all hidden and only the plain
    // popcorn_ pictures stand at the seats.
    for (const char* name : {"cup001", "drink001", "emptycup001", "emptydrink002", "hand_boy", "hand_girl"})
        EXPECT_FALSE(scene->getSubNode(name)->isVisible()) << name;
    EXPECT_TRUE(scene->getSubNode("popcorn_001")->isVisible());
    ASSERT_NE(phase->getCameraButton(), nullptr);
    ASSERT_NE(phase->getMapButton(), nullptr);
    EXPECT_EQ(scene->getSubSkeleton("ani_girl")->getSlotPictureFile("t"),
              std::string(MUtils::kClothesFolder) + "t/cloth001__t.png")
        << "Mira wears her look";

    ZyLayerJson* counter = phase->getCounter();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(phase->getCounterDialog(), nullptr);
    ZySkeletonAnimation* machine = counter->getSubSkeleton("ani_machine");
    ASSERT_NE(machine, nullptr);
    // The machine at rest: slot 03 is transparent and slot 04 opaque. Pulling the lever makes 03
    // opaque, which the next test checks.
    EXPECT_EQ(machine->getSlotOpacity("03"), 0);
    EXPECT_EQ(machine->getSlotOpacity("04"), 255);
    for (const char* name : {"frame002", "popcorn", "drink", "cup002", "cupScrollView"})
        EXPECT_FALSE(counter->getSubNode(name)->isVisible()) << name;

    // The cinema screen opens the more-games page.
    tap(scene->getSubNode("adsLayer"));
    // The tap has to leave the counter open. The photo test makes the same tap with the counter
    // closed and finds one recorded call.
    EXPECT_TRUE(phase->getCounterDialog() != nullptr) << "the counter is modal: the screen waits";
}

TEST_F(P005Test, ThePopcornButtonWaitsForTheLeverAndTheBoxes) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* counter = phase->getCounter();
    auto* button = counter->getSubBase("touch02");
    ASSERT_NE(button, nullptr);
    tap(counter->getSubNode("touch02"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(counter->getSubNode("frame002")->isVisible()) << "a press before the lever does nothing";

    // No settling time, so the check below sees the machine right after the pull and the times in
    // the table count from about the tap.
    tap(counter->getSubNode("touch01"), 0.f);
    EXPECT_EQ(counter->getSubSkeleton("ani_machine")->getSlotOpacity("03"), 255) << "the machine warms up";
    // The lever's pull (1.2 s), then the boxes slide in (50 frames): the button stays off till both end.
    const struct {
        // Seconds since the lever. Both movements end at about 1.2 + 0.83 = 2.03 s, so 1.0 falls
        // in the pull, 1.9 in the slide and 2.2 after both.
        float at;
        bool enabled;
    } steps[] = {{1.0f, false}, {1.9f, false}, {2.2f, true}};
    float now = 0.f;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        // Only the difference from the previous step is advanced: 1.0, then 0.9, then 0.3 s.
        m_harness.advance(step.at - now);
        now = step.at;
        EXPECT_EQ(button->isEnabled(), step.enabled);
    }
    EXPECT_TRUE(counter->getSubNode("cup002")->isVisible());
    EXPECT_EQ(counter->getSubSkeleton("ani_machine")->getSlotOpacity("04"), 255);

    tap(counter->getSubNode("touch02"), 3.5f);
    // The popping switches the button off again, and only the first stage, the boxes, is offered.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(counter->getSubNode("frame002")->isVisible());
    EXPECT_TRUE(counter->getSubNode("cupScrollView")->isVisible());
    EXPECT_FALSE(counter->getSubNode("drinkScrollView")->isVisible());
}

TEST_F(P005Test, AnOrderIsServedToBothSeatsWithTheChosenPictures) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    // The order is played by hand here, since order() would run through the stages without a
    // chance to look in between.
    makePopcorn(phase);
    ZyLayerJson* counter = phase->getCounter();
    auto* next = counter->getSubSprite("close");
    EXPECT_FALSE(next->isEnabled()) << "nothing picked yet";
    tap(card(phase, "cup", "003"));
    EXPECT_TRUE(next->isEnabled());
    // The picked design shows on the counter at once, before anything is served.
    EXPECT_EQ(counter->getSubSprite("popcorn")->getSpriteFileName(), "game/03_show/box/full003.png");
    tap(next, 0.5f);
    EXPECT_FALSE(next->isEnabled()) << "each stage waits for its first pick";
    EXPECT_TRUE(counter->getSubNode("dessertScrollView")->isVisible());
    tap(card(phase, "dessert", "002"));
    tap(next, 0.5f);
    tap(card(phase, "drink", "004"));
    EXPECT_EQ(phase->getChosenDrink(), "004");
    tap(next, 0.5f);
    m_harness.advance(4.f);

    EXPECT_TRUE(phase->isServed());
    EXPECT_EQ(phase->getCounterDialog(), nullptr) << "serving closes the counter";
    // The full 30 comes with this one serving, while eating and drinking earn theirs in steps of
    // 10.
    EXPECT_EQ(phase->getServeLove().added, 30);
    for (const std::string seat : {"001", "002"}) {
        SCOPED_TRACE(seat);
        EXPECT_FALSE(sceneSprite(phase, "popcorn_" + seat)->isVisible());
        EXPECT_TRUE(sceneSprite(phase, "cup" + seat)->isVisible());
        EXPECT_EQ(sceneSprite(phase, "cup" + seat)->getSpriteFileName(), "game/03_show/box/full003.png");
        // The matching empty box is already chosen at serving, although it shows only after the
        // full one has been eaten.
        EXPECT_EQ(sceneSprite(phase, "emptycup" + seat)->getSpriteFileName(), "game/03_show/box/empty003.png");
        EXPECT_EQ(sceneSprite(phase, "dessert" + seat)->getSpriteFileName(), "game/03_show/dessert/002.png");
        EXPECT_TRUE(sceneSprite(phase, "dessert" + seat)->isVisible());
        EXPECT_EQ(sceneSprite(phase, "drink" + seat)->getSpriteFileName(), "game/03_show/drink/full004.png");
        // More than 20 of the 121 samples is a loose bound that leaves room for gaps and shading
        // in the heap. For the cup not one white sample is allowed.
        EXPECT_GT(popcornShown(phase, seat), 20) << "a full box on the screen";
        EXPECT_EQ(emptyWindow(phase, seat), 0) << "a full cup on the screen";
    }
}

TEST_F(P005Test, NoDessertServesNone) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    // The first order includes a dessert, so that the second one has something to take away.
    order(phase, "001", "002", "001");
    ASSERT_TRUE(sceneSprite(phase, "dessert001")->isVisible());
    // Next order: the "none" card after a dessert was shown takes it off the tray.
    tap(sceneSprite(phase, "cup001"), 4.f);
    // An emptied box is the way back to the counter: the tap above feeds her and this one reopens
    // it.
    tap(sceneSprite(phase, "emptycup001"), 1.f);
    ASSERT_NE(phase->getCounter(), nullptr);
    makePopcorn(phase);
    // The first counter went away when it closed, so the new one has to be asked for.
    ZyLayerJson* counter = phase->getCounter();
    tap(card(phase, "cup", "002"));
    tap(counter->getSubNode("close"), 0.5f);
    tap(card(phase, "dessert", "002"));
    // A dessert goes on the tray first and the "none" card then has to remove it. Tapping that
    // card alone would not show that the picture is hidden again.
    tap(card(phase, "dessert", P005::kNoDessert));
    EXPECT_FALSE(counter->getSubNode("dessert")->isVisible());
    EXPECT_TRUE(counter->getSubSprite("close")->isEnabled()) << "none counts as a pick";
    tap(counter->getSubNode("close"), 0.5f);
    tap(card(phase, "drink", "002"));
    tap(counter->getSubNode("close"), 1.f);
    // Having no dessert is kept as an empty string and not as the card's own name.
    EXPECT_EQ(phase->getChosenDessert(), "");
    EXPECT_FALSE(sceneSprite(phase, "dessert001")->isVisible());
    EXPECT_FALSE(sceneSprite(phase, "dessert002")->isVisible());
    EXPECT_EQ(phase->getServeLove().added, 30) << "serving rewards once a visit";
}

TEST_F(P005Test, TapsAndDragsFeedThemAndAnEmptyBoxReopensTheCounter) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    order(phase, "002", "001", "002");
    ZySprite* box = sceneSprite(phase, "cup001");
    ZySprite* drink = sceneSprite(phase, "drink002");

    // A tap feeds a full box without dragging: it flies to her mouth, she eats, the box comes back empty.
    tap(box, 0.5f);
    EXPECT_FALSE(box->isVisible());
    // The count covers the whole trip, flight and eating, and is back at 0 once the empty box
    // stands in place 4 s after the tap.
    EXPECT_EQ(phase->getSnacksInFlight(), 1);
    EXPECT_EQ(phase->getSceneJson()->getSubSkeleton("ani_girl")->getPlayingAnimationName(), "aniEat");
    m_harness.advance(3.5f);
    EXPECT_EQ(phase->getSnacksInFlight(), 0);
    // The user string "null" marks a snack that has been finished, for boxes and cups alike.
    EXPECT_EQ(box->getUserString(), "null");
    EXPECT_TRUE(sceneSprite(phase, "emptycup001")->isVisible());
    EXPECT_EQ(phase->getPopcornLove().added, 10);
    EXPECT_EQ(popcornShown(phase, "001"), 0) << "the empty box on the screen";
    EXPECT_GT(popcornShown(phase, "002"), 20) << "his box is still full";

    // A drag that ends beside the mouth puts the cup back; one that ends on his mouth makes him drink.
    const Vec2 home = drink->getPosition();
    dragTo(drink, {600.f, 800.f});
    EXPECT_TRUE(drink->isVisible());
    m_harness.advance(0.3f);
    EXPECT_EQ(drink->getPosition(), home);
    EXPECT_EQ(phase->getDrinkLove().added, 0);
    // A touch taken away in the middle of a drag puts the cup back too.
    m_harness.touchDown(0, centre(drink));
    for (int i = 1; i <= 6; ++i) {
        m_harness.touchMove(0, home + Vec2(0.f, 14.f * float(i)));
        m_harness.stepFrames(1);
    }
    // The sprite is hidden while its snack is being dragged, so visibility tells whether the drag
    // has begun. Without this check the cancel could pass by testing nothing.
    ASSERT_FALSE(drink->isVisible()) << "picked up";
    m_harness.touchCancel(0);
    m_harness.advance(0.5f);
    EXPECT_TRUE(drink->isVisible());
    EXPECT_EQ(drink->getPosition(), home);
    // eatArea002 is the mouth that goes with seat 002, the owner of this cup.
    dragTo(drink, centre(phase->getSceneJson()->getSubNode("eatArea002")));
    EXPECT_FALSE(drink->isVisible());
    m_harness.advance(3.5f);
    EXPECT_EQ(drink->getUserString(), "null");
    EXPECT_TRUE(sceneSprite(phase, "emptydrink002")->isVisible());
    EXPECT_EQ(phase->getDrinkLove().added, 10);
    EXPECT_GT(emptyWindow(phase, "002"), 20) << "the empty cup on the screen";

    // The empty box opens the counter again.
    ASSERT_EQ(phase->getCounterDialog(), nullptr);
    tap(sceneSprite(phase, "emptycup001"), 1.f);
    EXPECT_NE(phase->getCounterDialog(), nullptr);
}

TEST_F(P005Test, EachRewardStopsAtThirtyAndDrinksCountApart) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    int eaten = 0;
    // Love after each of the four boxes, two seats in two rounds: 10 a box, and the fourth stays
    // at the limit of 30.
    const int expected[] = {10, 20, 30, 30};
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            // Both boxes are empty after the first round, so a second order is needed to have two
            // more to eat.
            tap(sceneSprite(phase, "emptycup001"), 1.f);
            ASSERT_NE(phase->getCounter(), nullptr);
        }
        order(phase, "001", "000", "003");
        for (const char* seat : {"001", "002"}) {
            SCOPED_TRACE(eaten);
            tap(sceneSprite(phase, std::string("cup") + seat), 4.f);
            EXPECT_EQ(phase->getPopcornLove().added, expected[eaten++]);
        }
    }
    EXPECT_EQ(phase->getDrinkLove().added, 0) << "the drinks have their own reward";
    // The popcorn reward has reached its limit by now, yet the first drink still earns its 10, and
    // two servings have left the serving reward at 30.
    tap(sceneSprite(phase, "drink001"), 4.f);
    EXPECT_EQ(phase->getDrinkLove().added, 10);
    EXPECT_EQ(phase->getServeLove().added, 30);
}

TEST_F(P005Test, PhotoGoesToTheAlbumAndTheFirstAnswerSkipsTheInterstitial) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    // Pulling the lever first makes the counter close while the machine is still busy.
    tap(phase->getCounter()->getSubNode("touch01"), 0.2f);
    m_harness.tap({20.f, 1340.f}); // outside the counter: it closes
    m_harness.advance(1.f);
    ASSERT_EQ(phase->getCounterDialog(), nullptr);

    tap(phase->getCameraButton(), 1.f);
    ASSERT_NE(phase->getPhoneDialog(), nullptr);
    auto* phone = dynamic_cast<ZyLayerJson*>(phase->getPhoneDialog()->getContentNode());
    ASSERT_NE(phone, nullptr);
    // Answering no is an answer too: it uses up the free first one, so the yes further down is the
    // one that asks for the interstitial.
    tap(phone->getSubNode("no"), 1.f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    EXPECT_TRUE(m_platform.getCalls(kActionInterstitial).empty()) << "the first answer of the run";

    tap(phase->getCameraButton(), 1.f);
    ASSERT_NE(phase->getPhoneDialog(), nullptr);
    phone = dynamic_cast<ZyLayerJson*>(phase->getPhoneDialog()->getContentNode());
    // A short wait, so the photo and the call are checked while the frame is still up. The 1.5 s
    // below then carry past the second it takes to close.
    tap(phone->getSubNode("yes"), 0.2f);
    ASSERT_EQ(MUtils::getLocalPhotosSize(), 1);
    EXPECT_TRUE(std::filesystem::exists(MUtils::getLocalPhotoPath(MUtils::getLocalPhotoFile(0))));
    EXPECT_EQ(m_platform.getCalls(kActionInterstitial).size(), 1u);
    m_harness.advance(1.5f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr) << "the frame closes a second after keeping";
    EXPECT_FALSE(Loading::s_isLoading) << "keeping the photo stays at the cinema";

    // With no counter in the way the tap reaches the cinema screen this time.
    tap(phase->getSceneJson()->getSubNode("adsLayer"));
    EXPECT_EQ(m_platform.getCalls(kActionMoreGameDialog).size(), 1u) << "the screen shows the more-games page";
    // No settling here, as reachesMap() steps the frames itself and must not miss time from its
    // limit.
    tap(phase->getMapButton(), 0.f);
    EXPECT_TRUE(reachesMap());
}

// Leaving at any moment leaves nothing behind: the back key in the middle of the popping, and
// with a snack on its way to a mouth and another one held under the finger.
TEST_F(P005Test, LeavingInTheMiddleOfThingsIsClean) {
    P005* phase = enter();
    ASSERT_NE(phase, nullptr);
    tap(phase->getCounter()->getSubNode("touch01"), 2.5f);
    // Only 0.5 s into popping that is otherwise given 3.5 s, so the counter is closed with its
    // animation still running.
    tap(phase->getCounter()->getSubNode("touch02"), 0.5f);
    pressBackKey(); // the first one closes the counter, popping or not
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getCounterDialog(), nullptr);
    // With the counter gone, the second press leaves the cinema.
    pressBackKey();
    EXPECT_TRUE(reachesMap());

    phase = enter();
    ASSERT_NE(phase, nullptr);
    order(phase, "004", "003", "001");
    // After 0.3 s the box is still on its way; the feeding test finds it in flight even at 0.5 s.
    tap(sceneSprite(phase, "cup002"), 0.3f);
    ASSERT_EQ(phase->getSnacksInFlight(), 1);
    // Taken before the touch, because the sprite hides once it is picked up and the moves are
    // reckoned from the starting point.
    const Vec2 from = centre(sceneSprite(phase, "drink001"));
    m_harness.touchDown(0, from);
    for (int i = 1; i <= 6; ++i) {
        m_harness.touchMove(0, from + Vec2(0.f, 12.f * float(i)));
        m_harness.stepFrames(1);
    }
    pressBackKey();
    // The finger lifts right after the back key with no frame between, at the last dragged point,
    // 6 times 12 or 72 up. The held snack is thus released while the phase is already leaving.
    m_harness.touchUp(0, from + Vec2(0.f, 72.f));
    EXPECT_TRUE(reachesMap());
}

} // namespace
