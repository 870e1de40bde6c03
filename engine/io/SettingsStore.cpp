#include "engine/io/SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include <sys/stat.h>

namespace eng {

namespace {

constexpr const char* kTag = "SettingsStore";
constexpr const char* kRootName = "settings";
constexpr const char* kFileName = "settings.xml";
// Far beyond what the game's values take (a few kilobytes): a larger file is not ours to read
// whole into memory.
constexpr int64_t kMaxFileBytes = int64_t(16) << 20;

constexpr const char* kBase64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const std::string& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += kBase64Chars[(v >> 18) & 63];
        out += kBase64Chars[(v >> 12) & 63];
        out += kBase64Chars[(v >> 6) & 63];
        out += kBase64Chars[v & 63];
    }
    if (i + 1 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        out += kBase64Chars[(v >> 18) & 63];
        out += kBase64Chars[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += kBase64Chars[(v >> 18) & 63];
        out += kBase64Chars[(v >> 12) & 63];
        out += kBase64Chars[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view in) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return std::nullopt; // data after padding
        const char* p = std::strchr(kBase64Chars, c);
        if (!p || c == '\0') return std::nullopt;
        acc = (acc << 6) | uint32_t(p - kBase64Chars);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xff);
        }
    }
    if (padding > 2) return std::nullopt;
    return out;
}

// Text that an XML file would not give back byte for byte (control characters, carriage returns,
// edge whitespace) is stored as base64 instead.
bool needsEncoding(const std::string& text) {
    if (text.empty()) return false;
    auto edgeSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    if (edgeSpace(text.front()) || edgeSpace(text.back())) return true;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
    }
    return false;
}

template <typename T> std::string numberText(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) return value;
    // A number saved as a fraction still reads as a whole number.
    if (auto d = parseDouble(text); d && std::isfinite(*d) && std::fabs(*d) < 9.0e18) {
        return static_cast<long long>(*d);
    }
    return std::nullopt;
}

const char* typeName(int type) {
    static const char* const names[] = {"bool", "int", "float", "double", "string"};
    return names[type];
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

/// Moves a damaged file out of the way under a name no earlier damaged file has.
std::string setAside(const std::string& path) {
    std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 2; fileExists(target) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    if (fileExists(target)) return {};
    if (!Files::getInstance().renameFile(path, target)) return {};
    return target;
}

} // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore* instance = new SettingsStore(std::string()); // path chosen on first use
    return *instance;
}

SettingsStore::SettingsStore(std::string filePath) : m_filePath(std::move(filePath)) {}

SettingsStore::~SettingsStore() {
    std::lock_guard lock(m_mutex);
    if (m_dirty) flushLocked();
}

void SettingsStore::loadLocked() {
    if (m_loaded) return;
    m_loaded = true;
    m_values.clear();
    m_dirty = false;
    m_writeBlocked = false;
    if (m_filePath.empty()) m_filePath = Files::getInstance().getWritablePath() + kFileName;

    if (!fileExists(m_filePath)) {
        ENG_LOG_INFO(kTag, "load: no settings yet at \"%s\", using defaults", m_filePath.c_str());
        return;
    }
    if (const int64_t size = fileSize(m_filePath); size > kMaxFileBytes) {
        m_setAsidePath = setAside(m_filePath);
        if (m_setAsidePath.empty()) {
            m_writeBlocked = true;
            ENG_LOG_ERROR(kTag,
                          "load: \"%s\" is %lld bytes, far more than settings take (at most %lld are "
                          "read), and cannot be moved aside; using defaults without saving over it",
                          m_filePath.c_str(), static_cast<long long>(size),
                          static_cast<long long>(kMaxFileBytes));
        } else {
            ENG_LOG_ERROR(kTag,
                          "load: \"%s\" is %lld bytes, far more than settings take (at most %lld are "
                          "read); kept as \"%s\", using defaults",
                          m_filePath.c_str(), static_cast<long long>(size),
                          static_cast<long long>(kMaxFileBytes), m_setAsidePath.c_str());
        }
        return;
    }
    auto text = Files::getInstance().getStringFromFile(m_filePath);
    if (!text) {
        m_writeBlocked = true;
        ENG_LOG_ERROR(kTag, "load: cannot read \"%s\"; using defaults and leaving the file untouched",
                      m_filePath.c_str());
        return;
    }

    tinyxml2::XMLDocument doc;
    std::string problem;
    const tinyxml2::XMLElement* root = nullptr;
    if (text->empty()) {
        problem = "the file is empty";
    } else if (doc.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
        problem = std::string("not valid XML (") + (doc.ErrorStr() ? doc.ErrorStr() : "?") + ")";
    } else if (!(root = doc.RootElement()) || std::strcmp(root->Name(), kRootName) != 0) {
        problem = std::string("the root element is not <") + kRootName + ">";
    }
    if (!problem.empty()) {
        m_setAsidePath = setAside(m_filePath);
        if (m_setAsidePath.empty()) {
            m_writeBlocked = true;
            ENG_LOG_ERROR(kTag,
                          "load: \"%s\" is damaged (%s) and cannot be moved aside; using defaults "
                          "without saving over it",
                          m_filePath.c_str(), problem.c_str());
        } else {
            ENG_LOG_ERROR(kTag, "load: \"%s\" is damaged (%s); kept as \"%s\", using defaults",
                          m_filePath.c_str(), problem.c_str(), m_setAsidePath.c_str());
        }
        return;
    }

    int damagedEntries = 0;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        if (!key || !*key) {
            ++damagedEntries;
            continue;
        }
        Type type = Type::String;
        bool known = false;
        for (int t = 0; t <= int(Type::String); ++t) {
            if (std::strcmp(e->Name(), typeName(t)) == 0) {
                type = Type(t);
                known = true;
            }
        }
        if (!known) {
            ENG_LOG_WARN(kTag, "load: \"%s\": unknown value kind <%s> for \"%s\", kept as text",
                         m_filePath.c_str(), e->Name(), key);
        }
        std::string value = e->GetText() ? e->GetText() : "";
        if (const char* encoding = e->Attribute("encoding");
            encoding && std::strcmp(encoding, "base64") == 0) {
            auto decoded = base64Decode(value);
            if (!decoded) {
                ++damagedEntries;
                continue;
            }
            value = std::move(*decoded);
        }
        m_values[key] = Entry{type, std::move(value)};
    }
    if (damagedEntries > 0) {
        // Keep the original for whoever wants to look at it, and carry on with what was readable.
        m_setAsidePath = setAside(m_filePath);
        if (m_setAsidePath.empty()) {
            m_writeBlocked = true;
            ENG_LOG_ERROR(kTag,
                          "load: \"%s\" has %d damaged value(s) and cannot be moved aside; not "
                          "saving over it",
                          m_filePath.c_str(), damagedEntries);
        } else {
            m_dirty = true;
            ENG_LOG_ERROR(kTag,
                          "load: \"%s\" has %d damaged value(s); original kept as \"%s\", the other "
                          "%zu value(s) are used",
                          m_filePath.c_str(), damagedEntries, m_setAsidePath.c_str(), m_values.size());
        }
    }
}

