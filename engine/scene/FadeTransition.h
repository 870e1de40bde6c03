#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"

namespace eng {

class ColorLayer;

/// Replaces the running scene by fading it to a colour, then fading the new scene in.
///
/// Lifecycle of the two scenes: when the transition enters, the outgoing scene gets
/// `onExitTransitionDidStart` and the incoming one `onEnter`; at the end the outgoing one gets
/// `onExit` (and cleanup) and the incoming one `onEnterTransitionDidFinish`. Touches are off
/// while it runs.
class FadeTransition final : public Scene {
public:
    static FadeTransition* create(float duration, Scene* scene, const RgbColor& color = RgbColor::black());

    ~FadeTransition() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    [[nodiscard]] Scene* getInScene() const { return m_inScene; }
    [[nodiscard]] Scene* getOutScene() const { return m_outScene; }
    [[nodiscard]] float getDuration() const { return m_duration; }

private:
    FadeTransition() = default;
    bool init(float duration, Scene* scene, const RgbColor& color);
    void tick(float dt);
    void finish();

    Retained<Scene> m_inScene;
    Retained<Scene> m_outScene;
    Retained<ColorLayer> m_cover;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    RgbColor m_color;
    bool m_switched = false;
    bool m_finished = false;
};

} // namespace eng
