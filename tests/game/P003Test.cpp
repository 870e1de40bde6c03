// The beauty salon, built by the loading scene from the cooked layout and played with touches on
// the virtual clock; what the tools paint is read back from the paint layers.

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"
#include "game/P003.h"
#include "game/P004.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

constexpr int kActionTemporaryFolder = 40;

/// A point of Mira's face in her drawing's units (face centre 150, 170), on screen.
Vec2 onFace(float bx, float by) { return {345.f + (bx - 150.f) * 2.6f, 680.f - (by - 170.f) * 2.6f}; }

const std::vector<Vec2> kLips = {onFace(136, 216), onFace(164, 216), onFace(150, 222), onFace(142, 212),
                                 onFace(158, 212), onFace(150, 216)};
const Vec2 kLipPoint = onFace(150, 219);
const std::vector<Vec2> kCheek = {onFace(86, 198), onFace(110, 202), onFace(98, 196), onFace(98, 204)};
const Vec2 kCheekPoint = onFace(98, 200);
const std::vector<Vec2> kLashLine = {onFace(94, 152), onFace(110, 147), onFace(126, 152)};
const Vec2 kLinerPoint = onFace(110, 149);

bool near(eng::RgbaColor c, unsigned rgb, int tolerance = 14) {
    return std::abs(c.r - int((rgb >> 16) & 0xFF)) <= tolerance && std::abs(c.g - int((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(c.b - int(rgb & 0xFF)) <= tolerance;
}

class P003Test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_temp / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initModelInfos();
        P003::resetFirstRun();
        P004::resetRunState();
        ZyUtils::s_canClickLastTimeMap.clear();
        registerPlaceholderPhases();
        m_harness.runScene();
        m_harness.advance(5.f); // clicks are gated on the clock: start well past zero
    }
    void TearDown() override {
        eng::Stage::getInstance().reset();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        P003::resetFirstRun();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// The phase of `number` once the loading scene has shown it.
    template <typename T> T* visit(GameNumber number) {
        Loading::gotoScene(number, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<T*>(scene->getChildren().front())) {
                m_harness.advance(2.f); // the page bar has slid in and run back to its first page
                return phase;
            }
        }
        return nullptr;
    }
    P003* enter() { return visit<P003>(GameNumberMakeUp); }

    /// Steps until a phase other than the makeup is shown; its number, or -1.
    int leftFor() {
        for (int frame = 0; frame < 60 * 10; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            auto* phase = dynamic_cast<PBase*>(scene->getChildren().front());
            if (phase && !dynamic_cast<P003*>(phase)) return phase->getGameNumber();
        }
        return -1;
    }

    static Vec2 world(eng::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static void pressBackKey() {
        eng::KeyEvent event(eng::KeyCode::Back, false);
        eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
    }
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        m_harness.tap(world(node));
        m_harness.advance(0.3f);
    }

    /// Swipes the page bar on its free bottom strip until page `index` shows.
    void turnTo(P003* phase, int index) {
        for (int guard = 0; guard < 12 && phase->getScroll()->getCurrentPage() != index; ++guard) {
            const bool left = phase->getScroll()->getCurrentPage() < index;
            m_harness.drag(left ? Vec2{560, 30} : Vec2{160, 30}, left ? Vec2{160, 30} : Vec2{560, 30}, 8);
            m_harness.advance(0.6f);
        }
        ASSERT_EQ(phase->getScroll()->getCurrentPage(), index);
    }

    /// With the finger down and the tool held, moves so the tool's tip goes along `targets`.
    void strokeTips(P003* phase, eng::Node* tool, Vec2 finger, const std::vector<Vec2>& targets) {
        m_harness.stepFrames(8); // the tool has turned to its painting angle
        ZyLayerJson* scene = phase->getSceneJson();
        const Vec2 tip = scene->convertToWorldSpace(phase->getToolDrawPos(tool)) - finger;
        for (const Vec2& target : targets) {
            const Vec2 to = target - tip;
            const int steps = std::max(1, int(finger.distance(to) / 16.f));
            for (int i = 1; i <= steps; ++i) {
                m_harness.touchMove(0, finger + (to - finger) * (float(i) / float(steps)));
                m_harness.stepFrames(2);
            }
            finger = to;
        }
        m_harness.touchUp(0, finger);
        m_harness.advance(0.4f);
    }
    /// Takes `tool` up out of its page and paints with it along `targets`.
    void paintFromPage(P003* phase, eng::Node* tool, const std::vector<Vec2>& targets) {
        ASSERT_NE(tool, nullptr);
        Vec2 finger = world(tool);
        m_harness.touchDown(0, finger);
        for (int i = 0; i < 4; ++i) {
            finger.y += 35.f;
            m_harness.touchMove(0, finger);
            m_harness.stepFrames(2);
        }
        ASSERT_EQ(phase->getHeldTool(), tool) << tool->getName() << " is taken up";
        strokeTips(phase, tool, finger, targets);
    }
    /// Paints with the model touch layer's tool by touching her face.
    void paintThroughFace(P003* phase, const std::vector<Vec2>& targets) {
        const Vec2 start = onFace(150, 170);
        m_harness.touchDown(0, start);
        m_harness.stepFrames(1);
        eng::Node* tool = phase->getHeldTool();
        ASSERT_NE(tool, nullptr) << "the face takes the chosen tool";
        strokeTips(phase, tool, start, targets);
    }

    static eng::RgbaColor paintAt(P003* phase, RenderType type, Vec2 point) {
        eng::RenderTexture* layer = phase->getDrawing()->getRender(type);
        if (!layer) return {0, 0, 0, 0};
        const Vec2 local = layer->convertToNodeSpace(point);
        eng::Image* image = layer->newImage();
        return eng::test::pixelAt(*image, int(local.x), int(local.y));
    }
    static std::string pictureOf(eng::Node* node) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }
    static bool endsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

TEST_F(P003Test, BuildsWithHerPlainFaceAndTheColourBarOut) {
    ASSERT_NE(PLoader::getLoader(GameNumberMakeUp), nullptr);
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->getScroll()->getItemCount(), 9);
    EXPECT_EQ(phase->getScroll()->getCurrentPage(), 0);
    EXPECT_TRUE(phase->isCanClick());
    EXPECT_EQ(phase->getPage("page01")->getSubNode("bottomBar"), nullptr);
    ZyLayerJson* girl = phase->getGirl();
    EXPECT_FALSE(girl->getSubNode("face")->isVisible()) << "the bare face only shows for the face picture";
    EXPECT_TRUE(girl->getSubNode("modelHair")->isVisible());
    EXPECT_FALSE(girl->getSubNode("hair")->isVisible());
    EXPECT_TRUE(girl->getSubNode("eye")->isVisible());
    EXPECT_FALSE(girl->getSubNode("eye_01")->isVisible());
    EXPECT_FALSE(phase->getPage("page01")->getSubNode("powderBox_open")->isVisible());
    EXPECT_EQ(phase->getCurrentBar(), -1);
    EXPECT_EQ(phase->getThumbHolder()->getPosition(), phase->getThumbHolderPosition() + Vec2(200.f, 0.f));
    EXPECT_FALSE(phase->getThumbHolder()->isEnabled());
    EXPECT_FALSE(phase->getNextButton()->isVisible());
    // Her natural brows are the start of the brow layer; nothing else is painted yet.
    EXPECT_GT(paintAt(phase, RenderType::EyeBrow, onFace(110, 127)).a, 100);
    EXPECT_EQ(paintAt(phase, RenderType::LipMatte, kLipPoint).a, 0);
}

