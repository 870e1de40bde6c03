/*
 * Drives a paint canvas with pens of tiny hard-edged stamps, then reads its picture back and
 * checks single pixels, so the expected columns and counts can be worked out by hand. The first
 * group of tests calls the stroke functions directly with hand-made touches; the second puts the
 * canvas into a running scene and sends touches through the harness, frame by frame. Both rely on
 * the same split: the picture is one render texture, and a second one above it shows strokes that
 * are still aside or being smoothed. Reading the picture therefore leaves such a stroke out, while
 * rendering the whole canvas node shows it.
 */
#include "PaintFixture.h"
#include "TestHarness.h"

#include "engine/events/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using eng::Vec2;
using painttest::PaintTest;

// Strokes here bypass event dispatch, so no scene or frame loop is needed and each call has taken
// effect by the time it returns.
class ZyCanvasTest : public PaintTest {
protected:
    /// A finger for the owner-driven stroke functions; locations are world points.
    eng::Touch* finger(Vec2 location) { return eng::Touch::create(0, location); }

    /// One stroke through the owner's entry points.
    void stroke(ZyCanvas* canvas, std::vector<Vec2> points) {
        // At least one point is required, since front() of an empty vector is undefined.
        eng::Touch* touch = finger(points.front());
        canvas->doTouchBegan(touch);
        // Starts at 1 because the first point was used for the begin. A list of one point gives a
        // tap: began, then ended, with no move between.
        for (size_t i = 1; i < points.size(); ++i) {
            touch->moveTo(points[i]);
            canvas->doTouchMoved(touch);
        }
        canvas->doTouchEnded(touch);
    }
};

// The renders sit centred in the canvas, at half its size: 40 × 24 gives (20, 12). The order 0,
// 10, 100 puts the temporary render over the picture and the pen over both.
TEST_F(ZyCanvasTest, CreatesTransparentRendersOfItsSize) {
    ZyCanvas* canvas = makeCanvas(40, 24);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getCanvasSize(), eng::Size(40.f, 24.f));
    EXPECT_EQ(canvas->getRender()->getPixelsWide(), 40);
    EXPECT_EQ(canvas->getRender()->getPosition(), Vec2(20.f, 12.f));
    EXPECT_EQ(canvas->getRender()->getLocalZOrder(), 0);
    EXPECT_EQ(canvas->getTempRender()->getLocalZOrder(), 10);
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
    EXPECT_EQ(canvas->getPen()->getLocalZOrder(), 100);
    EXPECT_EQ(canvas->getCanvasSprite(), canvas->getRender()->getSprite());
    EXPECT_EQ(canvas->getCustomizeTouchRect().size, eng::Size(40.f, 24.f));
    // With threshold 0 even a pixel of alpha 1 would count, so this demands full transparency and
    // not just the absence of strong paint.
    EXPECT_EQ(litCount(canvas->getCanvasImageNew(), 0), 0);
    // A zero side makes creation fail with null instead of giving an empty canvas.
    EXPECT_EQ(ZyCanvas::create(0, 10), nullptr);
}

// The canvas counts y from the bottom and the image's own getPixel from the top, so y 13 of a
// height of 16 is image row 15 − 13 = 2. An upside-down read would light row 13 instead.
TEST_F(ZyCanvasTest, PictureReadsBackUpright) {
    ZyCanvas* canvas = makeCanvas(16, 16);
    canvas->drawPoint({2.5f, 13.5f}); // near the top-left
    eng::Image* picture = canvas->getCanvasImageNew();
    EXPECT_EQ(picture->getPixel(2, 2).a, 255) << "row 2 from the top";
    EXPECT_EQ(picture->getPixel(2, 13).a, 0);
}

TEST_F(ZyCanvasTest, NewPenReplacesTheOld) {
    ZyCanvas* canvas = makeCanvas(8, 8);
    ZyPen* old = canvas->getPen();
    // Keeps the old pen alive whatever the canvas does with its own reference, so that its parent
    // can still be asked for after the exchange. The release at the end balances this.
    old->retain();
    ZyPen* pen = ZyPen::create("pen/dot3.png");
    canvas->setPen(pen);
    EXPECT_EQ(canvas->getPen(), pen);
    EXPECT_EQ(pen->getParent(), canvas);
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
}

