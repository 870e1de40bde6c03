// The coffee shop's cooked resources: the names the date looks up in its four layouts, the recipe
// pictures it switches to by fruit, and the skins, slots and animations of its machines and drinks.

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

// Compares whole names, so asking for juice001 does not find juice001Ani.
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct CookedSkeleton {
    // Declared in the order they depend on each other; destruction runs backwards, so the atlas
    // outlives the factory and the factory outlives the data.
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<eng::skel::SkeletonData> data;
};
// The path names the skeleton without an extension, and both files share that stem. Without an
// atlas there is nothing to build attachments from, so it returns early with data null.
CookedSkeleton readSkeleton(const std::string& path) {
    CookedSkeleton out;
    out.atlas = eng::skel::Atlas::createFromFile((resourcesDir() / (path + ".atlas")).string(), nullptr);
    if (!out.atlas) return out;
    out.loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*out.atlas);
    eng::skel::SkeletonReader reader(*out.loader);
    out.data = reader.readSkeletonDataFile((resourcesDir() / (path + ".json")).string());
    return out;
}

// The star in the format takes the field width from the argument: digits(2, 3) gives 002. The
// buffer holds seven characters and the terminator; snprintf cuts off longer text.
std::string digits(int n, int width) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
}

// Each entry is both a node name in the juice layout and the file name of a recipe picture, so the
// spelling must match the resources exactly, straberry included.
const char* const kFruits[] = {"apple", "straberry", "pineapple", "kiwifruit", "grape", "orange", "dragonFruit", "carrot"};

TEST(CoffeeResources, LayoutsHoldTheNodesAndAnimationsTheDateLooksUp) {
    // This list and the coffee one are built in code because some of their names follow from the
    // fruits or from the numbers 1 to 4.
    std::vector<std::string> juiceNodes = {"tips", "tips001", "tips002", "tips003", "frame002", "lidArea", "juicerArea",
                                           "juicerAni", "cupScrollView", "hand", "close"};
    juiceNodes.insert(juiceNodes.end(), std::begin(kFruits), std::end(kFruits));
    std::vector<std::string> coffeeNodes = {"coffeMachine001Ani", "coffeMachine002Ani", "cupAni", "bottleAni", "switch001",
                                            "switch002", "bottleTouch", "on", "off", "frame002", "hand", "close"};
    // For n = 2 this adds cup002, juice002Ani and juice002BackAni to the juice list and cup002 to
    // the coffee list.
    for (int n = 1; n <= 4; ++n) {
        juiceNodes.push_back("cup" + digits(n, 3));
        juiceNodes.push_back("juice" + digits(n, 3) + "Ani");
        juiceNodes.push_back("juice" + digits(n, 3) + "BackAni");
        coffeeNodes.push_back("cup" + digits(n, 3));
    }
    // The table copies the two lists, so it has to come after the loop that completes them.
    const struct {
        const char* layout;
        std::vector<std::string> nodes;
        std::vector<std::string> animations;
    } cases[] = {
        {"game/json/03_show003.json",
         {"ani_girl", "ani_boy", "sign", "pos001", "pos002", "mouth001", "mouth002", "camera", "map"},
         {}},
        {"game/json/03_show004.json", {"close", "coffe", "juice"}, {}},
        {"game/json/03_show005.json", juiceNodes, {"aniHand", "anihand002"}},
        {"game/json/03_show006.json", coffeeNodes, {"aniHand", "aniBottle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const LayoutInfo info = readLayout(resourcesDir() / c.layout);
        // The fatal check leaves the test at the first layout that cannot be read; a missing name
        // below only records a failure and the loop goes on.
        ASSERT_TRUE(info.ok) << info.error;
        for (const std::string& node : c.nodes)
            EXPECT_TRUE(has(info.nodeNames, node)) << node;
        for (const std::string& animation : c.animations)
            EXPECT_TRUE(has(info.animationNames, animation)) << animation;
        for (const std::string& file : info.files)
            EXPECT_TRUE(fs::exists(resourcesDir() / file)) << file;
    }
}

// The recipe card shows, for each of its three places, the picture of the recipe's fruit from the
// folder of the picture it starts with.
TEST(CoffeeResources, EveryFruitHasItsRecipePicture) {
    for (const char* fruit : kFruits) {
        // The name is used unchanged: grape is looked for as game/03_coffee/tips/grape.png.
        const PngInfo png = decodePng(resourcesDir() / (std::string("game/03_coffee/tips/") + fruit + ".png"));
        EXPECT_TRUE(png.ok) << fruit << ": " << png.error;
        // Decoding alone would accept a fully transparent picture, hence the lower bound on opaque
        // pixels.
        EXPECT_GT(png.opaquePixels, 1000u) << fruit;
    }
}

TEST(CoffeeResources, MachinesAndDrinksHaveTheirSkinsSlotsAndAnimations) {
    // An empty list leaves that kind unchecked for the skeleton; mira, for instance, is searched
    // for its two animations and for no skin or slot.
    const struct {
        const char* skeleton;
        std::vector<std::string> animations;
        std::vector<std::string> skins;
        std::vector<std::string> slots;
    } cases[] = {
        {"game/spine/coffee/coffee_juicer/coffee_juicer",
         {"aniJuicer02", "aniFruitJuice", "aniFruitJuice2"},
         {"juice01", "juice02", "juice03", "juice04"},
         {}},
        {"game/spine/coffee/coffee_machine/coffee_machine", {"aniIdle02", "aniIdle03"}, {}, {"kafeiji03"}},
        {"game/spine/coffee/coffee_steam/coffee_steam", {"aniIdle02", "aniIdle03"}, {}, {}},
        {"game/spine/coffee/coffee_cup/coffee_cup", {"aniIdle02", "aniIdle03"}, {"skin01", "skin02", "skin03", "skin04"}, {"d03"}},
        {"game/spine/coffee/coffee_beans/coffee_beans", {"aniIdle02"}, {}, {}},
        {"game/spine/coffee/coffee_glass001/coffee_glass001", {"aniJuice02", "aniJuice03"}, {"01", "02", "03", "04"}, {}},
        {"game/spine/coffee/coffee_glass002/coffee_glass002", {"aniJuice02", "aniJuice03"}, {"01", "02", "03", "04"}, {}},
        {"game/spine/coffee/coffee_glass003/coffee_glass003", {"aniJuice02", "aniJuice03"}, {"01", "02", "03", "04"}, {}},
        {"game/spine/coffee/coffee_glass004/coffee_glass004", {"aniJuice02", "aniJuice03"}, {"01", "02", "03", "04"}, {}},
        {"game/spine/mira/mira", {"aniSit", "aniDrink"}, {}, {}},
        {"game/spine/boy/boy", {"aniSit", "aniDrink"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skeleton);
        const CookedSkeleton skeleton = readSkeleton(c.skeleton);
        // The lookups need loaded data, so a skeleton that fails to load ends the test, and those
        // after it in the table are not reached.
        ASSERT_NE(skeleton.data, nullptr);
        for (const std::string& animation : c.animations)
            EXPECT_NE(skeleton.data->findAnimation(animation), nullptr) << animation;
        for (const std::string& skin : c.skins)
            EXPECT_NE(skeleton.data->findSkin(skin), nullptr) << skin;
        for (const std::string& slot : c.slots)
            EXPECT_NE(skeleton.data->findSlot(slot), nullptr) << slot;
    }
}

} // namespace
