// The coffee shop, built by the loading scene from the cooked layouts and played with touches on
// the virtual clock; the drinks' fill is read back from the screen.

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"
#include "game/P006.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The action number that SetUp makes the recording platform answer with the test's temporary
// folder.
constexpr int kActionTemporaryFolder = 40;
// These are sprite names looked up in the juice dialog, and the result is used without a null
// check, so the spelling has to match the layout, "straberry" included. The order matters too: the
// first name outside the recipe becomes the wrong fruit of the first test.
constexpr const char* kFruits[] = {"apple", "straberry", "pineapple", "kiwifruit",
                                   "grape", "orange", "dragonFruit", "carrot"};
// The juice of each recipe and the coffee, as the pictures draw them.
const eng::RgbaColor kJuice[] = {{242, 125, 149, 255}, {168, 131, 214, 255}, {255, 194, 77, 255}, {245, 138, 91, 255}};
// Compared with a tolerance, not exactly: 40 to show a mug does not hold coffee yet, 30 to show it
// does.
const eng::RgbaColor kCoffee{154, 98, 72, 255};

// Runs the real scene loop against a recording platform and a temporary folder. A test calls
// enter() to load the shop, order() to open a dialog, then touches nodes by their place on the
// screen and lets virtual time pass after each touch. Results are read from the phase's getters
// and from captured pixels.
class P006Test : public testing::Test {
protected:
    // The order counts: the platform is installed before the platform state is reset and its entry
    // points are set, and the settings file is redirected before the model infos are initialised.
    // The scene starts last, on top of all that. A fatal failure here makes gtest skip the test
    // body, though TearDown still runs.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        // The store is a singleton that outlives the fixture, so its path is remembered before it
        // is replaced and TearDown can put it back.
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_temp / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initModelInfos();
        PBase::resetFirstSnapshotFlags();
        // This map is static, so entries from an earlier test in the same process would still be
        // in it.
        ZyUtils::s_canClickLastTimeMap.clear();
        registerPlaceholderPhases();
        m_harness.runScene();
    }
    // The stage is reset first, while the platform and the temporary settings path are still in
    // place for whatever the running scene does as it goes.
    void TearDown() override {
        eng::Stage::getInstance().reset();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        // The installed platform is a member of the fixture, so the global pointer to it has to go
        // before the fixture is destroyed.
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    // Asks for a scene and steps frame by frame until the scene's first child is a T, for at most
    // 60 * 20 = 1200 frames, then gives nullptr. A phase of another type does not end the wait;
    // the loop then runs through all its frames.
    template <typename T> T* visit(GameNumber number) {
        Loading::gotoScene(number, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            // While loading or fading, the running scene is not yet the one asked for on its own,
            // so its children are not looked at.
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            // front() on an empty child list would be undefined.
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<T*>(scene->getChildren().front())) return phase;
        }
        return nullptr;
    }

    // Framework nodes report their content box in world space. For other nodes the middle is
    // worked out locally and converted: a size of 100 by 60 gives the local point (50, 30).
    static eng::Vec2 centre(eng::Node* node) {
        if (ZyBase* base = ZyBase::convertToZyBase(node)) {
            const eng::Rect box = base->getContentRectInWorld();
            return {box.getMidX(), box.getMidY()};
        }
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    // An ASSERT in a helper ends only the helper, so after a null node the test itself goes on
    // with the failure recorded. The wait is virtual time for the reaction to the tap.
    void tap(eng::Node* node, float wait = 0.3f) {
        ASSERT_NE(node, nullptr);
        m_harness.tap(centre(node));
        m_harness.advance(wait);
    }
    // The node is grabbed at its centre, while `to` is an absolute point; callers that want a
    // relative move add an offset to centre() themselves.
    void drag(eng::Node* from, eng::Vec2 to, float wait = 0.4f) {
        ASSERT_NE(from, nullptr);
        m_harness.drag(centre(from), to, 10);
        m_harness.advance(wait);
    }
    /// The screen's colour at a point of the design space.
    static eng::RgbaColor screenAt(P006* phase, eng::Vec2 point) {
        // Stays null when the capture fails, in which case a default colour is returned.
        eng::Image* screen = nullptr;
        if (ZyUtils::captureScreen(phase, false)) screen = ZyUtils::getLastScreenShotImage();
        if (!screen) return {};
        // The point indexes the image directly, with fractions cut off: (100.7, 50.2) reads pixel
        // (100, 50).
        return eng::test::pixelAt(*screen, int(point.x), int(point.y));
    }
    /// Where a juice glass shows its juice: low in the middle of its back wall.
    static eng::Vec2 juicePoint(ZySkeletonAnimation* back) {
        const eng::Rect box = back->getContentRectInWorld();
        // With a box whose bottom is at 200 and whose height is 100, the sample is taken at y =
        // 230.
        return {box.getMidX(), box.getMinY() + box.size.height * 0.3f};
    }
    /// The coffee's ring between the foam and the mug's rim.
    static eng::Vec2 coffeePoint(ZySkeletonAnimation* cup) {
        const eng::Vec2 at = cup->convertToWorldSpace({0.f, 33.f});
        // The sideways step is added after the conversion to world space, so the cup's scale has
        // to be applied by hand: at a scale of 0.5 the 31 units become 15.5.
        return at + eng::Vec2(31.f * cup->getScaleX(), 0.f);
    }

    P006* enter() {
        P006* phase = visit<P006>(GameNumberCoffee);
        if (phase) m_harness.advance(1.f);
        return phase;
    }
    /// From the sign to the open dialog of `word` ("juice" or "coffe").
    ZyLayerJson* order(P006* phase, const char* word) {
        tap(phase->getSign(), 0.8f);
        ZyLayerJson* choice = phase->getDialogLayout();
        // Null when the tap on the sign opened nothing; callers assert on the result.
        if (!choice) return nullptr;
        tap(choice->getSubSprite(word), 1.5f);
        // The layout is asked for again because the second tap puts another dialog in place of the
        // choice.
        return phase->getDialogLayout();
    }
    /// Drags `fruit` onto the juicer and waits for it to go in or come back.
    void feed(ZyLayerJson* dialog, const std::string& fruit) {
        drag(dialog->getSubSprite(fruit), centre(dialog->getSubLayer("juicerArea")), 0.6f);
    }
    /// A whole juice from an open juice dialog into glass `cup`, then served.
    void makeJuice(P006* phase, ZyLayerJson* dialog, int cup) {
        // Each step unlocks the next: three right fruits enable the lid, the lid brings the
        // glasses, and a chosen glass lets the juicer be dragged.
        for (const std::string& fruit : P006::recipeFruits(phase->getRecipe())) feed(dialog, fruit);
        drag(dialog->getSubLayer("lidArea"), centre(dialog->getSubLayer("lidArea")) + eng::Vec2(150.f, 300.f), 2.5f);
        ZyScrollLayer* cups = dialog->getSubScrollLayer("cupScrollView");
        ASSERT_NE(cups, nullptr);
        // Glasses are counted from 1 and scroll items from 0, so cup 3 is item 2.
        tap(cups->getItem(cup - 1)->getContentNode(), 0.8f);
        // This drag pours. The tap on "close" that serves the glasses is left to the caller.
        drag(dialog->getSubLayer("juicerArea"), centre(dialog->getSubLayer("juicerArea")) + eng::Vec2(120.f, 0.f), 2.5f);
    }
    /// Drags place `n`'s drink to its mouth and waits for the drink to go down.
    void drinkAt(P006* phase, int n) {
        drag(phase->getPlace(n), centre(phase->getMouth(n)), 2.2f);
    }

    // Members are destroyed in reverse order, so the harness goes first and the temporary folder
    // last.
    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

TEST_F(P006Test, JuiceFromTheRecipeIntoAGlassServedAndDrunkByBoth) {
    P006* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* dialog = order(phase, "juice");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(phase->getMode(), P006::Mode::Juice);
    const int recipe = phase->getRecipe();
    ASSERT_GE(recipe, 1);
    ASSERT_LE(recipe, 4);
    const auto fruits = P006::recipeFruits(recipe);
    // The recipe card shows the recipe's fruits, and each fruit knows whether it belongs.
    for (int i = 0; i < 3; ++i) {
        ZySprite* tip = dialog->getSubSprite("tips00" + std::to_string(i + 1));
        ASSERT_NE(tip, nullptr);
        // The slash and the extension pin the whole name: a plain search for "apple" would also
        // match "pineapple.png".
        EXPECT_NE(tip->getSpriteFileName().find("/" + fruits[i] + ".png"), std::string::npos) << tip->getSpriteFileName();
    }
    std::string wrong;
    for (const char* name : kFruits) {
        const bool right = std::find(fruits.begin(), fruits.end(), name) != fruits.end();
        EXPECT_EQ(dialog->getSubSprite(name)->getUserString(), right ? "right" : "wrong") << name;
        if (!right && wrong.empty()) wrong = name;
    }

    // A wrong fruit comes back to the shelf; the lid stays shut until the third right fruit.
    ZySprite* wrongFruit = dialog->getSubSprite(wrong);
    // Taken before the drag, as the reference for both returns to the shelf.
    const eng::Vec2 home = wrongFruit->getPosition();
    feed(dialog, wrong);
    EXPECT_EQ(phase->getFruitCount(), 0);
    EXPECT_TRUE(wrongFruit->isVisible());
    EXPECT_LT(wrongFruit->getPosition().distance(home), 1.f);
    ZyLayer* lid = dialog->getSubLayer("lidArea");
    for (int i = 0; i < 3; ++i) {
        // Checked before each feeding, so it covers 0, 1 and 2 fruits; the state after the third
        // is checked below the loop.
        EXPECT_FALSE(lid->isEnabled()) << "after " << i << " fruits";
        feed(dialog, fruits[i]);
        EXPECT_EQ(phase->getFruitCount(), i + 1);
        // A used fruit is disabled, so it cannot be counted twice.
        EXPECT_FALSE(dialog->getSubSprite(fruits[i])->isEnabled());
    }
    EXPECT_TRUE(lid->isEnabled());
    // A fourth fruit cannot even be picked up.
    feed(dialog, wrong);
    EXPECT_EQ(phase->getFruitCount(), 3);
    EXPECT_TRUE(wrongFruit->isVisible());
    EXPECT_LT(wrongFruit->getPosition().distance(home), 1.f);

    // The lid blends them; the glasses come; the tumbler is chosen and the juice poured into it.
    drag(lid, centre(lid) + eng::Vec2(150.f, 300.f), 2.5f);
    EXPECT_FALSE(lid->isEnabled());
    ZyScrollLayer* cups = dialog->getSubScrollLayer("cupScrollView");
    ASSERT_NE(cups, nullptr);
    EXPECT_TRUE(cups->isVisible());
    EXPECT_FALSE(dialog->getSubNode("tips")->isVisible());
    tap(cups->getItem(1)->getContentNode(), 0.8f);
    // Item 1 is the second glass, and the names start at "001".
    EXPECT_EQ(phase->getChosenCup(), "002");
    auto* back = dialog->getSubSkeleton("juice002BackAni");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(dialog->getSubSkeleton("juice002Ani")->isVisible());
    // A reading before the pour shows that the later match comes from the juice and not from the
    // glass or the background. Recipes run from 1 to 4, hence the index recipe - 1.
    const eng::RgbaColor empty = screenAt(phase, juicePoint(back));
    EXPECT_FALSE(eng::test::near(empty, kJuice[recipe - 1], 40)) << eng::test::str(empty);
    drag(dialog->getSubLayer("juicerArea"), centre(dialog->getSubLayer("juicerArea")) + eng::Vec2(120.f, 0.f), 2.5f);
    const eng::RgbaColor full = screenAt(phase, juicePoint(back));
    EXPECT_TRUE(eng::test::near(full, kJuice[recipe - 1], 30)) << eng::test::str(full);
    ZySprite* serve = dialog->getSubSprite("close");
    ASSERT_TRUE(serve->isVisible());

    // Served to both: the sign goes, each place holds a full glass, the love meter gets 30.
    tap(serve, 1.2f);
    EXPECT_EQ(phase->getDialog(), nullptr);
    EXPECT_FALSE(phase->getSign()->isVisible());
    // The 30 is for the serving as a whole, not for each of the two glasses.
    EXPECT_EQ(phase->getJuiceServed().added, 30);
    for (int n = 1; n <= 2; ++n) {
        ZySkeletonAnimation* drink = phase->getDrink(n);
        ASSERT_NE(drink, nullptr) << n;
        EXPECT_EQ(drink->getName(), "juice");
        EXPECT_TRUE(phase->getPlace(n)->isEnabled());
        ZySkeletonAnimation* glassBack = nullptr;
        for (eng::Node* child : drink->getChildren())
            if (auto* s = dynamic_cast<ZySkeletonAnimation*>(child)) glassBack = s;
        ASSERT_NE(glassBack, nullptr) << "the back wall travels inside the glass";
        // The sample point follows the glass's box in the world, so the same helper works in the
        // dialog and at the table.
        const eng::RgbaColor served = screenAt(phase, juicePoint(glassBack));
        EXPECT_TRUE(eng::test::near(served, kJuice[recipe - 1], 30)) << n << ": " << eng::test::str(served);
    }

    // Dropped beside the mouth, a glass goes back; at the mouth, it is drunk for 10 love.
    ZyLayer* place = phase->getPlace(1);
    const eng::Vec2 seat = place->getPosition();
    drag(place, seat + eng::Vec2(150.f, -40.f), 0.5f);
    EXPECT_FALSE(phase->isDrunk(1));
    EXPECT_LT(place->getPosition().distance(seat), 1.f);
    EXPECT_TRUE(place->isVisible());
    drinkAt(phase, 1);
    EXPECT_TRUE(phase->isDrunk(1));
    EXPECT_EQ(phase->getJuiceDrunk().added, 10);
    EXPECT_FALSE(phase->getPlace(1)->isEnabled());
    drinkAt(phase, 2);
    EXPECT_EQ(phase->getJuiceDrunk().added, 20);
    // Both drunk: the glasses go, and 5 s later the sign is back for another order.
    EXPECT_EQ(phase->getDrink(1), nullptr);
    EXPECT_EQ(phase->getDrink(2), nullptr);
    // Just over the 5 s delay, to leave room for the sign to appear.
    m_harness.advance(5.2f);
    EXPECT_TRUE(phase->getSign()->isVisible());
}

TEST_F(P006Test, SecondJuiceHasAnotherRecipeAndTheLoveCapsHold) {
    P006* phase = enter();
    ASSERT_NE(phase, nullptr);
    std::set<int> recipes;
    int previous = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ZyLayerJson* dialog = order(phase, "juice");
        ASSERT_NE(dialog, nullptr);
        // `previous` starts at 0, which is no recipe, so the first round cannot fail here.
        EXPECT_NE(phase->getRecipe(), previous) << "never the same recipe twice in a row";
        previous = phase->getRecipe();
        makeJuice(phase, dialog, round + 1);
        tap(dialog->getSubSprite("close"), 1.2f);
        EXPECT_EQ(phase->getJuiceServed().added, 30) << "serving counts once a visit";
        drinkAt(phase, 1);
        drinkAt(phase, 2);
        // The next round's order() begins with a tap on the sign, which has to be back by then.
        m_harness.advance(5.5f);
    }
    // Four drinks at 10 each would make 40.
    EXPECT_EQ(phase->getJuiceDrunk().added, 30) << "four drinks, capped at 30";
    EXPECT_EQ(phase->getCoffeeDrunk().added, 0);
}