// A stroke stores the picture as it was before the stroke, so the list holds earlier states and
// never the current one.
TEST_F(ZyCanvasTest, UndoKeepsTheLastSnapshotsUpToItsLimit) {
    ZyCanvas* canvas = makeCanvas(32, 8);
    std::vector<CanvasUndoType> events;
    canvas->setOnUndoChanged([&](ZyCanvas*, CanvasUndoType type) { events.push_back(type); });
    canvas->setEnableUndo(true, 3);
    EXPECT_TRUE(canvas->isEnableUndo());
    EXPECT_FALSE(canvas->isUndoAble());
    canvas->undo(); // nothing to undo: harmless
    // The strokes light columns 4, 10, 16 and 22. The snapshots taken are: empty, {4}, {4, 10},
    // {4, 10, 16}. With a limit of 3, the fourth stroke pushes out the empty one.
    for (int i = 0; i < 4; ++i)
        stroke(canvas, {{4.5f + 6.f * i, 4.5f}});
    // Dropping the oldest is reported in the same event as the push, so four strokes give four
    // events.
    EXPECT_EQ(events, (std::vector<CanvasUndoType>{CanvasUndoType::Pushed, CanvasUndoType::Pushed,
                                                   CanvasUndoType::Pushed,
                                                   CanvasUndoType::PushedAfterDroppingOldest}));
    EXPECT_EQ(canvas->getUndoSize(), 3);
    EXPECT_EQ(litInRow(canvas->getCanvasImageNew(), 4), (std::vector<int>{4, 10, 16, 22}));

    struct Step {
        std::vector<int> lit;
    };
    // The newest snapshot comes back first. The last undo still leaves column 4 lit, because the
    // empty state is no longer in the list.
    const Step afterUndo[] = {{{4, 10, 16}}, {{4, 10}}, {{4}}};
    for (const Step& s : afterUndo) {
        canvas->undo();
        EXPECT_EQ(litInRow(canvas->getCanvasImageNew(), 4), s.lit);
    }
    EXPECT_FALSE(canvas->isUndoAble()) << "the snapshot before the first stroke was dropped";
    EXPECT_EQ(events.back(), CanvasUndoType::Undone);
    // Four pushes and three undos. The undo on the empty list at the start raised no event.
    EXPECT_EQ(events.size(), 7u);

    // Puts a snapshot in the list again, so that clearing has something to remove.
    stroke(canvas, {{28.5f, 4.5f}});
    canvas->clearUndo(true);
    EXPECT_EQ(canvas->getUndoSize(), 0);
    EXPECT_EQ(events.back(), CanvasUndoType::Cleared);
    canvas->setEnableUndo(false);
    stroke(canvas, {{1.5f, 4.5f}});
    EXPECT_EQ(canvas->getUndoSize(), 0) << "no snapshots while undo is off";
}

// The restored picture is one this canvas never drew itself: the point at (3, 3) comes from the
// other canvas, and the canvas's own point at (12, 12) disappears.
TEST_F(ZyCanvasTest, UndoCanStartFromTheCallersSnapshots) {
    ZyCanvas* source = makeCanvas(16, 16);
    source->drawPoint({3.5f, 3.5f});
    std::vector<eng::Image*> snapshots = {source->getCanvasImageNew()};
    ZyCanvas* canvas = makeCanvas(16, 16);
    canvas->setEnableUndo(true, 5, &snapshots);
    EXPECT_EQ(canvas->getUndoSize(), 1);
    // A direct drawPoint takes no snapshot. Had it done so, the undo would restore that one and
    // leave a list of size 1 instead of 0.
    canvas->drawPoint({12.5f, 12.5f});
    canvas->undo();
    eng::Image* picture = canvas->getCanvasImageNew();
    EXPECT_EQ(at(picture, 3, 3).a, 255);
    EXPECT_EQ(at(picture, 12, 12).a, 0);
    EXPECT_EQ(canvas->getUndoSize(), 0);
}

TEST_F(ZyCanvasTest, ImmediateDrawingKeepsItsOrderWithClears) {
    // The mode is static and shared by all canvases; the fixture's TearDown puts the earlier value
    // back.
    ZyCanvas::setUseRenderQueueMode(false);
    ZyCanvas* canvas = makeCanvas(16, 16);
    canvas->drawPoint({3.5f, 3.5f});
    canvas->clear(0.f, 0.f, 1.f, 1.f);
    canvas->drawPoint({8.5f, 8.5f});
    eng::Image* picture = canvas->getCanvasImageNew();
    // The two pixels catch both wrong orders. If the clear ran first, (3, 3) would be white; if it
    // ran last, (8, 8) would be blue.
    EXPECT_TRUE(eng::test::near(at(picture, 3, 3), {0, 0, 255, 255})) << "cleared after it was drawn";
    EXPECT_TRUE(eng::test::near(at(picture, 8, 8), {255, 255, 255, 255}));
}

