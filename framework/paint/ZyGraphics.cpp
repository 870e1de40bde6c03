/*
 * Reads, paints and rescales image bytes in place, keeping no state between calls. Point access
 * checks the coordinates and then uses small unchecked helpers, which the flood calls directly
 * once it has checked the buffer. The flood works from a stack of seeds: it pops one, paints the
 * run around it with fillLine and lets searchNewSeed push seeds from the rows above and below,
 * until none are left.
 */
#include "framework/paint/ZyGraphics.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kTag = "ZyUtils";

// pixel, read and write check nothing, so coordinates must pass this test or be clamped first.
bool inside(const eng::Image* image, int x, int y) {
    return image && !image->isEmpty() && x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight();
}

// Widening before the multiplication keeps large images from overflowing int. At width 10, pixel
// (3, 2) starts at byte (3 + 20) * 4 = 92.
uint8_t* pixel(eng::Image* image, int x, int y) {
    return image->getData() + (size_t(x) + size_t(y) * size_t(image->getWidth())) * 4;
}

const uint8_t* pixel(const eng::Image* image, int x, int y) {
    return image->getData() + (size_t(x) + size_t(y) * size_t(image->getWidth())) * 4;
}

eng::RgbaColor read(const eng::Image* image, int x, int y) {
    const uint8_t* p = pixel(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

void write(eng::Image* image, int x, int y, const eng::RgbaColor& c) {
    uint8_t* p = pixel(image, x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool same(const eng::RgbaColor& a, const eng::RgbaColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

bool ZyGraphics::getPointColor(const eng::Image* image, int x, int y, eng::RgbaColor& out) {
    if (!inside(image, x, y)) {
        ENG_LOG_DEBUG(kTag, "%s: %s (%d, %d)", "getPointColor", "point outside the image", x, y);
        return false;
    }
    out = read(image, x, y);
    return true;
}

bool ZyGraphics::setPointColor(eng::Image* image, int x, int y, const eng::RgbaColor& color) {
    if (!inside(image, x, y)) {
        ENG_LOG_DEBUG(kTag, "%s: %s (%d, %d)", "setPointColor", "point outside the image", x, y);
        return false;
    }
    write(image, x, y, color);
    return true;
}

eng::RgbaColor ZyGraphics::getImagePointColor(const eng::Image* image, int x, int y) {
    // Stays as the result when getPointColor fails, since that leaves its output untouched.
    eng::RgbaColor color{0, 0, 0, 0};
    (void)getPointColor(image, x, y, color);
    return color;
}

void ZyGraphics::setImagePointColor(eng::Image* image, int x, int y, const eng::RgbaColor& color) {
    (void)setPointColor(image, x, y, color);
}

bool ZyGraphics::ccc4BEqual(const eng::RgbaColor& color, const std::vector<eng::RgbaColor>& colors,
                            int tolerance) {
    // An empty list matches nothing, so fillLine then runs to both image edges.
    for (const eng::RgbaColor& c : colors) {
        const int difference = std::abs(int(color.r) - int(c.r)) + std::abs(int(color.g) - int(c.g)) +
                               std::abs(int(color.b) - int(c.b)) + std::abs(int(color.a) - int(c.a));
        if (difference <= tolerance) return true;
    }
    return false;
}

void ZyGraphics::fillLine(eng::Image* image, int x, int y, const eng::RgbaColor& fill,
                          const std::vector<eng::RgbaColor>& borders, int tolerance, int& left, int& right) {
    // Starts as an empty span, so an early return still gives left > right.
    left = x;
    right = x - 1;
    if (!inside(image, x, y)) return;
    const int width = image->getWidth();
    int r = x;
    // A row with borders at 2 and 6 and a seed at 4 is painted at 4, 5 and then 3, giving the span
    // [3, 5].
    while (r < width && !ccc4BEqual(read(image, r, y), borders, tolerance))
        write(image, r++, y, fill);
    right = r - 1;
    if (right < x) return; // the seed itself is a border
    int l = x - 1;
    while (l >= 0 && !ccc4BEqual(read(image, l, y), borders, tolerance))
        write(image, l--, y, fill);
    left = l + 1;
}

void ZyGraphics::searchNewSeed(const eng::Image* image, int left, int right, int y,
                               const eng::RgbaColor& fill, const std::vector<eng::RgbaColor>& borders,
                               int tolerance, std::vector<eng::Vec2>& seeds) {
    if (!image || y < 0 || y >= image->getHeight()) return;
    left = std::max(left, 0);
    right = std::min(right, image->getWidth() - 1);
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const eng::RgbaColor c = read(image, x, y);
        const bool open = !same(c, fill) && !ccc4BEqual(c, borders, tolerance);
        // One seed is enough for a run, since fillLine spreads from it both ways. With pixels 2, 3
        // and 5 open and 4 a border, seeds go in at 2 and 5.
        if (open && !inRun) seeds.emplace_back(float(x), float(y));
        inRun = open;
    }
}

void ZyGraphics::fillColor(eng::Image* image, const eng::Vec2& point, const eng::RgbaColor& fill,
                           const std::vector<eng::RgbaColor>& borders, int tolerance) {
    // fillLine and the reads below rely on the reported size, so the buffer must really hold width
    // * height pixels.
    if (!image || image->isEmpty() ||
        image->getDataLen() < size_t(image->getWidth()) * image->getHeight() * 4) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "fillColor", "no image to fill");
        return;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    std::vector<eng::Vec2> seeds;
    seeds.emplace_back(std::clamp(float(int(point.x)), 0.f, float(width - 1)),
                       std::clamp(float(int(point.y)), 0.f, float(height - 1)));
    while (!seeds.empty()) {
        const eng::Vec2 seed = seeds.back();
        seeds.pop_back();
        const int x = int(seed.x), y = int(seed.y);
        const eng::RgbaColor here = read(image, x, y);
        // Also guarantees an end: a seed that passes turns at least one pixel into the fill
        // colour, and none turns back.
        if (same(here, fill) || ccc4BEqual(here, borders, tolerance)) continue; // filled since it was pushed
        int left = 0, right = 0;
        fillLine(image, x, y, fill, borders, tolerance, left, right);
        if (left > right) continue;
        // Every row is searched, the first and last included, so regions touching the edge fill.
        searchNewSeed(image, left, right, y - 1, fill, borders, tolerance, seeds);
        searchNewSeed(image, left, right, y + 1, fill, borders, tolerance, seeds);
    }
}

void ZyGraphics::fillColor(eng::Image* image, const eng::Vec2& point, const eng::RgbaColor& fill,
                           const eng::RgbaColor& border, int tolerance) {
    fillColor(image, point, fill, std::vector<eng::RgbaColor>{border}, tolerance);
}

// Adding 127 rounds to nearest: 100 at alpha 130 gives 13127 / 255 = 51, not 50.
void ZyGraphics::blendAlpha(eng::Image* image) {
    if (!image) return;
    uint8_t* p = image->getData();
    for (size_t i = 0; i + 3 < image->getDataLen(); i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c)
            p[i + c] = uint8_t((p[i + c] * a + 127) / 255);
    }
}

void ZyGraphics::unblendAlpha(eng::Image* image) {
    if (!image) return;
    uint8_t* p = image->getData();
    for (size_t i = 0; i + 3 < image->getDataLen(); i += 4) {
        const unsigned a = p[i + 3];
        if (a == 0) continue;
        // A channel above its alpha is capped: 200 at alpha 100 gives 510, stored as 255.
        for (int c = 0; c < 3; ++c)
            p[i + c] = uint8_t(std::min(255u, (p[i + c] * 255u + a / 2) / a));
    }
}
