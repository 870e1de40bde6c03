/*
 * Checks that SettingsStore holds typed values in memory, writes them as XML on flush or when
 * switched to another file, and reads them back. Many tests write through one store and read
 * through a second one on the same path, so the values have to pass through the file. Another
 * group covers bad input: damaged contents are set aside under a new name and the store carries on
 * with what it could use, while a path that cannot be read makes flush fail. Tests work in
 * temporary folders, and the one for the shared instance also redirects the writable folder of
 * Files.
 */
#include "engine/io/SettingsStore.h"

#include "engine/io/Files.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using eng::LogLevel;
using eng::SettingsStore;
using sdtest::LogCapture;
using sdtest::TempFolder;

// Comparing this list with an exact set of names also shows that a save left no extra file, such
// as a temporary, beside the settings.
std::vector<std::string> filesIn(const TempFolder& folder) {
    return eng::Files::getInstance().listFiles(folder.path());
}

TEST(SettingsStoreTest, EveryTypeSurvivesARoundTripThroughTheFile) {
    TempFolder dir;
    const std::string path = dir / "settings.xml";
    // These strings hold what plain XML would change or refuse: markup characters, outer spaces, a
    // carriage return that parsers turn into a line feed, and control characters that XML 1.0 does
    // not allow.
    const std::string tricky[] = {
        "",         "plain",     "<&>\"' markup",    "  edge spaces  ", "line1\nline2",
        "cr\r\nlf", "tab\there", "\x01\x02 control", "é ✓ 心",          "{12,-34}",
    };
    {
        // This store is gone before the second one opens the file, so the values read below can
        // only come from disk.
        SettingsStore store(path);
        store.setBoolForKey("isFirstPlay", false);
        store.setBoolForKey("on", true);
        store.setIntegerForKey("loveGrade", 3);
        store.setIntegerForKey("min", std::numeric_limits<int>::min());
        store.setIntegerForKey("max", std::numeric_limits<int>::max());
        store.setFloatForKey("volume", 0.1f);
        store.setDoubleForKey("pi", 3.141592653589793);
        // 1e-300 is too small for a float and would become 0 if doubles passed through one. Pi
        // would lose digits in the same way.
        store.setDoubleForKey("tiny", 1e-300);
        for (size_t i = 0; i < std::size(tricky); ++i)
            store.setStringForKey("s" + std::to_string(i), tricky[i]);
        store.setStringForKey("key with <odd> & \"chars\"", "v");
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again(path);
    // The default is the opposite of the stored value, here and on the next check, so a lost value
    // cannot pass by accident.
    EXPECT_FALSE(again.getBoolForKey("isFirstPlay", true));
    EXPECT_TRUE(again.getBoolForKey("on", false));
    EXPECT_EQ(again.getIntegerForKey("loveGrade", 1), 3);
    EXPECT_EQ(again.getIntegerForKey("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.getIntegerForKey("max"), std::numeric_limits<int>::max());
    // The comparison is exact, so the text in the file must carry enough digits to rebuild the
    // same float.
    EXPECT_EQ(again.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(again.getDoubleForKey("pi"), 3.141592653589793);
    EXPECT_EQ(again.getDoubleForKey("tiny"), 1e-300);
    for (size_t i = 0; i < std::size(tricky); ++i) {
        EXPECT_EQ(again.getStringForKey("s" + std::to_string(i), "default"), tricky[i]) << i;
    }
    EXPECT_EQ(again.getStringForKey("key with <odd> & \"chars\""), "v");
    // An empty path means that nothing had to be set aside: the file was accepted as it was.
    EXPECT_EQ(again.getSetAsidePath(), "");

    // The file stays readable by a person.
    const std::string text = TempFolder::read(path);
    EXPECT_NE(text.find("<int key=\"loveGrade\">3</int>"), std::string::npos) << text;
    EXPECT_NE(text.find("<bool key=\"isFirstPlay\">false</bool>"), std::string::npos) << text;
}

TEST(SettingsStoreTest, AbsentOrUnconvertibleValuesGiveTheDefault) {
    TempFolder dir;
    SettingsStore store(dir / "settings.xml");
    store.setStringForKey("word", "hello");
    // Larger than the largest int, 2147483647. Reading it as an integer gives the caller's default
    // of 5 and not a value clamped to the limit.
    store.setStringForKey("huge", "99999999999");
    store.setFloatForKey("half", 2.5f);
    store.setIntegerForKey("one", 1);

    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute"), 0);
    EXPECT_EQ(store.getIntegerForKey("LanguageType", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    EXPECT_EQ(store.getStringForKey("missing", "dflt"), "dflt");
    EXPECT_EQ(store.getIntegerForKey("word", 7), 7);
    EXPECT_EQ(store.getFloatForKey("word", 1.5f), 1.5f);
    EXPECT_TRUE(store.getBoolForKey("word", true));
    EXPECT_EQ(store.getIntegerForKey("huge", 5), 5);
    // A stored 2.5 converts to an integer by dropping the fraction, so the result is 2 and not the
    // default.
    EXPECT_EQ(store.getIntegerForKey("half", 0), 2);
    // The integer 1 reads as true, whereas the word "hello" has no boolean meaning and gives the
    // default.
    EXPECT_TRUE(store.getBoolForKey("one", false));
    EXPECT_EQ(store.getDoubleForKey("half"), 2.5);

    EXPECT_TRUE(store.hasKey("word"));
    store.deleteValueForKey("word");
    EXPECT_FALSE(store.hasKey("word"));
    EXPECT_EQ(store.getStringForKey("word", "gone"), "gone");
}

TEST(SettingsStoreTest, NothingIsWrittenUntilFlush) {
    TempFolder dir;
    const std::string path = dir / "settings.xml";
    SettingsStore store(path);
    store.setIntegerForKey("story", 2);
    EXPECT_TRUE(filesIn(dir).empty());
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.xml"});

    store.setIntegerForKey("story", 3);
    // A separate store sees what is on disk. It still reads 2 while the first store already holds
    // 3 in memory.
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("story"), 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("story"), 3);
    // The write went through a temporary that is gone now.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.xml"});
}

TEST(SettingsStoreTest, CreatesTheFoldersOfItsFile) {
    TempFolder dir;
    // Neither a nor a/b exists yet. Files::writeStringToFile fails in that situation, so the store
    // has to create the folders before it writes.
    SettingsStore store(dir / "a/b/settings.xml");
    store.setBoolForKey("x", true);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(dir / "a/b/settings.xml").getBoolForKey("x"));
}

// Damaged files of several kinds: each is kept aside untouched, reported, and the store starts
// empty; the next flush writes a fresh file without touching the kept one.
TEST(SettingsStoreTest, DamagedFilesAreKeptAsideAndDefaultsUsed) {
    const std::string good =
        "<?xml version=\"1.0\"?>\n<settings version=\"1\">\n  <int key=\"loveGrade\">4</int>\n"
        "  <string key=\"localPhotos\">a.jpg,b.jpg</string>\n</settings>\n";
    // The truncated case keeps 68 of the 137 bytes and ends right after the opening loveGrade tag,
    // before the 4. An empty file counts as damaged too, not as a store without values.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),          // truncated mid-write
        "",                                       // empty
        "\x89PNG\r\n\x1a\n garbage",              // not XML at all
        "<?xml version=\"1.0\"?><plist></plist>", // some other XML document
    };
    for (const auto& contents : cases) {
        TempFolder dir;
        const std::string path = dir.write("settings.xml", contents);
        LogCapture log;
        SettingsStore store(path);
        // A key is read before getSetAsidePath is asked, the order used throughout these tests.
        // They therefore hold whether the file is loaded on construction or on first use.
        EXPECT_EQ(store.getIntegerForKey("loveGrade", 1), 1);

        const std::string aside = store.getSetAsidePath();
        ASSERT_FALSE(aside.empty());
        // rfind with position 0 is a starts-with check: the kept file lies beside the original and
        // adds a suffix to its name.
        EXPECT_EQ(aside.rfind(path + ".corrupt-", 0), 0u) << aside;
        EXPECT_EQ(TempFolder::read(aside), contents);
        EXPECT_TRUE(log.contains({"settings.xml", "damaged", "kept as"}, LogLevel::Error));

        store.setIntegerForKey("loveGrade", 2);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(SettingsStore(path).getIntegerForKey("loveGrade"), 2);
        EXPECT_EQ(TempFolder::read(aside), contents);
    }
}

TEST(SettingsStoreTest, AFileOfAbsurdSizeIsKeptAsideUnreadAndDefaultsUsed) {
    TempFolder dir;
    // 64 MiB that start like settings: a sparse file, so the test itself stays small.
    const std::string path = dir.write(
        "settings.xml", "<?xml version=\"1.0\"?>\n<settings version=\"1\"><int key=\"loveGrade\">4</int>");
    // Extending the file fills the rest with zeros. 64 << 20 is 67108864, the byte count that the
    // log message has to name.
    std::filesystem::resize_file(path, std::uintmax_t(64) << 20);
    LogCapture log;
    SettingsStore store(path);
    // The file does begin with a loveGrade of 4, so getting the default of 1 shows that its
    // contents were not used.
    EXPECT_EQ(store.getIntegerForKey("loveGrade", 1), 1);
    const std::string aside = store.getSetAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(std::filesystem::file_size(aside), std::uintmax_t(64) << 20) << "kept whole for whoever looks";
    EXPECT_TRUE(log.contains({"settings.xml", "67108864 bytes", "kept as"}, LogLevel::Error));
    store.setIntegerForKey("loveGrade", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("loveGrade"), 2);
}

TEST(SettingsStoreTest, ASecondDamagedFileNeverReplacesTheFirstKeptOne) {
    TempFolder dir;
    const std::string path = dir.write("settings.xml", "<settings><int key=");
    std::string first;
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.hasKey("x"));
        first = store.getSetAsidePath();
    }
    // The first damaged file was moved away, so the original name is free for a second one.
    dir.write("settings.xml", "second damage");
    SettingsStore store(path);
    EXPECT_FALSE(store.hasKey("x"));
    const std::string second = store.getSetAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The two are set aside moments apart, so a name built from the date alone would collide and
    // the first copy would be lost.
    EXPECT_NE(first, second);
    EXPECT_EQ(TempFolder::read(first), "<settings><int key=");
    EXPECT_EQ(TempFolder::read(second), "second damage");
}

TEST(SettingsStoreTest, DamagedValuesAreDroppedButTheRestIsKept) {
    TempFolder dir;
    // Two entries are damaged: the string without a key and the one whose base64 text is invalid.
    // The unknown element "future" is not counted, because it has a key and its text can be kept
    // as a string.
    const std::string original =
        "<settings version=\"1\"><int key=\"loveGrade\">4</int><string>no key</string>"
        "<string key=\"bad\" encoding=\"base64\">@@@@</string><future key=\"later\">x</future></settings>";
    const std::string path = dir.write("settings.xml", original);
    LogCapture log;
    SettingsStore store(path);
    EXPECT_EQ(store.getIntegerForKey("loveGrade"), 4);
    EXPECT_EQ(store.getStringForKey("later"), "x");
    EXPECT_FALSE(store.hasKey("bad"));
    EXPECT_TRUE(log.contains({"2 damaged value(s)"}, LogLevel::Error));
    // The store goes on with the good values, yet the whole original is kept as well, so the
    // dropped entries can still be recovered by hand.
    EXPECT_EQ(TempFolder::read(store.getSetAsidePath()), original);

    ASSERT_TRUE(store.flush());
    SettingsStore again(path);
    EXPECT_EQ(again.getIntegerForKey("loveGrade"), 4);
    EXPECT_EQ(again.getStringForKey("later"), "x");
    // The flush wrote only the values that were kept, so loading the new file finds no damage and
    // sets nothing aside.
    EXPECT_EQ(again.getSetAsidePath(), "");
}

TEST(SettingsStoreTest, AFileThatCannotBeReadIsNeverSavedOver) {
    TempFolder dir;
    // A folder where the file should be: it exists but holds nothing we can read.
    const std::string path = dir / "settings.xml";
    ASSERT_TRUE(eng::Files::getInstance().createDirectory(path));
    // The file inside lets the later check show that the failed flush neither removed nor replaced
    // the folder.
    dir.write("settings.xml/keep.txt", "keep");

    LogCapture log;
    SettingsStore store(path);
    EXPECT_EQ(store.getIntegerForKey("loveGrade", 1), 1);
    store.setIntegerForKey("loveGrade", 2);
    // The failure is reported through the return value as well as the log, and the changed value
    // stays in memory afterwards.
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains({"settings.xml"}, LogLevel::Error));
    EXPECT_EQ(TempFolder::read(dir / "settings.xml/keep.txt"), "keep");
    // The value is still there for this run.
    EXPECT_EQ(store.getIntegerForKey("loveGrade", 1), 2);
}

