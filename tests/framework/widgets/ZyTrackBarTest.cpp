/*
 * Exercises the row of page dots alone and as the indicator of a scroll bar, then further
 * behaviour of the scroll bar: giving up an item to a drag, backgrounds, touch areas and end
 * positions. The fixture writes two small pictures into a temporary folder and requires a headless
 * GL context for the sprites made from them. When the two widgets are connected, the scroll bar
 * passes its page count and current page on to the dots. Touch tests step one frame per
 * millisecond and let time pass after a drag, so that the bar can settle.
 */
#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "framework/widgets/ZyTrackBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Rect;
using eng::Vec2;

/// A dot picture (10 × 6) and a marker picture (12 × 8) in a fresh folder.
struct DotFiles {
    // Members are initialised in the order of declaration. The folder has to come first, because
    // the initialisers of both paths call write, which saves into it.
    sdtest::TempFolder folder;
    std::string dot = write("dot.png", 10, 6);
    std::string marker = write("marker.png", 12, 8);

    std::string write(const std::string& name, int w, int h) const {
        // The local pool lets go of the image on return, when its content is already on disk.
        eng::AutoreleasePool pool;
        eng::Image* image = eng::Image::create();
        // EXPECT is used because ASSERT works only in functions that return void. A failed write
        // is therefore reported, but the path is still returned.
        EXPECT_TRUE(image->initWithColor(w, h, {255, 255, 255, 255}, false));
        EXPECT_TRUE(image->saveToFile(folder / name));
        return folder / name;
    }
};

// GoogleTest creates a new fixture for each test, so each has its own folder. The pictures are
// written while `files` is constructed, before SetUp runs; if SetUp finds no GL context, the test
// body is skipped.
class ZyTrackBarTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(eng::test::headlessContext(), nullptr); }
    // The test body's locals are gone by now, so textures that nothing else uses can leave the
    // shared cache before the next test.
    void TearDown() override { eng::TextureCache::getInstance().removeUnusedTextures(); }
    DotFiles files;
};

std::vector<ZyScrollItem*> boxes(int count) {
    std::vector<ZyScrollItem*> items;
    for (int i = 0; i < count; ++i) {
        ZyLayer* box = ZyLayer::create();
        box->setContentSize({100.f, 100.f});
        box->setIgnoreAnchorPointForPosition(false);
        // The bar places the items along x; y 550 is the middle of the windows used below.
        box->setPosition(0.f, 550.f);
        items.push_back(ZyScrollItem::create(box, 100.f, 100.f));
    }
    return items;
}

TEST_F(ZyTrackBarTest, DotsInARowWithTheMarkerOverTheSelectedOne) {
    // There is no harness in this test, so it brings its own pool for the autoreleased nodes.
    eng::AutoreleasePool pool;
    ZyTrackBar* bar = ZyTrackBar::create(files.dot, files.marker, 2.f, 5.f);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(bar->getChildrenCount(), 0u) << "no dots before a count";

    bar->setCount(4);
    ASSERT_NE(bar->getMarker(), nullptr);
    // The marker is 24 × 16 at scale 2: four dots of that pitch plus three gaps.
    EXPECT_EQ(bar->getContentSize(), (eng::Size{24.f * 4 + 5.f * 3, 16.f}));
    // A dot's tag is its index. The dots follow the pitch of the larger marker, 24 + 5 = 29, and
    // not their own scaled width of 20.
    for (int i = 0; i < 4; ++i) {
        eng::Node* dot = bar->getChildByTag(i);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPosition(), (Vec2{static_cast<float>(i) * 29.f, 0.f}));
        EXPECT_TRUE(dot->isVisible());
    }
    // Nothing is selected yet, so the marker stays hidden.
    EXPECT_FALSE(bar->getMarker()->isVisible());

    bar->setSelectIndex(2);
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_TRUE(bar->getMarker()->isVisible());
    // 2 * 29 = 58. The marker replaces the dot at its place, so that dot is hidden and has to show
    // again when the selection moves on.
    EXPECT_EQ(bar->getMarker()->getPosition(), (Vec2{58.f, 0.f}));
    EXPECT_FALSE(bar->getChildByTag(2)->isVisible());
    bar->setSelectIndex(0);
    EXPECT_TRUE(bar->getChildByTag(2)->isVisible()) << "the old dot shows again";
    EXPECT_FALSE(bar->getChildByTag(0)->isVisible());
    // -1 and 4 are the nearest values outside 0 to 3. They leave the selection as it is, unlike
    // the scroll bar's setSelectedItem, which clears it.
    for (int outside : {-1, 4, 9}) {
        bar->setSelectIndex(outside);
        EXPECT_EQ(bar->getSelectedIndex(), 0) << outside;
    }
    bar->setCount(0);
    EXPECT_EQ(bar->getCount(), 4) << "a count of 0 changes nothing";

    ZyTrackBar* copy = bar->clone(false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCount(), 4);
    EXPECT_EQ(copy->getSelectedIndex(), 0);
    EXPECT_EQ(copy->getContentSize(), bar->getContentSize());
    EXPECT_EQ(copy->getDotFile(), files.dot);
}

