#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Scene.h"

namespace eng {

class LayerColor;

/// Replaces the running scene by fading it to a colour, then fading the new scene in.
///
/// Lifecycle of the two scenes: when the transition enters, the outgoing scene gets
/// `onExitTransitionDidStart` and the incoming one `onEnter`; at the end the outgoing one gets
/// `onExit` (and cleanup) and the incoming one `onEnterTransitionDidFinish`. Touches are off
/// while it runs.
class TransitionFade final : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());

    ~TransitionFade() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    [[nodiscard]] Scene* getInScene() const { return m_inScene; }
    [[nodiscard]] Scene* getOutScene() const { return m_outScene; }
    [[nodiscard]] float getDuration() const { return m_duration; }

private:
    TransitionFade() = default;
    bool init(float duration, Scene* scene, const Color3B& color);
    void tick(float dt);
    void finish();

    Scene* m_inScene = nullptr;  // retained
    Scene* m_outScene = nullptr; // retained
    LayerColor* m_cover = nullptr; // retained
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    Color3B m_color;
    bool m_switched = false;
    bool m_finished = false;
};

} // namespace eng
