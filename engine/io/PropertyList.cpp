/*
 * Reads XML property lists into a tree of PlistValue and writes such a tree back as XML. Parsing
 * runs from parseFile through Files to parse, which loads the XML document and lets Parser walk it
 * recursively, with the first error ending the walk; serialize goes the other way through
 * writeValue. The reading accessors of PlistValue convert between types where that makes sense and
 * otherwise return the caller's fallback or a shared empty value, so a chain of lookups needs no
 * checks. Only dict() and array() change a value's type in place.
 */
#include "engine/io/PropertyList.h"

#include "engine/base/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Files.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace eng {

namespace {

/// Doubles outside the int64 range (and NaN) would be undefined to convert; they saturate.
int64_t saturatingInt(double v, int64_t fallback) {
    // NaN compares false with everything, so it has to be caught before the range tests.
    if (std::isnan(v)) return fallback;
    // The lower limit, -2^63, is itself a valid int64, but 2^63 is one too many. As an example,
    // 1e19 becomes INT64_MAX and -1e19 becomes INT64_MIN.
    if (v >= 9.2233720368547748e18) return INT64_MAX;
    if (v <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// One shared Null returned by reference for missing entries, so lookups can hand out a reference
// without creating anything.
const PlistValue& nullValue() {
    static const PlistValue s_null;
    return s_null;
}

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a number: "12px" fails because strtod stops before the end. A
// value too large, such as "1e999", becomes infinity and still succeeds. The output may be
// overwritten even when the result is false.
bool parseDouble(std::string_view text, double& out) {
    text = trim(text);
    if (text.empty()) return false;
    // strtod accepts "inf"/"nan" and hex, which a property list may hold for reals; it needs a
    // terminated string.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

// from_chars takes no leading '+', so it is removed first. Text with a fraction or outside the
// int64 range returns false, and callers then try parseDouble.
bool parseInteger(std::string_view text, int64_t& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

/// "YYYY-MM-DDTHH:MM:SSZ" to seconds since 1970.
bool parseIsoDate(std::string_view text, double& seconds) {
    const std::string copy(trim(text));
    std::tm tm{};
    // %n stores the number of characters read but is not counted in the 6. It stays 0 unless the
    // final 'Z' matched, so the comparison with the size rejects both a missing 'Z' and anything
    // after it.
    int consumed = 0;
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(copy.size()))
        return false;
    // tm counts years from 1900 and months from 0. "1970-01-02T00:00:00Z" becomes year 70, month
    // 0, day 2, which timegm reads as UTC and turns into 86400.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    seconds = static_cast<double>(timegm(&tm));
    return true;
}

// GetText returns null for an element without text, such as <string/>, which becomes an empty view
// here. The view points into the XML document and must not outlive it.
std::string_view textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? std::string_view(t) : std::string_view();
}

// One Parser serves one document; error holds the message once parseValue has returned false.
struct Parser {
    std::string_view name;
    std::string error;

    // Keeps only the first message, which is the closest to the cause. It returns false so that
    // callers can report and leave in one statement.
    bool fail(const tinyxml2::XMLElement* e, const std::string& what) {
        if (error.empty()) error = "line " + std::to_string(e->GetLineNum()) + ": " + what;
        return false;
    }

    bool parseValue(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
        // The recursion uses the call stack, so deeply nested input is stopped here. The root
        // value has depth 0.
        if (depth > 256) return fail(e, "nesting too deep");
        const std::string_view tag = e->Name();
        if (tag == "dict") {
            out = PlistValue::makeDict();
            auto& dict = out.dict();
            // Keys and values are siblings in the XML, so each round uses up two elements: the key
            // and the element after it.
            for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
                if (std::string_view(child->Name()) != "key") return fail(child, "expected <key> in <dict>");
                const std::string key(textOf(child));
                const auto* valueElement = child->NextSiblingElement();
                if (!valueElement) return fail(child, "key \"" + key + "\" has no value");
                PlistValue value;
                // When a value is left out between two keys, the second <key> is parsed as the
                // value and fails as an unknown element.
                if (!parseValue(valueElement, value, depth + 1)) return false;
                // A repeated key replaces the earlier value, so the last one wins.
                dict.insert_or_assign(key, std::move(value));
                // Moves on to the value, so the loop's own step lands on the next key.
                child = valueElement;
            }
            return true;
        }
        if (tag == "array") {
            out = PlistValue::makeArray();
            auto& array = out.array();
            for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
                PlistValue value;
                if (!parseValue(child, value, depth + 1)) return false;
                array.push_back(std::move(value));
            }
            return true;
        }
        if (tag == "string") {
            // The text is not trimmed, unlike numbers and dates, because spaces may be part of the
            // string.
            out = PlistValue::makeString(std::string(textOf(e)));
            return true;
        }
        if (tag == "real") {
            double v = 0;
            if (!parseDouble(textOf(e), v)) return fail(e, "bad real \"" + std::string(textOf(e)) + "\"");
            out = PlistValue::makeReal(v);
            return true;
        }
        if (tag == "integer") {
            int64_t v = 0;
            if (parseInteger(textOf(e), v)) {
                out = PlistValue::makeInteger(v);
                return true;
            }
            // Some exporters write "2000.0" inside <integer>; keep the number rather than the file.
            double d = 0;
            // Integers beyond int64 also arrive here: "9223372036854775808" fails in parseInteger,
            // reads as 2^63 and saturates to INT64_MAX. NaN has no integer counterpart and is
            // reported as an error.
            if (parseDouble(textOf(e), d) && !std::isnan(d)) {
                out = PlistValue::makeInteger(saturatingInt(d, 0));
                return true;
            }
            return fail(e, "bad integer \"" + std::string(textOf(e)) + "\"");
        }
        if (tag == "true" || tag == "false") {
            // The tag name alone carries the value; anything inside the element is ignored.
            out = PlistValue::makeBool(tag == "true");
            return true;
        }
        if (tag == "data") {
            auto bytes = decodeBase64(textOf(e));
            if (!bytes) return fail(e, "bad base64 in <data>");
            out = PlistValue::makeData(std::move(*bytes));
            return true;
        }
        if (tag == "date") {
            double seconds = 0;
            if (!parseIsoDate(textOf(e), seconds))
                return fail(e, "bad date \"" + std::string(textOf(e)) + "\"");
            // The text is kept beside the seconds so that writing the value gives back the same
            // date string.
            out = PlistValue::makeDate(std::string(trim(textOf(e))), seconds);
            return true;
        }
        return fail(e, "unknown element <" + std::string(tag) + ">");
    }
};

// Quotes need no escaping, since the text goes between tags and not into attributes. parse turns
// the entities back into characters.
void escapeXml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

void formatReal(std::string& out, double v) {
    char buf[64];
    // 17 significant digits are enough to read back the same double. 0.1 is written as
    // 0.10000000000000001, and a whole number such as 2000 comes out without a decimal point.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

// Appends the value on its own line or lines, indented by tabs. Containers write their children
// one level deeper, and the closing tag returns to the level of the opening one.
void writeValue(std::string& out, const PlistValue& v, int indent) {
    const std::string pad(static_cast<size_t>(indent), '\t');
    out += pad;
    switch (v.getType()) {
    // The format has no null, so an empty string is written; reading it back gives a String, not a
    // Null.
    case PlistValue::Type::Null:
        out += "<string></string>\n";
        break;
    case PlistValue::Type::Dict:
        // An empty container is written as a single self-closing tag, which parseValue reads back
        // as a container without children.
        if (v.size() == 0) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        for (const auto& [key, child] : v.asDict()) {
            // The key sits one tab deeper than <dict>, level with the value that follows it.
            out += pad + "\t<key>";
            escapeXml(out, key);
            out += "</key>\n";
            writeValue(out, child, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    case PlistValue::Type::Array:
        if (v.size() == 0) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const auto& child : v.asArray())
            writeValue(out, child, indent + 1);
        out += pad + "</array>\n";
        break;
    case PlistValue::Type::String:
        out += "<string>";
        escapeXml(out, v.asString());
        out += "</string>\n";
        break;
    case PlistValue::Type::Real:
        out += "<real>";
        formatReal(out, v.asDouble());
        out += "</real>\n";
        break;
    case PlistValue::Type::Integer:
        out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n";
        break;
    case PlistValue::Type::Bool:
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case PlistValue::Type::Data:
        out += "<data>" + encodeBase64(v.asData().data(), v.asData().size()) + "</data>\n";
        break;
    case PlistValue::Type::Date:
        out += "<date>" + v.asString() + "</date>\n";
        break;
    }
}

} // namespace

PlistValue PlistValue::makeString(std::string text) {
    PlistValue v(Type::String);
    v.m_text = std::move(text);
    return v;
}

PlistValue PlistValue::makeReal(double value) {
    PlistValue v(Type::Real);
    v.m_real = value;
    return v;
}

PlistValue PlistValue::makeInteger(int64_t value) {
    PlistValue v(Type::Integer);
    v.m_integer = value;
    return v;
}

PlistValue PlistValue::makeBool(bool value) {
    PlistValue v(Type::Bool);
    // Bool shares m_integer with Integer, which is why asInt, asDouble and asBool handle both
    // types in the same branch.
    v.m_integer = value ? 1 : 0;
    return v;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v.m_data = std::move(bytes);
    return v;
}

PlistValue PlistValue::makeDate(std::string iso, double seconds) {
    PlistValue v(Type::Date);
    v.m_text = std::move(iso);
    // The seconds share m_real with Real, so asDouble on a Date gives the time and asString gives
    // the text.
    v.m_real = seconds;
    return v;
}

// The containers are held by shared_ptr, so copying the pointers alone would make two values edit
// one dictionary. New containers are made instead, and copying their elements repeats this at each
// level.
PlistValue::PlistValue(const PlistValue& other)
    : m_type(other.m_type), m_text(other.m_text), m_real(other.m_real), m_integer(other.m_integer),
      m_data(other.m_data) {
    if (other.m_dict) m_dict = std::make_shared<Dict>(*other.m_dict);
    if (other.m_array) m_array = std::make_shared<Array>(*other.m_array);
}

PlistValue& PlistValue::operator=(const PlistValue& other) {
    if (this != &other) {
        // The copy is complete before the old contents are released, so a value can be assigned
        // from one of its own children.
        PlistValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Numbers come out as the writer would print them: Real 2.5 gives "2.5" and Bool gives "true" or
// "false". The fallback is for Null, Data and the containers.
std::string PlistValue::asString(std::string_view fallback) const {
    switch (m_type) {
    case Type::String:
    case Type::Date:
        return m_text;
    case Type::Integer:
        return std::to_string(m_integer);
    case Type::Real: {
        std::string out;
        formatReal(out, m_real);
        return out;
    }
    case Type::Bool:
        return m_integer ? "true" : "false";
    default:
        return std::string(fallback);
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (m_type) {
    case Type::Real:
    case Type::Date:
        return m_real;
    case Type::Integer:
    case Type::Bool:
        return static_cast<double>(m_integer);
    // Text that is not wholly a number gives the fallback, not the part that could be read.
    case Type::String: {
        double v = 0;
        return parseDouble(m_text, v) ? v : fallback;
    }
    default:
        return fallback;
    }
}

// A Real loses its fraction towards zero, so 2.9 gives 2, and NaN gives the fallback. A Date is
// not converted here; its seconds are available from asDouble.
int64_t PlistValue::asInt(int64_t fallback) const {
    switch (m_type) {
    case Type::Integer:
    case Type::Bool:
        return m_integer;
    case Type::Real:
        return saturatingInt(m_real, fallback);
    case Type::String: {
        int64_t i = 0;
        // The integer form is tried first because a double cannot hold every int64 exactly above
        // 2^53. "2.5" fails here and then gives 2 by way of the double.
        if (parseInteger(m_text, i)) return i;
        double d = 0;
        return parseDouble(m_text, d) ? saturatingInt(d, fallback) : fallback;
    }
    default:
        return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (m_type) {
    case Type::Bool:
    case Type::Integer:
        return m_integer != 0;
    case Type::Real:
        return m_real != 0.0;
    case Type::String: {
        // Only these exact spellings are recognised after trimming; others, such as "True" or "2",
        // give the fallback.
        const auto t = trim(m_text);
        if (t == "true" || t == "TRUE" || t == "yes" || t == "YES" || t == "1") return true;
        if (t == "false" || t == "FALSE" || t == "no" || t == "NO" || t == "0") return false;
        return fallback;
    }
    default:
        return fallback;
    }
}

// Base64 text held in a String is not decoded here; any type but Data gives the shared empty
// vector.
const std::vector<uint8_t>& PlistValue::asData() const {
    static const std::vector<uint8_t> s_empty;
    return m_type == Type::Data ? m_data : s_empty;
}

// The pointer leads into this value's own dictionary and is lost when the entry is removed or the
// value is replaced. Null covers both a missing key and a value that is not a Dict.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (m_type != Type::Dict || !m_dict) return nullptr;
    const auto it = m_dict->find(key);
    return it == m_dict->end() ? nullptr : &it->second;
}

// Unlike std::map, this does not insert a missing key. Because a Null answers with Null again,
// root["a"]["b"] works even when "a" is absent.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : nullValue();
}

// An index past the end or a value that is not an Array gives the shared Null, so no range check
// is needed beforehand.
const PlistValue& PlistValue::at(size_t index) const {
    if (m_type != Type::Array || !m_array || index >= m_array->size()) return nullValue();
    return (*m_array)[index];
}

// Counts the entries of a container; a String or Data value gives 0 whatever its length.
size_t PlistValue::size() const {
    if (m_type == Type::Dict && m_dict) return m_dict->size();
    if (m_type == Type::Array && m_array) return m_array->size();
    return 0;
}

// Gives an empty dictionary for other types, so a loop over the result simply runs zero times.
const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict s_empty;
    return m_type == Type::Dict && m_dict ? *m_dict : s_empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array s_empty;
    return m_type == Type::Array && m_array ? *m_array : s_empty;
}

// Asking for the dictionary of another type turns the value into an empty Dict and discards what
// it held. Use asDict to look without changing anything.
PlistValue::Dict& PlistValue::dict() {
    if (m_type != Type::Dict) *this = makeDict();
    if (!m_dict) m_dict = std::make_shared<Dict>();
    return *m_dict;
}

// Converts in the same way as dict(): a value that was not an Array loses its contents and starts
// empty.
PlistValue::Array& PlistValue::array() {
    if (m_type != Type::Array) *this = makeArray();
    if (!m_array) m_array = std::make_shared<Array>();
    return *m_array;
}

std::optional<PlistValue> PropertyList::parse(std::string_view text, std::string_view nameForLog) {
    // Binary property lists begin with this signature. Testing for it first gives a clear message
    // where the XML parser would only report malformed input.
    if (text.starts_with("bplist")) {
        ENG_LOG_ERROR("PropertyList", "%.*s: a binary property list; only the XML form is read",
                      static_cast<int>(nameForLog.size()), nameForLog.data());
        return std::nullopt;
    }
    // Whitespace is preserved so that strings keep their leading and trailing spaces and line
    // breaks; the number and date parsers trim for themselves. The first argument turns on entity
    // decoding.
    tinyxml2::XMLDocument exact(true, tinyxml2::PRESERVE_WHITESPACE);
    if (exact.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        ENG_LOG_ERROR("PropertyList", "%.*s: malformed XML (%s)", static_cast<int>(nameForLog.size()),
                      nameForLog.data(), exact.ErrorStr());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = exact.RootElement();
    // Well-formed input can still lack an element, for instance when it holds nothing but a
    // comment.
    if (!root) {
        ENG_LOG_ERROR("PropertyList", "%.*s: empty document", static_cast<int>(nameForLog.size()),
                      nameForLog.data());
        return std::nullopt;
    }
    // A bare value without the <plist> wrapper is accepted; some tools write one.
    const tinyxml2::XMLElement* valueElement = root;
    if (std::string_view(root->Name()) == "plist") {
        // Only the first element inside <plist> is read. A wrapper with nothing in it counts as an
        // empty dictionary, not as an error.
        valueElement = root->FirstChildElement();
        if (!valueElement) return PlistValue::makeDict();
    }
    Parser parser{nameForLog, {}};
    PlistValue value;
    if (!parser.parseValue(valueElement, value, 0)) {
        ENG_LOG_ERROR("PropertyList", "%.*s: %s", static_cast<int>(nameForLog.size()), nameForLog.data(),
                      parser.error.c_str());
        return std::nullopt;
    }
    return value;
}

// The path goes through the lookup in Files, so it may be relative to the search paths. It is
// passed on to parse as the name shown in log messages.
std::optional<PlistValue> PropertyList::parseFile(std::string_view path) {
    auto text = Files::getInstance().getStringFromFile(path);
    if (!text) {
        ENG_LOG_ERROR("PropertyList", "%.*s: cannot read file", static_cast<int>(path.size()), path.data());
        return std::nullopt;
    }
    return parse(*text, path);
}

// The result can be given back to parse. Types survive the round trip except Null, which returns
// as an empty String.
std::string PropertyList::serialize(const PlistValue& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

} // namespace eng
