// The layers only look down: engine → platform / config → framework → shell → game. A file may
// include its own layer and the layers below it, never one above. The program's folder and the
// tests and benchmarks may see everything. Only the engine and the platform side talk to SDL and
// the graphics library directly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the source files as plain text and judges them one line at a time, without running a
// preprocessor. Each line goes to violation(), which turns the file's folder and the included
// folder into ranks through kLayers and answers with a reason when the rule is broken. The same
// table also steers the walk over the source tree, so a folder added there is both ranked and
// scanned. Made-up lines are tried first, because a rule that matched nothing would let the whole
// tree pass.
const fs::path kSource = SD_SOURCE_DIR;

struct Layer {
    const char* folder;
    int rank;
};
// Platform and config share rank 1, and since only a strictly higher rank is refused, they may
// include each other. A folder that is not listed has no rank, so violation() accepts its lines.
constexpr Layer kLayers[] = {
    {"engine", 0}, {"platform", 1}, {"config", 1}, {"framework", 2}, {"shell", 3}, {"game", 4},
};

std::optional<int> rankOf(const std::string& folder) {
    for (const Layer& layer : kLayers) {
        if (folder == layer.folder) return layer.rank;
    }
    return std::nullopt;
}

/// Why `line` of a file in `folder` breaks the layering, or "" when it does not.
std::string violation(const std::string& folder, const std::string& line) {
    // The capture stops at the first slash: "engine/scene/Node.h" yields "engine", while a name
    // without a slash does not match at all. Only blanks may stand before the #, which keeps a
    // commented-out include from counting. Both patterns are static because building a regex for
    // each scanned line would be slow.
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")");
    static const std::regex system(R"(^\s*#\s*include\s*<(SDL|GLES|EGL|GL/)[^>]*>)");
    const std::optional<int> own = rankOf(folder);
    if (!own) return {};
    std::smatch m;
    if (std::regex_search(line, m, quoted)) {
        const std::optional<int> included = rankOf(m[1].str());
        if (included && *included > *own) return "includes the higher layer " + m[1].str();
        // The program's folder has no rank, so the comparison above cannot refuse it and it needs
        // a check by name.
        if (m[1].str() == "program") return "includes the program";
    }
    if (*own > 1 && std::regex_search(line, m, system)) return "talks to " + m[1].str() + " directly";
    // The header lies under engine, rank 0, which the rank comparison allows from anywhere; ranks
    // 2 and up are refused here instead.
    if (*own > 1 && line.find("engine/render/GL.h") != std::string::npos) return "includes the GL header";
    return {};
}

TEST(LayersTest, TheRuleCatchesWhatItMust) {
    struct Case {
        const char* folder;
        const char* line;
        bool bad;
    };
    const Case cases[] = {
        {"engine", R"(#include "engine/scene/Node.h")", false},
        {"engine", R"(#include "framework/nodes/ZyBase.h")", true},
        {"engine", R"(  #  include "game/MUtils.h")", true},
        {"platform", R"(#include "config/BuildSettings.h")", false}, // one layer, two folders
        {"config", R"(#include "framework/utils/ZyUtils.h")", true},
        {"framework", R"(#include "platform/PlatformSide.h")", false},
        {"framework", R"(#include "shell/AppShell.h")", true},
        {"shell", R"(#include "game/PhasePlaceholder.h")", true},
        {"game", R"(#include "shell/AppShell.h")", false},
        {"game", R"(#include "program/main.cpp")", true},
        {"framework", "#include <SDL.h>", true},
        {"game", "#include <GLES2/gl2.h>", true},
        {"framework", R"(#include "engine/render/GL.h")", true},
        {"engine", "#include <SDL.h>", false},
        {"platform", "#include <SDL_messagebox.h>", false},
        {"program", R"(#include "game/PhasePlaceholder.h")", false},
        {"tests", R"(#include "shell/AppShell.h")", false},
        {"framework", R"(// #include "shell/AppShell.h" is not an include)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + ": " + c.line);
        EXPECT_EQ(!violation(c.folder, c.line).empty(), c.bad);
    }
}

TEST(LayersTest, NoFileIncludesALayerAboveItsOwn) {
    std::vector<std::string> problems;
    size_t files = 0;
    for (const Layer& layer : kLayers) {
        const fs::path root = kSource / layer.folder;
        // The recursive iterator throws on a folder that does not exist, so a missing layer ends
        // the test here with its path.
        ASSERT_TRUE(fs::is_directory(root)) << root;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (std::string why = violation(layer.folder, line); !why.empty()) {
                    problems.push_back(fs::relative(entry.path(), kSource).string() + ":" +
                                       std::to_string(number) + ": " + why);
                }
            }
        }
    }
    // A nearly empty tree would yield no problems and pass, so a minimum number of scanned files
    // is required as well.
    EXPECT_GT(files, 100u) << "the source tree was not found at " << kSource;
    // Findings are gathered first and reported one by one, so a single run names each offending
    // line.
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

TEST(LayersTest, TheProgramsMainIsInItsOwnFolder) {
    EXPECT_TRUE(fs::exists(kSource / "program" / "main.cpp"));
    EXPECT_FALSE(fs::exists(kSource / "shell" / "main.cpp"));
}

} // namespace
