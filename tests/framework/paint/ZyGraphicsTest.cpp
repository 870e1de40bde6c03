/*
 * Exercises flood fill, colour matching, pixel access and alpha premultiplication on tiny
 * in-memory images. Fill pictures are written as rows of characters, turned into an image, changed
 * in place by the call under test and read back as characters, so a failed comparison prints as
 * two drawings. The pixel and alpha tests compare raw colours instead, since the characters can
 * name just four of them.
 */
#include "framework/paint/ZyGraphics.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::RgbaColor;

constexpr RgbaColor kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

/// A picture drawn as text: '#' black border, '.' white, 'g' a near-black grey, 'r' red.
eng::Image* picture(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    const int h = int(rows.size()), w = int(rows[0].size());
    eng::Image* image = eng::Image::create();
    EXPECT_TRUE(image->initWithColor(w, h, kWhite, false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            if (c == '#') image->setPixel(x, y, kBlack);
            // Grey is 6 + 6 + 6 = 18 away from black in total, so a tolerance of 20 takes it for a
            // border and 0 does not.
            if (c == 'g') image->setPixel(x, y, {6, 6, 6, 255});
            if (c == 'r') image->setPixel(x, y, kRed);
        }
    return image;
}

// Reverses `picture`. Grey is recognised by its red channel alone, and any other colour becomes
// '?', so an unexpected pixel shows up in the comparison.
std::vector<std::string> text(const eng::Image* image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) {
            const RgbaColor c = ZyGraphics::getImagePointColor(image, x, y);
            row += c == kBlack ? '#' : c == kRed ? 'r' : c == kWhite ? '.' : c.r == 6 ? 'g' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

class ZyGraphicsTest : public ::testing::Test {
protected:
    // The tests never release the images they create; the pool is a fixture member, so it outlives
    // the test body.
    eng::AutoreleasePool m_pool;
};

TEST_F(ZyGraphicsTest, FloodFillStopsAtBorders) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        eng::Vec2 seed;
        int tolerance;
        std::vector<std::string> out;
    };
    const std::vector<Case> cases = {
        {"a ring keeps the outside",
         {"........", ".######.", ".#....#.", ".#.##.#.", ".#....#.", ".######.", "........"},
         {2, 2},
         0,
         {"........", ".######.", ".#rrrr#.", ".#r##r#.", ".#rrrr#.", ".######.", "........"}},
        // A U-shaped region reaches every branch, going back up from the bottom row.
        {"branches above and below are found",
         {"#.#.#", "#.#.#", "#...#", "#####"},
         {1, 0},
         0,
         {"#r#r#", "#r#r#", "#rrr#", "#####"}},
        // Regions touching the picture's top and bottom rows fill there too.
        {"edge rows fill", {"...", "#.#", "..."}, {1, 1}, 0, {"rrr", "#r#", "rrr"}},
        {"grey passes for a border within the tolerance", {"..g..", "..g.."}, {0, 0}, 20, {"rrg..", "rrg.."}},
        {"but not without it", {"..g..", "..g.."}, {0, 0}, 0, {"rrrrr", "rrrrr"}},
        {"a seed on a border fills nothing", {".#."}, {1, 0}, 0, {".#."}},
        {"a seed outside the picture is clamped into it", {"..#.."}, {-5, 30}, 0, {"rr#.."}},
    };
    for (const Case& c : cases) {
        eng::Image* image = picture(c.in);
        // The picture is filled in place, so each case needs a fresh image.
        ZyGraphics::fillColor(image, c.seed, kRed, kBlack, c.tolerance);
        EXPECT_EQ(text(image), c.out) << c.name;
    }
}

TEST_F(ZyGraphicsTest, FillWithSeveralBorderColoursAndAFilledRegion) {
    eng::Image* image = picture({"..r..", "..#..", "..r.."});
    ZyGraphics::fillColor(image, {0, 0}, kRed, std::vector<RgbaColor>{kBlack}, 0);
    EXPECT_EQ(text(image), (std::vector<std::string>{"rrrrr", "rr#rr", "rrrrr"})) << "red is no border";
    // Filling again with the same colour is a no-op, not an endless loop.
    ZyGraphics::fillColor(image, {0, 0}, kRed, std::vector<RgbaColor>{kBlack}, 0);
    EXPECT_EQ(text(image)[0], "rrrrr");
    // Black is both the fill and a border here. Column 2 reads red, black, red and forms a closed
    // wall, so the fill from the left never reaches the right half.
    eng::Image* walls = picture({"..r..", "..#..", "..r.."});
    ZyGraphics::fillColor(walls, {0, 1}, kBlack, std::vector<RgbaColor>{kBlack, kRed}, 0);
    EXPECT_EQ(text(walls), (std::vector<std::string>{"##r..", "###..", "##r.."}));
}

