// The park's cooked resources: the names the date looks up in its two layouts, the colours of every
// flower kind and paper with the bouquet skins they switch to, the speech-frame pictures, the
// skeletons and animations it plays, and the effects it fires.

#include "ResourceFiles.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sdassets;

namespace {

// Checks the park date's cooked files from its layouts down to its effects. The number of colours
// below is shared by the layout test, the picture test and the skin test, so a new colour must
// arrive as node, picture and skin together. Numbered names are made by digits(), and skeletons
// are opened by readSkeleton(), which hands back the data along with the objects it was read
// through. The flower kinds run from 1 to 5; where a sixth is counted, it is the paper.
constexpr int kColours = 5;

bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Serves names that are meant to occur more than once in a layout, where has() would be content
// with the first.
size_t countOf(const std::vector<std::string>& list, const std::string& name) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), name));
}

// The format must hold exactly one int conversion, as a single number is passed: "flowerItem%03d"
// with 3 gives "flowerItem003". A result longer than 95 characters would be cut off by the buffer.
std::string digits(const char* format, int n) {
    char text[96];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Members are destroyed in reverse order of declaration: first the data, then the loader, then the
// atlas that the loader was built on. Reordering them would let the atlas go before its users.
struct CookedSkeleton {
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<eng::skel::SkeletonData> data;
};
// Both a missing atlas and an unreadable skeleton end with null data, so callers need to test only
// that one member before using it.
CookedSkeleton readSkeleton(const std::string& path) {
    CookedSkeleton out;
    out.atlas = eng::skel::Atlas::createFromFile((resourcesDir() / (path + ".atlas")).string(), nullptr);
    // The loader is built from a reference to the atlas, so a null one must not get past this
    // line.
    if (!out.atlas) return out;
    out.loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*out.atlas);
    eng::skel::SkeletonReader reader(*out.loader);
    out.data = reader.readSkeletonDataFile((resourcesDir() / (path + ".json")).string());
    return out;
}

TEST(ParkResources, LayoutsHoldTheNodesAndAnimationsTheDateLooksUp) {
    const LayoutInfo park = readLayout(resourcesDir() / "game/json/03_show007.json");
    ASSERT_TRUE(park.ok) << park.error;
    for (const char* name :
         {"effects001", "effects002", "effects003", "bubble", "girlLayer", "boyLayer", "girl", "boy", "dog",
          "qiqiu", "ani_effects002", "love", "camera", "map", "frame001", "frame002"})
        EXPECT_TRUE(has(park.nodeNames, name)) << name;
    // The two speech frames use the same node name for their picture, hence a count instead of a
    // simple search.
    EXPECT_EQ(countOf(park.nodeNames, "text"), 2u) << "one line picture in each speech frame";
    for (const char* animation : {"effect", "love"})
        EXPECT_TRUE(has(park.animationNames, animation)) << animation;

    const LayoutInfo stall = readLayout(resourcesDir() / "game/json/03_show008.json");
    ASSERT_TRUE(stall.ok) << stall.error;
    for (const char* name : {"bottomBar001", "bottomBar002", "iocnScrollView", "flowerLayer", "ani_paperBack",
                             "ani_paperUp", "yes", "paperItem006"})
        EXPECT_TRUE(has(stall.nodeNames, name)) << name;
    EXPECT_TRUE(has(stall.animationNames, "aniShowYes"));
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(has(stall.nodeNames, digits("flowerItem%03d", kind)));
        EXPECT_TRUE(has(stall.nodeNames, digits("ani_flower%03d", kind)));
        // Each flower has a second skeleton node with the suffix "_001", for example
        // ani_flower002_001 beside ani_flower002.
        EXPECT_TRUE(has(stall.nodeNames, digits("ani_flower%03d", kind) + "_001"));
    }
    for (int c = 1; c <= kColours; ++c) {
        // The fixed 0 and the two digits make a three-digit name: colour 3 is chrysanthemum003. It
        // must occur once per flower kind, thus five times, and a kind that lacks one colour shows
        // up as a count of 4.
        EXPECT_EQ(countOf(stall.nodeNames, digits("chrysanthemum0%02d", c)), 5u)
            << "colour " << c << " of every kind";
        EXPECT_TRUE(has(stall.nodeNames, digits("paper0%02d", c))) << c;
    }
    // Six items, 001 to 006: the five flower kinds and the paper.
    for (int item = 1; item <= 6; ++item)
        EXPECT_TRUE(has(stall.nodeNames, digits("%03d", item))) << "kind bar item " << item;
}

