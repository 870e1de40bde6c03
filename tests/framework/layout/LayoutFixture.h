#pragma once

#include "HeadlessGL.h"
#include "LogCapture.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace layouttest {

/// A layout file: `objectData` is the root node object; `animation` and `list` (JSON text) go
/// beside it when not empty.
inline std::string layoutFile(const std::string& objectData, const std::string& animation = {},
                              const std::string& list = {}) {
    std::string content = "\"ObjectData\":" + objectData;
    if (!animation.empty()) content += ",\"Animation\":" + animation;
    if (!list.empty()) content += ",\"AnimationList\":" + list;
    return "{\"Type\":\"Layer\",\"Content\":{\"Content\":{" + content + "}}}";
}

/// Real files in a temporary folder in front of the search paths, a running scene stepped by the
/// real frame loop, real GL for the pictures.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        m_scene = m_harness.runScene();
        ZyBase::globalMovingTouchId = -1;
    }
    void TearDown() override { eng::TextureCache::getInstance().removeAllTextures(); }

    std::string writePicture(const std::string& name, int w, int h) {
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithColor(w, h, eng::RgbaColor{200, 100, 50, 255}, false));
        EXPECT_TRUE(image->saveToFile(m_folder / name));
        return name;
    }

    std::string write(const std::string& name, const std::string& text) {
        m_folder.write(name, text);
        eng::Files::getInstance().purgeCachedEntries();
        return name;
    }

    /// Creates the layout and puts it on the stage (so its animations run).
    ZyLayerJson* load(const std::string& name) {
        ZyLayerJson* layout = ZyLayerJson::create(name);
        if (layout) m_scene->addChild(layout);
        return layout;
    }

    sdtest::TempFolder m_folder;
    sdtest::ScopedSearchPath m_searchPath{m_folder.path()};
    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

} // namespace layouttest
