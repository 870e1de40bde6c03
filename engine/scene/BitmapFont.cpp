/*
 * Reads text .fnt files into fonts and shares them through a process-wide cache keyed by full
 * path. load checks the cache, reads the text and hands it to parse, which splits each line into a
 * tag and its fields and fills the font from the tags it knows. Callers get the font as const, so
 * glyph and kerning lookups take no lock; the mutex guards only the cache map. nextCodePoint turns
 * UTF-8 text into the code points those lookups take.
 */
#include "engine/scene/BitmapFont.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"

#include <charconv>
#include <map>
#include <mutex>

namespace eng {

namespace {

// The views point into the text given to parse, so a Line must not outlive it; what the font keeps
// is copied into strings.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    [[nodiscard]] std::string_view get(std::string_view key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return {};
    }
    // Tells a missing key from one with an empty value, which get cannot do.
    [[nodiscard]] bool has(std::string_view key) const {
        for (const auto& f : fields)
            if (f.first == key) return true;
        return false;
    }
    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const {
        std::string_view v = get(key);
        // Lists like "padding=0,0,0,0" read as their first number.
        int out = fallback;
        // from_chars accepts no leading plus, stops at the first character that does not fit and
        // reports overflow as an error. So "+5" gives 5, "3,1" gives 3, and an empty, non-numeric
        // or overflowing value gives the fallback.
        if (!v.empty() && v.front() == '+') v.remove_prefix(1);
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return ec == std::errc() ? out : fallback;
    }
};

// Treating the carriage return as blank keeps it out of the last value on a CRLF line.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The line `page id=0 file="my font.png"` gives the tag page and the fields id = 0 and file = my
// font.png, without the quotes. A word with no equals sign becomes a field with an empty value.
Line splitLine(std::string_view line) {
    Line out;
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    const size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i]))
        ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size()) break;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isBlank(line[i]))
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        std::string_view value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                const size_t start = ++i;
                while (i < line.size() && line[i] != '"')
                    ++i;
                value = line.substr(start, i - start);
                // An unclosed quote runs to the end of the line, so there may be no closing quote
                // to step over.
                if (i < line.size()) ++i;
            } else {
                const size_t start = i;
                while (i < line.size() && !isBlank(line[i]))
                    ++i;
                value = line.substr(start, i - start);
            }
        }
        out.fields.emplace_back(key, value);
    }
    return out;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first id fills the high 32 bits, so the pair 65, 86 has a different key from 86, 65.
// Widening must come before the shift, as shifting a 32-bit value by 32 is undefined.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

std::mutex s_cacheMutex;
std::map<std::string, std::shared_ptr<const BitmapFont>> s_cache;

} // namespace

// `i` must be below the size of `s` on entry, as the first byte is read unchecked. At least one
// byte is consumed, so a loop over the text ends. The bytes E2 82 AC start from 2, become 0x82 and
// then 0x20AC.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call starts on it and a
        // valid character after a cut-off one survives.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// Lines may come in any order, since the required parts are checked only at the end. Unknown tags
