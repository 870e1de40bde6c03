/*
 * Turns a string into textured quads in one of two ways. System and TTF fonts are rasterized into
 * one picture per label, counted against a pixel budget that all labels share; bitmap fonts and
 * character maps place one quad per glyph, batched by page texture. Setters store the new value
 * and mark the content dirty, and the layout runs from updateContent, called by the factories, by
 * draw or by a line count query. The layout also sets the content size. Page textures and the text
 * picture are alternatives, so switching kind lets go of the other kind's textures.
 */
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Stage.h"
#include "engine/scene/WorldQuads.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng {

namespace {

/// One glyph placed in the label: the cell on its page (pixels, top-left origin) and where it
/// lands in content space (points, y up).
struct PlacedGlyph {
    // Index into both m_pageTextures and m_batches, which the layout keeps the same length.
    size_t page = 0;
    Rect source;
    Rect target;
};

Quad makeQuad(const Rect& target, const Rect& source, const Texture& texture) {
    const float tw = static_cast<float>(std::max(1, texture.getPixelsWide()));
    const float th = static_cast<float>(std::max(1, texture.getPixelsHigh()));
    const float u0 = source.origin.x / tw, u1 = (source.origin.x + source.size.width) / tw;
    const float v0 = source.origin.y / th, v1 = (source.origin.y + source.size.height) / th;
    const float x0 = target.origin.x, x1 = target.origin.x + target.size.width;
    const float y0 = target.origin.y, y1 = target.origin.y + target.size.height;
    Quad q;
    q.bl = Vertex{x0, y0, 0.f, {}, u0, v1};
    q.br = Vertex{x1, y0, 0.f, {}, u1, v1};
    q.tl = Vertex{x0, y1, 0.f, {}, u0, v0};
    q.tr = Vertex{x1, y1, 0.f, {}, u1, v0};
    return q;
}

/// Whether each bitmap-font page's alpha carries its glyphs, by page path (decided once a page).
std::unordered_map<std::string, bool>& pageAlphaHoldsGlyphs() {
    static std::unordered_map<std::string, bool> s_pages; // main thread only
    return s_pages;
}

/// The texture to draw a bitmap font's page with. A page whose alpha carries the glyphs is used as
/// it is. A page without that (a picture with no alpha channel, or one the font says is all zero or
/// all one) would draw every glyph as an opaque box: its coverage is taken from the colour
/// channels the font says hold the glyphs (white glyphs), else from its grey level (the glyphs'
/// own colours), into a texture of its own.
Texture* glyphPageTexture(const BitmapFont& font, const std::string& page) {
    TextureCache& cache = TextureCache::getInstance();
    const std::string coverageKey = page + "#coverage";
    // A page converted earlier is found under its own key, so labels sharing a font decode it once
    // while the cache holds it.
    if (Texture* derived = cache.getTextureForKey(coverageKey)) return derived;
    auto& known = pageAlphaHoldsGlyphs();
    // Only a known "yes" ends here. A page known to need conversion goes on, because its derived
    // texture may have left the cache and must then be built again.
    if (const auto it = known.find(page); it != known.end() && it->second) return cache.addImage(page);

    const auto bytes = Files::getInstance().getDataFromFile(page);
    Image* image = Image::create();
    // Straight colours: a page whose alpha is all zero would lose them to premultiplying.
    if (!bytes || !image->initWithImageData(*bytes, page, false)) return cache.addImage(page);
    using Content = BitmapFont::ChannelContent;
    const Content alpha = font.getChannelContent(BitmapFont::Alpha);
    uint8_t* pixels = image->getData();
    const size_t length = image->getDataLen();
    // Compares every pixel's alpha, from the second pixel at byte 7 on, with the first pixel's at
    // byte 3. A uniform alpha of whatever value says nothing about glyph shapes. An image of one
    // pixel or less skips the loop and counts as uniform.
    bool alphaVaries = false;
    for (size_t i = 7; i < length && !alphaVaries; i += 4)
        alphaVaries = pixels[i] != pixels[3];
    const bool alphaHoldsGlyphs = alphaVaries && alpha != Content::Zero && alpha != Content::One;
    known[page] = alphaHoldsGlyphs;
    if (alphaHoldsGlyphs) return cache.addImage(page);

    // Marks the colour channels that the font says carry glyphs or outlines. If there is none, all
    // three are read below.
    bool stated[3] = {};
    bool anyStated = false;
    for (int c = 0; c < 3; ++c) {
        const Content content = font.getChannelContent(BitmapFont::Channel(c));
        stated[c] =
            content == Content::Glyph || content == Content::Outline || content == Content::GlyphAndOutline;
        anyStated = anyStated || stated[c];
    }
    // Coverage is the largest of the channels read. A pixel (200, 40, 0) with only red stated
    // becomes (200, 200, 200, 200); with nothing stated it keeps its colours and gets alpha 200.
    for (size_t i = 0; i + 3 < length; i += 4) {
        uint8_t* p = pixels + i;
        uint8_t coverage = 0;
        for (int c = 0; c < 3; ++c)
            if (stated[c] || !anyStated) coverage = std::max(coverage, p[c]);
        // Premultiplied: a grey-level page keeps its colours (never above their coverage).
        if (anyStated) p[0] = p[1] = p[2] = coverage;
        p[3] = coverage;
    }
    // The image was loaded with straight colours, but the loop has just made every channel no
    // greater than its alpha. The flag tells the texture so, and draw picks its vertex colours and
    // blending from that.
    image->setPremultipliedFlag(true);
    ENG_LOG_DEBUG("Label", "%s: page %s has no glyph alpha; drawn from its %s", font.getPath().c_str(),
                  page.c_str(), anyStated ? "glyph channels" : "grey level");
    return cache.addImage(*image, coverageKey);
}

} // namespace

