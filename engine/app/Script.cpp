/*
 * Turns script text into a time-sorted list of commands and back, and deals the commands out as a
 * run advances. parse cuts the text into lines; for each, parseWhen reads the time against the
 * previous good line and parseCommand turns the rest into one or two commands. These helpers
 * report trouble as a message, empty for success, which parse logs with the line number.
 * formatCommand and toText go the other way. ScriptPlayer relies on the sorted order, which parse
 * makes with one sort and add keeps by inserting in place.
 */
#include "engine/app/Script.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {

namespace {

constexpr const char* kTag = "Script";
constexpr int kMaxFinger = 31;
// Coordinates far outside the design area are almost certainly a typo (pixels, a missing digit).
constexpr float kCoordinateLimit = 100000.f;
// No run lasts longer (about 115 days); later times are typos or hostile, and keeping every time
// below it keeps the frame arithmetic (a tap's release, relative times) far from overflowing.
constexpr double kLatestSeconds = 1e7;
constexpr int64_t kLatestFrame = static_cast<int64_t>(kLatestSeconds * Script::kFrameRate);
// A script of this size would hold millions of commands: far beyond any recorded session.
constexpr std::uintmax_t kMaxScriptBytes = 32u << 20;

std::string_view trim(std::string_view s) {
    // '\r' counts as blank because lines are cut at '\n' alone, so a file with CRLF line ends
    // leaves one on each line.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first whitespace-separated word; `rest` keeps what follows, trimmed.
std::string_view nextWord(std::string_view& rest) {
    rest = trim(rest);
    // For "tap 10 20" the word is "tap" and rest becomes "10 20"; without a blank the whole text
    // is the word and rest ends up empty.
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

// Accepts the text only if the whole of it is one finite number: "12x", "1e999" and "nan" are
// refused. On failure out is left untouched.
bool toDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    std::string s(text);
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Base 10 and whole text only, so "010" is 10 and "2.5" is refused; a number out of range sets
// errno and is refused too.
bool toInteger(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    std::string s(text);
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = value;
    return true;
}

// The shortest decimal that reads back as exactly `value`, so a script written out and read again
// keeps every time, and with it the order of its commands.
std::string formatSeconds(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string s = error == std::errc() ? std::string(buffer, end) : std::string("0");
    // parseWhen refuses a leading minus sign, so a negative zero must not be written with one.
    if (s == "-0") s = "0";
    return s;
}

std::string formatPoint(float value) {
    char buffer[32];
    // Nine significant digits are enough to bring any finite float back unchanged.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string latestTimeMessage() {
    return "the time is later than the longest run a script can have (" +
           std::to_string(static_cast<int64_t>(kLatestSeconds)) + "s, frame " + std::to_string(kLatestFrame) +
           ")";
}

const char* actionWord(ScriptAction action) {
    switch (action) {
    case ScriptAction::Down:
        return "down";
    case ScriptAction::Move:
        return "move";
    case ScriptAction::Up:
        return "up";
    case ScriptAction::Key:
        return "key";
    case ScriptAction::Screenshot:
        return "screenshot";
    case ScriptAction::Answer:
        return "answer";
    case ScriptAction::Background:
        return "background";
    case ScriptAction::Foreground:
        return "foreground";
    case ScriptAction::Quit:
        return "quit";
    }
    return "?";
}

// Parses "<when>" against the previous command's time. Returns an error or "".
std::string parseWhen(std::string_view word, const ScriptTime& previous, ScriptTime& out) {
    // The marks are peeled off from both ends, so "+0.5s" leaves "0.5" with relative and seconds
    // set.
    bool relative = !word.empty() && word.front() == '+';
    if (relative) word.remove_prefix(1);
    bool seconds = !word.empty() && word.back() == 's';
    if (seconds) word.remove_suffix(1);
    // strtod and strtoll take a sign of their own, so one left here, as in "+-5", has to be
    // refused first.
    if (word.empty() || word.front() == '-' || word.front() == '+')
        return "a time must be a frame (120) or seconds (2.5s)";
    if (seconds) {
        double value = 0;
        if (!toDouble(word, value) || value < 0) return "a time must be a frame (120) or seconds (2.5s)";
        // A previous time in frames is converted to seconds: "+0.5s" after frame 30 is 0.5 + 0.5 =
        // 1 s.
        double base = 0;
        if (relative)
            base = previous.inFrames ? static_cast<double>(previous.frame) / Script::kFrameRate
                                     : previous.seconds;
        // Each part is below the limit when checked, so their sum is finite.
        if (value > kLatestSeconds || base + value > kLatestSeconds) return latestTimeMessage();
        out = ScriptTime::atSeconds(base + value);
    } else {
        int64_t value = 0;
        if (!toInteger(word, value) || value < 0) return "a time must be a frame (120) or seconds (2.5s)";
        // Checking value alone first keeps the sum below from overflowing, as base comes from a
        // time that already passed the limit.
        if (value > kLatestFrame) return latestTimeMessage();
        int64_t base = 0;
        if (relative) {
            // Seconds round up to the frame that first reaches them: after "1.01s" the base is
            // ceil(60.6) = 61, so "+30" is frame 91. The tiny subtraction stops a product just
            // over a whole number from rounding up one frame too far.
            base = previous.inFrames
                       ? previous.frame
                       : static_cast<int64_t>(std::ceil(previous.seconds * Script::kFrameRate - 1e-9));
        }
        if (base + value > kLatestFrame) return latestTimeMessage();
        out = ScriptTime::atFrame(base + value);
    }
    return {};
}

std::string parsePoint(std::string_view& rest, Vec2& out) {
    double x = 0, y = 0;
    std::string_view xs = nextWord(rest);
    std::string_view ys = nextWord(rest);
    if (!toDouble(xs, x) || !toDouble(ys, y)) return "expected X Y in design points";
    if (std::fabs(x) > kCoordinateLimit || std::fabs(y) > kCoordinateLimit)
        return "the point is far outside the screen";
    out = Vec2{static_cast<float>(x), static_cast<float>(y)};
    return {};
}

// Parses the command part of a line into one or two commands. Returns an error or "".
std::string parseCommand(std::string_view rest, const ScriptCommand& base, std::vector<ScriptCommand>& out) {
    // Commands are pushed once the whole line has been checked, so a refused line leaves out
    // unchanged.
    std::string_view word = nextWord(rest);
    // Starts from base, so the time and the line number carry over into each command made here.
    ScriptCommand command = base;
    auto expectEnd = [&]() -> std::string {
        return rest.empty() ? std::string{}
                            : "unexpected \"" + std::string(rest) + "\" after " + std::string(word);
    };
    if (word == "down" || word == "move" || word == "up") {
        command.action = word == "down"   ? ScriptAction::Down
                         : word == "move" ? ScriptAction::Move
                                          : ScriptAction::Up;
        int64_t finger = 0;
        if (!toInteger(nextWord(rest), finger) || finger < 0 || finger > kMaxFinger) {
            return std::string(word) + ": expected a finger number from 0 to " + std::to_string(kMaxFinger);
        }
        command.finger = static_cast<int>(finger);
        if (std::string error = parsePoint(rest, command.point); !error.empty())
            return std::string(word) + ": " + error;
        if (std::string error = expectEnd(); !error.empty()) return error;
        out.push_back(command);
    } else if (word == "tap") {
        if (std::string error = parsePoint(rest, command.point); !error.empty()) return "tap: " + error;
        if (std::string error = expectEnd(); !error.empty()) return error;
        command.action = ScriptAction::Down;
        out.push_back(command);
        // The release copies the finger and the point and comes one frame later: a tap at frame
        // 120 lifts at 121, one at "2.5s" at about 2.5167 s.
        ScriptCommand release = command;
        release.action = ScriptAction::Up;
        if (release.when.inFrames)
            release.when.frame += 1;
        else
            release.when.seconds += 1.0 / Script::kFrameRate;
        out.push_back(release);
    } else if (word == "key") {
        std::string_view key = nextWord(rest);
        if (key == "back")
            command.key = KeyCode::Back;
        else if (key == "menu")
            command.key = KeyCode::Menu;
        else
            return "key: expected back or menu";
        if (std::string error = expectEnd(); !error.empty()) return error;
        command.action = ScriptAction::Key;
        out.push_back(command);
    } else if (word == "screenshot") {
        std::string_view name = nextWord(rest);
        if (!Script::isValidScreenshotName(name)) {
            return "screenshot: expected a name of letters, digits, '_', '-' and '.' (not starting with '.')";
        }
        if (std::string error = expectEnd(); !error.empty()) return error;
        command.action = ScriptAction::Screenshot;
        command.text = std::string(name);
        out.push_back(command);
    } else if (word == "answer") {
        // The answer is the rest of the line, so blanks inside it are kept and expectEnd does not
        // apply.
        if (rest.empty()) return "answer: expected the answer text";
        command.action = ScriptAction::Answer;
        command.text = std::string(rest);
        out.push_back(command);
    } else if (word == "background" || word == "foreground" || word == "quit") {
        if (std::string error = expectEnd(); !error.empty()) return error;
        command.action = word == "background"   ? ScriptAction::Background
                         : word == "foreground" ? ScriptAction::Foreground
                                                : ScriptAction::Quit;
        out.push_back(command);
    } else if (word.empty()) {
        return "a command is missing after the time";
    } else {
        return "unknown command \"" + std::string(word) + "\"";
    }
    return {};
}

} // namespace

double ScriptTime::approximateSeconds() const {
    return inFrames ? static_cast<double>(frame) / Script::kFrameRate : seconds;
}

// Each time is compared in its own unit and stays due once passed, so a skipped frame delays a
// command instead of losing it.
bool ScriptTime::isDue(int64_t currentFrame, double currentSeconds) const {
    if (inFrames) return currentFrame >= frame;
    // The clock advances in steps of 1/60 s; a tiny tolerance keeps "1s" on frame 60 exactly.
    return currentSeconds + 1e-9 >= seconds;
}

std::optional<Script> Script::parse(std::string_view text, const std::string& sourceName) {
    Script script;
    ScriptTime previous = ScriptTime::atFrame(0);
    int lineNumber = 0;
    int errors = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so messages match the line shown in
        // an editor.
        ++lineNumber;
        std::string_view rest = trim(line);
        if (rest.empty() || rest.front() == '#') continue;

        ScriptCommand base;
        base.line = lineNumber;
        std::string_view whenWord = nextWord(rest);
        std::string error = parseWhen(whenWord, previous, base.when);
        std::vector<ScriptCommand> commands;
        if (error.empty()) error = parseCommand(rest, base, commands);
        if (!error.empty()) {
            ENG_LOG_ERROR(kTag, "%s:%d: %s", sourceName.c_str(), lineNumber, error.c_str());
            ++errors;
            // A bad line leaves previous alone and parsing goes on, so one pass reports the bad
            // lines of the whole text.
            continue;
        }
        // This is the time of the line itself, not of a tap's release: after "10 tap 5 5", "+5" is
        // frame 15.
        previous = base.when;
        for (auto& command : commands)
            script.m_commands.push_back(std::move(command));
    }
    if (errors > 0) {
        ENG_LOG_ERROR(kTag, "%s: %d bad line%s, the script is not played", sourceName.c_str(), errors,
                      errors == 1 ? "" : "s");
        return std::nullopt;
    }
    // Sorted once: inserting each line in place is quadratic in a long unsorted script.
    std::stable_sort(script.m_commands.begin(), script.m_commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) {
                         // Frames and seconds meet in one unit: "60" and "1s" both give 1.0, count
                         // as equal and keep their file order.
                         return a.when.approximateSeconds() < b.when.approximateSeconds();
                     });
    return script;
}

