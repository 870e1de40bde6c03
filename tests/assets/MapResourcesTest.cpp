// What the map, its gift diary and its album look up by name: the layouts' nodes and animations,
// the pictures the code picks by number, and the skeletons with the animations it plays.

#include "ResourceFiles.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace sdassets;

// Checks that the names and numbers the map uses lead to something in the cooked resources.
// Numbers become three-digit names here, so 7 gives "007" in gift nodes, photo rows and bubble
// pictures alike. Layouts go through expectNodes(), which compares the kind of a node as well as
// its name. Skeletons are loaded with the engine's own atlas and skeleton readers and then asked
// for their animations.
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// These strings are compared letter by letter with the kinds that readLayout() reports.
constexpr const char* kSprite = "SpriteObjectData";
constexpr const char* kLayer = "LayerObjectData";
constexpr const char* kSpine = "NxSpineObjectData";
constexpr const char* kText = "TextObjectData";

// Names and kinds lie in two lists with the same order, so the position where a name is found also
// picks its kind. If a name occurs twice, the first one is judged. Animations are looked up in a
// list of their own, which is why "story" can be asked for both as a node and as an animation of
// the town.
void expectNodes(const std::string& layout, const std::vector<std::pair<std::string, std::string>>& nodes,
                 const std::vector<std::string>& animations) {
    SCOPED_TRACE(layout);
    const LayoutInfo info = readLayout(resourcesDir() / layout);
    ASSERT_TRUE(info.ok) << info.error;
    for (const auto& [name, kind] : nodes) {
        const auto it = std::find(info.nodeNames.begin(), info.nodeNames.end(), name);
        // The test must stop here for a missing name, since the next line would use the end
        // position as an index.
        ASSERT_NE(it, info.nodeNames.end()) << "no node " << name;
        EXPECT_EQ(info.nodeKinds[size_t(it - info.nodeNames.begin())], kind) << name;
    }
    for (const std::string& a : animations)
        EXPECT_NE(std::find(info.animationNames.begin(), info.animationNames.end(), a), info.animationNames.end())
            << "no animation " << a;
}

TEST(MapResources, LayoutsHoldTheNodesTheMapLooksUp) {
    std::vector<std::pair<std::string, std::string>> town = {
        {"girlLayer", kLayer}, {"girl", kSpine},       {"dog", kSpine},         {"qiqiu", kSpine},
        {"boyLayer", kLayer},  {"dressup001", kSprite}, {"story", kSprite},      {"spa001", kSprite},
        {"makeup001", kSprite}, {"movie001", kSprite},  {"coffee001", kSprite},  {"park001", kSprite},
        {"ani_spa", kSpine},   {"ani_makeup", kSpine},  {"ani_dressup", kSpine}, {"ani_movie", kSpine},
        {"ani_coffee", kSpine}, {"ani_park", kSpine},   {"diary", kSprite},      {"phone", kSprite},
        {"home", kSprite}};
    expectNodes("game/json/04_mpa001.json", town, {"story"});

    std::vector<std::pair<std::string, std::string>> diary = {
        {"ani_box", kSpine}, {"heart", kSprite}, {"text", kText}, {"close", kSprite}};
    // Nine gifts, gift001 to gift009, each a sprite.
    for (int n = 1; n <= 9; ++n)
        diary.emplace_back("gift" + threeDigits(n), kSprite);
    expectNodes("game/json/04_map002.json", diary, {"box"});

    std::vector<std::pair<std::string, std::string>> album = {{"scrollView", "ScrollViewObjectData"},
                                                              {"close", kSprite}};
    for (int k = 1; k <= 8; ++k) // as many rows as the album keeps photos
        album.emplace_back("photo" + threeDigits(k), kLayer);
    expectNodes("game/json/08_photoPrame002.json", album, {});
}

// The thought bubbles take the picture of their number (game number - 1) beside their own.
TEST(MapResources, ThoughtBubblesOfEveryActivity) {
    for (int n = 1; n <= 6; ++n) {
        const PngInfo png = decodePng(resourcesDir() / ("game/map/bubble/bubble" + threeDigits(n) + ".png"));
        EXPECT_TRUE(png.ok) << n << ": " << png.error;
        // The high bound refuses a bubble that decodes but holds only a few stray opaque pixels.
        EXPECT_GT(png.opaquePixels, 10000u) << n;
    }
}

TEST(MapResources, SkeletonsPlayWhatTheMapAsksFor) {
    struct Case {
        const char* path;
        std::vector<const char*> animations;
    };
    // Paths carry no extension, because the atlas and the skeleton of one entry differ only in
    // ".atlas" and ".json".
    const Case cases[] = {
        {"game/spine/box/box", {"aniIdle", "aniStandby", "aniJump"}},
        {"game/skeleton/box/reward", {"aniIdle"}},
        {"game/spine/town/spa", {"aniIdle01", "aniIdle02"}},
        {"game/spine/town/makeup", {"aniIdle01", "aniIdle02"}},
        {"game/spine/town/dressup", {"aniIdle01", "aniIdle02"}},
        {"game/spine/town/movie", {"aniIdle01", "aniIdle02"}},
        {"game/spine/town/coffee", {"aniIdle01", "aniIdle02"}},
        {"game/spine/town/park", {"aniIdle01", "aniIdle02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string base = (resourcesDir() / c.path).string();
        // Atlas, loader, reader and data are each made from the one before. As locals they are
        // destroyed in reverse order, so the atlas is still there while the others go. Keep this
        // order when moving the lines.
        auto atlas = eng::skel::Atlas::createFromFile(base + ".atlas", nullptr);
        ASSERT_NE(atlas, nullptr);
        eng::skel::AtlasAttachmentFactory loader(*atlas);
        eng::skel::SkeletonReader reader(loader);
        auto data = reader.readSkeletonDataFile(base + ".json");
        // The reader keeps the reason for a failed load, and it is printed with the failure.
        ASSERT_NE(data, nullptr) << reader.getError();
        for (const char* name : c.animations)
            EXPECT_NE(data->findAnimation(name), nullptr) << name;
    }
}

} // namespace
