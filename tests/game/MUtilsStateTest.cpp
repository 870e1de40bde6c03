/*
 * Exercises the process-wide state that MUtils keeps in static members: the look being worn, the
 * gifts waiting to be opened, the album of local photos and the marks on items. The fixture points
 * the shared settings store at a file of its own, lets a recording platform name the temporary
 * folder and moves the clock by hand. Tests change the state through MUtils, then check it in
 * memory and again through a second store reading the same file. Calling resetForNewProcess and
 * then the init functions plays a restart, where only what was saved survives.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/RenderTexture.h"
#include "framework/utils/ZyUtils.h"
#include "game/MUtils.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kActionTemporaryFolder = 40;

/// A fresh game state over a settings file and a temporary folder of its own, with the wall clock
/// under the test's control.
class MUtilsStateTest : public ::testing::Test {
protected:
    // The settings store and the installed platform outlive a single test, so the old settings
    // path is read before it is replaced, for TearDown to give back.
    void SetUp() override {
        m_savedSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(settingsFile());
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        MUtils::resetForNewProcess();
    }
    // The platform is a member of this fixture and dies with it, so the installed pointer is
    // withdrawn here, before it could dangle.
    void TearDown() override {
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_savedSettings);
    }

    std::string settingsFile() const { return m_settings / "settings.xml"; }

    /// What a later run would read: a second store over the same file.
    std::string storedString(const std::string& key) const {
        // A new store holds none of the shared store's values, so only what reached the disk is
        // seen. The default tells a missing key from one saved as an empty string, which is what
        // an emptied list leaves.
        eng::SettingsStore reread(settingsFile());
        return reread.getStringForKey(key, "<absent>");
    }
    bool storedBool(const std::string& key) const {
        // A missing key also reads as false here, so a false result alone does not show that the
        // value was written.
        eng::SettingsStore reread(settingsFile());
        return reread.getBoolForKey(key, false);
    }
    // Returns void because ASSERT_TRUE needs that. A failed flush ends this helper only, and the
    // calling test runs on with the failure recorded.
    void store(const std::string& key, const std::string& value) {
        eng::SettingsStore::getInstance().setStringForKey(key, value);
        ASSERT_TRUE(eng::SettingsStore::getInstance().flush());
    }
    /// Adds a photo and writes a file where the caller would put its picture.
    std::string takePhoto() {
        const std::string name = MUtils::addLocalPhoto();
        m_temp.write("SweetDays" + name, "picture " + name);
        // Photo names are made from the time in whole seconds, so without this step the next photo
        // would get the same name and share its entry.
        m_clock.advance(1.0);
        return name;
    }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    // Kept apart from the picture folder, which gives the damaged album test a file that is not
    // among the album's own.
    sdtest::TempFolder m_settings;
    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    eng::VirtualClock m_clock;
    // Must stay declared after m_clock: members are built in order and destroyed in reverse, so
    // the clock exists for as long as the guard refers to it.
    eng::ScopedClock m_clockGuard{m_clock};

private:
    std::string m_savedSettings;
};

/// The look's fields in their order.
std::vector<std::string> fieldsOf(const MModelInfo& look) {
    // Expected lists in the tests rely on this order: index 2 is the dress and index 5 the shoe. A
    // field left out here would go unchecked in every comparison made through this function.
    return {look.eye,  look.hair,  look.dress,    look.waist,    look.pants,   look.shoe,
            look.tiara, look.necklace, look.earings, look.bracelet, look.prop};
}

TEST_F(MUtilsStateTest, AFreshRunWearsTheNewGameLookAndKeepsTheOneChosen) {
    // A run that starts in a later place, past the welcome page, finds her dressed.
    const std::vector<std::string> newGame = {"", "", "001", "", "", "001", "", "", "", "", ""};
    EXPECT_EQ(fieldsOf(*MUtils::getModelInfo()), newGame);

    // What the player put on stays through reading the saved state, whatever it leaves bare.
    store("giftGrade", "1,5");
    for (const MModelInfo& chosen : {MModelInfo{"003", "002", "", "004", "006", "", "", "", "", "", "016"},
                                     MModelInfo{}}) {
        *MUtils::getModelInfo() = chosen;
        // Reading gifts and album must not touch the look. If either call put the new-game dress
        // and shoes back on, the comparison below would fail.
        MUtils::initGiftInfo();
        MUtils::initLocalPhotos();
        EXPECT_EQ(fieldsOf(*MUtils::getModelInfo()), fieldsOf(chosen));
    }

    // The next run starts over with the new-game look.
    MUtils::resetForNewProcess();
    EXPECT_EQ(fieldsOf(*MUtils::getModelInfo()), newGame);
}

TEST_F(MUtilsStateTest, LookDefaultsAndNewGameKeepAlbumAndGifts) {
    MUtils::addGradeGift(5);
    const std::string photo = takePhoto();
    MUtils::setNewSprite("dressup:hair", false);

    // Taken before the reset, so the test can show that code holding this pointer goes on seeing
    // the current look.
    MModelInfo* look = MUtils::getModelInfo();
    // Every field gets a value that differs from its default, so one that the reset skips would
    // still read "007".
    for (std::string* field : {&look->eye, &look->hair, &look->dress, &look->waist, &look->pants, &look->shoe,
                               &look->tiara, &look->necklace, &look->earings, &look->bracelet, &look->prop})
        *field = "007";
    const std::string face = m_temp.write("SweetDaysMakeupFace.png", "face");

    MUtils::clearAllData();

    EXPECT_EQ(MUtils::getModelInfo(), look) << "one look, changed in place";
    EXPECT_EQ(look->dress, "001");
    EXPECT_EQ(look->shoe, "001");
    for (std::string* field : {&look->eye, &look->hair, &look->waist, &look->pants, &look->tiara,
                               &look->necklace, &look->earings, &look->bracelet, &look->prop})
        EXPECT_EQ(*field, "");
    EXPECT_FALSE(exists(face));
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>{photo});
    EXPECT_TRUE(exists(MUtils::getLocalPhotoPath(photo)));
    EXPECT_TRUE(MUtils::isNewGift(5));
    // A mark that was never set reads as true, so false here proves that the new game did not wipe
    // the marks.
    EXPECT_FALSE(MUtils::isNewSprite("dressup:hair"));

    // No face picture to delete is no problem.
    MUtils::clearAllData();
    EXPECT_EQ(look->dress, "001");
}

TEST_F(MUtilsStateTest, NewGameGivesBackTheSavedMakeupLayers) {
    // Creating a render texture needs a current OpenGL context.
    ASSERT_NE(eng::test::headlessContext(), nullptr);
    eng::RenderTexture* layer = eng::RenderTexture::create(8, 8);
    ASSERT_NE(layer, nullptr);
    // Keeps the layer alive after the lists let go of it, so that its count can still be read at
    // the end.
    layer->retain(); // the test's own reference
    MMakeupLayerList* lists[] = {&g_model001MakeupData, &g_model002MakeupData, &g_model003MakeupData,
                                 &g_model004MakeupData};
    for (MMakeupLayerList* list : lists) {
        // Each entry in a list stands for one reference, which clearing the list has to release.
        layer->retain();
        list->push_back(layer);
    }
    const uint32_t before = layer->getReferenceCount();
    MUtils::clearAllData();
    for (MMakeupLayerList* list : lists)
        EXPECT_TRUE(list->empty());
    // The same layer sits in four lists, so exactly four references go: a count of 6 before would
    // be 2 now. Comparing with the earlier count avoids relying on how many references creation
    // leaves.
    EXPECT_EQ(layer->getReferenceCount(), before - 4);
    layer->release();
}

TEST_F(MUtilsStateTest, GiftTable) {
    const int levels[] = {1, 2, 3, 5, 8, 12, 15, 20, 25, 30};
    // Gifts are numbered from 1 and the array from 0, so gift 4 belongs to levels[3], which is
    // level 5. Both directions of the lookup must agree.
    for (int gift = 1; gift <= 10; ++gift) {
        EXPECT_EQ(MUtils::getGiftGrade(gift), levels[gift - 1]);
        EXPECT_EQ(MUtils::getGiftId(levels[gift - 1]), gift);
    }
    // Covers gaps between levels, values just past both ends and a negative one. The answer 0 can
    // mean "no gift" because no gift has that number.
    for (int level : {0, 4, 6, 29, 31, -1})
        EXPECT_EQ(MUtils::getGiftId(level), 0) << level;
}

TEST_F(MUtilsStateTest, GrantedGiftsAreSavedAndOpenedOneByOne) {
    // Level 4 has no gift, yet the call still returns the level it was given.
    EXPECT_EQ(MUtils::addGradeGift(4), 4);
    EXPECT_FALSE(MUtils::haveNewGift);
    EXPECT_FALSE(MUtils::newGiftPending);
    EXPECT_EQ(storedString("giftGrade"), "<absent>") << "a level without a gift writes nothing";

    for (int level : {1, 2, 5})
        MUtils::addGradeGift(level);
    EXPECT_TRUE(MUtils::haveNewGift);
    EXPECT_TRUE(MUtils::newGiftPending);
    EXPECT_EQ(MUtils::giftGradeInfo, "1,2,5");
    EXPECT_EQ(storedString("giftGrade"), "1,2,5");
    EXPECT_TRUE(storedBool("newGift"));
    EXPECT_TRUE(MUtils::isNewGift(2));
    EXPECT_FALSE(MUtils::isNewGift(3));

    // Level 3 does have a gift, but it is not waiting, so removing it must change neither the list
    // nor the flag.
    MUtils::removeGradeGift(3);
    EXPECT_EQ(MUtils::giftGradeInfo, "1,2,5");
    EXPECT_TRUE(MUtils::haveNewGift);

    MUtils::removeGradeGift(2);
    EXPECT_EQ(storedString("giftGrade"), "1,5");
    MUtils::removeGradeGift(1);
    MUtils::removeGradeGift(5);
    EXPECT_EQ(MUtils::giftGradeInfo, "");
    // The flag falls only with the last waiting level, and both keys are saved: the list stays in
    // the file as an empty string.
    EXPECT_FALSE(MUtils::haveNewGift);
    EXPECT_FALSE(storedBool("newGift"));
    EXPECT_EQ(storedString("giftGrade"), "");

    MUtils::removeGradeGift(8);
    EXPECT_FALSE(MUtils::haveNewGift) << "removing from an empty list keeps it empty";
}

TEST_F(MUtilsStateTest, StoredGiftListsReadAsFarAsTheyMakeSense) {
    // Holds the stored text, the levels that should survive reading it, and whether reading should
    // log a message naming the key.
    struct Case {
        const char* stored;
        std::vector<int> levels;
        bool logged;
    };
    // Dropped with a log message: "x", level 4, which has no gift, and a number too large for a
    // 32-bit int. Empty or blank items are skipped silently, so "12,,15" gives 12 and 15.
    const Case cases[] = {
        {"1,2,5", {1, 2, 5}, false}, {"1,2,5,", {1, 2, 5}, false}, {"", {}, false},
        {"8,x,30", {8, 30}, true},   {"4,3", {3}, true},           {"1,2,9999999999999", {1, 2}, true},
        {"12,,15", {12, 15}, false}, {",5", {5}, false},           {"1, ,2", {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store("giftGrade", c.stored);
        // The flag has its own key and is not worked out from the list on reading, which is why it
        // is expected to be true even for the empty list.
        eng::SettingsStore::getInstance().setBoolForKey("newGift", true);
        // Capture starts after the value is stored, so the messages it holds come from the reading
        // that follows.
        sdtest::LogCapture log;
        MUtils::initGiftInfo();
        EXPECT_TRUE(MUtils::haveNewGift);
        EXPECT_EQ(MUtils::getGradeGifts(), c.levels);
        EXPECT_EQ(log.contains({"giftGrade"}), c.logged);
        // The stored text is left as it was until the game writes the list itself.
        EXPECT_EQ(storedString("giftGrade"), c.stored);
    }
    // A waiting level of a damaged list can still be opened, and the rest stays.
    store("giftGrade", "8,x,30");
    MUtils::initGiftInfo();
    // Removing writes the list anew from the levels that were understood: 8 and 30 less 30 leaves
    // "8", and the "x" disappears from the file.
    MUtils::removeGradeGift(30);
    EXPECT_EQ(storedString("giftGrade"), "8");
    // Once every real gift of a list with stray empty items is opened, nothing is left waiting.
    for (const char* stored : {",5", "1, ,2"}) {
        SCOPED_TRACE(stored);
        store("giftGrade", stored);
        eng::SettingsStore::getInstance().setBoolForKey("newGift", true);
        MUtils::initGiftInfo();
        // Some of these levels are not in the list, 1 and 2 for ",5" and 5 for "1, ,2", and
        // removing them must do no harm.
        for (int level : {1, 2, 5})
            MUtils::removeGradeGift(level);
        EXPECT_FALSE(MUtils::haveNewGift);
        // An empty item must not turn into a waiting level 0, which no gift could ever clear.
        EXPECT_FALSE(MUtils::isNewGift(0));
        EXPECT_EQ(storedString("giftGrade"), "");
        EXPECT_FALSE(storedBool("newGift"));
    }
}

TEST_F(MUtilsStateTest, MissingGiftKeysReadAsNothingWaiting) {
    // Leftover values in memory must be overwritten when the keys are missing. The album behaves
    // differently: initLocalPhotos leaves its list as it is.
    MUtils::haveNewGift = true;
    MUtils::giftGradeInfo = "3";
    MUtils::initGiftInfo();
    EXPECT_FALSE(MUtils::haveNewGift);
    EXPECT_EQ(MUtils::giftGradeInfo, "");
}

TEST_F(MUtilsStateTest, NinthPhotoReplacesTheOldest) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        names.push_back(takePhoto());
    EXPECT_TRUE(MUtils::is2LocalPhotoMax());
    for (const std::string& name : names) {
        EXPECT_TRUE(MUtils::isLocalPhotoName(name)) << name;
        EXPECT_TRUE(exists(m_temp / ("SweetDays" + name)));
    }
    EXPECT_EQ(MUtils::getLocalPhotos(), names);

    // Lowered by hand, since the first eight photos may have raised it, so that the ninth has to
    // raise it itself.
    MUtils::newPicturePending = false;
    const std::string ninth = takePhoto();
    EXPECT_TRUE(MUtils::newPicturePending);
    EXPECT_FALSE(exists(m_temp / ("SweetDays" + names.front()))) << "the oldest photo's file is deleted";
    EXPECT_TRUE(exists(m_temp / ("SweetDays" + names[1])));
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 8);
    // Eight names less the oldest plus the new one: names[1] moves to index 0 and the ninth photo
    // lands at index 7.
    EXPECT_EQ(MUtils::getLocalPhotoFile(7), ninth);
    EXPECT_EQ(MUtils::getLocalPhotoFile(0), names[1]);

    // The album is saved oldest first with a bar between names and none at the ends, so the order
    // in the file is the order of replacement.
    std::string expected;
    for (const std::string& name : MUtils::getLocalPhotos())
        expected += (expected.empty() ? "" : "|") + name;
    EXPECT_EQ(storedString("localPhotos"), expected);

    // The next run reads the same album back.
    const std::vector<std::string> album = MUtils::getLocalPhotos();
    MUtils::resetForNewProcess();
    MUtils::initLocalPhotos();
    EXPECT_EQ(MUtils::getLocalPhotos(), album);
}

TEST_F(MUtilsStateTest, PhotoNamesComeFromTheLocalTime) {
    const std::string name = MUtils::addLocalPhoto();
    // Equality is certain because the virtual clock stands still between the two calls. With a
    // running clock the second could change.
    EXPECT_EQ(name, ZyUtils::getSystemYMDHMS() + ".png");
    // The parts are joined without a separator, so the folder path given by the platform has to
    // end with one.
    EXPECT_EQ(MUtils::getLocalPhotoPath(name), m_temp.path() + "SweetDays" + name);
    EXPECT_EQ(MUtils::getMakeupFacePath(), m_temp.path() + "SweetDaysMakeupFace.png");
}

TEST_F(MUtilsStateTest, TwoPhotosInOneSecondShareOneEntry) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        names.push_back(takePhoto());
    // Each takePhoto leaves the clock one second past its photo, so this returns to the second in
    // which the eighth was taken. The next call goes to addLocalPhoto directly, which leaves the
    // clock there.
    m_clock.advance(-1.0);
    const std::string again = MUtils::addLocalPhoto();
    ASSERT_EQ(again, names.back());
    EXPECT_EQ(MUtils::getLocalPhotos(), names) << "no second entry, and no photo pushed out";
    EXPECT_TRUE(exists(m_temp / ("SweetDays" + names.front())));

    // Seconds apart again: the photo that was taken twice stays until it is the oldest.
    m_clock.advance(1.0);
    // The album is full, so this pushes out the oldest entry and the repeated name slides from
    // index 7 to 6. A duplicate entry would have broken that position.
    takePhoto();
    EXPECT_EQ(MUtils::getLocalPhotoFile(6), names.back());
}

TEST_F(MUtilsStateTest, RemovingPhotos) {
    const std::string a = takePhoto();
    const std::string b = takePhoto();
    const std::string c = takePhoto();
    // With three photos the valid indices are 0 to 2, so 3 is the first one past the end. An empty
    // name is the answer for a bad index.
    for (int index : {-1, 3, 100}) {
        EXPECT_EQ(MUtils::removeLocalPhoto(index), "") << index;
        EXPECT_EQ(MUtils::getLocalPhotoFile(index), "") << index;
    }
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 3);
    // Returns the name so that the caller can find the picture file. This differs from a ninth
    // photo, where adding deletes the oldest file itself.
    EXPECT_EQ(MUtils::removeLocalPhoto(1), b);
    EXPECT_EQ(MUtils::getLocalPhotos(), (std::vector<std::string>{a, c}));
    EXPECT_EQ(storedString("localPhotos"), a + "|" + c);
    EXPECT_TRUE(exists(m_temp / ("SweetDays" + b))) << "the caller deletes the file";
    EXPECT_EQ(MUtils::removeLocalPhoto(0), a);
    EXPECT_EQ(MUtils::removeLocalPhoto(0), c);
    EXPECT_EQ(storedString("localPhotos"), "");
    EXPECT_FALSE(MUtils::is2LocalPhotoMax());
}

TEST_F(MUtilsStateTest, DamagedAlbumNeverLeadsOutsideItsFiles) {
    // A file the album must never touch, reachable from the temporary folder by a crafted name.
    const std::string outside = m_settings.write("keep.png", "not a photo");
    // Creates a real folder called SweetDays, without which a path starting "SweetDays/../" might
    // not resolve on disk.
    m_temp.write("SweetDays/other.png", "");
    // Climbs from SweetDays to the temporary folder, then to its parent, then down into the
    // settings folder. The path ends with a separator, so parent_path first strips it: "/tmp/a/"
    // becomes "/tmp/a", whose filename is "a".
    const std::string crafted =
        "/../../" + std::filesystem::path(m_settings.path()).parent_path().filename().string() + "/keep.png";
    ASSERT_TRUE(exists(m_temp.path() + "SweetDays" + crafted)) << "the crafted name does reach the file";
    const std::string good = "20261223101112.png";
    // Six entries of which one survives: the crafted path, the empty item, the doubled suffix, the
    // repeated name and the relative path all have to go.
    store("localPhotos", crafted + "||" + good + "|20261223101112.png.png|" + good + "|../x.png");
    sdtest::LogCapture log;
    MUtils::initLocalPhotos();
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>{good});
    EXPECT_TRUE(log.contains({"localPhotos", "keep.png"}));

    // One kept name and nine new ones make ten, two over the limit, so the kept name and the first
    // new photo are pushed out. The kept name never had a file, so deleting must cope with that.
    for (int i = 0; i < 9; ++i)
        takePhoto();
    EXPECT_TRUE(exists(outside));
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 8);
}

TEST_F(MUtilsStateTest, StoredAlbumLongerThanEightKeepsTheNewest) {
    std::string stored;
    std::vector<std::string> names;
    // Builds ten names whose last two digits run from 10 to 19. Keeping eight drops 10 and 11,
    // hence the names.begin() + 2 below.
    for (int i = 10; i < 20; ++i) {
        names.push_back("202612231010" + std::to_string(i) + ".png");
        stored += (stored.empty() ? "" : "|") + names.back();
    }
    store("localPhotos", stored);
    MUtils::initLocalPhotos();
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>(names.begin() + 2, names.end()));
    EXPECT_EQ(storedString("localPhotos"), stored) << "nothing is written back by reading";
}

TEST_F(MUtilsStateTest, EmptyStoredAlbumLeavesTheListAlone) {
    const std::string name = takePhoto();
    eng::SettingsStore::getInstance().deleteValueForKey("localPhotos");
    MUtils::initLocalPhotos();
    EXPECT_EQ(MUtils::getLocalPhotos(), std::vector<std::string>{name});
}

TEST_F(MUtilsStateTest, TruncatedSettingsFileStartsEmptyAndKeepsTheOldFile) {
    // The text breaks off inside a name, with its elements still open, so neither the document nor
    // the half name may be taken as valid.
    const std::string broken = m_settings.write(
        "broken.xml",
        "<?xml version=\"1.0\"?>\n<settings version=\"1\">\n<string key=\"localPhotos\">2026122");
    // Read before the store is pointed at the file, so the later comparison is with the untouched
    // bytes.
    const std::string original = sdtest::TempFolder::read(broken);
    eng::SettingsStore::getInstance().setFilePath(broken);
    MUtils::initGiftInfo();
    MUtils::initLocalPhotos();
    EXPECT_FALSE(MUtils::haveNewGift);
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 0);

    MUtils::addGradeGift(1);
    takePhoto();
    const std::string setAside = eng::SettingsStore::getInstance().getSetAsidePath();
    ASSERT_FALSE(setAside.empty());
    EXPECT_EQ(sdtest::TempFolder::read(setAside), original) << "the damaged file is kept for recovery";
    // The new file takes the old name, and a separate store must be able to read both saved values
    // from it.
    eng::SettingsStore reread(broken);
    EXPECT_EQ(reread.getStringForKey("giftGrade"), "1");
    EXPECT_EQ(reread.getStringForKey("localPhotos"), MUtils::getLocalPhotoFile(0));
}

TEST_F(MUtilsStateTest, MarksAndItemNumbers) {
    // A mark nobody has set reads as new, and each name has its own: clearing hair leaves shoe as
    // it was.
    EXPECT_TRUE(MUtils::isNewSprite("dressup:hair"));
    MUtils::setNewSprite("dressup:hair", false);
    EXPECT_FALSE(MUtils::isNewSprite("dressup:hair"));
    EXPECT_TRUE(MUtils::isNewSprite("dressup:shoe"));
    MUtils::setNewSprite("dressup:hair", true);
    EXPECT_TRUE(MUtils::isNewSprite("dressup:hair"));

    EXPECT_TRUE(MUtils::isScrollThumbFirstRun("spa"));
    MUtils::setScrollThumbFirstRun("spa", false);
    EXPECT_FALSE(MUtils::isScrollThumbFirstRun("spa"));

    EXPECT_EQ(MUtils::getGameItemNumber("Model"), 4);
    EXPECT_EQ(MUtils::getGameItemNumber("dressup:hair"), 10);
    // Writes straight into the shared table, and the next lookup must return the new number in
    // place of the 10 seen before.
    MUtils::gameItemNumbers["dressup:hair"] = 16;
    EXPECT_EQ(MUtils::getGameItemNumber("dressup:hair"), 16);

    // Marks live only while the application runs.
    MUtils::resetForNewProcess();
    EXPECT_TRUE(MUtils::isNewSprite("dressup:hair"));
    EXPECT_TRUE(MUtils::isScrollThumbFirstRun("spa"));
}

} // namespace