// Sum of width times height, in pixels, of the text pictures held by all labels. It must change
// together with m_textTexture: added when a new picture is stored, taken off in dropTextTexture.
// Clearing the pointer in another way would shrink the budget for good.
int64_t Label::s_textPixelsHeld = 0;

Label::Label() = default;

int64_t Label::getTextPixelsHeld() {
    return s_textPixelsHeld;
}

// Reads the size before letting the texture go. Without a texture the count stays as it is, so
// calling this twice does no harm.
void Label::dropTextTexture() {
    if (m_textTexture)
        s_textPixelsHeld -= int64_t(m_textTexture->getPixelsWide()) * m_textTexture->getPixelsHigh();
    m_textTexture = nullptr;
}

Label::~Label() {
    dropTextTexture();
    releasePages();
}

// Batches point at the page textures and are filled by page index, so the two are cleared
// together.
void Label::releasePages() {
    m_pageTextures.clear();
    m_batches.clear();
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    return true;
}

Label* Label::create() {
    return createAutoreleased<Label>();
}

// Writes the fields directly and lays the text out once at the end, with m_deferLayout raised in
// between. The content size is therefore ready when the label is returned.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_deferLayout = true;
    label->m_kind = Kind::SystemFont;
    label->m_systemFont = font;
    label->m_systemFontSize = fontSize;
    label->m_dimensions = dimensions;
    label->m_hAlignment = hAlignment;
    label->m_vAlignment = vAlignment;
    label->m_text = text;
    label->m_deferLayout = false;
    label->updateContent();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_deferLayout = true;
    label->m_dimensions = dimensions;
    label->m_hAlignment = hAlignment;
    label->m_vAlignment = vAlignment;
    label->m_text = text;
    if (!label->setFontConfig(FontConfig{fontFile, fontSize})) return nullptr; // autoreleased
    label->m_deferLayout = false;
    label->updateContent();
    // The font can be refused twice: by setFontConfig, when the file is not found or the size is
    // not positive, and by the rasterizer during updateContent, which is reported through
    // m_fontFailed.
    return label->m_fontFailed ? nullptr : label;
}

Label* Label::createWithTTF(const FontConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_deferLayout = true;
    label->m_hAlignment = hAlignment;
    // Zero stands for no limit, and negative widths are turned into it.
    label->m_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    label->m_text = text;
    if (!label->setFontConfig(config)) return nullptr;
    label->m_deferLayout = false;
    label->updateContent();
    return label->m_fontFailed ? nullptr : label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_deferLayout = true;
    label->m_hAlignment = hAlignment;
    label->m_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    label->m_text = text;
    if (!label->setBMFontFilePath(fntFile)) return nullptr;
    label->m_deferLayout = false;
    label->updateContent();
    return label;
}

