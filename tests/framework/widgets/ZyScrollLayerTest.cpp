#include "TestHarness.h"

#include "engine/scene/Scene.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::Rect;
using eng::Vec2;

// One millisecond per frame, so drag durations are exact frame counts.
constexpr float kFps = 1000.f;
// The bar's window: 300 points wide, items 100 × 100 centred on y 550.
const Rect kScrollRect{0.f, 500.f, 300.f, 100.f};

/// An interactive box of `w` × `h` positioned by its centre.
ZyLayer* makeBox(float w, float h) {
    ZyLayer* box = ZyLayer::create();
    box->setContentSize({w, h});
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint({0.5f, 0.5f});
    // A horizontal bar sets x itself when it lays out its items, so 0 is only a placeholder. It
    // keeps y, and 550 is the middle of the window's 500 to 600.
    box->setPosition(0.f, 550.f);
    return box;
}

// `cell` is both the width of the box and the width of its cell, so neighbouring boxes touch when
// the bar adds no gap.
std::vector<ZyScrollItem*> makeItems(int count, float cell = 100.f) {
    std::vector<ZyScrollItem*> items;
    for (int i = 0; i < count; ++i)
        items.push_back(ZyScrollItem::create(makeBox(cell, 100.f), cell, 100.f));
    return items;
}

// The harness is declared first, so it exists before the scene and the bar are set up and outlives
// both pointers.
struct BarScene {
    sdtest::Harness harness{kFps};
    eng::Scene* scene = nullptr;
    ZyHScrollLayer* bar = nullptr;

    explicit BarScene(int count, const Rect& scrollRect = kScrollRect) {
        scene = harness.runScene();
        // With a gap of 0 and a last argument of true, each item is centred in its cell. The
        // spaced test below passes 20 and false and gets items anchored at their leading edge.
        bar = ZyHScrollLayer::create(makeItems(count), scrollRect, true, 0.f, true);
        scene->addChild(bar);
        harness.stepFrames(1);
    }

    /// Finger down at `from`, moved by `delta` in `ms` one-millisecond steps, lifted at once.
    void drag(Vec2 from, Vec2 delta, int ms) {
        harness.touchDown(0, from);
        // A millisecond goes by before each move, so the last move comes exactly `ms` milliseconds
        // after touch down. There i / ms is 1, so it lands on from + delta, and the finger lifts
        // at that same point with no further frame.
        for (int i = 1; i <= ms; ++i) {
            harness.stepFrames(1);
            harness.touchMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(ms)));
        }
        harness.touchUp(0, from + delta);
    }
};

TEST(ZyScrollLayer, PageCountRoundsUpOnlyPastFivePercentOfAView) {
    struct Case {
        float views;
        int pages;
    };
    // The window is 300 wide, so 5% of a view is 15 points. 3.04 views leave 12 points beyond
    // three pages and stay at 3; 3.06 views leave 18 and need a fourth page. Half a view still
    // counts as one page.
    const Case cases[] = {{3.04f, 3}, {3.06f, 4}, {3.0f, 3}, {1.0f, 1}, {0.5f, 1}, {2.2f, 3}};
    for (const Case& c : cases) {
        sdtest::Harness harness(kFps);
        // One item as long as the whole content: the count depends on the length alone.
        std::vector<ZyScrollItem*> items{ZyScrollItem::create(makeBox(10.f, 10.f), 300.f * c.views, 100.f)};
        ZyHScrollLayer* bar = ZyHScrollLayer::create(items, kScrollRect);
        ASSERT_NE(bar, nullptr);
        // The count is ready as soon as create returns; the bar is not put into a scene here.
        EXPECT_EQ(bar->getPageCount(), c.pages) << c.views << " views";
    }
}

