#pragma once

#include "engine/app/AppListener.h"
#include "engine/math/Vec2.h"

#include <string>
#include <vector>

namespace eng {

class Label;
class Node;
class ParticleSystem;
class Sprite;
class Texture;
class Touch;

/// The engine's own show piece, which the program runs until the game takes over: three hearts
/// moving with actions (a hop, a pulse and turn, an eased glide), a title and a status label, and
/// a rising stream of sparkles. A tap sets off a burst of sparkles where it lands and sends the
/// hopping heart there; a drag glides the lower heart to where it ends; two fingers (Ctrl-drag on
/// a desktop) pinch and turn the middle heart; the menu key changes the background. Its pictures
/// are drawn in code; music and the tap sound come from the cooked resources when they are there.
class EngineDemo final : public AppListener {
public:
    EngineDemo();
    ~EngineDemo() override;

    [[nodiscard]] bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    struct Stats {
        int taps = 0;
        int drags = 0;
        int pinches = 0;
        int backKeys = 0;
        int menuKeys = 0;
        int backgrounds = 0;
        int sounds = 0;           ///< tap sounds that played
        std::vector<Vec2> bursts; ///< where each tap's burst went off, design points
    };
    [[nodiscard]] const Stats& getStats() const { return m_stats; }
    /// What happened, in a few lines for the terminal.
    [[nodiscard]] std::string describe() const;

    /// A heart picture (white, premultiplied) of `size` pixels, antialiased; autoreleased.
    [[nodiscard]] static Texture* makeHeartTexture(int size);
    /// A soft round dot (white, fading to the edge); autoreleased.
    [[nodiscard]] static Texture* makeDotTexture(int size);

private:
    void onTap(Vec2 point);
    void onDragEnd(Vec2 from, Vec2 to);
    void onMenu();
    void updateStatus();

    Stats m_stats;
    Texture* m_dot = nullptr; // retained
    Node* m_root = nullptr;   // the scene's layer; owned by the scene
    Sprite* m_hopper = nullptr;
    Sprite* m_pulser = nullptr;
    Node* m_pinchHolder = nullptr; // the pulser's parent, scaled and turned by two fingers
    Sprite* m_glider = nullptr;
    Label* m_status = nullptr;
    Node* m_background = nullptr;
    int m_palette = 0;
    int m_music = -1;
    Touch* m_pinchFingers[2] = {nullptr, nullptr}; // held by the touch input while down
    bool m_pinchedThisTouch = false;
    float m_pinchStartDistance = 0.f;
    float m_pinchStartAngle = 0.f;
    float m_pinchStartScale = 1.f;
    float m_pinchStartRotation = 0.f;
};

} // namespace eng
