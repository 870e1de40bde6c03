/*
 * Ties one run to an optional script to play and an optional file to record into. open loads the
 * script and starts the recording, takeDue splits a frame's commands by when they must run, record
 * appends input with a time stamp, and finish ends the recording with a quit command. Call finish
 * before close, since close shuts the file without that last line.
 */
#include "engine/app/ScriptSession.h"

#include "engine/base/Log.h"

#include <cmath>

namespace eng {

namespace {
constexpr const char* kTag = "Application";
}

bool ScriptSession::open(const std::string& scriptPath, const std::string& recordPath,
                         const std::string& programName) {
    // Ends any earlier session first, so its file and flags do not carry over into this one.
    close();
    m_scriptPath = scriptPath;
    m_recordPath = recordPath;
    if (!scriptPath.empty()) {
        auto script = Script::loadFile(scriptPath);
        if (!script) return false;
        m_player = ScriptPlayer(std::move(*script));
        m_hasScript = true;
    }
    if (!recordPath.empty()) {
        m_recordFile.open(recordPath, std::ios::out | std::ios::trunc);
        if (!m_recordFile) {
            ENG_LOG_ERROR(kTag, "open: cannot write the recording %s", recordPath.c_str());
            return false;
        }
        m_recordFile << "# Input recorded by " << programName << "; play it with --script.\n";
    }
    return true;
}

void ScriptSession::finish(double elapsedSeconds) {
    if (!m_recordFile.is_open()) return;
    ScriptCommand end;
    end.action = ScriptAction::Quit;
    record(end, elapsedSeconds);
    m_recordFile.close();
}

void ScriptSession::close() {
    if (m_recordFile.is_open()) m_recordFile.close();
    m_hasScript = false;
    m_playing = false;
}

ScriptSession::Due ScriptSession::takeDue(int64_t frame, double elapsedSeconds, bool animating) {
    Due due;
    if (!m_hasScript) return due;
    for (auto& command : m_player.takeDue(frame, elapsedSeconds)) {
        // While animating, a screenshot is handed over by name for this frame; otherwise it goes
        // with quit into afterFrame, in script order.
        if (command.action == ScriptAction::Screenshot && animating) {
            due.ofThisFrame.push_back(command.text);
        } else if (command.action == ScriptAction::Screenshot || command.action == ScriptAction::Quit) {
            due.afterFrame.push_back(std::move(command));
        } else {
            due.beforeFrame.push_back(std::move(command));
        }
    }
    return due;
}

void ScriptSession::record(const ScriptCommand& command, double elapsedSeconds) {
    if (!m_recordFile.is_open() || m_playing) return;
    // For example, 1 / 60 s is written as 0.016s, which frame 1 has reached and frame 0 has not;
    // the small addend keeps a product just under a whole millisecond from losing one.
    ScriptCommand stamped = command;
    // Whole milliseconds, rounded down: a replay runs each command on the first frame at or after
    // its time, which for a headless recording is the very frame it happened in.
    stamped.when = ScriptTime::atSeconds(std::floor(elapsedSeconds * 1000.0 + 1e-6) / 1000.0);
    m_recordFile << Script::formatCommand(stamped) << '\n';
    m_recordFile.flush(); // a crash must not lose the input that led to it
    if (!m_recordFile) {
        ENG_LOG_ERROR(kTag, "record: cannot write %s; recording stops", m_recordPath.c_str());
        m_recordFile.close();
    }
}

} // namespace eng
