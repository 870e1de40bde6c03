/*
 * Exercises the shared Files object against real temporary folders: name lookup through search
 * paths, cached answers, reads and writes, folder operations, the writable folder and the removal
 * of leftover temporaries. Tests on the fixture start with an empty search path list and a
 * temporary resource root, and the fixture hands the earlier setup back afterwards. The writable
 * path is not part of that, so the tests that change it reset it at their own end. Where a failure
 * is expected, a LogCapture is usually created before the call, and its records are then searched
 * for the path and the level.
 */
#include "engine/io/Files.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using eng::Files;
using sdtest::LogCapture;
using sdtest::TempFolder;

/// Points the shared Files at a temporary resource tree and puts the old setup back after.
class FilesTest : public testing::Test {
protected:
    // Files is one object for the whole process, so its root and search paths are read before they
    // are overwritten. With the list emptied, a bare name can resolve only against the root until
    // a test adds folders.
    void SetUp() override {
        m_oldRoot = files().getResourceRoot();
        m_oldPaths = files().getSearchPaths();
        files().setResourceRoot(m_res.path());
        files().setSearchPaths({});
    }
    // gtest runs this even after an ASSERT has ended the test early, so the shared object does not
    // keep pointing at the temporary tree. m_res still exists here, because members are destroyed
    // after TearDown returns.
    void TearDown() override {
        files().setResourceRoot(m_oldRoot);
        files().setSearchPaths(m_oldPaths);
    }
    static Files& files() { return Files::getInstance(); }

    TempFolder m_res;
    std::string m_oldRoot;
    std::vector<std::string> m_oldPaths;
};

// title.png exists in three places and the first search path wins. only-common.txt is missing from
// fr-fr and comes from the second path, and only-root.txt falls through the whole list to the
// root.
TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheRoot) {
    TempFolder outside;
    m_res.write("fr-fr/title.png", "fr");
    m_res.write("common/title.png", "common");
    m_res.write("title.png", "root");
    m_res.write("common/only-common.txt", "c");
    m_res.write("only-root.txt", "r");
    m_res.write("fr-fr/sub/deep.txt", "deep");
    outside.write("external.txt", "abs");
    // The list mixes an entry without a trailing slash, one with it and an absolute folder outside
    // the root. All three forms have to give correctly joined paths.
    files().setSearchPaths({"fr-fr", "common/", outside.path()});

    // An empty expected path means the name must not resolve, and the same field decides what
    // isFileExist has to answer.
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"title.png", m_res / "fr-fr/title.png"},
        {"only-common.txt", m_res / "common/only-common.txt"},
        {"only-root.txt", m_res / "only-root.txt"},
        {"sub/deep.txt", m_res / "fr-fr/sub/deep.txt"},
        {"external.txt", outside / "external.txt"},
        {"missing.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    // A folder is not a file.
    EXPECT_EQ(files().fullPathForFilename("sub"), "");
    // Folder checks follow the search paths too: "sub" exists under fr-fr and not directly under
    // the root.
    EXPECT_TRUE(files().isDirectoryExist("sub"));
    EXPECT_FALSE(files().isDirectoryExist("nowhere"));
}

TEST_F(FilesTest, AddingAPrefixInFrontChangesCachedAnswers) {
    m_res.write("title.png", "root");
    m_res.write("de-de/title.png", "de");
    // This lookup comes first so that an answer is already cached. Without it, the checks below
    // would pass even if addSearchPath left old answers in place.
    EXPECT_EQ(files().fullPathForFilename("title.png"), m_res / "title.png");

    // The second argument puts the new folder in front of the existing ones. Reading by bare name
    // must then give the "de" contents as well, not just the new path.
    files().addSearchPath("de-de", true);
    EXPECT_EQ(files().fullPathForFilename("title.png"), m_res / "de-de/title.png");
    EXPECT_EQ(files().getStringFromFile("title.png").value_or(""), "de");

    // Adding it again moves it instead of listing it twice.
    files().addSearchPath("extra");
    // "de-de/" counts as the same entry as the earlier "de-de". The list goes from de-de/ to
    // de-de/, extra/ and then to extra/, de-de/, and each entry is kept with a trailing slash.
    files().addSearchPath("de-de/", false);
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"extra/", "de-de/"}));

    // Replacing the list has to drop cached answers just as adding to it does, or title.png would
    // still resolve into de-de.
    files().setSearchPaths({});
    EXPECT_EQ(files().fullPathForFilename("title.png"), m_res / "title.png");
}

