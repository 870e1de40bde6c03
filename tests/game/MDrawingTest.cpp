/*
 * Paints and erases on a small test face and reads the pixels back. A layout is written as JSON
 * and loaded, MDrawing puts a render texture in place of its paint sprites, a tool is set up with
 * eraser or painter, and stroke sends touches while frames run. Marks collect on a hidden canvas
 * and a paint pass turns them into erased or painted pixels; paint is previewed on an effect layer
 * and baked into its own layer when the stroke ends. Makeup layers are also kept in a global map,
 * so they outlive a scene and must be cleared between tests.
 */
#include "framework/layout/LayoutFixture.h"

#include "engine/events/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "framework/nodes/ZySprite.h"
#include "framework/paint/ZyCanvas.h"
#include "framework/utils/ZyUtils.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::RgbaColor;
using eng::Vec2;
using layouttest::layoutFile;

/// A sprite node of a test layout: `w` × `h` picture `file` centred at (x, y).
std::string sprite(const std::string& name, const std::string& file, float x, float y, bool visible = true,
                   int z = 0) {
    // The JSON is spliced from raw strings, so name and file go in unescaped and must hold no
    // quotes or backslashes. The anchor of 0.5 makes x and y the centre: a 100 × 80 picture at
    // (100, 80) covers x 50 to 150 and y 40 to 120.
    return R"({"ctype":"SpriteObjectData","Name":")" + name + R"(","FileData":{"Type":"Normal","Path":")" +
           file + R"("},"Position":{"X":)" + std::to_string(x) + R"(,"Y":)" + std::to_string(y) +
           R"(},"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"ZOrder":)" + std::to_string(z) +
           R"(,"VisibleForFrame":)" + (visible ? "true" : "false") + "}";
}

