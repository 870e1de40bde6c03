/*
 * Checks the XML table reader and the configuration tables: parsing rules, attribute conversions,
 * the choice of language, and the rows of the sound and common tables. The fixture points the
 * process-wide file access and settings store at temporary folders and drops the cached language
 * and tables around each test. Tables load on lookup, so a test writes its files and sets the
 * language before it asks for a row. Message rows come from XML written by the test, while sound
 * and common rows are found without any file being written for them.
 */
#include "LogCapture.h"
#include "TempFolder.h"

#include "config/CommonTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/MessageTemplate.h"
#include "config/SoundTemplate.h"
#include "config/XmlTable.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// Points file access at a temporary resource folder and the settings at a temporary file, and
/// gives every test fresh tables.
class ConfigTest : public ::testing::Test {
protected:
    // The old root, search paths and settings file are saved before they are replaced. The reset
    // comes last, so whatever is looked up next is loaded under the temporary locations.
    void SetUp() override {
        auto& files = eng::Files::getInstance();
        m_savedRoot = files.getResourceRoot();
        m_savedPaths = files.getSearchPaths();
        files.setResourceRoot(resources.path());
        // With no search paths left, lookups cannot fall back on folders configured before the
        // test.
        files.setSearchPaths({});
        m_savedSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(settings / "settings.xml");
        resetTables();
    }
    // Undoes SetUp. The tables go too, because rows loaded from the temporary folder would
    // otherwise outlive it in the static tables.
    void TearDown() override {
        resetTables();
        auto& files = eng::Files::getInstance();
        files.setResourceRoot(m_savedRoot);
        files.setSearchPaths(m_savedPaths);
        eng::SettingsStore::getInstance().setFilePath(m_savedSettings);
    }
    static void resetTables() {
        // Releasing the language object makes the next instance() read the stored setting again.
        ConfigLanguageSetting::release();
        MessageTemplate::reset();
        SoundTemplate::reset();
        CommonTemplate::reset();
    }
    // Takes the rows as raw XML, so special characters must already be escaped, and adds the
    // XML_TABLE root without which parsing fails. The file name is relative to the temporary
    // resource root.
    void writeMessages(const std::string& file, const std::string& rows) {
        resources.write(file, "<?xml version=\"1.0\"?>\n<XML_TABLE>\n" + rows + "</XML_TABLE>\n");
    }

    sdtest::TempFolder resources;
    sdtest::TempFolder settings;

private:
    // Kept for TearDown, since the singletons they came from live longer than the fixture.
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
    std::string m_savedSettings;
};

} // namespace

TEST_F(ConfigTest, FirstRowOfAKeyAndFirstAttributeOfANameWin) {
    XmlTable table;
    ASSERT_TRUE(table.parseText(R"(<XML_TABLE>
        <Row Key="a" Text="x"/>
        <Other Key="a" Text="y"/>
        <Row Key="b" Text="one" Text="two"/>
        <!-- <Row Key="hidden" Key="twice"/> -->
        <Row Key='c' Text="a &gt; b" Note="x>y" Note="dup"/>
        <Row/>
        </XML_TABLE>)",
                                "test"));
    // Five elements outside the comment give three keys: the second "a", the commented-out row and
    // the row without a Key add nothing.
    ASSERT_EQ(table.queryAttributes().size(), 3u);
    // A bare > inside quotes must not end the tag, and the first Note wins over the repeated one.
    EXPECT_EQ(table.queryAttribute("c")->convertToString("Note"), "x>y");
    EXPECT_EQ(table.queryAttribute("c")->convertToString("Text"), "a > b");
    EXPECT_EQ(table.queryAttribute("a")->convertToString("Text"), "x");
    EXPECT_EQ(table.queryAttribute("b")->convertToString("Text"), "one");
    EXPECT_EQ(table.queryAttribute("d"), nullptr);
}

