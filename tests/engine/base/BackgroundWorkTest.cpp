#include "engine/base/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A worker of the test's own: requests it has not finished, counted the way the real workers
// count theirs.
std::atomic<size_t> g_unfinished{0};

TEST(BackgroundWorkTest, WaitsForTheWorkersAndGivesUpAtItsLimit) {
    static const bool added = (eng::BackgroundWork::addCounter([] { return g_unfinished.load(); }), true);
    ASSERT_TRUE(added);
    const size_t before = eng::BackgroundWork::pending(); // other kinds, idle here
    EXPECT_TRUE(eng::BackgroundWork::waitUntilIdle(std::chrono::milliseconds(100)));

    g_unfinished = 2;
    EXPECT_EQ(eng::BackgroundWork::pending(), before + 2);
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        g_unfinished = 0;
    });
    EXPECT_TRUE(eng::BackgroundWork::waitUntilIdle(std::chrono::seconds(5))) << "the worker finished";
    EXPECT_EQ(g_unfinished.load(), 0u);
    worker.join();

    // A worker that never finishes does not hold the frame for ever.
    g_unfinished = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(eng::BackgroundWork::waitUntilIdle(std::chrono::milliseconds(50)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    g_unfinished = 0;
}

} // namespace