std::optional<Script> Script::loadFile(const std::string& path) {
    std::error_code error;
    // Opening a folder can succeed on some systems, hence the separate test. With the error_code
    // form a missing path does not throw here and fails at the open below.
    if (std::filesystem::is_directory(path, error)) {
        ENG_LOG_ERROR(kTag, "%s: is a folder, not a script", path.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENG_LOG_ERROR(kTag, "%s: cannot open the script", path.c_str());
        return std::nullopt;
    }
    // Read in pieces up to the cap rather than trusting a size: a device or a pipe has none.
    std::string text;
    char piece[64 * 1024];
    // The last read is usually short and sets the fail state, yet gcount still holds its bytes:
    // 100,000 bytes arrive as 65,536 and then 34,464. The read after that delivers nothing and
    // ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            ENG_LOG_ERROR(kTag, "%s: larger than %ju bytes, too large for a script", path.c_str(),
                          kMaxScriptBytes);
            return std::nullopt;
        }
    }
    // Reaching the end sets eof and fail but not bad, so the normal end of a file does not land
    // here.
    if (in.bad()) {
        ENG_LOG_ERROR(kTag, "%s: cannot read the script", path.c_str());
        return std::nullopt;
    }
    return parse(text, path);
}

void Script::add(ScriptCommand command) {
    // Stable: a command goes after every command that is not later than it.
    double t = command.when.approximateSeconds();
    // upper_bound finds the first later command: 1 s added to 0.5, 1 and 2 lands just before the
    // 2.
    auto at =
        std::upper_bound(m_commands.begin(), m_commands.end(), t, [](double value, const ScriptCommand& c) {
            return value < c.when.approximateSeconds();
        });
    m_commands.insert(at, std::move(command));
}

