/*
 * Runs a particle effect as a scene node: loading, emission, motion and drawing. An init path
 * fills `m_config` and sizes the fixed pool `m_particles`, whose first `m_particleCount` slots are
 * the live particles. While the node is in the scene, `update` decides how many to emit, ages and
 * moves the live ones, then adds the newcomers through `initParticle`. `draw` turns each live
 * particle into one quad. What `startPos` means depends on the position type, so
 * `currentEmitterOrigin` and `draw` must agree on it.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Inflate.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

// Each new system takes the next number as its seed, so two copies of one effect do not move in
// step, while the same order of creation gives the same seeds.
uint32_t ParticleSystem::s_nextSeed = 1;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// Keeps the trailing slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare name gives "".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Largest embedded picture we are willing to inflate (a 2048² RGBA TIFF is 16 MB).
constexpr size_t kMaxEmbeddedImageBytes = 64u << 20;

} // namespace

ParticleSystem::ParticleSystem() : m_random(s_nextSeed++) {}

ParticleSystem::~ParticleSystem() {
    m_texture = nullptr;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

// The caller gets an autoreleased object and must retain it to keep it. On failure the object was
// never handed to the pool, so it is deleted directly.
ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    if (system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

// Starts from a blank configuration with room for `count` particles. Its emission rate is 0, so
// `update` emits nothing until a rate is set.
bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    m_config = ParticleConfig{};
    m_config.blend = BlendFactors::alphaNonPremultiplied();
    setTotalParticles(std::max(0, count));
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ParticleSystem::init(const std::string& plistFile) {
    const std::string full = Files::getInstance().fullPathForFilename(plistFile);
    if (full.empty()) {
        ENG_LOG_ERROR("ParticleSystem", "%s: particle file not found", plistFile.c_str());
        return false;
    }
    const auto dict = PropertyList::parseFile(full);
    if (!dict) return false; // the reader named the problem
    // Stored before the dictionary is read, because log lines and the cache key of an embedded
    // picture use this path. Without it they fall back to the folder.
    m_filePath = full;
    return initWithDictionary(*dict, folderOf(full));
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& folder) {
    const auto config = ParticleConfig::fromDictionary(dict, m_filePath.empty() ? folder : m_filePath);
    if (!config) return false;
    return initWithConfig(*config, folder);
}

// The common end of the loading paths. `folder` is joined to the picture's name as it stands, so a
// non-empty one must end in a slash. A missing picture does not fail the init.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& folder) {
    if (!Node::init()) return false;
    m_config = config;
    // The tool's emitter position is where it stood on the tool's canvas: it places the node,
    // and particles start from the node itself. The game moves the node where it wants it.
    setPosition(config.sourcePosition);
    // Cleared because `initParticle` adds it to each start position; left in, the offset would
    // count twice, once in the node and once in the particle.
    m_config.sourcePosition = Vec2{};
    m_particles.assign(static_cast<size_t>(std::max(0, config.maxParticles)), Particle{});
    m_particleCount = 0;
    setAnchorPoint({0.5f, 0.5f});

    Texture* texture = nullptr;
    const std::string name = config.textureFileName;
    if (!name.empty()) {
        // A picture file on disk is tried first; the embedded bytes are used only when this gives
        // no texture.
        const std::string candidate = Files::getInstance().isAbsolutePath(name) ? name : folder + name;
        if (Files::getInstance().isFileExist(candidate))
            texture = TextureCache::getInstance().addImage(candidate);
    }
    if (!texture && !config.textureImageData.empty()) {
        // The key ties the picture to the file it came from, so every copy of one effect shares it.
        const std::string key = (m_filePath.empty() ? folder : m_filePath) + "#" + name;
        // Looked up before decoding, so further copies of the effect skip the inflating and image
        // parsing.
        texture = TextureCache::getInstance().getTextureForKey(key);
        if (!texture) {
            const auto& bytes = config.textureImageData;
            std::optional<std::vector<uint8_t>> inflated;
            if (isGzip(bytes.data(), bytes.size())) {
                inflated =
                    decompress(bytes.data(), bytes.size(), Compression::Gzip, 0, kMaxEmbeddedImageBytes);
                if (!inflated)
                    ENG_LOG_ERROR("ParticleSystem", "%s: the embedded picture does not inflate", key.c_str());
            }
            const std::vector<uint8_t>& picture = inflated ? *inflated : bytes;
            Image* image = Image::create();
            // When inflating failed, `picture` still refers to the compressed bytes; this test
            // keeps them from the image decoder.
            if (image && (!isGzip(bytes.data(), bytes.size()) || inflated) &&
                image->initWithImageData(std::span<const uint8_t>(picture.data(), picture.size()), key)) {
                texture = TextureCache::getInstance().addImage(*image, key);
            }
        }
    }
    // Logged only when the configuration asked for a picture. An effect with neither name nor
    // bytes is meant to be plain.
    if (!texture && (!name.empty() || !config.textureImageData.empty()))
        ENG_LOG_ERROR("ParticleSystem", "%s: no usable picture (\"%s\"); drawing plain squares",
                      m_filePath.empty() ? folder.c_str() : m_filePath.c_str(), name.c_str());
    setTexture(texture);
    resetSystem();
    return true;
}

// Resizes the pool without restarting. Shrinking from 100 to 40 drops the live particles in slots
// 40 and up; growing keeps them all. The emission rate is not recalculated.
void ParticleSystem::setTotalParticles(int count) {
    count = std::max(0, count);
    m_config.maxParticles = count;
    m_particles.resize(static_cast<size_t>(count));
    m_particleCount = std::min(m_particleCount, count);
}

void ParticleSystem::setTexture(Texture* texture) {
    m_texture = texture;
}

// With premultiplied textures `draw` has already multiplied the colour by alpha, so a source
// factor of alpha would apply it twice and darken soft edges. Other source factors are left as
// configured.
BlendFactors ParticleSystem::getEffectiveBlendFunc() const {
    BlendFactors blend = m_config.blend;
    if (m_texture && m_texture->hasPremultipliedAlpha() && blend.src == blend::kSrcAlpha)
        blend.src = blend::kOne;
    return blend;
}

// Restarts from time zero and forgets the live particles at once. Their slots stay allocated and
// are overwritten as new ones are born.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_particleCount = 0;
}

// Ends emission only: live particles keep moving and fading in `update` until their time runs out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

float ParticleSystem::random11() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(m_random);
}

// The point stored in a new particle's `startPos`: world space for Free, the parent's space for
// Relative, and zero for Grouped, which needs no memory of where it was born.
Vec2 ParticleSystem::currentEmitterOrigin() const {
    switch (m_config.positionType) {
    case ParticlePositionType::Free:
        return getNodeToWorldTransform().apply(Vec2{0.f, 0.f});
    case ParticlePositionType::Relative:
        return m_position;
    case ParticlePositionType::Grouped:
        break;
    }
    return {};
}

// Fills slots from the end of the live range and quietly stops when the pool is full. The origin
// is computed once, so a whole batch shares the emitter's current place.
void ParticleSystem::addParticles(int count) {
    const Vec2 origin = currentEmitterOrigin();
    while (count-- > 0 && m_particleCount < static_cast<int>(m_particles.size())) {
        Particle& p = m_particles[static_cast<size_t>(m_particleCount++)];
        initParticle(p);
        p.startPos = origin;
    }
}

void ParticleSystem::initParticle(Particle& p) {
    const ParticleConfig& c = m_config;
    // A life of 2 with variance 0.5 gives 1.5 to 2.5 seconds; a negative result becomes 0.
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * random11());
    // A particle with no life still lives one step, so the maths below never divides by zero.
    const float ttl = std::max(p.timeToLive, 1e-6f);

    p.pos.x = c.sourcePosition.x + c.posVar.x * random11();
    p.pos.y = c.sourcePosition.y + c.posVar.y * random11();

    const FloatColor start{clamp01(c.startColor.r + c.startColorVar.r * random11()),
                           clamp01(c.startColor.g + c.startColorVar.g * random11()),
                           clamp01(c.startColor.b + c.startColorVar.b * random11()),
                           clamp01(c.startColor.a + c.startColorVar.a * random11())};
    const FloatColor end{clamp01(c.endColor.r + c.endColorVar.r * random11()),
                         clamp01(c.endColor.g + c.endColorVar.g * random11()),
                         clamp01(c.endColor.b + c.endColorVar.b * random11()),
                         clamp01(c.endColor.a + c.endColorVar.a * random11())};
    p.color = start;
    // Changes are stored per second, so `update` need only multiply by the step: red going from 1
    // to 0 over 2 s changes by -0.5 per second. Both ends are clamped first, which keeps the path
    // between them within 0..1.
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                    (end.a - start.a) / ttl};

    const float startSize = std::max(0.f, c.startSize + c.startSizeVar * random11());
    p.size = startSize;
    // Exact comparison is fine here, as -1 is a marker and not a computed size. The end variance
    // is ignored in this case.
    if (c.endSize == ParticleConfig::kSameAsStart) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, c.endSize + c.endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / ttl;
    }

    const float startSpin = c.startSpin + c.startSpinVar * random11();
    const float endSpin = c.endSpin + c.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    const float angle = (c.angle + c.angleVar * random11()) * kDegToRad;
    if (c.mode == ParticleEmitterMode::Gravity) {
        const float speed = c.speed + c.speedVar * random11();
        // `dir` is a velocity in points per second, not a unit vector.
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        // Replaces the start spin with the direction of flight at birth: straight up is 90
        // counter-clockwise, so -90 here. It is not updated as the path bends; only
        // `deltaRotation` turns it afterwards.
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
        // Rotation is clockwise for nodes, the direction's angle counter-clockwise.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = c.startRadius + c.startRadiusVar * random11();
        // The radius shrinks from its start to nothing over the life; below the minimum the
        // particle is gone early.
        p.deltaRadius = -p.radius / ttl;
        p.minRadius = c.endRadius + c.endRadiusVar * random11();
        p.angle = angle;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kDegToRad;
        // Radius mode places the particle from angle and radius alone, replacing the random start
        // position set above. The minus signs put angle 0 on the left of the emitter.
        p.pos = {0.f, 0.f};
        p.pos.x = -std::cos(p.angle) * p.radius;
        p.pos.y = -std::sin(p.angle) * p.radius * c.yCoordFlipped;
    }
}

void ParticleSystem::update(float dt) {
    // A negative, NaN or infinite step is treated as no time passing, so it cannot corrupt timers
    // or positions.
    if (dt < 0.f || !std::isfinite(dt)) dt = 0.f;
    const ParticleConfig& c = m_config;
    // Particles born in this step start their lives now; they age from the next step on.
    int toEmit = 0;
    if (m_active && c.emissionRate > 0.f) {
        const float interval = 1.f / c.emissionRate;
        const int capacity = static_cast<int>(m_particles.size());
        // A full pool gathers no emission time, so a freed slot is not followed by a burst of
        // overdue particles.
        if (m_particleCount < capacity) {
            m_emitCounter += dt;
            // A long stall must not turn into a burst bigger than the pool.
            m_emitCounter = std::min(m_emitCounter, interval * static_cast<float>(capacity + 1));
        }
        toEmit = 0;
        // Whole intervals become particles and the rest carries over: at 10 per second, a step of
        // 0.25 s from zero emits 2 and keeps about 0.05 s. Slots freed later in this step are not
        // counted here.
        while (m_particleCount + toEmit < capacity && m_emitCounter > interval) {
            ++toEmit;
            m_emitCounter -= interval;
        }
        m_elapsed += dt;
        // `toEmit` is already fixed, so particles due in the final step are still born after
        // emission stops.
        if (c.duration != ParticleConfig::kDurationInfinity && c.duration < m_elapsed) stopSystem();
    }

    int i = 0;
    int ageing = m_particleCount;
    while (i < ageing) {
        Particle& p = m_particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        bool alive = p.timeToLive > 0.f;
        if (alive) {
            if (c.mode == ParticleEmitterMode::Gravity) {
                Vec2 radial;
                // Exactly at the origin there is no outward direction, and normalising would
                // divide by zero.
                if (p.pos.x != 0.f || p.pos.y != 0.f) radial = p.pos.normalized();
                // The outward direction turned a quarter counter-clockwise, so a positive value
                // makes particles circle that way before any mirroring.
                const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
                const Vec2 acceleration = radial * p.radialAccel + tangential + c.gravity;
                // Velocity changes before position, so the new speed already counts in this step:
                // from rest, gravity -100 over 0.1 s gives speed -10 and a move of -1. Mirroring
                // touches only the position, leaving `dir` unflipped.
                p.dir += acceleration * dt;
                p.pos.x += p.dir.x * dt;
                p.pos.y += p.dir.y * dt * c.yCoordFlipped;
            } else {
                p.angle += p.degreesPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                if (p.radius < p.minRadius) alive = false;
                p.pos.x = -std::cos(p.angle) * p.radius;
                p.pos.y = -std::sin(p.angle) * p.radius * c.yCoordFlipped;
            }
            // May drift slightly past 0..1 through rounding; `draw` clamps before use.
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
        }
        if (alive) {
            ++i;
        } else {
            // Order among particles does not matter; the last one takes the free slot.
            if (i != m_particleCount - 1)
                m_particles[static_cast<size_t>(i)] = m_particles[static_cast<size_t>(m_particleCount - 1)];
            --m_particleCount;
            --ageing;
        }
    }
    if (toEmit > 0) addParticles(toEmit);

    if (m_autoRemoveOnFinish && isFinished() && m_parent) {
        // Removal may drop the last reference while the scheduler is still calling us; the pool
        // keeps us alive until the end of the frame (by hand: a handle cannot outlive this call).
        retain();
        autorelease();
        // Cleared before the removal so that it is not asked for twice.
        setAutoRemoveOnFinish(false);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (m_particleCount == 0) return;
    const bool premultiplied = m_texture && m_texture->hasPremultipliedAlpha();
    const float opacity = getDisplayedOpacity() / 255.f;
    const RgbColor tint = getDisplayedColor();
    // The buffer is a member, so its memory is reused from frame to frame, and it is sized to the
    // live particles only.
    m_quads.resize(static_cast<size_t>(m_particleCount));

    for (int i = 0; i < m_particleCount; ++i) {
        const Particle& p = m_particles[static_cast<size_t>(i)];
        float a = clamp01(p.color.a) * opacity;
        float r = clamp01(p.color.r) * tint.r / 255.f;
        float g = clamp01(p.color.g) * tint.g / 255.f;
        float b = clamp01(p.color.b) * tint.b / 255.f;
        // Must use the final alpha, node opacity included, or a fading node would keep its full
        // brightness.
        if (premultiplied) {
            r *= a;
            g *= a;
            b *= a;
        }
        const RgbaColor color(FloatColor{r, g, b, a});

        // Centre of the particle in world points.
        Vec2 centre;
        switch (m_config.positionType) {
        case ParticlePositionType::Free:
            // Only the linear part of the transform is applied: the node's present rotation and
            // scale shape the offset, but its present position does not, so particles stay where
            // they were born.
            centre = p.startPos + transform.applyVector(p.pos);
            break;
        case ParticlePositionType::Relative:
            // Undoes the node's movement since birth: born at x = 100 with the node now at 130,
            // the offset is -30, and a plain translation by 130 brings it back to 100.
            centre = transform.apply(p.pos + (p.startPos - m_position));
            break;
        case ParticlePositionType::Grouped:
            centre = transform.apply(p.pos);
            break;
        }

        // Half-extent vectors of the square along its own axes, then into world space.
        const float half = p.size * 0.5f;
        Vec2 along{half, 0.f}, across{0.f, half};
        if (p.rotation != 0.f) {
            // Negated because stored rotation is clockwise. At 90 degrees `along`, the square's
            // right side, points down.
            const float radians = -p.rotation * kDegToRad;
            const float cr = std::cos(radians) * half, sr = std::sin(radians) * half;
            along = {cr, sr};
            across = {-sr, cr};
        }
        const Vec2 u = transform.applyVector(along), v = transform.applyVector(across);
        // With no rotation or scaling, a particle of size 4 centred on (10, 10) runs from (8, 8)
        // at bottom left to (12, 12) at top right.
        const Vec2 bl = centre - u - v, br = centre + u - v, tl = centre - u + v, tr = centre + u + v;
        Quad& q = m_quads[static_cast<size_t>(i)];
        // Texture rows are stored top-down, so the top of the picture is v = 0.
        q.bl = Vertex{bl.x, bl.y, 0.f, color, 0.f, 1.f};
        q.br = Vertex{br.x, br.y, 0.f, color, 1.f, 1.f};
        q.tl = Vertex{tl.x, tl.y, 0.f, color, 0.f, 0.f};
        q.tr = Vertex{tr.x, tr.y, 0.f, color, 1.f, 0.f};
    }
    // All particles go out in one call, sharing one texture and one blend mode.
    renderer.addQuads(m_globalZOrder, m_texture, nullptr, getEffectiveBlendFunc(), m_quads.data(),
                      m_quads.size());
}

} // namespace eng
