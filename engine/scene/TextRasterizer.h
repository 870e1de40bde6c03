#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/PictureLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

/// What to draw: text in a font at a size, optionally wrapped into a box, with an outline and
/// a shadow. Colours are straight (not premultiplied) RGBA.
struct TextRasterRequest {
    std::string text;
    /// A font file path, or a font family name ("Arial", "Helvetica", "" …) that is mapped onto an
    /// installed font.
    std::string font;
    float fontSize = 12.f;
    RgbaColor color{255, 255, 255, 255};
    /// Box size in pixels; 0 width = no wrapping, 0 height = as tall as the text.
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    int outlineSize = 0; // pixels, 0 = none
    RgbaColor outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Vec2 shadowOffset{2.f, -2.f}; // pixels, y up
    RgbaColor shadowColor{0, 0, 0, 128};
    /// The most pixels the picture may have (a caller's share of a budget); never more than
    /// `PictureLimits` allows any picture.
    int64_t maxPixels = PictureLimits::kMaxPixels;
};

/// The picture of a text: premultiplied RGBA8888, rows top-down.
struct RasterizedText {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int lineCount = 0;
    [[nodiscard]] bool empty() const { return width == 0 || height == 0; }
};

/// Draws text with the system's TrueType fonts into memory (no GL involved).
///
/// Lines break at '\n' and, with a box width, between words (a word longer than the box breaks
/// between characters). Fonts are opened once per (file, size, outline) and kept. Main thread only.
class TextRasterizer final {
public:
    /// False (logged) when the font cannot be opened. Empty text gives an empty picture and true.
    [[nodiscard]] static bool rasterize(const TextRasterRequest& request, RasterizedText& out);
    /// The font file a name stands for ("" when none can be found). Files found through
    /// Files win; family names map onto the bundled system fonts.
    [[nodiscard]] static std::string resolveFontFile(const std::string& font);
    /// Closes every cached font.
    static void purgeFonts();
};

} // namespace eng
