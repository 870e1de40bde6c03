#pragma once

#include "engine/app/Script.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace eng {

/// A run's script on both sides: the one it plays (`--script`) and the one it writes from the
/// player's input (`--record`). Playing hands each frame the commands due in it, sorted by when
/// they run; recording stamps each input with the run's time in whole milliseconds so a headless
/// replay runs it in the very frame it happened in. What the script itself does is not recorded.
/// Main thread only.
class ScriptSession final {
public:
    /// Loads the script at `scriptPath` and starts the recording at `recordPath` ("" for none),
    /// whose header names `programName`. False (logged) when either fails.
    bool open(const std::string& scriptPath, const std::string& recordPath, const std::string& programName);
    /// Ends the recording with a quit at `elapsedSeconds` and closes it.
    void finish(double elapsedSeconds);
    void close();

    [[nodiscard]] bool hasScript() const { return m_hasScript; }
    [[nodiscard]] bool isFinished() const { return m_player.isFinished(); }
    [[nodiscard]] const std::string& getScriptPath() const { return m_scriptPath; }

    /// The commands of one frame.
    struct Due {
        std::vector<ScriptCommand> beforeFrame; ///< touches, keys, answers, background...
        std::vector<std::string> ofThisFrame;   ///< screenshots of the frame about to be drawn
        std::vector<ScriptCommand> afterFrame;  ///< screenshots while stopped, and quit
    };
    /// `animating`: a frame will be drawn, so screenshots wait for it.
    [[nodiscard]] Due takeDue(int64_t frame, double elapsedSeconds, bool animating);

    /// While set, `record` ignores what happens: it is the script's own doing.
    void setPlaying(bool playing) { m_playing = playing; }
    [[nodiscard]] bool isRecording() const { return m_recordFile.is_open(); }
    void record(const ScriptCommand& command, double elapsedSeconds);

private:
    bool m_hasScript = false;
    bool m_playing = false;
    std::string m_scriptPath;
    std::string m_recordPath;
    ScriptPlayer m_player;
    std::ofstream m_recordFile;
};

} // namespace eng
