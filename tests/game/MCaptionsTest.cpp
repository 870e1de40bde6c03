/*
 * Enters whole phases and checks the caption strip that comes with them. A sound played through
 * Common::sound reaches the strip, which shows its words if captions are on. They can be turned on
 * by a stored setting or by a forced flag that leaves the setting alone.
 */
#include "PhaseFixture.h"

#include "engine/render/Image.h"
#include "engine/scene/NineSliceSprite.h"
#include "framework/utils/Common.h"
#include "game/MCaptions.h"

#include <gtest/gtest.h>

namespace {

using sdtest::FramePhase;

class MCaptionsTest : public sdtest::PhaseTest {
protected:
    void TearDown() override {
        // The forced flag is static, so it would stay on for later tests if it were not reset
        // here.
        MCaptions::setForcedOn(false);
        sdtest::PhaseTest::TearDown();
    }
};

TEST_F(MCaptionsTest, OffByDefaultThenTheSpokenWordsWhileTheLineIsHeard) {
    FramePhase* phase = enter(FramePhase::create(GameNumberCoffee));
    MCaptions* strip = phase->getCaptions();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(MCaptions::getCurrent(), strip);
    EXPECT_FALSE(MCaptions::isEnabled());
    Common::sound.play("HomePage:001");
    EXPECT_FALSE(strip->isShowing()) << "off unless switched on";

    MCaptions::setEnabled(true);
    EXPECT_TRUE(eng::SettingsStore::getInstance().getBoolForKey(MCaptions::kSettingKey));
    // Played again, because the first play came while captions were off and showed nothing.
    const int id = Common::sound.play("HomePage:001");
    ASSERT_TRUE(strip->isShowing());
    EXPECT_EQ(strip->getSpeaker(), "Mira");
    EXPECT_EQ(strip->getText(), "Welcome to Sweet Days!");
    EXPECT_TRUE(strip->isVisible());
    // Drawn at the bottom of the screen, in the strip's plum.
    eng::Image* picture = eng::test::renderNode(*phase, 768, 1363);
    ASSERT_NE(picture, nullptr);
    // A point 300 left of the panel's position and 20 above it. Plum means red and blue both
    // exceed green there.
    const eng::Vec2 where = strip->getPanel()->getPosition() + eng::Vec2(-300.f, 20.f);
    const eng::RgbaColor c = eng::test::pixelAt(*picture, int(where.x), int(where.y));
    EXPECT_GT(c.r, c.g) << eng::test::str(c);
    EXPECT_GT(c.b, c.g) << eng::test::str(c);

    // Gone once the line is no longer heard (and shown for its minimum time).
    ZyUtils::stopEffect(id);
    // Half a second after the stop is within the minimum time, one and a half seconds is past it.
    m_harness.advance(0.5f);
    EXPECT_TRUE(strip->isShowing()) << "short lines stay readable";
    m_harness.advance(1.f);
    EXPECT_FALSE(strip->isShowing());
    // The line has ended, but the node gets another half second before it must be hidden.
    m_harness.advance(0.5f);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(MCaptionsTest, SoundsWithoutWordsShowNothingAndTheCommandLineTurnsThemOn) {
    MCaptions::setForcedOn(true);
    EXPECT_TRUE(MCaptions::isEnabled());
    EXPECT_FALSE(eng::SettingsStore::getInstance().getBoolForKey(MCaptions::kSettingKey)) << "not stored";
    FramePhase* phase = enter(FramePhase::create(GameNumberMap));
    Common::sound.play("Common:button");
    EXPECT_FALSE(phase->getCaptions()->isShowing());
    // The narrator's lines show without a name.
    EXPECT_TRUE(phase->getCaptions()->showLine("sound/story001.mp3", -1));
    EXPECT_EQ(phase->getCaptions()->getSpeaker(), "");
    EXPECT_NE(phase->getCaptions()->getText().find("spring"), std::string::npos);
    // A file without a caption is refused through the return value.
    EXPECT_FALSE(phase->getCaptions()->showLine("sound/nothing.mp3", -1));
    // The strip of a phase that left no longer takes lines.
    phase->removeFromParent();
    EXPECT_EQ(MCaptions::getCurrent(), nullptr);
}

} // namespace
