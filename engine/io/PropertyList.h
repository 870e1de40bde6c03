#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One value of a property list: a small tree of dictionaries, arrays and scalars.
///
/// Accessors are forgiving in the way real files need: `asFloat` reads reals, integers, booleans
/// and numeric strings alike (tools write `maxParticles` as 2000.0 or 2000); `asBool` reads
/// booleans, non-zero numbers and "true"/"yes". A missing key or a wrong type reads as the default.
/// Dates keep their ISO 8601 text (`asString`) and the seconds since 1970 (`asFloat`).
class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Real, Integer, Bool, Data, Date };
    using Dict = std::map<std::string, PlistValue, std::less<>>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string text);
    static PlistValue makeReal(double value);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeBool(bool value);
    static PlistValue makeData(std::vector<uint8_t> bytes);
    /// `iso` as written in the file; `seconds` since 1970-01-01 UTC.
    static PlistValue makeDate(std::string iso, double seconds);

    [[nodiscard]] Type getType() const { return m_type; }
    [[nodiscard]] bool isNull() const { return m_type == Type::Null; }
    [[nodiscard]] bool isDict() const { return m_type == Type::Dict; }
    [[nodiscard]] bool isArray() const { return m_type == Type::Array; }
    [[nodiscard]] bool isString() const { return m_type == Type::String; }
    [[nodiscard]] bool isNumber() const { return m_type == Type::Real || m_type == Type::Integer; }

    [[nodiscard]] std::string asString(std::string_view fallback = {}) const;
    [[nodiscard]] double asDouble(double fallback = 0.0) const;
    [[nodiscard]] float asFloat(float fallback = 0.f) const { return static_cast<float>(asDouble(fallback)); }
    [[nodiscard]] int64_t asInt(int64_t fallback = 0) const;
    [[nodiscard]] bool asBool(bool fallback = false) const;
    /// The bytes of a data value (empty for other types).
    [[nodiscard]] const std::vector<uint8_t>& asData() const;

    /// Dictionary access; a shared null value when this is not a dictionary or has no such key.
    [[nodiscard]] const PlistValue& operator[](std::string_view key) const;
    /// Null when absent (for telling "missing" from "present with default").
    [[nodiscard]] const PlistValue* find(std::string_view key) const;
    [[nodiscard]] bool hasKey(std::string_view key) const { return find(key) != nullptr; }
    /// Array access; the shared null value when out of range.
    [[nodiscard]] const PlistValue& at(size_t index) const;
    /// Elements of an array or entries of a dictionary.
    [[nodiscard]] size_t size() const;

    /// Empty containers when this is not one.
    [[nodiscard]] const Dict& asDict() const;
    [[nodiscard]] const Array& asArray() const;
    /// Mutable access; turns a null value into an empty container first.
    Dict& dict();
    Array& array();

private:
    explicit PlistValue(Type type) : m_type(type) {}

    Type m_type = Type::Null;
    std::string m_text;          // String, Date (ISO text)
    double m_real = 0.0;         // Real, Date (seconds)
    int64_t m_integer = 0;       // Integer, Bool
    std::vector<uint8_t> m_data; // Data
    // Containers live behind a pointer so a scalar stays small; copying deep-copies.
    std::shared_ptr<Dict> m_dict;
    std::shared_ptr<Array> m_array;

public:
    PlistValue(const PlistValue& other);
    PlistValue& operator=(const PlistValue& other);
    PlistValue(PlistValue&&) noexcept = default;
    PlistValue& operator=(PlistValue&&) noexcept = default;
};

/// Reads and writes XML property lists (the `<plist version="1.0">` form).
///
/// Tolerates CRLF line ends, a missing DOCTYPE, comments and surrounding whitespace in scalars.
/// A malformed file (bad XML, a `<key>` without a value, an unknown element, a bad number or
/// base64) gives nothing and one log line naming the file and the problem.
class PropertyList final {
public:
    /// Parses `text`; `nameForLog` names the source in messages.
    [[nodiscard]] static std::optional<PlistValue> parse(std::string_view text,
                                                         std::string_view nameForLog = "<memory>");
    /// Reads through Files (search paths apply).
    [[nodiscard]] static std::optional<PlistValue> parseFile(std::string_view path);
    /// The root value as XML text.
    [[nodiscard]] static std::string serialize(const PlistValue& root);
};

} // namespace eng
