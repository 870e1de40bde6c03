/*
 * Reads the engine clock, draws random numbers, edits text and file names, copies files and
 * computes angles, with larger helpers built on smaller ones. The click gate, the random seed and
 * the time stamp take their time from `millisecond()`, so replacing the engine clock moves all
 * three. `parseIntString` relies on `split`, `addFileSuffix` on `removeFileSuffix` and
 * `twoPointRadianNormal` on `twoPointRadian`, so an edge case changed below shows up above. What
 * these functions keep between calls is the last-click map and the state of the 48-bit generator,
 * which needs `randomize` before `randomInt` if runs are to differ.
 */
#include "framework/utils/ZyUtils.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "framework/utils/ZyUtilsTimer.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
constexpr const char* kTag = "ZyUtils";

// The first `snprintf` only measures. The second also writes a terminator, hence the extra byte
// that the last resize drops.
std::string formatInt(const char* format, int n) {
    int length = std::snprintf(nullptr, 0, format, n);
    if (length <= 0) return {};
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, n);
    out.resize(static_cast<size_t>(length));
    return out;
}

/// The number format for `stringAddInt`: the width printed through "%%%02dd", so 3 gives "%03d",
/// 0 gives "%00d" (no padding) and 12 gives "%12d" (space padding).
std::string widthFormat(int width) {
    char format[32];
    std::snprintf(format, sizeof format, "%%%02dd", width);
    return format;
}
} // namespace

// `canClick` adds one entry per distinct key and removes none, so keys should come from a small
// fixed set.
std::map<std::string, int64_t> ZyUtils::s_canClickLastTimeMap;
bool ZyUtils::s_captureInProgress = false;
bool ZyUtils::s_captureAtFrameSize = false;
eng::Vec2 ZyUtils::s_captureOffset;

// Time, chance and rate limits ----------------------------------------------------------------

int64_t ZyUtils::millisecond() {
    return eng::Clock::current().wallMilliseconds();
}

void ZyUtils::randomize() {
    // The seed changes once a second: seeding twice within the same second restarts the same
    // sequence.
    srand48(static_cast<long>(millisecond() / 1000));
}

int ZyUtils::randomInt(int n) {
    // Modulo by 0 is undefined, so it is caught first. `lrand48` is never negative, so a positive
    // n gives 0 to n - 1.
    if (n == 0) return 0;
    return static_cast<int>(lrand48() % n);
}

bool ZyUtils::canClick(const std::string& key, int64_t intervalMs) {
    const int64_t now = millisecond();
    auto it = s_canClickLastTimeMap.find(key);
    if (it == s_canClickLastTimeMap.end()) {
        s_canClickLastTimeMap.emplace(key, now);
        return true;
    }
    // A gap equal to the interval is still refused. Refusals do not extend the wait: calls every
    // 300 ms with an interval of 500 pass at 0, 600 and 1200.
    if (now - it->second <= intervalMs) return false;
    it->second = now;
    return true;
}

void ZyUtils::delayExecute(float delay, std::function<void(float)> fn) {
    ZyUtilsTimer::delayExecute(delay, std::move(fn));
}

// Text ----------------------------------------------------------------------------------------

void ZyUtils::stringAddInt(std::string& text, int n, int width) {
    text += formatInt(widthFormat(width).c_str(), n);
}

std::string ZyUtils::stringAddInt(const char* text, int n, int width) {
    std::string out = text ? text : "";
    stringAddInt(out, n, width);
    return out;
}