// Byte equality is needed because translucent colours are easily changed by a rounding step or a
// second blend, which a tolerance would hide.
TEST_F(ZyCanvasTest, UndoRestoresTranslucentPaintExactly) {
    ZyCanvas* canvas = makeCanvas(16, 16, "pen/dot4.png");
    canvas->getPen()->setPenColor({200, 40, 90});
    canvas->getPen()->setPenOpacity(100);
    canvas->drawPoint({8.f, 8.f});
    eng::Image* before = canvas->getCanvasImageNew();
    // Copies the bytes out at once, so the expected values do not depend on what happens to the
    // image later.
    std::vector<uint8_t> expected(before->getData(), before->getData() + before->getDataLen());
    // Undo is switched on after the first point, so the only snapshot is the one the stroke takes,
    // and it already contains that point.
    canvas->setEnableUndo(true, 5);
    stroke(canvas, {{8.f, 8.f}, {12.f, 12.f}});
    canvas->undo();
    eng::Image* after = canvas->getCanvasImageNew();
    EXPECT_EQ(std::vector<uint8_t>(after->getData(), after->getData() + after->getDataLen()), expected);
}

// Three points make one begin, two moves and one end, hence two "drawing" entries between "after"
// and "end".
TEST_F(ZyCanvasTest, StrokeCallbacksComeInOrder) {
    ZyCanvas* canvas = makeCanvas(32, 32);
    std::vector<std::string> calls;
    // The callback looks at the state itself: "began?" in the list would mean that it ran before
    // the canvas counted as drawing.
    canvas->setOnTouchDrawBegan(
        [&](ZyCanvas* c, eng::Touch*) { calls.push_back(c->isTouchDrawing() ? "began" : "began?"); });
    canvas->setOnTouchDrawBeganAfter([&](ZyCanvas*, eng::Touch*) { calls.push_back("after"); });
    canvas->setOnTouchDrawing([&](ZyCanvas*, eng::Touch*) { calls.push_back("drawing"); });
    canvas->setOnTouchDrawEnd([&](ZyCanvas*, eng::Touch*) { calls.push_back("end"); });
    stroke(canvas, {{4.5f, 4.5f}, {10.5f, 4.5f}, {20.5f, 4.5f}});
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "after", "drawing", "drawing", "end"}));
    EXPECT_FALSE(canvas->isTouchDrawing());
    EXPECT_EQ(litInRow(canvas->getCanvasImageNew(), 4).size(), 17u) << "a solid line from 4 to 20";
}

TEST_F(ZyCanvasTest, ATapWithAnAutoRotatingPenLeavesOneStamp) {
    // The pen waits for a direction before stamping; a tap gives none, so the stroke's end
    // stamps once on its own.
    ZyCanvas* canvas = makeCanvas(16, 16, "pen/dot3.png");
    canvas->getPen()->setPenAutoRotate(true);
    // The count keeps running over the pen's life, so the test compares the difference and not the
    // total.
    const uint64_t before = canvas->getPen()->getStampCount();
    stroke(canvas, {{8.5f, 8.5f}});
    EXPECT_EQ(canvas->getPen()->getStampCount() - before, 1u);
    EXPECT_GT(at(canvas->getCanvasImageNew(), 8, 8).a, 127);
}

TEST_F(ZyCanvasTest, NoMoveDrawingPaintsOnlyTheFirstPoint) {
    ZyCanvas* canvas = makeCanvas(32, 8);
    // The four flags are, in order: react to touches, draw aside, smooth, and ignore moves. The
    // first may stay false here, because the stroke functions called by the owner draw without it.
    canvas->setTouchDrawEnabled(false, false, false, true);
    stroke(canvas, {{4.5f, 4.5f}, {20.5f, 4.5f}});
    EXPECT_EQ(litInRow(canvas->getCanvasImageNew(), 4), (std::vector<int>{4}));
}

