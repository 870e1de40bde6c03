/*
 * Reads typed values out of parsed simdjson objects and turns text into colours and enum values.
 * The keyed getters rest on one lookup and treat a missing key and a null alike, giving the
 * fallback or an empty optional. A value of the wrong type throws ReadError instead, so callers
 * can use what they get back without checking it. Objects and arrays are handles into the parsed
 * document, so the simdjson parser that owns it must stay alive while they are used.
 */
#pragma once

// Shared by the two halves of the skeleton JSON reader (structure and animations); not part of
// the engine's interface.

#include "engine/skeleton/SkeletonData.h"

#include <simdjson.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::skel::json {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

/// Thrown inside the reader only; readSkeletonData turns it into the error message.
struct ReadError {
    std::string message;
};

// Being noreturn lets functions such as parseBlendMode end with this call and no return value, and
// lets callers use a pointer right after its null check.
[[noreturn]] inline void fail(std::string message) {
    throw ReadError{std::move(message)};
}

inline std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A null value counts as found and is returned as an element, so callers test is_null themselves.
inline std::optional<element> field(const object& o, std::string_view key) {
    element value;
    if (o.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

// simdjson gives whole numbers their own types: 1 is INT64 and 1.5 is DOUBLE. Testing for DOUBLE
// alone would turn away a curve written as 0 or 1.
inline bool isNumber(const element& e) {
    const element_type t = e.type();
    return t == element_type::DOUBLE || t == element_type::INT64 || t == element_type::UINT64;
}

// Whole numbers are converted, so 1 reads as 1.0, but a number written as a string fails.
inline float getFloat(const object& o, std::string_view key, float fallback) {
    auto value = field(o, key);
    if (!value || value->is_null()) return fallback;
    double d;
    if (value->get_double().get(d) != simdjson::SUCCESS) fail("\"" + std::string(key) + "\" is not a number");
    return static_cast<float>(d);
}

/// Whole numbers from floats, clamped so absurd values stay defined (and get rejected later).
inline int toInt(float value) {
    // The negated comparison is also true for NaN, which then becomes 0. A plain `value <= -1e9f`
    // would let NaN through to the cast, where the result is undefined.
    if (!(value > -1e9f)) return value != value ? 0 : -1000000000; // NaN or very negative
    if (value > 1e9f) return 1000000000;
    // The cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(value);
}

inline int getInt(const object& o, std::string_view key, int fallback) {
    return toInt(getFloat(o, key, static_cast<float>(fallback)));
}

inline bool getBool(const object& o, std::string_view key, bool fallback) {
    auto value = field(o, key);
    if (!value || value->is_null()) return fallback;
    bool b;
    if (value->get_bool().get(b) != simdjson::SUCCESS)
        fail("\"" + std::string(key) + "\" is not true or false");
    return b;
}

// Returns a copy, so the result stays valid after the parsed document is gone.
inline std::string getString(const object& o, std::string_view key, std::string_view fallback = "") {
    auto value = field(o, key);
    if (!value || value->is_null()) return std::string(fallback);
    std::string_view s;
    if (value->get_string().get(s) != simdjson::SUCCESS) fail("\"" + std::string(key) + "\" is not a string");
    return std::string(s);
}

inline object asObject(const element& e, std::string_view what) {
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) fail(std::string(what) + " is not an object");
    return o;
}

inline array asArray(const element& e, std::string_view what) {
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) fail(std::string(what) + " is not an array");
    return a;
}

// A section set to null counts as absent, but one of another type, such as an array, ends the
// read.
inline std::optional<object> objectField(const object& o, std::string_view key) {
    auto value = field(o, key);
    if (!value || value->is_null()) return std::nullopt;
    return asObject(*value, inQuotes(key));
}

inline std::optional<array> arrayField(const object& o, std::string_view key) {
    auto value = field(o, key);
    if (!value || value->is_null()) return std::nullopt;
    return asArray(*value, inQuotes(key));
}

// Every number is multiplied by `scale`: 10 and -4 at 0.5 give 5 and -2. Callers reading something
// other than lengths, such as curves, leave it at 1.
inline std::vector<float> readFloats(const array& a, std::string_view what, float scale = 1.f) {
    std::vector<float> out;
    out.reserve(a.size());
    for (element e : a) {
        double d;
        if (e.get_double().get(d) != simdjson::SUCCESS)
            fail(std::string(what) + " holds a value that is not a number");
        out.push_back(static_cast<float>(d) * scale);
    }
    return out;
}

// Callers must test for -1 before combining digits, as parseColor does.
inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "RRGGBBAA" or "RRGGBB" (alpha 1).
inline FloatColor parseColor(std::string_view hex, std::string_view what) {
    // The length check keeps the digits in whole pairs and the loop within the four channels.
    if (hex.size() != 8 && hex.size() != 6)
        fail(std::string(what) + " colour " + inQuotes(hex) + " is not RRGGBBAA");
    // Starting at 1 is what makes six digits opaque, since the loop then stops before alpha.
    // "FF8000" gives 1, about 0.502 (128 / 255), 0 and alpha 1.
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = hexDigit(hex[i * 2]), lo = hexDigit(hex[i * 2 + 1]);
        if (hi < 0 || lo < 0) fail(std::string(what) + " colour " + inQuotes(hex) + " is not hexadecimal");
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// The fallback covers a missing or null colour only; an empty string is passed on to parseColor
// and fails its length check.
inline FloatColor getColor(const object& o, std::string_view key, FloatColor fallback,
                           std::string_view what) {
    auto value = field(o, key);
    if (!value || value->is_null()) return fallback;
    std::string_view s;
    if (value->get_string().get(s) != simdjson::SUCCESS) fail(std::string(what) + " colour is not a string");
    return parseColor(s, what);
}

// Names must match exactly, including case. An unknown one ends the read rather than passing as
// Normal.
inline TransformMode parseTransformMode(std::string_view s) {
    if (s == "normal") return TransformMode::Normal;
    if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (s == "noScale") return TransformMode::NoScale;
    if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    fail("unknown bone transform " + inQuotes(s));
}

inline BlendMode parseBlendMode(std::string_view s) {
    if (s == "normal") return BlendMode::Normal;
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    if (s == "screen") return BlendMode::Screen;
    fail("unknown slot blend " + inQuotes(s));
}

/// Reads one animation into `data` (bones, slots and constraints must be read already).
void readAnimation(SkeletonData& data, float scale, const std::string& name, const object& map);

} // namespace eng::skel::json