bool Script::isValidScreenshotName(std::string_view name) {
    // The name ends up in a path, so no separator is in the allowed set, and refusing a leading
    // dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

std::string Script::formatCommand(const ScriptCommand& command) {
    // Times are written as absolute, as in "2.5s down 0 100 50.5"; parsing has already resolved a
    // relative one.
    std::string line = command.when.inFrames ? std::to_string(command.when.frame)
                                             : formatSeconds(command.when.seconds) + "s";
    line += ' ';
    line += actionWord(command.action);
    switch (command.action) {
    case ScriptAction::Down:
    case ScriptAction::Move:
    case ScriptAction::Up:
        line += ' ' + std::to_string(command.finger) + ' ' + formatPoint(command.point.x) + ' ' +
                formatPoint(command.point.y);
        break;
    case ScriptAction::Key:
        line += command.key == KeyCode::Menu ? " menu" : " back";
        break;
    case ScriptAction::Screenshot:
    case ScriptAction::Answer:
        line += ' ' + command.text;
        break;
    case ScriptAction::Background:
    case ScriptAction::Foreground:
    case ScriptAction::Quit:
        break;
    }
    return line;
}

std::string Script::toText() const {
    std::string text;
    for (const auto& command : m_commands)
        text += formatCommand(command) + "\n";
    return text;
}

std::vector<ScriptCommand> ScriptPlayer::takeDue(int64_t frame, double seconds) {
    std::vector<ScriptCommand> due;
    const auto& commands = m_script.getCommands();
    // Stopping at the first command not yet due is enough because the list is sorted; if frames
    // were skipped, their commands come out together. m_next moves past each one, so none repeats.
    while (m_next < commands.size() && commands[m_next].when.isDue(frame, seconds))
        due.push_back(commands[m_next++]);
    return due;
}

} // namespace eng