/// Painting on a small heroine: a 100 × 80 face area at (50, 40) of a 200 × 160 layout, with dirt
/// all over it, eye bags on its left half, and flat paint pictures. The pen is a hard 4-pixel
/// square under the game's pen name, so each stroke clears or paints exactly where it goes.
class MDrawingTest : public layouttest::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // Makeup layers live in a global map. Without this a test could start with the paint of an
        // earlier one.
        MUtils::clearAllData();
        // The map of last click times is static too and would carry over from test to test.
        ZyUtils::s_canClickLastTimeMap.clear();
        picture("pen/solid_32.png", 4, 4, {255, 255, 255, 255});
        picture("pen/solid_brush.png", 8, 8, {255, 255, 255, 255});
        picture("face/rect.png", 100, 80, {255, 255, 255, 255});
        picture("face/soot.png", 100, 80, {90, 70, 60, 255});
        picture("face/pouch.png", 50, 20, {120, 80, 160, 255});
        picture("face/mask.png", 100, 80, {80, 160, 240, 255});
        picture("face/mask_half.png", 100, 80, {0, 120, 0, 128}); // premultiplied green at half
        picture("face/cream.png", 100, 80, {250, 240, 200, 255});
    }
    void TearDown() override {
        MUtils::clearAllData();
        LayoutTest::TearDown();
    }

    void picture(const std::string& name, int w, int h, RgbaColor color) {
        // The names contain a folder such as "pen/" or "face/", which must exist before the
        // picture can be saved.
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        eng::Image* image = eng::Image::create();
        // A failed ASSERT leaves this helper only; the SetUp that called it goes on with the next
        // picture.
        ASSERT_TRUE(image->initWithColor(w, h, color, false));
        ASSERT_TRUE(image->saveToFile(m_folder / name));
    }

    // The four spa pictures have Z orders 2 to 5, all different, so a test can tell whether a
    // layer took over the order of its own sprite. The eye bags are 50 × 20 around (75, 90), which
    // is x 50 to 100 and y 80 to 100.
    ZyLayerJson* spaFace() {
        write("spa.json",
              layoutFile(R"({"ctype":"LayerObjectData","Name":"girl","Size":{"X":200,"Y":160},"Children":[)" +
                         sprite("faceRect", "face/rect.png", 100, 80) + "," +
                         sprite("Soot", "face/soot.png", 100, 80, true, 3) + "," +
                         sprite("faceMask", "face/mask.png", 100, 80, false, 4) + "," +
                         sprite("facial", "face/cream.png", 100, 80, true, 5) + "," +
                         sprite("eyePouch", "face/pouch.png", 75, 90, true, 2) + "]}"));
        return load("spa.json");
    }

    // "eyebrow" is the natural brow, a small picture of its own, while "eyeBrow_01" is the brow
    // paint. The paint sprites share one blue picture and get Z orders from 1 to 9 in the order of
    // the list.
    ZyLayerJson* makeupFace() {
        std::string children =
            sprite("faceRect", "face/rect.png", 100, 80) + "," + sprite("eyebrow", "face/pouch.png", 75, 90);
        const char* names[] = {"facial",       "eyeBrow_01",   "eyeLiner_01", "eyeShadow", "mascara",
                               "blusherMatte", "blusherBlink", "lipMatte",    "lipBlik"};
        int z = 1;
        for (const char* name : names)
            children += "," + sprite(name, "face/mask.png", 100, 80, true, z++);
        write("makeup.json",
              layoutFile(R"({"ctype":"LayerObjectData","Name":"girl","Size":{"X":200,"Y":160},"Children":[)" +
                         children + "]}"));
        return load("makeup.json");
    }

    MDrawing* drawing(ZyLayerJson* layout, SceneType type) {
        MDrawing* d = MDrawing::create(layout, type);
        // A refused layout gives null, which is passed on for the test to assert on and is not
        // added to the scene.
        if (d) m_scene->addChild(d);
        return d;
    }

    // Counts the canvas pixels with any alpha, so 0 means that no mark of a stroke is left.
    static int canvasLit(MDrawing* d) {
        eng::Image* image = d->getCanvas()->getCanvasImageNew();
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                n += eng::test::pixelAt(*image, x, y).a > 0 ? 1 : 0;
        return n;
    }

    /// A layer's pixel at a point of the layout (the area starts at (50, 40)).
    static RgbaColor at(eng::RenderTexture* layer, Vec2 layoutPoint) {
        // Reads the layer back anew for each call, so the result shows the state after the latest
        // pass. The layout point (100, 80) becomes pixel (50, 40); points outside the paint area
        // have no pixel here.
        eng::Image* image = layer->newImage();
        return eng::test::pixelAt(*image, int(layoutPoint.x) - 50, int(layoutPoint.y) - 40);
    }

    /// One stroke from `from` to `to` in layout points (the layout stands at the origin), a
    /// frame per move so the painting rhythm runs; `end` false leaves it open.
    eng::Touch* stroke(MDrawing* d, Vec2 from, Vec2 to, int moves = 12, bool end = true) {
        eng::Touch* touch = eng::Touch::create(0, from);
        // The loop below runs frames, so the touch is held by a reference of its own meanwhile.
        // The autorelease at the end balances it.
        touch->retain();
        d->doCanvasTouchBegan(touch);
        // With 12 moves over 80 points the touch advances about 6.7 points at a time. With 0 moves
        // the loop and its division are skipped: the touch is only put down and no frame runs, so
        // the test decides itself when a pass happens.
        for (int i = 1; i <= moves; ++i) {
            touch->moveTo(from + (to - from) * (float(i) / float(moves)));
            d->doCanvasTouchMoved(touch);
            // Two frames after each move, 24 in a default stroke, leave time for passes in the
            // middle of the stroke.
            m_harness.stepFrames(2);
        }
        if (end) d->doCanvasTouchEnded(touch);
        touch->autorelease();
        return touch;
    }

    /// The towel: erases `a` and `b`.
    static void eraser(MDrawing* d, RenderType a, RenderType b = RenderType::None) {
        // Starts from an empty tool, so a paint type or picture set by an earlier painter does not
        // take part in the erasing.
        d->clearRenderData();
        d->setCanvasPen("pen/solid_32.png", {0.f, 0.f}, 2.f);
        d->setBeClearedRender(a, b);
    }

    /// A brush painting `type` with the picture of `paint`.
    static void painter(MDrawing* d, RenderType type, eng::Sprite* paint,
                        RenderType clears = RenderType::None) {
        // Clearing comes first because it would undo the settings that follow. A type given in
        // `clears` is erased by the same strokes that paint `type`.
        d->clearRenderData();
        d->setCanvasPen("pen/solid_32.png", {0.f, 0.f}, 2.f);
        d->setCurSpriteImage(paint);
        d->setCurRenderType(type);
        d->setBeClearedRender(clears, RenderType::None);
    }
};