const SettingsStore::Entry* SettingsStore::findLocked(const std::string& key) {
    loadLocked();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(m_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    if (e->text == "true") return true;
    if (e->text == "false") return false;
    if (auto n = parseInteger(e->text)) return *n != 0;
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(m_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    if (e->text == "true") return 1;
    if (e->text == "false") return 0;
    auto n = parseInteger(e->text);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*n);
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard lock(m_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    float value = 0;
    auto result = std::from_chars(e->text.data(), e->text.data() + e->text.size(), value);
    if (result.ec != std::errc() || result.ptr != e->text.data() + e->text.size()) return defaultValue;
    return value;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard lock(m_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    return parseDouble(e->text).value_or(defaultValue);
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(m_mutex);
    const Entry* e = findLocked(key);
    return e ? e->text : defaultValue;
}

void SettingsStore::setLocked(const std::string& key, Type type, std::string text) {
    if (key.empty()) {
        ENG_LOG_WARN(kTag, "set: ignoring a value without a key");
        return;
    }
    loadLocked();
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second.type == type && it->second.text == text) return;
    m_values[key] = Entry{type, std::move(text)};
    m_dirty = true;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Type::Bool, value ? "true" : "false");
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Type::Int, numberText(value));
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Type::Float, numberText(value));
}

void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Type::Double, numberText(value));
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Type::String, value);
}

bool SettingsStore::hasKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    return findLocked(key) != nullptr;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (m_values.erase(key) > 0) m_dirty = true;
}

bool SettingsStore::flush() {
    std::lock_guard lock(m_mutex);
    return flushLocked();
}

bool SettingsStore::flushLocked() {
    if (!m_loaded || !m_dirty) return true;
    if (m_writeBlocked) {
        ENG_LOG_ERROR(kTag, "flush: not saving over \"%s\", which holds data that could not be read",
                      m_filePath.c_str());
        return false;
    }
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(doc.NewComment(" Sweet Days settings: one value per line, written by the game. "));
    auto* root = doc.NewElement(kRootName);
    root->SetAttribute("version", 1);
    doc.InsertEndChild(root);
    for (const auto& [key, entry] : m_values) {
        auto* e = doc.NewElement(typeName(int(entry.type)));
        e->SetAttribute("key", key.c_str());
        if (entry.type == Type::String && needsEncoding(entry.text)) {
            e->SetAttribute("encoding", "base64");
            e->SetText(base64Encode(entry.text).c_str());
        } else if (!entry.text.empty()) {
            e->SetText(entry.text.c_str());
        }
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    std::string_view out(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));

    auto& files = Files::getInstance();
    std::string folder = m_filePath.substr(0, m_filePath.find_last_of('/') + 1);
    if (!folder.empty() && !files.createDirectory(folder)) return false;
    if (!files.writeStringToFile(out, m_filePath)) {
        Log::writeOncef(LogLevel::Error, kTag, m_filePath,
                        "flush: settings not saved to \"%s\"; they stay in memory", m_filePath.c_str());
        return false;
    }
    m_dirty = false;
    return true;
}

void SettingsStore::setFilePath(const std::string& filePath) {
    std::lock_guard lock(m_mutex);
    if (filePath == m_filePath && m_loaded) return;
    if (m_dirty) flushLocked();
    m_filePath = filePath;
    m_loaded = false;
    m_dirty = false;
    m_values.clear();
    m_setAsidePath.clear();
}

std::string SettingsStore::getFilePath() const {
    std::lock_guard lock(m_mutex);
    if (m_filePath.empty()) return Files::getInstance().getWritablePath() + kFileName;
    return m_filePath;
}

std::string SettingsStore::getSetAsidePath() const {
    std::lock_guard lock(m_mutex);
    return m_setAsidePath;
}

} // namespace eng
