// A tour of every phase through the loading scene, twice: what the caches hold when a phase is up
// is the same on the second round as on the first, so nothing piles up over a long session.

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/io/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MUtils.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/GameNumber.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct CacheLoad {
    size_t textures = 0;
    size_t frames = 0;
    size_t skeletons = 0;
    bool operator==(const CacheLoad&) const = default;
};

/// The platform's temporary folder.
constexpr int kActionTemporaryFolder = 40;

std::string describe(const CacheLoad& load) {
    return std::to_string(load.textures) + " textures, " + std::to_string(load.frames) + " frames, " +
           std::to_string(load.skeletons) + " skeletons";
}

class PhaseTourTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_dir.path()); // the made-up face is saved here
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_dir / "settings.xml");
        registerPlaceholderPhases(); // the phases not built yet; real ones are registered already
        m_harness.runScene();
    }
    void TearDown() override {
        // The makeup's saved layers stay for the rest of the game; the tour's game ends here.
        eng::Stage::getInstance().reset();
        MUtils::resetForNewProcess();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// A frame of the harness, which waits for the preloader's workers and the picture decoder.
    void stepFrame() { m_harness.stepFrames(1); }

    /// Goes to the phase through the loading scene; true once it is the shown scene.
    bool visit(int number) {
        Loading::gotoScene(static_cast<GameNumber>(number), nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            stepFrame();
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (!scene->getChildren().empty() && !dynamic_cast<Loading*>(scene->getChildren().front())) {
                // The phase settles: its late pictures are asked for, decoded and uploaded.
                for (int settle = 0; settle < 30; ++settle) stepFrame();
                for (int late = 0; late < 60 && eng::TextureCache::getInstance().getPendingAsyncCount() > 0; ++late)
                    stepFrame();
                return true;
            }
        }
        return false;
    }

    static CacheLoad load() {
        return {eng::TextureCache::getInstance().getTextureCount(),
                eng::AtlasFrameCache::getInstance().getSpriteFrameCount(),
                ZySkeletonDataCache::getInstance()->size()};
    }

    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    std::string m_oldSettings;
};

TEST_F(PhaseTourTest, CachesHoldTheSameOnEveryRoundOfAllPhases) {
    std::vector<CacheLoad> first;
    for (int round = 0; round < 2; ++round) {
        for (int number = kFirstGameNumber; number <= kLastGameNumber; ++number) {
            // The same random choices (a recipe, a seat, a bubble) on both rounds.
            srand48(number);
            ASSERT_TRUE(visit(number)) << "phase " << number << " did not come up";
            const CacheLoad now = load();
            if (round == 0) {
                first.push_back(now);
                continue;
            }
            const CacheLoad& before = first[size_t(number - kFirstGameNumber)];
            EXPECT_EQ(now, before) << "phase " << number << ": " << describe(now) << " on the second round, "
                                   << describe(before) << " on the first";
        }
    }
}

} // namespace