TEST(ZyScrollLayer, BuildsItemsInARowWithTagsAndRange) {
    BarScene s(10);
    ASSERT_EQ(s.bar->getItemCount(), 10);
    for (int i = 0; i < 10; ++i) {
        eng::Node* node = s.bar->getItem(i)->getContentNode();
        EXPECT_EQ(node->getTag(), i);
        EXPECT_EQ(node->getParent(), s.bar);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.f * static_cast<float>(i) + 50.f);
        EXPECT_FLOAT_EQ(node->getPositionY(), 550.f) << "the cross coordinate stays";
        // Items let touches through, so a drag that starts on one reaches the bar as well.
        EXPECT_FALSE(s.bar->getItem(i)->getContentBase()->getTouchSwallowsTouches());
        EXPECT_EQ(s.bar->getItem(i)->getContentBase()->getSavedPosition(), node->getPosition())
            << "a tool taken out goes back here";
    }
    // Ten cells of 100 make 1000 points. The last item meets the window's far edge at 300 - 1000 =
    // -700, and 1000 / 300 = 3.33 views round up to four pages.
    EXPECT_FLOAT_EQ(s.bar->getScrollContentWidth(), 1000.f);
    EXPECT_FLOAT_EQ(s.bar->getMaxPosition(), 0.f);
    EXPECT_FLOAT_EQ(s.bar->getMinPosition(), -700.f);
    EXPECT_EQ(s.bar->getPageCount(), 4);
    // The two start values differ, -2 for the previous item and -1 for the current one, so a check
    // for "nothing selected" has to use the right one.
    EXPECT_EQ(s.bar->getPreSelectedItem(), -2);
    EXPECT_EQ(s.bar->getSelectedItem(), -1);
}

