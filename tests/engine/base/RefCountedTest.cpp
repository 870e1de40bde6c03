/*
 * Checks the basic building blocks of the engine: reference counting with the autorelease pool,
 * the replaceable clock, log sinks, and geometry and colour arithmetic. The counting tests open a
 * pool of their own, create objects into it and compare reference counts or the number of live
 * objects before and after it drains. The clock and log tests install something global for a
 * limited time and check that it is gone afterwards. The remaining tests are plain calculations on
 * values.
 */
#include "engine/base/RefCounted.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// An object whose init result the test chooses and whose destructor counts itself. The counter is
// static, so a test that reads it has to set it to 0 first.
struct Probe final : RefCounted {
    bool initResult = true;
    static int s_destroyed;
    bool init(bool ok) { return ok; }
    ~Probe() override { ++s_destroyed; }
};
int Probe::s_destroyed = 0;

} // namespace

TEST(RefCounted, CreateHandsTheFirstReferenceToThePool) {
    AutoreleasePool pool;
    Probe::s_destroyed = 0;
    Probe* kept = createAutoreleased<Probe>(true);
    Probe* dropped = createAutoreleased<Probe>(true);
    ASSERT_NE(kept, nullptr);
    // The pool holds one reference to each object. This second one lets kept survive the drain
    // with a count of 1, while dropped falls to 0 and is destroyed.
    kept->retain();
    EXPECT_TRUE(pool.contains(dropped));
    pool.drain();
    EXPECT_EQ(Probe::s_destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::s_destroyed, 2);
}

TEST(RefCounted, FailedInitialiserGivesNullAndDestroysTheObject) {
    AutoreleasePool pool;
    // The count covers the whole process, so the test compares it with its earlier value and does
    // not expect 0.
    int64_t before = RefCounted::liveObjectCount();
    EXPECT_EQ(createAutoreleased<Probe>(false), nullptr);
    EXPECT_EQ(RefCounted::liveObjectCount(), before);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(RefCounted, AssignRetainedSwapsReferences) {
    AutoreleasePool pool;
    Probe* a = createAutoreleased<Probe>(true);
    Probe* b = createAutoreleased<Probe>(true);
    Probe* slot = nullptr;
    assignRetained(slot, a);
    assignRetained(slot, a); // same object: no extra reference
    // One reference belongs to the pool and one to slot; assigning the same object twice must not
    // make it 3.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    assignRetained(slot, b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 2u);
    releaseAndClear(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST(RefCounted, ObjectsReleasedDuringDrainMayAutoreleaseMore) {
    struct Chain final : RefCounted {
        bool init() { return true; }
        ~Chain() override {
            // The destructor runs while the pool is draining and puts a new object into it. That
            // one has spawn at false, so the chain stops after two objects.
            if (spawn) createAutoreleased<Chain>();
        }
        bool spawn = false;
    };
    int64_t before = RefCounted::liveObjectCount();
    {
        AutoreleasePool pool;
        createAutoreleased<Chain>()->spawn = true;
        pool.drain();
        // The drain has to go on until the pool is empty, not just through the objects it held at
        // the start.
        EXPECT_EQ(pool.size(), 0u);
    }
    EXPECT_EQ(RefCounted::liveObjectCount(), before);
}

TEST(Clock, VirtualClockGivesWallMillisecondsWithoutDrift) {
    VirtualClock clock(1'000'000);
    ScopedClock guard(clock);
    // Sixty sums of 1/60 may end a hair below 1 in floating point, and plain truncation would then
    // show 1'000'999.
    for (int i = 0; i < 60; ++i)
        clock.advance(1.0 / 60.0);
    EXPECT_EQ(Clock::current().wallMilliseconds(), 1'001'000);
    clock.advance(0.0004);
    EXPECT_EQ(Clock::current().wallMilliseconds(), 1'001'000); // truncated, not rounded
    // Monotonic time starts at 0 whatever wall time the clock was given, so it shows just the sum
    // of the steps.
    EXPECT_NEAR(Clock::current().monotonicSeconds(), 1.0004, 1e-9);
}

TEST(Clock, SystemClockIsInstalledByDefaultAndAfterTheGuard) {
    {
        VirtualClock clock(5);
        ScopedClock guard(clock);
        EXPECT_EQ(Clock::current().wallMilliseconds(), 5);
    }
    // A real wall clock reads some time after 2020.
    EXPECT_GT(Clock::current().wallMilliseconds(), 1'577'836'800'000LL);
}

TEST(Log, SinksSeeFormattedLines) {
    std::vector<LogRecord> seen;
    int id = Log::addSink([&](const LogRecord& r) { seen.push_back(r); });
    ENG_LOG_DEBUG("ZyUtils", "%s: %s", "loadFile", "missing");
    // The sink refers to the local vector, so it must be removed before the vector goes out of
    // scope.
    Log::removeSink(id);
    ENG_LOG_DEBUG("ZyUtils", "after removal");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, "ZyUtils");
    EXPECT_EQ(seen[0].message, "loadFile: missing");
    EXPECT_EQ(seen[0].level, LogLevel::Debug);
}

TEST(Geometry, RectContainmentIncludesEdges) {
    // The rectangle starts at (10, 20) and measures 30 by 40, so its far edges lie at x = 40 and y
    // = 60, and points on them count as inside.
    Rect r{10, 20, 30, 40};
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
                 {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, RectIntersectionAndUnion) {
    Rect a{0, 0, 10, 10}, b{5, 5, 10, 10}, far{20, 20, 1, 1};
    EXPECT_EQ(a.intersection(b), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.unionWithRect(b), (Rect{0, 0, 15, 15}));
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(far));
    EXPECT_TRUE(a.intersection(far).isEmpty());
    EXPECT_TRUE(a.intersectsRect(Rect{10, 0, 5, 5})); // touching edges
}

TEST(Geometry, TransformConcatAppliesFirstThenSecond) {
    AffineTransform scale = AffineTransform::scale(2, 3);
    AffineTransform move = AffineTransform::translation(10, 0);
    // Scaling takes (1, 1) to (2, 3) and moving then gives (12, 3). In the other order x would be
    // (1 + 10) * 2 = 22.
    Vec2 p = concat(scale, move).apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 3);
    AffineTransform t = concat(AffineTransform::rotation(0.7f), concat(scale, move));
    Vec2 back = t.inverted().apply(t.apply(Vec2{3, -4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, -4, 1e-4);
    // A quarter turn maps (x, y) to (-y, x), and the result is the box around the turned corners:
    // x from -1 to 0, y from 0 to 2.
    Rect box = AffineTransform::rotation(kPi / 2).apply(Rect{0, 0, 2, 1});
    EXPECT_NEAR(box.getMinX(), -1, 1e-5);
    EXPECT_NEAR(box.size.height, 2, 1e-5);
}

TEST(Geometry, ColourConversionsRoundAndClamp) {
    // 0.5 * 255 = 127.5 rounds up to 128, while -1 and 2 are clamped to 0 and 255.
    EXPECT_EQ(RgbaColor(FloatColor(1.f, 0.5f, -1.f, 2.f)), RgbaColor(255, 128, 0, 255));
    FloatColor f(RgbaColor(255, 0, 51, 102));
    // Back to floats the divisor is 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 0.4f);
}
