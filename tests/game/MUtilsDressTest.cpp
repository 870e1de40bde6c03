/*
 * Checks how MUtils dresses the heroine skeleton: item numbers become picture files, pictures go
 * into the slots of their category, hair becomes a skin, and some props show a companion instead
 * of a picture. The fixture builds her in a scene with a recording platform; the tests then call
 * single setters, or fill the shared MModelInfo and call setDressInfo(), and read slots, skins and
 * effect points back. The look is shared state, so the fixture resets it before and after each
 * test. The last test reads pixels from a drawn frame.
 */
#include "HeadlessGL.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"
#include "TestMedia.h"

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Skeleton.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/utils/ZyUtils.h"
#include "game/MUtils.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The request number under which the recording platform hands out the test's folder. It must equal
// the number the tested code asks with, otherwise the answer is never used.
constexpr int kActionTemporaryFolder = 40;
// getSkeletonSlotFilename() puts no separator between folder and slot, so these prefixes are
// joined to the slot name just as they are.
const std::string F1 = MUtils::kClothesFolder;
const std::string F2 = MUtils::kAccessoriesFolder;

/// The heroine skeleton from the cooked resources, standing as the dress-up phase puts her (at
/// (388, 220), scale 0.9) in a layer that also holds the two companions.
class MUtilsDressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skeletons need a GL context for their textures, so without one the set-up stops here
        // and the test body does not run.
        ASSERT_NE(eng::test::headlessContext(768, 1363), nullptr);
        // Installed before ZyUtils and MUtils are reset, so what they ask for from now on goes to
        // this platform and not to one from an earlier test.
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        MUtils::resetForNewProcess();
        eng::Scene* scene = m_harness.runScene();
        m_layer = eng::Layer::create();
        scene->addChild(m_layer);
        m_model =
            ZySkeletonAnimation::createWithFile("game/spine/mira/mira.json", "game/spine/mira/mira.atlas");
        ASSERT_NE(m_model, nullptr);
        m_model->setPosition({388.f, 220.f});
        m_model->setScale(0.9f);
        m_layer->addChild(m_model);
        // One name serves as folder, file, node name and bone name, so the four must stay equal.
        // The companions start hidden and are siblings of the model, not its children; the binding
        // is what makes them follow her bones.
        for (const char* name : {"dog", "qiqiu"}) {
            const std::string path = std::string("game/spine/") + name + "/" + name;
            ZySkeletonAnimation* companion =
                ZySkeletonAnimation::createWithFile(path + ".json", path + ".atlas");
            ASSERT_NE(companion, nullptr) << name;
            companion->setName(name);
            companion->setVisible(false);
            m_layer->addChild(companion);
            m_model->bindNodeToBone(companion, name);
        }
        m_harness.stepFrames(1);
    }
    void TearDown() override {
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        // m_platform dies with the fixture, so the installed pointer has to be taken back before
        // that.
        plat::PlatformSide::install(nullptr);
    }

    /// What each slot of `word` shows: its picture file, or "" when it shows none of ours.
    std::map<std::string, std::string> shown(const std::string& word) const {
        std::map<std::string, std::string> out;
        // getSlotPictureFile() tells a slot cleared on purpose (kNoPicture) from one that still
        // has the skeleton's own picture, so comparing the whole map also catches a slot that was
        // never touched.
        for (const std::string& slot : MUtils::getDressSlots(word))
            out[slot] = m_model->getSlotPictureFile(slot);
        return out;
    }
    /// Every slot of `word` cleared except `worn`.
    static std::map<std::string, std::string> expect(const std::string& word,
                                                     const std::map<std::string, std::string>& worn) {
        std::map<std::string, std::string> out;
        for (const std::string& slot : MUtils::getDressSlots(word))
            out[slot] = worn.count(slot) ? worn.at(slot) : MUtils::kNoPicture;
        return out;
    }
    /// A figure point of the drawings (x right, y down from the top, soles on 880) on screen.
    static eng::Vec2 screen(float figureX, float figureY) {
        // (240, 880) in the drawings is where the model stands, (388, 220) on screen; y is flipped
        // and 0.9 is her scale. For example (270, 600) gives x = 388 + 0.9 * 30 = 415 and y = 220
        // + 0.9 * 280 = 472. Change this together with the position and scale in SetUp().
        return {388.f + 0.9f * (figureX - 240.f), 220.f + 0.9f * (880.f - figureY)};
    }
    eng::RgbaColor pixel(eng::Vec2 at) {
        // Draws the layer anew on each call, so the colour belongs to the current pose. The
        // pixel's y counts up from the bottom, as in screen().
        eng::Image* frame = eng::test::renderNode(*m_layer, 768, 1363);
        return eng::test::pixelAt(*frame, int(at.x), int(at.y));
    }

    // Members are destroyed in reverse order, so the harness goes before the platform, the
    // temporary folder and the search path. The raw pointers to layer and model own nothing; the
    // scene tree keeps those nodes alive.
    sdtest::ScopedSearchPath m_resources{std::string(SD_BINARY_DIR) + "/resources/"};
    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    eng::Layer* m_layer = nullptr;
    ZySkeletonAnimation* m_model = nullptr;
};