TEST_F(ConfigTest, AttributeConversions) {
    XmlTableAttributes row;
    for (auto [name, value] : std::initializer_list<std::pair<const char*, const char*>>{{"num", "12abc"},
                                                                                         {"word", "abc"},
                                                                                         {"upper", "TRUE"},
                                                                                         {"lower", "true"},
                                                                                         {"two", "2"},
                                                                                         {"empty", ""},
                                                                                         {"real", "2.5e1x"},
                                                                                         {"neg", "-7"}})
        row.set(name, value);
    // Numbers are read from the front up to the first character that does not fit: "2.5e1x" is 2
    // as an integer, stopping at the point, but 25 as a float. A bool is true for exactly "true"
    // or a nonzero number, so "TRUE" is false and "-7" is true. An absent name converts like an
    // empty value.
    struct Case {
        const char* name;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {{"num", 12, 12.f, true}, {"word", 0, 0.f, false}, {"upper", 0, 0.f, false},
                 {"lower", 0, 0.f, true}, {"two", 2, 2.f, true},   {"empty", 0, 0.f, false},
                 {"real", 2, 25.f, true}, {"neg", -7, -7.f, true}, {"missing", 0, 0.f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(row.convertToInt(c.name), c.asInt) << c.name;
        EXPECT_FLOAT_EQ(row.convertToFloat(c.name), c.asFloat) << c.name;
        EXPECT_EQ(row.convertToBool(c.name), c.asBool) << c.name;
    }
    EXPECT_EQ(row.convertToString("missing"), "");
}

TEST_F(ConfigTest, BrokenOrMissingFilesGiveEmptyTablesWithALogLine) {
    sdtest::LogCapture log;
    XmlTable missing;
    EXPECT_FALSE(missing.parse("configXml/none.xml"));
    EXPECT_TRUE(missing.queryAttributes().empty());
    // Cut off inside the tag, so this is a syntax error; the next file is well formed but has the
    // wrong root.
    resources.write("bad.xml", "<XML_TABLE><Row Key=\"a\"");
    XmlTable bad;
    EXPECT_FALSE(bad.parse("bad.xml"));
    resources.write("noTable.xml", "<Root><Row Key=\"a\"/></Root>");
    XmlTable noTable;
    EXPECT_FALSE(noTable.parse("noTable.xml"));
    EXPECT_TRUE(noTable.queryAttributes().empty());
    EXPECT_TRUE(log.contains({"none.xml"}, eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains({"bad.xml"}, eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains({"noTable.xml", "XML_TABLE"}, eng::LogLevel::Warning));
    // Each file is reported once; reading it again adds no warning.
    log.clear();
    // A new XmlTable is used here, so the memory of files already reported is not held by the
    // table object.
    EXPECT_FALSE(XmlTable().parse("bad.xml"));
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0u);
}

TEST_F(ConfigTest, LanguageComesFromTheSettingAndNamesItsTable) {
    // An unknown number such as 99 is kept as stored and only its name becomes "Default". A named
    // language can still use the base file, as Arabic does.
    struct Case {
        int stored;
        const char* name;
        const char* messageFile;
    } cases[] = {{0, "English", "configXml/MessageTemplate.xml"},
                 {8, "Korean", "configXml/MessageTemplate_Korean.xml"},
                 {6, "Default", "configXml/MessageTemplate.xml"},
                 {12, "Arabic", "configXml/MessageTemplate.xml"},
                 {99, "Default", "configXml/MessageTemplate.xml"}};
    for (const Case& c : cases) {
        eng::SettingsStore::getInstance().setIntegerForKey("LanguageType", c.stored);
        // The setting was changed behind the object's back, so it has to be released before it can
        // show the new value.
        ConfigLanguageSetting::release();
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), c.stored);
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), c.name);
        EXPECT_EQ(MessageTemplate::fileForLanguage(c.name), c.messageFile);
    }
}

TEST_F(ConfigTest, ChangingTheLanguageReloadsEveryTableOnItsNextLookup) {
    writeMessages("configXml/MessageTemplate.xml", R"(<Row Key="msg:reset" Text="Start over?"/>)");
    writeMessages("configXml/MessageTemplate_Korean.xml", R"(<Row Key="msg:reset" Text="다시 할까요?"/>)");
    ConfigLanguageSetting::instance()->setCurLanguage(0);
    ASSERT_NE(MessageTemplate::Tem("msg:reset"), nullptr);
    EXPECT_EQ(MessageTemplate::Tem("msg:reset")->Text, "Start over?");
    EXPECT_EQ(SoundTemplate::loadedLanguage(), "") << "tables load lazily";
    ASSERT_NE(SoundTemplate::Tem("Common:button"), nullptr);

    ConfigLanguageSetting::instance()->setCurLanguage(8);
    // No reset is needed: the lookup itself notices the changed language and reads the Korean
    // file.
    EXPECT_EQ(MessageTemplate::Tem("msg:reset")->Text, "다시 할까요?");
    // This lookup must come before the next check, because the loaded language only changes when a
    // row is asked for.
    EXPECT_NE(SoundTemplate::Tem("Common:button"), nullptr);
    EXPECT_EQ(SoundTemplate::loadedLanguage(), "Korean");
    EXPECT_EQ(CommonTemplate::Tem("Google:THIS_APP_ID")->Value, std::string("com.sweetdays.game"));
    // The setting was written and flushed: a fresh start reads it back.
    ConfigLanguageSetting::release();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Korean");
}

