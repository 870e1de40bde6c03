#pragma once

#include "HeadlessGL.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace eng::test {

inline const std::string kRealData = SD_TEST_DATA_DIR "/realdata/";

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(headlessContext(), nullptr) << "no headless GL ES 2 context"; }
    AutoreleasePool m_pool;
};

/// The smallest rectangle (x0, y0, x1, y1 inclusive, y from the bottom) holding every pixel that
/// `lit` accepts; x0 > x1 when there is none.
struct PixelBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] float centreX() const { return (x0 + x1) / 2.f; }
    [[nodiscard]] float centreY() const { return (y0 + y1) / 2.f; }
};

inline PixelBox findPixels(const Image& image, const std::function<bool(RgbaColor)>& lit) {
    PixelBox box;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            if (!lit(pixelAt(image, x, y))) continue;
            ++box.count;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

} // namespace eng::test
