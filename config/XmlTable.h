#pragma once

#include <map>
#include <memory>
#include <string>

/// The attributes of one row of an XML table: name → text, first occurrence of a name wins.
class XmlTableAttributes {
public:
    void set(const std::string& name, const std::string& value) { m_values.emplace(name, value); }
    [[nodiscard]] bool has(const std::string& name) const { return m_values.count(name) != 0; }
    [[nodiscard]] const std::map<std::string, std::string>& values() const { return m_values; }

    /// The text, or "" when the attribute is missing.
    [[nodiscard]] std::string convertToString(const std::string& name) const;
    /// 0 for a missing or empty attribute, else the leading decimal integer of the text.
    [[nodiscard]] int convertToInt(const std::string& name) const;
    /// 0 for a missing or empty attribute, else the leading number of the text.
    [[nodiscard]] float convertToFloat(const std::string& name) const;
    /// True when the integer reading is not 0, else whether the text is exactly "true".
    [[nodiscard]] bool convertToBool(const std::string& name) const;

private:
    std::map<std::string, std::string> m_values;
};

/// The rows of one XML table file: a root element holding one "XML_TABLE" element whose child
/// elements are the rows; a row's key is the value of its first attribute and the first row of a
/// key wins. A missing, empty or malformed file gives an empty table and one log line.
class XmlTable {
public:
    /// Reads `file` through the engine's file access (search paths apply). Returns whether the
    /// file was read and parsed; the rows found so far stay either way.
    bool parse(const std::string& file);
    /// Parses XML text already in memory (`origin` names it in log lines).
    bool parseText(const std::string& text, const std::string& origin);

    /// The row for `key`, or null.
    [[nodiscard]] const XmlTableAttributes* queryAttribute(const std::string& key) const;
    /// Every row, in key order.
    [[nodiscard]] const std::map<std::string, std::unique_ptr<XmlTableAttributes>>& queryAttributes() const {
        return m_rows;
    }

private:
    std::map<std::string, std::unique_ptr<XmlTableAttributes>> m_rows;
};