// The pitch is cell plus gap, 100 + 20 = 120, so the leading edges stand at 0, 120 and 240. The
// gap after the last item counts too, which makes the content 3 * 120 = 360 long and not 340.
TEST(ZyScrollLayer, SpacedItemsAreAnchoredAtTheirLeadingEdge) {
    sdtest::Harness harness(kFps);
    ZyHScrollLayer* bar = ZyHScrollLayer::create(makeItems(3), kScrollRect, true, 20.f, false);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 3; ++i) {
        eng::Node* node = bar->getItem(i)->getContentNode();
        EXPECT_FLOAT_EQ(node->getAnchorPoint().x, 0.f);
        EXPECT_FLOAT_EQ(node->getPositionX(), 120.f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(bar->getScrollContentWidth(), 360.f);
}

// Flicks through the real touch dispatch: the finger starts on an item, which does not swallow,
// so the bar scrolls with it.
TEST(ZyScrollLayer, FlickCarriesOnByTheWholeQuotientOf200ByTheDuration) {
    struct Case {
        float distance;
        int ms;
        float expectedMove; // total movement once settled
    };
    // The carry is the distance times the whole part of 200 / ms, added to the drag itself: -40 in
    // 80 ms gives -40 + 2 * -40 = -120.
    const Case cases[] = {
        {-40.f, 150, -80.f}, // 200 / 150 = 1: carries on 40 more
        {-40.f, 250, -40.f}, // 200 / 250 = 0: no carry
        {-40.f, 80, -120.f}, // 200 / 80 = 2
        {-25.f, 150, -25.f}, // not above 30 points: no flick
        {-40.f, 300, -40.f}, // 300 ms is no flick
        {40.f, 150, 80.f},   // the other way
    };
    for (const Case& c : cases) {
        BarScene s(10);
        // Starting at -300 keeps the cases clear of both ends: the targets lie between -420 and
        // -220, the range is -700 to 0, and so neither damping nor a bounce changes the result.
        s.bar->setPosition(-300.f, 0.f);
        s.drag({150.f, 550.f}, {c.distance, 0.f}, c.ms);
        s.harness.advance(1.f);
        EXPECT_NEAR(s.bar->getPositionX(), -300.f + c.expectedMove, 0.01f)
            << c.distance << " points in " << c.ms << " ms";
        EXPECT_FLOAT_EQ(s.bar->getPositionY(), 0.f) << "a sideways bar never moves vertically";
    }
}

// An elastic bar runs 50 points past -700 and comes back, while a limited one with no extra room
// stops right there. Both finish at -700, so the final position alone cannot tell them apart.
TEST(ZyScrollLayer, FlickPastTheEndOvershootsByFiftyThenSettles) {
    struct Case {
        bool limited;
        float deepest;
    };
    for (const Case c : {Case{false, -750.f}, Case{true, -700.f}}) {
        BarScene s(10);
        if (c.limited) s.bar->setLimitScroll(true, 0.f, 0.f);
        s.bar->setPosition(-600.f, 0.f);
        int stopped = 0;
        s.bar->setOnScrollStoped([&](eng::Node*) { ++stopped; });
        s.drag({150.f, 550.f}, {-60.f, 0.f}, 100); // target -660 - 120 = -780, past the end
        float deepest = s.bar->getPositionX();
        // The overshoot is over long before the 600 ms are, so the lowest position is tracked
        // after each frame. The peak may fall between two frames, hence the tolerance of 0.5
        // below.
        for (int i = 0; i < 600; ++i) {
            s.harness.stepFrames(1);
            deepest = std::min(deepest, s.bar->getPositionX());
        }
        EXPECT_NEAR(deepest, c.deepest, 0.5f) << (c.limited ? "limited" : "elastic");
        EXPECT_NEAR(s.bar->getPositionX(), -700.f, 0.01f);
        // Running out and coming back count as one stop; the turning point must not report
        // another.
        EXPECT_EQ(stopped, 1);
    }
}

TEST(ZyScrollLayer, DragBeyondTheEndIsDampedAndBouncesBack) {
    BarScene s(10);
    const Vec2 from{150.f, 550.f};
    s.harness.touchDown(0, from);
    float expected = 0.f; // the same damping, worked out step by step
    for (int i = 1; i <= 60; ++i) {
        s.harness.stepFrames(1);
        s.harness.touchMove(0, from + Vec2{static_cast<float>(i), 0.f});
        // Up to the end, a point of finger moves the bar one point. Beyond it the step shrinks to
        // 50 / (excess + 50), with the excess taken before the step: the first move adds 1, the
        // second 50 / 51 = 0.98. After 60 moves the bar stands at about 42.
        const float excess = std::max(0.f, expected - 0.f);
        expected += excess > 0.f ? 50.f / (excess + 50.f) : 1.f;
    }
    const float pulled = s.bar->getPositionX();
    EXPECT_NEAR(pulled, expected, 0.01f);
    EXPECT_LT(pulled, 45.f) << "60 points of finger pull the bar much less than 60";
    EXPECT_GT(pulled, 20.f);
    // Slow release: no flick, a bounce back to the end in 0.2 s.
    s.harness.stepFrames(400);
    s.harness.touchUp(0, from + Vec2{60.f, 0.f});
    s.harness.stepFrames(100);
    EXPECT_GT(s.bar->getPositionX(), 0.f) << "still on its way back";
    // 250 ms after the release, a little more than the bounce takes.
    s.harness.stepFrames(150);
    EXPECT_NEAR(s.bar->getPositionX(), 0.f, 0.01f);
}

TEST(ZyScrollLayer, LimitedScrollHasNoElasticPull) {
    BarScene s(10);
    s.bar->setLimitScroll(true, 0.f, 0.f);
    // 80 points in 400 ms are too slow for a flick, so the position shows the effect of the limit
    // alone.
    s.drag({150.f, 550.f}, {80.f, 0.f}, 400);
    EXPECT_FLOAT_EQ(s.bar->getPositionX(), 0.f) << "clamped to the range by the movable rectangle";
    // The second argument is the room before the first item. This drag starts from 0, where the
    // previous one left the bar, and its 80 points are cut to 30.
    s.bar->setLimitScroll(true, 30.f, 0.f);
    s.drag({150.f, 550.f}, {80.f, 0.f}, 400);
    EXPECT_FLOAT_EQ(s.bar->getPositionX(), 30.f) << "30 points allowed before the start, undamped";
}

TEST(ZyScrollLayer, WithoutScrollAnimationTheEndOfADragChangesNothing) {
    BarScene s(10);
    s.bar->setScrollAnimation(false);
    // 50 points in 50 ms would count as a flick, and the bar is also pulled past its start, which
    // would normally bounce it back. With the animation off neither happens.
    s.drag({150.f, 550.f}, {50.f, 0.f}, 50);
    const float released = s.bar->getPositionX();
    EXPECT_GT(released, 0.f);
    s.harness.advance(1.f);
    EXPECT_FLOAT_EQ(s.bar->getPositionX(), released);
}

TEST(ZyScrollLayer, PageViewSnapsByDragDistance) {
    struct Case {
        int startPage;
        float distance;
        int page;
    };
    // Pages rest at 0, -300, -600 and -900. A drag of 120 points turns the page while 80 and 99 do
    // not. On the first and last page even 150 points outwards lead back to the same page.
    const Case cases[] = {{0, -120.f, 1}, {0, -80.f, 0},  {1, 120.f, 0},
                          {1, 99.f, 1},   {3, -150.f, 3}, {0, 150.f, 0}};
    for (const Case& c : cases) {
        BarScene s(12); // four pages of three
        s.bar->setIsPageScrollAni(true);
        // The start page is set before the listener is attached, so `changes` holds just what the
        // drag causes.
        s.bar->showPage(c.startPage, false, false);
        std::vector<std::pair<int, int>> changes;
        s.bar->setOnPageChange([&](eng::Node*, int now, int old) { changes.emplace_back(now, old); });
        s.drag({150.f, 550.f}, {c.distance, 0.f}, 400);
        s.harness.advance(1.f);
        EXPECT_EQ(s.bar->getCurrentPage(), c.page) << c.startPage << " dragged " << c.distance;
        EXPECT_NEAR(s.bar->getPositionX(), -300.f * static_cast<float>(c.page), 0.01f);
        // A turn is reported once, with the new page first and the old one second. Springing back
        // to the same page reports nothing.
        if (c.page != c.startPage) {
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0], std::make_pair(c.page, c.startPage));
        } else {
            EXPECT_TRUE(changes.empty());
        }
    }
}

