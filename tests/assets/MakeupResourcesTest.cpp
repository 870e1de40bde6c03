// The beauty salon's resources: the nodes its code looks up in its layouts, and the pictures it
// makes names for at run time (colour variants, open boxes, the lash styles of each mascara).

#include "ResourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds the numbered names of the salon's nodes and pictures and checks them against the cooked
// resources. The helper below joins head, zero-padded number and tail, so ("page", 3, 2, "") gives
// "page03", and the default tail turns a name into a picture file. One test hands lists of such
// names to expectNodes(), which reads a layout and searches its node names. The other collects
// picture paths in one list and decodes them at the end.
std::string numbered(const std::string& head, int n, int digits, const std::string& tail = ".png") {
    char text[8];
    std::snprintf(text, sizeof text, "%0*d", digits, n);
    return head + text + tail;
}

// A layout that cannot be read ends only this helper, since a fatal assertion returns from the
// function it stands in. The caller goes on to its next layout, so one run can report several
// broken ones.
void expectNodes(const std::string& layout, const std::vector<std::string>& names) {
    const sdassets::LayoutInfo info = sdassets::readLayout(sdassets::resourcesDir() / layout);
    ASSERT_TRUE(info.ok) << layout << ": " << info.error;
    for (const std::string& name : names)
        EXPECT_NE(std::find(info.nodeNames.begin(), info.nodeNames.end(), name), info.nodeNames.end())
            << layout << " has no node " << name;
}

TEST(MakeupResources, LayoutsHoldTheNodesTheCodeLooksUp) {
    std::vector<std::string> scene = {"scroll_layer", "scroll", "scroll_thumb_layer", "slide_bar", "girl",
                                      "next",         "camera", "reset"};
    for (int page = 1; page <= 9; ++page) scene.push_back(numbered("page", page, 2, ""));
    for (const char* bar : {"eyeScroll001", "eyeBrowScroll002", "eyeLinerScroll003", "eyeShadowScroll004",
                            "mascaraScroll005", "hairScroll006"})
        scene.push_back(bar);
    expectNodes("game/json/02_makeup.json", scene);
    expectNodes("game/json/02_makeup_girl.json",
                {"face", "eye", "eye_01", "modelHair", "hair", "model", "faceRect", "facial", "eyeBrow_01",
                 "eyeLiner_01", "eyeShadow", "mascara", "blusherMatte", "blusherBlink", "lipMatte", "lipBlik",
                 "eyebrow"});

    const std::vector<std::string> cleaning = {"cleanBottle", "cotton", "cottonShadow"};
    // The names come by value so that the cleaning nodes can be appended without touching the
    // caller's list. The number picks the layout: 4 reads game/json/02_makeup_page04.json. Pass
    // false for a page without the cotton and its bottle.
    auto page = [&](int n, std::vector<std::string> names, bool cotton = true) {
        if (cotton) names.insert(names.end(), cleaning.begin(), cleaning.end());
        expectNodes(numbered("game/json/02_makeup_page", n, 2, ".json"), names);
    };
    page(1, {"foundationBox_close", "sponge", "spongeShadow", "powderBox_close", "powderBox_open", "powderBrush",
             "brushShadow"});
    page(2, {"eyeBrowBox_close", "eyeBrowBox_open", "eyeBrowBrush", "shadow", "eyeBox_close", "eyeBox_open"});
    page(3, {"eyeLinerBox", "brush", "brushShadow01", "eyeShadowBox_close", "eyeShadowBox_open", "eyeShadowBrush",
             "brushShadow"});
    // The loops below fill one list per page: mascara gets 4 x 3 = 12 names, matte and shimmer 5 x
    // 3 = 15 each, lips and glosses 7 x 2 = 14 each. Changing the number of colours of a tool
    // means changing its loop bound here and the matching series in the picture test.
    std::vector<std::string> mascara, matte, shimmer, lips, glosses;
    for (int i = 1; i <= 4; ++i)
        for (const char* head : {"mascaraBox_", "brush_", "brushShadow_"}) mascara.push_back(numbered(head, i, 2, ""));
    for (int i = 1; i <= 5; ++i) {
        for (const char* head : {"blusherMatte_", "brush_", "brushShadow_"}) matte.push_back(numbered(head, i, 2, ""));
        for (const char* head : {"blusherBlink_", "brush_", "brushShadow_"})
            shimmer.push_back(numbered(head, i, 2, ""));
    }
    for (int i = 1; i <= 7; ++i) {
        for (const char* head : {"lipMatte_", "brushShadow_"}) lips.push_back(numbered(head, i, 2, ""));
        for (const char* head : {"lipBlink_", "brushShadow_"}) glosses.push_back(numbered(head, i, 2, ""));
    }
    page(4, mascara);
    page(5, matte);
    page(6, shimmer);
    page(7, lips);
    page(8, glosses);
    page(9, {"comb"}, false);
}

