#include "engine/app/FrameStats.h"
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::FrameStats;

TEST(FrameStatsTest, MediansAndNearestRankPercentiles) {
    struct Case {
        int frames; // frame i (1-based) takes i ms of wall time and i / 2 ms of CPU, added in reverse
        double median, p95;
    };
    const Case cases[] = {
        {1, 1.0, 1.0},     // one frame is its own median and percentile
        {2, 1.5, 2.0},     // even count: the mean of the middle two; p95 ranks at 2 of 2
        {20, 10.5, 19.0},  // rank ceil(0.95 × 20) = 19
        {21, 11.0, 20.0},  // rank ceil(19.95) = 20
        {100, 50.5, 95.0}, // rank 95
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        FrameStats stats;
        for (int i = c.frames; i >= 1; --i)
            stats.add(i, i * 0.5);
        const FrameStats::Summary s = stats.summarize();
        EXPECT_EQ(s.frames, static_cast<size_t>(c.frames));
        EXPECT_DOUBLE_EQ(s.frameMedianMs, c.median);
        EXPECT_DOUBLE_EQ(s.frameP95Ms, c.p95);
        EXPECT_DOUBLE_EQ(s.cpuMedianMs, c.median * 0.5);
        EXPECT_DOUBLE_EQ(s.cpuP95Ms, c.p95 * 0.5);
    }
}

TEST(FrameStatsTest, TheSummaryLineAndAnEmptyRun) {
    FrameStats stats;
    EXPECT_EQ(
        stats.summaryLine(),
        "frames 0, frame time median 0.00 ms, p95 0.00 ms, main-thread CPU median 0.00 ms, p95 0.00 ms");
    stats.add(16.25, 4.5);
    stats.add(17.75, 5.5);
    stats.add(40.0, 30.0);
    EXPECT_EQ(
        stats.summaryLine(),
        "frames 3, frame time median 17.75 ms, p95 40.00 ms, main-thread CPU median 5.50 ms, p95 30.00 ms");
    stats.clear();
    EXPECT_EQ(stats.getCount(), 0u);
}

TEST(FrameStatsTest, HelpSaysHeadlessRunsAreAtHalfScale) {
    const std::string usage = eng::commandLineUsage(eng::AppIdentity{});
    EXPECT_NE(usage.find("0.5 headless, 1 for full resolution"), std::string::npos) << usage;
    EXPECT_NE(usage.find("main-thread CPU"), std::string::npos) << usage;
}

} // namespace
