/*
 * Checks the layout reader against real data instead of small handwritten layouts. The first test
 * flattens each editor project file into a list of expected nodes, loads the matching JSON export
 * and compares both lists index by index, so the order of the walk matters as much as the values.
 * The second loads the cooked layouts of the build and steps one looping animation frame by frame.
 * Both go through the fixture's load, and file lookups are purged beforehand because the tests add
 * pictures or a search path first.
 */
#include "LayoutFixture.h"

#include "engine/io/Files.h"
#include "engine/scene/Label.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyLayerJson2x.h"

#include <tinyxml2.h>

#include <cmath>

namespace {

using layouttest::LayoutTest;

const std::string kRealData = SD_TEST_DATA_DIR "/realdata/ui-layout-json/PeriodicQuest/";

/// What the editor's project file says about one node the reader builds.
struct ExpectedNode {
    // Filled from the XML in collect. A missing position or size reads as 0, so hasSize is what
    // tells a real 0 from an absent element.
    std::string name;
    std::string ctype;
    float x = 0, y = 0;
    float width = 0, height = 0;
    bool hasSize = false;
    bool customSize = false;
    int tag = -1;
};

// Cuts toward zero after two decimals: 1.239 becomes 1.23 and -1.239 becomes -1.23. The small
// nudge away from zero repairs binary rounding: 0.29 read as a float scales to about 28.9999992,
// which would be cut to 0.28 without it.
float twoDecimals(double v) {
    return float(std::trunc(v * 100.0 + (v >= 0 ? 1e-6 : -1e-6)) / 100.0);
}

float attr(const tinyxml2::XMLElement* e, const char* child, const char* name) {
    const tinyxml2::XMLElement* c = e->FirstChildElement(child);
    return c ? c->FloatAttribute(name, 0.f) : 0.f;
}

/// The nodes in document order, skipping kinds the reader does not make (with their subtrees).
void collect(const tinyxml2::XMLElement* node, std::vector<ExpectedNode>& out,
             std::vector<std::pair<std::string, ExpectedNode>>& pictures) {
    const tinyxml2::XMLElement* children = node->FirstChildElement("Children");
    if (!children) return;
    for (const auto* child = children->FirstChildElement("NodeObjectData"); child;
         child = child->NextSiblingElement("NodeObjectData")) {
        const char* ctype = child->Attribute("ctype");
        // Continuing here also skips the recursion at the end of the loop, which is how the whole
        // subtree of an unsupported kind drops out.
        if (ZyLayerJson2x::kindOfCtype(ctype ? ctype : "") == JsonNodeType::None) continue;
        ExpectedNode e;
        e.name = child->Attribute("Name") ? child->Attribute("Name") : "";
        e.ctype = ctype;
        e.x = twoDecimals(attr(child, "Position", "X"));
        e.y = twoDecimals(attr(child, "Position", "Y"));
        e.hasSize = child->FirstChildElement("Size") != nullptr;
        e.width = twoDecimals(attr(child, "Size", "X"));
        e.height = twoDecimals(attr(child, "Size", "Y"));
        e.customSize = child->BoolAttribute("IsCustomSize", false);
        e.tag = child->IntAttribute("Tag", -1);
        for (const char* key : {"FileData", "NormalFileData"}) {
            if (const auto* file = child->FirstChildElement(key)) {
                if (const char* path = file->Attribute("Path")) pictures.emplace_back(path, e);
            }
        }
        // Pushed before its children are visited, so a parent precedes its subtree. The test
        // relies on this order when it pairs entry i with the layout's sub node i.
        out.push_back(e);
        collect(child, out, pictures);
    }
}

class ZyLayerJsonRealFilesTest : public LayoutTest {};

TEST_F(ZyLayerJsonRealFilesTest, EditorExportsMatchTheirProjectFiles) {
    for (const char* scene : {"Card", "GameScene", "MainScene"}) {
        SCOPED_TRACE(scene);
        tinyxml2::XMLDocument project;
        ASSERT_EQ(project.LoadFile((kRealData + scene + ".csd").c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = project.RootElement()
                                               ->FirstChildElement("Content")
                                               ->FirstChildElement("Content")
                                               ->FirstChildElement("ObjectData");
        ASSERT_NE(root, nullptr);
        std::vector<ExpectedNode> expected;
        std::vector<std::pair<std::string, ExpectedNode>> pictures;
        collect(root, expected, pictures);
        ASSERT_FALSE(expected.empty());
        // The pictures are not part of the sample: stand-ins of the sizes the editor shows.
        for (const auto& [path, node] : pictures) {
            if (!std::filesystem::exists(m_folder / path))
                writePicture(path, int(node.width), int(node.height));
        }
        eng::Files::getInstance().purgeCachedEntries();

        ZyLayerJson* layout = load(kRealData + scene + ".json");
        ASSERT_NE(layout, nullptr);
        // Must be fatal: the loop below indexes the expected list with the layout's own count.
        ASSERT_EQ(layout->getSubNodeCount(), int(expected.size()));
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            const ExpectedNode& e = expected[size_t(i)];
            SCOPED_TRACE(e.name + " (" + e.ctype + ")");
            EXPECT_EQ(layout->getSubKeyByIndex(i), e.name);
            eng::Node* node = layout->getSubNodeByIndex(i);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getName(), e.name);
            EXPECT_FLOAT_EQ(node->getPositionX(), e.x);
            EXPECT_FLOAT_EQ(node->getPositionY(), e.y);
            EXPECT_EQ(node->getTag(), e.tag);
            // Text is compared through its label dimensions, and only with a custom size. Other
            // kinds are compared by content size whenever the project file gives one.
            const bool text = e.ctype == "TextObjectData";
            if (text) {
                auto* label = dynamic_cast<eng::Label*>(node);
                ASSERT_NE(label, nullptr);
                if (e.customSize) {
                    EXPECT_EQ(label->getDimensions(), (eng::Size{e.width, e.height}));
                }
            } else if (e.hasSize) {
                EXPECT_EQ(node->getContentSize(), (eng::Size{e.width, e.height}));
            }
        }
    }
}

TEST_F(ZyLayerJsonRealFilesTest, CookedGameLayoutsLoadAndTheLoadingAnimationPlays) {
    const std::string resources = std::string(SD_BINARY_DIR) + "/resources/";
    eng::Files::getInstance().addSearchPath(resources, true);
    eng::Files::getInstance().purgeCachedEntries();
    std::vector<std::string> layouts;
    std::error_code error;
    // The error_code overload reports a missing folder as false instead of throwing, so the test
    // stops with the message below.
    ASSERT_TRUE(std::filesystem::is_directory(resources + "game/json", error))
        << "the cooked resources are missing under " << resources;
    for (const auto& entry : std::filesystem::directory_iterator(resources + "game/json", error)) {
        const std::string name = entry.path().filename().string();
        // Names holding ".layout." are passed over: "loading.json" is kept, "x.layout.json" is
        // not.
        if (entry.path().extension() == ".json" && name.find(".layout.") == std::string::npos)
            layouts.push_back(name);
    }
    ASSERT_FALSE(layouts.empty()) << "the cooked resources are missing";
    for (const std::string& name : layouts) {
        SCOPED_TRACE(name);
        ZyLayerJson* layout = load("game/json/" + name);
        ASSERT_NE(layout, nullptr);
        EXPECT_GT(layout->getSubNodeCount(), 0);
    }
    ZyLayerJson* loading = load("game/json/loading.json");
    ASSERT_NE(loading, nullptr);
    EXPECT_FLOAT_EQ(loading->getAnimationDuration("aniLoading"), 1.f);
    eng::Node* heart = loading->getSubNode("heart1");
    ASSERT_NE(heart, nullptr);
    // Read before the animation starts, since it is the baseline for the hop.
    const float restY = heart->getPositionY();
    ZyActionTimeline* play = loading->playAnimation("aniLoading", true, true, nullptr, nullptr);
    ASSERT_NE(play, nullptr);
    // Tracks the peak, because a looping hop may be back near its rest height when the last frame
    // ends.
    float highest = restY;
    for (int i = 0; i < 60; ++i) {
        m_harness.stepFrames(1);
        highest = std::max(highest, heart->getPositionY());
    }
    EXPECT_GT(highest, restY + 10.f); // the hearts hop
    EXPECT_TRUE(play->isPlaying());   // and keep looping
}

} // namespace