// Takes no text; the label starts out with its default string and setString gives it one.
Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_deferLayout = true;
    if (!label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) return nullptr;
    label->m_deferLayout = false;
    label->updateContent();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    markDirty();
}

int Label::getStringNumLines() {
    // A pending change is laid out first, otherwise the count would belong to the previous text.
    if (m_contentDirty) updateContent();
    return m_lineCount;
}

void Label::setSystemFontName(const std::string& font) {
    // The kind is part of the test: giving a label of another kind the font name it already stores
    // must still turn it into a system font label.
    if (m_kind == Kind::SystemFont && font == m_systemFont) return;
    m_systemFont = font;
    if (m_kind != Kind::SystemFont) {
        m_kind = Kind::SystemFont;
        releasePages();
    }
    markDirty();
}

void Label::setSystemFontSize(float size) {
    if (m_kind == Kind::SystemFont && size == m_systemFontSize) return;
    m_systemFontSize = size;
    if (m_kind != Kind::SystemFont) {
        m_kind = Kind::SystemFont;
        releasePages();
    }
    markDirty();
}

// Checks the font before touching any member, so a refused font leaves the label as it was. An
// unchanged configuration succeeds without a new layout.
bool Label::setFontConfig(const FontConfig& config) {
    const std::string file = TextRasterizer::resolveFontFile(config.fontFilePath);
    if (file.empty() || config.fontSize <= 0.f) {
        ENG_LOG_ERROR("Label", "%s: cannot use this font at size %g", config.fontFilePath.c_str(),
                      static_cast<double>(config.fontSize));
        return false;
    }
    if (m_kind == Kind::TTF && config == m_fontConfig) return true;
    m_fontConfig = config;
    if (m_kind != Kind::TTF) {
        m_kind = Kind::TTF;
        releasePages();
    }
    markDirty();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    auto font = BitmapFont::load(fntFile);
    if (!font) return false;
    // Pages are gathered in a local list and swapped in only when all have loaded, so a missing
    // page leaves the old font working. Their order is the font's page order, which glyphs refer
    // to by index.
    std::vector<Retained<Texture>> pages;
    for (const auto& page : font->getPages()) {
        Texture* texture = page.empty() ? nullptr : glyphPageTexture(*font, page);
        if (!texture) {
            ENG_LOG_ERROR("Label", "%s: cannot load page \"%s\"", font->getPath().c_str(), page.c_str());
            return false;
        }
        pages.emplace_back(texture);
    }
    releasePages();
    // Glyph kinds never draw the text picture, so its pixels go back to the shared budget.
    dropTextTexture();
    m_pageTextures = std::move(pages);
    m_bmFont = std::move(font);
    m_bmFontPath = fntFile;
    m_kind = Kind::BMFont;
    markDirty();
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    // layoutCharMap divides by both sizes, so zero must be refused here.
    if (itemWidth <= 0 || itemHeight <= 0) {
        ENG_LOG_ERROR("Label", "%s: character cells of %d x %d", charMapFile.c_str(), itemWidth, itemHeight);
        return false;
    }
    Texture* texture = TextureCache::getInstance().addImage(charMapFile);
    if (!texture) return false; // the cache named the file
    const Retained<Texture> held(texture); // the pages let go below may be its only other hold
    releasePages();
    dropTextTexture();
    m_pageTextures.push_back(held);
    m_charMapPath = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startCharMap;
    m_kind = Kind::CharMap;
    markDirty();
    return true;
}

void Label::setDimensions(float width, float height) {
    // A zero side means it is not fixed and follows the text; negative values become zero.
    const Size d(std::max(0.f, width), std::max(0.f, height));
    if (d == m_dimensions) return;
    m_dimensions = d;
    markDirty();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.f, width);
    if (width == m_maxLineWidth) return;
    m_maxLineWidth = width;
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == m_hAlignment && v == m_vAlignment) return;
    m_hAlignment = h;
    m_vAlignment = v;
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    setAlignment(h, m_vAlignment);
}
void Label::setVerticalAlignment(TextVAlignment v) {
    setAlignment(m_hAlignment, v);
}