TEST_F(MDrawingTest, SpaLayersReplaceTheirSpritesAndStartFilledOrEmpty) {
    ZyLayerJson* layout = spaFace();
    ASSERT_NE(layout, nullptr);
    MDrawing* d = drawing(layout, SceneType::Spa);
    ASSERT_NE(d, nullptr);
    // The area comes from "faceRect": centre (100, 80) less half of 100 × 80 gives the corner (50,
    // 40).
    EXPECT_EQ(d->getPaintArea(), (eng::Rect{50, 40, 100, 80}));
    struct Case {
        RenderType type;
        const char* sprite;
    };
    for (const Case& c : {Case{RenderType::Soot, "Soot"}, Case{RenderType::FaceMask, "faceMask"},
                          Case{RenderType::Facial, "facial"}, Case{RenderType::EyePouch, "eyePouch"}}) {
        SCOPED_TRACE(c.sprite);
        eng::RenderTexture* layer = d->getRender(c.type);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), layout);
        EXPECT_EQ(layer->getLocalZOrder(), layout->getSubSprite(c.sprite)->getLocalZOrder());
        EXPECT_EQ(layer->getPosition(), (Vec2{100, 80}));
        // The layer is drawn in the sprite's place, so a visible sprite would show dirt or paint
        // that the layer no longer has.
        EXPECT_FALSE(layout->getSubSprite(c.sprite)->isVisible());
    }
    // This type belongs to the hair scene, so the spa scene makes no layer for it.
    EXPECT_EQ(d->getRender(RenderType::ConditionerWater), nullptr);
    EXPECT_TRUE(eng::test::near(at(d->getRender(RenderType::Soot), {60, 50}), {90, 70, 60, 255}));
    // The bags cover 50 × 20 around (75, 90) only.
    EXPECT_TRUE(eng::test::near(at(d->getRender(RenderType::EyePouch), {60, 85}), {120, 80, 160, 255}));
    // 110 is right of the bags, which end at x 100.
    EXPECT_EQ(at(d->getRender(RenderType::EyePouch), {110, 85}).a, 0);
    // Mask and cream start empty although the "facial" sprite is visible in the layout; dirt and
    // eye bags start filled.
    EXPECT_EQ(at(d->getRender(RenderType::FaceMask), {100, 80}).a, 0);
    EXPECT_EQ(at(d->getRender(RenderType::Facial), {100, 80}).a, 0);
    // A type that is painted hands out its layout sprite as the source of the paint. Soot is only
    // erased here and has none.
    EXPECT_EQ(d->getSpriteCloneByRenderType(RenderType::FaceMask), layout->getSubSprite("faceMask"));
    EXPECT_EQ(d->getSpriteCloneByRenderType(RenderType::Soot), nullptr);
    EXPECT_EQ(d->getSpriteCloneByRenderType(RenderType::None), nullptr);
    EXPECT_FALSE(d->getCanvas()->isVisible());
    EXPECT_EQ(d->getCanvas()->getCanvasSize(), (eng::Size{100, 80}));
}

TEST_F(MDrawingTest, ALayoutWithoutItsPaintAreaGivesNoPaintingLayer) {
    ZyLayerJson* layout = spaFace();
    // Must exist before the create calls to catch what they log.
    sdtest::LogCapture log;
    // The spa layout has no "conditionerWater" sprite, which the hair scene needs as its paint
    // area.
    EXPECT_EQ(MDrawing::create(layout, SceneType::Hair), nullptr);
    EXPECT_EQ(MDrawing::create(nullptr, SceneType::Spa), nullptr);
    EXPECT_TRUE(log.contains({"no paint area", "conditionerWater"}, eng::LogLevel::Warning));
}

TEST_F(MDrawingTest, AnEraserCleansWhereItGoesAndItsEndLeavesTheCurrentLayer) {
    MDrawing* d = drawing(spaFace(), SceneType::Spa);
    ASSERT_NE(d, nullptr);
    eraser(d, RenderType::Soot);
    stroke(d, {60, 80}, {140, 80});
    eng::RenderTexture* soot = d->getRender(RenderType::Soot);
    EXPECT_EQ(at(soot, {60, 80}).a, 0);
    EXPECT_EQ(at(soot, {100, 80}).a, 0);
    EXPECT_EQ(at(soot, {139, 80}).a, 0);
    // The stroke runs along y 80, so rows 60 and 100 are 20 points away on either side, beyond the
    // reach of the pen.
    EXPECT_EQ(at(soot, {100, 100}).a, 255) << "away from the stroke the dirt stays";
    EXPECT_EQ(at(soot, {100, 60}).a, 255);
    EXPECT_GE(d->getPassCount(), 2) << "the stroke became paint at the rhythm, not only at its end";
    EXPECT_FALSE(d->isDrawing());
    // An eraser has no paint type, so the stroke must not leave anything in a paint layer.
    EXPECT_EQ(at(d->getRender(RenderType::FaceMask), {100, 80}).a, 0);
    EXPECT_EQ(canvasLit(d), 0) << "the canvas is cleared at the end of the stroke";
}