// The offset is applied before the flip. In the last case y is 10 + 6 = 16 and then 64 − 16 = 48;
// flipping first would give 54 + 6 = 60. In the second case (114, 226) lies (14, 26) from the
// canvas origin, which the scale of 2 halves to (7, 13).
TEST_F(ZyCanvasTest, TouchPointTakesOffsetAndFlip) {
    struct Case {
        Vec2 offset;
        bool after;
        bool flip;
        Vec2 want;
    };
    // Canvas at (100, 200), scaled 2: world (110, 220) is (5, 10) in the canvas.
    const Case cases[] = {
        {{0.f, 0.f}, false, false, {5.f, 10.f}},
        {{4.f, 6.f}, false, false, {7.f, 13.f}}, // added in world points, then converted
        {{4.f, 6.f}, true, false, {9.f, 16.f}},  // added in canvas points
        {{0.f, 0.f}, false, true, {5.f, 54.f}},  // y becomes height − y
        {{4.f, 6.f}, true, true, {9.f, 48.f}},
    };
    ZyCanvas* canvas = makeCanvas(32, 64);
    canvas->setPosition({100.f, 200.f});
    // Makes the position the bottom-left corner, so the expected points follow from a plain
    // subtraction and a division by the scale.
    canvas->setAnchorPoint({0.f, 0.f});
    canvas->setScale(2.f);
    for (const Case& c : cases) {
        canvas->setTouchDrawOffset(c.offset, c.after);
        canvas->setTouchDrawFlipY(c.flip);
        EXPECT_EQ(canvas->getTouchDrawOffset(), c.offset);
        EXPECT_EQ(canvas->isTouchDrawFlipY(), c.flip);
        const Vec2 p = canvas->touchToCanvas(finger({110.f, 220.f}));
        EXPECT_NEAR(p.x, c.want.x, 1e-4f);
        EXPECT_NEAR(p.y, c.want.y, 1e-4f);
    }
}

// Until the touch ends, the stroke exists only in the temporary render and the picture stays
// empty. The end reduces the kept points to key points, draws the curve into the picture and hides
// the temporary render.
TEST_F(ZyCanvasTest, SmoothStrokesIgnoreTinyMovesAndEndAsCurves) {
    ZyCanvas* canvas = makeCanvas(64, 64, "pen/dot3.png");
    canvas->setTouchDrawEnabled(false, false, true);
    eng::Touch* touch = finger({10.5f, 10.5f});
    canvas->doTouchBegan(touch);
    const Vec2 moves[] = {{13.5f, 10.5f}, {20.5f, 10.5f}, {22.5f, 11.5f}, {40.5f, 10.5f},
                          {40.5f, 30.5f}, {41.5f, 31.5f}, {40.5f, 50.5f}};
    for (const Vec2& m : moves) {
        touch->moveTo(m);
        canvas->doTouchMoved(touch);
    }
    // Moves closer than 5 to the last kept point are dropped: 13.5 (3 away), 22.5 (2.2), 41.5 (1.4).
    EXPECT_EQ(
        canvas->getTouchDrawPoints(),
        (std::vector<Vec2>{{10.5f, 10.5f}, {20.5f, 10.5f}, {40.5f, 10.5f}, {40.5f, 30.5f}, {40.5f, 50.5f}}));
    EXPECT_TRUE(canvas->getTempRender()->isVisible()) << "a smoothed stroke is drawn aside first";
    EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 0);
    canvas->doTouchEnded(touch);
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
    // Key points are a subset chosen from the path, so the test fixes the two ends and the corner
    // but leaves the exact number open.
    const std::vector<Vec2>& keys = canvas->getTouchDrawSmoothPoints();
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), Vec2(10.5f, 10.5f));
    EXPECT_EQ(keys.back(), Vec2(40.5f, 50.5f));
    EXPECT_NE(std::find(keys.begin(), keys.end(), Vec2(40.5f, 10.5f)), keys.end()) << "the corner is a key";
    eng::Image* picture = canvas->getCanvasImageNew();
    for (const Vec2& k : keys)
        EXPECT_GT(at(picture, int(k.x), int(k.y)).a, 127) << k.x << "," << k.y;
    // The first leg bows a little outwards on its way into the rounded corner.
    bool firstLeg = false;
    // Accepts paint in rows 5 to 12 around the leg's own row 10, since the exact bow of the curve
    // is not part of what is promised.
    for (int y = 5; y <= 12; ++y)
        firstLeg = firstLeg || at(picture, 30, y).a > 127;
    EXPECT_TRUE(firstLeg) << "the curve runs along the first leg";
    // This pixel lies on the inner side of the bend, well away from both legs, so paint here would
    // mean that the corner had been skipped.
    EXPECT_EQ(at(picture, 30, 30).a, 0) << "and does not cut the corner";
}

