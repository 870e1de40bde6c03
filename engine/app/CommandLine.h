#pragma once

#include "engine/app/AppIdentity.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

/// What the program was asked to do on its command line.
///
/// Unset optional values mean "use the default": the window scale fits the screen, the resource
/// and data folders come from the file layer's own defaults, the seed from the launch time.
struct AppOptions {
    bool headless = false;
    bool showFps = false;
    bool help = false;
    std::string scriptPath;
    std::string recordPath;
    std::string screenshotDir;
    std::string dataDir;
    std::string resourcesDir;
    std::optional<double> seconds;    ///< stop after this much (virtual or real) time
    std::optional<long long> frames;  ///< stop after this many frames
    std::optional<long long> seed;    ///< seeds the game's random generator
    std::optional<int> phase;         ///< start in this phase (through the loading scene)
    std::optional<float> windowScale; ///< window pixels per design point
    std::string survey;    ///< a developer's look at a survey question: "gender", "age", "age-green"
    bool captions = false; ///< show the words of voiced lines for this run
};

/// The outcome of parsing: the options, or an error message for the user (options not valid).
struct CommandLineResult {
    AppOptions options;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Parses `--name value` and `--name=value` options. Anything unknown, a missing or malformed
/// value (a phase outside the identity's range), or a stray positional argument is an error naming
/// the culprit.
[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& args,
                                                 const AppIdentity& identity);
[[nodiscard]] CommandLineResult parseCommandLine(int argc, const char* const* argv,
                                                 const AppIdentity& identity);

/// The `--help` text (every option with a line of explanation).
[[nodiscard]] std::string commandLineUsage(const AppIdentity& identity);

} // namespace eng
