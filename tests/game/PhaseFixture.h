#pragma once

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "config/ConfigLanguageSetting.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MUtils.h"
#include "game/PBase.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <string>

namespace sdtest {

/// Action numbers of the platform side the frame uses.
enum FrameAction : int {
    kActOpenUrl = 1,
    kActEmail = 2,
    kActYesNo = 3,
    kActMessage = 7,
    kActShare = 8,
    kActShowAds = 12,
    kActHideAds = 13,
    kActMoreGameButton = 19,
    kActHideMoreGameButton = 20,
    kActRating = 23,
    kActMoreGameDialog = 25,
    kActInterstitial = 31,
    kActAnalytics = 43,
    kActAdsVisible = 57,
    kActForParents = 63,
    kActStoreName = 78,
    kActMoreGameEnabled = 79,
    kActAdsSize = 102,
};

/// A phase of any number with nothing of its own: the frame as the base gives it.
class FramePhase final : public PBase {
public:
    static FramePhase* create(GameNumber number) {
        auto* phase = new FramePhase(number);
        phase->autorelease();
        return phase->init() ? phase : nullptr;
    }
    [[nodiscard]] GameNumber getGameNumber() const override { return m_number; }
    void startGame() override { ++started; }
    void resetGame() override { ++resets; }
    using PBase::showPhoneFrame;
    int started = 0;
    int resets = 0;

private:
    explicit FramePhase(GameNumber number) : m_number(number) {}
    GameNumber m_number;
};

/// The real frame loop on a virtual clock, headless GL, the cooked resources, a recording
/// platform side and settings in a temporary folder.
class PhaseTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        ZyUtils::s_canClickLastTimeMap.clear();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        PBase::resetFirstSnapshotFlags();
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        MUtils::resetForNewProcess();
        m_platform.setAnswer(kActStoreName, "GooglePlay");
        m_platform.setAnswer(kActAdsSize, "768,90");
        m_platform.setAnswer(kActMoreGameEnabled, "0");
        m_scene = m_harness.runScene();
        // Clicks are gated on the wall clock: start well past the zero of every gate.
        m_harness.advance(5.f);
    }
    void TearDown() override {
        eng::Stage::getInstance().reset();
        Loading::s_isLoading = false;
        NxToolbar::resetKeyState();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// Adds `phase` to the running scene (its entering hooks run) and steps one frame.
    template <typename T> T* enter(T* phase) {
        EXPECT_NE(phase, nullptr);
        if (!phase) return nullptr;
        m_scene->addChild(phase);
        m_harness.stepFrames(1);
        return phase;
    }

    /// Texts of the analytics reports ("event,value").
    [[nodiscard]] std::vector<std::string> reports() const {
        std::vector<std::string> texts;
        for (const plat::PlatformCall& call : m_platform.getCalls(kActAnalytics))
            texts.push_back(call.text);
        return texts;
    }

    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    eng::Scene* m_scene = nullptr;
    std::string m_oldSettings;
};

} // namespace sdtest
