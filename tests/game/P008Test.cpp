// The map on the real frame loop: its places and thoughts lead to their phases, the town scrolls
// within its ends, the gift diary opens its box and keeps its arrangement across runs, and the
// album shows, deletes and shares the kept photos.

#include "PhaseFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Label.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "framework/utils/Common.h"
#include "game/MLove.h"
#include "game/P008.h"
#include "game/PhasePlaceholder.h"
#include "shell/PLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kActTemporaryFolder = 40;

class P008Test : public sdtest::PhaseTest {
protected:
    void SetUp() override {
        sdtest::PhaseTest::SetUp();
        registerPlaceholderPhases();
        m_platform.setAnswer(kActTemporaryFolder, m_dir.path());
        P008::resetRunState();
        // A later visit of the run, which opens where the map was left: at the town's left end.
        P008::setFirstVisit(false);
        P008::setLastMapPosX(P008::kMaxMapX);
        MUtils::initModelInfos();
    }
    void TearDown() override {
        P008::resetRunState();
        MUtils::resetForNewProcess();
        sdtest::PhaseTest::TearDown();
    }

    P008* map() {
        auto* phase = dynamic_cast<P008*>(P008::createSceneNode(nullptr));
        EXPECT_NE(phase, nullptr);
        return enter(phase);
    }
    /// The phase the loading scene on its way in is about to build, or 0 when none is.
    static int leavingTo() {
        eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
        if (auto* fade = dynamic_cast<eng::FadeTransition*>(scene)) scene = fade->getInScene();
        if (!scene) return 0;
        for (eng::Node* child : scene->getChildren())
            if (auto* loading = dynamic_cast<Loading*>(child)) return loading->getNextGameNumber();
        return 0;
    }
    static eng::Vec2 world(eng::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    void tapNode(eng::Node* node) { m_harness.tap(world(node)); }
    /// A new run: the stored values are read again from the settings file.
    void restart() {
        eng::Stage::getInstance().reset();
        auto& settings = eng::SettingsStore::getInstance();
        settings.flush();
        settings.setFilePath(m_dir / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initGiftInfo();
        MUtils::initLocalPhotos();
        P008::resetRunState();
        P008::setFirstVisit(false);
        P008::setLastMapPosX(P008::kMaxMapX);
        m_scene = m_harness.runScene();
        m_harness.advance(1.f);
    }
    ZyLayerJson* openDiary(P008* phase) {
        tapNode(phase->getDiaryButton());
        m_harness.advance(1.f);
        return phase->getDiary();
    }
    static ZySprite* gift(ZyLayerJson* diary, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "gift%03d", n);
        return diary->getSubSprite(name);
    }
    static void setGrade(int grade) {
        eng::SettingsStore::getInstance().setIntegerForKey(MLove::kGradeKey, grade);
    }
    /// A photo of one flat colour in the album's folder, entered as the newest.
    void keepPhoto(const std::string& name, eng::RgbaColor colour) {
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithColor(96, 170, colour, false));
        ASSERT_TRUE(image->saveToFile(MUtils::getLocalPhotoPath(name)));
        MUtils::localPhotos.push_back(name);
        MUtils::saveLocalPhotos();
    }
    /// What the screen shows at the world point `at` (the phase drawn on its own).
    static eng::RgbaColor screenAt(P008* phase, eng::Vec2 at) {
        if (!ZyUtils::captureScreen(phase, false)) return {};
        eng::Image* screen = ZyUtils::getLastScreenShotImage();
        return screen ? eng::test::pixelAt(*screen, int(at.x), int(at.y)) : eng::RgbaColor{};
    }
};

TEST_F(P008Test, RegisteredAsTheMap) {
    const PLoader* loader = PLoader::getLoader(GameNumberMap);
    ASSERT_NE(loader, nullptr);
    eng::Node* node = loader->getCreateSceneSelector()(nullptr);
    EXPECT_NE(dynamic_cast<P008*>(node), nullptr);
}