TEST(ZyScrollLayer, ShowPageClampsWithAnimationAndWrapsWithout) {
    struct Case {
        bool animation;
        int asked;
        int shown;
    };
    // Twelve items make pages 0 to 3. With the animation on, -1 is held at 0 and 7 at 3. With it
    // off the pages form a ring, so -1 leads to 3 and 4 leads to 0.
    const Case cases[] = {{true, -1, 0}, {true, 7, 3}, {false, -1, 3}, {false, 4, 0}, {false, 2, 2}};
    for (const Case& c : cases) {
        BarScene s(12);
        s.bar->setIsPageScrollAni(true);
        s.bar->setScrollAnimation(c.animation);
        // No case ends on page 1, so each has to make a real change of page.
        s.bar->showPage(1, false, false);
        s.bar->showPage(c.asked, false, false);
        // No frame is stepped before these checks: called like this, showPage moves the bar at
        // once.
        EXPECT_EQ(s.bar->getCurrentPage(), c.shown) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(s.bar->getPositionX(), -300.f * static_cast<float>(c.shown));
    }
}

TEST(ZyScrollLayer, PageItemsAndPagesFromPosition) {
    BarScene s(10);
    struct Case {
        int page, first, last;
        float offset;
    };
    // Pages hold three items, and the last one gets the remaining item 9 alone. Its offset is the
    // plain 3 * 300 = 900, not held back to the 700 points that the bar can scroll.
    for (const Case& c : {Case{0, 0, 2, 0.f}, Case{1, 3, 5, 300.f}, Case{3, 9, 9, 900.f}}) {
        // These start values match no expected result, so an output that the call leaves unset is
        // noticed.
        int first = -5, last = -5;
        float offset = -1.f;
        ASSERT_TRUE(s.bar->getPageItems(c.page, first, last, offset));
        EXPECT_EQ(first, c.first) << "page " << c.page;
        EXPECT_EQ(last, c.last) << "page " << c.page;
        EXPECT_FLOAT_EQ(offset, c.offset) << "page " << c.page;
    }
    // This result keeps its fraction, 450 / 300 = 1.5, whereas getCurrentPage below gives a whole
    // page: 310 / 300 = 1.03 counts as page 1.
    EXPECT_FLOAT_EQ(s.bar->getPageFromPosition({-450.f, 0.f}), 1.5f);
    EXPECT_FLOAT_EQ(s.bar->getPageFromPosition({-5000.f, 0.f}), 3.f) << "at most the last page";
    s.bar->setPosition(-310.f, 0.f);
    EXPECT_EQ(s.bar->getCurrentPage(), 1);
    EXPECT_EQ(s.bar->getCurrentPageFirstItem(), 3);
}

