// A clone of the repository alone builds and passes: no test, benchmark, script or build file
// reads from a path outside it, and the sample files the tests read carry their provenance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = SD_SOURCE_DIR;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSourceFile(const fs::path& file) {
    static const std::vector<std::string> kinds = {".cpp", ".h", ".txt", ".cmake", ".py", ".sh", ""};
    const std::string name = file.filename().string();
    if (name == "CMakeLists.txt") return true;
    return std::find(kinds.begin(), kinds.end(), file.extension().string()) != kinds.end();
}

/// What names a place outside the repository: a climb out of the source folder, the sample
/// folder the tests once read from beside the repository, and absolute paths of a developer's
/// machine. Temporary folders (/tmp) are fine: tests write there, they read nothing from it.
struct Pattern {
    const char* what;
    std::regex re;
};
const std::vector<Pattern>& outsidePatterns() {
    static const std::vector<Pattern> patterns = {
        {"a climb out of the source folder", std::regex(R"(SD_SOURCE_DIR\s*"/\.\.)")},
        {"a climb out of the source folder", std::regex(R"(parent_path\(\)\s*/\s*"shared")")},
        {"the shared folder beside the repository", std::regex(R"(\.\./shared\b)")},
        {"the shared folder beside the repository", std::regex(R"(shared/realdata)")},
        {"an absolute path of this machine", std::regex(R"(["'\s=(](/work|/home|/root|/mnt)/)")},
    };
    return patterns;
}

std::vector<std::string> outsideReferences(const fs::path& file) {
    std::vector<std::string> found;
    std::istringstream lines(readText(file));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (const Pattern& p : outsidePatterns()) {
            if (std::regex_search(line, p.re))
                found.push_back(fs::relative(file, kSource).string() + ":" + std::to_string(number) + ": " +
                                p.what + ": " + line);
        }
    }
    return found;
}

TEST(SelfContained, NoTestBenchmarkOrScriptNamesAPathOutsideTheRepository) {
    // (__FILE__ may be relative to the build folder, so this file is found by its name.)
    const fs::path self = kSource / "tests" / "assets" / fs::path(__FILE__).filename();
    std::vector<fs::path> roots = {kSource / "tests", kSource / "bench", kSource / "scripts", kSource / ".ci",
                                   kSource / "tools", kSource / "cmake", kSource / "fuzz"};
    std::vector<std::string> found;
    int scanned = 0;
    for (const fs::path& root : roots) {
        if (!fs::is_directory(root)) continue;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
             ++it) {
            // The sample files are data, not sources; their READMEs name where they came from.
            if (it->is_directory() && it->path() == kSource / "tests" / "data") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !isSourceFile(it->path())) continue;
            if (fs::equivalent(it->path(), self)) continue; // it names the patterns it looks for
            ++scanned;
            for (std::string& f : outsideReferences(it->path()))
                found.push_back(std::move(f));
        }
    }
    for (const char* top : {"CMakeLists.txt", "README.md"}) {
        ++scanned;
        for (std::string& f : outsideReferences(kSource / top))
            found.push_back(std::move(f));
    }
    EXPECT_GT(scanned, 100) << "the scan found too few sources to be looking in the right place";
    std::string all;
    for (const std::string& f : found)
        all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(SelfContained, TheScanCatchesEachKindOfOutsidePath) {
    // The sample lines are put together from pieces, so that this file itself names no folder
    // outside the repository for anyone scanning the sources.
    const std::string sibling = std::string("sha") + "red";
    const std::vector<std::string> outside = {
        R"(const std::string k = SD_SOURCE_DIR "/../)" + sibling + R"(/realdata/";)",
        R"(const fs::path root = fs::path(SD_SOURCE_DIR).parent_path() / "shared" / "realdata";)",
        R"(return here + "/../../)" + sibling + R"(/x/";)",
        R"(auto root = PropertyList::parseFile("/work/)" + sibling + R"(/realdata/fire.plist");)",
        R"(DATA=/home/someone/samples scripts/test)",
    };
    const std::vector<std::string> inside = {
        R"(const std::string k = SD_TEST_DATA_DIR "/realdata/";)",
        R"(app.saveScreenshot("/tmp/abs");)",
        R"(const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";)",
        R"(std::shared_ptr<Thing> shared = make();)",
    };
    auto matches = [](const std::string& line) {
        return std::any_of(outsidePatterns().begin(), outsidePatterns().end(),
                           [&](const Pattern& p) { return std::regex_search(line, p.re); });
    };
    for (const std::string& line : outside)
        EXPECT_TRUE(matches(line)) << line;
    for (const std::string& line : inside)
        EXPECT_FALSE(matches(line)) << line;
}

TEST(SelfContained, EverySampleFolderCarriesItsReadmeAndLicence) {
    const fs::path data = fs::path(SD_TEST_DATA_DIR) / "realdata";
    ASSERT_TRUE(fs::is_directory(data)) << data;
    int folders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_directory()) continue;
        bool hasData = false, hasReadme = false, hasLicence = false;
        for (const auto& file : fs::directory_iterator(entry.path())) {
            if (!file.is_regular_file()) continue;
            std::string name = file.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (name == "readme.txt")
                hasReadme = true;
            else if (name.find("licen") != std::string::npos || name.find("copying") != std::string::npos)
                hasLicence = true;
            else
                hasData = true;
        }
        if (!hasData) continue;
        ++folders;
        EXPECT_TRUE(hasReadme) << entry.path() << " has sample files but no README.txt naming their source";
        EXPECT_TRUE(hasLicence) << entry.path() << " has sample files but no licence file";
    }
    EXPECT_GE(folders, 6);
}

} // namespace