// Points on a straight run add nothing to the shape and are dropped, while the ends and sharp
// turns are kept.
TEST_F(ZyCanvasTest, KeyPointsOfStrokes) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::vector<Vec2> keys;
    };
    std::vector<Vec2> straight, corner;
    for (int i = 0; i <= 10; ++i)
        straight.emplace_back(float(i * 4), 0.f);
    for (int i = 0; i <= 5; ++i)
        corner.emplace_back(float(i * 4), 0.f);
    // Starts at 1 because (20, 0) was already added by the loop above; starting at 0 would put the
    // corner in twice.
    for (int i = 1; i <= 5; ++i)
        corner.emplace_back(20.f, float(i * 4));
    const std::vector<Case> cases = {
        {"two points are copied", {{0.f, 0.f}, {5.f, 5.f}}, {{0.f, 0.f}, {5.f, 5.f}}},
        {"a straight line keeps its ends", straight, {{0.f, 0.f}, {40.f, 0.f}}},
        {"an L keeps its corner", corner, {{0.f, 0.f}, {20.f, 0.f}, {20.f, 20.f}}},
    };
    for (const Case& c : cases) {
        // The stale point checks that the result replaces what the vector held instead of being
        // appended to it.
        std::vector<Vec2> keys = {{99.f, 99.f}};
        ZyCanvas::computeBezierCurveKeyPoint(c.points, keys);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// Two views are compared: rendering the canvas node includes the temporary render, reading the
// picture does not. Paint in the first but not in the second shows that the stroke is aside.
TEST_F(ZyCanvasTest, AsideStrokeShowsWhileDrawingAndIsDroppedAtTheEnd) {
    ZyCanvas* canvas = makeCanvas(32, 32, "pen/dot3.png");
    canvas->setTouchDrawEnabled(false, true);
    eng::Touch* touch = finger({5.5f, 16.5f});
    canvas->doTouchBegan(touch);
    touch->moveTo({25.5f, 16.5f});
    canvas->doTouchMoved(touch);
    // On screen the stroke shows (through the temporary render over the picture).
    eng::Image* frame = eng::test::renderNode(*canvas, 32, 32);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(eng::test::pixelAt(*frame, 15, 16).a, 127);
    EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 0) << "not in the picture";
    canvas->doTouchEnded(touch);
    EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 0) << "dropped, not merged";
    // Rendered again because an empty picture alone would not show that the temporary render has
    // stopped being drawn.
    frame = eng::test::renderNode(*canvas, 32, 32);
    EXPECT_EQ(eng::test::pixelAt(*frame, 15, 16).a, 0);

    // Without aside the same stroke stays.
    canvas->setTouchDrawEnabled(false, false);
    // The same path with the aside flag off, which shows that the emptiness above came from the
    // flag and not from a stroke that paints nothing.
    stroke(canvas, {{5.5f, 16.5f}, {25.5f, 16.5f}});
    EXPECT_GT(at(canvas->getCanvasImageNew(), 15, 16).a, 127);
}

// An auto-rotating pen may stamp for the first time when the stroke ends. That late stamp must go
// to the same render as the rest of the stroke; in the picture it would remain as a stray dot.
TEST_F(ZyCanvasTest, AsideStrokesOfAnAutoRotatingPenLeaveNothing) {
    // The pen's closing stamp belongs to the stroke, so an aside stroke drops it too.
    const struct {
        const char* name;
        std::vector<Vec2> points;
    } strokes[] = {
        {"tap", {{16.5f, 16.5f}}},
        {"move shorter than a step", {{16.5f, 16.5f}, {16.8f, 16.6f}}},
        {"long move", {{5.5f, 16.5f}, {25.5f, 16.5f}}},
    };
    for (const bool doublePen : {false, true}) {
        SCOPED_TRACE(doublePen ? "double pen" : "pen");
        ZyCanvas* canvas = makeCanvas(32, 32, "pen/dot3.png");
        // The cast further down depends on this line: the canvas's pen is a ZyPenDouble only when
        // this replacement has been made.
        if (doublePen) canvas->setPen(ZyPenDouble::create("pen/dot3.png", 255, "pen/dot1.png"));
        canvas->getPen()->setPenAutoRotate(true);
        // The second pen carries its own auto-rotate setting, so it is switched on separately.
        if (doublePen) static_cast<ZyPenDouble*>(canvas->getPen())->getSecondPen()->setPenAutoRotate(true);
        for (const auto& s : strokes) {
            SCOPED_TRACE(s.name);
            canvas->setTouchDrawEnabled(false, true);
            const uint64_t before = canvas->getPen()->getStampCount();
            stroke(canvas, s.points);
            // Without this check the next one would also pass if the pen had not stamped at all.
            EXPECT_GT(canvas->getPen()->getStampCount(), before) << "the stroke was drawn aside";
            EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 0) << "nothing of it in the picture";
            // The same stroke drawn normally stays, closing stamp and all.
            canvas->setTouchDrawEnabled(false, false);
            // All three paths cover pixel (16, 16): the tap sits on it, the short move of about
            // 0.3 starts on it and the long one runs through row 16.
            stroke(canvas, s.points);
            EXPECT_GT(at(canvas->getCanvasImageNew(), 16, 16).a, 127);
            // Empties the picture for the next path, whose aside stroke is expected to leave a
            // count of 0.
            canvas->clear(0.f, 0.f, 0.f, 0.f);
        }
    }
}

