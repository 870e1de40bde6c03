#include "HeadlessGL.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/PropertyList.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace eng {
namespace {

const std::string kRealData = SD_TEST_DATA_DIR "/realdata/particles/zame-haxe-particles/";

/// A gravity emitter with no randomness: every particle is the same, so results are exact.
ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.maxParticles = 100;
    c.emissionRate = 10.f;
    c.duration = ParticleConfig::kDurationInfinity;
    c.life = 1.f;
    c.angle = 90.f;
    c.speed = 100.f;
    c.startSize = 10.f;
    c.endSize = 30.f;
    c.startColor = {1.f, 0.f, 0.f, 1.f};
    c.endColor = {0.f, 0.f, 1.f, 0.f};
    c.blend = BlendFactors::alphaNonPremultiplied();
    return c;
}

ParticleSystem* systemFrom(const ParticleConfig& c) {
    auto* s = ParticleSystem::createWithTotalParticles(0);
    EXPECT_TRUE(s->initWithConfig(c, ""));
    return s;
}

void run(ParticleSystem& s, float seconds, float dt = 1.f / 60.f) {
    for (float t = 0.f; t < seconds - 1e-6f; t += dt)
        s.update(dt);
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::headlessContext(), nullptr) << "no headless GL ES 2 context"; }
    AutoreleasePool m_pool;
};

struct RealFile {
    const char* file;
    ParticleEmitterMode mode;
    int maxParticles;
    float duration;
    BlendFactors blend;
    int textureHeight; // from the picture beside the file or the one embedded in it
};

class RealParticleFiles : public ParticleTest, public ::testing::WithParamInterface<RealFile> {};

