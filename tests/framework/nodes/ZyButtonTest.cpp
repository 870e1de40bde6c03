/*
 * Exercises ZySpriteImageView and ZyButton against real picture files, a headless GL context and a
 * frame loop stepped by hand, then checks sizes, inner sprites, rendered pixels, running actions
 * and click counts. The base fixture writes pictures into a temporary folder on the search path
 * and starts a scene. The button fixture adds a 100 × 60 picture and puts the static button
 * defaults back after each test. Button tests configure a button before adding it to the running
 * scene, since its rest scale and idle animation are taken up there. They then send touches and
 * step frames before reading any state.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "NodeSound.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySpriteImageView.h"
#include "framework/utils/ZyUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using eng::Rect;
using eng::RgbaColor;
using eng::Size;
using eng::Vec2;
using eng::test::near;
using eng::test::pixelAt;
using eng::test::str;

// kClear serves twice: as the fill of the placeholder picture and as the expected colour of pixels
// outside a view.
constexpr RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

/// Pictures in a temporary folder in front of the search paths (the placeholder among them), a
/// headless GL context and the real frame loop.
class ImageViewTest : public ::testing::Test {
protected:
    // An assertion that fails in here keeps the test body from running, so no test renders or
    // loads textures without a context.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        // The 2 × 2 size differs from the other pictures' sizes, so the lazy test can tell from
        // the size alone that the placeholder is showing.
        writePicture("base/none.png", 2, 2, kClear);
        m_scene = m_harness.runScene();
        // This id is static and outlives a test. Without the reset, a touch left over from an
        // earlier test could still count as the moving one.
        ZyBase::globalMovingTouchId = -1;
    }
    // Tests reuse names with other contents: pics/a.png is 30 × 20 in several and 10 × 10 in the
    // grey test. Emptying the shared cache keeps textures from carrying over.
    void TearDown() override { eng::TextureCache::getInstance().removeAllTextures(); }

    // Returns the relative name, ready to hand to a loader, which finds it through the search
    // path. The checks here are EXPECT rather than ASSERT because a gtest ASSERT can't be used in
    // a function that returns a value.
    std::string writePicture(const std::string& name, int w, int h, RgbaColor color) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithColor(w, h, color, false));
        return save(name, *image);
    }
    /// A w × h picture with a `border`-pixel red frame round a green middle.
    std::string writeFramed(const std::string& name, int w, int h, int border) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithColor(w, h, kGreen, false));
        // With w = h = 12 and border = 3, rows and columns 0–2 and 9–11 turn red, and the 6 × 6
        // block from 3 to 8 stays green.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < border || y < border || x >= w - border || y >= h - border)
                    image->setPixel(x, y, kRed);
        return save(name, *image);
    }
    // Names carry a subfolder, as in "base/none.png", so the parent directory has to exist before
    // the image is written.
    std::string save(const std::string& name, eng::Image& image) {
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        EXPECT_TRUE(image.saveToFile(m_folder / name));
        return name;
    }

    // Declaration order matters: m_searchPath is built from m_folder.path(), so the folder must
    // come first. Destruction runs the other way, so the search path is dropped before the folder.
    sdtest::TempFolder m_folder;
    sdtest::ScopedSearchPath m_searchPath{m_folder.path()};
    sdtest::Harness m_harness;
    // Set by SetUp from the harness; the button tests add their buttons to it.
    eng::Scene* m_scene = nullptr;
};

// Image view --------------------------------------------------------------------------------------

TEST_F(ImageViewTest, ViewShowsItsPictureThroughTheInnerSprite) {
    writePicture("pics/a.png", 30, 20, kRed);
    ZySpriteImageView* view = ZySpriteImageView::create("pics/a.png");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(view->getSpriteFileName(), "pics/a.png");
    EXPECT_EQ(view->getContentSize(), (Size{30, 20}));
    EXPECT_EQ(view->getTexture(), nullptr) << "the view's own sprite part draws nothing";
    // The picture hangs under the view's protected node, so it does not mix with the children a
    // user adds. Tests that look at drawing state must go through this inner sprite.
    eng::NineSliceSprite* inner = view->getScale9Sprite();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParent(), view->getProtectedNode());
    EXPECT_EQ(inner->getAnchorPoint(), (Vec2{0.f, 0.f}));
    EXPECT_NE(inner->getTexture(), nullptr);
    EXPECT_TRUE(view->isCascadeOpacityEnabled());
    EXPECT_TRUE(inner->isCascadeOpacityEnabled());
    EXPECT_FALSE(view->isScale9Enabled());

    // Capturing starts before the failing create, so the message naming the missing file is
    // caught.
    sdtest::LogCapture log;
    EXPECT_EQ(ZySpriteImageView::create("pics/missing.png"), nullptr);
    EXPECT_TRUE(log.contains({"missing.png"}));
    // The premultiply switch is static and shared by later loads. It is read both before and after
    // a create that passes false, to show that the load does not leave it changed.
    EXPECT_TRUE(eng::Image::isPremultiplyOnLoad());
    ASSERT_NE(ZySpriteImageView::create("pics/a.png", false), nullptr);
    EXPECT_TRUE(eng::Image::isPremultiplyOnLoad()) << "the loader's switch comes back on";
}

// A view that keeps its size must fit each new picture into that size. Without slicing, the inner
// sprite keeps the picture's own size and is scaled; with slicing, it is resized and its scale
// stays 1.
TEST_F(ImageViewTest, KeptContentSizeSurvivesANewPicture) {
    writePicture("pics/a.png", 30, 20, kRed);
    writePicture("pics/b.png", 50, 40, kBlue);
    struct Case {
        bool scale9;
        Vec2 innerScale;
        Size innerSize;
    };
    // Expected values for the second picture, 50 × 40, in a kept 200 × 80: unsliced, the scale is
    // 200 / 50 = 4 by 80 / 40 = 2. Sliced, the inner sprite itself becomes 200 × 80.
    for (const Case c : {Case{false, {4.f, 2.f}, {50, 40}}, Case{true, {1.f, 1.f}, {200, 80}}}) {
        SCOPED_TRACE(c.scale9);
        ZySpriteImageView* view = ZySpriteImageView::create();
        // Keeping is switched on before the first size is set. That first size, 200 × 80, becomes
        // the kept one, and the later 10 × 10 is ignored.
        view->keepContentSize(true);
        view->setScale9Enabled(c.scale9);
        view->setContentSize({200, 80});
        view->loadSpriteTexture("pics/a.png", false, true);
        EXPECT_EQ(view->getContentSize(), (Size{200, 80}));
        view->loadSpriteTexture("pics/b.png", false, true);
        EXPECT_EQ(view->getContentSize(), (Size{200, 80}));
        view->setContentSize({10, 10});
        EXPECT_EQ(view->getContentSize(), (Size{200, 80})) << "a kept size stays";
        eng::NineSliceSprite* inner = view->getScale9Sprite();
        EXPECT_EQ(inner->getContentSize(), c.innerSize);
        EXPECT_FLOAT_EQ(inner->getScaleX(), c.innerScale.x);
        EXPECT_FLOAT_EQ(inner->getScaleY(), c.innerScale.y);
    }
    // Without keeping, every picture brings its own size.
    ZySpriteImageView* loose = ZySpriteImageView::create("pics/a.png");
    loose->loadSpriteTexture("pics/b.png", false, true);
    EXPECT_EQ(loose->getContentSize(), (Size{50, 40}));
    // A size set by hand still applies here and stretches the current picture: 100 / 50 gives an x
    // scale of 2.
    loose->setContentSize({100, 100});
    EXPECT_EQ(loose->getContentSize(), (Size{100, 100}));
    EXPECT_FLOAT_EQ(loose->getScale9Sprite()->getScaleX(), 2.f);
}

TEST_F(ImageViewTest, ReinitialisingAKeptViewKeepsItsSizeAndBlend) {
    // The layout loader sizes a button first and gives it its picture afterwards.
    writePicture("pics/a.png", 30, 20, kRed);
    writePicture("pics/a_s.png", 10, 10, kGreen);
    // No keepContentSize call is needed: a new button keeps its content size by default, unlike
    // the plain view in the test above.
    ZyButton* button = ZyButton::create();
    button->setContentSize({200, 80});
    const eng::BlendFactors additive{1, 1};
    button->setBlendFunc(additive);
    ASSERT_TRUE(button->initWithFile("pics/a.png", true));
    EXPECT_EQ(button->getContentSize(), (Size{200, 80}));
    EXPECT_EQ(button->getBlendFunc(), additive);
    // The pressed picture goes through a new inner sprite: the size and blend stay.
    button->setSelectedSpriteSuffix("_s", "", false);
    button->setEffect(true);
    EXPECT_EQ(button->getSpriteFileName(), "pics/a_s.png");
    EXPECT_EQ(button->getContentSize(), (Size{200, 80}));
    // The pressed picture is 10 × 10, so filling the kept width takes a scale of 200 / 10 = 20.
    EXPECT_FLOAT_EQ(button->getScale9Sprite()->getScaleX(), 20.f);
    EXPECT_EQ(button->getBlendFunc(), additive);
    button->setEffect(false);
    EXPECT_EQ(button->getSpriteFileName(), "pics/a.png");
}

TEST_F(ImageViewTest, LazyViewShowsThePlaceholderAndLoadsAtOnceWhenAsked) {
    writePicture("pics/a.png", 30, 20, kRed);
    ZySpriteImageView* view = ZySpriteImageView::create();
    // Setting the name loads nothing by itself. The lazy load then shows the placeholder while the
    // view still counts as not loaded, and with no kept size the view takes on 2 × 2.
    view->setSpriteFileName("pics/a.png");
    view->loadLazySpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(view->getContentSize(), (Size{2, 2}));
    EXPECT_EQ(view->getScale9Sprite()->getOriginalSize(), (Size{2, 2}));

    view->loadSpriteTexture(true); // a view never loads in the background
    EXPECT_EQ(eng::TextureCache::getInstance().getPendingAsyncCount(), 0u);
    EXPECT_TRUE(view->isSpriteLoaded());
    EXPECT_EQ(view->getContentSize(), (Size{30, 20}));
    // The texture pointer is remembered so that the repeated load can be shown to leave the same
    // texture in place.
    eng::Texture* shown = view->getScale9Sprite()->getTexture();
    view->loadSpriteTexture(false); // loaded: nothing happens
    EXPECT_EQ(view->getScale9Sprite()->getTexture(), shown);

    // Unloading drops the picture but keeps the file name, which is what lets the next load find
    // it again without being told.
    view->unloadSpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(view->getSpriteFileName(), "pics/a.png");
    view->loadSpriteTexture(false);
    EXPECT_EQ(view->getContentSize(), (Size{30, 20}));
    EXPECT_EQ(view->getScale9Sprite()->getParent(), view->getProtectedNode());
    EXPECT_EQ(view->getProtectedNode()->getChildrenCount(), 1u) << "the old inner sprite is gone";
}

// Stretches a 12 × 12 picture with a 3 px frame to 60 × 30. Sliced, the frame stays 3 px thick, so
// x = 10 is green. Unsliced, it widens by 60 / 12 = 5 to 15 px, so the same point is red.
TEST_F(ImageViewTest, NineSliceKeepsTheCornersWhenStretched) {
    writeFramed("pics/frame.png", 12, 12, 3);
    struct Case {
        bool scale9;
        RgbaColor atTen; // 10 px in from the left, halfway up
    };
    for (const Case c : {Case{true, kGreen}, Case{false, kRed}}) {
        SCOPED_TRACE(c.scale9);
        eng::Node* root = eng::Node::create();
        ZySpriteImageView* view = ZySpriteImageView::create("pics/frame.png");
        ASSERT_NE(view, nullptr);
        // The insets are the centre rectangle as x, y, width and height: starting at 3, 6 wide and
        // high, which is exactly the green middle.
        view->setCapInsets({3, 3, 6, 6});
        view->setScale9Enabled(c.scale9);
        // With the anchor in the corner and no position set, content coordinates match frame
        // pixels, so the view covers x 0–59 and y 0–29.
        view->setAnchorPoint({0.f, 0.f});
        view->setContentSize({60, 30});
        root->addChild(view);
        eng::Image* frame = eng::test::renderNode(*root, 64, 64);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(near(pixelAt(*frame, 1, 1), kRed)) << str(pixelAt(*frame, 1, 1));
        EXPECT_TRUE(near(pixelAt(*frame, 58, 28), kRed)) << str(pixelAt(*frame, 58, 28));
        EXPECT_TRUE(near(pixelAt(*frame, 30, 15), kGreen)) << str(pixelAt(*frame, 30, 15));
        // A tolerance of 8 is passed here because this point can lie near a stretched colour
        // border, where filtering may blend in a little of the other colour.
        EXPECT_TRUE(near(pixelAt(*frame, 10, 15), c.atTen, 8)) << str(pixelAt(*frame, 10, 15));
        EXPECT_TRUE(near(pixelAt(*frame, 62, 15), kClear)) << "nothing beyond the content";
    }
}

TEST_F(ImageViewTest, GreyLookReachesTheInnerSprite) {
    writePicture("pics/a.png", 10, 10, kRed);
    ZySpriteImageView* view = ZySpriteImageView::create("pics/a.png");
    view->setGrayEnabled(true, false);
    EXPECT_TRUE(view->isGrayEnabled());
    EXPECT_EQ(view->getScale9Sprite()->getState(), eng::NineSliceSprite::State::Gray);
    eng::Node* root = eng::Node::create();
    view->setAnchorPoint({0.f, 0.f});
    root->addChild(view);
    eng::Image* frame = eng::test::renderNode(*root, 16, 16);
    ASSERT_NE(frame, nullptr);
    const RgbaColor grey = pixelAt(*frame, 5, 5);
    // The test asks for equal channels in a wide band instead of one exact value. Common luminance
    // weights for pure red give about 0.30 × 255 = 76 or 0.21 × 255 = 54, and both fit.
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.r > 40 && grey.r < 120) << str(grey);
    view->setGrayEnabled(false, false);
    EXPECT_EQ(view->getScale9Sprite()->getState(), eng::NineSliceSprite::State::Normal);
}

// Clones three kinds of view: one with its picture loaded, one still showing the placeholder, and
// one with no picture at all. Each copy must match its original in loaded state, file name, sizes,
// slicing, opacity and number of children.
TEST_F(ImageViewTest, ClonesKeepFileSizeAndSlicing) {
    writePicture("pics/a.png", 30, 20, kRed);
    ZySpriteImageView* loaded = ZySpriteImageView::create("pics/a.png");
    loaded->keepContentSize(true);
    loaded->setCapInsets({2, 2, 4, 4});
    loaded->setScale9Enabled(true);
    loaded->setOpacity(100);
    // An ordinary child, so that the later comparison of child counts has something to find. It is
    // counted apart from the protected children, where the inner sprite sits.
    loaded->addChild(ZySprite::create());

    ZySpriteImageView* lazy = ZySpriteImageView::create();
    lazy->keepContentSize(true);
    lazy->setContentSize({70, 50});
    lazy->setSpriteFileName("pics/a.png");
    lazy->loadLazySpriteTexture();

    ZySpriteImageView* empty = ZySpriteImageView::create();
    empty->keepContentSize(true);
    empty->setContentSize({40, 40});

    struct Case {
        ZySpriteImageView* original;
        bool loaded;
        Size size;
    };
    // The view that never had a file name reports itself as loaded, since it has nothing left to
    // load. Only the lazy one is expected to be unloaded.
    for (const Case c :
         {Case{loaded, true, {30, 20}}, Case{lazy, false, {70, 50}}, Case{empty, true, {40, 40}}}) {
        ZySpriteImageView* copy = c.original->clone(true, true);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isSpriteLoaded(), c.loaded);
        EXPECT_EQ(copy->getSpriteFileName(), c.original->getSpriteFileName());
        EXPECT_EQ(copy->getContentSize(), c.size);
        EXPECT_EQ(copy->getKeptContentSize(), c.original->getKeptContentSize());
        EXPECT_EQ(copy->getCapInsets(), c.original->getCapInsets());
        EXPECT_EQ(copy->isScale9Enabled(), c.original->isScale9Enabled());
        EXPECT_EQ(copy->getOpacity(), c.original->getOpacity());
        EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u) << "one inner sprite, not two";
        EXPECT_EQ(copy->getChildrenCount(), c.original->getChildrenCount());
    }
    // The lazy copy loads its picture into the kept size.
    ZySpriteImageView* lazyCopy = lazy->clone(false, false);
    lazyCopy->loadSpriteTexture(false);
    EXPECT_EQ(lazyCopy->getContentSize(), (Size{70, 50}));
}

TEST_F(ImageViewTest, CloneSubNodesCopiesANineSliceWithItsPartOfThePicture) {
    writeFramed("pics/sheet.png", 40, 20, 2);
    eng::Texture* sheet = eng::TextureCache::getInstance().addImage("pics/sheet.png");
    ASSERT_NE(sheet, nullptr);
    eng::NineSliceSprite* nine = eng::NineSliceSprite::create();
    // Uses only the right half of the 40 × 20 sheet. A copy made from the texture alone would show
    // the whole sheet, and the rectangle check would catch it.
    ASSERT_TRUE(nine->initWithTexture(sheet, Rect{20, 0, 20, 20}, false, Rect{4, 4, 12, 12}));
    nine->setScale9Enabled(false);
    nine->setContentSize({50, 30});
    nine->setPosition(5.f, 6.f);
    ZySprite* from = ZySprite::create();
    // The tag 77 is how the copy is found again under the other parent; the z order of 3 is there
    // to be compared.
    from->addChild(nine, 3, 77);
    ZySprite* to = ZySprite::create();
    ZyBase::cloneSubNodes(from, to, false, true);
    // The cast gives null if the copy came out as a plainer node type, so the assertion below also
    // checks the type.
    auto* copy = dynamic_cast<eng::NineSliceSprite*>(to->getChildByTag(77));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), sheet);
    EXPECT_EQ(copy->getTextureRect(), (Rect{20, 0, 20, 20}));
    EXPECT_EQ(copy->getCapInsets(), (Rect{4, 4, 12, 12}));
    EXPECT_EQ(copy->getPreferredSize(), (Size{50, 30}));
    EXPECT_FALSE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPosition(), (Vec2{5.f, 6.f}));
    EXPECT_EQ(copy->getLocalZOrder(), 3);
}

// Button ------------------------------------------------------------------------------------------

class ButtonTest : public ImageViewTest {
protected:
    void SetUp() override {
        ImageViewTest::SetUp();
        writePicture("pics/btn.png", 100, 60, kBlue);
    }
    // The defaults are static, so a test that changes them would otherwise alter the buttons of
    // later tests, which expect None and an empty sound name.
    void TearDown() override {
        ZyButton::setDefaultClickAniType(ZyButton::ClickAniType::None);
        ZyButton::setDefaultNormalAniType(ZyButton::NormalAniType::None);
        ZyButton::setDefaultClickSoundName("");
        ImageViewTest::TearDown();
    }
    /// A button centred at (300, 300), scale `scale`, counting clicks.
    ZyButton* addButton(ZyButton::ClickAniType click, ZyButton::NormalAniType idle, float scale = 1.f) {
        // Everything is set before addChild. The scale in particular must come first, because the
        // button takes its rest scale when it enters the settled scene, and its animations work
        // from that.
        ZyButton* button = ZyButton::create("pics/btn.png");
        EXPECT_NE(button, nullptr);
        button->setClickAniType(click);
        button->setNormalAniType(idle);
        button->setPosition(300.f, 300.f);
        button->setScale(scale);
        button->setOnClick([this](eng::Node*, ZyTouchEvent*) { ++m_clicks; });
        m_scene->addChild(button); // the scene has settled: the button starts at once
        return button;
    }
    /// The smallest and largest x scale seen over `seconds`.
    std::pair<float, float> scaleRange(ZyButton* button, float seconds) {
        // Both ends start at the scale before the first frame, so that value is part of the range
        // even if the button moves away at once.
        float low = button->getScaleX(), high = low;
        // The loop counts 60 frames to a second, so 4 seconds are 240 frames. Sampling after every
        // single frame keeps a short peak from being missed.
        const int frames = static_cast<int>(seconds * 60.f);
        for (int i = 0; i < frames; ++i) {
            m_harness.stepFrames(1);
            low = std::min(low, button->getScaleX());
            high = std::max(high, button->getScaleX());
        }
        return {low, high};
    }

    int m_clicks = 0;
};

// Looks at a button made with nothing configured, then at one made after the static defaults were
// changed. The defaults are taken at creation, while the effects that need a stage show only after
// addChild.
TEST_F(ButtonTest, NewButtonsTakeTheDefaults) {
    ZyButton* plain = ZyButton::create();
    EXPECT_EQ(plain->getClickAniType(), ZyButton::ClickAniType::None);
    EXPECT_EQ(plain->getNormalAniType(), ZyButton::NormalAniType::None);
    EXPECT_EQ(plain->getClickSoundName(), "");
    EXPECT_TRUE(plain->isKeepContentSize());

    ZyButton::setDefaultClickAniType(ZyButton::ClickAniType::PressAndHold);
    ZyButton::setDefaultNormalAniType(ZyButton::NormalAniType::Breathing);
    ZyButton::setDefaultClickSoundName("Common:button");
    ZyButton* styled = ZyButton::create("pics/btn.png");
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->getClickAniType(), ZyButton::ClickAniType::PressAndHold);
    EXPECT_EQ(styled->getNormalAniType(), ZyButton::NormalAniType::Breathing);
    EXPECT_EQ(styled->getClickSoundName(), "Common:button");
    // Still false although the click type is already PressAndHold: tracking is switched on when
    // the button enters the scene.
    EXPECT_FALSE(styled->isMoveAble());
    styled->setScale(0.7f);
    m_scene->addChild(styled);
    EXPECT_FLOAT_EQ(styled->getSavedScale(), 0.7f) << "the rest scale is taken on a settled stage";
    EXPECT_TRUE(styled->isMoveAble()) << "press and hold tracks the finger";
    EXPECT_NE(styled->getActionByTag(ZyButton::kTagIdle), nullptr);
}

// The numbered setters take the same types as integers: for clicks, 1 is Bounce and 2 is
// PressAndHold; for idling, 3 is Wobble.
TEST_F(ButtonTest, TypesByNumber) {
    ZyButton::setDefaultClickAniType(2);
    ZyButton::setDefaultNormalAniType(3);
    ZyButton* button = ZyButton::create();
    EXPECT_EQ(button->getClickAniType(), ZyButton::ClickAniType::PressAndHold);
    EXPECT_EQ(button->getNormalAniType(), ZyButton::NormalAniType::Wobble);
    button->setClickAniType(1);
    EXPECT_EQ(button->getClickAniType(), ZyButton::ClickAniType::Bounce);
    button->setNormalAniType(7); // not a type: no idle animation
    m_scene->addChild(button);
    EXPECT_EQ(button->getActionByTag(ZyButton::kTagIdle), nullptr);
    // The button is already on stage, so a valid type starts its idle action at once, without
    // being added again.
    button->setNormalAniType(2);
    EXPECT_NE(button->getActionByTag(ZyButton::kTagIdle), nullptr);
}

// A rest scale other than 1 shows that breathing follows the scale the button was added with. It
// shrinks to 0.4 and comes back to 0.5, but does not grow past it.
TEST_F(ButtonTest, BreathingAroundASavedScaleOfAHalf) {
    ZyButton* button = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::Breathing, 0.5f);
    const auto [low, high] = scaleRange(button, 4.f);
    EXPECT_NEAR(low, 0.4f, 0.002f);
    EXPECT_NEAR(high, 0.5f, 0.002f);
}

TEST_F(ButtonTest, IdleAnimationsOfEachType) {
    {
        ZyButton* bounce = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::Bounce);
        const auto [low, high] = scaleRange(bounce, 4.9f);
        EXPECT_FLOAT_EQ(high, 1.f) << "waits five seconds first";
        // Continues where the first range ended, so it covers roughly 4.9 to 5.7 seconds: the end
        // of the wait and the peak at 1.2.
        const auto [low2, high2] = scaleRange(bounce, 0.8f);
        EXPECT_NEAR(high2, 1.2f, 0.002f);
        EXPECT_NEAR(low2, 1.f, 0.002f);
        (void)low;
    }
    {
        ZyButton* wobble = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::Wobble);
        // The two axes take turns. After the first second x is narrowed to 0.95 while y is at 1; a
        // second later x is back and y is at 0.95.
        m_harness.advance(1.02f);
        EXPECT_NEAR(wobble->getScaleX(), 0.95f, 0.002f);
        EXPECT_NEAR(wobble->getScaleY(), 1.f, 0.002f);
        m_harness.advance(1.f);
        EXPECT_NEAR(wobble->getScaleX(), 1.f, 0.002f);
        EXPECT_NEAR(wobble->getScaleY(), 0.95f, 0.002f);
        wobble->setNormalAniType(ZyButton::NormalAniType::None);
        EXPECT_EQ(wobble->getActionByTag(ZyButton::kTagIdle), nullptr) << "switching stops it at once";
    }
}

TEST_F(ButtonTest, BounceButtonDropsATapWhileItStillBounces) {
    sdtest::SoundScope sound;
    ASSERT_TRUE(sound.ready());
    sound.addTone("Test:click", "click.wav");
    ZyButton* button = addButton(ZyButton::ClickAniType::Bounce, ZyButton::NormalAniType::None);
    button->setClickSoundName("Test:click");
    // Counts the sounds that are still active, not the ones ever started. The final count of 2
    // therefore relies on the first tone still being active when the third tap comes, about 0.7 s
    // later.
    const auto clickSounds = [] {
        int n = 0;
        for (int id : eng::AudioEngine::getActiveIds())
            n += eng::AudioEngine::getFile(id).find("click.wav") != std::string::npos ? 1 : 0;
        return n;
    };
    m_harness.tap({300.f, 300.f});
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_NE(button->getActionByTag(ZyButton::kTagClickBounce), nullptr);
    m_harness.advance(0.3f);
    EXPECT_GT(button->getScaleX(), 1.f);
    m_harness.tap({300.f, 300.f});
    EXPECT_EQ(m_clicks, 1) << "the second tap came within the 0.6 s bounce";
    EXPECT_EQ(clickSounds(), 1) << "and made no sound";
    // 0.3 + 0.4 = 0.7 s after the first tap, the 0.6 s bounce is over, so the button is back at
    // rest and takes the next tap.
    m_harness.advance(0.4f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);
    m_harness.tap({300.f, 300.f});
    EXPECT_EQ(m_clicks, 2);
    EXPECT_EQ(clickSounds(), 2);
}

TEST_F(ButtonTest, PressAndHoldSquashesWhileHeldAndBouncesOnRelease) {
    ZyButton* button = addButton(ZyButton::ClickAniType::PressAndHold, ZyButton::NormalAniType::Breathing);
    // Lets the button breathe away from its rest scale first. The squash must still end at 1.1 ×
    // 0.8 of the rest scale, not of whatever scale the press happened to catch.
    m_harness.advance(0.5f);
    m_harness.touchDown(0, {300.f, 300.f});
    m_harness.stepFrames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->getActionByTag(ZyButton::kTagIdle), nullptr);
    m_harness.advance(0.2f);
    EXPECT_NEAR(button->getScaleX(), 1.1f, 0.002f);
    EXPECT_NEAR(button->getScaleY(), 0.8f, 0.002f);
    m_harness.touchUp(0, {300.f, 300.f});
    // Touches are followed by a frame step before state is read, so that the loop has handled
    // them.
    m_harness.stepFrames(1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(m_clicks, 1);
    EXPECT_NE(button->getActionByTag(ZyButton::kTagReleaseBounce), nullptr);
    const auto [low, high] = scaleRange(button, 0.5f);
    EXPECT_NEAR(high, 1.2f, 0.01f);
    // By now about 0.7 s have passed since the release, which is enough for the bounce to finish
    // and the idle animation to start again.
    m_harness.advance(0.2f);
    EXPECT_NE(button->getActionByTag(ZyButton::kTagIdle), nullptr) << "breathing again after the bounce";
    EXPECT_EQ(button->getPosition(), (Vec2{300.f, 300.f}));
    (void)low;
}

TEST_F(ButtonTest, PressAndHoldDraggedOffBouncesOnceAndNeverMoves) {
    ZyButton* button = addButton(ZyButton::ClickAniType::PressAndHold, ZyButton::NormalAniType::Breathing);
    int moveEnded = 0;
    button->setOnMoveEnded([&](eng::Node*, ZyTouchEvent*) { ++moveEnded; });
    m_harness.touchDown(0, {300.f, 300.f});
    m_harness.stepFrames(6);
    // The picture reaches 50 to each side, so its edge lies at x = 350. The fourth step, 348, is
    // still inside and the fifth, 360, is outside, so the press ends in the middle of the drag.
    for (int i = 1; i <= 10; ++i) {
        m_harness.touchMove(0, {300.f + 12.f * static_cast<float>(i), 300.f}); // ends 120 to the right
        m_harness.stepFrames(1);
    }
    EXPECT_FALSE(button->isPressed()) << "the finger left the button";
    // The action is kept by pointer, so the check after the release can tell the same bounce still
    // running from a new one started under the same tag.
    eng::Action* leaving = button->getActionByTag(ZyButton::kTagReleaseBounce);
    ASSERT_NE(leaving, nullptr);
    m_harness.touchUp(0, {420.f, 300.f});
    m_harness.stepFrames(1);
    EXPECT_EQ(button->getActionByTag(ZyButton::kTagReleaseBounce), leaving) << "no second bounce at the end";
    EXPECT_EQ(m_clicks, 0) << "moved 15 points or more";
    EXPECT_EQ(moveEnded, 1);
    EXPECT_EQ(button->getPosition(), (Vec2{300.f, 300.f}));
    // Lets the bounce run out, so the second half of the test starts from a button at rest.
    m_harness.advance(1.f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);

    // Back on the button while still down squashes it again.
    m_harness.touchDown(0, {300.f, 300.f});
    m_harness.stepFrames(1);
    m_harness.touchMove(0, {420.f, 300.f});
    m_harness.stepFrames(1);
    m_harness.touchMove(0, {310.f, 300.f});
    m_harness.stepFrames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_NE(button->getActionByTag(ZyButton::kTagPressSquash), nullptr);
    // Ends the touch so that no finger stays down when the test is over.
    m_harness.touchUp(0, {310.f, 300.f});
    m_harness.stepFrames(1);
}

TEST_F(ButtonTest, RefusedTouchLeavesTheButtonAtRest) {
    // The rest scale of 0.9 makes both possible mistakes visible: a squash would change the axes
    // unequally, and a reset to full size would give 1.
    ZyButton* button = addButton(ZyButton::ClickAniType::PressAndHold, ZyButton::NormalAniType::None, 0.9f);
    button->setOnTouchAble([](eng::Node*, ZyTouchEvent*) { return false; });
    m_harness.touchDown(0, {300.f, 300.f});
    m_harness.stepFrames(1);
    // Waits longer than the 0.2 s in which a squash completes in the press-and-hold test, so one
    // that had wrongly started would show.
    m_harness.advance(0.3f);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.9f);
    m_harness.touchUp(0, {300.f, 300.f});
    m_harness.stepFrames(1);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(ButtonTest, JumpHopsFiveUpAndDownThenRests) {
    ZyButton* button = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::Breathing);
    button->playJumpAni();
    EXPECT_EQ(button->getActionByTag(ZyButton::kTagIdle), nullptr);
    float low = 300.f, high = 300.f;
    // 216 frames at 60 a second are 3.6 s, or 1.2 s for each of the three hops. Each frame is
    // sampled to catch the turning points at 305 and 295.
    for (int i = 0; i < 216; ++i) { // the three hops: 3.6 s
        m_harness.stepFrames(1);
        low = std::min(low, button->getPositionY());
        high = std::max(high, button->getPositionY());
    }
    EXPECT_NEAR(high, 305.f, 0.01f);
    EXPECT_NEAR(low, 295.f, 0.01f);
    m_harness.stepFrames(1);
    // The height is read once here and compared with itself after the pause, because it may differ
    // from 300 by a rounding error.
    const float rest = button->getPositionY();
    EXPECT_NEAR(rest, 300.f, 0.01f);
    m_harness.advance(2.5f);
    EXPECT_FLOAT_EQ(button->getPositionY(), rest) << "resting";
    // Together 2.5 + 0.8 = 3.3 s after the reading, the pause has ended and the next hops are
    // under way.
    m_harness.advance(0.8f);
    EXPECT_GT(std::fabs(button->getPositionY() - 300.f), 0.5f) << "hopping again";
    EXPECT_TRUE(button->playClickAniScale());
    EXPECT_EQ(button->getActionByTag(ZyButton::kTagJump), nullptr) << "a click bounce stops the jump";
}

TEST_F(ButtonTest, TitleSitsInTheMiddleAndHidesWhenEmpty) {
    ZyButton* button = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::None);
    EXPECT_EQ(button->getTitleControl(), nullptr);
    // The label does not exist until the first title is set. It sits at z order 1 in the protected
    // node, above the picture, at half the content size: 100 / 2 = 50 and 60 / 2 = 30.
    button->setTitle("Play");
    eng::Label* title = button->getTitleControl();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), button->getProtectedNode());
    EXPECT_EQ(title->getLocalZOrder(), 1);
    EXPECT_EQ(title->getPosition(), (Vec2{50.f, 30.f}));
    EXPECT_EQ(title->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(title->getString(), "Play");
    EXPECT_TRUE(title->isVisible());
    // An empty title hides the label and leaves it in place, so the pointer held here stays valid
    // for the checks that follow.
    button->setTitle("");
    EXPECT_FALSE(title->isVisible());
    button->setTitle("Again");
    EXPECT_EQ(button->getTitleControl(), title) << "one label, reused";
    EXPECT_TRUE(title->isVisible());

    button->setTitleColor({10, 20, 30});
    // The title colour is given as three channels; the label receives it with full alpha.
    EXPECT_EQ(title->getTextColor(), (RgbaColor{10, 20, 30, 255}));
    button->setTitleFontSize(30.f);
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 30.f);

    ZyButton* other = addButton(ZyButton::ClickAniType::None, ZyButton::NormalAniType::None);
    sdtest::LogCapture log;
    other->setTitle("Go", "fonts/missing.ttf", 24.f, {255, 255, 255});
    ASSERT_NE(other->getTitleControl(), nullptr) << "a missing font falls back to the system font";
    EXPECT_EQ(other->getTitleControl()->getString(), "Go");
    EXPECT_TRUE(log.contains({"missing.ttf"}));
}

TEST_F(ButtonTest, TitleIsDrawnOverThePicture) {
    ZyButton* button = ZyButton::create("pics/btn.png"); // 100 × 60, blue
    ASSERT_NE(button, nullptr);
    button->setTitleSystemFont("WWW", "", 40.f, {255, 255, 255});
    button->setAnchorPoint({0.f, 0.f});
    eng::Node* root = eng::Node::create();
    root->addChild(button);
    // Counts nearly white pixels in the columns from x0 up to but not including x1, over the 60
    // rows of the button. The threshold of 200 lets slightly blended glyph edges count too.
    const auto countWhite = [](const eng::Image& frame, int x0, int x1) {
        int white = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = x0; x < x1; ++x) {
                const RgbaColor c = pixelAt(frame, x, y);
                white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        return white;
    };
    eng::Image* frame = eng::test::renderNode(*root, 128, 64);
    ASSERT_NE(frame, nullptr);
    // The area searched holds 60 × 60 = 3600 pixels, so asking for just over 40 leaves room for
    // whatever system font is used.
    EXPECT_GT(countWhite(*frame, 20, 80), 40) << "the title shows in the middle";
    EXPECT_TRUE(near(pixelAt(*frame, 3, 3), kBlue)) << str(pixelAt(*frame, 3, 3));
    button->setTitle("");
    // The earlier frame is a finished image and does not follow the button, so the node has to be
    // rendered again after the title changes.
    frame = eng::test::renderNode(*root, 128, 64);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(countWhite(*frame, 0, 100), 0) << "an empty title is hidden";
}

TEST_F(ButtonTest, CloneIsAButtonWithTheSameBehaviour) {
    ZyButton* button = addButton(ZyButton::ClickAniType::Bounce, ZyButton::NormalAniType::Wobble, 0.8f);
    // Only the name is compared and nothing is tapped, so no such sound has to be registered.
    button->setClickSoundName("Test:click");
    button->setTitle("Play");
    ZyButton* copy = button->clone(true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClickAniType(), ZyButton::ClickAniType::Bounce);
    EXPECT_EQ(copy->getNormalAniType(), ZyButton::NormalAniType::Wobble);
    EXPECT_EQ(copy->getClickSoundName(), "Test:click");
    ASSERT_NE(copy->getTitleControl(), nullptr);
    EXPECT_EQ(copy->getTitleControl()->getString(), "Play");
    EXPECT_EQ(copy->getContentSize(), button->getContentSize());
    // Exactly two protected children show that the clone did not copy the inner sprite or the
    // label on top of ones the new button already had.
    EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 2u) << "picture and title";
}

} // namespace
