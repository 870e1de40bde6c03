/*
 * Answers the player survey by calling its buttons' click handlers directly and reads what reached
 * a recording platform object. A valid answer goes out as one analytics text, runs the caller's
 * callback once, is remembered in the settings and takes the survey off the scene. An empty or
 * zero age gives a message instead and leaves the survey open. The settings point at a temporary
 * file, so each test starts with nothing answered.
 */
#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson1x.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxPlayerSurvey.h"
#include "framework/widgets/NxToolbar.h"
#include "platform/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The platform call that carries the "Please enter your Age." text; the number has to match the
// one the survey sends.
constexpr int kActionMessage = 7;

class PlayerSurveyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        NxToolbar::resetKeyState();
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        m_scene = m_harness.runScene();
    }
    // The stage is emptied while the platform object is still installed. `m_platform` is declared
    // after `m_harness` and so destroyed before it, which means the static pointer has to be taken
    // out here or it would dangle.
    void TearDown() override {
        eng::Stage::getInstance().reset();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }
    // Runs the handler with a null touch event, so neither the button's position nor its
    // visibility matters. A failed ASSERT here leaves only this helper; the calling test goes on.
    static void click(NxPlayerSurvey* survey, const std::string& name) {
        ZyBase* button = survey->getLayout()->getSubBase(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->getOnClick()) << name;
        button->getOnClick()(button->nodeInstance(), nullptr);
    }
    // The analytics texts in the order they were sent, such as "age,12" or "gender,boy".
    std::vector<std::string> reports() const {
        std::vector<std::string> texts;
        for (const plat::PlatformCall& call : m_platform.getCalls(NxPlayerSurvey::kActionAnalytics))
            texts.push_back(call.text);
        return texts;
    }

    // Declared first and so destroyed last: the folder outlasts the harness and the platform
    // object.
    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    eng::Scene* m_scene = nullptr;
    std::string m_oldSettings;
};

// showDialog() adds the survey to the running scene by itself. The two age layouts share the same
// ten digits and start with their cancel button hidden, and a type outside the three gives null.
TEST_F(PlayerSurveyTest, EachLayoutHasItsButtons) {
    for (int type : {NxSurveyTypeGender, NxSurveyTypeAgePink, NxSurveyTypeAgeGreen}) {
        SCOPED_TRACE(type);
        NxPlayerSurvey* survey = NxPlayerSurvey::showDialog(type, nullptr);
        ASSERT_NE(survey, nullptr);
        EXPECT_EQ(survey->getParent(), m_scene);
        EXPECT_EQ(survey->getLayout()->getPosition(), eng::Vec2(384.f, 681.5f));
        std::vector<std::string> names = {"btnGirl", "btnBoy"};
        if (type != NxSurveyTypeGender) {
            names = {"btnOK", "btnCancel"};
            for (int d = 0; d <= 9; ++d)
                names.push_back("num" + std::to_string(d));
            ASSERT_NE(survey->getLayout()->getSubLabel("textAge"), nullptr);
            EXPECT_FALSE(survey->getLayout()->getSubNode("btnCancel")->isVisible());
        }
        for (const std::string& name : names)
            EXPECT_NE(survey->getLayout()->getSubBase(name), nullptr) << name;
        survey->removeFromParent();
    }
    EXPECT_EQ(NxPlayerSurvey::showDialog(3, nullptr), nullptr);
}

// The age is kept as typed text of at most two digits, so 0 then 7 is reported as "07". Cancel
// drops what was typed: 9, cancel, 0, 7 also gives "07". Nothing, "0" and "00" do not count as an
// age and bring up the message.
TEST_F(PlayerSurveyTest, AgesOnTheTenKeyPad) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> reported;
        int messages;
    };
    const Case cases[] = {
        {{"num0", "btnOK"}, {}, 1},
        {{"num0", "num0", "btnOK"}, {}, 1},
        {{"btnOK"}, {}, 1},
        {{"num1", "num2", "num3", "btnOK"}, {"age,12"}, 0}, // the third digit is ignored
        {{"num9", "btnCancel", "num0", "num7", "btnOK"}, {"age,07"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        m_platform.clearCalls();
        // Cleared for each case, so that a true found below was stored by this case and not by the
        // one before.
        eng::SettingsStore::getInstance().setBoolForKey(NxPlayerSurvey::kAgeKey, false);
        int called = 0;
        NxPlayerSurvey* survey = NxPlayerSurvey::showDialog(NxSurveyTypeAgePink, [&called]() { ++called; });
        ASSERT_NE(survey, nullptr);
        survey->retain(); // to look at it after it has gone
        m_harness.advance(0.6f);
        for (const std::string& key : c.keys)
            click(survey, key);
        EXPECT_EQ(reports(), c.reported);
        EXPECT_EQ(m_platform.countCalls(kActionMessage), c.messages);
        if (c.messages) {
            EXPECT_EQ(m_platform.lastCall(kActionMessage)->text, "Please enter your Age.");
        }
        EXPECT_EQ(called, c.reported.empty() ? 0 : 1);
        EXPECT_EQ(eng::SettingsStore::getInstance().getBoolForKey(NxPlayerSurvey::kAgeKey),
                  !c.reported.empty());
        // An accepted age closes the dialog with its animation, and one second is enough for it to
        // go. A refused one leaves the survey in the scene, so it is removed by hand before the
        // next case.
        if (!c.reported.empty()) {
            m_harness.advance(1.f);
            EXPECT_EQ(survey->getParent(), nullptr) << "the survey went with its dialog";
        } else {
            survey->removeFromParent();
        }
        survey->release();
    }
}

TEST_F(PlayerSurveyTest, GenderIsAskedOnce) {
    int called = 0;
    NxPlayerSurvey::showGenderDialog([&called]() { ++called; });
    NxPlayerSurvey* survey = nullptr;
    // showGenderDialog() returns nothing, so the survey is looked up by type among the scene's
    // children.
    for (eng::Node* child : m_scene->getChildren())
        if (auto* s = dynamic_cast<NxPlayerSurvey*>(child)) survey = s;
    ASSERT_NE(survey, nullptr);
    // Clicked without waiting for the show animation to end; the answer still counts and the
    // dialog still goes away.
    click(survey, "btnBoy");
    EXPECT_EQ(reports(), std::vector<std::string>{"gender,boy"});
    EXPECT_EQ(called, 1);
    m_harness.advance(1.f);
    EXPECT_TRUE(m_scene->getChildren().empty());

    // Answered: a later question calls back at once and shows nothing.
    NxPlayerSurvey::showGenderDialog([&called]() { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(m_scene->getChildren().empty());
    // Still the one report from the first answer: the shortcut runs the callback but sends
    // nothing.
    EXPECT_EQ(reports().size(), 1u);
}

} // namespace
