#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <vector>

namespace eng {
class Image;
}

/// Raster tools on decoded RGBA8888 images (rows top-down, 4 bytes per pixel): pixel access,
/// premultiplying and un-premultiplying alpha, and a scan-line flood fill.
///
/// Coordinates are pixels from the top-left. Reads and writes outside the image are refused
/// (false or transparent black) rather than touching memory past the pixels.
class ZyGraphics final {
public:
    ZyGraphics() = delete;

    /// False (logged) when (x, y) lies outside the image.
    static bool getPointColor(const eng::Image* image, int x, int y, eng::RgbaColor& out);
    static bool setPointColor(eng::Image* image, int x, int y, const eng::RgbaColor& color);
    /// Transparent black outside the image.
    [[nodiscard]] static eng::RgbaColor getImagePointColor(const eng::Image* image, int x, int y);
    static void setImagePointColor(eng::Image* image, int x, int y, const eng::RgbaColor& color);

    /// True when some colour of `colors` differs from `color` by at most `tolerance`, summing the
    /// absolute differences of R, G, B and A.
    [[nodiscard]] static bool ccc4BEqual(const eng::RgbaColor& color,
                                         const std::vector<eng::RgbaColor>& colors, int tolerance);

    /// Fills row `y` from `x` to the right and then to the left until a border pixel or the edge;
    /// returns the filled span [left, right] (left > right when `x` itself is a border).
    static void fillLine(eng::Image* image, int x, int y, const eng::RgbaColor& fill,
                         const std::vector<eng::RgbaColor>& borders, int tolerance, int& left, int& right);
    /// Pushes one seed for each run of pixels in row `y` between `left` and `right` that are
    /// neither the fill colour nor a border.
    static void searchNewSeed(const eng::Image* image, int left, int right, int y, const eng::RgbaColor& fill,
                              const std::vector<eng::RgbaColor>& borders, int tolerance,
                              std::vector<eng::Vec2>& seeds);
    /// Floods the region around `point` (clamped into the image) up to the border colours.
    static void fillColor(eng::Image* image, const eng::Vec2& point, const eng::RgbaColor& fill,
                          const std::vector<eng::RgbaColor>& borders, int tolerance);
    static void fillColor(eng::Image* image, const eng::Vec2& point, const eng::RgbaColor& fill,
                          const eng::RgbaColor& border, int tolerance);

    /// Multiplies each colour channel by alpha / 255.
    static void blendAlpha(eng::Image* image);
    /// Divides each colour channel by alpha / 255; fully transparent pixels are left alone.
    static void unblendAlpha(eng::Image* image);
};
