/*
 * Turns a parsed particle dictionary into a `ParticleConfig`. Only a root that is not a dictionary
 * or a particle count out of range rejects the file; other odd values fall back to something
 * usable. Sizes, speeds and angles pass through `finite` on the way in. The emission rate is
 * worked out after the particle count and lifespan, because it may be derived from both.
 */
#include "engine/particles/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/PropertyList.h"

#include <cmath>

namespace eng {

namespace {

// Reads four channels whose keys share a prefix: "startColor" gives "startColorRed",
// "startColorGreen" and so on. Variances use the same layout.
FloatColor readColor(const PlistValue& d, const char* prefix) {
    const std::string p(prefix);
    return {d[p + "Red"].asFloat(), d[p + "Green"].asFloat(), d[p + "Blue"].asFloat(),
            d[p + "Alpha"].asFloat()};
}

// Replaces NaN and infinity with 0. One such value would otherwise spread through a particle's
// position or size on each step.
float finite(float v) {
    return std::isfinite(v) ? v : 0.f;
}

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromDictionary(const PlistValue& d,
                                                             const std::string& nameForLog) {
    if (!d.isDict()) {
        ENG_LOG_ERROR("ParticleConfig", "%s: the root is not a dictionary", nameForLog.c_str());
        return std::nullopt;
    }
    ParticleConfig c;
    // Read as a double so the range is checked before narrowing; converting a huge value straight
    // to int would be undefined.
    const double maxParticles = d["maxParticles"].asDouble();
    // Beyond this a file is broken rather than ambitious; it would only exhaust memory.
    constexpr double kMaxParticles = 100000;
    // Written as `!(x >= 0)` so that NaN, which fails the comparison, is rejected too. 0 and
    // 100000 both pass, and a fraction is cut off below: 150.7 becomes 150.
    if (!(maxParticles >= 0) || maxParticles > kMaxParticles) {
        ENG_LOG_ERROR("ParticleConfig", "%s: maxParticles %g is out of range", nameForLog.c_str(),
                      maxParticles);
        return std::nullopt;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = finite(d["duration"].asFloat(0.f));
    // Folds every negative duration, such as -5, into the one value that `ParticleSystem::update`
    // compares for equality.
    if (c.duration < 0) c.duration = kDurationInfinity;
    c.mode = d["emitterType"].asInt() == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    switch (d["positionType"].asInt()) {
    case 1:
        c.positionType = ParticlePositionType::Relative;
        break;
    case 2:
        c.positionType = ParticlePositionType::Grouped;
        break;
    default:
        c.positionType = ParticlePositionType::Free;
        break;
    }
    // Without either key, (zero, zero) would draw nothing at all; plain alpha blending is what
    // such a file means.
    if (d.hasKey("blendFuncSource") || d.hasKey("blendFuncDestination")) {
        // When just one of the two keys is present, the other factor is read as 0.
        c.blend.src = static_cast<uint32_t>(d["blendFuncSource"].asInt(0));
        c.blend.dst = static_cast<uint32_t>(d["blendFuncDestination"].asInt(0));
    } else {
        c.blend = BlendFactors::alphaNonPremultiplied();
    }

    // A negative lifespan counts as 0. Variances may keep their sign, since they are multiplied by
    // a random number spread evenly around zero.
    c.life = std::max(0.f, finite(d["particleLifespan"].asFloat()));
    c.lifeVar = finite(d["particleLifespanVariance"].asFloat());
    c.angle = finite(d["angle"].asFloat());
    c.angleVar = finite(d["angleVariance"].asFloat());
    c.sourcePosition = {finite(d["sourcePositionx"].asFloat()), finite(d["sourcePositiony"].asFloat())};
    c.posVar = {finite(d["sourcePositionVariancex"].asFloat()),
                finite(d["sourcePositionVariancey"].asFloat())};
    c.startSize = finite(d["startParticleSize"].asFloat());
    c.startSizeVar = finite(d["startParticleSizeVariance"].asFloat());
    c.endSize = finite(d["finishParticleSize"].asFloat());
    c.endSizeVar = finite(d["finishParticleSizeVariance"].asFloat());
    c.startColor = readColor(d, "startColor");
    c.startColorVar = readColor(d, "startColorVariance");
    c.endColor = readColor(d, "finishColor");
    c.endColorVar = readColor(d, "finishColorVariance");
    c.startSpin = finite(d["rotationStart"].asFloat());
    c.startSpinVar = finite(d["rotationStartVariance"].asFloat());
    c.endSpin = finite(d["rotationEnd"].asFloat());
    c.endSpinVar = finite(d["rotationEndVariance"].asFloat());

    c.gravity = {finite(d["gravityx"].asFloat()), finite(d["gravityy"].asFloat())};
    c.speed = finite(d["speed"].asFloat());
    c.speedVar = finite(d["speedVariance"].asFloat());
    c.radialAccel = finite(d["radialAcceleration"].asFloat());
    c.radialAccelVar = finite(d["radialAccelVariance"].asFloat());
    c.tangentialAccel = finite(d["tangentialAcceleration"].asFloat());
    c.tangentialAccelVar = finite(d["tangentialAccelVariance"].asFloat());
    c.rotationIsDir = d["rotationIsDir"].asBool();

    // The particle starts at the file's "maxRadius"; "minRadius" is the distance below which it is
    // removed.
    c.startRadius = finite(d["maxRadius"].asFloat());
    c.startRadiusVar = finite(d["maxRadiusVariance"].asFloat());
    c.endRadius = finite(d["minRadius"].asFloat());
    c.endRadiusVar = finite(d["minRadiusVariance"].asFloat());
    c.rotatePerSecond = finite(d["rotatePerSecond"].asFloat());
    c.rotatePerSecondVar = finite(d["rotatePerSecondVariance"].asFloat());

    // Only exactly -1 mirrors. Anything else, 0 included, gives 1, so this factor can never
    // flatten the vertical motion.
    c.yCoordFlipped = d["yCoordFlipped"].asInt(1) == -1 ? -1.f : 1.f;

    // A positive rate in the file wins. Otherwise the pool is spread over one lifespan: 200
    // particles living 4 s give 50 per second, about enough to keep the pool full. A zero lifespan
    // gives rate 0 instead of a division by zero, and then nothing is emitted.
    if (const PlistValue* rate = d.find("emissionRate"); rate && rate->asFloat() > 0)
        c.emissionRate = rate->asFloat();
    else if (c.life > 0)
        c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    else
        c.emissionRate = 0.f;

    c.textureFileName = d["textureFileName"].asString();
    const PlistValue& data = d["textureImageData"];
    // The embedded picture comes either as plist data, taken as it is, or as base64 text. Text
    // that does not decode leaves the bytes empty and the effect still loads.
    if (data.getType() == PlistValue::Type::Data) {
        c.textureImageData = data.asData();
    } else if (!data.asString().empty()) {
        auto bytes = decodeBase64(data.asString());
        if (bytes)
            c.textureImageData = std::move(*bytes);
        else
            ENG_LOG_WARN("ParticleConfig", "%s: textureImageData is not base64; ignoring it",
                         nameForLog.c_str());
    }
    return c;
}

} // namespace eng