TEST(ZyScrollLayer, LazyLoadShowsOnlyTheCurrentPageAndItsNeighbours) {
    sdtest::Harness harness(kFps);
    eng::Scene* scene = harness.runScene();
    auto* bar = ZyHScrollLayer::create();
    ASSERT_TRUE(bar->initWithItems(makeItems(15), kScrollRect, nullptr, true, 200, {166, 166, 166}, true,
                                   false, true, 0.f, 0.f));
    scene->addChild(bar); // entering loads the first page once
    harness.stepFrames(1);
    // One character per item, so a failed comparison prints the whole pattern of shown and hidden
    // items.
    auto visible = [&] {
        std::string out;
        for (int i = 0; i < bar->getItemCount(); ++i)
            out += bar->getItem(i)->getContentNode()->isVisible() ? '1' : '0';
        return out;
    };
    EXPECT_TRUE(bar->isFirstPageLoaded());
    // Fifteen items make five pages of three. Page 0 has a neighbour on one side only, so items 0
    // to 5 show. Page 2 shows items 3 to 11 and page 4 shows 9 to 14; items that fall out of reach
    // are hidden again.
    EXPECT_EQ(visible(), "111111000000000");
    bar->showPage(2, false, false);
    EXPECT_EQ(visible(), "000111111111000");
    bar->showPage(4, false, false);
    EXPECT_EQ(visible(), "000000000111111");
}

TEST(ZyScrollLayer, ItemClickOnlyInsideTheTouchRectangle) {
    BarScene s(10);
    std::vector<int> clicked;
    // Tags equal item indices, so the list tells which items were clicked. With the bar at 0, x
    // 150 lies in item 1 and x 250 in item 2, while x 450 is beyond the window's edge at 300.
    s.bar->setOnItemClick([&](eng::Node* node, ZyTouchEvent*) { clicked.push_back(node->getTag()); });
    s.harness.tap({150.f, 550.f});
    s.harness.tap({250.f, 550.f});
    s.harness.tap({450.f, 550.f}); // item 4 lies outside the window
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0], 1);
    EXPECT_EQ(clicked[1], 2);
    // A drag over an item scrolls the bar instead of clicking.
    s.drag({150.f, 550.f}, {-60.f, 0.f}, 400);
    EXPECT_EQ(clicked.size(), 2u);
    EXPECT_NEAR(s.bar->getPositionX(), -60.f, 0.01f);
}

TEST(ZyScrollLayer, PausedBarIgnoresDragsUntilTheResumeDelayHasPassed) {
    BarScene s(10);
    s.bar->pauseScroll();
    EXPECT_TRUE(s.bar->isScrollPaused());
    s.drag({150.f, 550.f}, {-60.f, 0.f}, 400);
    EXPECT_FLOAT_EQ(s.bar->getPositionX(), 0.f);
    s.bar->resumeScroll();
    // 50 ms lie inside the resume delay, and the 60 below bring the total to 110 ms, just past it.
    // A drag made right after resumeScroll would still meet a paused bar.
    s.harness.stepFrames(50);
    EXPECT_TRUE(s.bar->isScrollPaused()) << "resuming waits 0.1 s";
    s.harness.stepFrames(60);
    EXPECT_FALSE(s.bar->isScrollPaused());
    s.drag({150.f, 550.f}, {-60.f, 0.f}, 400);
    EXPECT_NEAR(s.bar->getPositionX(), -60.f, 0.01f);
    EXPECT_FLOAT_EQ(s.bar->getPositionY(), 0.f);
}