// Each kind of tool paints its own layer in its own colour; the powder paints nothing.
TEST_F(P003Test, ToolsTakenFromTheirPagesPaintTheirLayersInTheirColours) {
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* page = phase->getPage("page01");
    paintFromPage(phase, page->getSubSprite("powderBrush"), kCheek);
    EXPECT_EQ(paintAt(phase, RenderType::MakeupFacial, kCheekPoint).a, 0) << "powder leaves no paint";
    EXPECT_EQ(paintAt(phase, RenderType::BlusherMatte, kCheekPoint).a, 0);
    EXPECT_TRUE(page->getSubSprite("powderBox_close")->getTexture()->getPath().find("_open") != std::string::npos)
        << "its box stands open";

    turnTo(phase, 2);
    paintFromPage(phase, phase->getPage("page03")->getSubSprite("brush"), kLashLine);
    const eng::RgbaColor liner = paintAt(phase, RenderType::EyeLiner, kLinerPoint);
    EXPECT_GT(liner.a, 200) << "the liner along her lashes";
    EXPECT_TRUE(near(liner, 0x3F2A3A, 20)) << "no colour chosen: the liner's own";
    EXPECT_EQ(phase->getCurrentBar(), 3) << "the liner colours came in";
    EXPECT_EQ(paintAt(phase, RenderType::EyeLiner, kCheekPoint).a, 0);

    turnTo(phase, 4);
    paintFromPage(phase, phase->getPage("page05")->getSubSprite("brush_02"), kCheek);
    const eng::RgbaColor cheek = paintAt(phase, RenderType::BlusherMatte, kCheekPoint);
    EXPECT_GT(cheek.a, 80) << "blusher on her cheek";
    EXPECT_GT(cheek.r, cheek.b) << "a peach blusher";

    turnTo(phase, 6);
    paintFromPage(phase, phase->getPage("page07")->getSubSprite("lipMatte_03"), kLips);
    const eng::RgbaColor lips = paintAt(phase, RenderType::LipMatte, kLipPoint);
    EXPECT_EQ(lips.a, 255);
    EXPECT_TRUE(near(lips, 0xF08FA0)) << "the third lipstick's pink: " << int(lips.r) << "," << int(lips.g) << ","
                                      << int(lips.b);
    EXPECT_EQ(paintAt(phase, RenderType::LipMatte, kCheekPoint).a, 0) << "lipstick stays on her lips";
    EXPECT_GT(phase->getCloseGiven(), 0);
    for (int i = 0; i < 25; ++i) phase->addCloseValue();
    EXPECT_EQ(phase->getCloseGiven(), P003::kCloseLimit) << "closeness stops at its limit";
}