TEST_F(ZyTrackBarTest, ScrollBarDrivesItsIndicator) {
    struct Case {
        int items;
        bool visible;
    };
    // Twelve items fill four pages. Three items fill exactly one, and with no other page to turn
    // to the indicator hides.
    for (const Case c : {Case{12, true}, Case{3, false}}) {
        sdtest::Harness harness(1000.f);
        eng::Scene* scene = harness.runScene();
        ZyHScrollLayer* bar = ZyHScrollLayer::create(boxes(c.items), {0.f, 500.f, 300.f, 100.f});
        scene->addChild(bar);
        bar->setIsPageScrollAni(true);
        ZyTrackBar* dots = ZyTrackBar::create(files.dot, files.marker);
        scene->addChild(dots);
        bar->setPageChangedTrackbar(dots);
        EXPECT_EQ(dots->getCount(), bar->getPageCount());
        EXPECT_EQ(dots->getSelectedIndex(), 0);
        EXPECT_EQ(dots->isVisible(), c.visible) << c.items << " items";
        if (!c.visible) continue;
        // The dots change within the call itself, so no frame is stepped before the checks.
        bar->showNextPage();
        EXPECT_EQ(dots->getSelectedIndex(), 1);
        bar->showPage(3, false, false);
        EXPECT_EQ(dots->getSelectedIndex(), 3);
        // A drag to the previous page through touches.
        harness.touchDown(0, {150.f, 550.f});
        // 150 points to the right are enough to turn back from page 3 to page 2, which rests at -2
        // * 300 = -600.
        for (int i = 1; i <= 300; ++i) {
            harness.stepFrames(1);
            harness.touchMove(0, {150.f + 0.5f * static_cast<float>(i), 550.f});
        }
        harness.touchUp(0, {300.f, 550.f});
        harness.advance(0.5f);
        EXPECT_EQ(dots->getSelectedIndex(), 2);
        EXPECT_NEAR(bar->getPositionX(), -600.f, 0.01f);
    }
}

