#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class PlistValue;

/// How particles move: under gravity and accelerations, or around the source on a shrinking radius.
enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

/// Where emitted particles live: `Free` in the world (they stay behind when the emitter moves),
/// `Relative` to the emitter's parent, `Grouped` with the emitter (they move with it).
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

/// Every setting of a particle effect as a particle .plist stores it.
///
/// Units: seconds, points, degrees (counter-clockwise, 0 = +x), colours 0..1. Each `...Var` is a
/// variance: a particle gets `base + var × r` with r uniform in −1..1. `duration` −1 emits forever.
/// `endSize` −1 (`kSameAsStart`) keeps each particle at its start size.
struct ParticleConfig {
    static constexpr float kSameAsStart = -1.f;
    static constexpr float kDurationInfinity = -1.f;

    int maxParticles = 0;
    float duration = kDurationInfinity;
    float emissionRate = 0.f; // particles per second
    ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    BlendFactors blend = BlendFactors::additive();

    float life = 0.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;
    Vec2 sourcePosition, posVar;
    float startSize = 0.f, startSizeVar = 0.f;
    float endSize = 0.f, endSizeVar = 0.f;
    FloatColor startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0};
    FloatColor endColor{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;

    // Gravity mode
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    bool rotationIsDir = false;

    // Radius mode
    float startRadius = 0.f, startRadiusVar = 0.f; // "maxRadius"
    float endRadius = 0.f, endRadiusVar = 0.f;     // "minRadius"
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;

    /// −1 mirrors the motion vertically (files from tools with a y-down view); 1 leaves it.
    float yCoordFlipped = 1.f;

    /// The picture: a file name (relative to the .plist's folder) and/or the embedded bytes
    /// (base64 decoded, still gzip'd or raw as stored).
    std::string textureFileName;
    std::vector<uint8_t> textureImageData;

    /// Reads a particle dictionary. Every key is optional (0 when absent). A missing
    /// `emissionRate` is `maxParticles / particleLifespan`. `nameForLog` names the source.
    [[nodiscard]] static std::optional<ParticleConfig> fromDictionary(const PlistValue& dict,
                                                                      const std::string& nameForLog);
};

} // namespace eng
