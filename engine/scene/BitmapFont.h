#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// One glyph of a bitmap font: where it is on its page and how it sits on the line (pixels,
/// y down from the top of the line, as the font file states them).
struct BitmapGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
    int channel = 15;
};

/// A parsed text .fnt file (the `info`, `common`, `page`, `char` and `kerning` lines).
///
/// Values may be quoted (with spaces inside), lines may end in CRLF, glyph ids need not be sorted
/// and `count` is only a hint. Page files are resolved against the folder of the .fnt. With
/// `unicode=1` ids are code points; otherwise they are taken as Latin-1, which is the same for
/// the characters such fonts hold.
class BitmapFont final {
public:
    /// Parses the text of a .fnt file; `path` names it in messages and anchors relative pages.
    /// Null (logged) when the text has no `common` line, no page or no glyph.
    [[nodiscard]] static std::shared_ptr<const BitmapFont> parse(std::string_view text,
                                                                 const std::string& path);
    /// Loads through Files; parsed fonts are cached by full path.
    [[nodiscard]] static std::shared_ptr<const BitmapFont> load(const std::string& path);
    static void purgeCache();

    [[nodiscard]] const BitmapGlyph* findGlyph(uint32_t codePoint) const;
    /// The extra advance between `first` and `second` (0 when the font has no such pair).
    [[nodiscard]] int getKerning(uint32_t first, uint32_t second) const;

    [[nodiscard]] const std::string& getFace() const { return m_face; }
    [[nodiscard]] int getSize() const { return m_size; }
    [[nodiscard]] int getLineHeight() const { return m_lineHeight; }
    [[nodiscard]] int getBase() const { return m_base; }
    [[nodiscard]] int getScaleW() const { return m_scaleW; }
    [[nodiscard]] int getScaleH() const { return m_scaleH; }
    /// Page picture paths, index = page id.
    [[nodiscard]] const std::vector<std::string>& getPages() const { return m_pages; }
    [[nodiscard]] size_t getGlyphCount() const { return m_glyphs.size(); }
    [[nodiscard]] const std::string& getPath() const { return m_path; }

    /// What a colour channel of the pages holds, as the `common` line's `alphaChnl`, `redChnl`,
    /// `greenChnl` and `blueChnl` state it.
    enum class ChannelContent {
        Unstated = -1,
        Glyph = 0,
        Outline = 1,
        GlyphAndOutline = 2,
        Zero = 3,
        One = 4
    };
    enum Channel { Red = 0, Green = 1, Blue = 2, Alpha = 3 };
    [[nodiscard]] ChannelContent getChannelContent(Channel channel) const { return m_channels[channel]; }

private:
    std::string m_path;
    std::string m_face;
    int m_size = 0;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0, m_scaleH = 0;
    std::vector<std::string> m_pages;
    ChannelContent m_channels[4] = {ChannelContent::Unstated, ChannelContent::Unstated,
                                    ChannelContent::Unstated, ChannelContent::Unstated};
    std::unordered_map<uint32_t, BitmapGlyph> m_glyphs;
    std::unordered_map<uint64_t, int> m_kernings;
};

/// Decodes one UTF-8 code point at `i` and advances it; invalid bytes read as U+FFFD.
[[nodiscard]] uint32_t nextCodePoint(std::string_view text, size_t& i);

} // namespace eng