TEST(ZyScrollLayer, RemovingShiftsTheFollowingItemsAndRefreshesAfterTheDuration) {
    struct Case {
        int index;
        std::vector<float> positions; // of the remaining items, settled
    };
    const Case cases[] = {
        {3, {50.f, 150.f, 250.f}},        // the last: nothing else moves
        {1, {50.f, 150.f, 250.f}},        // the two after it close the gap
        {7, {50.f, 150.f, 250.f, 350.f}}, // outside the list: nothing happens
    };
    for (const Case& c : cases) {
        BarScene s(4);
        int done = 0;
        s.bar->removeItem(c.index, 0.2f, true, [&](ZyScrollLayer*) { ++done; });
        // The first check falls at 100 ms, inside the 0.2 s removal, and the second at 250 ms,
        // after it.
        s.harness.stepFrames(100);
        if (c.index < 4) {
            EXPECT_EQ(done, 0) << "the callback waits for the duration";
        }
        s.harness.stepFrames(150);
        ASSERT_EQ(s.bar->getItemCount(), static_cast<int>(c.positions.size()));
        for (size_t i = 0; i < c.positions.size(); ++i) {
            eng::Node* node = s.bar->getItem(static_cast<int>(i))->getContentNode();
            EXPECT_NEAR(node->getPositionX(), c.positions[i], 0.01f) << "remove " << c.index << " item " << i;
            // Tags are renumbered to the new indices, which click handlers that read the tag rely
            // on.
            EXPECT_EQ(node->getTag(), static_cast<int>(i));
            // The saved position has to move along with the item; otherwise an item taken out
            // later would go back to its place from before the removal.
            EXPECT_EQ(s.bar->getItem(static_cast<int>(i))->getContentBase()->getSavedPosition(),
                      node->getPosition());
        }
        // An index outside the list never runs the callback, so a caller must not wait for it.
        EXPECT_EQ(done, c.index < 4 ? 1 : 0);
        EXPECT_FLOAT_EQ(s.bar->getScrollContentWidth(), 100.f * static_cast<float>(c.positions.size()));
    }
}

TEST(ZyScrollLayer, InsertingMakesRoomThenPlacesTheNewItem) {
    BarScene s(3);
    ZyLayer* box = makeBox(100.f, 100.f);
    s.scene->addChild(box); // it leaves its old parent when it joins the bar
    int done = 0;
    s.bar->insertItem(
        1, ZyScrollItem::create(box, 100.f, 100.f), 0.2f, [&](ZyScrollLayer*) { ++done; }, 0.1f);
    // The list changes at once: it counts four items, and the former item 1 already sits at index
    // 2 with tag 2. The new box itself joins the bar later.
    EXPECT_EQ(s.bar->getItemCount(), 4);
    EXPECT_EQ(s.bar->getItem(2)->getContentNode()->getTag(), 2);
    // The two times add up to 0.2 + 0.1 = 0.3 s. At 250 ms the box still belongs to the scene; at
    // 350 ms it is in the bar and the callback has run.
    s.harness.stepFrames(250);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(box->getParent(), s.scene);
    s.harness.stepFrames(100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(box->getParent(), s.bar);
    EXPECT_EQ(box->getTag(), 1);
    const float expected[] = {50.f, 150.f, 250.f, 350.f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.bar->getItem(i)->getContentNode()->getPositionX(), expected[i], 0.01f) << i;
        EXPECT_EQ(s.bar->getItem(i)->getContentBase()->getSavedPosition(),
                  s.bar->getItem(i)->getContentNode()->getPosition())
            << i;
    }
    EXPECT_FLOAT_EQ(s.bar->getScrollContentWidth(), 400.f);
}

TEST(ZyScrollLayer, InsertedItemsKeepTheirOwnClick) {
    for (const bool barCallback : {false, true}) {
        SCOPED_TRACE(barCallback ? "bar with an item callback" : "bar without one");
        BarScene s(2);
        std::string clicks;
        if (barCallback) s.bar->setOnItemClick([&](eng::Node*, ZyTouchEvent*) { clicks += "bar "; });
        ZyLayer* box = makeBox(100.f, 100.f);
        box->setOnClick([&](eng::Node*, ZyTouchEvent*) { clicks += "own "; });
        s.bar->insertItem(0, ZyScrollItem::create(box, 100.f, 100.f), 0.f, nullptr, 0.f);
        s.harness.stepFrames(2);
        ASSERT_EQ(box->getParent(), s.bar);
        s.harness.tap({50.f, 550.f});
        EXPECT_EQ(clicks, barCallback ? "own bar " : "own ");
        // Moved to another place, it still clicks once.
        clicks.clear();
        ZyScrollItem* item = s.bar->getItem(0);
        item->retain();
        s.bar->removeItem(0, 0.f, false, nullptr);
        s.bar->insertItem(1, item, 0.f, nullptr, 0.f);
        item->release();
        s.harness.stepFrames(2);
        s.harness.tap({box->getPositionX(), 550.f});
        EXPECT_EQ(clicks, barCallback ? "own bar " : "own ");
    }
}

