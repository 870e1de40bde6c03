#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

#include <functional>

namespace eng {

/// An action that does its work once, the moment it runs, and is done at once.
class ActionInstant : public FiniteTimeAction {
public:
    [[nodiscard]] bool isDone() const override { return true; }
    void step(float dt) override { update(1.f); }
    [[nodiscard]] ActionInstant* clone() const override = 0;
    [[nodiscard]] ActionInstant* reverse() const override { return nullptr; }

protected:
    /// True when the action runs on a node; logs the action's name otherwise.
    [[nodiscard]] bool hasTarget(const char* name) const;
};

/// Makes the target visible.
class Show final : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    [[nodiscard]] Show* clone() const override;
    [[nodiscard]] ActionInstant* reverse() const override;
    void update(float t) override;
};

/// Makes the target invisible.
class Hide final : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    [[nodiscard]] Hide* clone() const override;
    [[nodiscard]] ActionInstant* reverse() const override;
    void update(float t) override;
};

/// Flips the target's visibility.
class ToggleVisibility final : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    [[nodiscard]] ToggleVisibility* clone() const override;
    [[nodiscard]] ToggleVisibility* reverse() const override { return clone(); }
    void update(float t) override;
};

/// Puts the target at a position (points in its parent's space).
class Place final : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    [[nodiscard]] Place* clone() const override;
    void update(float t) override;

private:
    Vec2 m_position;
};

/// Calls a function. The function may stop actions, run new ones or remove the node: the action
/// manager keeps everything it touches alive until the call returns.
class CallFunc final : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    /// The function receives the node the action runs on.
    static CallFunc* create(std::function<void(Node*)> function);
    bool init(std::function<void()> function);
    bool init(std::function<void(Node*)> function);
    [[nodiscard]] CallFunc* clone() const override;
    /// The same call: in a reversed sequence it happens at the mirrored moment.
    [[nodiscard]] CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> m_function;
    std::function<void(Node*)> m_nodeFunction;
};

/// Removes the target from its parent, by default with cleanup (its actions and timers stop).
class RemoveSelf final : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    [[nodiscard]] RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool m_cleanup = true;
};

} // namespace eng
