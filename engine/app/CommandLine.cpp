/*
 * Turns the program's arguments into options by way of one table, which also produces the help
 * text. For each argument the parser finds its table entry, and the entry's kind decides whether a
 * value is needed and how it is checked before it is stored. Parsing stops at the first problem
 * and puts a message in the result, so options read before it may already be filled in. The phase
 * range and the program name come from the identity passed in.
 */
#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

// The kind selects the check in storeValue. None marks a flag, which takes no value and is handled
// in parseCommandLine instead.
enum class ValueKind { None, Text, Seconds, Count, Seed, Phase, Scale };

struct OptionSpec {
    const char* name;
    ValueKind kind;
    const char* valueName;
    const char* help;
};

// --help has to stay the last entry because findOption maps -h to the end of the array. The %s in
// the phase text is filled in by commandLineUsage.
constexpr OptionSpec kOptions[] = {
    {"--headless", ValueKind::None, "", "run without a window (offscreen GL, virtual clock at 60 fps)"},
    {"--script", ValueKind::Text, "FILE", "play the timed touches, keys and screenshots of FILE"},
    {"--record", ValueKind::Text, "FILE", "write the player's input to FILE as a script"},
    {"--screenshot-dir", ValueKind::Text, "DIR", "folder for screenshots (default: the current folder)"},
    {"--seconds", ValueKind::Seconds, "S", "stop after S seconds"},
    {"--frames", ValueKind::Count, "N", "stop after N frames"},
    {"--seed", ValueKind::Seed, "N", "seed the random generator with N (same seed, same headless run)"},
    {"--phase", ValueKind::Phase, "N", "start in phase N (%s) through the loading scene"},
    {"--data-dir", ValueKind::Text, "DIR", "folder for saves, the album and temporary files"},
    {"--resources", ValueKind::Text, "DIR", "folder of the cooked resources"},
    {"--window-scale", ValueKind::Scale, "F",
     "window pixels per design point (default: fit the screen; 0.5 headless, 1 for full resolution)"},
    {"--survey", ValueKind::Text, "KIND",
     "show the player survey's question on the first page (gender, age or age-green), for a look at it"},
    {"--captions", ValueKind::None, "",
     "show the words of every voiced line at the bottom while it is heard"},
    {"--fps", ValueKind::None, "",
     "show frame time, main-thread CPU and draw calls; print a frame summary at exit"},
    {"--help", ValueKind::None, "", "print this help and exit"},
};

const OptionSpec* findOption(const std::string& name) {
    for (const auto& option : kOptions) {
        if (name == option.name) return &option;
    }
    if (name == "-h") return &kOptions[std::size(kOptions) - 1];
    return nullptr;
}

// The end pointer must land on the end of the text, so "5s" fails, as do an out-of-range number,
// "inf" and "nan". On failure `out` keeps its old value.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the x. errno is cleared first because
// strtoll sets it on overflow but does not reset it on success.
bool parseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

