/*
 * Turns a text request into a premultiplied RGBA picture in memory with SDL_ttf. `rasterize`
 * drives the whole path: it resolves the font name to a file, opens that file through a shared
 * cache, swaps to another font when glyphs are missing, breaks the text into lines, sizes the
 * picture and then composites the lines one by one. Measuring and drawing use the same font
 * handle, so line widths agree with what is drawn. The font cache and the library's ready flag are
 * process-wide and have no lock, which is why calls must stay on one thread.
 */
#include "engine/scene/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PictureLimits.h"
#include "engine/scene/BitmapFont.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

namespace eng {

namespace {

// File names are appended directly, so the trailing slash has to stay.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// A plain bool has no destructor, so the destructor of `s_fonts` can still read it at process end.
bool s_ttfReady = false;

/// The open fonts by (file, size, outline). Whatever is still open when the process ends is
/// closed then, with the font library, so a program that never purges them leaks nothing.
struct OpenFonts : std::map<std::tuple<std::string, int, int>, TTF_Font*> {
    // Fonts are closed before `TTF_Quit`, because closing a font needs the library that opened it.
    // The quit is skipped when `TTF_Init` never succeeded.
    ~OpenFonts() {
        for (auto& [key, font] : *this)
            TTF_CloseFont(font);
        clear();
        if (s_ttfReady) TTF_Quit();
        s_ttfReady = false;
    }
};
OpenFonts s_fonts;

// Starts the font library on first use. After a failure the flag stays false, so the next call
// tries again.
bool ensureTTF() {
    if (s_ttfReady) return true;
    if (TTF_Init() != 0) {
        ENG_LOG_ERROR("TextRasterizer", "TTF_Init: %s", TTF_GetError());
        return false;
    }
    s_ttfReady = true;
    return true;
}

// Returns the cached handle or opens a new one. The cache owns the handle, so callers must not
// close it. Failures are not remembered: the next request for the same file tries, and logs,
// again.
TTF_Font* openFont(const std::string& file, int size, int outline) {
    const auto key = std::make_tuple(file, size, outline);
    const auto it = s_fonts.find(key);
    if (it != s_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        ENG_LOG_ERROR("TextRasterizer", "%s: cannot open font (%s)", file.c_str(), TTF_GetError());
        return nullptr;
    }
    // The outline is a setting of the font handle itself. Outlined and plain text therefore need
    // separate handles, which is why the outline is part of the key.
    if (outline > 0) TTF_SetFontOutline(font, outline);
    s_fonts.emplace(key, font);
    return font;
}

// Width in pixels of one line. Text that cannot be measured counts as 0 wide, so the wrapping code
// treats it as fitting.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// Splits at '\n', then wraps each paragraph into `maxWidth` (0: no wrapping).
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs once per '\n' plus once for the rest, so the result has at least one entry: "" gives
    // one empty line, and "a\n" gives "a" and an empty line.
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Drops the '\r' of a Windows line ending, which would otherwise be measured and drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            // Greedy wrapping: `line` collects words for as long as they fit and is pushed when
            // the next one does not.
            std::string line;
            size_t i = 0;
            while (i < paragraph.size()) {
                // Next word with its trailing spaces.
                size_t j = i;
                while (j < paragraph.size() && paragraph[j] != ' ')
                    ++j;
                while (j < paragraph.size() && paragraph[j] == ' ')
                    ++j;
                std::string word = paragraph.substr(i, j - i);
                i = j;
                std::string candidate = line + word;
                // Trailing spaces are left out of the measurement but kept in `line`. A word is
                // not pushed down because of the space after it, yet the gap is there when another
                // word follows.
                std::string trimmed = candidate;
                while (!trimmed.empty() && trimmed.back() == ' ')
                    trimmed.pop_back();
                if (textWidth(font, trimmed) <= maxWidth) {
                    line = candidate;
                    continue;
                }
                // The word does not fit behind the current line, so that line is finished and the
                // word starts a new one. A word that fits by itself passes whole through the loop
                // below.
                if (!line.empty()) {
                    while (!line.empty() && line.back() == ' ')
                        line.pop_back();
                    lines.push_back(line);
                    line.clear();
                }
                // The word alone may still be too wide: cut it between characters.
                std::string piece;
                size_t k = 0;
                while (k < word.size()) {
                    size_t next = k;
                    (void)nextCodePoint(word, next);
                    const std::string longer = piece + word.substr(k, next - k);
                    std::string longerTrimmed = longer;
                    while (!longerTrimmed.empty() && longerTrimmed.back() == ' ')
                        longerTrimmed.pop_back();
                    // The test on `piece` lets the first character through even if it is wider
                    // than the box. Without it, an empty line would be pushed ahead of such a
                    // character.
                    if (!piece.empty() && textWidth(font, longerTrimmed) > maxWidth) {
                        lines.push_back(piece);
                        piece = word.substr(k, next - k);
                    } else {
                        piece = longer;
                    }
                    k = next;
                }
                // The last piece stays open as the current line, so the next word can still join
                // it.
                line = piece;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

/// Draws the coverage of an 8-bit-alpha glyph run (from a blended ARGB surface) at (x, y) in
/// `color`, compositing over what is there (premultiplied "over").
void composite(RasterizedText& out, SDL_Surface* surface, int x, int y, RgbaColor color) {
    // Converting to a known layout puts alpha in the top byte of each 32-bit pixel, whatever
    // format the font library returned. The copy is freed here; the caller keeps `surface`.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        const int ty = y + row;
        // Clipping per row and column lets callers pass negative positions or text larger than the
        // box.
        if (ty < 0 || ty >= out.height) continue;
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
        for (int col = 0; col < argb->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= out.width) continue;
            const uint32_t coverage = src[col] >> 24;
            if (coverage == 0) continue;
            // Scales coverage by the colour's own alpha: coverage 128 with alpha 128 gives 128 *
            // 128 / 255 = 64.
            const uint32_t a = coverage * color.a / 255;
            uint8_t* dst = &out.pixels[(static_cast<size_t>(ty) * out.width + tx) * 4];
            const uint32_t inv = 255 - a;
            // The straight colour is multiplied by `a` here, which keeps the picture
            // premultiplied: red 255 with `a` 64 over an empty pixel stores 64. The two weights
            // add up to 255, so the sum cannot exceed a byte.
            dst[0] = static_cast<uint8_t>((color.r * a + dst[0] * inv) / 255);
            dst[1] = static_cast<uint8_t>((color.g * a + dst[1] * inv) / 255);
            dst[2] = static_cast<uint8_t>((color.b * a + dst[2] * inv) / 255);
            dst[3] = static_cast<uint8_t>(a + dst[3] * inv / 255);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

// A size in pixels within [low, high]; NaN gives `low`. Keeps float-to-int conversions defined.
float clampedPixels(float value, float low, float high) {
    // A comparison with NaN is false, so NaN takes the `low` branch.
    return value >= low ? std::min(value, high) : low;
}

/// Installed fonts with the glyphs of Chinese, Japanese and Korean, best first (the setup
/// installs the second).
constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
};

/// The first character of `text` that `font` has no glyph for (0 when it has them all). Line
/// breaks and other control characters need none.
uint32_t firstMissingGlyph(TTF_Font* font, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        // U+FFFD, the replacement character, is skipped too, so it does not make the whole text
        // change font.
        if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;
        if (!TTF_GlyphIsProvided32(font, cp)) return cp;
    }
    return 0;
}

/// A font file that has every glyph of `text`, for text the chosen font cannot show (Korean
/// messages, Chinese or Japanese names): "" when no installed font has them.
std::string fallbackFontFor(const std::string& text, int size) {
    // The list order decides when several fonts would do. Each candidate that gets tested stays
    // open in the cache, so `rasterize` gets the chosen one back without opening it again.
    for (const char* candidate : kCjkFonts) {
        if (!Files::getInstance().isFileExist(candidate)) continue;
        TTF_Font* font = openFont(candidate, size, 0);
        if (font && firstMissingGlyph(font, text) == 0) return candidate;
    }
    return {};
}

// Used for matching only; file lookups keep the original spelling. The cast matters because
// `std::tolower` is undefined for negative values, which bytes above 127 can be where `char` is
// signed.
std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Tries the name as a file first, then maps it by keywords onto a DejaVu face. A name with a slash
// but no font extension falls through to the mapping without a warning.
std::string TextRasterizer::resolveFontFile(const std::string& font) {
    if (!font.empty()) {
        const std::string l = lower(font);
        const bool looksLikeFile = l.ends_with(".ttf") || l.ends_with(".otf") || l.ends_with(".ttc");
        if (looksLikeFile || font.find('/') != std::string::npos) {
            const std::string full = Files::getInstance().fullPathForFilename(font);
            if (!full.empty()) return full;
            if (looksLikeFile) {
                // A file the resources lack: the system font still shows the text.
                ENG_LOG_WARN("TextRasterizer", "%s: font file not found, using the system font",
                             font.c_str());
            }
        }
    }
    // "Courier New Bold" becomes DejaVuSansMono-Bold, and "sans-serif" stays DejaVuSans because it
    // contains "sans". Only the serif face names its slanted style Italic; the others use Oblique.
    const std::string l = lower(font);
    std::string file = "DejaVuSans";
    if (l.find("mono") != std::string::npos || l.find("courier") != std::string::npos)
        file = "DejaVuSansMono";
    else if (l.find("serif") != std::string::npos && l.find("sans") == std::string::npos)
        file = "DejaVuSerif";
    const bool bold = l.find("bold") != std::string::npos;
    const bool italic = l.find("italic") != std::string::npos || l.find("oblique") != std::string::npos;
    if (bold && italic)
        file += file == "DejaVuSerif" ? "-BoldItalic" : "-BoldOblique";
    else if (bold)
        file += "-Bold";
    else if (italic)
        file += file == "DejaVuSerif" ? "-Italic" : "-Oblique";
    const std::string path = std::string(kFontFolder) + file + ".ttf";
    // When the styled face is not installed, the plain sans face is used instead, so bold or
    // italic can be lost without an error.
    if (Files::getInstance().isFileExist(path)) return path;
    const std::string plain = std::string(kFontFolder) + "DejaVuSans.ttf";
    return Files::getInstance().isFileExist(plain) ? plain : std::string();
}

bool TextRasterizer::rasterize(const TextRasterRequest& request, RasterizedText& out) {
    // Clears the result first, so an early return leaves no picture from a previous call.
    out = RasterizedText{};
    if (!ensureTTF()) return false;
    std::string file = resolveFontFile(request.font);
    if (file.empty()) {
        ENG_LOG_ERROR("TextRasterizer", "no font file for \"%s\"", request.font.c_str());
        return false;
    }
    // Rounds to whole points from 1 to 1000: 12.5 becomes 13, and zero, negative or NaN sizes
    // become 1. Whole sizes also let nearby requests share one cached font.
    const int size = static_cast<int>(std::lround(clampedPixels(request.fontSize, 1.f, 1000.f)));
    TTF_Font* font = openFont(file, size, 0);
    if (!font) return false;
    if (const uint32_t missing = firstMissingGlyph(font, request.text)) {
        // The whole text in one font that has all of it, so its lines keep one look.
        const std::string fallback = fallbackFontFor(request.text, size);
        if (!fallback.empty()) {
            // `file` changes along with `font`, because the outline handle below is opened from it
            // and must have the same glyph shapes.
            file = fallback;
            font = openFont(file, size, 0);
            if (!font) return false;
        } else {
            // Reported once per process, since the same text may be drawn many times.
            static bool s_reported = false;
            if (!s_reported) {
                s_reported = true;
                ENG_LOG_WARN("TextRasterizer",
                             "%s has no glyph for U+%04X and no installed font has them all: such text "
                             "shows as boxes (install a CJK font such as fonts-wqy-microhei)",
                             file.c_str(), static_cast<unsigned>(missing));
            }
        }
    }
    const int outline = std::clamp(request.outlineSize, 0, 64);
    TTF_Font* outlineFont = outline > 0 ? openFont(file, size, outline) : nullptr;

    // One past the longest side: a box larger than any picture is refused below, not wrapped.
    const float longest = static_cast<float>(PictureLimits::getMaxSide()) + 1.f;
    // The fraction is cut off, so a width below one pixel becomes 0 and means no wrapping.
    const int boxWidth = static_cast<int>(clampedPixels(request.dimensions.width, 0.f, longest));
    const int boxHeight = static_cast<int>(clampedPixels(request.dimensions.height, 0.f, longest));
    // The outline takes room on both sides: box 100 with outline 3 wraps at 94. The minimum of 1
    // matters because 0 would switch wrapping off in `layoutLines`.
    const int wrapWidth = boxWidth > 0 ? std::max(1, boxWidth - 2 * outline) : 0;
    const std::vector<std::string> lines = layoutLines(font, request.text, wrapWidth);
    out.lineCount = static_cast<int>(lines.size());
    const bool allEmpty = std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.empty(); });
    // Empty text gives no picture even with a box. Text of line breaks alone gives none without a
    // box width but keeps its line count, so "\n" reports 2.
    if (request.text.empty() || (allEmpty && boxWidth <= 0)) {
        out.lineCount = request.text.empty() ? 0 : out.lineCount;
        return true;
    }

    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, textWidth(font, l));
    // The room a shadow needs on one axis, whichever way it falls; 0 without a shadow.
    const auto shadowPixels = [&](float offset) {
        return request.shadow ? static_cast<int>(std::lround(clampedPixels(std::abs(offset), 0.f, 1000.f)))
                              : 0;
    };
    const int shadowX = shadowPixels(request.shadowOffset.x);
    const int shadowY = shadowPixels(request.shadowOffset.y);
    const int textHeight = lineSkip * static_cast<int>(lines.size());
    const int contentW = widest + 2 * outline + shadowX;
    const int contentH = textHeight + 2 * outline + shadowY;
    out.width = boxWidth > 0 ? boxWidth : contentW;
    out.height = boxHeight > 0 ? boxHeight : contentH;
    // Both limits are checked before the pixels are allocated. A refusal resets `out`, including
    // the line count.
    if (std::string why; !PictureLimits::allows(out.width, out.height, &why)) {
        ENG_LOG_ERROR("TextRasterizer", "text picture refused: %s", why.c_str());
        out = RasterizedText{};
        return false;
    }
    // Multiplied in 64 bits, as the product of two ints could overflow. A picture of exactly
    // `maxPixels` passes.
    if (int64_t(out.width) * out.height > request.maxPixels) {
        ENG_LOG_ERROR("TextRasterizer",
                      "text picture refused: %d x %d is more than the %lld pixels left to text", out.width,
                      out.height, static_cast<long long>(std::max<int64_t>(0, request.maxPixels)));
        out = RasterizedText{};
        return false;
    }
    // Zero bytes are transparent pixels, which `composite` needs as its starting background.
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);

    // In a box 100 high, content of 40 starts at 30 when centred and at 60 at the bottom. Content
    // taller than the box gives a negative start, and `composite` cuts off the rows outside.
    int top = 0;
    switch (request.vAlignment) {
    case TextVAlignment::Top:
        top = 0;
        break;
    case TextVAlignment::Center:
        top = (out.height - contentH) / 2;
        break;
    case TextVAlignment::Bottom:
        top = out.height - contentH;
        break;
    }
    // The shadow lies below/right of the text for a (+x, −y) offset; keep room on the far side.
    const int textOriginX = request.shadowOffset.x < 0 ? shadowX : 0;
    // A positive y offset lifts the shadow above the text, so the text moves down by the same
    // amount to make room.
    const int textOriginY = request.shadowOffset.y > 0 ? shadowY : 0;

    // `composite` reads only alpha, so the glyphs are rendered in white and one surface can serve
    // both shadow and body.
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // Each line is aligned by its own width, including the outline and shadow room.
        const int w = textWidth(font, line) + 2 * outline + shadowX;
        int left = 0;
        switch (request.hAlignment) {
        case TextHAlignment::Left:
            left = 0;
            break;
        case TextHAlignment::Center:
            left = (out.width - w) / 2;
            break;
        case TextHAlignment::Right:
            left = out.width - w;
            break;
        }
        const int x = left + textOriginX + outline;
        const int y = top + textOriginY + outline + static_cast<int>(i) * lineSkip;
        SDL_Surface* body = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        // A line that cannot be rendered is left out; the others keep their places because `y`
        // depends on the index.
        if (!body) {
            ENG_LOG_WARN("TextRasterizer", "cannot render a line (%s)", TTF_GetError());
            continue;
        }
        // Without an outline font or surface the text is still drawn, just with no rim.
        SDL_Surface* rim = outlineFont ? TTF_RenderUTF8_Blended(outlineFont, line.c_str(), white) : nullptr;
        // Within a line the order is shadow, rim, body, each covering the one before. The shadow
        // takes the rim's shape when there is one, so it matches the outlined text.
        if (request.shadow) {
            const int sx =
                static_cast<int>(std::lround(clampedPixels(request.shadowOffset.x, -1000.f, 1000.f)));
            // Offsets point up but picture rows run down, hence the minus: an offset of -2 moves
            // the shadow 2 rows down.
            const int sy =
                -static_cast<int>(std::lround(clampedPixels(request.shadowOffset.y, -1000.f, 1000.f)));
            if (rim)
                composite(out, rim, x - outline + sx, y - outline + sy, request.shadowColor);
            else
                composite(out, body, x + sx, y + sy, request.shadowColor);
        }
        // The rim surface extends `outline` pixels beyond the body on each side, so it starts that
        // much further left and up.
        if (rim) composite(out, rim, x - outline, y - outline, request.outlineColor);
        composite(out, body, x, y, request.color);
        if (rim) SDL_FreeSurface(rim);
        SDL_FreeSurface(body);
    }
    return true;
}

// Invalidates the handles `openFont` has given out, so none may be held across this call. The
// library stays initialised, and the next `rasterize` opens what it needs again.
void TextRasterizer::purgeFonts() {
    for (auto& [key, font] : s_fonts)
        TTF_CloseFont(font);
    s_fonts.clear();
}

} // namespace eng
