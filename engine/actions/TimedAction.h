#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Retained.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace eng {

/// An action that runs over its duration, mapping elapsed seconds onto `update(t)`, t in 0..1.
///
/// The first `step` after `startWithTarget` counts as time 0: an action started during a frame
/// begins at its start value that frame, whatever the frame's delta. A zero duration completes on
/// that first step with `update(1)`.
class TimedAction : public FiniteAction {
public:
    /// Frame deltas rarely add up to a duration exactly (1/60 is not a binary fraction): an action
    /// within this many seconds of its end counts as ended, so it does not spill into one more frame.
    static constexpr float kTimeEpsilon = 1e-5f;

    [[nodiscard]] float getElapsed() const { return static_cast<float>(m_elapsed); }
    [[nodiscard]] bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    [[nodiscard]] TimedAction* clone() const override = 0;
    [[nodiscard]] TimedAction* reverse() const override { return nullptr; }

protected:
    /// Negative or NaN durations are logged and become 0.
    bool initWithDuration(float seconds);

    double m_elapsed = 0.0; // double: hours of per-frame sums stay exact to well under a frame
    bool m_firstTick = true;
};

/// Runs its actions one after another. A child starts when the sequence reaches it, so a move-to
/// starts from wherever the previous child left the node. Instant children run exactly once when
/// reached, however large the frame's delta; one at the very end runs on the frame the sequence
/// ends. A child that changes its own duration when it starts (a random delay) moves the rest of
/// the sequence and its total duration with it (when the sequence runs directly on a node; an
/// ease or repeat around it keeps the length it had when it was made).
///
/// Under an overshooting ease the progress can leave 0..1 or swing back: the last child follows
/// it past the end, the current child follows it backwards, and finished children are not run
/// again.
class Sequence final : public TimedAction {
public:
    /// Null entries are logged and skipped; an empty sequence completes on its first step.
    static Sequence* create(std::initializer_list<FiniteAction*> actions);
    static Sequence* create(const std::vector<FiniteAction*>& actions);
    template <typename... Rest> static Sequence* create(FiniteAction* first, Rest*... rest) {
        return create(std::initializer_list<FiniteAction*>{first, rest...});
    }
    ~Sequence() override;

    bool init(const std::vector<FiniteAction*>& actions);
    [[nodiscard]] Sequence* clone() const override;
    /// The reversed children in reverse order; null when one of them cannot be reversed.
    [[nodiscard]] Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    [[nodiscard]] size_t getActionCount() const { return m_children.size(); }
    [[nodiscard]] FiniteAction* getActionAt(size_t index) const { return m_children[index].action; }

private:
    struct Child {
        Retained<FiniteAction> action;
        float start;    // seconds from the sequence start
        float duration; // as scheduled
    };

    void finishCurrent();

    std::vector<Child> m_children; // one block: the whole schedule is read every frame
    size_t m_index = 0;            // children before it have finished
    bool m_childRunning = false;   // m_children[m_index] has been started
};

/// Runs its actions together; lasts as long as the longest.
class Together final : public TimedAction {
public:
    static Together* create(std::initializer_list<FiniteAction*> actions);
    static Together* create(const std::vector<FiniteAction*>& actions);
    template <typename... Rest> static Together* create(FiniteAction* first, Rest*... rest) {
        return create(std::initializer_list<FiniteAction*>{first, rest...});
    }
    ~Together() override;

    bool init(const std::vector<FiniteAction*>& actions);
    [[nodiscard]] Together* clone() const override;
    /// Each child reversed, shorter ones delayed so that all of them end together.
    [[nodiscard]] Together* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<Retained<FiniteAction>> m_actions;
    std::vector<uint8_t> m_running; // started and not yet finished
};

/// Runs an action `times` times in a row. Instant actions inside run once per repetition. The
/// repetitions share the duration evenly, so an inner action that changes its length each time it
/// starts belongs in a RepeatForever (which follows the inner action's own clock) instead.
class Repeat final : public TimedAction {
public:
    static Repeat* create(FiniteAction* action, unsigned times);
    ~Repeat() override;

    bool init(FiniteAction* action, unsigned times);
    [[nodiscard]] Repeat* clone() const override;
    [[nodiscard]] Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    [[nodiscard]] FiniteAction* getInnerAction() const { return m_inner; }
    [[nodiscard]] unsigned getTimes() const { return m_times; }

private:
    Retained<FiniteAction> m_inner;
    unsigned m_times = 0;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
    bool m_lastInstantDone = false;
};

/// Runs an interval action again and again until removed. Time left over at the end of one cycle
/// carries into the next; a zero-length action runs once per frame.
class RepeatForever final : public Action {
public:
    static RepeatForever* create(TimedAction* action);
    ~RepeatForever() override;

    bool init(TimedAction* action);
    [[nodiscard]] RepeatForever* clone() const override;
    [[nodiscard]] RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override { return false; }
    void step(float dt) override;

    [[nodiscard]] TimedAction* getInnerAction() const { return m_inner; }

private:
    Retained<TimedAction> m_inner;
};

/// Waits; usually one step of a sequence. Subclasses may choose a new duration in
/// `startWithTarget` (a random wait).
class Delay : public TimedAction {
public:
    static Delay* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }
    [[nodiscard]] Delay* clone() const override;
    [[nodiscard]] Delay* reverse() const override { return clone(); }
};

/// Plays an interval action faster (speed > 1) or slower.
class Speed final : public Action {
public:
    static Speed* create(TimedAction* action, float speed);
    ~Speed() override;

    bool init(TimedAction* action, float speed);
    [[nodiscard]] Speed* clone() const override;
    [[nodiscard]] Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override;
    void step(float dt) override;

    [[nodiscard]] float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    [[nodiscard]] TimedAction* getInnerAction() const { return m_inner; }

private:
    Retained<TimedAction> m_inner;
    float m_speed = 1.f;
};

} // namespace eng
