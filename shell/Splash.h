#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Layer.h"

#include <cstdint>

namespace eng {
class Scene;
}

/// The first scene: it builds the welcome phase while it is up and replaces itself with it, with
/// no transition, at least 3 s after it was made (at once when building took longer). It draws
/// nothing of its own. The welcome phase's first entry does not pass through the loading scene.
class Splash : public eng::Layer {
public:
    static constexpr int64_t kMinimumShownMs = 3000;
    /// Sent to the platform side when the splash is gone.
    static constexpr int kActionSplashFinished = 14;

    /// A new scene holding one splash layer.
    [[nodiscard]] static eng::Scene* createScene();
    [[nodiscard]] static Splash* create();

    Splash() = default;
    ~Splash() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    [[nodiscard]] int64_t getCreationTime() const { return m_creationTime; }
    /// The welcome phase's scene while it waits for its turn, else null.
    [[nodiscard]] eng::Scene* getNextScene() const { return m_nextScene; }

private:
    void onCreateNextScene();
    void onGotoNextScene();

    int64_t m_creationTime = 0;
    eng::Retained<eng::Scene> m_nextScene; // while waiting
};