// Every colour a bar offers is a picture of its own, and the flowers and papers are told apart.
TEST(ParkResources, EveryColourOfEveryKindIsDrawn) {
    for (int kind = 1; kind <= 6; ++kind) {
        // Kind 6 has its colours in the paper folder, while kind 2 leads to flower002/. With five
        // colours each, 30 pictures are decoded.
        const std::string folder =
            kind == 6 ? "game/07_park/stall/paper/" : digits("game/07_park/stall/flower%03d/", kind);
        EXPECT_TRUE(decodePng(resourcesDir() / digits("game/07_park/stall/kind%03d.png", kind)).ok) << kind;
        for (int c = 1; c <= kColours; ++c) {
            const PngInfo png = decodePng(resourcesDir() / (folder + digits("%02d.png", c)));
            ASSERT_TRUE(png.ok) << folder << c << ": " << png.error;
            EXPECT_GT(png.opaquePixels, 1000u);
        }
    }
    for (const char* picture :
         {"bg", "effects001", "effects002", "effects003", "bubble", "love", "frame001", "frame002",
          "stall/bg", "stall/bottomBar001", "stall/bottomBar002", "stall/yes", "stall/close"}) {
        const PngInfo png = decodePng(resourcesDir() / (std::string("game/07_park/") + picture + ".png"));
        EXPECT_TRUE(png.ok) << picture << ": " << png.error;
    }
    const PngInfo bg = decodePng(resourcesDir() / "game/07_park/bg.png");
    // Pins the exact size of the background, so a picture cooked at another scale fails even
    // though it decodes.
    EXPECT_EQ(bg.width, 768u);
    EXPECT_EQ(bg.height, 1363u);
}

TEST(ParkResources, SpeechFramePicturesOfEveryFramedLine) {
    for (const char* name : {"mira005", "mira006", "mira007", "kevin001", "kevin002"}) {
        const PngInfo png = decodePng(resourcesDir() / (std::string("game/11_ui/flower/") + name + ".png"));
        ASSERT_TRUE(png.ok) << name << ": " << png.error;
        EXPECT_GT(png.opaquePixels, 200u) << name << " shows its words";
    }
}

// The bouquet's skeletons have a skin per colour and the idle loop; the hearts rise once; Kevin
// has the hand bone and the giving animation; Mira the bones her companions and the bouquet follow.
TEST(ParkResources, SkeletonsHaveTheSkinsBonesAndAnimationsTheDatePlays) {
    std::vector<std::string> bouquet = {"game/spine/park_paperBack/park_paperBack",
                                        "game/spine/park_paperUp/park_paperUp"};
    // The number occurs in the folder and in the file name, but digits() fills in one number per
    // call, so the path is joined from two calls: kind 3 gives park_flower003/park_flower003.
    for (int kind = 1; kind <= 5; ++kind)
        bouquet.push_back(digits("game/spine/park_flower%03d/park_flower", kind) + digits("%03d", kind));
    for (const std::string& path : bouquet) {
        SCOPED_TRACE(path);
        const CookedSkeleton skeleton = readSkeleton(path);
        ASSERT_NE(skeleton.data, nullptr);
        EXPECT_NE(skeleton.data->findAnimation("aniIdle"), nullptr);
        // Skins are named with two digits, "01" to "05", unlike the three-digit names of the
        // nodes.
        for (int c = 1; c <= kColours; ++c)
            EXPECT_NE(skeleton.data->findSkin(digits("%02d", c)), nullptr) << "skin " << c;
    }
    const CookedSkeleton hearts = readSkeleton("game/spine/park_hearts/park_hearts");
    ASSERT_NE(hearts.data, nullptr);
    // The hearts' animation is spelt with a small i and a 1, unlike the "aniIdle" of the other
    // skeletons.
    EXPECT_NE(hearts.data->findAnimation("aniidle1"), nullptr);

    const CookedSkeleton boy = readSkeleton("game/spine/boy/boy");
    ASSERT_NE(boy.data, nullptr);
    EXPECT_NE(boy.data->findBone("b10"), nullptr);
    for (const char* name : {"aniIdle", "aniSpecial"})
        EXPECT_NE(boy.data->findAnimation(name), nullptr) << name;
    const CookedSkeleton mira = readSkeleton("game/spine/mira/mira");
    ASSERT_NE(mira.data, nullptr);
    for (const char* bone : {"dog", "qiqiu"})
        EXPECT_NE(mira.data->findBone(bone), nullptr) << bone;
}

TEST(ParkResources, EffectsTheDateFires) {
    for (const char* name : {"show_001", "show_008_01", "show_008_02", "show_010", "show_012"})
        EXPECT_TRUE(fs::is_regular_file(resourcesDir() / "particles" / (std::string(name) + ".plist")))
            << name;
}

} // namespace