TEST_F(MDrawingTest, TwoLayersToEraseTakeTurnsOneLayerIsErasedEveryPass) {
    MDrawing* d = drawing(spaFace(), SceneType::Spa);
    ASSERT_NE(d, nullptr);
    eng::RenderTexture* soot = d->getRender(RenderType::Soot);
    eng::RenderTexture* pouch = d->getRender(RenderType::EyePouch);
    eraser(d, RenderType::Soot, RenderType::EyePouch);
    // The touch is put down at (60, 88), where dirt and eye bags overlap, and no frames run. The
    // passes are then called by hand, one at a time.
    eng::Touch* touch = stroke(d, {60, 88}, {60, 88}, 0, false);
    d->paintPass();
    // Which layer gets the first turn is left open; the test only notes it.
    const bool sootFirst = at(soot, {60, 88}).a == 0;
    // Comparing the two conditions with NE holds when exactly one layer is clean, not both and not
    // neither.
    EXPECT_NE(sootFirst, at(pouch, {60, 88}).a == 0) << "one of the two on the first pass";
    touch->moveTo({70, 88});
    d->doCanvasTouchMoved(touch);
    d->paintPass();
    EXPECT_EQ(at(soot, {60, 88}).a, 0);
    EXPECT_EQ(at(pouch, {60, 88}).a, 0) << "the other one on the next";
    // The second pass went to the other layer, so the one cleaned first still has its full alpha
    // at the new point (70, 88).
    EXPECT_EQ(at(sootFirst ? soot : pouch, {70, 88}).a, sootFirst ? 255 : 255);
    d->doCanvasTouchEnded(touch);

    // With one layer it goes every pass.
    eraser(d, RenderType::Soot);
    touch = stroke(d, {120, 60}, {120, 60}, 0, false);
    d->paintPass();
    EXPECT_EQ(at(soot, {120, 60}).a, 0);
    touch->moveTo({130, 60});
    d->doCanvasTouchMoved(touch);
    d->paintPass();
    EXPECT_EQ(at(soot, {130, 60}).a, 0);
    d->doCanvasTouchEnded(touch);
}

TEST_F(MDrawingTest, PaintShowsThroughTheEffectLayerAndIsBakedAtTheEnd) {
    ZyLayerJson* layout = spaFace();
    MDrawing* d = drawing(layout, SceneType::Spa);
    ASSERT_NE(d, nullptr);
    eng::RenderTexture* mask = d->getRender(RenderType::FaceMask);
    painter(d, RenderType::FaceMask, layout->getSubSprite("faceMask"));
    // The stroke is left open, because ending it would bake the paint and empty the effect layer
    // that is read next.
    eng::Touch* touch = stroke(d, {60, 70}, {140, 70}, 12, false);
    EXPECT_TRUE(eng::test::near(at(d->getEffectLayer(), {100, 70}), {80, 160, 240, 255}))
        << eng::test::str(at(d->getEffectLayer(), {100, 70}));
    EXPECT_EQ(at(d->getEffectLayer(), {100, 100}).a, 0) << "only where the strokes are";
    EXPECT_EQ(at(mask, {100, 70}).a, 0) << "not baked before the end";
    // With the same Z order the preview lies at the depth where the baked paint will be, so the
    // picture does not change its stacking when the stroke ends.
    EXPECT_EQ(d->getEffectLayer()->getLocalZOrder(), mask->getLocalZOrder());
    d->doCanvasTouchEnded(touch);
    EXPECT_TRUE(eng::test::near(at(mask, {100, 70}), {80, 160, 240, 255}));
    EXPECT_TRUE(eng::test::near(at(mask, {139, 70}), {80, 160, 240, 255}));
    EXPECT_EQ(at(mask, {100, 100}).a, 0);
    EXPECT_EQ(at(d->getEffectLayer(), {100, 70}).a, 0) << "the effect layer is empty again";
    EXPECT_FALSE(layout->getSubSprite("faceMask")->isVisible()) << "the paint sprite stays hidden";

    // Cream also removes the dirt where it goes.
    painter(d, RenderType::Facial, layout->getSubSprite("facial"), RenderType::Soot);
    stroke(d, {60, 110}, {100, 110});
    EXPECT_TRUE(eng::test::near(at(d->getRender(RenderType::Facial), {80, 110}), {250, 240, 200, 255}));
    EXPECT_EQ(at(d->getRender(RenderType::Soot), {80, 110}).a, 0);
    // The stroke ended at x 100, so the dirt at 120 is untouched.
    EXPECT_EQ(at(d->getRender(RenderType::Soot), {120, 110}).a, 255);
}

