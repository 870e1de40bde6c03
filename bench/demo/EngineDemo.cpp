/*
 * Builds an interactive scene of hearts, labels and particles, and counts what the user does to
 * it. onLaunched makes the pictures in memory, builds the node tree and hooks up the listeners,
 * then starts the scene. The listeners sort input into taps, drags, pinches and keys, and each
 * handler changes a node, updates the shared counters and redraws the status label. The node
 * pointers kept as members are borrowed from the running scene, and the callbacks capture a raw
 * this, so the demo has to outlive that scene and onLaunched has to succeed before any handler
 * runs.
 */
#include "bench/demo/EngineDemo.h"

#include "engine/actions/Actions.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace eng {

namespace {

constexpr const char* kTag = "Demo";
constexpr float kTapSlop = 24.f; // design points a tap may wander and still be a tap
// Sounds of the cooked resources; without them the demo runs silent (one log line each).
constexpr const char* kMusic = "sound/BGM01.mp3";
constexpr const char* kTapSound = "sound/popup.mp3";

// The first entry is the launch colour. onMenu steps through the rest and takes the length from
// the array, so adding an entry needs no other change.
const RgbColor kBackgrounds[] = {{253, 232, 239}, {232, 240, 253}, {236, 250, 236}};

// Expects size * size pixels of four bytes each. A failure at either stage gives null, which
// onLaunched checks for both pictures.
Texture* textureFrom(std::vector<uint8_t>& rgba, int size) {
    Image* image = Image::create();
    if (!image || !image->initWithRawData(rgba, size, size, true)) return nullptr;
    Texture* texture = Texture::create();
    if (!texture || !texture->initWithImage(*image)) return nullptr;
    return texture;
}

// Takes red, green and blue on the 0 to 255 scale but alpha already on 0 to 1, so only the first
// three are divided.
FloatColor pastel(float r, float g, float b, float a) {
    return FloatColor{r / 255.f, g / 255.f, b / 255.f, a};
}

} // namespace

EngineDemo::EngineDemo() = default;

// Balances the assignRetained in onLaunched. The dot is the one object the demo retains itself.
EngineDemo::~EngineDemo() {
    releaseAndClear(m_dot);
}

// Draws the heart from its implicit curve, (x² + y² - 1)³ - x²y³ <= 0, testing a 4 by 4 grid of
// points inside each pixel so that the rim gets partial alpha instead of steps.
Texture* EngineDemo::makeHeartTexture(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Rows go top-down; the heart's point is at the bottom.
                    float x = ((px + (sx + 0.5f) / kSamples) / size - 0.5f) * 2.6f;
                    // The picture spans 2.6 curve units. The 0.15 shift makes y run from -1.15 to
                    // 1.45, because the lobes rise above 1 while the point stops at -1.
                    float y = (0.5f - (py + (sy + 0.5f) / kSamples) / size) * 2.6f + 0.15f;
                    float k = x * x + y * y - 1.f;
                    inside += k * k * k - x * x * y * y * y <= 0.f ? 1 : 0;
                }
            }
            // Coverage becomes alpha by integer division: 8 of 16 samples inside gives 2040 / 16 =
            // 127, and all 16 give exactly 255.
            auto a = static_cast<uint8_t>(inside * 255 / (kSamples * kSamples));
            uint8_t* p = &rgba[(size_t(py) * size + px) * 4];
            p[0] = p[1] = p[2] = p[3] = a; // white, premultiplied
        }
    }
    return textureFrom(rgba, size);
}

// Draws a round spot whose alpha depends only on the distance d from the centre, in units of half
// the size. At d = 0.5 the falloff is 1 - 0.25 * 2 = 0.5, stored as 128; from d = 1 outwards,
// corners included, it is 0.
Texture* EngineDemo::makeDotTexture(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    const float centre = (size - 1) * 0.5f;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float d = std::hypot(px - centre, py - centre) / (size * 0.5f);
            float a = d >= 1.f ? 0.f : 1.f - d * d * (3.f - 2.f * d); // smooth fall to the rim
            auto v = static_cast<uint8_t>(std::lround(a * 255.f));
            uint8_t* p = &rgba[(size_t(py) * size + px) * 4];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
    return textureFrom(rgba, size);
}