TEST_F(FilesTest, FilesAppearingLaterAreFoundAfterAMiss) {
    LogCapture log;
    EXPECT_EQ(files().fullPathForFilename("later.txt"), "");
    EXPECT_EQ(files().fullPathForFilename("later.txt"), "");
    // The miss is reported once, naming the file.
    size_t reports = 0;
    for (const auto& r : log.records())
        reports += r.message.find("later.txt") != std::string::npos;
    EXPECT_EQ(reports, 1u);

    // The earlier miss may silence repeated reports but must not stand as an answer. Neither the
    // root nor the search paths change here, so nothing else prompts Files to look again.
    m_res.write("later.txt", "now");
    EXPECT_EQ(files().fullPathForFilename("later.txt"), m_res / "later.txt");
}

TEST_F(FilesTest, ReadsBytesAndTextAndReportsMissingFiles) {
    // The explicit length of 5 is needed because a plain literal would end at the zero byte. The
    // zero and the 0xff show that reading neither stops early nor alters bytes.
    const std::string binary("a\0b\xff\n", 5);
    m_res.write("bin.dat", binary);
    m_res.write("empty.txt", "");

    auto data = files().getDataFromFile("bin.dat");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), binary);
    EXPECT_EQ(files().getFileSize("bin.dat"), 5);
    EXPECT_EQ(files().getStringFromFile(m_res / "bin.dat").value_or(""), binary);

    auto empty = files().getStringFromFile("empty.txt");
    // An empty file gives a value that is empty, while a missing file gives no value. Using
    // value_or here would hide that difference.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    LogCapture log;
    EXPECT_FALSE(files().getDataFromFile("nope.bin").has_value());
    EXPECT_FALSE(files().getStringFromFile(m_res / "nope.txt").has_value());
    // A missing file has size -1, because 0 is a valid size for an empty file.
    EXPECT_EQ(files().getFileSize("nope.bin"), -1);
    EXPECT_TRUE(log.contains({"nope.bin"}, eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains({"nope.txt"}, eng::LogLevel::Warning));
}

TEST_F(FilesTest, WriteReplacesTheFileAndLeavesNoTemporaries) {
    TempFolder out;
    const std::string target = out / "save.xml";
    ASSERT_TRUE(files().writeStringToFile("first", target));
    ASSERT_TRUE(files().writeStringToFile("second, longer", target));
    EXPECT_EQ(TempFolder::read(target), "second, longer");
    // Writing no bytes is a valid write that leaves an empty file, not a request to skip the
    // write.
    ASSERT_TRUE(files().writeDataToFile({}, target));
    EXPECT_EQ(TempFolder::read(target), "");
    EXPECT_EQ(files().listFiles(out.path()), std::vector<std::string>{"save.xml"});
}

TEST_F(FilesTest, FailedWritesReportAndKeepWhatWasThere) {
    TempFolder out;
    const std::string folderInTheWay = out / "taken";
    ASSERT_TRUE(files().createDirectory(folderInTheWay));

    LogCapture log;
    // Writing does not create missing parent folders, so this fails. Callers have to use
    // createDirectory first.
    EXPECT_FALSE(files().writeStringToFile("x", out / "no/such/folder/file.txt"));
    EXPECT_TRUE(log.contains({"no/such/folder/file.txt"}, eng::LogLevel::Error));
    EXPECT_FALSE(files().writeStringToFile("x", folderInTheWay));
    EXPECT_TRUE(log.contains({"taken", "folder"}, eng::LogLevel::Error));
    EXPECT_FALSE(files().writeStringToFile("x", ""));
    EXPECT_TRUE(files().isDirectoryExist(folderInTheWay));
    // The folder "taken" still exists but is not listed, because listFiles returns files and
    // leaves folders out. An empty list therefore also shows that the failed writes left no
    // temporary behind.
    EXPECT_EQ(files().listFiles(out.path()), std::vector<std::string>{});
}