TEST_F(ConfigTest, SoundKeyTableRowsAndGroups) {
    EXPECT_EQ(SoundTemplate::all().size(), static_cast<size_t>(SoundTemplate::kRowCount));
    EXPECT_EQ(SoundTemplate::kRowCount, 125);
    const auto& common = SoundTemplate::Lis("Common");
    EXPECT_EQ(common.size(), 19u);
    std::set<std::string> first;
    for (const SoundTemplate* s : common)
        first.insert(s->key);
    // A trailing colon names the same group, and both spellings return the very same list object.
    const auto& again = SoundTemplate::Lis("Common:");
    EXPECT_EQ(again.size(), 19u);
    EXPECT_EQ(&common, &again) << "one shared list";
    EXPECT_TRUE(SoundTemplate::Lis("Show:00").empty());
    EXPECT_EQ(SoundTemplate::Lis("BGM").size(), 10u);

    // Several files are joined by colons and several exclusive keys by commas. A key's number need
    // not match its file: "Show:023_1" plays Show_023_2.mp3. A row may also exist with no file at
    // all, like "Homepage:002".
    struct Case {
        const char* key;
        const char* files;
        bool loop;
        const char* exclusive;
    } cases[] = {
        {"Common:button02", "sound/button.mp3", false, ""},
        {"Show:023_1", "sound/Show_023_2.mp3", false, ""},
        {"Show:24", "sound/Show_024.mp3", false, ""},
        {"Homepage:002", "", false, ""},
        {"Spa:spa_003", "sound/spa_003.mp3", true, ""},
        {"Spa:spa_012", "sound/spa001.mp3:sound/spa002.mp3", false, ""},
        {"DressUp:006", "sound/Ellie002.mp3:sound/Ellie001.mp3", false, "DressUp:006,DressUp:005"},
        {"Show:027", "sound/Mira007.mp3", false, "Show:040,Show:041"},
        {"BGM:album", "sound/BGM04.mp3", true, ""},
    };
    for (const Case& c : cases) {
        const SoundTemplate* s = SoundTemplate::Tem(c.key);
        ASSERT_NE(s, nullptr) << c.key;
        EXPECT_EQ(s->files, c.files) << c.key;
        EXPECT_EQ(s->loop, c.loop) << c.key;
        EXPECT_EQ(s->exclusiveKeys, c.exclusive) << c.key;
        EXPECT_EQ(s->playMode, "NoRepetitionRandom");
        EXPECT_FLOAT_EQ(s->volume, 1.f);
        EXPECT_FLOAT_EQ(s->delay, 0.f);
        EXPECT_FLOAT_EQ(s->stopAfter, 0.f);
    }
    // Keys are case-sensitive: "Homepage:002" above has a row, this spelling has none.
    EXPECT_EQ(SoundTemplate::Tem("HomePage:002"), nullptr);
    EXPECT_TRUE(SoundTemplate::has("DressUp:003"));
    EXPECT_FALSE(SoundTemplate::has("Show:042"));
}

TEST_F(ConfigTest, CommonTableHoldsTheSevenStoreRows) {
    const auto& rows = CommonTemplate::all();
    EXPECT_EQ(rows.size(), 7u);
    for (const auto& [key, row] : rows)
        EXPECT_EQ(key.rfind("Google:", 0), 0u) << key;
    std::string feedback = CommonTemplate::Tem("Google:EMAIL_FEEDBACK")->Value;
    EXPECT_NE(feedback.find('|'), std::string::npos);
    EXPECT_EQ(feedback.substr(feedback.size() - 2), " V");
    std::string share = CommonTemplate::Tem("Google:EMAIL_SHARE")->Value;
    // Three separators split the value into four parts.
    EXPECT_EQ(std::count(share.begin(), share.end(), '|'), 3);
    EXPECT_NE(share.find("%s"), std::string::npos);
}