// Each place, brought to the middle of the screen, leads to its phase a second after its tap;
// a tap beside its drawn pixels does nothing.
TEST_F(P008Test, PlacesLeadToTheirPhases) {
    const GameNumber goesTo[P008::kPlaceCount] = {GameNumberDressUp,    GameNumberStory,  GameNumberSpa,
                                                  GameNumberMakeUp,     GameNumberMovieHouse,
                                                  GameNumberCoffee,     GameNumberOuting};
    for (int i = 0; i < P008::kPlaceCount; ++i) {
        SCOPED_TRACE(i);
        // The place's x in the town, brought to the screen's middle.
        P008* probe = P008::create();
        ASSERT_NE(probe, nullptr);
        const float townX = probe->getPlace(i)->getPosition().x;
        probe->cleanup();
        P008::setLastMapPosX(std::clamp(768.f - townX, P008::kMinMapX, P008::kMaxMapX));
        P008* phase = map();
        ZySprite* place = phase->getPlace(i);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->getTag(), i);
        const eng::Vec2 at = world(place);
        ASSERT_GT(at.x, 0.f);
        ASSERT_LT(at.x, 768.f);

        // Beside the building: the town under it takes the tap.
        m_harness.tap(at + eng::Vec2(-145.f, 155.f));
        m_harness.advance(1.2f);
        EXPECT_EQ(leavingTo(), 0);

        m_harness.tap(at + eng::Vec2(0.f, -60.f));
        EXPECT_FALSE(phase->getSceneJson()->isEnabled()) << "the map waits for the way out";
        EXPECT_NE(phase->getSceneJson()->getChildByName("particles/map_003.plist"), nullptr);
        m_harness.advance(0.8f);
        EXPECT_EQ(leavingTo(), 0) << "not before a second";
        m_harness.advance(0.4f);
        EXPECT_EQ(leavingTo(), int(goesTo[i]));
        eng::Stage::getInstance().reset();
        Loading::s_isLoading = false;
        m_scene = m_harness.runScene();
    }
}

// Mira thinks of the beauty phases while the town's left part shows, Kevin of the dates on its
// right; a thought never repeats the last one and leads where it shows.
TEST_F(P008Test, ThoughtsComeEveryEightSecondsAndLeadToTheirActivity) {
    struct Side {
        float mapX;
        int first;
        bool boy;
    };
    for (const Side& side : {Side{P008::kMaxMapX, 2, false}, Side{P008::kMinMapX, 5, true}}) {
        SCOPED_TRACE(side.boy ? "Kevin" : "Mira");
        P008::setLastMapPosX(side.mapX);
        P008* phase = map();
        ZySprite* bubble = side.boy ? phase->getBoyBubble() : phase->getGirlBubble();
        ZySprite* other = side.boy ? phase->getGirlBubble() : phase->getBoyBubble();
        ASSERT_NE(bubble, nullptr);
        m_harness.advance(5.8f);
        EXPECT_FALSE(bubble->isVisible());
        m_harness.advance(0.4f);
        ASSERT_TRUE(bubble->isVisible());
        EXPECT_FALSE(other->isVisible());
        int last = bubble->getTag();
        for (int tip = 0; tip < 5; ++tip) {
            EXPECT_GE(bubble->getTag(), side.first);
            EXPECT_LE(bubble->getTag(), side.first + 2);
            char file[48];
            std::snprintf(file, sizeof file, "game/map/bubble/bubble%03d.png", bubble->getTag() - 1);
            EXPECT_EQ(bubble->getSpriteFileName(), file);
            m_harness.advance(2.f);
            EXPECT_FALSE(bubble->isVisible()) << "shown for two seconds";
            m_harness.advance(6.f);
            ASSERT_TRUE(bubble->isVisible());
            EXPECT_NE(bubble->getTag(), last);
            last = bubble->getTag();
        }
        tapNode(bubble);
        m_harness.stepFrames(2);
        EXPECT_EQ(leavingTo(), last);
        eng::Stage::getInstance().reset();
        Loading::s_isLoading = false;
        m_scene = m_harness.runScene();
    }
}