TEST_F(MDrawingTest, ASecondColourReplacesTheFirstUnlessTheTypeIsAdditive) {
    ZyLayerJson* layout = makeupFace();
    MDrawing* d = drawing(layout, SceneType::Makeup);
    ASSERT_NE(d, nullptr);
    struct Case {
        RenderType type;
        const char* sprite;
        bool additive;
    };
    for (const Case& c :
         {Case{RenderType::LipBlink, "lipBlik", false}, Case{RenderType::LipMatte, "lipMatte", true},
          Case{RenderType::BlusherBlink, "blusherBlink", false},
          Case{RenderType::EyeShadow, "eyeShadow", true}}) {
        SCOPED_TRACE(c.sprite);
        EXPECT_EQ(MDrawing::isAdditive(c.type), c.additive);
        ZySprite* paint = layout->getSubSprite(c.sprite);
        // First an opaque blue, then a half transparent green along the same line, so the pixel at
        // (100, 60) receives both colours.
        paint->setTexture("face/mask.png");
        painter(d, c.type, paint);
        stroke(d, {70, 60}, {130, 60});
        paint->setTexture("face/mask_half.png");
        painter(d, c.type, paint);
        stroke(d, {70, 60}, {130, 60});
        const RgbaColor got = at(d->getRender(c.type), {100, 60});
        if (c.additive) {
            // Half green over blue: both show.
            EXPECT_EQ(got.a, 255) << eng::test::str(got);
            // Half green lets about half of the blue through: 240 × 127 / 255 is about 120, and
            // the alpha fills up to 255 again.
            EXPECT_GT(got.b, 100) << eng::test::str(got);
        } else {
            // No blue is left and the alpha is that of the second colour alone. Green is 60, which
            // is 120 × 128 / 255.
            EXPECT_TRUE(eng::test::near(got, {0, 60, 0, 128}, 3)) << eng::test::str(got);
        }
    }
}

TEST_F(MDrawingTest, ADisabledLayerTurnsNoStrokesIntoPaint) {
    MDrawing* d = drawing(spaFace(), SceneType::Spa);
    ASSERT_NE(d, nullptr);
    d->setEnabled(false, false);
    eraser(d, RenderType::Soot);
    stroke(d, {60, 80}, {140, 80});
    // No pass ran at all, which is stronger than the dirt merely looking unchanged.
    EXPECT_EQ(d->getPassCount(), 0);
    EXPECT_EQ(at(d->getRender(RenderType::Soot), {100, 80}).a, 255);

    // The same drawing works again once enabled, so the refused stroke left nothing behind that
    // blocks it.
    d->setEnabled(true, false);
    eraser(d, RenderType::Soot);
    stroke(d, {60, 80}, {140, 80});
    EXPECT_EQ(at(d->getRender(RenderType::Soot), {100, 80}).a, 0);
}

TEST_F(MDrawingTest, WashModeKeepsCleaningWhileTheToolIsHeldStill) {
    MDrawing* d = drawing(spaFace(), SceneType::Spa);
    ASSERT_NE(d, nullptr);
    eng::RenderTexture* soot = d->getRender(RenderType::Soot);
    d->clearRenderData();
    d->setCanvasPen("pen/solid_32.png", {0.f, 0.f}, 0.01f); // the shower's pen draws almost nothing
    d->setBeClearedRender(RenderType::Soot, RenderType::FaceMask);
    d->setWashModeEnable(true);
    // The touch is put down and never moved, so what is cleaned from here on comes from time
    // passing.
    eng::Touch* touch = stroke(d, {100, 80}, {100, 80}, 0, false);
    m_harness.advance(0.5f);
    const int after = at(soot, {100, 80}).a;
    // The alpha must lie strictly between 0 and 255: some cleaning has happened, but there is
    // still dirt for the longer hold to remove.
    EXPECT_LT(after, 255) << "a light touch of the wash brush (the dirt's turn comes every other pass)";
    EXPECT_GT(after, 0);
    m_harness.advance(2.f);
    EXPECT_LT(at(soot, {100, 80}).a, after) << "holding still keeps cleaning";
    // 8 × 8 at scale 8 is 64 points wide, 32 to each side of the finger. (55, 45) is 45 to the
    // left and 35 down, outside it.
    EXPECT_EQ(at(soot, {55, 45}).a, 255) << "the brush (8 × 8 at scale 8) stays around the finger";
    d->doCanvasTouchEnded(touch);
    // The end of the stroke also switches wash mode off, so it has to be enabled anew for the next
    // one.
    EXPECT_FALSE(d->isWashMode());
    const int settled = at(soot, {100, 80}).a;
    m_harness.advance(1.f);
    EXPECT_EQ(at(soot, {100, 80}).a, settled) << "nothing more after the stroke";
}

