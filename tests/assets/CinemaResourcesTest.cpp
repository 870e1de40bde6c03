// The cinema's cooked resources: the names the date looks up in its two layouts, the pictures its
// items switch to by number, the popcorn machine and the seated couple's animations.

#include "ResourceFiles.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sdassets;

namespace {

// The match is exact and case-sensitive, so a renamed node or file counts as missing.
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

/// A cooked skeleton read with the game's runtime; null when it does not load.
struct CookedSkeleton {
    // The order matters: members are destroyed last to first, so the data goes before the factory
    // that made its attachments, and the factory before the atlas it was built on.
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<eng::skel::SkeletonData> data;
};
// Takes a path without its extension and adds .atlas and .json to it. Either file failing leaves
// data null, so callers test that one member.
CookedSkeleton readSkeleton(const std::string& path) {
    CookedSkeleton out;
    out.atlas = eng::skel::Atlas::createFromFile((resourcesDir() / (path + ".atlas")).string(), nullptr);
    if (!out.atlas) return out;
    // The factory is given the atlas object on the heap, so returning the struct, which moves only
    // the pointers, leaves that object where it is.
    out.loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*out.atlas);
    eng::skel::SkeletonReader reader(*out.loader);
    out.data = reader.readSkeletonDataFile((resourcesDir() / (path + ".json")).string());
    return out;
}

// Pads with zeros to three digits, the way the picture files are numbered: 7 gives 007 and 12
// gives 012.
std::string three(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

TEST(CinemaResources, LayoutsHoldTheNodesAndAnimationsTheDateLooksUp) {
    const struct {
        const char* layout;
        std::vector<std::string> nodes;
        std::vector<std::string> animations;
    } cases[] = {
        {"game/json/03_show001.json",
         {"popcorn_001", "popcorn_002", "cup001", "cup002", "drink001", "drink002", "dessert001", "dessert002",
          "emptycup001", "emptycup002", "emptydrink001", "emptydrink002", "eatArea", "eatArea002", "hand_boy",
          "hand_girl", "love", "camera", "map", "adsLayer", "ani_girl", "ani_boy"},
         {"hand_boy"}},
        {"game/json/03_show002.json",
         {"ani_machine", "touch01", "touch02", "popcorn", "drink", "dessert", "cup001", "cup002", "frame002", "on",
          "off", "hand", "close", "cupScrollView", "dessertScrollView", "drinkScrollView"},
         {"aniTip001", "aniTip002", "aniCupIn", "aniCornIn", "aniCornMoveIn", "aniDrinkMoveIn", "aniShowNext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const LayoutInfo info = readLayout(resourcesDir() / c.layout);
        // An unreadable layout ends the whole test, later layouts included; the name checks below
        // carry on after a failure, so one run lists each missing name.
        ASSERT_TRUE(info.ok) << info.error;
        for (const std::string& node : c.nodes)
            EXPECT_TRUE(has(info.nodeNames, node)) << node;
        for (const std::string& animation : c.animations)
            EXPECT_TRUE(has(info.animationNames, animation)) << animation;
        // The layout's own file list is followed too, which catches a picture it refers to that is
        // not among the resources.
        for (const std::string& file : info.files)
            EXPECT_TRUE(fs::exists(resourcesDir() / file)) << file;
    }
}

// A chosen item's number replaces the number in the preview's, the served snack's and the empty
// one's picture, so every number of a bar needs all of them; the bars' cards are named by number.
TEST(CinemaResources, EveryItemOfTheCounterHasItsPictures) {
    const LayoutInfo counter = readLayout(resourcesDir() / "game/json/03_show002.json");
    ASSERT_TRUE(counter.ok) << counter.error;
    const struct {
        const char* thumbs;
        std::vector<std::string> pictures; // with NNN for the number
    } bars[] = {
        {"game/03_show/counter/thumbCup/", {"game/03_show/box/fullNNN.png", "game/03_show/box/emptyNNN.png"}},
        {"game/03_show/counter/thumbDessert/", {"game/03_show/dessert/NNN.png"}},
        {"game/03_show/counter/thumbDrink/", {"game/03_show/drink/fullNNN.png", "game/03_show/drink/emptyNNN.png"}},
    };
    for (const auto& bar : bars) {
        int items = 0;
        // Numbers may have gaps: 1 to 20 are tried and those without a card in the layout are
        // passed over. Card 000 is outside the range and is checked on its own at the end.
        for (int n = 1; n <= 20; ++n) {
            const std::string thumb = bar.thumbs + three(n) + ".png";
            if (!has(counter.files, thumb)) continue;
            ++items;
            EXPECT_TRUE(decodePng(resourcesDir() / thumb).ok) << thumb;
            // Copied by value, as the replacement below would otherwise use up the NNN that the
            // next number needs.
            for (std::string picture : bar.pictures) {
                // For cup 7, box/fullNNN.png becomes box/full007.png. Each pattern must contain
                // NNN, since replace throws when find comes back with npos.
                picture.replace(picture.find("NNN"), 3, three(n));
                const PngInfo png = decodePng(resourcesDir() / picture);
                EXPECT_TRUE(png.ok) << picture << ": " << png.error;
                // A picture can decode and still be blank, so a minimum of opaque pixels is asked
                // for as well.
                EXPECT_GT(png.opaquePixels, 500u) << picture;
            }
        }
        // Without this, a bar whose cards were renamed or removed would match no number and pass
        // with nothing checked.
        EXPECT_GE(items, 4) << bar.thumbs;
    }
    EXPECT_TRUE(has(counter.files, "game/03_show/counter/thumbDessert/000.png")) << "the no-dessert card";
}

TEST(CinemaResources, MachineAndCoupleHaveTheirSlotsAndAnimations) {
    const CookedSkeleton machine = readSkeleton("game/spine/popcorn/machine");
    // Stops here on a failed load, as the lookups below go through this pointer.
    ASSERT_NE(machine.data, nullptr);
    for (const char* slot : {"03", "04"})
        EXPECT_NE(machine.data->findSlot(slot), nullptr) << slot;
    for (const char* animation : {"aniIdle", "aniPopcorn01_2", "aniPopcorn02_2"})
        EXPECT_NE(machine.data->findAnimation(animation), nullptr) << animation;

    for (const char* figure : {"game/spine/mira/mira", "game/spine/boy/boy"}) {
        SCOPED_TRACE(figure);
        const CookedSkeleton couple = readSkeleton(figure);
        ASSERT_NE(couple.data, nullptr);
        for (const char* animation : {"aniIdle", "aniWalk", "aniSit", "aniEat", "aniDrink"})
            EXPECT_NE(couple.data->findAnimation(animation), nullptr) << animation;
    }
}

} // namespace
