#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

#include <functional>

namespace eng {

/// An action that does its work once, the moment it runs, and is done at once.
class InstantAction : public FiniteAction {
public:
    [[nodiscard]] bool isDone() const override { return true; }
    void step(float dt) override { update(1.f); }
    [[nodiscard]] InstantAction* clone() const override = 0;
    [[nodiscard]] InstantAction* reverse() const override { return nullptr; }

protected:
    /// True when the action runs on a node; logs the action's name otherwise.
    [[nodiscard]] bool hasTarget(const char* name) const;
};

/// Makes the target visible.
class Show final : public InstantAction {
public:
    static Show* create();
    bool init() { return true; }
    [[nodiscard]] Show* clone() const override;
    [[nodiscard]] InstantAction* reverse() const override;
    void update(float t) override;
};

/// Makes the target invisible.
class Hide final : public InstantAction {
public:
    static Hide* create();
    bool init() { return true; }
    [[nodiscard]] Hide* clone() const override;
    [[nodiscard]] InstantAction* reverse() const override;
    void update(float t) override;
};

/// Flips the target's visibility.
class ToggleVisible final : public InstantAction {
public:
    static ToggleVisible* create();
    bool init() { return true; }
    [[nodiscard]] ToggleVisible* clone() const override;
    [[nodiscard]] ToggleVisible* reverse() const override { return clone(); }
    void update(float t) override;
};

/// Puts the target at a position (points in its parent's space).
class PlaceAt final : public InstantAction {
public:
    static PlaceAt* create(const Vec2& position);
    bool init(const Vec2& position);
    [[nodiscard]] PlaceAt* clone() const override;
    void update(float t) override;

private:
    Vec2 m_position;
};

/// Calls a function. The function may stop actions, run new ones or remove the node: the action
/// manager keeps everything it touches alive until the call returns.
class Call final : public InstantAction {
public:
    static Call* create(std::function<void()> function);
    /// The function receives the node the action runs on.
    static Call* create(std::function<void(Node*)> function);
    bool init(std::function<void()> function);
    bool init(std::function<void(Node*)> function);
    [[nodiscard]] Call* clone() const override;
    /// The same call: in a reversed sequence it happens at the mirrored moment.
    [[nodiscard]] Call* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> m_function;
    std::function<void(Node*)> m_nodeFunction;
};

/// Removes the target from its parent, by default with cleanup (its actions and timers stop).
class Remove final : public InstantAction {
public:
    static Remove* create(bool cleanup = true);
    bool init(bool cleanup);
    [[nodiscard]] Remove* clone() const override;
    void update(float t) override;

private:
    bool m_cleanup = true;
};

} // namespace eng