void Label::setTextColor(const RgbaColor& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    // Glyph-quad kinds colour their vertices at draw time; only baked text must be redrawn.
    if (m_kind == Kind::SystemFont || m_kind == Kind::TTF) markDirty();
}

void Label::enableOutline(const RgbaColor& color, int size) {
    m_outlineColor = color;
    m_outlineSize = std::max(0, size);
    markDirty();
}

void Label::enableShadow(const RgbaColor& color, const Vec2& offset) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    markDirty();
}

void Label::disableEffect() {
    if (!m_shadow && m_outlineSize == 0) return;
    m_shadow = false;
    m_outlineSize = 0;
    markDirty();
}

void Label::updateContent() {
    // Cleared before the layout runs, so text that cannot be laid out is not tried again on every
    // draw, only after the next change.
    m_contentDirty = false;
    switch (m_kind) {
    case Kind::SystemFont:
    case Kind::TTF:
        layoutTrueType();
        break;
    case Kind::BMFont:
        layoutBitmapFont();
        break;
    case Kind::CharMap:
        layoutCharMap();
        break;
    }
}

void Label::layoutTrueType() {
    // Text is drawn at the screen's pixel density so it stays sharp on a window larger than the
    // design size; the content size stays in points.
    const float density = std::clamp(Stage::getInstance().getScaleX(), 1.f, 4.f);
    TextRasterRequest request;
    request.text = m_text;
    request.font = m_kind == Kind::TTF ? m_fontConfig.fontFilePath : m_systemFont;
    // With a stage scale of 2, a size of 24 is rasterized at 48, and a picture 300 pixels wide
    // then counts as 150 points. Scales below 1 are raised to 1 and those above 4 are cut to 4.
    request.fontSize = (m_kind == Kind::TTF ? m_fontConfig.fontSize : m_systemFontSize) * density;
    request.color = m_textColor;
    request.dimensions = m_dimensions;
    // The line limit stands in for a missing width in the request only. The content width below
    // still comes from the picture, so short text gives a narrow label.
    if (request.dimensions.width <= 0.f && m_maxLineWidth > 0.f) request.dimensions.width = m_maxLineWidth;
    request.dimensions =
        Size(std::floor(request.dimensions.width * density), std::floor(request.dimensions.height * density));
    request.hAlignment = m_hAlignment;
    request.vAlignment = m_vAlignment;
    request.outlineSize = static_cast<int>(std::lround(float(m_outlineSize) * density));
    request.outlineColor = m_outlineColor;
    request.shadow = m_shadow;
    request.shadowOffset = m_shadowOffset * density;
    request.shadowColor = m_shadowColor;

    // This label's share of the budget: what the others leave, its own picture included.
    const int64_t own =
        m_textTexture ? int64_t(m_textTexture->getPixelsWide()) * m_textTexture->getPixelsHigh() : 0;
    // Adding the label's own pixels back lets it replace its picture. With a budget of 1000 and
    // 700 held, 200 of them its own, it may use 500, unless the limit for a single picture is
    // lower.
    request.maxPixels = std::min(PictureLimits::kMaxPixels, kTextPixelBudget - s_textPixelsHeld + own);

    RasterizedText picture;
    const bool ok = TextRasterizer::rasterize(request, picture);
    m_fontFailed = !ok;
    m_lineCount = picture.lineCount;
    // Empty text and failure end alike: no texture, so draw shows nothing, and the content size
    // falls back to the fixed dimensions. Only m_fontFailed tells them apart.
    if (!ok || picture.empty()) {
        dropTextTexture();
        setContentSize(Size(m_dimensions.width, m_dimensions.height));
        return;
    }
    // Counters and timers change their text every frame at the same size: reuse the texture.
    if (m_textTexture && m_textTexture->getPixelsWide() == picture.width &&
        m_textTexture->getPixelsHigh() == picture.height &&
        m_textTexture->updateWithData(picture.pixels.data(), 0, 0, picture.width, picture.height)) {
        // The pixel count has not changed, so s_textPixelsHeld needs no update.
        setContentSize(
            Size(m_dimensions.width > 0.f ? m_dimensions.width : float(picture.width) / density,
                 m_dimensions.height > 0.f ? m_dimensions.height : float(picture.height) / density));
        return;
    }
    // Must come before the new texture is stored, as the old picture's size is needed to take it
    // off the total.
    dropTextTexture();
    Texture* texture = Texture::create();
    if (texture && texture->initWithData(picture.pixels.data(), picture.width, picture.height, true)) {
        m_textTexture = texture;
        // Counted only after a successful upload. When that fails, m_textTexture stays null and
        // the total still matches what is held.
        s_textPixelsHeld += int64_t(picture.width) * picture.height;
    } else {
        ENG_LOG_ERROR("Label", "cannot upload the picture of \"%s\"", m_text.c_str());
    }
    setContentSize(Size(m_dimensions.width > 0.f ? m_dimensions.width : float(picture.width) / density,
                        m_dimensions.height > 0.f ? m_dimensions.height : float(picture.height) / density));
}