// A lipstick clicked is chosen for her face; touching a page tool forgets it; another number
// paints over the first; the cotton of the lip pages takes both kinds of lipstick off.
TEST_F(P003Test, ChosenLipstickPaintsThroughHerFaceAndTheCottonTakesItOff) {
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 6);
    ZyLayerJson* page = phase->getPage("page07");
    paintFromPage(phase, page->getSubSprite("lipMatte_01"), kLips);
    EXPECT_TRUE(near(paintAt(phase, RenderType::LipMatte, kLipPoint), 0xE8506E));

    tap(page->getSubSprite("lipMatte_05"));
    EXPECT_EQ(phase->getLayerTool(), page->getSubSprite("lipMatte_05"));
    m_harness.touchDown(0, world(page->getSubSprite("lipMatte_02")));
    m_harness.stepFrames(1);
    EXPECT_EQ(phase->getLayerTool(), nullptr) << "a touch on a page tool forgets the chosen one";
    m_harness.touchUp(0, world(page->getSubSprite("lipMatte_02")));
    m_harness.advance(0.3f);
    EXPECT_EQ(phase->getLayerTool(), page->getSubSprite("lipMatte_02")) << "the click chose the second";
    tap(page->getSubSprite("lipMatte_05"));
    paintThroughFace(phase, kLips);
    const eng::RgbaColor lips = paintAt(phase, RenderType::LipMatte, kLipPoint);
    EXPECT_TRUE(near(lips, 0xB84A7A)) << "the fifth over the first: " << int(lips.r) << "," << int(lips.g) << ","
                                      << int(lips.b);

    turnTo(phase, 7);
    paintFromPage(phase, phase->getPage("page08")->getSubSprite("lipBlink_02"), kLips);
    EXPECT_GT(paintAt(phase, RenderType::LipBlink, kLipPoint).a, 150);
    paintFromPage(phase, phase->getPage("page08")->getSubSprite("cotton"), kLips);
    EXPECT_LT(paintAt(phase, RenderType::LipMatte, kLipPoint).a, 10);
    EXPECT_LT(paintAt(phase, RenderType::LipBlink, kLipPoint).a, 10);
}