TEST_F(P006Test, CoffeeFromBeansToAMugServedAndDrunk) {
    P006* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* dialog = order(phase, "coffe");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(phase->getMode(), P006::Mode::Coffee);
    ZyLayer* grind = dialog->getSubLayer("switch001");
    ZyLayer* brew = dialog->getSubLayer("switch002");
    ZySprite* cups = dialog->getSubSprite("frame002");
    EXPECT_FALSE(grind->isEnabled());
    EXPECT_FALSE(cups->isVisible());
    ZySkeletonAnimation* machine = dialog->getSubSkeleton("coffeMachine001Ani");
    // The slot's opacity tells whether the beans are in the machine: 0 before the bottle is
    // dragged there, 255 after.
    EXPECT_EQ(machine->getSlotOpacity("kafeiji03"), 0);

    drag(dialog->getSubLayer("bottleTouch"), centre(machine), 2.5f);
    EXPECT_EQ(machine->getSlotOpacity("kafeiji03"), 255) << "the beans are in";
    EXPECT_TRUE(grind->isEnabled());
    EXPECT_FALSE(brew->isEnabled());
    tap(grind, 2.f);
    EXPECT_FALSE(grind->isEnabled());
    EXPECT_TRUE(cups->isVisible());
    EXPECT_TRUE(dialog->getSubSprite("off")->isVisible());

    ZySkeletonAnimation* mug = dialog->getSubSkeleton("cupAni");
    tap(cups->getChildByName("003"), 0.9f);
    EXPECT_EQ(phase->getChosenCup(), "003");
    EXPECT_TRUE(mug->isVisible());
    EXPECT_TRUE(brew->isEnabled());
    const eng::RgbaColor before = screenAt(phase, coffeePoint(mug));
    EXPECT_FALSE(eng::test::near(before, kCoffee, 40)) << eng::test::str(before);
    tap(brew, 2.3f);
    // The coffee is served at the end of the brewing, without a button.
    EXPECT_EQ(phase->getDialog(), nullptr);
    EXPECT_EQ(phase->getCoffeeServed().added, 30);
    // Gives the drinks time to reach their places before the pixels are read.
    m_harness.advance(0.6f);
    for (int n = 1; n <= 2; ++n) {
        ZySkeletonAnimation* drink = phase->getDrink(n);
        ASSERT_NE(drink, nullptr);
        EXPECT_EQ(drink->getName(), "coffe");
        const eng::RgbaColor full = screenAt(phase, coffeePoint(drink));
        EXPECT_TRUE(eng::test::near(full, kCoffee, 30)) << n << ": " << eng::test::str(full);
    }
    // Place 2 drinks first here, so neither place has to wait for the other.
    drinkAt(phase, 2);
    EXPECT_TRUE(phase->isDrunk(2));
    EXPECT_EQ(phase->getCoffeeDrunk().added, 10);
    EXPECT_EQ(phase->getJuiceDrunk().added, 0);
}

