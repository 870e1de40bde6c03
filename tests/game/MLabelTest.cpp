/*
 * Checks a rolling number counter on three levels: one column, the counter made of such columns,
 * and the pixels they draw. A column holds a strip of twenty digit nodes, 0 to 9 twice, and moves
 * it down one cell per digit behind a clip. The second copy lets a roll from 9 to 0 go on forward
 * before the strip jumps back. Digit pictures are written to a temporary folder on the search
 * path, and frames are stepped on a virtual clock, so rolls can be followed frame by frame.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"
#include "TestMedia.h"

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "game/MLabel.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace {

using eng::RgbaColor;
using eng::Vec2;
using eng::test::pixelAt;
using eng::test::str;

/// A distinct opaque colour per digit so a read-back pixel tells which digit is drawn there.
RgbaColor digitColor(int d) {
    // For 0 to 9 red runs from 20 to 227 and green from 230 down to 41, both within a byte.
    // Neighbours differ by 23 in red, 21 in green and 160 in blue; digit 3 is (89, 167, 40).
    return RgbaColor{static_cast<uint8_t>(20 + d * 23), static_cast<uint8_t>(230 - d * 21),
                     static_cast<uint8_t>(d % 2 ? 40 : 200), 255};
}

/// The real frame loop on a virtual clock, headless GL, and digit pictures written to a temporary
/// folder that sits in front of the search paths.
class MLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with a null
        // m_scene.
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        m_scene = m_harness.runScene();
    }
    // Tests write the same file names with other sizes. Pictures left in the cache could stand in
    // for the new files.
    void TearDown() override { eng::TextureCache::getInstance().removeAllTextures(); }

    /// Digit pictures "digits/num0.png" … "digits/num9.png", each `side` square in its own colour,
    /// except the sizes given in `sizes` (digit, width, height).
    void writeDigits(int side, const std::vector<std::array<int, 3>>& sizes = {}, int skip = -1) {
        // A `skip` of -1 matches no digit, so the default writes them all. Entries in `sizes`
        // replace both width and height of their digit.
        for (int d = 0; d < 10; ++d) {
            if (d == skip) continue;
            int w = side, h = side;
            for (const auto& s : sizes)
                if (s[0] == d) w = s[1], h = s[2];
            ASSERT_TRUE(sdtest::writeSolidPng(m_folder / ("digits/num" + std::to_string(d) + ".png"), w, h,
                                              digitColor(d)));
        }
    }

    /// Count of pixels with any coverage inside and outside the square of `side` centred at `c`.
    static std::pair<int, int> coverage(const eng::Image& frame, Vec2 c, int side, int width, int height) {
        int inside = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (pixelAt(frame, x, y).a == 0) continue;
                // Pixels are judged by their centre, hence the 0.5. A side of 24 around (40, 30)
                // takes in x 28 to 52 and y 18 to 42.
                const bool in = x + 0.5f >= c.x - side / 2.f && x + 0.5f <= c.x + side / 2.f &&
                                y + 0.5f >= c.y - side / 2.f && y + 0.5f <= c.y + side / 2.f;
                (in ? inside : outside)++;
            }
        return {inside, outside};
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
    // Must stay above m_search, whose initializer reads its path. Members are destroyed in
    // reverse, so the search path is taken away before the folder.
    sdtest::TempFolder m_folder;
    sdtest::ScopedSearchPath m_search{m_folder.path()};
};

TEST_F(MLabelTest, PictureColumnShowsExactlyTheCurrentDigit) {
    writeDigits(20);
    MLabelSingle* column = MLabelSingle::create(std::string("digits/num"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getMode(), MLabelSingle::kModePicture);
    EXPECT_FLOAT_EQ(column->getFontSize(), 20.f);
    // Node 13 is the 3 of the second copy and uses the same picture as node 3.
    EXPECT_EQ(dynamic_cast<ZySprite*>(column->getDigitNode(13))->getSpriteFileName(), "digits/num3.png");

    eng::Node* root = eng::Node::create();
    root->addChild(column);
    // The cell of 20 then covers x 22 to 42 and y 14 to 34, which the pixel positions below rely
    // on.
    column->setPosition({32.f, 24.f});
    // Drawn after the column: the clip must be over by then.
    eng::ColorLayer* after = eng::ColorLayer::create(RgbaColor{255, 0, 255, 255}, 6.f, 64.f);
    after->setPosition({58.f, 0.f});
    // The higher Z order makes this layer draw after the column. It covers x 58 to 64, outside the
    // column's cell, so it shows only if the clip has ended.
    root->addChild(after, 5);
    // Digits 0, 1 and 2 of the strip would land at y 24, 44 and 64 without the clip.
    for (int digit : {0, 3, 9, 1}) {
        column->setNumber(digit, false);
        eng::Image* frame = eng::test::renderNode(*root, 64, 64);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(eng::test::near(pixelAt(*frame, 32, 24), digitColor(digit)))
            << "digit " << digit << " centre: " << str(pixelAt(*frame, 32, 24));
        // Just inside the lower left corner of the cell: the clip must not cut into the digit.
        EXPECT_TRUE(eng::test::near(pixelAt(*frame, 23, 16), digitColor(digit)))
            << "digit " << digit << " corner";
        // Points above, further above, below, right and left of the cell. The strip's other digits
        // would show in the first three.
        for (Vec2 p : {Vec2{32, 40}, Vec2{32, 50}, Vec2{32, 8}, Vec2{45, 24}, Vec2{18, 24}})
            EXPECT_EQ(pixelAt(*frame, static_cast<int>(p.x), static_cast<int>(p.y)).a, 0)
                << "digit " << digit << " leaks at " << p.x << "," << p.y << ": "
                << str(pixelAt(*frame, static_cast<int>(p.x), static_cast<int>(p.y)));
        EXPECT_TRUE(eng::test::near(pixelAt(*frame, 61, 60), RgbaColor{255, 0, 255, 255}))
            << "a later sibling is clipped: " << str(pixelAt(*frame, 61, 60));
        if (digit == 3) eng::test::dumpImage(*frame, "mlabel_column_3");
    }
}

TEST_F(MLabelTest, ClipNestsInsideAnOuterClipAndEndsAfterTheColumn) {
    writeDigits(20);
    eng::Node* root = eng::Node::create();
    // An outer clip covering only the left half of the cell.
    ZyLayer* outer = ZyLayer::create();
    ASSERT_NE(outer, nullptr);
    // The outer clip ends at x 32 and the cell covers 22 to 42, so only 22 to 32 may show. A
    // column that replaced the outer clip with its own would also draw at 38.
    outer->setClipArea({0.f, 0.f, 32.f, 64.f}, false);
    root->addChild(outer);
    MLabelSingle* column = MLabelSingle::create(std::string("digits/num"));
    ASSERT_NE(column, nullptr);
    column->setPosition({32.f, 32.f});
    outer->addChild(column);
    // Drawn after the column, outside every clip: must cover the whole right edge strip.
    eng::ColorLayer* after = eng::ColorLayer::create(RgbaColor{255, 0, 255, 255}, 8.f, 64.f);
    after->setPosition({56.f, 0.f});
    root->addChild(after, 5);

    eng::Image* frame = eng::test::renderNode(*root, 64, 64);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(eng::test::near(pixelAt(*frame, 26, 32), digitColor(0))) << str(pixelAt(*frame, 26, 32));
    EXPECT_EQ(pixelAt(*frame, 38, 32).a, 0)
        << "right half is outside the outer clip: " << str(pixelAt(*frame, 38, 32));
    EXPECT_EQ(pixelAt(*frame, 26, 50).a, 0) << "digit 1 leaks above the cell";
    // Bottom, middle and top of the strip at the edge, since a clip left on could cut off just
    // part of the height.
    for (int y : {2, 32, 62})
        EXPECT_TRUE(eng::test::near(pixelAt(*frame, 60, y), RgbaColor{255, 0, 255, 255}))
            << "a later sibling is still clipped at y " << y << ": " << str(pixelAt(*frame, 60, y));
}

TEST_F(MLabelTest, TextColumnDrawsOnlyInsideItsCell) {
    MLabelSingle* column = MLabelSingle::create(24.f);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getMode(), MLabelSingle::kModeText);
    // Node 17 is the 7 of the second copy and stands 17 cells up, at 17 × 24 = 408.
    auto* label = dynamic_cast<eng::Label*>(column->getDigitNode(17));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "7");
    EXPECT_FLOAT_EQ(label->getPosition().y, 17 * 24.f);

    eng::Node* root = eng::Node::create();
    root->addChild(column);
    column->setPosition({40.f, 30.f});
    for (int digit : {0, 8}) {
        column->setNumber(digit, false);
        eng::Image* frame = eng::test::renderNode(*root, 80, 80);
        ASSERT_NE(frame, nullptr);
        const auto [inside, outside] = coverage(*frame, {40.f, 30.f}, 24, 80, 80);
        // The exact shape depends on the font, so a small number of pixels is enough to show that
        // something was drawn.
        EXPECT_GT(inside, 10) << "digit " << digit << " draws nothing in its cell";
        EXPECT_EQ(outside, 0) << "digit " << digit << " draws outside its cell";
        if (digit == 8) eng::test::dumpImage(*frame, "mlabel_text_8");
    }
    // Without the clip the neighbouring digits would show: the strip really holds them.
    column->setFontColor(eng::RgbColor{255, 0, 0});
    // The colour reaches the digits that are not showing as well, so a roll does not bring up one
    // in the old colour.
    EXPECT_EQ(column->getDigitNode(4)->getColor(), (eng::RgbColor{255, 0, 0}));
}

TEST_F(MLabelTest, PictureCellIsTheLargestDigitSide) {
    writeDigits(16, {{7, 18, 26}, {2, 30, 10}});
    MLabelSingle* column = MLabelSingle::create(std::string("digits/num"));
    ASSERT_NE(column, nullptr);
    // The 30 is the width of digit 2, larger than the height 26 of digit 7 and the 16 of the
    // others. Width and height both count, so no digit is cut by its square cell.
    EXPECT_FLOAT_EQ(column->getFontSize(), 30.f);
    for (int i : {0, 1, 19})
        EXPECT_EQ(column->getDigitNode(i)->getPosition(), (Vec2{0.f, i * 30.f})) << "node " << i;
}

TEST_F(MLabelTest, MissingDigitPictureFailsCleanly) {
    // All digits but 6 exist, so a single gap is enough to refuse the column and the whole
    // counter.
    writeDigits(16, {}, 6);
    sdtest::LogCapture log;
    EXPECT_EQ(MLabelSingle::create(std::string("digits/num")), nullptr);
    EXPECT_EQ(MLabel::create(std::string("digits/num")), nullptr);
    EXPECT_TRUE(log.contains({"digits/num6.png"}, eng::LogLevel::Error));
}

TEST_F(MLabelTest, UpdateNumberSetsEachColumnFromAFreshCounter) {
    struct Case {
        int number;
        std::array<int, 3> digits;
    };
    for (const Case& c : std::vector<Case>{{0, {0, 0, 0}},
                                           {7, {0, 0, 7}},
                                           {42, {0, 4, 2}},
                                           {305, {3, 0, 5}},
                                           {999, {9, 9, 9}},
                                           {1000, {0, 0, 0}},
                                           {-4, {0, 0, 0}}}) {
        // A new counter per case starts at 000. 1000 and -4 are refused and leave it there, which
        // is why they expect zeros.
        MLabel* counter = MLabel::create(30.f);
        ASSERT_NE(counter, nullptr);
        ASSERT_EQ(counter->getColumnCount(), 3);
        counter->updateNumber(c.number, false);
        for (int i = 0; i < 3; ++i) {
            MLabelSingle* column = counter->getColumn(i);
            EXPECT_EQ(column->getCurrentIndex(), c.digits[i]) << c.number << " column " << i;
            // The strip moves down by one cell per digit: for the 5 of 305 it stands at -30 × 5 =
            // -150.
            EXPECT_FLOAT_EQ(column->getStrip()->getPosition().y, -30.f * c.digits[i])
                << c.number << " column " << i;
        }
    }
    MLabel* counter = MLabel::create(30.f);
    // A text column is 0.6 × 30 = 18 wide, which gives x -27, -9 and 9.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(counter->getColumn(i)->getPosition().x, 0.6f * 30.f * (i - 1.5f));
}

TEST_F(MLabelTest, CountingUpAndDownAlwaysShowsTheNumber) {
    MLabel* counter = MLabel::create(30.f);
    ASSERT_NE(counter, nullptr);
    // Puts the number together from the columns, left to right: 3, 0, 5 gives 30 and then 305.
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n = n * 10 + counter->getColumn(i)->getCurrentIndex();
        return n;
    };
    int wrong = 0;
    for (int number = 0; number <= 999; ++number) {
        // Even numbers ask for a roll, odd ones are set at once. No frame runs in between, so the
        // current index must be right as soon as the call returns.
        counter->updateNumber(number, number % 2 == 0);
        // Counts each wrong number but reports the first five only, to keep a broken counter from
        // flooding the output.
        if (shown() != number && ++wrong <= 5) ADD_FAILURE() << number << " shows " << shown();
    }
    EXPECT_EQ(wrong, 0) << "of 1000 values counting up";
    // From 100 to 9 the two left columns have to go back to 0, not just the last one change.
    for (const int number : {150, 50, 100, 9, 0}) {
        counter->updateNumber(number, false);
        EXPECT_EQ(shown(), number) << "counting down";
    }
}

TEST_F(MLabelTest, OutOfRangeInputIsLoggedAndChangesNothing) {
    MLabel* counter = MLabel::create(20.f);
    ASSERT_NE(counter, nullptr);
    // 1, 2, 3 in the columns gives each a digit other than 0, so a reset would be noticed as well
    // as a wrong digit.
    counter->updateNumber(123, false);
    sdtest::LogCapture log;
    counter->updateNumber(1000, true);
    // A column takes 0 to 9; one value past each end is tried.
    counter->getColumn(2)->setNumber(10, true);
    counter->getColumn(1)->setNumber(-1, false);
    EXPECT_TRUE(log.contains({"1000"}, eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains({"10"}, eng::LogLevel::Warning));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(counter->getColumn(i)->getCurrentIndex(), i + 1);
        // A refused number must not start a roll either, even where one was asked for.
        EXPECT_EQ(counter->getColumn(i)->getStrip()->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(MLabelTest, RollFromNineToTenRunsForwardThroughTheSecondCopy) {
    MLabel* counter = MLabel::create(20.f);
    ASSERT_NE(counter, nullptr);
    // Rolls are actions, which run only while the counter is in the running scene.
    m_scene->addChild(counter);
    counter->updateNumber(9, false);
    m_harness.stepFrames(1);
    eng::Node* units = counter->getColumn(2)->getStrip();
    eng::Node* tens = counter->getColumn(1)->getStrip();
    // The first 9 stands at -9 × 20 = -180; the second 0 follows at -200.
    ASSERT_FLOAT_EQ(units->getPosition().y, -180.f);

    // Units go from 9 to the second 0, from -180 to -200. Tens go from 0 to 1, from 0 to -20.
    counter->updateNumber(10, true);
    float lastUnits = units->getPosition().y, lastTens = tens->getPosition().y;
    bool sawSecondCopy = false;
    for (int frame = 0; frame < 29; ++frame) { // just under 0.5 s at 60 frames a second
        m_harness.stepFrames(1);
        const float u = units->getPosition().y, t = tens->getPosition().y;
        // Forward means falling y. The small margin allows for rounding of floats.
        EXPECT_LE(u, lastUnits + 1e-3f) << "units rolled backwards at frame " << frame;
        EXPECT_LE(t, lastTens + 1e-3f) << "tens rolled backwards at frame " << frame;
        // The roll must not run past its target, where the digit after it would come into view.
        EXPECT_GE(u, -200.f - 1e-3f);
        EXPECT_GE(t, -20.f - 1e-3f);
        // Below -180 the strip can only be on its way to the second 0; 5 points more rule out
        // rounding.
        if (u < -185.f) sawSecondCopy = true;
        lastUnits = u;
        lastTens = t;
    }
    EXPECT_TRUE(sawSecondCopy) << "units never rolled towards the second 0";
    EXPECT_LT(units->getPosition().y, -190.f) << "roll too slow";
    m_harness.advance(0.2f);
    // Both zeros look the same, so the jump from -200 to 0 cannot be seen, and the next roll has
    // the whole strip ahead of it again.
    EXPECT_FLOAT_EQ(units->getPosition().y, 0.f) << "units did not jump back to the first 0";
    EXPECT_FLOAT_EQ(tens->getPosition().y, -20.f);
    EXPECT_EQ(counter->getColumn(2)->getCurrentIndex(), 0);
    EXPECT_EQ(counter->getColumn(1)->getCurrentIndex(), 1);
}

TEST_F(MLabelTest, SameDigitDoesNotMoveAndARestartedRollStillLands) {
    MLabelSingle* column = MLabelSingle::create(10.f);
    ASSERT_NE(column, nullptr);
    m_scene->addChild(column);
    column->setNumber(4, false);
    // 4 is showing already: the roll must not go a whole round to the second 4 at -140.
    column->setNumber(4, true);
    m_harness.stepFrames(10);
    EXPECT_FLOAT_EQ(column->getStrip()->getPosition().y, -40.f);

    // A new number in the middle of a roll: the earlier roll must not keep moving the strip.
    column->setNumber(8, true);
    m_harness.stepFrames(10);
    // 2 is behind 4 and 8, so the strip rolls on to the second 2 at -120 and then jumps to -20.
    column->setNumber(2, true);
    float last = column->getStrip()->getPosition().y;
    for (int frame = 0; frame < 40; ++frame) {
        m_harness.stepFrames(1);
        const float y = column->getStrip()->getPosition().y;
        // The jump to the landing place raises y and is the one upward step allowed.
        if (y != -20.f) {
            EXPECT_LE(y, last + 1e-3f) << "frame " << frame;
        }
        last = y;
    }
    // 40 frames are about 0.67 s at 60 frames a second, longer than a roll, so the strip must be
    // at rest.
    EXPECT_FLOAT_EQ(column->getStrip()->getPosition().y, -20.f);
    EXPECT_EQ(column->getStrip()->getNumberOfRunningActions(), 0u);
}

TEST_F(MLabelTest, PictureCounterPlacesFramesAndColumns) {
    writeDigits(40);
    ASSERT_TRUE(
        sdtest::writeSolidPng(m_folder / "digits/numFrame01.png", 50, 60, RgbaColor{10, 10, 10, 255}));
    MLabel* counter = MLabel::create(std::string("digits/num"));
    ASSERT_NE(counter, nullptr);
    std::vector<Vec2> frames, columns;
    for (eng::Node* child : counter->getChildren()) {
        if (auto* column = dynamic_cast<MLabelSingle*>(child)) {
            // Columns lie above the frames, which have order 1, so the digits are not covered.
            EXPECT_EQ(child->getLocalZOrder(), 2);
            EXPECT_FLOAT_EQ(column->getFontSize(), 40.f);
            columns.push_back(child->getPosition());
        } else if (auto* frame = dynamic_cast<ZySprite*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), 1);
            EXPECT_EQ(frame->getSpriteFileName(), "digits/numFrame01.png");
            frames.push_back(child->getPosition());
        }
    }
    EXPECT_EQ(frames, (std::vector<Vec2>{{-63.f, 0.f}, {0.f, 0.f}, {63.f, 0.f}}));
    // The columns share the x of their frames but stand 3 points lower.
    EXPECT_EQ(columns, (std::vector<Vec2>{{-63.f, -3.f}, {0.f, -3.f}, {63.f, -3.f}}));

    // Without a frame picture the counter still works, only without frames.
    std::filesystem::remove(m_folder / "digits/numFrame01.png");
    // Both caches are emptied, the loaded texture and the remembered file lookups; either could
    // make the removed picture seem to be there still.
    eng::TextureCache::getInstance().removeAllTextures();
    eng::Files::getInstance().purgeCachedEntries();
    MLabel* bare = MLabel::create(std::string("digits/num"));
    ASSERT_NE(bare, nullptr);
    // Three columns and no frame nodes.
    EXPECT_EQ(bare->getChildrenCount(), 3u);
}

} // namespace

namespace {

TEST_F(MLabelTest, PictureCounterDrawsItsNumber) {
    writeDigits(40);
    MLabel* counter = MLabel::create(std::string("digits/num"));
    ASSERT_NE(counter, nullptr);
    eng::Node* root = eng::Node::create();
    root->addChild(counter);
    counter->setPosition({100.f, 40.f});
    counter->updateNumber(305, false);
    eng::Image* frame = eng::test::renderNode(*root, 200, 80);
    ASSERT_NE(frame, nullptr);
    eng::test::dumpImage(*frame, "mlabel_counter_305");
    const std::array<int, 3> digits{3, 0, 5};
    for (int i = 0; i < 3; ++i) {
        // The columns are read 63 apart around the counter's x of 100, at 37, 100 and 163.
        const int x = 100 + 63 * (i - 1);
        EXPECT_TRUE(eng::test::near(pixelAt(*frame, x, 37), digitColor(digits[i])))
            << "column " << i << ": " << str(pixelAt(*frame, x, 37));
        // 70 is 33 above the row read before, more than half of the 40 point cell. The next digit
        // of the strip would show there without the clip.
        EXPECT_EQ(pixelAt(*frame, x, 70).a, 0) << "column " << i << " shows a second digit";
    }
}

} // namespace