// The colour bar holder: in with the first bar, another bar at once while in, out and in again
// for another bar while out.
TEST_F(P003Test, ColourBarsSwitchAtOnceWhileInAndSlideOutAndInWhileOut) {
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 1);
    tap(phase->getPage("page02")->getSubSprite("eyeBox_close"));
    m_harness.advance(0.2f); // the first bar shown: out (where it is) and in
    ZyLayer* holder = phase->getThumbHolder();
    const Vec2 in = phase->getThumbHolderPosition();
    EXPECT_EQ(holder->getPosition(), in);
    EXPECT_TRUE(holder->isEnabled());
    EXPECT_TRUE(phase->getThumbBar(1)->isVisible());
    EXPECT_TRUE(endsWith(pictureOf(phase->getPage("page02")->getSubSprite("eyeBox_close")), "eyeBox_open.png"));

    phase->moveInThumbMenu(2);
    EXPECT_TRUE(phase->getThumbBar(2)->isVisible()) << "while in, the new bar shows at once";
    EXPECT_FALSE(phase->getThumbBar(1)->isVisible());
    EXPECT_EQ(holder->getPosition(), in);

    phase->hideThumbMenu();
    m_harness.advance(0.3f);
    const Vec2 away = in + Vec2(200.f, 0.f);
    EXPECT_EQ(holder->getPosition(), away);
    EXPECT_FALSE(holder->isEnabled());
    phase->moveInThumbMenu(3);
    m_harness.advance(0.1f);
    EXPECT_EQ(holder->getPosition(), away) << "first out";
    EXPECT_FALSE(phase->getThumbBar(3)->isVisible());
    m_harness.advance(0.4f);
    EXPECT_EQ(holder->getPosition(), in) << "then in";
    EXPECT_TRUE(holder->isEnabled());
    EXPECT_TRUE(phase->getThumbBar(3)->isVisible());
    EXPECT_FALSE(phase->getThumbBar(2)->isVisible());

    // The eye box closed again takes its bar away; a page change sends it out too.
    phase->moveInThumbMenu(1);
    m_harness.advance(0.5f);
    ASSERT_EQ(holder->getPosition(), in);
    tap(phase->getPage("page02")->getSubSprite("eyeBox_close"));
    EXPECT_TRUE(endsWith(pictureOf(phase->getPage("page02")->getSubSprite("eyeBox_close")), "eyeBox_close.png"));
    EXPECT_EQ(holder->getPosition(), away);
    phase->moveInThumbMenu(3);
    m_harness.advance(0.5f);
    turnTo(phase, 2);
    m_harness.advance(0.3f);
    EXPECT_EQ(holder->getPosition(), away);
}

// A mascara colour chosen before any wand was taken belongs to the first tube, and its wand paints
// it.
TEST_F(P003Test, MascaraColourBeforeAnyWandGoesToTheFirstTube) {
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 3);
    phase->moveInThumbMenu(5);
    m_harness.advance(0.5f);
    ZyScrollLayer* bar = phase->getThumbBar(5);
    ASSERT_NE(bar, nullptr);
    tap(bar->getItem(4)->getContentNode());
    EXPECT_EQ(phase->getMascaraBox(), "01");
    EXPECT_EQ(phase->getMascaraColour(1), "005");
    EXPECT_EQ(phase->getMascaraColour(2), "");
    ZySprite* wand = phase->getPage("page04")->getSubSprite("brush_01");
    EXPECT_TRUE(endsWith(pictureOf(wand), "wand1_05.png")) << pictureOf(wand);
    EXPECT_EQ(phase->getLayerTool(), wand);
    paintThroughFace(phase, kLashLine);
    const eng::RgbaColor lash = paintAt(phase, RenderType::Mascara, kLinerPoint);
    EXPECT_GT(lash.a, 200);
    EXPECT_TRUE(near(lash, 0xD95F93, 20)) << "pink lashes: " << int(lash.r) << "," << int(lash.g) << ","
                                          << int(lash.b);
}