TEST_F(P006Test, ARightFruitDroppedOutsideReturnsAndCountsNothing) {
    P006* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* dialog = order(phase, "juice");
    ASSERT_NE(dialog, nullptr);
    // A copy of the name, so it does not depend on the container that recipeFruits returned.
    const std::string right = P006::recipeFruits(phase->getRecipe())[0];
    ZySprite* fruit = dialog->getSubSprite(right);
    const eng::Vec2 home = fruit->getPosition();
    drag(fruit, centre(fruit) + eng::Vec2(0.f, 150.f), 0.5f);
    EXPECT_EQ(phase->getFruitCount(), 0);
    EXPECT_TRUE(fruit->isVisible());
    EXPECT_TRUE(fruit->isEnabled());
    EXPECT_LT(fruit->getPosition().distance(home), 1.f);
    // The juicer takes no drag before a glass is chosen.
    drag(dialog->getSubLayer("juicerArea"), centre(dialog->getSubLayer("juicerArea")) + eng::Vec2(120.f, 0.f), 0.5f);
    // In the full run this button shows after the pour, so its absence means the drag poured
    // nothing.
    EXPECT_FALSE(dialog->getSubSprite("close")->isVisible());
}

// Leaving at any moment: in the middle of the juicer's run with a fruit held, and right after
// serving while the drinks fly to their places.
TEST_F(P006Test, LeavingInTheMiddleLeavesNothingBehind) {
    // Each pass enters the shop anew, so the second also shows that it can be opened after being
    // left halfway.
    for (int moment = 0; moment < 2; ++moment) {
        SCOPED_TRACE(moment);
        P006* phase = enter();
        ASSERT_NE(phase, nullptr);
        ZyLayerJson* dialog = order(phase, "juice");
        ASSERT_NE(dialog, nullptr);
        if (moment == 0) {
            const auto fruits = P006::recipeFruits(phase->getRecipe());
            for (const std::string& fruit : fruits) feed(dialog, fruit);
            // The short wait of 0.3 s, against 2.5 s elsewhere, leaves the juicer still running.
            drag(dialog->getSubLayer("lidArea"), centre(dialog->getSubLayer("lidArea")) + eng::Vec2(150.f, 300.f), 0.3f);
            // Finger 0 goes down and is not lifted until the map button has been tapped.
            m_harness.touchDown(0, centre(dialog->getSubSprite("grape")));
            m_harness.touchMove(0, centre(dialog->getSubSprite("grape")) + eng::Vec2(0.f, 80.f));
            m_harness.stepFrames(2);
        } else {
            makeJuice(phase, dialog, 3);
            // 0.1 s instead of the usual 1.2 s, so the drinks are still on their way.
            tap(dialog->getSubSprite("close"), 0.1f);
        }
        ASSERT_NE(phase->getMapButton(), nullptr);
        tap(phase->getMapButton(), 0.f);
        m_harness.touchUp(0, {10.f, 10.f});
        // The map's phase is not a P006, so the expected result is nullptr after the full 1200
        // frames, which gives leftover actions of the old scene plenty of time to run.
        EXPECT_EQ(visit<P006>(GameNumberMap), nullptr);
        m_harness.advance(3.f);
        ASSERT_FALSE(eng::Stage::getInstance().getRunningScene()->getChildren().empty());
        EXPECT_EQ(dynamic_cast<P006*>(eng::Stage::getInstance().getRunningScene()->getChildren().front()), nullptr);
    }
}

TEST_F(P006Test, ThePhotoIsKeptInTheAlbumAndTheFrameCloses) {
    P006* phase = enter();
    ASSERT_NE(phase, nullptr);
    ASSERT_NE(phase->getCameraButton(), nullptr);
    tap(phase->getCameraButton(), 1.f);
    NxModalDialog* photo = phase->getPhoneDialog();
    ASSERT_NE(photo, nullptr);
    auto* layout = dynamic_cast<ZyLayerJson*>(photo->getContentNode());
    ASSERT_NE(layout, nullptr);
    tap(layout->getSubSprite("yes"), 2.f);
    // Exactly 1 relies on the fresh state that SetUp prepares for each test.
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 1);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    EXPECT_EQ(m_platform.getCalls(31).size(), 0u) << "no interstitial after the first photo of the run";
}

} // namespace
