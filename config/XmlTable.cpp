#include "config/XmlTable.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tinyxml2.h>

namespace {

/// The XML parser rejects an element that repeats an attribute name, but a table row keeps the
/// first value of a repeated name. Drops every repetition from the start tags so such rows load.
std::string withoutRepeatedAttributes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    while (i < n) {
        if (text[i] != '<' || i + 1 >= n ||
            !(std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
            // Comments, declarations and CDATA are copied through untouched.
            if (text.compare(i, 4, "<!--") == 0) {
                size_t end = text.find("-->", i);
                end = end == std::string::npos ? n : end + 3;
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            if (text.compare(i, 9, "<![CDATA[") == 0) {
                size_t end = text.find("]]>", i);
                end = end == std::string::npos ? n : end + 3;
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            out += text[i++];
            continue;
        }
        // A start tag: copy its name, then each attribute unless its name was seen in this tag.
        size_t nameEnd = i + 1;
        while (nameEnd < n && isNameChar(text[nameEnd]))
            ++nameEnd;
        out.append(text, i, nameEnd - i);
        i = nameEnd;
        std::set<std::string> seen;
        while (i < n && text[i] != '>' && !(text[i] == '/' && i + 1 < n && text[i + 1] == '>')) {
            size_t start = i;
            while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            size_t attrStart = i;
            while (i < n && isNameChar(text[i]))
                ++i;
            std::string name = text.substr(attrStart, i - attrStart);
            while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (name.empty() || i >= n || text[i] != '=') {
                // Not an attribute we understand: leave the rest for the parser to judge.
                if (i == start)
                    out += text[i++];
                else
                    out.append(text, start, i - start);
                continue;
            }
            ++i;
            while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                char quote = text[i];
                size_t close = text.find(quote, i + 1);
                i = close == std::string::npos ? n : close + 1;
            }
            if (seen.insert(name).second) out.append(text, start, i - start);
        }
    }
    return out;
}

} // namespace

// A missing attribute and an empty one both give an empty string; has() tells them apart.
std::string XmlTableAttributes::convertToString(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? std::string() : it->second;
}

// Trailing text is ignored, so "12px" reads as 12, and text without a leading number reads as 0.
int XmlTableAttributes::convertToInt(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty()) return 0;
    return std::atoi(it->second.c_str());
}

float XmlTableAttributes::convertToFloat(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty()) return 0.f;
    return static_cast<float>(std::strtod(it->second.c_str(), nullptr));
}

// "1", "-3" and "true" are true; "0", "True", "yes" and a missing attribute are false, because the
// word is compared case-sensitively.
bool XmlTableAttributes::convertToBool(const std::string& name) const {
    if (convertToInt(name) != 0) return true;
    return convertToString(name) == "true";
}

bool XmlTable::parse(const std::string& file) {
    auto text = eng::Files::getInstance().getStringFromFile(file);
    if (!text) {
        ENG_LOG_WARN_ONCE("ZyUtils", file, "%s: %s", "XmlTable::parse", ("cannot read " + file).c_str());
        return false;
    }
    return parseText(*text, file);
}

bool XmlTable::parseText(const std::string& text, const std::string& origin) {
    if (text.empty()) {
        ENG_LOG_WARN_ONCE("ZyUtils", origin, "%s: %s", "XmlTable::parse", (origin + " is empty").c_str());
        return false;
    }
    tinyxml2::XMLDocument document;
    tinyxml2::XMLError result = document.Parse(text.data(), text.size());
    if (result == tinyxml2::XML_ERROR_PARSING_ATTRIBUTE) {
        std::string cleaned = withoutRepeatedAttributes(text);
        result = document.Parse(cleaned.data(), cleaned.size());
    }
    if (result != tinyxml2::XML_SUCCESS) {
        ENG_LOG_WARN_ONCE(
            "ZyUtils", origin, "%s: %s", "XmlTable::parse",
            (origin + ": " + (document.ErrorStr() ? document.ErrorStr() : "malformed XML")).c_str());
        return false;
    }
    // The table element is the root itself or a child of the root.
    const tinyxml2::XMLElement* table = document.FirstChildElement("XML_TABLE");
    if (!table && document.RootElement()) table = document.RootElement()->FirstChildElement("XML_TABLE");
    if (!table) {
        ENG_LOG_WARN_ONCE("ZyUtils", origin, "%s: %s", "XmlTable::parse",
                          (origin + " has no XML_TABLE").c_str());
        return false;
    }
    for (const tinyxml2::XMLElement* row = table->FirstChildElement(); row; row = row->NextSiblingElement()) {
        const tinyxml2::XMLAttribute* first = row->FirstAttribute();
        if (!first) continue;
        std::string key = first->Value();
        if (m_rows.count(key)) continue;
        auto attributes = std::make_unique<XmlTableAttributes>();
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next())
            attributes->set(a->Name(), a->Value());
        m_rows.emplace(std::move(key), std::move(attributes));
    }
    return true;
}

// The table owns the returned row, so the pointer must not be deleted or used after the table is
// gone.
const XmlTableAttributes* XmlTable::queryAttribute(const std::string& key) const {
    auto it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : it->second.get();
}