TEST_P(RealParticleFiles, LoadWithTheirPictureAndEmit) {
    const RealFile& f = GetParam();
    sdtest::LogCapture log;
    ParticleSystem* s = ParticleSystem::create(kRealData + f.file);
    ASSERT_NE(s, nullptr);
    const ParticleConfig& c = s->getConfig();
    EXPECT_EQ(c.mode, f.mode);
    EXPECT_EQ(c.maxParticles, f.maxParticles);
    EXPECT_FLOAT_EQ(c.duration, f.duration);
    EXPECT_EQ(c.blend, f.blend);
    // None of the files has emissionRate: it follows from the pool and the lifespan.
    EXPECT_NEAR(c.emissionRate, float(c.maxParticles) / c.life, 1e-3f * c.emissionRate);
    ASSERT_NE(s->getTexture(), nullptr) << f.file;
    EXPECT_EQ(s->getTexture()->getPixelsHigh(), f.textureHeight);
    // Premultiplied like every picture: the files' (one, one) glows and (one, 1 − src alpha)
    // smokes are made for that.
    EXPECT_TRUE(s->getTexture()->hasPremultipliedAlpha()) << f.file;
    EXPECT_GT(s->getTexture()->getPixelsWide(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);

    s->setRandomSeed(3);
    s->setPosition(128.f, 128.f);
    for (int i = 0; i < 6; ++i)
        s->update(1.f / 60.f);
    EXPECT_GT(s->getParticleCount(), 0) << f.file << " emits nothing";
    EXPECT_LE(s->getParticleCount(), c.maxParticles);

    // And what it emits shows: drawn in the middle of a black frame, pixels light up.
    Node* root = Node::create();
    root->addChild(s);
    Image* frame = test::renderNode(*root, 256, 256, {0.f, 0.f, 0.f, 1.f});
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, std::string("particles_") + f.file);
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const RgbaColor p = test::pixelAt(*frame, x, y);
            lit += (p.r + p.g + p.b > 30) ? 1 : 0;
        }
    EXPECT_GT(lit, 200) << f.file;
    // The see-through parts of the pictures add nothing: no square edges reach the corners
    // (a (one, one) glow over a straight-alpha picture would light whole quads).
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{253, 2}, std::pair{2, 253}, std::pair{253, 253}}) {
        const RgbaColor p = test::pixelAt(*frame, x, y);
        EXPECT_LT(p.r + p.g + p.b, 30) << f.file << " at " << x << "," << y << ": " << test::str(p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealParticleFiles,
    ::testing::Values(RealFile{"fire.plist", ParticleEmitterMode::Gravity, 500, -1.f, {770, 1}, 64},
                      RealFile{"sun.plist", ParticleEmitterMode::Gravity, 2000, -1.f, {770, 772}, 64},
                      RealFile{"hyperflash.plist", ParticleEmitterMode::Radius, 10, 0.2f, {1, 1}, 256},
                      // base64 of gzip of a TIFF, though the name says .png
                      RealFile{"duman-2.plist", ParticleEmitterMode::Gravity, 2000, 0.2f, {1, 771}, 139},
                      // base64 of a raw TIFF, no gzip header
                      RealFile{"ex.plist", ParticleEmitterMode::Gravity, 343, 0.5f, {1, 772}, 64}),
    [](const auto& param) {
        std::string n = param.param.file;
        return n.substr(0, n.find('.')) == "duman-2" ? std::string("duman2") : n.substr(0, n.find('.'));
    });

TEST_F(ParticleTest, GravityParticlesFollowSpeedGravityAndInterpolate) {
    ParticleConfig c = steadyConfig();
    c.gravity = {0.f, -100.f};
    ParticleSystem* s = systemFrom(c);
    s->setPositionType(ParticlePositionType::Grouped);
    // 10 per second: the first particle appears once more than 0.1 s has gone by.
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 0);
    s->update(0.001f);
    ASSERT_EQ(s->getParticleCount(), 1);
    // Half a second later, in small steps: y ≈ v·t − g·t²/2 = 50 − 12.5, x stays 0.
    s->stopSystem();
    run(*s, 0.5f, 0.001f);
    ASSERT_EQ(s->getParticleCount(), 1);
    const Particle& p = s->getParticles()[0];
    EXPECT_NEAR(p.pos.x, 0.f, 1e-3f);
    EXPECT_NEAR(p.pos.y, 37.5f, 0.2f);
    // Size and colour are half-way from start to end.
    EXPECT_NEAR(p.size, 20.f, 0.1f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
    // And it is gone when its second is up.
    run(*s, 0.6f, 0.01f);
    EXPECT_EQ(s->getParticleCount(), 0);
}

TEST_F(ParticleTest, EmissionRateAndPoolLimitHold) {
    ParticleConfig c = steadyConfig();
    c.emissionRate = 100.f;
    c.maxParticles = 20;
    c.life = 10.f;
    ParticleSystem* s = systemFrom(c);
    run(*s, 0.1f, 0.01f); // about 10 by now
    EXPECT_NEAR(s->getParticleCount(), 10, 1);
    run(*s, 1.f, 0.01f);
    EXPECT_EQ(s->getParticleCount(), 20) << "the pool caps the count";
    // A long stall does not emit more than the pool holds either.
    s->resetSystem();
    s->update(100.f);
    EXPECT_EQ(s->getParticleCount(), 20);
}

TEST_F(ParticleTest, FinishSizeMinusOneKeepsTheStartSize) {
    ParticleConfig c = steadyConfig();
    c.endSize = ParticleConfig::kSameAsStart;
    c.startSizeVar = 5.f;
    ParticleSystem* s = systemFrom(c);
    s->update(0.11f);
    ASSERT_EQ(s->getParticleCount(), 1);
    const float start = s->getParticles()[0].size;
    EXPECT_GE(start, 5.f);
    EXPECT_LE(start, 15.f);
    run(*s, 0.5f);
    EXPECT_FLOAT_EQ(s->getParticles()[0].size, start);
}

TEST_F(ParticleTest, RadiusModeCirclesInwardAndDiesBelowTheMinimum) {
    ParticleConfig c = steadyConfig();
    c.mode = ParticleEmitterMode::Radius;
    c.startRadius = 100.f;
    c.endRadius = 40.f; // the minimum radius
    c.rotatePerSecond = 90.f;
    c.angle = 0.f;
    c.life = 1.f;
    ParticleSystem* s = systemFrom(c);
    s->setPositionType(ParticlePositionType::Grouped);
    s->update(0.1001f);
    ASSERT_EQ(s->getParticleCount(), 1);
    s->stopSystem();
    // At the start the particle sits at source − (cos 0, sin 0)·r.
    EXPECT_NEAR(s->getParticles()[0].pos.x, -100.f, 0.5f);
    run(*s, 0.5f, 0.001f);
    const Particle& p = s->getParticles()[0];
    // The radius shrinks by maxRadius / life per second and the angle turned by 45°.
    EXPECT_NEAR(p.radius, 50.f, 0.5f);
    EXPECT_NEAR(p.pos.length(), 50.f, 0.5f);
    EXPECT_NEAR(p.pos.x, -std::cos(0.25f * 3.14159265f) * 50.f, 0.5f);
    EXPECT_NEAR(p.pos.y, -std::sin(0.25f * 3.14159265f) * 50.f, 0.5f);
    // Below 40 (at 0.6 s of its 1 s life) it is gone.
    run(*s, 0.15f, 0.001f);
    EXPECT_EQ(s->getParticleCount(), 0);
}

TEST_F(ParticleTest, DurationStopsEmissionAndAutoRemoveDetaches) {
    ParticleConfig c = steadyConfig();
    c.duration = 0.5f;
    c.life = 0.3f;
    Node* parent = Node::create();
    ParticleSystem* s = systemFrom(c);
    s->setAutoRemoveOnFinish(true);
    parent->addChild(s);
    run(*s, 0.55f, 0.01f);
    EXPECT_FALSE(s->isActive());
    const int left = s->getParticleCount();
    EXPECT_GT(left, 0) << "live particles finish their lives";
    run(*s, 0.1f, 0.01f);
    EXPECT_LT(s->getParticleCount(), left) << "nothing new is emitted after the duration";
    EXPECT_EQ(s->getParent(), parent) << "still attached until the last particle has died";
    run(*s, 0.3f, 0.01f);
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Without auto-remove a finished system stays, and reset starts it again.
    ParticleSystem* kept = systemFrom(c);
    parent->addChild(kept);
    run(*kept, 1.f, 0.01f);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->getParent(), parent);
    kept->resetSystem();
    EXPECT_TRUE(kept->isActive());
    EXPECT_FLOAT_EQ(kept->getElapsed(), 0.f);
    run(*kept, 0.2f, 0.01f);
    EXPECT_GT(kept->getParticleCount(), 0);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    ParticleConfig c = steadyConfig();
    c.angleVar = 180.f;
    c.speedVar = 50.f;
    c.posVar = {20.f, 20.f};
    ParticleSystem* a = systemFrom(c);
    ParticleSystem* b = systemFrom(c);
    a->setRandomSeed(42);
    b->setRandomSeed(42);
    run(*a, 0.5f);
    run(*b, 0.5f);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 0);
    for (int i = 0; i < a->getParticleCount(); ++i)
        EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
}