// The first visit of a run pans across the town, then the map follows the finger sideways only,
// within its ends; a later visit opens where the last one was left.
TEST_F(P008Test, FirstVisitPansThenTheTownScrollsWithinItsEnds) {
    P008::resetRunState();
    P008* phase = map();
    ZyLayerJson* town = phase->getSceneJson();
    EXPECT_FLOAT_EQ(town->getPositionX(), P008::kMinMapX);
    EXPECT_FALSE(town->isEnabled());
    m_harness.advance(4.2f);
    EXPECT_NEAR(town->getPositionX(), P008::kMaxMapX, 0.5f);
    EXPECT_TRUE(town->isEnabled());

    const float y = town->getPositionY();
    m_harness.drag({600.f, 300.f}, {200.f, 420.f});
    EXPECT_NEAR(town->getPositionX(), P008::kMaxMapX - 400.f, 1.f);
    EXPECT_FLOAT_EQ(town->getPositionY(), y);
    m_harness.drag({100.f, 300.f}, {700.f, 300.f});
    EXPECT_FLOAT_EQ(town->getPositionX(), P008::kMaxMapX);

    phase->onExitTransitionDidStart();
    EXPECT_FLOAT_EQ(P008::getLastMapPosX(), P008::kMaxMapX);
    P008::setLastMapPosX(-500.f);
    EXPECT_FLOAT_EQ(map()->getSceneJson()->getPositionX(), -500.f);
}

// Dragged left into the town's right end, Mira's "that's the end" line plays once while it plays.
TEST_F(P008Test, TheLeftLimitLinePlaysOnce) {
    P008::setLastMapPosX(-900.f);
    P008* phase = map();
    auto voices = []() {
        int n = 0;
        for (int id : eng::AudioEngine::getActiveIds()) {
            const std::string file = eng::AudioEngine::getFile(id);
            n += file.find("Kevin006") != std::string::npos || file.find("Kevin007") != std::string::npos;
        }
        return n;
    };
    EXPECT_EQ(voices(), 0);
    m_harness.touchDown(0, {700.f, 300.f});
    for (float x = 680.f; x >= 100.f; x -= 20.f) {
        m_harness.touchMove(0, {x, 300.f});
        m_harness.stepFrames(1);
    }
    m_harness.touchUp(0, {100.f, 300.f});
    m_harness.stepFrames(1);
    EXPECT_FLOAT_EQ(phase->getSceneJson()->getPositionX(), P008::kMinMapX);
    EXPECT_EQ(voices(), 1);
}

// Grade 4 with no gift waiting: gifts 1 to 3 are on the page, the heart says the next comes at
// level 5, and the box idles out of reach.
TEST_F(P008Test, DiaryAtGradeFourWithNoGiftWaiting) {
    setGrade(4);
    P008* phase = map();
    ZyLayerJson* diary = openDiary(phase);
    ASSERT_NE(diary, nullptr);
    EXPECT_FALSE(phase->getDiaryButton()->isVisible());
    for (int n = 1; n <= P008::kDiaryGiftCount; ++n)
        EXPECT_EQ(gift(diary, n)->isVisible(), n <= 3) << n;
    auto* text = dynamic_cast<eng::Label*>(diary->getSubNode("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getString(), "5");
    EXPECT_TRUE(diary->getSubNode("heart")->isVisible());
    ZySkeletonAnimation* box = diary->getSubSkeleton("ani_box");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->getAnimationName(), "aniIdle");

    // On screen: the bear is drawn where gift 1 stands, the page shows where gift 4 would.
    const eng::RgbaColor bear = screenAt(phase, world(gift(diary, 1)) + eng::Vec2(-30.f, 0.f));
    const eng::RgbaColor page = screenAt(phase, world(gift(diary, 4)));
    EXPECT_FALSE(eng::test::near(bear, page, 20));
    EXPECT_TRUE(eng::test::near(page, {255, 248, 240, 255}, 6)) << int(page.r) << "," << int(page.g);

    // The back key closes the diary (it does not ask about going home), as the close button would.
    m_platform.clearCalls();
    eng::KeyEvent back(eng::KeyCode::Back, false);
    eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&back);
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getDiary(), nullptr);
    EXPECT_TRUE(phase->getDiaryButton()->isVisible());
    EXPECT_TRUE(m_platform.getCalls(sdtest::kActYesNo).empty());
}