// are skipped.
std::shared_ptr<const BitmapFont> BitmapFont::parse(std::string_view text, const std::string& path) {
    auto font = std::make_shared<BitmapFont>();
    font->m_path = path;
    const std::string folder = folderOf(path);
    bool sawCommon = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const Line line = splitLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.tag == "info") {
            font->m_face = std::string(line.get("face"));
            font->m_size = line.getInt("size");
        } else if (line.tag == "common") {
            sawCommon = true;
            font->m_lineHeight = line.getInt("lineHeight");
            font->m_base = line.getInt("base");
            font->m_scaleW = line.getInt("scaleW");
            font->m_scaleH = line.getInt("scaleH");
            // The order must match the Channel enum, whose values index m_channels. A missing or
            // out-of-range value such as 7 becomes Unstated.
            const char* channelKeys[4] = {"redChnl", "greenChnl", "blueChnl", "alphaChnl"};
            for (int c = 0; c < 4; ++c) {
                const int content = line.getInt(channelKeys[c], -1);
                font->m_channels[c] =
                    content >= 0 && content <= 4 ? ChannelContent(content) : ChannelContent::Unstated;
            }
        } else if (line.tag == "page") {
            const int id = line.getInt("id", -1);
            const std::string_view file = line.get("file");
            // The upper limit also bounds the resize below to 256 entries. Ids that are skipped
            // leave empty paths: a lone page 2 gives three entries, the first two empty.
            if (id < 0 || id > 255 || file.empty()) {
                ENG_LOG_WARN("BitmapFont", "%s: ignoring bad page line", path.c_str());
                continue;
            }
            if (font->m_pages.size() <= static_cast<size_t>(id))
                font->m_pages.resize(static_cast<size_t>(id) + 1);
            const std::string name(file);
            font->m_pages[static_cast<size_t>(id)] =
                (!name.empty() && name.front() == '/') ? name : folder + name;
        } else if (line.tag == "char") {
            // Without this check a line with no id would be stored as glyph 0.
            if (!line.has("id")) continue;
            BitmapGlyph g;
            g.id = static_cast<uint32_t>(line.getInt("id"));
            g.x = line.getInt("x");
            g.y = line.getInt("y");
            g.width = line.getInt("width");
            g.height = line.getInt("height");
            g.xOffset = line.getInt("xoffset");
            g.yOffset = line.getInt("yoffset");
            g.xAdvance = line.getInt("xadvance");
            g.page = line.getInt("page");
            g.channel = line.getInt("chnl", 15);
            if (g.width < 0 || g.height < 0) {
                ENG_LOG_WARN("BitmapFont", "%s: glyph %u has a negative size", path.c_str(), g.id);
                continue;
            }
            // A repeated id replaces the earlier glyph.
            font->m_glyphs[g.id] = g;
        } else if (line.tag == "kerning") {
            const auto first = static_cast<uint32_t>(line.getInt("first"));
            const auto second = static_cast<uint32_t>(line.getInt("second"));
            font->m_kernings[pairKey(first, second)] = line.getInt("amount");
        }
    }
    if (!sawCommon || font->m_lineHeight <= 0) {
        ENG_LOG_ERROR("BitmapFont", "%s: no common line with a line height", path.c_str());
        return nullptr;
    }
    if (font->m_pages.empty()) {
        ENG_LOG_ERROR("BitmapFont", "%s: no page", path.c_str());
        return nullptr;
    }
    if (font->m_glyphs.empty()) {
        ENG_LOG_ERROR("BitmapFont", "%s: no glyph", path.c_str());
        return nullptr;
    }
    return font;
}

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& path) {
    const std::string full = Files::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        ENG_LOG_ERROR("BitmapFont", "%s: file not found", path.c_str());
        return nullptr;
    }
    {
        // The lock is not held while the file is read and parsed. Two threads may therefore parse
        // the same font; the later store replaces the earlier one, and both callers hold a usable
        // font.
        std::lock_guard lock(s_cacheMutex);
        const auto it = s_cache.find(full);
        if (it != s_cache.end()) return it->second;
    }
    const auto text = Files::getInstance().getStringFromFile(full);
    if (!text) {
        ENG_LOG_ERROR("BitmapFont", "%s: cannot read file", full.c_str());
        return nullptr;
    }
    auto font = parse(*text, full);
    // Failures are not cached, so the next call tries the file again.
    if (font) {
        std::lock_guard lock(s_cacheMutex);
        s_cache[full] = font;
    }
    return font;
}

// Fonts still in use live on through their shared pointers; the next load parses the file anew.
void BitmapFont::purgeCache() {
    std::lock_guard lock(s_cacheMutex);
    s_cache.clear();
}

// The pointer refers into the font's own map, so it is good only while the font is alive.
const BitmapGlyph* BitmapFont::findGlyph(uint32_t codePoint) const {
    const auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    if (m_kernings.empty()) return 0;
    const auto it = m_kernings.find(pairKey(first, second));
    return it == m_kernings.end() ? 0 : it->second;
}

} // namespace eng