bool ZyUtils::replace(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would be found at position 0 of any text, so it counts as not found.
    if (from.empty()) return false;
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string ZyUtils::replace(const char* text, const char* from, const char* to) {
    std::string out = text ? text : "";
    replace(out, from ? from : "", to ? to : "");
    return out;
}

void ZyUtils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    if (to.find(from) != std::string::npos) {
        // Restarting from the front would find the replacement again and never end: replace each
        // original occurrence once instead.
        ENG_LOG_DEBUG(kTag, "%s: %s", "replaceAll",
                      "replacement contains the searched text; replacing once each");
        size_t at = text.find(from);
        while (at != std::string::npos) {
            text.replace(at, from.size(), to);
            // Continues behind the inserted text, so the match inside it is skipped: "a" to "aa"
            // turns "aba" into "aabaa".
            at = text.find(from, at + to.size());
        }
        return;
    }
    // Each round searches from the front again, so a match formed by an earlier replacement is
    // replaced too: removing "ab" from "aabb" leaves "ab", then "".
    while (replace(text, from, to)) {
    }
}

// A leading delimiter gives an empty first piece but a trailing one gives none: ",a,,b," split at
// "," yields "", "a", "b". An empty text yields one empty piece.
void ZyUtils::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t pos = 0;
    while (true) {
        const size_t found = text.find_first_of(delimiters, pos);
        if (found == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, found - pos));
        pos = text.find_first_not_of(delimiters, found);
        if (pos == std::string::npos) return;
    }
}

bool ZyUtils::startWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool ZyUtils::startWith(const char* text, const char* prefix) {
    return startWith(std::string(text ? text : ""), std::string(prefix ? prefix : ""));
}

bool ZyUtils::endWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: for a shorter text the subtraction would wrap around and
    // `compare` would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ZyUtils::endWith(const char* text, const char* suffix) {
    return endWith(std::string(text ? text : ""), std::string(suffix ? suffix : ""));
}

bool ZyUtils::equals(const std::string& text, const std::string& other) {
    return text == other;
}

bool ZyUtils::equals(const char* text, const char* other) {
    return std::strcmp(text ? text : "", other ? other : "") == 0;
}

void ZyUtils::parsePositionString(const std::string& text, float& x, float& y) {
    if (text.size() < 2) return;
    // Drops the first and last character without checking that they are braces. The length test
    // above keeps `size() - 2` from wrapping.
    const std::string inner = text.substr(1, text.size() - 2);
    const size_t comma = inner.find(',');
    if (comma == std::string::npos) return;
    x = static_cast<float>(std::strtod(inner.substr(0, comma).c_str(), nullptr));
    y = static_cast<float>(std::strtod(inner.substr(comma + 1).c_str(), nullptr));
}

void ZyUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    parsePositionString(std::string(text), x, y);
}

void ZyUtils::parseIntString(const std::string& text, std::vector<int>& out) {
    if (text.empty()) return;
    std::vector<std::string> pieces;
    split(text, ",", pieces);
    // A piece without a leading number becomes 0, and runs of commas count as one: ",1,,2" gives
    // 0, 1, 2.
    for (const std::string& piece : pieces) {
        // Like atoi, but a number out of range is clamped instead of being undefined.
        errno = 0;
        long value = std::strtol(piece.c_str(), nullptr, 10);
        if (value > INT_MAX) value = INT_MAX;
        if (value < INT_MIN) value = INT_MIN;
        out.push_back(static_cast<int>(value));
    }
}

// File names and files --------------------------------------------------------------------------

std::string ZyUtils::createFileName(const char* prefix, int n, int width, const char* extension) {
    // The extension is at most 15 characters and the number with its extension at most 29.
    std::string ext = extension ? extension : ".png";
    if (ext.size() > 15) ext.resize(15);
    // A negative `*` width would left-align the number and pad it with spaces, so it is treated as
    // 0.
    const int digits = width < 0 ? 0 : width;
    char number[64];
    std::snprintf(number, sizeof number, "%0*d", digits > 40 ? 40 : digits, n);
    std::string tail = number;
    tail += ext;
    // The cut takes the end of the extension first: width 27 with ".png" makes 31 characters and
    // leaves ".p".
    if (tail.size() > 29) tail.resize(29);
    return std::string(prefix ? prefix : "") + tail;
}