TEST_F(ParticleTest, PositionTypesDecideWhoCarriesLiveParticles) {
    // Each emitter sits at (10, 10) in its own parent and emits one still particle. Then every
    // emitter moves 40 right and every parent 20 up.
    struct Case {
        ParticlePositionType type;
        Vec2 expected; // where the particle shows afterwards
    };
    const Case cases[] = {
        {ParticlePositionType::Free, {10.f, 10.f}},     // stays in the world
        {ParticlePositionType::Relative, {10.f, 30.f}}, // stays in the parent, which moved
        {ParticlePositionType::Grouped, {50.f, 30.f}},  // moves with the emitter
    };
    for (const auto& c : cases) {
        ParticleConfig config = steadyConfig();
        config.speed = 0.f;
        config.life = 5.f;
        config.endSize = config.startSize;
        config.endColor = config.startColor;
        Node* root = Node::create();
        Node* parent = Node::create();
        root->addChild(parent);
        ParticleSystem* s = systemFrom(config);
        s->setPositionType(c.type);
        parent->addChild(s);
        s->setPosition(10.f, 10.f);
        s->update(0.11f);
        ASSERT_EQ(s->getParticleCount(), 1);
        s->stopSystem();
        s->setPosition(50.f, 10.f);
        parent->setPosition(0.f, 20.f);
        Image* frame = test::renderNode(*root, 64, 48);
        ASSERT_NE(frame, nullptr);
        const int x = int(c.expected.x), y = int(c.expected.y);
        EXPECT_GT(test::pixelAt(*frame, x, y).r, 200) << int(c.type);
        // Nowhere else: the other two candidate places are empty.
        for (const auto& other : cases) {
            if (other.expected != c.expected) {
                EXPECT_EQ(test::pixelAt(*frame, int(other.expected.x), int(other.expected.y)).a, 0)
                    << int(c.type) << " also at " << other.expected.x << "," << other.expected.y;
            }
        }
    }
}

TEST_F(ParticleTest, PremultipliedPicturesTurnSourceAlphaIntoOne) {
    ParticleSystem* s = systemFrom(steadyConfig());
    EXPECT_EQ(s->getEffectiveBlendFunc(), BlendFactors::alphaNonPremultiplied())
        << "no picture: as configured";
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithColor(4, 4, {255, 255, 255, 255}, true));
    Texture* texture = Texture::create();
    ASSERT_TRUE(texture->initWithImage(*image));
    s->setTexture(texture);
    EXPECT_EQ(s->getEffectiveBlendFunc(), BlendFactors::premultiplied());
    s->setBlendFunc({blend::kSrcAlpha, blend::kOne});
    EXPECT_EQ(s->getEffectiveBlendFunc(), (BlendFactors{blend::kOne, blend::kOne}));
    s->setBlendFunc({blend::kDstAlpha, blend::kOne});
    EXPECT_EQ(s->getEffectiveBlendFunc(), (BlendFactors{blend::kDstAlpha, blend::kOne}))
        << "other factors kept";

    // Half-transparent red drawn with the premultiplied pair over black gives half red, as the
    // straight-alpha pair would with a straight picture.
    ParticleConfig c = steadyConfig();
    c.speed = 0.f;
    c.startColor = c.endColor = {1.f, 0.f, 0.f, 0.5f};
    c.endSize = c.startSize;
    ParticleSystem* half = systemFrom(c);
    half->setTexture(texture);
    half->setPosition(8.f, 8.f);
    half->update(0.11f);
    Node* root = Node::create();
    root->addChild(half);
    Image* frame = test::renderNode(*root, 16, 16, {0.f, 0.f, 0.f, 1.f});
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(test::near(test::pixelAt(*frame, 8, 8), {128, 0, 0, 255}, 3))
        << test::str(test::pixelAt(*frame, 8, 8));
}