// Two gifts waiting: the box stands by with the first; opening it puts that gift on the page and
// makes the second the box's next gift; opening that one leaves the heart with the next level.
TEST_F(P008Test, AWaitingGiftOpensAndTheNextTakesItsPlace) {
    setGrade(5);
    MUtils::addGradeGift(1);
    MUtils::addGradeGift(5);
    P008* phase = map();
    EXPECT_NE(phase->getDiaryButton()->getChildByName("particles/show_001.plist"), nullptr);
    ZyLayerJson* diary = openDiary(phase);
    ASSERT_NE(diary, nullptr);
    ZySkeletonAnimation* box = diary->getSubSkeleton("ani_box");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->getTag(), 1);
    EXPECT_EQ(box->getAnimationName(), "aniStandby");
    EXPECT_FALSE(diary->getSubNode("heart")->isVisible());
    EXPECT_FALSE(diary->getSubNode("text")->isVisible());
    EXPECT_FALSE(gift(diary, 1)->isVisible()) << "still in the box";
    EXPECT_TRUE(gift(diary, 3)->isVisible());
    EXPECT_FALSE(gift(diary, 4)->isVisible());

    const eng::Vec2 home = box->getPosition();
    tapNode(box);
    EXPECT_EQ(MUtils::getGradeGifts(), std::vector<int>{5});
    EXPECT_FALSE(box->isEnabled());
    m_harness.advance(0.6f);
    EXPECT_EQ(box->getAnimationName(), "aniJump");
    m_harness.advance(2.f);
    EXPECT_TRUE(gift(diary, 1)->isVisible()) << "the bear flew out onto the page";
    EXPECT_EQ(box->getPosition(), home);
    EXPECT_EQ(box->getTag(), 4) << "level 5 brings gift 4";
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->getAnimationName(), "aniStandby");

    tapNode(box);
    m_harness.advance(3.f);
    EXPECT_TRUE(MUtils::getGradeGifts().empty());
    EXPECT_TRUE(gift(diary, 4)->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Label*>(diary->getSubNode("text"))->getString(), "8");
    EXPECT_TRUE(diary->getSubNode("heart")->isVisible());
    EXPECT_EQ(box->getAnimationName(), "aniIdle");

    tapNode(diary->getSubNode("close"));
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getDiaryButton()->getChildByName("particles/show_001.plist"), nullptr);
}

// A gift dragged to a new place stays there and in front after a restart; a damaged stored
// place is left for the picture's own, and nothing else is lost.
TEST_F(P008Test, ADraggedGiftKeepsItsPlaceAndStaysInFrontAfterARestart) {
    setGrade(3);
    P008* phase = map();
    ZyLayerJson* diary = openDiary(phase);
    ASSERT_NE(diary, nullptr);
    ZySprite* bear = gift(diary, 1);
    const eng::Vec2 from = world(bear);
    m_harness.drag(from, from + eng::Vec2(180.f, -120.f));
    m_harness.advance(0.5f);
    const eng::Vec2 moved = bear->getPosition();
    EXPECT_NEAR(moved.x, 280.f, 1.f);
    EXPECT_NEAR(moved.y, 400.f, 1.f);
    // Dragged far past the page's edge, the ribbon stops inside it.
    ZySprite* ribbon = gift(diary, 3);
    m_harness.drag(world(ribbon), world(ribbon) + eng::Vec2(400.f, 300.f));
    m_harness.advance(0.5f);
    EXPECT_NEAR(ribbon->getPositionX(), ribbon->getParent()->getContentSize().width - ribbon->getContentSize().width * 0.5f,
                1.f);
    auto& settings = eng::SettingsStore::getInstance();
    EXPECT_EQ(settings.getStringForKey(P008::giftPositionKey(1)), "{280,400}");
    const int bearZ = settings.getIntegerForKey(P008::giftZOrderKey(1));
    EXPECT_GT(settings.getIntegerForKey(P008::giftZOrderKey(3)), bearZ) << "the ribbon went in front later";

    // The bear again: last touched, it is in front of every other gift.
    m_harness.tap(world(bear));
    m_harness.advance(0.5f);
    settings.setStringForKey(P008::giftPositionKey(2), "{12,oops");
    settings.setStringForKey("localPhotos", "20270104101500.png");
    settings.flush();

    restart();
    phase = map();
    diary = openDiary(phase);
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(gift(diary, 1)->getPosition(), moved);
    for (int n = 2; n <= 3; ++n)
        EXPECT_GT(gift(diary, 1)->getLocalZOrder(), gift(diary, n)->getLocalZOrder()) << n;
    EXPECT_EQ(gift(diary, 2)->getPosition(), eng::Vec2(300.f, 520.f)) << "its own place";
    EXPECT_EQ(settings.getIntegerForKey(MLove::kGradeKey), 3);
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>{"20270104101500.png"});
}