// A reader must only ever see one complete version of a file that is being rewritten.
TEST_F(FilesTest, ReadersNeverSeeAHalfWrittenFile) {
    TempFolder out;
    const std::string target = out / "state.txt";
    // The two versions differ in both letter and length, so a mixed, shortened or empty read
    // equals neither of them and is counted as torn.
    const std::string a(200000, 'a');
    const std::string b(150000, 'b');
    ASSERT_TRUE(files().writeStringToFile(a, target));

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            std::string seen = TempFolder::read(target);
            if (seen != a && seen != b) ++torn;
        }
    });
    // The file starts as a and i = 0 writes b, so each of the 40 writes changes the contents while
    // the reader runs.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(files().writeStringToFile(i % 2 ? a : b, target));
    }
    // The flag must be set before join, since the reader loops until it sees it.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(files().listFiles(out.path()).size(), 1u);
}

TEST_F(FilesTest, FolderOperations) {
    TempFolder out;
    ASSERT_TRUE(files().createDirectory(out / "a/b/c"));
    EXPECT_TRUE(files().isDirectoryExist(out / "a/b/c"));
    EXPECT_TRUE(files().createDirectory(out / "a/b/c")); // already there is fine

    out.write("a/z.txt", "z");
    out.write("a/m.txt", "m");
    // Names come back sorted and without their folder. "b" is left out because it is a folder,
    // even though it lies beside the two files.
    EXPECT_EQ(files().listFiles(out / "a"), (std::vector<std::string>{"m.txt", "z.txt"}));

    ASSERT_TRUE(files().renameFile(out / "a/m.txt", out / "a/b/n.txt"));
    EXPECT_FALSE(files().isFileExist(out / "a/m.txt"));
    EXPECT_EQ(TempFolder::read(out / "a/b/n.txt"), "m");

    ASSERT_TRUE(files().removeFile(out / "a/z.txt"));
    EXPECT_FALSE(files().isFileExist(out / "a/z.txt"));

    LogCapture log;
    EXPECT_FALSE(files().removeFile(out / "a/z.txt"));
    EXPECT_FALSE(files().renameFile(out / "ghost", out / "ghost2"));
    // Listing a missing folder gives an empty list, the same result as an empty folder, so the log
    // is what tells the two apart.
    EXPECT_TRUE(files().listFiles(out / "ghost-folder").empty());
    // The level matters in this check: "ghost" is also part of "ghost-folder", whose message is
    // expected as a Warning.
    EXPECT_TRUE(log.contains({"ghost"}, eng::LogLevel::Error));
    EXPECT_TRUE(log.contains({"ghost-folder"}, eng::LogLevel::Warning));
}