// An item of the bar decides in its will-move callback: sideways drags scroll the bar, drags out
// across it take the item out and pause the bar.
TEST_F(ZyTrackBarTest, ItemsAreHandedToThePlayerByTheDragDirection) {
    struct Case {
        Vec2 move;
        bool itemTaken;
        float barX;
    };
    const Case cases[] = {{{-60.f, 0.f}, false, -60.f}, {{0.f, 80.f}, true, 0.f}};
    for (const Case& c : cases) {
        sdtest::Harness harness(1000.f);
        eng::Scene* scene = harness.runScene();
        ZyHScrollLayer* bar = ZyHScrollLayer::create(boxes(10), {0.f, 500.f, 300.f, 100.f});
        scene->addChild(bar);
        ZyBase* item = bar->getItem(1)->getContentBase();
        bool taken = false;
        // The return value decides whether the item moves: true lets it follow the finger, false
        // keeps it in its place.
        item->setOnWillMoveTo([&](eng::Node*, ZyTouchEvent* e) {
            if (e->isDragOutLeftRight(20.f, 50.f, 2.f)) {
                // The item gives up the touch, and the bar alone goes on with the drag and ends at
                // the full -60.
                e->base->endThisTouch(e->touch);
                return false;
            }
            if (e->isDragOutUpDown(30.f, 50.f, 10.f)) {
                // The callback can run again as the finger moves on, so the flag limits the pause
                // to one call.
                if (!taken) bar->pauseScroll();
                taken = true;
                return true;
            }
            // The finger has not gone far enough in either direction, so the item waits for a
            // later move.
            return false;
        });
        harness.stepFrames(1);
        const Vec2 from{150.f, 550.f};
        harness.touchDown(0, from);
        for (int i = 1; i <= 400; ++i) {
            harness.stepFrames(1);
            harness.touchMove(0, from + c.move * (static_cast<float>(i) / 400.f));
        }
        harness.touchUp(0, from + c.move);
        harness.advance(0.5f);
        EXPECT_EQ(taken, c.itemTaken);
        EXPECT_EQ(bar->isScrollPaused(), c.itemTaken);
        EXPECT_NEAR(bar->getPositionX(), c.barX, 0.01f);
        EXPECT_FLOAT_EQ(bar->getPositionY(), 0.f);
        if (c.itemTaken) {
            // 600 is the top edge of the window. The finger ends at 550 + 80 = 630, and half a
            // second after the release the item is still outside.
            EXPECT_GT(item->nodeInstance()->getPositionY(), 600.f) << "the item followed the finger";
            bar->resumeScroll();
            // 0.2 s is longer than the 0.1 s for which the bar stays paused after resumeScroll.
            harness.advance(0.2f);
            EXPECT_FALSE(bar->isScrollPaused());
        }
    }
}

TEST_F(ZyTrackBarTest, BackgroundStaysBehindAndLockedToTheWindow) {
    sdtest::Harness harness(1000.f);
    eng::Scene* scene = harness.runScene();
    ZyHScrollLayer* bar = ZyHScrollLayer::create(boxes(10), {0.f, 500.f, 300.f, 100.f});
    scene->addChild(bar);
    ZySprite* back = ZySprite::create(files.dot);
    ASSERT_NE(back, nullptr);
    back->setTag(ZyScrollLayer::kLayoutBackgroundTag);
    bar->setBackground(back, 7.f, 8.f);
    EXPECT_EQ(back->getParent(), bar);
    EXPECT_EQ(back->getLocalZOrder(), ZyScrollLayer::kBackgroundZOrder);
    EXPECT_EQ(back->getPosition(), (Vec2{7.f, 8.f}));
    bar->lockLayerJsonBackground();
    // Once locked, the background no longer keeps its 7, 8. The window's centre is (150, 550) on
    // screen, and with the bar at -250 that is x 150 + 250 = 400 in the bar's own coordinates.
    bar->setPosition(-250.f, 0.f);
    harness.stepFrames(1);
    EXPECT_EQ(back->getPosition(), (Vec2{400.f, 550.f})) << "the window's centre in the bar's space";

    ZySprite* other = ZySprite::create(files.marker);
    back->retain(); // to look at it once the bar has let it go
    bar->setBackground(other, 0.f, 0.f);
    EXPECT_EQ(back->getParent(), nullptr) << "the previous background leaves";
    EXPECT_EQ(bar->getBackground(), other);
    // Balances the retain above.
    back->release();
}

