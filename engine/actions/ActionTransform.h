#pragma once

#include "engine/actions/TimedAction.h"
#include "engine/math/Vec2.h"

namespace eng {

/// Moves the target by a vector. Several relative moves on one node add up: each step applies
/// only the change since the previous step, so other moves (and direct position changes) made in
/// between are kept.
class MoveBy : public TimedAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    [[nodiscard]] MoveBy* clone() const override;
    [[nodiscard]] MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

/// Moves the target to a position in its parent's space, from wherever it is when it starts.
class MoveTo final : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    [[nodiscard]] MoveTo* clone() const override;
    [[nodiscard]] MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

/// Hops the target along a vector: `jumps` parabolic arcs `height` points high. Stacks like MoveBy.
class JumpBy : public TimedAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    [[nodiscard]] JumpBy* clone() const override;
    [[nodiscard]] JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    float m_height = 0.f;
    int m_jumps = 1;
    Vec2 m_start;
    Vec2 m_previous;
};

/// Hops the target to a position.
class JumpTo final : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    [[nodiscard]] JumpTo* clone() const override;
    [[nodiscard]] JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

/// Scales the target to the given x and y scale.
class ScaleTo : public TimedAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    [[nodiscard]] ScaleTo* clone() const override;
    [[nodiscard]] ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 1.f, m_endY = 1.f;
    float m_startX = 1.f, m_startY = 1.f;
    float m_deltaX = 0.f, m_deltaY = 0.f;
};

/// Multiplies the target's scale by the given factors.
class ScaleBy final : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    [[nodiscard]] ScaleBy* clone() const override;
    /// Null when a factor is 0 (nothing scales back from 0).
    [[nodiscard]] ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

/// Turns the target to an angle in degrees, clockwise, the shortest way round; the rotation ends
/// exactly at the given angle (which may differ from the start by whole turns).
class RotateTo final : public TimedAction {
public:
    static RotateTo* create(float duration, float degrees);
    /// Separate rotation skews for x and y.
    static RotateTo* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    [[nodiscard]] RotateTo* clone() const override;
    [[nodiscard]] RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_endX = 0.f, m_endY = 0.f;
    float m_startX = 0.f, m_startY = 0.f;
    float m_deltaX = 0.f, m_deltaY = 0.f;
};

/// Turns the target by an angle in degrees, clockwise for positive angles. Stacks like MoveBy.
class RotateBy final : public TimedAction {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    [[nodiscard]] RotateBy* clone() const override;
    [[nodiscard]] RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_deltaX = 0.f, m_deltaY = 0.f;
    float m_startX = 0.f, m_startY = 0.f;
    float m_previousX = 0.f, m_previousY = 0.f;
};

} // namespace eng