// The pictures are made before any node, so a failure returns false with no scene started. The
// scene is run only once its nodes and listeners are complete.
bool EngineDemo::onLaunched() {
    Stage& director = Stage::getInstance();
    director.setDesignResolutionSize(768.f, 1363.f, ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60.0);

    Texture* heart = makeHeartTexture(128);
    // onTap gives this texture to new bursts long after this call, so the demo needs its own
    // reference. The heart is used only while the sprites are built here.
    assignRetained(m_dot, makeDotTexture(32));
    if (!heart || !m_dot) {
        ENG_LOG_ERROR(kTag, "onLaunched: cannot make the demo pictures");
        return false;
    }

    Scene* scene = Scene::create();
    auto* background = ColorLayer::create(RgbaColor(kBackgrounds[0], 255), 768.f, 1363.f);
    scene->addChild(background, -10);
    m_background = background;
    Node* root = Node::create();
    scene->addChild(root);
    m_root = root;

    if (Label* title = Label::createWithSystemFont("Sweet Days", "", 84.f)) {
        title->setTextColor(RgbaColor{214, 92, 140, 255});
        title->setPosition(384.f, 1170.f);
        root->addChild(title, 5);
        title->runAction(
            RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(1.2f, 1.06f)),
                                                   EaseSineInOut::create(ScaleTo::create(1.2f, 1.f)))));
    }
    if (Label* hint = Label::createWithSystemFont("tap, drag, or Ctrl-drag to pinch", "", 30.f)) {
        hint->setTextColor(RgbaColor{120, 96, 130, 255});
        hint->setPosition(384.f, 1085.f);
        root->addChild(hint, 5);
    }
    m_status = Label::createWithSystemFont("", "", 28.f);
    if (m_status) {
        m_status->setTextColor(RgbaColor{120, 96, 130, 255});
        m_status->setPosition(384.f, 90.f);
        root->addChild(m_status, 5);
    }

    m_hopper = Sprite::createWithTexture(heart);
    m_hopper->setColor(RgbColor{240, 110, 150});
    m_hopper->setPosition(200.f, 700.f);
    // A zero displacement makes the heart hop on the spot, so endless repeats do not carry it
    // away.
    m_hopper->runAction(RepeatForever::create(JumpBy::create(1.2f, Vec2{0.f, 0.f}, 90.f, 1)));
    root->addChild(m_hopper, 2);

    m_pulser = Sprite::createWithTexture(heart);
    m_pulser->setColor(RgbColor{180, 140, 230});
    // Two fingers scale and turn a holder: the sprite's own pulse and spin would undo them.
    m_pinchHolder = Node::create();
    m_pinchHolder->setPosition(560.f, 800.f);
    m_pinchHolder->setScale(1.3f);
    root->addChild(m_pinchHolder, 2);
    // The two factors multiply to 1, so each cycle ends at the size it began with and the pulse
    // does not grow or shrink over time.
    m_pulser->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleBy::create(0.6f, 1.15f)),
                                               EaseSineInOut::create(ScaleBy::create(0.6f, 1.f / 1.15f)))));
    m_pulser->runAction(RepeatForever::create(RotateBy::create(6.f, 360.f)));
    m_pinchHolder->addChild(m_pulser);

    m_glider = Sprite::createWithTexture(heart);
    m_glider->setColor(RgbColor{250, 170, 120});
    m_glider->setPosition(140.f, 420.f);
    m_glider->setScale(0.8f);
    m_glider->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveTo::create(2.f, {628.f, 420.f})),
                                               EaseSineInOut::create(MoveTo::create(2.f, {140.f, 420.f})))));
    root->addChild(m_glider, 2);

    // Sparkles rising from the bottom for as long as the demo runs.
    auto* sparkles = ParticleSystem::createWithTotalParticles(160);
    sparkles->setTexture(m_dot);
    sparkles->setEmitterMode(ParticleEmitterMode::Gravity);
    ParticleConfig& c = sparkles->getConfig();
    // 40 a second times the longest life, 3 + 1 seconds, is 160, the total the system was created
    // with. Raising the rate or the life calls for a larger total.
    c.emissionRate = 40.f;
    c.life = 3.f;
    c.lifeVar = 1.f;
    c.angle = 90.f;
    c.angleVar = 25.f;
    c.speed = 180.f;
    c.speedVar = 60.f;
    c.gravity = Vec2{0.f, -30.f};
    // Spreads the births over x = 124 to 644, around the emitter at 384.
    c.posVar = Vec2{260.f, 0.f};
    c.startSize = 44.f;
    c.startSizeVar = 16.f;
    c.endSize = 12.f;
    c.startColor = pastel(236, 110, 160, 0.85f);
    c.startColorVar = FloatColor{0.1f, 0.1f, 0.15f, 0.1f};
    c.endColor = pastel(250, 200, 120, 0.f);
    // Normal blending: adding light onto a pale background would wash the sparkles out.
    c.blend = BlendFactors::alphaNonPremultiplied();
    sparkles->setPosition(384.f, 0.f);
    root->addChild(sparkles, 1);

    auto* touches = TouchListener::create();
    // Only finger 0 can become a tap or a drag; a second finger matters to the pinch listener
    // alone.
    touches->onTouchBegan = [](Touch* touch, Event*) { return touch->getId() == 0; };
    // The exchange reads and clears the pinch flag in one step, so a pinch suppresses one lift and
    // the next touch counts normally.
    touches->onTouchEnded = [this](Touch* touch, Event*) {
        // The first finger of a pinch is neither a tap nor a drag.
        if (std::exchange(m_pinchedThisTouch, false)) return;
        Vec2 from = touch->getStartLocation(), to = touch->getLocation();
        // The straight distance from start to end decides, not the path. Moving by (12, 16) is 20
        // points and a tap; (15, 20) is 25 and a drag.
        if (std::hypot(to.x - from.x, to.y - from.y) <= kTapSlop)
            onTap(to);
        else
            onDragEnd(from, to);
    };
    // Without this a cancelled pinch would leave the flag set and swallow the next tap.
    touches->onTouchCancelled = [this](Touch*, Event*) { m_pinchedThisTouch = false; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, root);

    // Fingers arrive one event at a time: the two held fingers are kept between events.
    auto* pinch = MultiTouchListener::create();
    // The pointers are borrowed and read again on later moves, so they must be cleared when the
    // finger ends or is cancelled.
    pinch->onTouchesBegan = [this](const std::vector<Touch*>& list, Event*) {
        for (Touch* t : list) {
            if (t->getId() == 0 || t->getId() == 1) m_pinchFingers[t->getId()] = t;
        }
    };
    pinch->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) {
        Touch* a = m_pinchFingers[0];
        Touch* b = m_pinchFingers[1];
        if (!a || !b) return;
        const Vec2 d = b->getLocation() - a->getLocation();
        const float distance = std::hypot(d.x, d.y);
        // atan2 jumps between 180 and -180, but the result only shifts by a full turn: from 170 to
        // -170 the rotation changes by 340, which looks the same as -20.
        const float angle = std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float>;
        // Fingers this close give no useful angle, and the distance may become the divisor below.
        if (distance <= 1.f) return;
        // A start distance of zero means no pinch is under way. The first move with both fingers
        // down records the baseline, counts the pinch once and changes nothing yet.
        if (m_pinchStartDistance <= 0.f) {
            m_pinchStartDistance = distance;
            m_pinchStartAngle = angle;
            m_pinchStartScale = m_pinchHolder->getScale();
            m_pinchStartRotation = m_pinchHolder->getRotation();
            m_pinchedThisTouch = true;
            ++m_stats.pinches;
            updateStatus();
            return;
        }
        // Scaling from the baseline rather than the previous move avoids accumulated error. From
        // scale 1.3 at distance 200, a distance of 300 gives 1.95, while 800 would give 5.2 and is
        // held at 4.
        m_pinchHolder->setScale(std::clamp(m_pinchStartScale * distance / m_pinchStartDistance, 0.4f, 4.f));
        // Clockwise rotation follows the fingers turning clockwise (angles grow anticlockwise).
        m_pinchHolder->setRotation(m_pinchStartRotation - (angle - m_pinchStartAngle));
    };
    // Lifting either finger ends the pinch, so putting one back takes a new baseline instead of
    // making the heart jump. The pinch flag stays set for the touch listener to consume.
    pinch->onTouchesEnded = [this](const std::vector<Touch*>& list, Event*) {
        for (Touch* t : list) {
            if (t->getId() == 0 || t->getId() == 1) m_pinchFingers[t->getId()] = nullptr;
        }
        m_pinchStartDistance = 0.f;
    };
    pinch->onTouchesCancelled = pinch->onTouchesEnded;
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(pinch, m_pulser);

    auto* keys = KeyListener::create();
    // Back is counted here, while Menu is counted inside onMenu.
    keys->onKeyPressed = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) {
            ++m_stats.backKeys;
            ENG_LOG_INFO(kTag, "back key");
            updateStatus();
        } else if (key == KeyCode::Menu) {
            onMenu();
        }
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, root);

    updateStatus();
    director.runWithScene(scene);
    m_music = AudioEngine::play(kMusic, true, 0.5f, true);
    return true;
}