// Everything from the last suffix to the last dot goes, not just the suffix: "pic_hd2.png" without
// "_hd" is "pic.png". A name without a dot, or with its last match in a folder name, comes back
// unchanged.
std::string ZyUtils::removeFileSuffix(const std::string& name, const std::string& suffix) {
    const size_t at = name.rfind(suffix);
    if (at == std::string::npos) return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > at) return name;
    std::string out = name;
    // With the suffix behind the last dot, the rest of the name is cut: "a.png_hd" becomes
    // "a.png".
    if (dot < at) {
        out.erase(at);
    } else {
        out.erase(at, dot - at);
    }
    return out;
}

std::string ZyUtils::addFileSuffix(const std::string& name, const std::string& suffix,
                                   const std::string& extra) {
    // Removing first lets a number be exchanged: "pic_1.png" with "_" and 2 becomes "pic_2.png". A
    // short suffix can also match the name proper: "my_pic.png" becomes "my_2.png".
    std::string out = removeFileSuffix(name, suffix);
    const size_t dot = out.rfind('.');
    if (dot == std::string::npos) return out;
    out.insert(dot, suffix + extra);
    return out;
}

std::string ZyUtils::addFileSuffix(const std::string& name, const std::string& suffix, int extra) {
    return addFileSuffix(name, suffix, std::to_string(extra));
}

std::string ZyUtils::getFilePath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ZyUtils::getFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ZyUtils::copyFile(const std::string& from, const std::string& to) {
    eng::Files& files = eng::Files::getInstance();
    std::optional<std::vector<uint8_t>> data = files.getDataFromFile(from);
    if (!data) {
        // The target is being replaced: an old picture left there would pass for the new one.
        ENG_LOG_DEBUG(kTag, "%s: %s", "copyFile", ("cannot read " + from).c_str());
        // A target that does not exist is no failure, so only an unsuccessful removal is logged.
        if (files.isFileExist(to) && !files.removeFile(to))
            ENG_LOG_DEBUG(kTag, "%s: %s", "copyFile", ("cannot remove " + to).c_str());
        return;
    }
    if (!files.writeDataToFile(*data, to))
        ENG_LOG_DEBUG(kTag, "%s: %s", "copyFile", ("cannot write " + to).c_str());
}

std::string ZyUtils::getSystemYMDHMS() {
    const time_t seconds = static_cast<time_t>(millisecond() / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local) == 0) return {};
    return text;
}

// Angles ------------------------------------------------------------------------------------------

float ZyUtils::radianToDegree(float radians) {
    return radians * 57.29578f;
}

float ZyUtils::twoPointRadian(const eng::Vec2& a, const eng::Vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Tested before dx so that two equal points give 0 without dividing 0 by 0.
    if (dy == 0.f) return 0.f;
    if (dx == 0.f) return 1.5707964f;
    return std::atan(dy / dx);
}

// `atan` cannot tell a direction from its opposite, so the signs of dx and dy pick the half turn
// to add. For a = (0,0) and b = (1,1) the slope gives π/4 and the result is 5π/4. Straight down,
// π/2 becomes 3π/2.
float ZyUtils::twoPointRadianNormal(const eng::Vec2& a, const eng::Vec2& b) {
    const float r = twoPointRadian(a, b);
    if (a.x > b.x) return (a.y > b.y || r >= 0.f) ? r : r + 6.2831855f;
    return (a.y > b.y && r >= 0.f) ? r : r + 3.1415927f;
}

float ZyUtils::subDegree(float a, float b) {
    const float d = a - b;
    // Must precede the plain negative case: 10 - 350 is -340, which wraps to 20, while 10 - 50 is
    // -40 and only loses its sign.
    if (d < -180.f) return d + 360.f;
    if (d < 0.f) return -d;
    if (d > 180.f) return 360.f - d;
    return d;
}
