#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

class ProgressTarget;

/// Drives the percentage (0..100) of a target that is a `ProgressTarget` from its current value.
/// On any other node it logs once when it starts and does nothing.
class ProgressTo : public TimedAction {
public:
    static ProgressTo* create(float duration, float percentage);
    bool init(float duration, float percentage);
    [[nodiscard]] ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTarget* m_progress = nullptr; // the target seen as a progress target, or null
    float m_from = 0.f;
    float m_to = 100.f;
};

/// Drives the percentage from one value to another.
class ProgressFromTo final : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    [[nodiscard]] ProgressFromTo* clone() const override;
    [[nodiscard]] ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    float m_fixedFrom = 0.f;
};

} // namespace eng