TEST(ZyScrollLayer, SelectionRemembersThePreviousItem) {
    BarScene s(4);
    std::vector<std::pair<int, bool>> looks;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop variable is gone by the time the
        // callbacks run.
        s.bar->getItem(i)->getContentBase()->setOnSelected(
            [&looks, i](eng::Node*, bool on) { looks.emplace_back(i, on); });
    }
    s.bar->setSelectedItem(2);
    s.bar->setSelectedItem(0);
    EXPECT_EQ(s.bar->getSelectedItem(), 0);
    EXPECT_EQ(s.bar->getPreSelectedItem(), 2);
    EXPECT_FALSE(s.bar->getItem(2)->getContentBase()->isSelected());
    EXPECT_TRUE(s.bar->getItem(0)->getContentBase()->isSelected());
    // An index outside the list clears the selection: item 0 is told that it is off, and the
    // current index returns to -1.
    s.bar->setSelectedItem(9);
    EXPECT_EQ(s.bar->getSelectedItem(), -1);
    // The order matters as well: the old item is switched off before the new one is switched on.
    const std::vector<std::pair<int, bool>> expected{{2, true}, {2, false}, {0, true}, {0, false}};
    EXPECT_EQ(looks, expected);
}

TEST(ZyScrollLayer, VerticalBarScrollsUpAndFlicks) {
    sdtest::Harness harness(kFps);
    eng::Scene* scene = harness.runScene();
    std::vector<ZyScrollItem*> items;
    for (int i = 0; i < 10; ++i) {
        ZyLayer* box = makeBox(100.f, 100.f);
        // Here x is the cross coordinate that the bar keeps, the middle of the 100-point window,
        // and y is the placeholder.
        box->setPosition(50.f, 0.f);
        items.push_back(ZyScrollItem::create(box, 100.f, 100.f));
    }
    const Rect window{0.f, 300.f, 100.f, 300.f};
    ZyVScrollLayer* bar = ZyVScrollLayer::create(items, window);
    scene->addChild(bar);
    harness.stepFrames(1);
    // Top first: item 0 just under the top of the window.
    EXPECT_FLOAT_EQ(bar->getItem(0)->getContentNode()->getPositionY(), 550.f);
    EXPECT_FLOAT_EQ(bar->getItem(2)->getContentNode()->getPositionY(), 350.f);
    // The range mirrors that of a horizontal bar: the content moves up to show later items, from 0
    // to 1000 - 300 = 700.
    EXPECT_FLOAT_EQ(bar->getMinPosition(), 0.f);
    EXPECT_FLOAT_EQ(bar->getMaxPosition(), 700.f);
    // Up 40 points in 150 ms carries on 40 more; no sideways movement.
    harness.touchDown(0, {50.f, 450.f});
    // The finger also drifts 15 points sideways, so the check on x shows that the bar takes only
    // the vertical part of a drag.
    for (int i = 1; i <= 150; ++i) {
        harness.stepFrames(1);
        harness.touchMove(
            0, {50.f + static_cast<float>(i) * 0.1f, 450.f + 40.f * static_cast<float>(i) / 150.f});
    }
    harness.touchUp(0, {65.f, 490.f});
    harness.advance(1.f);
    EXPECT_NEAR(bar->getPositionY(), 80.f, 0.01f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0.f);
    EXPECT_EQ(bar->getCurrentPage(), 0);
    // 330 / 300 = 1.1 counts as page 1, while the 80 points before it were still page 0.
    bar->setPosition(0.f, 330.f);
    EXPECT_EQ(bar->getCurrentPage(), 1);
}