// The old picture moves by half the growth on each axis: (64 − 32) / 2 = 16 and (48 − 32) / 2 = 8.
// So (16, 16) lands on (32, 24) and (2, 30) on (18, 38).
TEST_F(ZyCanvasTest, ResizingKeepsThePictureCentred) {
    ZyCanvas* canvas = makeCanvas(32, 32);
    canvas->drawPoint({16.5f, 16.5f});
    canvas->drawPoint({2.5f, 30.5f});
    canvas->setCanvasSize(64, 48);
    EXPECT_EQ(canvas->getCanvasSize(), eng::Size(64.f, 48.f));
    EXPECT_EQ(canvas->getCustomizeTouchRect(), eng::Rect(0.f, 0.f, 64.f, 48.f));
    EXPECT_EQ(canvas->getContentSize(), eng::Size(64.f, 48.f));
    eng::Image* picture = canvas->getCanvasImageNew();
    ASSERT_EQ(picture->getWidth(), 64);
    EXPECT_EQ(at(picture, 32, 24).a, 255);
    EXPECT_EQ(at(picture, 18, 38).a, 255);
    // Exactly two lit pixels also rules out a scaled picture or a leftover copy at the old place.
    EXPECT_EQ(litCount(picture), 2);
    EXPECT_EQ(canvas->getTempRender()->getPixelsWide(), 64);
}

TEST_F(ZyCanvasTest, ClearsToAColour) {
    ZyCanvas* canvas = makeCanvas(8, 8);
    canvas->drawPoint({4.5f, 4.5f});
    canvas->clear(0.f, 0.f, 1.f, 1.f);
    EXPECT_TRUE(eng::test::near(at(canvas->getCanvasImageNew(), 4, 4), {0, 0, 255, 255}));
    // With a single entry the random choice has one possible result, so the colour can be checked.
    canvas->setRandomCanvasColorArray({{255, 128, 0}});
    canvas->clearWithRandomColor();
    EXPECT_TRUE(eng::test::near(at(canvas->getCanvasImageNew(), 1, 1), {255, 128, 0, 255}));
    // An empty list makes the canvas mix its own colour. The red, green and blue parts cannot be
    // predicted, so only the alpha is checked.
    canvas->setRandomCanvasColorArray({});
    canvas->clearWithRandomColor();
    EXPECT_EQ(at(canvas->getCanvasImageNew(), 1, 1).a, 255) << "random components, opaque";
}

TEST_F(ZyCanvasTest, SpritesAndPicturesGoIntoTheCanvas) {
    ZyCanvas* canvas = makeCanvas(16, 16);
    eng::Sprite* sprite = eng::Sprite::create("pen/dot4.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setColor({0, 255, 0});
    // The position is the sprite's centre: 4 × 4 pixels around (4, 4) cover 2 to 5 on both axes,
    // which includes (3, 3).
    canvas->drawSprite(sprite, {4.f, 4.f});
    eng::Image* picture = canvas->getCanvasImageNew();
    EXPECT_TRUE(eng::test::near(at(picture, 3, 3), {0, 255, 0, 255}));
    EXPECT_EQ(litCount(picture), 16);

    // Another canvas takes the picture as it is.
    ZyCanvas* other = makeCanvas(16, 16);
    other->drawPoint({12.5f, 12.5f});
    // Reading a picture replaces the content instead of painting over it: the point at (12, 12) is
    // gone and the count is 16, not 17.
    other->readCanvasImage(picture);
    EXPECT_TRUE(eng::test::near(at(other->getCanvasImageNew(), 3, 3), {0, 255, 0, 255}));
    EXPECT_EQ(litCount(other->getCanvasImageNew()), 16);
    other->readCanvasImage(nullptr); // logged, nothing changes
    EXPECT_EQ(litCount(other->getCanvasImageNew()), 16);

    // Nodes can be visited by hand between begin and end. The sprite now covers 10 to 13 on both
    // axes, clear of the first copy, so 16 + 16 = 32 pixels are lit.
    canvas->beginRenderVisit();
    sprite->setPosition({12.f, 12.f});
    canvas->getRender()->visitNode(sprite);
    canvas->endRenderVisit(true);
    EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 32);
}

