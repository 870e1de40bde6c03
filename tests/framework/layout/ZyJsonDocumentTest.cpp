/*
 * Loads JSON and plain text files from a temporary folder and checks what the document class and
 * the file reader make of them. The fixture puts its folder on the search path, so tests write a
 * file and then load it by its bare name. They cover two documents open at once, the difference
 * between an absent and a broken file, and text read with spare room.
 */
#include "ScopedSearchPath.h"
#include "TempFolder.h"

#include "engine/io/Files.h"
#include "framework/layout/ZyJsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZyJsonDocumentTest : public ::testing::Test {
protected:
    /// {"name": name, "items": [0, 1, ... count - 1]}
    void writeList(const std::string& file, const std::string& name, int count) {
        std::string text = R"({"name":")" + name + R"(","items":[)";
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + std::to_string(i);
        m_folder.write(file, text + "]}");
    }

    // Declared before the search path, which is built from its path; destruction runs in reverse,
    // so the path is withdrawn before the folder goes.
    sdtest::TempFolder m_folder;
    sdtest::ScopedSearchPath m_searchPath{m_folder.path()};
};

TEST_F(ZyJsonDocumentTest, DocumentsOpenAtOnceKeepTheirOwnTrees) {
    // The outer one is large enough to need the parser's buffers to grow; the inner one is
    // parsed while the outer tree is still being read, as a layout loads a nested layout.
    writeList("outer.json", "outer", 200000);
    writeList("inner.json", "inner", 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first load" : "again, with the thread's parsers kept");
        ZyJsonDocument outer;
        ASSERT_TRUE(outer.load("outer.json"));
        {
            // This document dies at the closing brace, so the outer tree is read after another one
            // was both parsed and destroyed.
            ZyJsonDocument inner;
            ASSERT_TRUE(inner.load("inner.json"));
            EXPECT_EQ(std::string_view(inner.getRoot()["name"].get_string().value()), "inner");
            EXPECT_EQ(inner.getRoot()["items"].get_array().size(), 3u);
        }
        EXPECT_EQ(std::string_view(outer.getRoot()["name"].get_string().value()), "outer");
        simdjson::dom::array items = outer.getRoot()["items"].get_array().value();
        EXPECT_EQ(items.size(), 200000u);
        // at() walks from the front, so reaching the last element crosses the whole array.
        EXPECT_EQ(int64_t(items.at(199999).get_int64().value()), 199999);
    }
}

TEST_F(ZyJsonDocumentTest, MissingAndBrokenFilesSayWhichItIs) {
    m_folder.write("broken.json", R"({"name": "unfinished)");
    m_folder.write("empty.json", "");
    ZyJsonDocument missing;
    EXPECT_FALSE(missing.load("no-such-file.json"));
    // An empty error text is how a caller tells an absent file from one that was found but did not
    // parse.
    EXPECT_TRUE(missing.getError().empty());
    for (const char* file : {"broken.json", "empty.json"}) {
        SCOPED_TRACE(file);
        ZyJsonDocument broken;
        EXPECT_FALSE(broken.load(file));
        EXPECT_FALSE(broken.getError().empty());
    }
}

TEST_F(ZyJsonDocumentTest, FileTextIsReadWholeWithTheSpareCapacityAsked) {
    // Larger than one read of the old reading loop, and not a round size.
    std::string text(200001, 'x');
    // Varied letters make lost, repeated or shifted blocks show up: index 977 gets 'p', since 977
    // % 26 is 15.
    for (size_t i = 0; i < text.size(); i += 977)
        text[i] = char('a' + i % 26);
    m_folder.write("long.txt", text);
    const std::optional<std::string> read = eng::Files::getInstance().getStringFromFile("long.txt", 64);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, text);
    EXPECT_GE(read->capacity(), text.size() + 64);
    m_folder.write("nothing.txt", "");
    const std::optional<std::string> empty = eng::Files::getInstance().getStringFromFile("nothing.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

} // namespace