TEST_F(MDrawingTest, MakeupOutlivesTheSceneAndResetBringsBackTheNaturalBrows) {
    ZyLayerJson* first = makeupFace();
    MDrawing* d = drawing(first, SceneType::Makeup);
    ASSERT_NE(d, nullptr);
    // One entry for each paint sprite in makeupFace; the natural "eyebrow" gets no layer of its
    // own.
    ASSERT_EQ(g_model001MakeupData.size(), 9u);
    eng::RenderTexture* lips = d->getRender(RenderType::LipMatte);
    EXPECT_TRUE(eng::test::near(at(d->getRender(RenderType::EyeBrow), {60, 90}), {120, 80, 160, 255}))
        << "the brows start natural";
    EXPECT_FALSE(first->getSubSprite("eyebrow")->isVisible());
    painter(d, RenderType::LipMatte, first->getSubSprite("lipMatte"));
    stroke(d, {80, 50}, {120, 50});
    painter(d, RenderType::EyeBrow, first->getSubSprite("eyeBrow_01"));
    stroke(d, {60, 90}, {70, 90});
    // Drawing and layout both go, and a frame runs so that pending releases take effect. The
    // global map still holds the layers, which keeps `lips` valid.
    d->removeFromParent();
    first->removeFromParent();
    m_harness.stepFrames(1);

    ZyLayerJson* second = makeupFace();
    MDrawing* again = drawing(second, SceneType::Makeup);
    ASSERT_NE(again, nullptr);
    // The same texture object is taken over and gets the new layout as its parent; it is not a
    // copy.
    EXPECT_EQ(again->getRender(RenderType::LipMatte), lips);
    EXPECT_EQ(lips->getParent(), second);
    EXPECT_TRUE(eng::test::near(at(lips, {100, 50}), {80, 160, 240, 255}))
        << "the lips painted the first time";
    EXPECT_TRUE(eng::test::near(at(again->getRender(RenderType::EyeBrow), {65, 90}), {80, 160, 240, 255}));

    // Reset does not treat the layers alike: lips become empty, while the brows are filled with
    // the natural picture again.
    again->resetMakeup();
    EXPECT_EQ(at(lips, {100, 50}).a, 0);
    EXPECT_TRUE(eng::test::near(at(again->getRender(RenderType::EyeBrow), {65, 90}), {120, 80, 160, 255}))
        << "the natural brows again";
    // Drops the references held by the map. `lips` can still be used afterwards because its parent
    // node holds one too.
    MUtils::clearAllData();
    EXPECT_TRUE(g_model001MakeupData.empty());
    EXPECT_EQ(lips->getParent(), second) << "the scene's own reference keeps it while it shows";
}

// The layout has no "faceRect" here: "conditionerWater" gives the paint area as well as the paint.
// Its layer starts empty although the sprite is visible.
TEST_F(MDrawingTest, HairLayerPaintsConditionerAndClearsIt) {
    write("hair.json",
          layoutFile(R"({"ctype":"LayerObjectData","Name":"girl","Size":{"X":200,"Y":160},"Children":[)" +
                     sprite("conditionerWater", "face/cream.png", 100, 80, true, 7) + "]}"));
    ZyLayerJson* layout = load("hair.json");
    MDrawing* d = drawing(layout, SceneType::Hair);
    ASSERT_NE(d, nullptr);
    eng::RenderTexture* water = d->getRender(RenderType::ConditionerWater);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(at(water, {100, 80}).a, 0);
    painter(d, RenderType::ConditionerWater, layout->getSubSprite("conditionerWater"));
    stroke(d, {80, 80}, {120, 80});
    EXPECT_EQ(at(water, {100, 80}).a, 255);
    // Empties the texture in place, so the pointer taken before stays good.
    d->clearRender(RenderType::ConditionerWater);
    EXPECT_EQ(at(water, {100, 80}).a, 0);
}

} // namespace
