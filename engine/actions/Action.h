#pragma once

#include "engine/base/RefCounted.h"

namespace eng {

class Node;

/// Something that changes a node over time, run by the action manager.
///
/// The manager calls `startWithTarget` once, then `step(dt)` every frame until `isDone`, then
/// `stop`. Interval actions map their elapsed time onto `update(t)` with t in 0..1. An action
/// runs on one target at a time: run a `clone` to use the same recipe on several nodes.
class Action : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh copy in its initial state.
    [[nodiscard]] virtual Action* clone() const = 0;
    /// The opposite motion, or null where that means nothing.
    [[nodiscard]] virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    /// Called when the action finishes or is removed; clears the target.
    virtual void stop();
    [[nodiscard]] virtual bool isDone() const { return true; }
    /// Advances by `dt` seconds.
    virtual void step(float dt) {}
    /// Sets the progress, t in 0..1 (eased actions may go outside the range).
    virtual void update(float t) {}

    [[nodiscard]] Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    [[nodiscard]] Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }
    [[nodiscard]] int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;         // the node it changes now (plain pointer: the manager retains it)
    Node* m_originalTarget = nullptr; // the node the manager runs it on
    int m_tag = kInvalidTag;
};

/// An action with a duration in seconds.
class FiniteAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    [[nodiscard]] FiniteAction* clone() const override = 0;
    [[nodiscard]] FiniteAction* reverse() const override { return nullptr; }

protected:
    float m_duration = 0.f;
};

} // namespace eng