// Works in two passes. The first walks the text and builds lines of glyphs positioned from their
// own line's top left; the second aligns those lines, turns y upwards and sorts the quads into
// batches by page. Two passes are needed because alignment depends on the widest line and the
// number of lines.
void Label::layoutBitmapFont() {
    m_batches.assign(m_pageTextures.size(), GlyphBatch{});
    for (size_t i = 0; i < m_pageTextures.size(); ++i)
        m_batches[i].texture = m_pageTextures[i];
    if (!m_bmFont) return;
    const BitmapFont& font = *m_bmFont;
    const float lineHeight = static_cast<float>(font.getLineHeight());
    // A fixed width takes priority over the line limit; if both are zero, lines break only at
    // newlines.
    const float wrap = m_dimensions.width > 0.f ? m_dimensions.width : m_maxLineWidth;

    struct LineGlyphs {
        std::vector<PlacedGlyph> glyphs; // x from the line start, y from the line top (down)
        float width = 0.f;
    };
    std::vector<LineGlyphs> lines(1);
    // Index of the first glyph after the last space in the current line, for word wrapping.
    size_t wordStart = 0;
    float wordStartX = 0.f;
    float cursor = 0.f;
    uint32_t previous = 0;
    size_t i = 0;
    while (i < m_text.size()) {
        const uint32_t cp = nextCodePoint(m_text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.back().width = cursor;
            lines.emplace_back();
            cursor = 0.f;
            previous = 0;
            wordStart = 0;
            wordStartX = 0.f;
            continue;
        }
        const BitmapGlyph* g = font.findGlyph(cp);
        // A missing glyph takes no room and leaves previous alone, so its neighbours are kerned as
        // if they were adjacent. The warning is given once per label.
        if (!g) {
            if (!m_reportedMissingGlyph) {
                ENG_LOG_WARN("Label", "%s: no glyph for U+%04X", font.getPath().c_str(), cp);
                m_reportedMissingGlyph = true;
            }
            continue;
        }
        if (previous) cursor += static_cast<float>(font.getKerning(previous, cp));
        previous = cp;
        const bool isSpace = cp == ' ' || cp == 0x3000;
        // Wrap before a glyph that would overflow, at the last space when there is one.
        if (wrap > 0.f && !isSpace && cursor + g->xOffset + g->width > wrap && cursor > 0.f) {
            LineGlyphs next;
            auto& cur = lines.back();
            // Wrapping at 50 with every glyph 10 wide and advancing 10, "ab cdef" with a
            // pictureless space has wordStart 2 and wordStartX 30. At e the cursor is 50, so c and
            // d move to the next line at 0 and 10, and e follows at 20. With no space, or nothing
            // placed after it, the line is cut right before the current glyph. The cursor > 0 test
            // above lets a glyph wider than the limit stand on its line instead of adding an empty
            // one.
            if (wordStart > 0 && wordStart < cur.glyphs.size()) {
                next.glyphs.assign(cur.glyphs.begin() + static_cast<long>(wordStart), cur.glyphs.end());
                for (auto& pg : next.glyphs)
                    pg.target.origin.x -= wordStartX;
                cur.glyphs.resize(wordStart);
                cur.width = wordStartX;
                cursor -= wordStartX;
            } else {
                cur.width = cursor;
                cursor = 0.f;
            }
            lines.push_back(std::move(next));
            wordStart = 0;
            wordStartX = 0.f;
        }
        // Glyphs without a picture, or naming a page the font lacks, add no quad but still advance
        // the cursor. The page check also keeps the batch index below in range.
        if (g->width > 0 && g->height > 0 && g->page >= 0 &&
            static_cast<size_t>(g->page) < m_pageTextures.size()) {
            PlacedGlyph pg;
            pg.page = static_cast<size_t>(g->page);
            pg.source = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
            pg.target =
                Rect(cursor + float(g->xOffset), float(g->yOffset), float(g->width), float(g->height));
            lines.back().glyphs.push_back(pg);
        }
        cursor += static_cast<float>(g->xAdvance);
        if (isSpace) {
            // Set after the space is placed, so the space stays on the line it ends and the next
            // word starts at zero.
            wordStart = lines.back().glyphs.size();
            wordStartX = cursor;
        }
    }
    lines.back().width = cursor;
    // Empty text reports no lines, although the one line created above still gives the label a
    // line's height.
    m_lineCount = m_text.empty() ? 0 : static_cast<int>(lines.size());

    float widest = 0.f;
    for (const auto& l : lines)
        widest = std::max(widest, l.width);
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float width = m_dimensions.width > 0.f ? m_dimensions.width : widest;
    const float height = m_dimensions.height > 0.f ? m_dimensions.height : textHeight;
    float top = height; // y of the first line's top, content space
    // For a height of 100 and 40 of text, the first line's top is at 100, 70 or 40 for top, center
    // and bottom. Text taller than the box overflows it; nothing is cut.
    switch (m_vAlignment) {
    case TextVAlignment::Top:
        break;
    case TextVAlignment::Center:
        top = height - (height - textHeight) / 2.f;
        break;
    case TextVAlignment::Bottom:
        top = textHeight;
        break;
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float left = 0.f;
        if (m_hAlignment == TextHAlignment::Center)
            left = std::floor((width - line.width) / 2.f);
        else if (m_hAlignment == TextHAlignment::Right)
            left = width - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(li);
        for (const auto& pg : line.glyphs) {
            // Turns the downward offset into an upward y: with the line top at 70, an offset of 5
            // and a height of 10, the glyph's bottom edge is at 55.
            const Rect target(left + pg.target.origin.x, lineTop - pg.target.origin.y - pg.target.size.height,
                              pg.target.size.width, pg.target.size.height);
            m_batches[pg.page].quads.push_back(makeQuad(target, pg.source, *m_pageTextures[pg.page]));
        }
    }
    setContentSize(Size(width, height));
}

