#pragma once

#include "engine/base/Retained.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng {

class PlistValue;
class Texture;

/// One live particle. Positions are relative to where it was emitted from (`startPos`, in the
/// space its position type uses); angles in degrees.
struct Particle {
    Vec2 pos;
    Vec2 startPos;
    FloatColor color;
    FloatColor deltaColor;
    float size = 0.f, deltaSize = 0.f;
    float rotation = 0.f, deltaRotation = 0.f;
    float timeToLive = 0.f;
    // Gravity mode
    Vec2 dir;
    float radialAccel = 0.f, tangentialAccel = 0.f;
    // Radius mode
    float angle = 0.f, degreesPerSecond = 0.f;
    float radius = 0.f, deltaRadius = 0.f;
    float minRadius = 0.f; // dies when the radius falls below it
};

/// A particle effect: emits textured, coloured squares that move, spin, grow and fade.
///
/// Made from a particle .plist (both emitter modes, every standard key, the picture from the
/// file named beside it or from the bytes embedded in it, gzip'd or not) or set up in code.
/// Pictures are premultiplied like every other texture, which is what the files' blend factors
/// are made for (a (one, one) glow adds only the picture's visible part); (source alpha, …) is
/// drawn as (one, …) to match. The
/// system updates itself every frame while it is in a running scene; `update(dt)` may also be
/// called directly (tests, previews). When `duration` runs out emission stops; once the last
/// particle dies an auto-removing system takes itself out of its parent. All live particles are
/// drawn as one batch of quads. Randomness comes from a per-system generator (`setRandomSeed`)
/// so runs are reproducible.
class ParticleSystem : public Node {
public:
    /// Null (logged) when the file is missing or not a particle dictionary. A missing picture is
    /// logged and the system draws untextured squares rather than failing.
    static ParticleSystem* create(const std::string& plistFile);
    /// An empty system for `count` particles, configured in code.
    static ParticleSystem* createWithTotalParticles(int count);

    bool init() override;
    bool init(const std::string& plistFile);
    bool initWithTotalParticles(int count);
    /// `folder` (ending in '/', may be empty) is where a relative picture name is looked up.
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);
    bool initWithConfig(const ParticleConfig& config, const std::string& folder);
    ~ParticleSystem() override;

    /// Emission restarts from nothing: live particles are dropped, the duration clock rewinds.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Still emitting (false after `stopSystem` or when the duration ran out).
    [[nodiscard]] bool isActive() const { return m_active; }
    /// Not emitting and no particle left.
    [[nodiscard]] bool isFinished() const { return !m_active && m_particleCount == 0; }
    [[nodiscard]] int getParticleCount() const { return m_particleCount; }
    [[nodiscard]] const std::vector<Particle>& getParticles() const { return m_particles; }
    /// Emits up to `count` particles at once (bounded by the free slots).
    void addParticles(int count);

    void setAutoRemoveOnFinish(bool enabled) { m_autoRemoveOnFinish = enabled; }
    [[nodiscard]] bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    [[nodiscard]] ParticleConfig& getConfig() { return m_config; }
    [[nodiscard]] const ParticleConfig& getConfig() const { return m_config; }
    /// Resizes the pool; live particles beyond the new size are dropped.
    void setTotalParticles(int count);
    [[nodiscard]] int getTotalParticles() const { return m_config.maxParticles; }
    void setDuration(float seconds) { m_config.duration = seconds; }
    [[nodiscard]] float getDuration() const { return m_config.duration; }
    void setEmissionRate(float perSecond) { m_config.emissionRate = perSecond; }
    [[nodiscard]] float getEmissionRate() const { return m_config.emissionRate; }
    void setEmitterMode(ParticleEmitterMode mode) { m_config.mode = mode; }
    [[nodiscard]] ParticleEmitterMode getEmitterMode() const { return m_config.mode; }
    void setPositionType(ParticlePositionType type) { m_config.positionType = type; }
    [[nodiscard]] ParticlePositionType getPositionType() const { return m_config.positionType; }
    void setSourcePosition(const Vec2& p) { m_config.sourcePosition = p; }
    [[nodiscard]] const Vec2& getSourcePosition() const { return m_config.sourcePosition; }
    void setPosVar(const Vec2& v) { m_config.posVar = v; }
    void setGravity(const Vec2& g) { m_config.gravity = g; }
    void setLife(float life) { m_config.life = life; }
    void setSpeed(float speed) { m_config.speed = speed; }
    void setStartSize(float size) { m_config.startSize = size; }
    void setEndSize(float size) { m_config.endSize = size; }
    void setStartColor(const FloatColor& c) { m_config.startColor = c; }
    void setEndColor(const FloatColor& c) { m_config.endColor = c; }

    /// The picture (retained). Null draws plain squares. A premultiplied picture turns a
    /// (source alpha, …) blend into (one, …) and premultiplies the particle colours to match.
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFactors& blend) { m_config.blend = blend; }
    [[nodiscard]] const BlendFactors& getBlendFunc() const { return m_config.blend; }
    /// The blend actually used with the current picture.
    [[nodiscard]] BlendFactors getEffectiveBlendFunc() const;

    /// Reseeds this system's generator (each system starts from its own seed).
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }
    /// Seconds emitted so far since the last reset.
    [[nodiscard]] float getElapsed() const { return m_elapsed; }
    [[nodiscard]] const std::string& getFilePath() const { return m_filePath; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

    /// Prefer `create`.
    ParticleSystem();

private:
    float random11();
    void initParticle(Particle& p);
    /// The emitter's reference point in the space its position type keeps particles in.
    [[nodiscard]] Vec2 currentEmitterOrigin() const;

    ParticleConfig m_config;
    std::vector<Particle> m_particles; // the first m_particleCount are alive
    int m_particleCount = 0;
    float m_emitCounter = 0.f;
    float m_elapsed = 0.f;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    Retained<Texture> m_texture;
    std::string m_filePath;
    std::minstd_rand m_random;
    std::vector<Quad> m_quads; // rebuilt each draw
    bool m_loggedMissingTexture = false;

    static uint32_t s_nextSeed;
};

} // namespace eng