TEST_F(ParticleTest, SpinTurnsTheSquare) {
    // A 20-point square turned 45°: a diamond reaching 14 points out along the axes, with its
    // former corners empty.
    ParticleConfig c = steadyConfig();
    c.speed = 0.f;
    c.startSize = c.endSize = 20.f;
    c.endColor = c.startColor;
    c.startSpin = c.endSpin = 45.f;
    ParticleSystem* s = systemFrom(c);
    s->setPosition(32.f, 32.f);
    s->update(0.11f);
    Node* root = Node::create();
    root->addChild(s);
    Image* frame = test::renderNode(*root, 64, 64);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(test::pixelAt(*frame, 32 + 12, 32).a, 0);
    EXPECT_GT(test::pixelAt(*frame, 32, 32 - 12).a, 0);
    EXPECT_EQ(test::pixelAt(*frame, 32 + 9, 32 + 9).a, 0);
    EXPECT_EQ(test::pixelAt(*frame, 32 - 9, 32 - 9).a, 0);
}

TEST_F(ParticleTest, ParticlesEmittingShowOnScreenInOneDrawCall) {
    Node* root = Node::create();
    ParticleSystem* s = ParticleSystem::create(kRealData + "fire.plist");
    ASSERT_NE(s, nullptr);
    s->setPosition(64.f, 32.f);
    root->addChild(s);
    s->setRandomSeed(7);
    run(*s, 0.3f);
    ASSERT_GT(s->getParticleCount(), 50);
    Image* frame = test::renderNode(*root, 128, 128);
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "particles_fire");
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().drawCalls, 1u) << "all particles in one batch";
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().vertices, 4u * s->getParticleCount());
    int lit = 0;
    long red = 0, blue = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const RgbaColor p = test::pixelAt(*frame, x, y);
            if (p.a > 0 || p.r > 0) ++lit;
            red += p.r;
            blue += p.b;
        }
    EXPECT_GT(lit, 500) << "fire draws a visible flame";
    EXPECT_GT(red, blue) << "fire starts orange-red and fades toward yellow, never blue";
    // Fire rises: gravity y is positive in the file, so more is lit above the emitter than below.
    int above = 0, below = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (test::pixelAt(*frame, x, y).r > 0) ++(y >= 32 ? above : below);
    EXPECT_GT(above, below);
}

TEST_F(ParticleTest, BadFilesGiveNullAndALogLine) {
    sdtest::TempFolder dir;
    struct Case {
        const char* name;
        std::string text;
        const char* logPart;
    };
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    const Case cases[] = {
        {"missing.plist", "", "not found"},
        {"broken.plist", head + "<dict><key>maxParticles</key>", "malformed"},
        {"array.plist", head + "<array/></plist>", "not a dictionary"},
        {"huge.plist", head + "<dict><key>maxParticles</key><real>1e12</real></dict></plist>",
         "out of range"},
    };
    for (const auto& c : cases) {
        if (!c.text.empty()) dir.write(c.name, c.text);
        sdtest::LogCapture log;
        EXPECT_EQ(ParticleSystem::create(dir / c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains({c.logPart})) << c.name;
    }
    // A picture that is not there is not fatal: the effect still runs with plain squares.
    dir.write("nopicture.plist",
              head + "<dict><key>maxParticles</key><integer>5</integer><key>particleLifespan</key>"
                     "<real>1</real><key>textureFileName</key><string>gone.png</string></dict></plist>");
    sdtest::LogCapture log;
    ParticleSystem* s = ParticleSystem::create(dir / "nopicture.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_TRUE(log.contains({"nopicture.plist", "no usable picture"}));
    EXPECT_EQ(s->getBlendFunc(), BlendFactors::alphaNonPremultiplied())
        << "absent blend keys mean plain alpha";
}

} // namespace
} // namespace eng