void EngineDemo::onTap(Vec2 point) {
    ++m_stats.taps;
    m_stats.bursts.push_back(point);
    // Counts only sounds that really started, so a missing file leaves the number unchanged.
    if (AudioEngine::play(kTapSound, false, 0.8f) != AudioEngine::kInvalidId) ++m_stats.sounds;
    auto* burst = ParticleSystem::createWithTotalParticles(60);
    burst->setTexture(m_dot);
    burst->setEmitterMode(ParticleEmitterMode::Gravity);
    ParticleConfig& c = burst->getConfig();
    // 0.1 seconds at 600 a second is 60 particles, the total this burst was created with.
    c.duration = 0.1f;
    c.emissionRate = 600.f;
    c.life = 0.8f;
    c.lifeVar = 0.3f;
    c.angle = 90.f;
    // 90 plus or minus 180 covers the full circle, so the burst flies out in all directions.
    c.angleVar = 180.f;
    c.speed = 260.f;
    c.speedVar = 80.f;
    c.gravity = Vec2{0.f, -400.f};
    c.startSize = 48.f;
    c.startSizeVar = 12.f;
    c.endSize = 8.f;
    c.startColor = pastel(255, 120, 170, 1.f);
    c.startColorVar = FloatColor{0.f, 0.2f, 0.2f, 0.f};
    c.endColor = pastel(255, 200, 90, 0.f);
    c.blend = BlendFactors::alphaNonPremultiplied();
    // Nothing keeps a pointer to the burst, so it has to leave the tree by itself or nodes would
    // pile up with each tap.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(point);
    m_root->addChild(burst, 4);

    // The endless hop must stop first, or it and the jump would both drive the position. The call
    // at the end of the sequence starts hopping again at the new place; a tap during the jump
    // discards that sequence and begins another.
    m_hopper->stopAllActions();
    m_hopper->runAction(Sequence::create(
        JumpTo::create(0.5f, point, 120.f, 1), Call::create([this]() {
            m_hopper->runAction(RepeatForever::create(JumpBy::create(1.2f, Vec2{0.f, 0.f}, 90.f, 1)));
        })));
    ENG_LOG_INFO(kTag, "tap at (%.0f, %.0f)", point.x, point.y);
    updateStatus();
}

