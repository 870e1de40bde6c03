#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

/// Readers of the values of editor layout files, shared by the layout loader, the timeline
/// reader and the preloader. Every reader takes the default when the key is absent or holds a
/// value of another type, so a malformed file never stops a load.
namespace zyjson {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

/// The value of `key` in `e` when `e` is an object that has it.
inline bool find(const element& e, std::string_view key, element& out) {
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) return false;
    return o.at_key(key).get(out) == simdjson::SUCCESS;
}

inline bool has(const element& e, std::string_view key) {
    element value;
    return find(e, key, value);
}

inline double number(const element& e, double fallback) {
    double d = 0;
    if (e.get_double().get(d) == simdjson::SUCCESS) return d;
    int64_t i = 0;
    if (e.get_int64().get(i) == simdjson::SUCCESS) return double(i);
    uint64_t u = 0;
    if (e.get_uint64().get(u) == simdjson::SUCCESS) return double(u);
    return fallback;
}

inline double getNumber(const element& e, std::string_view key, double fallback) {
    element value;
    return find(e, key, value) ? number(value, fallback) : fallback;
}

/// Integers; a number with a fraction is cut toward zero, one out of range is clamped.
inline int64_t getInt(const element& e, std::string_view key, int64_t fallback) {
    element value;
    if (!find(e, key, value)) return fallback;
    int64_t i = 0;
    if (value.get_int64().get(i) == simdjson::SUCCESS) return i;
    const double d = number(value, double(fallback));
    if (!std::isfinite(d)) return fallback;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return int64_t(d);
}

/// As `getInt`, narrowed to an int (clamped).
inline int getInt32(const element& e, std::string_view key, int fallback) {
    const int64_t v = getInt(e, key, fallback);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

/// True only for the literal true; any other present value is false.
inline bool getBool(const element& e, std::string_view key, bool fallback) {
    element value;
    if (!find(e, key, value)) return fallback;
    bool b = false;
    return value.get_bool().get(b) == simdjson::SUCCESS && b;
}

inline std::string getString(const element& e, std::string_view key, std::string_view fallback = {}) {
    element value;
    std::string_view s;
    if (find(e, key, value) && value.get_string().get(s) == simdjson::SUCCESS) return std::string(s);
    return std::string(fallback);
}

/// Two decimals, cut toward zero. The small nudge keeps values such as 0.29, whose binary form
/// lies just below, from losing a hundredth.
inline float truncate2(double v) {
    if (!std::isfinite(v)) return 0.f;
    const double scaled = v * 100.0;
    const double nudged = scaled + (scaled >= 0 ? 1e-7 : -1e-7) * std::max(1.0, std::fabs(scaled));
    return float(std::trunc(nudged) / 100.0);
}

inline float getTruncated(const element& e, std::string_view key, double fallback) {
    return truncate2(getNumber(e, key, fallback));
}

/// A point object ("X", "Y") under `key`, truncated; `fallback` when the object is absent.
inline eng::Vec2 getPoint(const element& e, std::string_view key, eng::Vec2 fallback) {
    element o;
    if (!find(e, key, o) || !o.is_object()) return fallback;
    return {getTruncated(o, "X", 0), getTruncated(o, "Y", 0)};
}

/// A scale object ("ScaleX", "ScaleY") under `key`, truncated.
inline eng::Vec2 getScale(const element& e, std::string_view key, eng::Vec2 fallback) {
    element o;
    if (!find(e, key, o) || !o.is_object()) return fallback;
    return {getTruncated(o, "ScaleX", 0), getTruncated(o, "ScaleY", 0)};
}

inline uint8_t channel(const element& o, std::string_view key) {
    const int64_t v = getInt(o, key, 255);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

/// A colour object; absent or empty channels are 255.
inline eng::RgbColor colorOf(const element& o) {
    return {channel(o, "R"), channel(o, "G"), channel(o, "B")};
}

inline eng::RgbColor getColor(const element& e, std::string_view key) {
    element o;
    if (!find(e, key, o) || !o.is_object()) return eng::RgbColor::white();
    return colorOf(o);
}

/// The "Path" of the path object under `key`, "" when there is none.
inline std::string getPath(const element& e, std::string_view key) {
    element o;
    if (!find(e, key, o)) return {};
    return getString(o, "Path");
}

/// Whether the path object under `key` has a "Path" string at all (even an empty one).
inline bool hasPath(const element& e, std::string_view key) {
    element o, p;
    return find(e, key, o) && find(o, "Path", p) && p.is_string();
}

inline bool getArray(const element& e, std::string_view key, array& out) {
    element value;
    return find(e, key, value) && value.get_array().get(out) == simdjson::SUCCESS;
}

} // namespace zyjson