TEST(MakeupResources, PicturesNamedAtRunTimeExistAndShowSomething) {
    const std::string girl = "game/03_makeup/00_girl/";
    std::vector<std::string> files = {"button/reset.png", "button/map.png", "game/03_makeup/next.png"};
    // Appends head plus 1 to count: "eye_" with 6 and 3 digits adds eye_001.png up to eye_006.png.
    auto series = [&](const std::string& head, int count, int digits) {
        for (int i = 1; i <= count; ++i) files.push_back(numbered(head, i, digits));
    };
    series(girl + "eye_", 6, 3);
    series(girl + "hair_", 6, 3);
    series(girl + "eyeBrow_", 5, 3);
    series(girl + "eyeLiner_", 5, 3);
    series(girl + "eyeShadow_", 6, 3);
    series(girl + "blusherMatte_", 5, 3);
    series(girl + "blusherBlink_", 5, 3);
    series(girl + "lipMatte_", 7, 3);
    series(girl + "lipBlink_", 7, 3);
    for (int box = 1; box <= 4; ++box) {
        // Here the tail takes the place of ".png": box 1 gives "01facail_", and the series then
        // adds 001.png to 005.png. The spelling has to match the files on disk.
        series(girl + numbered("", box, 2, "facail_"), 5, 3);
        // The box number is not padded but the colour is, so the first file is wand1_01.png and
        // the last wand4_05.png, 20 in all.
        series("game/03_makeup/04_mascara/wand" + std::to_string(box) + "_", 5, 2);
    }
    series("game/03_makeup/02_eyebrow/eyeBrowBrush", 5, 2);
    series("game/03_makeup/03_eyes/linerBrush", 5, 2);
    series("game/03_makeup/03_eyes/shadowBrush", 6, 2);
    for (const char* box : {"01_foundation/powderBox", "02_eyebrow/eyeBox", "02_eyebrow/eyeBrowBox",
                            "03_eyes/eyeShadowBox"})
        for (const char* state : {"_close.png", "_open.png"})
            files.push_back(std::string("game/03_makeup/") + box + state);
    // Both columns are strings because the array holds only one element type; the count is turned
    // back into a number where the series is made.
    const char* bars[][2] = {{"eye", "6"}, {"eyeBrow", "5"}, {"eyeLiner", "5"},
                             {"eyeShadow", "6"}, {"mascara", "5"}, {"hair", "6"}};
    for (const auto& [bar, count] : bars) series(std::string("game/03_makeup/colors/") + bar + "/", std::atoi(count), 3);

    for (const std::string& file : files) {
        const sdassets::PngInfo png = sdassets::decodePng(sdassets::resourcesDir() / file);
        EXPECT_TRUE(png.ok) << file << ": " << png.error;
        // A picture can decode well and still be fully transparent, so its opaque pixels are
        // checked apart from the decoding.
        EXPECT_GT(png.opaquePixels, 0u) << file << " shows nothing";
    }
}

} // namespace
