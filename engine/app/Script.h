#pragma once

#include "engine/events/Event.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// When a script command runs: at a frame number or at a time in seconds since the start.
/// Frame 0 is the first frame; a time runs at the first frame whose clock time has reached it.
struct ScriptTime {
    bool inFrames = true;
    int64_t frame = 0;
    double seconds = 0.0;

    static ScriptTime atFrame(int64_t frame) { return {true, frame, 0.0}; }
    static ScriptTime atSeconds(double seconds) { return {false, 0, seconds}; }
    /// The time in seconds at the script frame rate, for ordering mixed units.
    [[nodiscard]] double approximateSeconds() const;
    [[nodiscard]] bool isDue(int64_t currentFrame, double currentSeconds) const;
};

enum class ScriptAction { Down, Move, Up, Key, Screenshot, Answer, Background, Foreground, Quit };

/// One line of a script. `finger` and `point` (design points) are for touches, `key` for keys,
/// `text` is the screenshot name or the dialog answer.
struct ScriptCommand {
    ScriptTime when;
    ScriptAction action = ScriptAction::Quit;
    int finger = 0;
    Vec2 point;
    KeyCode key = KeyCode::Back;
    std::string text;
    int line = 0; ///< where it came from, for messages (0 when made in code)
};

/// A timed list of input and control commands, read from a small text format:
///
///     # a comment line; blank lines are ignored
///     <when> <command> [arguments]
///
/// `<when>` is a frame number ("120"), a time in seconds ("2.5s"), or either one preceded by "+"
/// to count from the previous command ("+30", "+0.5s"); no time may be later than 10,000,000 s
/// (frame 600,000,000). A script file is at most 32 MiB. Commands:
///
///     down FINGER X Y     a finger (0-31) touches at X, Y in design points (origin bottom-left)
///     move FINGER X Y     the finger moves there
///     up FINGER X Y       the finger lifts there
///     tap X Y             finger 0 down at <when>, up one frame later
///     key back|menu       the back or menu key, pressed and released
///     screenshot NAME     saves the frame once drawn as NAME.png in the screenshot folder; NAME is
///                         letters, digits, '_', '-' and '.', not starting with '.'
///     answer TEXT         the rest of the line answers the next platform dialog
///     background          the app goes to the background (as when the window is minimised)
///     foreground          and comes back
///     quit                ends the run after this frame
///
/// Commands of one frame run in file order, touches and keys before the frame is stepped,
/// screenshots and quit after it is drawn. The commands are kept sorted by time.
class Script final {
public:
    /// Parses `text`; every bad line is logged with `sourceName` and its line number, and then
    /// the whole script is refused (nothing returned) so a half-understood script never plays.
    [[nodiscard]] static std::optional<Script> parse(std::string_view text, const std::string& sourceName);
    [[nodiscard]] static std::optional<Script> loadFile(const std::string& path);

    [[nodiscard]] const std::vector<ScriptCommand>& getCommands() const { return m_commands; }
    [[nodiscard]] bool empty() const { return m_commands.empty(); }
    void add(ScriptCommand command);

    /// The script as text that parses back to the same commands.
    [[nodiscard]] std::string toText() const;

    /// Whether `name` may be used as a screenshot name (it becomes a file name).
    [[nodiscard]] static bool isValidScreenshotName(std::string_view name);
    /// One command as a script line (no newline).
    [[nodiscard]] static std::string formatCommand(const ScriptCommand& command);

    /// Frames per second assumed when frames and seconds are mixed.
    static constexpr double kFrameRate = 60.0;

private:
    std::vector<ScriptCommand> m_commands;
};

/// Hands out a script's commands as their time comes.
class ScriptPlayer final {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(Script script) : m_script(std::move(script)) {}

    /// The commands due at this frame (in order), each handed out once.
    [[nodiscard]] std::vector<ScriptCommand> takeDue(int64_t frame, double seconds);
    [[nodiscard]] bool isFinished() const { return m_next >= m_script.getCommands().size(); }
    [[nodiscard]] const Script& getScript() const { return m_script; }

private:
    Script m_script;
    size_t m_next = 0;
};

} // namespace eng