TEST(ZyScrollLayer, VerticalPageViewTurnsOnUpwardDrags) {
    struct Case {
        float dy;
        int page;
    };
    // Nine items make three pages of 300 points. 120 points up turn to page 1, 120 down find no
    // page before the first, and 60 are too short to turn.
    for (const Case c : {Case{120.f, 1}, Case{-120.f, 0}, Case{60.f, 0}}) {
        sdtest::Harness harness(kFps);
        eng::Scene* scene = harness.runScene();
        std::vector<ZyScrollItem*> items;
        for (int i = 0; i < 9; ++i) {
            ZyLayer* box = makeBox(100.f, 100.f);
            box->setPosition(50.f, 0.f);
            items.push_back(ZyScrollItem::create(box, 100.f, 100.f));
        }
        ZyVScrollLayer* bar = ZyVScrollLayer::create(items, {0.f, 300.f, 100.f, 300.f});
        scene->addChild(bar);
        bar->setIsPageScrollAni(true);
        harness.stepFrames(1);
        harness.touchDown(0, {50.f, 400.f});
        for (int i = 1; i <= 300; ++i) {
            harness.stepFrames(1);
            harness.touchMove(0, {50.f, 400.f + c.dy * static_cast<float>(i) / 300.f});
        }
        harness.touchUp(0, {50.f, 400.f + c.dy});
        harness.advance(0.5f);
        EXPECT_EQ(bar->getCurrentPage(), c.page) << c.dy;
        EXPECT_NEAR(bar->getPositionY(), 300.f * static_cast<float>(c.page), 0.01f) << c.dy;
    }
}

TEST(ZyScrollLayer, ShowPageAndHideOtherHidesEverythingOffThePage) {
    BarScene s(10);
    // Page 1 holds items 3 to 5. Unlike lazy loading, this hides the neighbouring pages too.
    s.bar->showPageAndHideOther(1);
    std::string shown;
    for (int i = 0; i < s.bar->getItemCount(); ++i)
        shown += s.bar->getItem(i)->getContentNode()->isVisible() ? '1' : '0';
    EXPECT_EQ(shown, "0001110000");
    EXPECT_FLOAT_EQ(s.bar->getPositionX(), -300.f);
}

TEST(ZyScrollLayer, BuildsFromSubNodesOrderedAlongTheBar) {
    sdtest::Harness harness(kFps);
    auto* bar = ZyHScrollLayer::create();
    bar->setContentSize({600.f, 100.f});
    const float xs[] = {350.f, 50.f, 150.f}; // out of order on purpose
    for (float x : xs) {
        ZyLayer* box = makeBox(80.f, 80.f);
        box->setPosition(x, 50.f);
        bar->addChild(box);
    }
    // The boxes must already be children at their final positions, because the items are built
    // from them. The order of adding does not matter: they are sorted by x and tagged 0 to 2.
    ASSERT_TRUE(bar->initWithSubNodes(false));
    ASSERT_EQ(bar->getItemCount(), 3);
    // The boxes cover 10 to 90, 110 to 190 and 310 to 390. A cell ends halfway across the gap to
    // the next box, so the widths are 100, 250 - 100 = 150 and 390 - 250 = 140.
    const float cells[] = {100.f, 150.f,
                           140.f}; // gap middles 100 and 250; the last ends at its own edge, 390
    const float centres[] = {50.f, 150.f, 350.f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bar->getItem(i)->getContentNode()->getPositionX(), centres[i]);
        EXPECT_EQ(bar->getItem(i)->getContentNode()->getTag(), i);
        EXPECT_FLOAT_EQ(bar->getItem(i)->getCellWidth(), cells[i]) << i;
    }
    EXPECT_FLOAT_EQ(bar->getScrollContentWidth(), 390.f);
    // The window comes from the bar's own content size, 600 wide, although the items fill only 390
    // of it.
    EXPECT_EQ(bar->getScrollRect(), (Rect{0.f, 0.f, 600.f, 100.f}));
}

} // namespace
