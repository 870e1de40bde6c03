/*
 * Checks the scroll arithmetic of ZyScrollModel with plain numbers, without a view or a scene.
 * Positions are 0 at the start and grow negative towards the far end, so a range of [-1000, 0]
 * means 1000 points can be scrolled. The cases go from the end of a drag, through the damped pull
 * past an end, to the page count and the cells that belong to a page.
 */
#include "framework/widgets/ZyScrollModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = ZyScrollModel::DragEnd::Kind;

TEST(ZyScrollModelTest, TheEndOfADragFlicksBouncesOrStays) {
    // Range [-1000, 0], 500 visible.
    struct Case {
        const char* name;
        float position, distance;
        int64_t ms;
        Kind kind;
        // The resting place, then the furthest point of a glide past an end. -1050 is 50 points
        // beyond the end at -1000, and 50 is 50 points beyond the start at 0.
        float end, overshoot;
    };
    const Case cases[] = {
        {"slow drag in range", -300.f, -200.f, 300, Kind::Stay, -300.f, 0.f},
        {"flick of 299 ms carries on by whole steps only", -300.f, -100.f, 299, Kind::Glide, -300.f, 0.f},
        {"flick of 100 ms carries twice on", -300.f, -100.f, 100, Kind::Glide, -500.f, 0.f},
        {"flick of exactly 30 points is no flick", -300.f, -30.f, 50, Kind::Stay, -300.f, 0.f},
        {"flick past the far end", -900.f, -100.f, 50, Kind::GlidePastEnd, -1000.f, -1050.f},
        {"flick past the start", -50.f, 100.f, 50, Kind::GlidePastEnd, 0.f, 50.f},
        {"0 ms is no flick", -300.f, -100.f, 0, Kind::Stay, -300.f, 0.f},
        {"left past the start bounces", 40.f, 10.f, 500, Kind::Bounce, 0.f, 0.f},
        {"left past the far end bounces", -1040.f, -10.f, 500, Kind::Bounce, -1000.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZyScrollModel::DragEnd end =
            ZyScrollModel::endDrag(c.position, -1000.f, 0.f, 500.f, c.distance, c.ms);
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_FLOAT_EQ(end.end, c.end);
        // The zeros in the rows of other kinds are placeholders and are not compared.
        if (c.kind == Kind::GlidePastEnd) {
            EXPECT_FLOAT_EQ(end.overshoot, c.overshoot);
        }
    }
}

// The current position decides the damping, not the proposed one: from -10 the proposal 20 stands
// although it lies past the start. From 50 a step of 30 counts half, 50 + 15 = 65.
TEST(ZyScrollModelTest, APullPastAnEndIsDampedMoreTheFurtherItGoes) {
    // In range the proposal stands.
    EXPECT_FLOAT_EQ(ZyScrollModel::elasticPosition(-10.f, -100.f, 0.f, 30.f, 20.f), 20.f);
    // 50 points past the start: half the step.
    EXPECT_FLOAT_EQ(ZyScrollModel::elasticPosition(50.f, -100.f, 0.f, 30.f, 80.f), 65.f);
    // 150 points past the far end: a quarter.
    EXPECT_FLOAT_EQ(ZyScrollModel::elasticPosition(-250.f, -100.f, 0.f, -40.f, -290.f), -260.f);
}

TEST(ZyScrollModelTest, PagesCountARestPastFivePercent) {
    EXPECT_FLOAT_EQ(ZyScrollModel::pageCount(0.f, 500.f, false), 0.f);
    EXPECT_FLOAT_EQ(ZyScrollModel::pageCount(100.f, 0.f, true), 1.f);
    EXPECT_FLOAT_EQ(ZyScrollModel::pageCount(100.f, 500.f, true), 1.f);
    // Two views of 500 leave 25 points, exactly five percent, which adds no page; 1030 leaves 30
    // and does.
    EXPECT_FLOAT_EQ(ZyScrollModel::pageCount(1025.f, 500.f, true), 2.f);
    EXPECT_FLOAT_EQ(ZyScrollModel::pageCount(1030.f, 500.f, true), 3.f);
}

TEST(ZyScrollModelTest, APageStartsWithTheFirstCellMoreThanHalfOnIt) {
    const std::vector<float> cells{200.f, 200.f, 200.f, 200.f, 200.f};
    // Cells of 200 with a 10 gap in a 500 view.
    ZyScrollModel::PageItems page = ZyScrollModel::pageItems(cells, 10.f, 500.f, 0);
    EXPECT_EQ(page.first, 0);
    EXPECT_EQ(page.last, 2);
    EXPECT_FLOAT_EQ(page.offset, 0.f);
    page = ZyScrollModel::pageItems(cells, 10.f, 500.f, 1);
    // Cell 2 shows exactly half of itself past the first view (gaps do not count): cell 3 leads.
    EXPECT_EQ(page.first, 3);
    EXPECT_EQ(page.last, 4);
    // Cells start 210 apart, so cell 3 starts at 630.
    EXPECT_FLOAT_EQ(page.offset, 630.f);
    page = ZyScrollModel::pageItems(cells, 10.f, 500.f, 7); // past the content: the last cell
    EXPECT_EQ(page.first, 4);
    EXPECT_EQ(page.last, 4);
    EXPECT_FLOAT_EQ(page.offset, 840.f);
    page = ZyScrollModel::pageItems({}, 10.f, 500.f, 0);
    EXPECT_EQ(page.first, -1);
    EXPECT_EQ(page.last, -1);
}

} // namespace