TEST_F(ZyGraphicsTest, ColourMatchSumsChannelDifferences) {
    // A colour matches if it is near enough to any one entry. {2, 1, 1, 1} is far from the first
    // but 2 + 1 + 1 + 1 = 5 from the second.
    const std::vector<RgbaColor> list = {{100, 100, 100, 255}, {0, 0, 0, 0}};
    struct Case {
        RgbaColor colour;
        int tolerance;
        bool match;
    };
    // The tolerance bounds the sum, not each channel: {103, 98, 100} is 3 + 2 = 5 away and passes
    // at 5, {103, 97, 100} is 6 away and fails. {200, 200, 200, 200} is within 100 of the first
    // entry in every channel, yet 355 away in total.
    const Case cases[] = {
        {{100, 100, 100, 255}, 0, true}, {{101, 100, 100, 255}, 0, false}, {{103, 98, 100, 255}, 5, true},
        {{103, 97, 100, 255}, 5, false}, {{2, 1, 1, 1}, 5, true},          {{200, 200, 200, 200}, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZyGraphics::ccc4BEqual(c.colour, list, c.tolerance), c.match)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << "," << int(c.colour.a);
    // With no colours to compare against nothing matches, however wide the tolerance.
    EXPECT_FALSE(ZyGraphics::ccc4BEqual(kRed, {}, 1000));
}

TEST_F(ZyGraphicsTest, PixelAccessStaysInsideThePicture) {
    eng::Image* image = picture({"...", "..."});
    RgbaColor out{1, 2, 3, 4};
    EXPECT_TRUE(ZyGraphics::setPointColor(image, 2, 1, kRed));
    EXPECT_TRUE(ZyGraphics::getPointColor(image, 2, 1, out));
    EXPECT_EQ(out, kRed);
    // Pixels are stored row by row, four bytes each with red first: (2, 1) in a picture 3 wide
    // starts at byte (2 + 3) * 4 = 20.
    EXPECT_EQ(image->getData()[(2 + 1 * 3) * 4 + 0], 255);
    EXPECT_EQ(image->getData()[(2 + 1 * 3) * 4 + 1], 0);
    // One step beyond each of the four sides of the 3 by 2 picture.
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_FALSE(ZyGraphics::setPointColor(image, x, y, kBlack));
        EXPECT_FALSE(ZyGraphics::getPointColor(image, x, y, out));
        // This getter has no success flag, so transparent black stands for a position outside.
        EXPECT_EQ(ZyGraphics::getImagePointColor(image, x, y), (RgbaColor{0, 0, 0, 0}));
    }
    ZyGraphics::setImagePointColor(image, 0, 0, kBlack);
    EXPECT_EQ(text(image), (std::vector<std::string>{"#..", "..r"}));
    EXPECT_FALSE(ZyGraphics::getPointColor(nullptr, 0, 0, out));
    ZyGraphics::fillColor(nullptr, {0, 0}, kRed, kBlack, 0); // logged, nothing to do
}

TEST_F(ZyGraphicsTest, PremultiplyAndBack) {
    struct Case {
        RgbaColor straight, premultiplied;
    };
    // Each colour channel becomes channel * alpha / 255: 200 * 128 / 255 is 100.4, stored as 100.
    // Alpha 51 is exactly a fifth, so 10, 20, 30 become 2, 4, 6.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{255, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 51}, {2, 4, 6, 51}},
    };
    for (const Case& c : cases) {
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithColor(1, 1, c.straight, false));
        ZyGraphics::blendAlpha(image);
        EXPECT_EQ(image->getPixel(0, 0), c.premultiplied);
        ZyGraphics::unblendAlpha(image);
        const RgbaColor back = image->getPixel(0, 0);
        // Zero alpha has lost its colour for good, and it would also divide by zero in the slack
        // below.
        if (c.straight.a == 0) {
            EXPECT_EQ(back, c.premultiplied) << "transparent pixels are left alone";
        } else {
            // Premultiplying loses the low bits of faint pixels; coming back is within a step of alpha.
            const int slack = 255 / c.straight.a + 1;
            // The slack grows as alpha falls: 2 at alpha 255 or 128, 6 at alpha 51.
            EXPECT_NEAR(back.r, c.straight.r, slack);
            EXPECT_NEAR(back.g, c.straight.g, slack);
            EXPECT_NEAR(back.b, c.straight.b, slack);
            EXPECT_EQ(back.a, c.straight.a);
        }
    }
}

} // namespace