// Lays out a fixed grid of cells. Only newlines break lines, and the fixed dimensions, the line
// limit and the vertical alignment play no part; horizontal alignment moves shorter lines within
// the widest.
void Label::layoutCharMap() {
    m_batches.assign(1, GlyphBatch{});
    if (m_pageTextures.empty()) return;
    Texture* texture = m_pageTextures.front();
    m_batches[0].texture = texture;
    // A partial cell at the right or bottom edge is dropped by the integer division: 105 pixels
    // with cells of 10 make 10 columns.
    const int columns = std::max(1, texture->getPixelsWide() / m_itemWidth);
    const int rows = std::max(1, texture->getPixelsHigh() / m_itemHeight);
    const float w = static_cast<float>(m_itemWidth), h = static_cast<float>(m_itemHeight);

    std::vector<std::vector<int>> lines(1);
    size_t i = 0;
    while (i < m_text.size()) {
        const uint32_t cp = nextCodePoint(m_text, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        // Signed 64-bit arithmetic makes a character below the first one negative instead of
        // wrapping to a huge index. With a start of 48, the digit 7 (code 55) is cell 7.
        const int64_t index = int64_t(cp) - m_startChar;
        if (index < 0 || index >= int64_t(columns) * rows) {
            if (!m_reportedMissingGlyph) {
                ENG_LOG_WARN("Label", "%s: no cell for U+%04X", m_charMapPath.c_str(), cp);
                m_reportedMissingGlyph = true;
            }
            lines.back().push_back(-1); // keeps its place, shows nothing
            continue;
        }
        lines.back().push_back(static_cast<int>(index));
    }
    m_lineCount = m_text.empty() ? 0 : static_cast<int>(lines.size());
    size_t widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, l.size());
    const float width = w * static_cast<float>(widest);
    const float height = h * static_cast<float>(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float left = 0.f;
        const float lineWidth = w * static_cast<float>(line.size());
        if (m_hAlignment == TextHAlignment::Center)
            left = std::floor((width - lineWidth) / 2.f);
        else if (m_hAlignment == TextHAlignment::Right)
            left = width - lineWidth;
        // Counts lines down from the top: with two lines of height 20, the first has its bottom at
        // 20 and the second at 0.
        const float bottom = height - h * static_cast<float>(li + 1);
        for (size_t k = 0; k < line.size(); ++k) {
            if (line[k] < 0) continue;
            // Cells are numbered row by row: index 12 with 10 columns is column 2 of row 1.
            const Rect source(float(line[k] % columns) * w, float(line[k] / columns) * h, w, h);
            const Rect target(left + w * static_cast<float>(k), bottom, w, h);
            m_batches[0].quads.push_back(makeQuad(target, source, *texture));
        }
    }
    setContentSize(Size(width, height));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    // Several setter calls between two frames cost a single layout here.
    if (m_contentDirty) updateContent();
    const RgbColor tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;

    // Multiplies the base colour by the node's tint and opacity. For a premultiplied texture the
    // channels are scaled by alpha too: red 255 with tint 255 and an alpha of 128 gives about 0.5
    // for both red and alpha.
    const auto colourFor = [&](const Texture* texture, RgbaColor base) {
        const float a = base.a / 255.f * opacity;
        float r = base.r / 255.f * tint.r / 255.f, g = base.g / 255.f * tint.g / 255.f,
              b = base.b / 255.f * tint.b / 255.f;
        if (!texture || texture->hasPremultipliedAlpha()) {
            r *= a;
            g *= a;
            b *= a;
        }
        return RgbaColor(FloatColor{r, g, b, a});
    };
    // Only the standard premultiplied blend is swapped for a texture with straight alpha; any
    // other blend set on the label is used as it is.
    const auto blendFor = [&](const Texture* texture) {
        if (texture && !texture->hasPremultipliedAlpha() && m_blend == BlendFactors::premultiplied())
            return BlendFactors::alphaNonPremultiplied();
        return m_blend;
    };

    if (m_kind == Kind::SystemFont || m_kind == Kind::TTF) {
        if (!m_textTexture) return;
        const Size size = getContentSize();
        const float w = static_cast<float>(m_textTexture->getPixelsWide());
        const float h = static_cast<float>(m_textTexture->getPixelsHigh());
        // The whole picture is stretched over the content size, which brings its denser pixels
        // back to points.
        Quad q = makeQuad(Rect(0.f, 0.f, size.width, size.height), Rect(0.f, 0.f, w, h), *m_textTexture);
        // The text colour is in the picture already.
        const RgbaColor color = colourFor(m_textTexture, RgbaColor(255, 255, 255, 255));
        toWorldQuads(std::span<const Quad>(&q, 1), transform, color, m_worldQuads);
        renderer.addQuads(m_globalZOrder, m_textTexture, nullptr, blendFor(m_textTexture),
                          m_worldQuads.data(), 1);
        return;
    }

    // Glyphs are submitted page by page, not in text order, with one call for each page in use.
    for (const auto& batch : m_batches) {
        if (batch.quads.empty() || !batch.texture) continue;
        const RgbaColor color = colourFor(batch.texture, m_textColor);
        toWorldQuads(batch.quads, transform, color, m_worldQuads);
        renderer.addQuads(m_globalZOrder, batch.texture, nullptr, blendFor(batch.texture),
                          m_worldQuads.data(), m_worldQuads.size());
    }
}

} // namespace eng
