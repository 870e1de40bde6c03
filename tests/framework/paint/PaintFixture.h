#pragma once

#include "HeadlessGL.h"
#include "TempFolder.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "framework/paint/ZyCanvas.h"
#include "framework/paint/ZyPen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace painttest {

/// Stamp pictures with hard edges, so each stamp lights exactly the pixels it covers: "pen/dot1.png"
/// (1 × 1), "pen/dot3.png" (3 × 3), "pen/dot4.png" (4 × 4) and "pen/bar5.png" (5 × 1), all opaque
/// white, written to a temporary folder in front of the search paths. Canvases draw into real
/// render textures of the headless GL context and are read back.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        eng::Files& files = eng::Files::getInstance();
        m_savedPaths = files.getSearchPaths();
        files.addSearchPath(m_folder.path(), true);
        files.purgeCachedEntries();
        writePicture("pen/dot1.png", 1, 1);
        writePicture("pen/dot3.png", 3, 3);
        writePicture("pen/dot4.png", 4, 4);
        writePicture("pen/bar5.png", 5, 1);
        m_savedQueueMode = ZyCanvas::isUseRenderQueueMode();
    }
    void TearDown() override {
        ZyCanvas::setUseRenderQueueMode(m_savedQueueMode);
        eng::Renderer::getInstance().discardQueue();
        eng::Files& files = eng::Files::getInstance();
        files.setSearchPaths(m_savedPaths);
        files.purgeCachedEntries();
        eng::TextureCache::getInstance().removeAllTextures();
    }

    void writePicture(const std::string& name, int w, int h) {
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithColor(w, h, {255, 255, 255, 255}, false));
        ASSERT_TRUE(image->saveToFile(m_folder / name));
    }

    /// A canvas with a fresh pen from `penFile` (step 1, size 1).
    ZyCanvas* makeCanvas(int w, int h, const std::string& penFile = "pen/dot1.png") {
        ZyCanvas* canvas = ZyCanvas::create(w, h);
        EXPECT_NE(canvas, nullptr);
        if (!canvas) return nullptr;
        ZyPen* pen = ZyPen::create(penFile);
        EXPECT_NE(pen, nullptr);
        canvas->setPen(pen);
        return canvas;
    }

    /// The canvas picture's pixel at (x, y) counted from the bottom-left.
    static eng::RgbaColor at(eng::Image* picture, int x, int y) { return eng::test::pixelAt(*picture, x, y); }

    /// The x of every pixel in row `y` whose alpha is above `threshold`.
    static std::vector<int> litInRow(eng::Image* picture, int y, int threshold = 127) {
        std::vector<int> xs;
        for (int x = 0; x < picture->getWidth(); ++x)
            if (at(picture, x, y).a > threshold) xs.push_back(x);
        return xs;
    }

    /// The number of pixels whose alpha is above `threshold`.
    static int litCount(eng::Image* picture, int threshold = 127) {
        int n = 0;
        for (int y = 0; y < picture->getHeight(); ++y)
            for (int x = 0; x < picture->getWidth(); ++x)
                if (at(picture, x, y).a > threshold) ++n;
        return n;
    }

    eng::AutoreleasePool m_pool;
    sdtest::TempFolder m_folder;
    std::vector<std::string> m_savedPaths;
    bool m_savedQueueMode = true;
};

} // namespace painttest