// Three kept photos, newest first; deleting the middle one removes its file and its entry and
// moves the older one up; deleting the newest then removes the right file.
TEST_F(P008Test, DeletingTheMiddleOfThreePhotos) {
    const std::string names[3] = {"20270104100000.png", "20270104100100.png", "20270104100200.png"};
    keepPhoto(names[0], {238, 127, 166, 255});
    keepPhoto(names[1], {169, 214, 245, 255});
    keepPhoto(names[2], {168, 230, 207, 255});
    MUtils::newPicturePending = true;
    P008* phase = map();
    EXPECT_EQ(phase->getPhoneButton()->getActionByTag(MUtils::kTagBreathing) != nullptr, true);
    tapNode(phase->getPhoneButton());
    EXPECT_FALSE(MUtils::newPicturePending);
    m_harness.advance(1.f);
    ZyLayerJson* album = phase->getAlbum();
    ASSERT_NE(album, nullptr);
    for (int k = 1; k <= 4; ++k) {
        eng::Node* row = phase->getAlbumRow(k);
        ASSERT_NE(row, nullptr);
        eng::Node* frame = row->getChildByName("layer");
        EXPECT_EQ(frame->getChildByName("picture2") != nullptr, k <= 3) << k;
        EXPECT_EQ(frame->getTag(), k <= 3 ? 3 - k : -1) << k;
        EXPECT_EQ(row->getChildByName("trashCan")->isVisible(), k <= 3) << k;
        EXPECT_EQ(frame->getChildByName("picture")->isVisible(), k > 3) << k;
    }
    // The newest photo fills the top row's window (the row drawn on its own).
    eng::Node* top = phase->getAlbumRow(1)->getChildByName("layer");
    ASSERT_NE(ZyUtils::captureScreen(top, eng::Rect(0.f, 0.f, 280.f, 460.f), false), nullptr);
    const eng::RgbaColor newest = eng::test::pixelAt(*ZyUtils::getLastScreenShotImage(), 140, 300);
    EXPECT_TRUE(eng::test::near(newest, {168, 230, 207, 255}, 8))
        << int(newest.r) << "," << int(newest.g) << "," << int(newest.b);

    // The second row's trash can is below the album's view: scroll it up first.
    eng::Node* middle = phase->getAlbumRow(2);
    eng::Node* oldest = phase->getAlbumRow(3);
    eng::Node* trash = middle->getChildByName("trashCan");
    m_harness.tap(world(trash));
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 3) << "outside the album's view";
    m_harness.drag({384.f, 300.f}, {384.f, 700.f});
    m_harness.advance(1.f);

    const float oldestY = oldest->getPositionY();
    m_harness.tap(world(trash));
    m_harness.advance(0.5f);
    EXPECT_EQ(MUtils::getLocalPhotos(), (std::vector<std::string>{names[0], names[2]}));
    EXPECT_FALSE(std::filesystem::exists(MUtils::getLocalPhotoPath(names[1])));
    EXPECT_TRUE(std::filesystem::exists(MUtils::getLocalPhotoPath(names[0])));
    EXPECT_NEAR(oldest->getPositionY(), oldestY + P008::kAlbumRowStep, 0.5f);
    EXPECT_EQ(middle->getPosition(), eng::Vec2(2.5f, -3585.f));
    EXPECT_FLOAT_EQ(middle->getScaleY(), 1.f);

    P008* same = phase;
    same->onPhotoTrashClick(phase->getAlbumRow(1)->getChildByName("trashCan"));
    m_harness.advance(0.5f);
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>{names[0]});
    EXPECT_FALSE(std::filesystem::exists(MUtils::getLocalPhotoPath(names[2])));
    EXPECT_TRUE(std::filesystem::exists(MUtils::getLocalPhotoPath(names[0])));

    // Sharing the kept one hands its own file to the platform, with no text.
    m_platform.clearCalls();
    same->onPhotoShareClick(oldest->getChildByName("share"));
    const auto shares = m_platform.getCalls(sdtest::kActShare);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_NE(shares[0].text.find("|" + MUtils::getLocalPhotoPath(names[0]) + "|"), std::string::npos)
        << shares[0].text;
    EXPECT_EQ(shares[0].text.back(), '|') << "no text";
}