TEST_F(ZyTrackBarTest, CellTouchRectanglesMakeTheWholeCellPickItsPicture) {
    struct Case {
        bool cells;
        Vec2 at;
        int item; // clicked, -1 none
    };
    // Cells of 100 with gaps of 20 cover 0 to 100 and 120 to 220, so x 110 falls into the gap and
    // x 130 into cell 1. Without cell rectangles only the small picture counts: it stands at the
    // leading edge of its cell, so (5, 550) hits it and (50, 520) does not.
    const Case cases[] = {
        {true, {50.f, 520.f}, 0},   {true, {110.f, 520.f}, -1}, {true, {130.f, 590.f}, 1},
        {false, {50.f, 520.f}, -1}, {false, {5.f, 550.f}, 0},
    };
    for (const Case& c : cases) {
        sdtest::Harness harness(1000.f);
        eng::Scene* scene = harness.runScene();
        std::vector<ZyScrollItem*> items;
        for (int i = 0; i < 5; ++i) {
            ZySprite* dot = ZySprite::create(files.dot); // 10 × 6, far smaller than its cell
            ASSERT_NE(dot, nullptr);
            dot->setPosition(0.f, 550.f);
            items.push_back(ZyScrollItem::create(dot, 100.f, 100.f));
        }
        auto* bar = ZyHScrollLayer::create();
        ASSERT_TRUE(bar->initWithItems(items, {0.f, 500.f, 300.f, 100.f}, nullptr, false, 255,
                                       {255, 255, 255}, true, c.cells, true, 20.f, 0.f));
        scene->addChild(bar);
        int clicked = -1;
        bar->setOnItemClick([&](eng::Node* node, ZyTouchEvent*) { clicked = node->getTag(); });
        harness.stepFrames(1);
        harness.tap(c.at);
        EXPECT_EQ(clicked, c.item) << (c.cells ? "cells " : "pictures ") << c.at.x << "," << c.at.y;
    }
}

TEST_F(ZyTrackBarTest, ItemScrollPositionsAndTheFarEnd) {
    sdtest::Harness harness(1000.f);
    eng::Scene* scene = harness.runScene();
    ZyHScrollLayer* bar = ZyHScrollLayer::create(boxes(10), {0.f, 500.f, 300.f, 100.f});
    scene->addChild(bar);
    // The position is that of the item's far edge, -(index + 1) * 100, so item 3 gives -400. Item
    // 9 would give -1000 and is held at the end of the range, 300 - 1000 = -700.
    EXPECT_FLOAT_EQ(bar->getItemScrollPosition(0), -100.f);
    EXPECT_FLOAT_EQ(bar->getItemScrollPosition(3), -400.f);
    EXPECT_FLOAT_EQ(bar->getItemScrollPosition(9), -700.f) << "never past the far end";
    EXPECT_EQ(bar->getLastPagePosition(), (Vec2{-700.f, 0.f}));
    bar->showLast(false, false);
    EXPECT_FLOAT_EQ(bar->getPositionX(), -700.f);
    bar->showLast(false, true);
    harness.advance(0.5f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), -700.f);

    // The first value extends the range before the first item, to 20, and the second after the
    // last one, to -700 - 30 = -730.
    bar->setScrollFirstLastSpace(20.f, 30.f);
    EXPECT_FLOAT_EQ(bar->getMaxPosition(), 20.f);
    EXPECT_FLOAT_EQ(bar->getMinPosition(), -730.f);
    // A new window moves the touch rectangle with it and changes the range: 500 - 1000 - 30 =
    // -530, with the space after the last item still counted.
    bar->setScrollRect({0.f, 500.f, 500.f, 100.f});
    EXPECT_EQ(bar->getTouchRect(), (Rect{0.f, 500.f, 500.f, 100.f}));
    EXPECT_FLOAT_EQ(bar->getMinPosition(), -530.f);
}

} // namespace