void EngineDemo::onDragEnd(Vec2 from, Vec2 to) {
    ++m_stats.drags;
    // Ends the back-and-forth glide for good: nothing restarts it, so the heart stays where the
    // last drag ended.
    m_glider->stopAllActions();
    m_glider->runAction(EaseBackOut::create(MoveTo::create(0.6f, to)));
    ENG_LOG_INFO(kTag, "drag from (%.0f, %.0f) to (%.0f, %.0f)", from.x, from.y, to.x, to.y);
    updateStatus();
}

void EngineDemo::onMenu() {
    ++m_stats.menuKeys;
    // Wraps around the palette: with three colours, 0, 1, 2, then 0 again.
    m_palette = (m_palette + 1) % static_cast<int>(std::size(kBackgrounds));
    m_background->runAction(TintTo::create(0.4f, kBackgrounds[m_palette].r, kBackgrounds[m_palette].g,
                                           kBackgrounds[m_palette].b));
    ENG_LOG_INFO(kTag, "menu key");
    updateStatus();
}

void EngineDemo::updateStatus() {
    // The label may not have been created; the counters still work without it.
    if (!m_status) return;
    char text[128];
    std::snprintf(text, sizeof text, "taps %d   drags %d   pinches %d   keys %d", m_stats.taps, m_stats.drags,
                  m_stats.pinches, m_stats.backKeys + m_stats.menuKeys);
    m_status->setString(text);
}

void EngineDemo::onEnterBackground() {
    ++m_stats.backgrounds;
    // The application instance may be null, in which case only the audio is paused.
    if (Application* app = Application::getInstance()) app->stopAnimation();
    AudioEngine::pauseAll();
}

void EngineDemo::onEnterForeground() {
    if (Application* app = Application::getInstance()) app->startAnimation();
    AudioEngine::resumeAll();
}

// Returns a summary line followed by one line for each tap's burst, in the order they were made,
// each ending in a newline. Back and menu keys are listed apart here, while the status label adds
// them together.
std::string EngineDemo::describe() const {
    std::string text = "demo: " + std::to_string(m_stats.taps) + " taps, " + std::to_string(m_stats.drags) +
                       " drags, " + std::to_string(m_stats.pinches) + " pinches, " +
                       std::to_string(m_stats.backKeys) + " back and " + std::to_string(m_stats.menuKeys) +
                       " menu keys, " + std::to_string(m_stats.backgrounds) + " trips to the background, " +
                       std::to_string(m_stats.sounds) + " tap sounds, " +
                       (m_music != AudioEngine::kInvalidId ? "music playing" : "no music") + "\n";
    for (const Vec2& p : m_stats.bursts) {
        char line[96];
        std::snprintf(line, sizeof line, "demo: sparkle burst at (%.0f, %.0f)\n", p.x, p.y);
        text += line;
    }
    return text;
}

} // namespace eng