TEST_F(FilesTest, ListingARelativeFolderUsesTheSearchPaths) {
    m_res.write("fr-fr/sounds/b.mp3", "b");
    m_res.write("fr-fr/sounds/a.mp3", "a");
    m_res.write("sounds/root.mp3", "r");
    files().setSearchPaths({"fr-fr"});
    // The first search path that has the folder supplies the whole listing. Folders of the same
    // name are not merged, so root.mp3 is absent.
    EXPECT_EQ(files().listFiles("sounds"), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST_F(FilesTest, RemovedFilesAreNotHandedOutFromTheCache) {
    m_res.write("fr-fr/t.txt", "fr");
    m_res.write("t.txt", "root");
    files().setSearchPaths({"fr-fr"});
    // Puts the fr-fr path into the cache, so that the removal below has an outdated answer to
    // clear.
    ASSERT_EQ(files().fullPathForFilename("t.txt"), m_res / "fr-fr/t.txt");
    ASSERT_TRUE(files().removeFile(m_res / "fr-fr/t.txt"));
    EXPECT_EQ(files().fullPathForFilename("t.txt"), m_res / "t.txt");
}

// Loader threads resolve and read names at the same time as each other.
TEST_F(FilesTest, LookupsFromSeveralThreadsAgree) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back("pic" + std::to_string(i) + ".png");
        // Odd numbers go into common/ and even ones into the root: pic3.png is found through a
        // search path, pic4.png by falling through to the root.
        m_res.write((i % 2 ? "common/" : "") + names.back(), std::to_string(i));
    }
    files().setSearchPaths({"fr-fr", "common"});
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (size_t i = 0; i < names.size(); ++i) {
                    // 7 shares no factor with 100, so each thread visits all the names once per
                    // round, and the offset of 13 per thread makes the orders differ. Thread 0
                    // starts with 0, 7, 14 and thread 1 with 13, 20, 27.
                    const size_t n = (i * 7 + size_t(t) * 13) % names.size();
                    // Plain concatenation works here only because path() ends in a slash.
                    const std::string expected = (n % 2 ? m_res / "common/" : m_res.path()) + names[n];
                    if (files().fullPathForFilename(names[n]) != expected) ++wrong;
                    if (files().getStringFromFile(names[n]).value_or("") != std::to_string(n)) ++wrong;
                }
            }
        });
    }
    // The workers use names and wrong by reference, so they must all have finished before the
    // count is read and the locals go away.
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(FileUtilsWritablePath, IsCreatedAndEndsInASlash) {
    auto& files = Files::getInstance();
    TempFolder home;

    files.setWritablePath(home / "data/deeper");
    EXPECT_EQ(files.getWritablePath(), home / "data/deeper/");
    EXPECT_TRUE(files.isDirectoryExist(home / "data/deeper"));

    // Without an explicit folder it follows the XDG data home.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv call below may invalidate the pointer from getenv.
    // Afterwards oldXdg only tells whether the variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    files.setDataFolderName("sweetdays");
    // An empty path selects the default folder, built from XDG_DATA_HOME and the data folder name.
    // Both have to be set before this call.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), home / "xdg/sweetdays/");
    EXPECT_TRUE(files.isDirectoryExist(home / "xdg/sweetdays"));

    if (oldXdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    // Works the default out again from the restored environment. Otherwise the shared object would
    // keep pointing into the temporary home.
    files.setWritablePath("");
}

/// The id of a process that has ended (a child that exited and was waited for).
pid_t endedProcessId() {
    const pid_t child = ::fork();
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test process.
    if (child == 0) ::_exit(0);
    // Waiting reaps the child. Until then it would be a zombie whose id still counts as an
    // existing process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(FilesTest, TemporariesOfInterruptedSavesAreRemovedAndOthersKept) {
    TempFolder data;
    const std::string dead = std::to_string(endedProcessId());
    const std::string alive = std::to_string(::getpid());
    // A stale name ends in .tmp., the id of a process that no longer runs, and a number. The
    // second entry shows that subfolders are searched too.
    const std::vector<std::string> stale = {"settings.xml.tmp." + dead + ".0",
                                            "album/photo-3.png.tmp." + dead + ".17"};
    // Most of these come close to the stale pattern but miss it in one respect: the process is
    // alive, a number is missing, or the last part is not a plain number.
    const std::vector<std::string> kept = {
        "settings.xml",
        "settings.xml.tmp." + alive + ".2", // this process may be writing it right now
        "settings.xml.tmp.1",
        "notes.tmp.txt",
        "a.tmp." + dead + ".x1",
        "album/photo-3.png",
        "settings.xml.corrupt-20260101",
    };
    for (const auto& name : stale)
        data.write(name, "half a save");
    for (const auto& name : kept)
        data.write(name, "keep");
    LogCapture log;
    EXPECT_EQ(files().removeStaleTemporaryFiles(data.path()), stale.size());
    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
    EXPECT_TRUE(log.contains({"photo-3.png.tmp.", "interrupted"}));
    // A folder that does not exist counts as having nothing to remove.
    EXPECT_EQ(files().removeStaleTemporaryFiles(data / "nowhere"), 0u);
}

TEST_F(FilesTest, AnUnusableWritableFolderIsFoundAndSaysWhy) {
    TempFolder data;
    const std::string oldWritable = files().getWritablePath();
    std::string why;
    files().setWritablePath(data / "game");
    EXPECT_TRUE(files().checkWritablePath(&why)) << why;
    EXPECT_TRUE(files().listFiles(data / "game").empty()) << "the probe file is gone";

    data.write("blocked", "a file where the folder should be");
    // Three ways to be unusable: the path is itself a file, its parent is a file, or it lies under
    // /proc, where Linux lets nobody create folders.
    for (const std::string& folder :
         {data / "blocked", data / "blocked/game", std::string("/proc/sweetdays-data")}) {
        // Cleared so that the reason given for one folder cannot satisfy the check for the next.
        why.clear();
        files().setWritablePath(folder);
        EXPECT_FALSE(files().checkWritablePath(&why)) << folder;
        EXPECT_FALSE(why.empty()) << folder;
    }
    files().setWritablePath(oldWritable);
}

} // namespace