// Returns an error message, or "" when the value was stored.
std::string storeValue(AppOptions& options, const OptionSpec& option, const std::string& value,
                       const AppIdentity& identity) {
    const std::string name = option.name;
    auto bad = [&](const char* expected) {
        return name + ": expected " + expected + ", got \"" + value + "\"";
    };
    switch (option.kind) {
    case ValueKind::None:
        break;
    case ValueKind::Text:
        // The text fields of AppOptions start out empty, so a stored empty value could not be told
        // from an option that was never given.
        if (value.empty()) return name + ": the value is empty";
        if (name == "--script")
            options.scriptPath = value;
        else if (name == "--record")
            options.recordPath = value;
        else if (name == "--screenshot-dir")
            options.screenshotDir = value;
        else if (name == "--data-dir")
            options.dataDir = value;
        else if (name == "--resources")
            options.resourcesDir = value;
        else if (name == "--survey") {
            if (value != "gender" && value != "age" && value != "age-green")
                return bad("gender, age or age-green");
            options.survey = value;
        }
        break;
    case ValueKind::Seconds: {
        double seconds = 0;
        if (!parseDouble(value, seconds) || seconds <= 0) return bad("a positive number of seconds");
        options.seconds = seconds;
        break;
    }
    case ValueKind::Count: {
        long long count = 0;
        if (!parseInteger(value, count) || count <= 0) return bad("a positive whole number");
        options.frames = count;
        break;
    }
    case ValueKind::Seed: {
        long long seed = 0;
        if (!parseInteger(value, seed)) return bad("a whole number");
        options.seed = seed;
        break;
    }
    case ValueKind::Phase: {
        long long phase = 0;
        // An identity whose last phase is below its first has no phases at all. This is tested
        // first, since no number could satisfy the range check below.
        if (identity.lastPhase < identity.firstPhase) return name + ": this program has no phases";
        if (!parseInteger(value, phase) || phase < identity.firstPhase || phase > identity.lastPhase) {
            const std::string expected = "a phase number from " + std::to_string(identity.firstPhase) +
                                         " to " + std::to_string(identity.lastPhase);
            return bad(expected.c_str());
        }
        options.phase = static_cast<int>(phase);
        break;
    }
    case ValueKind::Scale: {
        double scale = 0;
        if (!parseDouble(value, scale) || scale < 0.05 || scale > 8.0) return bad("a scale from 0.05 to 8");
        options.windowScale = static_cast<float>(scale);
        break;
    }
    }
    return {};
}

} // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args, const AppIdentity& identity) {
    CommandLineResult result;
    AppOptions& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        // Only arguments starting with two dashes are split, and at the first equals sign:
        // "--data-dir=/a=b" gives the value "/a=b". inlineValue remembers that the sign was there,
        // so "--script=" counts as an empty value and does not take the next argument.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        }
        const OptionSpec* option = findOption(name);
        if (!option) {
            result.error = arg.rfind('-', 0) == 0 ? "unknown option \"" + name + "\""
                                                  : "unexpected argument \"" + arg + "\"";
            return result;
        }
        if (option->kind == ValueKind::None) {
            if (inlineValue) {
                result.error = name + " takes no value";
                return result;
            }
            // The last branch stands for --help, so a new flag in the table needs a branch of its
            // own here, or it would turn on the help.
            if (name == "--headless")
                options.headless = true;
            else if (name == "--fps")
                options.showFps = true;
            else if (name == "--captions")
                options.captions = true;
            else
                options.help = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value (" + option->valueName + ")";
                return result;
            }
            // The next argument is taken as it stands, even with a leading dash, which lets
            // "--seed -5" work. Advancing i keeps the loop from reading it again as an option.
            value = args[++i];
        }
        // A repeated option passes through here again, so its last value wins.
        if (std::string error = storeValue(options, *option, value, identity); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv, const AppIdentity& identity) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args, identity);
}

std::string commandLineUsage(const AppIdentity& identity) {
    std::string text = "Usage: " + identity.programName + " [options]\n\nOptions:\n";
    for (const auto& option : kOptions) {
        std::string left = std::string("  ") + option.name;
        if (option.kind != ValueKind::None) left += std::string(" ") + option.valueName;
        // The help column starts at 24: "  --seed N" is 10 characters long and gets 14 spaces. An
        // entry of 24 or more gets two spaces instead.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        std::string help = option.help;
        if (option.kind == ValueKind::Phase) {
            const std::string range =
                std::to_string(identity.firstPhase) + "-" + std::to_string(identity.lastPhase);
            // With phases 1 to 5 the text reads "start in phase N (1-5)". An entry of the Phase
            // kind must contain %s, because replace throws when find returns npos.
            help.replace(help.find("%s"), 2, range);
        }
        text += left + help + "\n";
    }
    text += "\nWithout a display, run with --headless --script FILE to play a script offscreen.\n";
    return text;
}

} // namespace eng