// The album shows only its own photos: files of other names in the folder, stored names that are
// not photo names and photos whose file is gone leave their rows empty.
TEST_F(P008Test, TheAlbumIgnoresFilesThatAreNotItsOwn) {
    keepPhoto("20270104110000.png", {238, 127, 166, 255});
    for (const char* stranger : {"SweetDaysholiday.png", "SweetDays20270104110100.jpg"})
        std::filesystem::copy_file(MUtils::getLocalPhotoPath("20270104110000.png"), m_dir / stranger);
    eng::SettingsStore::getInstance().setStringForKey(
        "localPhotos", "20270104110000.png|../../settings.xml|holiday.png|20270104110200.png");
    eng::SettingsStore::getInstance().flush();
    MUtils::initLocalPhotos();
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 2);
    P008* phase = map();
    phase->showPhone();
    m_harness.advance(1.f);
    int shown = 0;
    for (int k = 1; phase->getAlbumRow(k); ++k)
        shown += phase->getAlbumRow(k)->getChildByName("layer")->getChildByName("picture2") != nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(phase->getAlbumRow(1)->getChildByName("layer")->getTag(), -1) << "the newest file is gone";
    EXPECT_EQ(phase->getAlbumRow(2)->getChildByName("layer")->getTag(), 0);
}

// A gift granted since the last visit flies into the diary button in a reward box.
TEST_F(P008Test, ANewGiftFliesIntoTheDiary) {
    MUtils::addGradeGift(1);
    ASSERT_TRUE(MUtils::newGiftPending);
    P008* phase = map();
    phase->onEnterTransitionDidFinish();
    EXPECT_FALSE(MUtils::newGiftPending);
    m_harness.advance(1.f);
    bool boxUp = false;
    for (eng::Node* child : phase->getChildren())
        for (eng::Node* inner : child->getChildren())
            boxUp = boxUp || dynamic_cast<ZySkeletonAnimation*>(inner);
    EXPECT_TRUE(boxUp);
    m_harness.advance(1.5f);
    EXPECT_NE(phase->getDiaryButton()->getActionByTag(P008::kTagJiggle), nullptr);
    m_harness.advance(1.f);
    EXPECT_NE(phase->getDiaryButton()->getChildByName("particles/show_001.plist"), nullptr);
}

// Home: the button asks first; yes starts a new game on the home page, no stays.
TEST_F(P008Test, HomeAsksBeforeStartingANewGame) {
    P008* phase = map();
    MUtils::getModelInfo()->dress = "005";
    tapNode(phase->getHomeButton());
    m_harness.stepFrames(3);
    ASSERT_EQ(m_platform.getCalls(sdtest::kActYesNo).size(), 1u);
    m_platform.deliver({0, "No", sdtest::kActYesNo});
    m_platform.update();
    m_harness.stepFrames(3);
    EXPECT_EQ(leavingTo(), 0);
    tapNode(phase->getHomeButton());
    m_harness.stepFrames(3);
    m_platform.deliver({1, "Yes", sdtest::kActYesNo});
    m_platform.update();
    m_harness.stepFrames(3);
    EXPECT_EQ(leavingTo(), int(GameNumberWelcome));
    EXPECT_EQ(MUtils::getModelInfo()->dress, "001");
}

// Left in the middle of everything at once (the pan, a thought, the diary's box flight, a
// building's idle), the map leaves nothing behind that fires later.
TEST_F(P008Test, LeavingInTheMiddleLeavesNothingBehind) {
    P008::resetRunState();
    setGrade(5);
    MUtils::addGradeGift(1);
    MUtils::addGradeGift(5);
    P008* phase = map();
    phase->onEnterTransitionDidFinish();
    m_harness.advance(1.f);
    phase->showBubbleTip();
    phase->playBuildingIdle();
    ZyLayerJson* diary = openDiary(phase);
    ASSERT_NE(diary, nullptr);
    tapNode(diary->getSubSkeleton("ani_box"));
    m_harness.advance(0.3f);
    eng::Stage::getInstance().reset();
    m_scene = m_harness.runScene();
    m_harness.advance(5.f);
    EXPECT_EQ(leavingTo(), 0);
}

} // namespace