TEST(SettingsStoreTest, SwitchingFilesSavesPendingChangesFirst) {
    TempFolder dir;
    SettingsStore store(dir / "one.xml");
    store.setIntegerForKey("giftGrade", 5);
    // Switching writes pending changes to the old path first. Values are not carried over: two.xml
    // does not exist, so the store is empty afterwards.
    store.setFilePath(dir / "two.xml");
    EXPECT_FALSE(store.hasKey("giftGrade"));
    EXPECT_EQ(SettingsStore(dir / "one.xml").getIntegerForKey("giftGrade"), 5);
    EXPECT_EQ(store.getFilePath(), dir / "two.xml");
}

TEST(SettingsStoreTest, SharedStoreLivesInTheWritableFolder) {
    auto& files = eng::Files::getInstance();
    TempFolder dir;
    // The writable folder is set before setFilePath, because an empty file path stands for
    // settings.xml in that folder.
    files.setWritablePath(dir.path());
    auto& shared = SettingsStore::getInstance();
    shared.setFilePath("");
    EXPECT_EQ(shared.getFilePath(), dir / "settings.xml");
    // Stored as a string but read back below as an integer, so the conversion also has to work on
    // a value loaded from the file.
    shared.setStringForKey("LanguageType", "3");
    ASSERT_TRUE(shared.flush());
    EXPECT_EQ(SettingsStore(dir / "settings.xml").getIntegerForKey("LanguageType", -1), 3);
    shared.setFilePath("");
    files.setWritablePath("");
}

} // namespace
