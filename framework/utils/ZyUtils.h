#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Node;
class ParticleSystem;
} // namespace eng

/// How `design2RuntimeX/Y` apply the view-port origin: not at all, twice, or once (any other
/// value).
enum ZyAlignment : int {
    kZyAlignmentNoOrigin = 1,
    kZyAlignmentDoubleOrigin = 2,
    kZyAlignmentOrigin = 0,
};

/// The framework's small static tools: the wall clock, random numbers, the per-key click gate,
/// delayed calls, text, file-name, file, angle and node-tree helpers and design-unit conversion.
///
/// Everything runs on the main thread; the process-wide tables are not locked. Diagnostics go to
/// the log at debug level under the tag "ZyUtils" as "function: message".
class ZyUtils final {
public:
    ZyUtils() = delete;

    // Time, chance and rate limits -----------------------------------------------------------
    /// Wall-clock milliseconds of the installed engine clock (virtual in tests).
    [[nodiscard]] static int64_t millisecond();
    /// Seeds the 48-bit generator with the current time in seconds.
    static void randomize();
    /// 0 when `n` is 0, else `lrand48()` modulo `n`.
    [[nodiscard]] static int randomInt(int n);
    /// True at most once per `intervalMs` for one key; a refused call leaves the recorded time.
    [[nodiscard]] static bool canClick(const std::string& key, int64_t intervalMs);
    /// Runs `fn(dt)` once after `delay` seconds, on the shared timer (survives scene changes).
    static void delayExecute(float delay, std::function<void(float)> fn);

    static std::map<std::string, int64_t> s_canClickLastTimeMap;

    // Screen capture mode, read by clipped layers while a node tree is drawn into a picture -----
    /// True while a capture draws; the other two keep their values after it ends.
    static bool s_captureInProgress;
    /// The capture is at frame-buffer resolution rather than one pixel per design unit.
    static bool s_captureAtFrameSize;
    /// Where the captured node was placed for the capture (design units, or pixels at frame size).
    static eng::Vec2 s_captureOffset;

    // Text -----------------------------------------------------------------------------------
    /// Appends `n`, printed with width `width` (zero-padded for 1..9, unpadded for 0, space-padded
    /// for 10 and more).
    static void stringAddInt(std::string& text, int n, int width);
    [[nodiscard]] static std::string stringAddInt(const char* text, int n, int width);
    /// Replaces the first occurrence; returns whether there was one.
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    [[nodiscard]] static std::string replace(const char* text, const char* from, const char* to);
    /// Replaces every occurrence (`to` must not contain `from`; if it does, each occurrence is
    /// replaced once instead of looping forever).
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    /// Appends the pieces between runs of delimiter characters to `out` (not cleared first).
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    [[nodiscard]] static bool startWith(const std::string& text, const std::string& prefix);
    [[nodiscard]] static bool startWith(const char* text, const char* prefix);
    [[nodiscard]] static bool endWith(const std::string& text, const std::string& suffix);
    [[nodiscard]] static bool endWith(const char* text, const char* suffix);
    [[nodiscard]] static bool equals(const std::string& text, const std::string& other);
    [[nodiscard]] static bool equals(const char* text, const char* other);
    /// "{x,y}" into x and y; a text without "," leaves them unchanged.
    static void parsePositionString(const std::string& text, float& x, float& y);
    static void parsePositionCString(const char* text, float& x, float& y);
    /// Appends the integers of a comma-separated list to `out` (not cleared first).
    static void parseIntString(const std::string& text, std::vector<int>& out);

    // File names and files -------------------------------------------------------------------
    /// prefix + n zero-padded to `width` + extension (".png" when null).
    [[nodiscard]] static std::string createFileName(const char* prefix, int n, int width, const char* extension = nullptr);
    /// Cuts the last occurrence of `suffix` up to the last "." (see the .cpp for the exact rule).
    [[nodiscard]] static std::string removeFileSuffix(const std::string& name, const std::string& suffix);
    /// `removeFileSuffix`, then suffix + extra before the last "."; never doubles the suffix.
    [[nodiscard]] static std::string addFileSuffix(const std::string& name, const std::string& suffix,
                                                   const std::string& extra);
    [[nodiscard]] static std::string addFileSuffix(const std::string& name, const std::string& suffix, int extra);
    /// Up to and including the last "/", or "".
    [[nodiscard]] static std::string getFilePath(const std::string& path);
    /// After the last "/", or the whole path.
    [[nodiscard]] static std::string getFileName(const std::string& path);
    /// Replaces `to` with the bytes of `from`. Failures are logged, not reported.
    static void copyFile(const std::string& from, const std::string& to);
    /// Local time as 14 digits, "%Y%m%d%H%M%S".
    [[nodiscard]] static std::string getSystemYMDHMS();

    // Angles ---------------------------------------------------------------------------------
    [[nodiscard]] static float radianToDegree(float radians);
    /// atan(dy / dx) of a − b; π/2 when dx is 0 (and dy is not); 0 when dy is 0.
    [[nodiscard]] static float twoPointRadian(const eng::Vec2& a, const eng::Vec2& b);
    /// The direction from b to a in [0, 2π); two equal points give π.
    [[nodiscard]] static float twoPointRadianNormal(const eng::Vec2& a, const eng::Vec2& b);
    /// The unsigned smallest difference of two angles in [0, 360), in [0, 180].
    [[nodiscard]] static float subDegree(float a, float b);

    // Node tree ------------------------------------------------------------------------------
    [[nodiscard]] static bool isVisibleInParent(eng::Node* node);
    /// Breadth of one level first, then below each child; never the node itself.
    [[nodiscard]] static eng::Node* findChildByTag(eng::Node* node, int tag);
    [[nodiscard]] static eng::Node* findChildByNameStartWith(eng::Node* node, const std::string& prefix);
    [[nodiscard]] static eng::Vec2 getNodeToWorldScale(eng::Node* node);
    /// Degrees: the x rotations of the node and its ancestors summed.
    [[nodiscard]] static float getNodeToWorldRotation(eng::Node* node);
    [[nodiscard]] static eng::Vec2 getNodeToWorldRotationXY(eng::Node* node);
    /// A particle effect from a .plist file added to `parent` (named after the file). Null with a
    /// log line when the file cannot be read or `parent` is null.
    static eng::ParticleSystem* playParticle(const std::string& file, eng::Node* parent, int zOrder, bool autoRemove,
                                             bool atCentre, const eng::Vec2& position = {}, float scale = 1.f,
                                             float rotation = 0.f);
    /// Frees every point and empties the list; the release form also frees the list.
    static void clearCcpArray(std::vector<eng::Vec2*>* list);
    static void releaseCcpArray(std::vector<eng::Vec2*>* list);

    // Design units and screen pixels ---------------------------------------------------------
    [[nodiscard]] static float design2RuntimeX(float v, int alignment = kZyAlignmentOrigin);
    [[nodiscard]] static float design2RuntimeY(float v, int alignment = kZyAlignmentOrigin);
    [[nodiscard]] static float design2RuntimeW(float v);
    [[nodiscard]] static float design2RuntimeH(float v);
    [[nodiscard]] static float runtime2DesignW(float v);
    [[nodiscard]] static float runtime2DesignH(float v);
};