TEST(MUtilsDress, SlotFileNamesAndItemNumbers) {
    struct Case {
        std::string folder, slot;
        int number;
        bool doubleSeparator;
        std::string expected;
    };
    // Numbers are padded to three digits but not cut, so 1234 stays whole. The flag chooses
    // between two underscores and one before the slot name, because the picture files differ in
    // this.
    const Case cases[] = {
        {F1, "s", 3, true, F1 + "s/cloth003__s.png"},
        {F1, "shoe", 4, true, F1 + "shoe/cloth004__shoe.png"},
        {F2, "tiara", 1, false, F2 + "tiara/cloth001_tiara.png"},
        {F2, "bracelet02", 12, true, F2 + "bracelet02/cloth012__bracelet02.png"},
        {"", "x", 1234, false, "x/cloth1234_x.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MUtils::getSkeletonSlotFilename(c.folder, c.slot, c.number, c.doubleSeparator), c.expected);
    // Reading stops at the first character that is not a digit: 12a gives 12, while x1 has no
    // leading digit and gives 0.
    const std::pair<const char*, int> numbers[] = {{"", 0},  {"001", 1}, {"015", 15},
                                                   {"7", 7}, {"x1", 0},  {"12a", 12}};
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(MUtils::getItemNumber(text), number) << '"' << text << '"';
}

// The dressing tables, read back from the slots after each change (a slot only reports a picture
// that really loaded).
TEST_F(MUtilsDressTest, EachItemFillsExactlyTheSlotsOfItsTable) {
    struct Case {
        std::string word, number;
        std::map<std::string, std::string> worn;
    };
    const std::string t15 = "cloth015__";
    // Clothes use the item number as it is, accessories the number less one: waist 003 loads
    // cloth003, tiara 002 loads cloth001. Tiara 001 therefore puts nothing on. Prop 009 leaves its
    // slots cleared because it shows a companion instead.
    const Case cases[] = {
        {"dress",
         "015",
         {{"t", F1 + "t/cloth015__t.png"},
          {"t01", F1 + "t01/cloth015__t01.png"},
          {"t02", F1 + "t02/cloth015__t02.png"},
          {"t03", F1 + "t03/cloth015__t03.png"},
          {"t04", F1 + "t04/cloth015__t04.png"},
          {"t05", F1 + "t05/cloth015__t05.png"}}},
        {"dress", "001", {{"t", F1 + "t/cloth001__t.png"}}},
        {"dress",
         "013",
         {{"t", F1 + "t/cloth013__t.png"},
          {"t02", F1 + "t02/cloth013__t02.png"},
          {"t04", F1 + "t04/cloth013__t04.png"}}},
        {"dress", "", {}},
        {"waist", "003", {{"s", F1 + "s/cloth003__s.png"}, {"s01", F1 + "s01/cloth003__s01.png"}}},
        {"waist",
         "007",
         {{"s", F1 + "s/cloth007__s.png"},
          {"s01", F1 + "s01/cloth007__s01.png"},
          {"s02", F1 + "s02/cloth007__s02.png"}}},
        {"pants", "005", {{"x", F1 + "x/cloth005__x.png"}, {"x01", F1 + "x01/cloth005__x01.png"}}},
        {"pants", "002", {{"x", F1 + "x/cloth002__x.png"}}},
        {"shoe", "004", {{"shoe", F1 + "shoe/cloth004__shoe.png"}}},
        {"tiara", "001", {}},
        {"tiara", "002", {{"tiara", F2 + "tiara/cloth001_tiara.png"}}},
        {"tiara", "017", {}}, // no such picture: cleared, nothing put on
        {"necklace", "016", {{"necklace", F2 + "necklace/cloth015_necklace.png"}}},
        {"earings", "003", {{"earings", F2 + "earings/cloth002_earings.png"}}},
        {"bracelet", "002", {{"bracelet01", F2 + "bracelet01/cloth001__bracelet01.png"}}},
        {"bracelet", "008", {{"bracelet02", F2 + "bracelet02/cloth007__bracelet02.png"}}},
        {"prop",
         "002",
         {{"prop_02", F2 + "prop/02/cloth001_prop.png"}, {"prop01", F2 + "prop01/cloth001_prop01.png"}}},
        {"prop", "003", {{"prop_01", F2 + "prop/01/cloth002_prop.png"}}},
        {"prop", "012", {{"prop_03", F2 + "prop/03/cloth011_prop.png"}}},
        {"prop",
         "014",
         {{"prop_05", F2 + "prop/05/cloth013_prop.png"}, {"prop02", F2 + "prop02/cloth013_prop02.png"}}},
        {"prop", "009", {}},
    };
    // Each case starts from a full outfit of that category, so clearing is checked too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " " + c.number);
        // Bracelets start from 008, pants and shoes from 010, the rest from 015. A starting number
        // without a picture would leave the slots empty, and the clearing would go untested.
        const bool tenItems = c.word == "pants" || c.word == "shoe";
        MUtils::setDressItem(m_model, c.word, c.word == "bracelet" ? "008" : tenItems ? "010" : "015");
        // Prop 002 fills two slots, prop_02 and prop01, so the case that follows has pictures to
        // clear.
        if (c.word == "prop") MUtils::setDressItem(m_model, "prop", "002");
        MUtils::setDressItem(m_model, c.word, c.number);
        EXPECT_EQ(shown(c.word), expect(c.word, c.worn));
    }
}

TEST_F(MUtilsDressTest, HairIsASkinPerStyle) {
    const std::pair<const char*, const char*> cases[] = {
        {"003", "hair03"}, {"", "hair01"}, {"010", "hair10"}};
    for (const auto& [number, skin] : cases) {
        // The number becomes a two-digit skin name, 003 giving hair03, and the call returns the
        // effect point, which lies 20 above the face slot.
        const eng::Vec2 point = MUtils::setHair(m_model, number);
        ASSERT_NE(m_model->getSkeleton()->getSkin(), nullptr);
        EXPECT_EQ(m_model->getSkeleton()->getSkin()->getName(), skin);
        EXPECT_EQ(point, m_model->getSlotWorldPosition("face") + eng::Vec2(0.f, 20.f));
    }
    // Relies on the last case of the loop having left hair10 on.
    MUtils::setHair(m_model, "042");
    EXPECT_EQ(m_model->getSkeleton()->getSkin()->getName(), "hair10")
        << "a style that does not exist changes nothing";
}

// The bracelet and prop points depend on what the look still stores (the item coming off).
TEST_F(MUtilsDressTest, EffectPointsFollowTheStoredItemWhenNothingIsPutOn) {
    // Points into the shared look, so what is written here is seen by the next setter call.
    MModelInfo* look = MUtils::getModelInfo();
    struct Case {
        std::string stored, chosen;
        eng::Vec2 point;
    };
    // The chosen item decides first, the stored one second. Item 001 puts nothing on, so with 008
    // stored the point is that of 008, (538, 503), and with 002 stored it is (256, 553).
    const Case bracelets[] = {{"", "003", {256.f, 553.f}},
                              {"", "009", {538.f, 503.f}},
                              {"008", "001", {538.f, 503.f}},
                              {"002", "001", {256.f, 553.f}},
                              {"", "001", {256.f, 553.f}}};
    for (const Case& c : bracelets) {
        look->bracelet = c.stored;
        EXPECT_EQ(MUtils::setBracelet(m_model, c.chosen), c.point) << c.stored << " -> " << c.chosen;
    }
    // Read once before the loop. No frame is stepped in this test, so the bones stay still and the
    // points can be compared exactly.
    const eng::Vec2 leftHand = m_model->getSlotWorldPosition("prop_01");
    const eng::Vec2 rightHand = m_model->getSlotWorldPosition("prop_02");
    const eng::Vec2 back = m_model->getSlotWorldPosition("prop_03");
    const eng::Vec2 dog = m_model->getBoneWorldPosition("dog");
    const eng::Vec2 balloon = m_model->getBoneWorldPosition("qiqiu");
    EXPECT_NE(leftHand, rightHand);
    // Here too 001 puts nothing on, and 017 behaves the same: with 009 stored, choosing 017 still
    // returns the dog's point.
    const Case props[] = {{"", "005", leftHand},   {"", "004", rightHand},
                          {"", "012", back},       {"", "011", {360.f, 780.f}},
                          {"", "009", dog},        {"", "016", balloon},
                          {"016", "001", balloon}, {"007", "001", {360.f, 780.f}},
                          {"004", "", rightHand},  {"012", "001", back},
                          {"009", "017", dog},     {"", "001", leftHand}};
    for (const Case& c : props) {
        look->prop = c.stored;
        EXPECT_EQ(MUtils::setProp(m_model, c.chosen), c.point) << c.stored << " -> " << c.chosen;
    }
    const std::pair<std::string, eng::Vec2> fixed[] = {
        {"waist", {405.f, 840.f}},  {"pants", {405.f, 555.f}}, {"dress", {400.f, 765.f}},
        {"shoe", {435.f, 278.f}},   {"tiara", {353.f, 945.f}}, {"necklace", {360.f, 780.f}},
        {"earings", {360.f, 860.f}}};
    for (const auto& [word, point] : fixed)
        EXPECT_EQ(MUtils::setDressItem(m_model, word, "002"), point) << word;
}

TEST_F(MUtilsDressTest, PropsShowOneCompanionAtATime) {
    eng::Node* dog = m_layer->getChildByName("dog");
    eng::Node* balloon = m_layer->getChildByName("qiqiu");
    MUtils::setProp(m_model, "016");
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_FALSE(dog->isVisible());
    // The look now stores the balloon prop while 009 is put on. The point returned must be the
    // dog's, so the chosen item wins over the stored one.
    MUtils::getModelInfo()->prop = "016";
    EXPECT_EQ(MUtils::setProp(m_model, "009"), m_model->getBoneWorldPosition("dog"));
    EXPECT_TRUE(dog->isVisible());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(static_cast<ZySkeletonAnimation*>(dog)->getPlayingAnimationName(0), "aniIdle")
        << "it idles once shown";
    // 003 is a picture prop, so neither companion may remain on show.
    MUtils::setProp(m_model, "003");
    EXPECT_FALSE(dog->isVisible());
    EXPECT_FALSE(balloon->isVisible());
    // Bound to her bones, the companions stand where the bones are.
    MUtils::setProp(m_model, "009");
    // A bound node is moved to its bone during a frame, so its position is compared only after
    // one.
    m_harness.stepFrames(1);
    EXPECT_NEAR(dog->getPosition().x, m_model->getBoneWorldPosition("dog").x, 0.5f);
}

TEST_F(MUtilsDressTest, TheWholeLookAtOnceAndAnEmptyLookTakesEverythingOff) {
    MModelInfo* look = MUtils::getModelInfo();
    *look = MModelInfo{};
    look->hair = "004";
    look->waist = "007";
    look->pants = "001";
    look->shoe = "003";
    look->tiara = "002";
    look->bracelet = "009";
    look->prop = "016";
    // Categories without an item are dressed too, which means cleared: slot t below ends with no
    // picture. Bracelet 009 shows cloth008, as accessories count one lower.
    MUtils::setDressInfo(m_model);
    EXPECT_EQ(m_model->getSkeleton()->getSkin()->getName(), "hair04");
    EXPECT_EQ(m_model->getSlotPictureFile("s02"), F1 + "s02/cloth007__s02.png");
    EXPECT_EQ(m_model->getSlotPictureFile("x01"), F1 + "x01/cloth001__x01.png");
    EXPECT_EQ(m_model->getSlotPictureFile("bracelet02"), F2 + "bracelet02/cloth008__bracelet02.png");
    EXPECT_EQ(m_model->getSlotPictureFile("t"), MUtils::kNoPicture);
    EXPECT_TRUE(m_layer->getChildByName("qiqiu")->isVisible());

    *look = MModelInfo{};
    MUtils::setDressInfo(m_model);
    // Runs over the slots of each category MUtils lists, so a picture left over from the first
    // look is found wherever it sits.
    for (const std::string& word : MUtils::getDressCategories()) {
        for (const std::string& slot : MUtils::getDressSlots(word))
            EXPECT_EQ(m_model->getSlotPictureFile(slot), MUtils::kNoPicture) << slot;
    }
    EXPECT_EQ(m_model->getSkeleton()->getSkin()->getName(), "hair01");
    EXPECT_FALSE(m_layer->getChildByName("qiqiu")->isVisible());
    EXPECT_FALSE(m_model->isScheduled(MUtils::kRefreshFaceKey)) << "no made-up face, nothing to refresh";
}

TEST_F(MUtilsDressTest, MadeUpFaceStaysOnTheSkeletonEveryFrame) {
    const std::string face = MUtils::getMakeupFacePath();
    // The picture has to exist before setDressInfo(), because that is when the refresh gets
    // scheduled; the test above shows that without a face nothing is scheduled. The path comes
    // from MUtils, so the test and the tested code use the same file.
    ASSERT_TRUE(sdtest::writeSolidPng(face, 212, 208, {250, 200, 210, 255}));
    MUtils::setDressInfo(m_model);
    ASSERT_TRUE(m_model->isScheduled(MUtils::kRefreshFaceKey));
    m_harness.stepFrames(1);
    EXPECT_EQ(m_model->getSlotPictureFile("face"), face);
    // The refresh that paints the face also keeps this slot empty, which is why both are checked
    // again after the setup pose.
    EXPECT_EQ(m_model->getSlotPictureFile("yanying"), MUtils::kNoPicture);
    // A setup pose puts the skeleton's own face back; the next frame paints it over again.
    m_model->getSkeleton()->setSlotsToSetupPose();
    EXPECT_EQ(m_model->getSlotPictureFile("face"), "");
    m_harness.stepFrames(1);
    EXPECT_EQ(m_model->getSlotPictureFile("face"), face);
    EXPECT_EQ(m_model->getSlotPictureFile("yanying"), MUtils::kNoPicture);
    // The texture cache outlives this test, so the picture is dropped from it; a later load under
    // the same path could otherwise still get this face.
    eng::TextureCache::getInstance().removeTextureForKey(face);
}

// Drawn for real: the garment's colour is on screen where the garment must be.
TEST_F(MUtilsDressTest, DressedHeroineDrawsHerGarments) {
    MModelInfo* look = MUtils::getModelInfo();
    *look = MModelInfo{};
    MUtils::setDressInfo(m_model);
    m_harness.stepFrames(1);
    const eng::Vec2 skirt = screen(270.f, 600.f); // on her right leg, under a knee-length skirt
    const eng::Vec2 shin = screen(258.f, 760.f);  // under a knee boot
    const eng::RgbaColor skin{0xFF, 0xE3, 0xD3, 255};
    // Bare skin is found at both points first, so the colours seen after dressing must come from
    // the garments. The tolerance of 6 leaves room for blending and rounding.
    EXPECT_TRUE(eng::test::near(pixel(skirt), skin, 6)) << eng::test::str(pixel(skirt));
    EXPECT_TRUE(eng::test::near(pixel(shin), skin, 6)) << eng::test::str(pixel(shin));

    look->dress = "001";
    look->shoe = "004";
    MUtils::setDressInfo(m_model);
    m_harness.stepFrames(1);
    EXPECT_TRUE(eng::test::near(pixel(skirt), {0xF9, 0xB8, 0xCF, 255}, 6)) << eng::test::str(pixel(skirt));
    EXPECT_TRUE(eng::test::near(pixel(shin), {0xB5, 0x8B, 0xD6, 255}, 6)) << eng::test::str(pixel(shin));

    // The skirt still covers her through the hop of her special animation.
    m_model->playAnimation("aniSpecial", false, 0);
    // Six samples, one after each 15 frames, so at frames 15 to 90. The number printed on failure
    // is the count before the step, 0 to 75.
    for (int frame = 0; frame < 90; frame += 15) {
        m_harness.stepFrames(15);
        // The body bone's y is taken as the height of the hop in skeleton units; times her scale
        // of 0.9 it moves the probe along on screen. At a height of 50 the probe rises by 45.
        const eng::Vec2 hopped = skirt + eng::Vec2(0.f, m_model->getBonePosition("body").y * 0.9f);
        EXPECT_TRUE(eng::test::near(pixel(hopped), {0xF9, 0xB8, 0xCF, 255}, 6)) << frame;
    }
}

} // namespace
