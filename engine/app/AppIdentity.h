#pragma once

#include <string>

namespace eng {

/// Who the program is, as its `main` tells the engine: the names the engine shows and the places
/// it keeps things under, and the range of the command line's `--phase`. The engine itself knows
/// no game; these defaults only keep a bare engine program (a test, a benchmark) working.
struct AppIdentity {
    /// The command's name (help text, messages, the header of a recorded script).
    std::string programName = "game";
    /// The window's title.
    std::string title = "Game";
    /// The data folder's name under $XDG_DATA_HOME (or ~/.local/share) when `--data-dir` is not
    /// given.
    std::string dataFolderName = "game";
    /// The environment variable that names the cooked resources' folder when `--resources` is
    /// not given ("" for none).
    std::string resourcesVariable;
    /// `--phase N` accepts N from `firstPhase` to `lastPhase`; none when the range is empty.
    int firstPhase = 1;
    int lastPhase = 0;
};

} // namespace eng