TEST_F(ZyCanvasTest, CloneCopiesPictureSettingsAndPen) {
    ZyCanvas* canvas = makeCanvas(16, 16, "pen/dot3.png");
    canvas->getPen()->setPenColor({255, 0, 0});
    canvas->drawPoint({5.5f, 5.5f});
    // These settings are chosen to differ from those of a fresh canvas, so a value that the clone
    // failed to take over would show up below.
    canvas->setTouchDrawEnabled(false, true, false, false);
    canvas->setTouchDrawOffset({3.f, 4.f}, true);
    canvas->setTouchDrawFlipY(true);
    canvas->setTouchDrawOutside(true);
    canvas->setCustomizeTouchRect({1.f, 2.f, 3.f, 4.f});
    canvas->setEnableUndo(true, 4);
    int ends = 0;
    canvas->setOnTouchDrawEnd([&](ZyCanvas*, eng::Touch*) { ++ends; });
    ZyCanvas* copy = canvas->clone(true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(eng::test::near(at(copy->getCanvasImageNew(), 5, 5), {255, 0, 0, 255}));
    EXPECT_EQ(litCount(copy->getCanvasImageNew()), 9);
    ASSERT_NE(copy->getPen(), nullptr);
    // The copy needs a pen of its own: a node has one parent, and a shared pen would carry colour
    // changes from one canvas to the other.
    EXPECT_NE(copy->getPen(), canvas->getPen());
    EXPECT_EQ(copy->getPen()->getPenColor(), (eng::RgbColor{255, 0, 0}));
    EXPECT_EQ(copy->getTouchDrawOffset(), Vec2(3.f, 4.f));
    EXPECT_TRUE(copy->isTouchDrawFlipY());
    EXPECT_TRUE(copy->isTouchDrawOutside());
    EXPECT_EQ(copy->getCustomizeTouchRect(), eng::Rect(1.f, 2.f, 3.f, 4.f));
    EXPECT_TRUE(copy->isEnableUndo());
    EXPECT_EQ(copy->getUndoSize(), 0);
    // The copied callback still refers to the same local counter, so a stroke on the copy raises
    // `ends` to 1.
    stroke(copy, {{2.f, 2.f}});
    EXPECT_EQ(ends, 1) << "callbacks copied";
    EXPECT_EQ(litCount(canvas->getCanvasImageNew()), 9) << "the original is untouched";
}

/// Touch drawing through the real event dispatcher and frame loop.
class ZyCanvasTouchTest : public ZyCanvasTest {
protected:
    // The base set-up comes first because makeCanvas needs the GL context and the stamp pictures.
    // The canvas stands at (100, 200) unscaled, so a world point minus (100, 200) gives the canvas
    // point.
    void SetUp() override {
        ZyCanvasTest::SetUp();
        m_scene = m_harness.runScene();
        // This id is static and outlives a single test, so it is reset here and again in TearDown
        // to keep a touch from one test out of the next.
        ZyBase::globalMovingTouchId = -1;
        m_canvas = makeCanvas(64, 64, "pen/dot3.png");
        m_canvas->setPosition({100.f, 200.f});
        m_scene->addChild(m_canvas);
        m_canvas->setTouchDrawEnabled(true);
        m_canvas->setOnTouchDrawBegan([this](ZyCanvas*, eng::Touch*) { ++m_began; });
        m_harness.stepFrames(1);
    }
    void TearDown() override {
        ZyBase::globalMovingTouchId = -1;
        ZyCanvasTest::TearDown();
    }

    // As a member of the derived class it is destroyed before the base fixture's pool and folder.
    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
    // A plain pointer that the fixture neither retains nor releases; the canvas is used as a child
    // of the scene.
    ZyCanvas* m_canvas = nullptr;
    // Counts strokes that really began, so a refused touch leaves it unchanged.
    int m_began = 0;
};

// In the canvas the drag runs from (10, 20) to (50, 20); the start, middle and end are checked, so
// a gap between moves at the centre would be noticed.
TEST_F(ZyCanvasTouchTest, FingerDrawsAStroke) {
    EXPECT_TRUE(m_canvas->isTouchDrawEnabled());
    m_harness.drag({110.5f, 220.5f}, {150.5f, 220.5f}, 8);
    m_harness.stepFrames(1);
    EXPECT_EQ(m_began, 1);
    EXPECT_FALSE(m_canvas->isTouchDrawing());
    eng::Image* picture = m_canvas->getCanvasImageNew();
    EXPECT_GT(at(picture, 10, 20).a, 127);
    EXPECT_GT(at(picture, 30, 20).a, 127);
    EXPECT_GT(at(picture, 50, 20).a, 127);
}

// The point (40, 40) is still inside the 64 × 64 canvas, so it is the smaller touch rectangle that
// refuses it and not the canvas's size.
TEST_F(ZyCanvasTouchTest, TouchesOutsideTheRectangleAreRefusedUnlessAllowed) {
    m_canvas->setCustomizeTouchRect({0.f, 0.f, 32.f, 32.f});
    m_harness.touchDown(0, {140.5f, 240.5f}); // (40, 40) in the canvas: outside the rectangle
    m_harness.stepFrames(1);
    EXPECT_FALSE(m_canvas->isTouchDrawing());
    m_harness.touchUp(0, {140.5f, 240.5f});
    m_harness.stepFrames(1);
    EXPECT_EQ(litCount(m_canvas->getCanvasImageNew()), 0);

    m_canvas->setTouchDrawOutside(true);
    m_harness.touchDown(0, {140.5f, 240.5f});
    m_harness.stepFrames(1);
    EXPECT_TRUE(m_canvas->isTouchDrawing());
    m_harness.touchUp(0, {140.5f, 240.5f});
    m_harness.stepFrames(1);
    EXPECT_GT(at(m_canvas->getCanvasImageNew(), 40, 40).a, 127);
    // One beginning for two touches: the refused one did not reach the callback.
    EXPECT_EQ(m_began, 1);
}

// The second finger lands at (50, 50), where a lone touch would be accepted, so the running stroke
// is the reason for its refusal. It is also lifted first, which must leave the first finger's
// stroke intact.
TEST_F(ZyCanvasTouchTest, ASecondFingerDuringAStrokeIsRefused) {
    m_harness.touchDown(0, {110.5f, 210.5f});
    m_harness.stepFrames(1);
    ASSERT_TRUE(m_canvas->isTouchDrawing());
    m_harness.touchDown(1, {150.5f, 250.5f});
    m_harness.stepFrames(1);
    m_harness.touchUp(1, {150.5f, 250.5f});
    m_harness.touchUp(0, {110.5f, 210.5f});
    m_harness.stepFrames(1);
    EXPECT_EQ(m_began, 1);
    eng::Image* picture = m_canvas->getCanvasImageNew();
    EXPECT_GT(at(picture, 10, 10).a, 127);
    EXPECT_EQ(at(picture, 50, 50).a, 0);
}

// A cancelled touch gets no lift afterwards, so the cancel itself has to end the stroke. If the
// canvas stayed in the drawing state, the next touch would be refused like a second finger.
TEST_F(ZyCanvasTouchTest, CancelledTouchEndsTheStroke) {
    m_harness.touchDown(0, {110.5f, 210.5f});
    m_harness.stepFrames(1);
    ASSERT_TRUE(m_canvas->isTouchDrawing());
    m_harness.touchCancel(0);
    m_harness.stepFrames(1);
    EXPECT_FALSE(m_canvas->isTouchDrawing());
    m_harness.touchDown(0, {130.5f, 230.5f});
    m_harness.stepFrames(1);
    EXPECT_EQ(m_began, 2) << "the next touch draws again";
    m_harness.touchUp(0, {130.5f, 230.5f});
    m_harness.stepFrames(1);
}

// Touch drawing is still switched on from the set-up, so disabling the node is enough on its own
// to keep strokes from starting.
TEST_F(ZyCanvasTouchTest, DisabledCanvasDoesNotDraw) {
    m_canvas->setEnabled(false, false);
    m_harness.drag({110.5f, 220.5f}, {150.5f, 220.5f}, 4);
    m_harness.stepFrames(1);
    EXPECT_EQ(m_began, 0);
    EXPECT_EQ(litCount(m_canvas->getCanvasImageNew()), 0);
}

} // namespace
