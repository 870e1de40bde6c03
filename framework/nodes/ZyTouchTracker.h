#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>
#include <optional>

class ZyTouchEvent;

/// The geometry of one finger's touch on an interactive node, apart from any node or scene: where
/// it started (in world and parent space), where it was last, the largest displacement so far,
/// where it last turned, whether it still counts as a click, and the two-finger distance and
/// angle between pinch steps. `ZyBase` owns one and feeds it the points of each touch step.
/// Points are design points; times are milliseconds on the caller's clock.
class ZyTouchTracker final {
public:
    /// A finger within this many points of where it went down (on both axes) is still a click.
    static constexpr float kClickSlop = 15.f;
    /// A step longer than this on one axis sets that axis's direction; a change of direction
    /// marks a turn.
    static constexpr float kTurnThreshold = 20.f;

    /// Starts a touch at `world` (`parent` in the node's parent space) at `nowMs`.
    void begin(eng::Vec2 world, eng::Vec2 parent, int64_t nowMs);

    /// Fills the displacements of `event` for the finger at `world` / `parent` and widens the
    /// largest displacement. Leaves `touch` and `base` to the caller.
    void fill(ZyTouchEvent& event, eng::Vec2 world, eng::Vec2 parent, int64_t nowMs);

    /// Gives up the click once the finger leaves the click slop, or when a second finger took
    /// part (`multiTouchUsed`). A touch that stopped being a click never becomes one again.
    void updateClick(eng::Vec2 world, bool multiTouchUsed);

    /// Follows the direction of the step to `world` and marks a turn where it changes.
    void updateDirection(eng::Vec2 world);

    /// The finger's point for the next step's "since last" displacement.
    void stepTo(eng::Vec2 world, eng::Vec2 parent);

    /// One two-finger step: what it does to the node's scale and rotation.
    struct PinchStep {
        /// False on the first step after the second finger went down (nothing to compare with).
        bool active = false;
        /// Multiplies the scale: 1 + 2 × (change of finger distance) / `zoomWidth`.
        double scaleFactor = 1.0;
        /// Degrees to subtract from the node's rotation; empty when the fingers have no direction
        /// or there is no previous angle yet.
        std::optional<double> rotateBy;
    };
    /// The second finger at `second` against the first finger's last point; `zoomWidth` is the
    /// width in points over which a finger distance change doubles the scale (the window width).
    /// The angle is followed only with `rotate`.
    PinchStep pinch(eng::Vec2 second, float zoomWidth, bool rotate);
    /// Forgets the pinch distance and angle (when fingers lift).
    void resetPinch();

    [[nodiscard]] bool isClick() const { return m_isClick; }
    void setIsClick(bool click) { m_isClick = click; }
    [[nodiscard]] eng::Vec2 getStartParent() const { return m_startParent; }
    [[nodiscard]] eng::Vec2 getStartWorld() const { return m_startWorld; }
    [[nodiscard]] eng::Vec2 getPreviousParent() const { return m_previousParent; }
    [[nodiscard]] eng::Vec2 getPreviousWorld() const { return m_previousWorld; }
    [[nodiscard]] eng::Vec2 getTurnWorld() const { return m_turnWorld; }
    [[nodiscard]] eng::Vec2 getMaxMoved() const { return m_maxMoved; }
    [[nodiscard]] int64_t getStartTime() const { return m_startTime; }

private:
    eng::Vec2 m_startParent, m_startWorld;
    eng::Vec2 m_previousParent, m_previousWorld;
    eng::Vec2 m_turnWorld;
    eng::Vec2 m_maxMoved;
    int64_t m_startTime = 0;
    bool m_isClick = false;
    bool m_horizontalDirection = false;
    bool m_verticalDirection = false;
    bool m_firstMove = true;
    double m_previousDistance = 0.0;
    double m_previousAngle = 0.0;
};