// Eye and hair colours change her at once and go into her look; the reset takes the paint and the
// hair colour away and leaves the eye colour.
TEST_F(P003Test, EyeAndHairColoursChangeHerAndTheResetKeepsHerEyes) {
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* girl = phase->getGirl();
    turnTo(phase, 1);
    tap(phase->getPage("page02")->getSubSprite("eyeBox_close"));
    m_harness.advance(2.f); // the bar's first showing runs it from its end
    tap(phase->getThumbBar(1)->getItem(2)->getContentNode());
    EXPECT_EQ(MUtils::getModelInfo()->eye, "003");
    EXPECT_TRUE(girl->getSubNode("eye_01")->isVisible());
    EXPECT_TRUE(endsWith(pictureOf(girl->getSubNode("eye_01")), "eye_003.png"));

    turnTo(phase, 6);
    paintFromPage(phase, phase->getPage("page07")->getSubSprite("lipMatte_01"), kLips);
    turnTo(phase, 8);
    tap(phase->getPage("page09")->getSubSprite("comb"));
    m_harness.advance(2.f);
    EXPECT_EQ(phase->getCurrentBar(), 6);
    tap(phase->getThumbBar(6)->getItem(1)->getContentNode());
    EXPECT_EQ(MUtils::getModelInfo()->hair, "002");
    EXPECT_TRUE(girl->getSubNode("hair")->isVisible());
    EXPECT_FALSE(girl->getSubNode("modelHair")->isVisible());
    EXPECT_TRUE(endsWith(pictureOf(girl->getSubNode("hair")), "hair_002.png"));
    EXPECT_TRUE(phase->getNextButton()->isVisible()) << "the last page brings the next button";

    tap(phase->getResetButton());
    m_platform.deliver({1, "Y", 3}); // yes to the question
    m_platform.update();
    m_harness.advance(0.5f);
    EXPECT_EQ(phase->getScroll()->getCurrentPage(), 0);
    EXPECT_EQ(paintAt(phase, RenderType::LipMatte, kLipPoint).a, 0) << "the paint is gone";
    EXPECT_GT(paintAt(phase, RenderType::EyeBrow, onFace(110, 127)).a, 100) << "her own brows are back";
    EXPECT_EQ(MUtils::getModelInfo()->hair, "");
    EXPECT_TRUE(girl->getSubNode("modelHair")->isVisible());
    EXPECT_FALSE(girl->getSubNode("hair")->isVisible());
    EXPECT_EQ(MUtils::getModelInfo()->eye, "003") << "the eyes keep their colour";
    EXPECT_TRUE(girl->getSubNode("eye_01")->isVisible());
}

// Every departure saves the made-up face: the back key (here in the middle of a stroke) and the
// map button; the paint stays for the next visit, and the dress-up's skeleton wears the face.
TEST_F(P003Test, EveryDepartureSavesTheFaceThatTheSkeletonHeroineWears) {
    const std::string path = MUtils::getMakeupFacePath();
    ASSERT_FALSE(std::filesystem::exists(path));
    P003* phase = enter();
    ASSERT_NE(phase, nullptr);
    turnTo(phase, 6);
    paintFromPage(phase, phase->getPage("page07")->getSubSprite("lipMatte_02"), kLips);
    // A second stroke is still under way when the back key comes.
    ZySprite* lipstick = phase->getPage("page07")->getSubSprite("lipMatte_02");
    m_harness.touchDown(0, world(lipstick));
    for (int i = 1; i <= 4; ++i) {
        m_harness.touchMove(0, world(lipstick) + Vec2(0.f, 35.f * float(i)));
        m_harness.stepFrames(2);
    }
    ASSERT_NE(phase->getHeldTool(), nullptr);
    pressBackKey();
    EXPECT_EQ(leftFor(), GameNumberMap);
    m_harness.touchUp(0, {384, 400});
    ASSERT_TRUE(std::filesystem::exists(path));

    eng::Image* face = eng::Image::create();
    ASSERT_TRUE(face->initWithImageFile(path));
    EXPECT_NEAR(face->getWidth(), 510, 3);
    EXPECT_NEAR(face->getHeight(), 499, 3);
    // Lips of the second lipstick's red at her mouth (rows from the top), skin beside them, and
    // nothing outside her face.
    const eng::RgbaColor mouth = face->getPixel(255, 385);
    EXPECT_TRUE(near(mouth, 0xC93A4A, 20)) << int(mouth.a) << " " << int(mouth.r) << "," << int(mouth.g) << "," << int(mouth.b);
    EXPECT_TRUE(near(face->getPixel(255, 250), 0xFFE3D3, 16)) << "bare skin between her eyes";
    EXPECT_LT(face->getPixel(4, 4).a, 10);

    std::filesystem::remove(path);
    phase = enter();
    ASSERT_NE(phase, nullptr);
    EXPECT_TRUE(near(paintAt(phase, RenderType::LipMatte, kLipPoint), 0xC93A4A)) << "the makeup stayed on her";
    eng::Node* camera = nullptr;
    for (eng::Node* node : phase->getUpperUILayer()->getChildren())
        if (dynamic_cast<ZyButton*>(node) && node != phase->getNextButton() && node != phase->getResetButton() &&
            node->isVisible())
            camera = node;
    ASSERT_NE(camera, nullptr);
    tap(camera);
    EXPECT_EQ(leftFor(), GameNumberMap);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the map button saves it too";

    P004* dressUp = visit<P004>(GameNumberDressUp);
    ASSERT_NE(dressUp, nullptr);
    m_harness.stepFrames(2);
    EXPECT_EQ(dressUp->getModel()->getSlotPictureFile("face"), path) << "the skeleton heroine wears her face";
}

} // namespace
