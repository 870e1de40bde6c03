/*
 * Opens the snapshot layer, which frames a photo in a JSON layout, and checks how it closes and
 * how it scales its parts. The photos are plain textures made in memory. The closing tests send a
 * back key release through the stage's dispatcher and advance the clock; the layer then removes
 * itself, so they retain it beforehand. The scaling test compares sizes in world space, where the
 * scales of all parents are included.
 */
#include "HeadlessGL.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/widgets/NxSnapshotLayerJson.h"
#include "framework/widgets/NxToolbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const char* kLayout = "game/json/snapshot_portrait.json";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the texture is still returned.
eng::Texture* pictureOf(int width, int height) {
    eng::Image* image = eng::Image::create();
    EXPECT_TRUE(image->initWithColor(width, height, eng::RgbaColor(200, 180, 220, 255), true));
    eng::Texture* texture = eng::Texture::create();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

// The bounding box is already in the parent's space with the node's own scale applied, so it goes
// through the parent's transform; the node's own would apply that scale twice. The node must have
// a parent.
eng::Rect worldBox(eng::Node* node) {
    return node->getParent()->getNodeToWorldTransform().apply(node->getBoundingBox());
}

class SnapshotLayerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        NxToolbar::resetKeyState();
        m_scene = m_harness.runScene();
        m_harness.advance(1.f); // past the back key's debounce
    }
    void TearDown() override { NxToolbar::resetKeyState(); }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

TEST_F(SnapshotLayerTest, BackKeyClosesAndReportsCloseOnce) {
    NxSnapshotLayerJson* layer = NxSnapshotLayerJson::snapShow(kLayout, pictureOf(64, 64), nullptr, 9000);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), m_scene);
    std::vector<std::string> heard;
    // The back key is reported as a click on the "close" node, with a null event because no touch
    // was involved.
    layer->setOnButtonClick([&heard](eng::Node* node, ZyTouchEvent* event) {
        heard.push_back(node ? node->getName() : "(none)");
        EXPECT_EQ(event, nullptr);
    });
    m_harness.advance(1.f);
    EXPECT_TRUE(layer->isShown()) << "flash, then the frame comes in";
    layer->retain();
    // One second between the presses is longer than the key debounce, so the second press is not
    // lost to that: it has no effect because the layer has already gone.
    for (int i = 0; i < 2; ++i) {
        eng::KeyEvent event(eng::KeyCode::Back, false);
        eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
        m_harness.advance(1.f);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"close"});
    EXPECT_EQ(layer->getParent(), nullptr) << "removed after its close animation";
    layer->release();
}

// The layout's frame is scaled differently on its two axes to fit the photo. Whatever must not
// look stretched has to undo that, so the test measures the picture and the buttons after all
// scales are applied.
TEST_F(SnapshotLayerTest, PictureKeepsItsProportionsAndTheButtonsTheirSize) {
    NxSnapshotLayerJson* plain = NxSnapshotLayerJson::create(kLayout, pictureOf(64, 64));
    ASSERT_NE(plain, nullptr);
    m_scene->addChild(plain);
    ZyLayerJson* layout = plain->getLayerJson();
    eng::Sprite* picture = plain->getPictureSprite();
    ASSERT_NE(picture, nullptr);
    const eng::Rect shown = worldBox(picture);
    EXPECT_NEAR(shown.size.width, shown.size.height, 0.5f) << "a square photo stays square";
    // The frame was squeezed on one axis; the close button and share buttons were not.
    eng::Node* frame = layout->getSubNode("mainLayer");
    EXPECT_NE(frame->getScaleX(), frame->getScaleY());
    for (const char* name : {"close", "button1", "button2", "button3"}) {
        eng::Node* node = layout->getSubNode(name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Rect box = worldBox(node);
        const eng::Size own = node->getContentSize();
        // Drawn size over own size is the total scale on each axis, and equal values mean no
        // distortion: a 100 × 50 node drawn as 80 × 40 gives 0.8 for both.
        EXPECT_NEAR(box.size.width / own.width, box.size.height / own.height, 0.01f) << name;
    }
    EXPECT_EQ(layout->getSubNode("close")->getTag(), NxSnapshotLayerJson::kTagCloseButton);
}

// Each call lacks one thing: the layout, the texture or the picture file. snapShow() must return
// null and leave nothing half built in the scene.
TEST_F(SnapshotLayerTest, MissingLayoutOrPictureMakesNothing) {
    EXPECT_EQ(NxSnapshotLayerJson::snapShow("game/json/none.json", pictureOf(8, 8), nullptr, 0), nullptr);
    EXPECT_EQ(NxSnapshotLayerJson::snapShow(kLayout, static_cast<eng::Texture*>(nullptr), nullptr, 0),
              nullptr);
    EXPECT_EQ(NxSnapshotLayerJson::snapShow(kLayout, std::string("no/such.png"), nullptr, 0), nullptr);
    EXPECT_TRUE(m_scene->getChildren().empty());
}

} // namespace

// Brackets the moment of removal between 0.2 s and 0.5 s after the key release.
TEST_F(SnapshotLayerTest, GoesSoonAfterItsCloseAnimation) {
    NxSnapshotLayerJson* layer = NxSnapshotLayerJson::snapShow(kLayout, pictureOf(64, 64), nullptr, 9000);
    ASSERT_NE(layer, nullptr);
    m_harness.advance(1.f);
    layer->retain();
    eng::KeyEvent event(eng::KeyCode::Back, false);
    eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
    // "aniClose" is 14 frames; the snapshot leaves 0.1 s after its last one, not a plain dialog's 0.7 s.
    m_harness.advance(0.2f);
    EXPECT_EQ(layer->getParent(), m_scene) << "still closing";
    // Now 0.5 s after the key, still short of 0.7 s, so a layer that waited as long as a plain
    // dialog would fail here.
    m_harness.advance(0.3f);
    EXPECT_EQ(layer->getParent(), nullptr) << "gone 0.1 s after the close animation";
    layer->release();
}
