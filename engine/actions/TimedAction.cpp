/*
 * Turns frame deltas into progress for actions that last some time, and combines actions into
 * sequences, parallel groups, repeats and speed changes. The timed actions share one path: `step`
 * advances the clock and hands `update` a fraction, which the combining ones convert to their own
 * time and pass down to their children as fractions again. RepeatForever and Speed have no
 * fraction of their own and forward `step` to the inner action's clock. `startWithTarget` must
 * come before stepping, since it resets the clock and run state. A child may stop the whole tree
 * from inside a call, so the code tests `m_target` again after calls into children and leaves once
 * it is null.
 */
#include "engine/actions/TimedAction.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr const char* kTag = "Actions";

// Guards against a pathological frame (a huge delta over a tiny cycle) turning one step of a
// repeat-forever into an unbounded loop.
constexpr int kMaxCyclesPerStep = 10000;

// Takes a reference to each action and keeps the order. Nulls are dropped here, so the code that
// walks the children needs no null checks.
std::vector<Retained<FiniteAction>> retainAll(const std::vector<FiniteAction*>& actions, const char* owner) {
    std::vector<Retained<FiniteAction>> kept;
    kept.reserve(actions.size());
    for (FiniteAction* action : actions) {
        if (!action) {
            ENG_LOG_WARN(kTag, "%s: null action skipped", owner);
            continue;
        }
        kept.emplace_back(action);
    }
    return kept;
}

// The returned pointers own nothing. The copies get an owner when the caller hands them to
// `create`, whose `init` retains them.
std::vector<FiniteAction*> cloneAll(const std::vector<Retained<FiniteAction>>& actions) {
    std::vector<FiniteAction*> copies;
    copies.reserve(actions.size());
    for (const FiniteAction* action : actions)
        copies.push_back(action->clone());
    return copies;
}

} // namespace

// TimedAction ---------------------------------------------------------------------------------

bool TimedAction::initWithDuration(float seconds) {
    // The comparison is negated because NaN fails every comparison: `seconds < 0.f` would let it
    // through. Infinity is refused too, as no elapsed time could reach it.
    if (!(seconds >= 0.f) || std::isinf(seconds)) {
        ENG_LOG_WARN(kTag, "TimedAction: invalid duration %f, using 0", static_cast<double>(seconds));
        seconds = 0.f;
    }
    m_duration = seconds;
    m_elapsed = 0.0;
    m_firstTick = true;
    return true;
}

bool TimedAction::isDone() const {
    // Without the first-tick test a zero duration would count as done right after the start,
    // before its `update(1)` has run.
    return !m_firstTick && m_elapsed + kTimeEpsilon >= m_duration;
}

// With a duration of 0.5 and deltas of 0.25, three steps give t = 0, 0.5 and 1: the first delta is
// ignored. Zero or negative deltas leave the clock where it is. Near the end t stays at its preset
// of exactly 1, so the final value does not depend on rounding.
void TimedAction::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0;
    } else if (dt > 0.f) {
        m_elapsed += dt;
    }
    float t = 1.f;
    if (m_duration > 0.f && m_elapsed + kTimeEpsilon < m_duration) {
        t = std::clamp(static_cast<float>(m_elapsed / m_duration), 0.f, 1.f);
    }
    update(t);
}

// Resetting the clock here lets Repeat and RepeatForever run the same object again.
void TimedAction::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

// Sequence ---------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteAction*> actions) {
    return createAutoreleased<Sequence>(std::vector<FiniteAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence::~Sequence() = default;

// Lays the children end to end: durations 1, 0 and 2 get the starts 0, 1 and 1, and a total of 3.
bool Sequence::init(const std::vector<FiniteAction*>& actions) {
    std::vector<Retained<FiniteAction>> kept = retainAll(actions, "Sequence"); // before the old go
    m_children.clear();
    float total = 0.f;
    for (Retained<FiniteAction>& action : kept) {
        const float duration = action->getDuration();
        m_children.push_back({std::move(action), total, duration});
        total += duration;
    }
    return initWithDuration(total);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteAction*> copies;
    copies.reserve(m_children.size());
    for (const Child& child : m_children)
        copies.push_back(child.action->clone());
    return create(copies);
}

// One irreversible child makes the whole result null, since leaving it out would change the timing
// and the path.
Sequence* Sequence::reverse() const {
    std::vector<FiniteAction*> reversed;
    reversed.reserve(m_children.size());
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        FiniteAction* r = it->action->reverse();
        if (!r) {
            ENG_LOG_DEBUG(kTag, "Sequence::reverse: a child cannot be reversed");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

// No child starts here; `update` starts each one when its turn comes.
void Sequence::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_index = 0;
    m_childRunning = false;
}

void Sequence::stop() {
    // The index equals the child count once all have finished, hence the range test. The flag is
    // cleared before the call, so a nested `stop` does not stop the child twice.
    if (m_childRunning && m_index < m_children.size()) {
        m_childRunning = false;
        m_children[m_index].action->stop();
    }
    TimedAction::stop();
}

// Ends the current child with its exact final value. If that update stops the sequence, `stop` has
// already dealt with the child, because the running flag is still set during the call; the index
// must then stay untouched.
void Sequence::finishCurrent() {
    FiniteAction* child = m_children[m_index].action;
    child->update(1.f);
    if (!m_target) return;
    m_childRunning = false;
    child->stop();
    ++m_index;
}

// One call can pass several children. With durations 1, 0 and 2, t = 0.5 gives now = 1.5: the
// first child is finished, the instant one runs, and the third starts and gets (1.5 - 1) / 2 =
// 0.25.
void Sequence::update(float t) {
    const size_t count = m_children.size();
    if (count == 0) return;
    // An overshooting ease can drive `now` back below the current child's start. Finished children
    // are never revisited (restarting a relative move would apply it twice): the current child
    // follows the progress backwards instead, which keeps the path continuous.
    const float now = t * m_duration;

    while (m_index < count) {
        Child& slot = m_children[m_index];
        if (!m_childRunning) {
            // Set before the start, so that a `stop` triggered from inside it also reaches this
            // child.
            m_childRunning = true;
            slot.action->startWithTarget(m_target);
            if (!m_target) return;
            // The child may have picked a new length on starting. If 1 second was scheduled and it
            // now takes 1.5, later children start 0.5 later and the total grows by 0.5. `now`
            // needs no correction, as it is in seconds.
            const float actual = slot.action->getDuration();
            if (actual != slot.duration) {
                const float delta = actual - slot.duration;
                slot.duration = actual;
                for (size_t k = m_index + 1; k < count; ++k)
                    m_children[k].start += delta;
                m_duration = std::max(0.f, m_duration + delta);
            }
        }
        const bool last = m_index + 1 == count;
        // The last interval child stays running until the sequence stops, so an overshooting ease
        // past t = 1 still moves it.
        const bool finished =
            slot.duration <= 0.f || (!last && (t >= 1.f || now + kTimeEpsilon >= slot.start + slot.duration));
        if (!finished) {
            // The duration is above 0 here, because zero-length children count as finished. The
            // fraction can leave 0..1: a child with start 1 and duration 2 gets -0.25 at now =
            // 0.5.
            slot.action->update((now - slot.start) / slot.duration);
            return;
        }
        finishCurrent();
        if (!m_target) return;
    }
}

// Together ------------------------------------------------------------------------------------------

Together* Together::create(std::initializer_list<FiniteAction*> actions) {
    return createAutoreleased<Together>(std::vector<FiniteAction*>(actions));
}

Together* Together::create(const std::vector<FiniteAction*>& actions) {
    return createAutoreleased<Together>(actions);
}

Together::~Together() = default;

bool Together::init(const std::vector<FiniteAction*>& actions) {
    m_actions = retainAll(actions, "Together");
    m_running.assign(m_actions.size(), 0);
    float longest = 0.f;
    for (const FiniteAction* action : m_actions)
        longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

Together* Together::clone() const {
    return create(cloneAll(m_actions));
}

// Mirrors the timing: with lengths 3 and 1, the short child ended 2 seconds before the group, so
// its reverse first waits 2 seconds.
Together* Together::reverse() const {
    std::vector<FiniteAction*> reversed;
    reversed.reserve(m_actions.size());
    for (const FiniteAction* action : m_actions) {
        FiniteAction* r = action->reverse();
        if (!r) {
            ENG_LOG_DEBUG(kTag, "Together::reverse: a child cannot be reversed");
            return nullptr;
        }
        const float lead = m_duration - action->getDuration();
        reversed.push_back(lead > 0.f ? Sequence::create(Delay::create(lead), r) : r);
    }
    return create(reversed);
}

void Together::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Marked before the start for the same reason as in Sequence. If a start stops the group,
        // the children after it remain unmarked and are never started.
        m_running[i] = 1;
        m_actions[i]->startWithTarget(target);
        if (!m_target) return;
    }
}

void Together::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_running[i]) {
            m_running[i] = 0;
            m_actions[i]->stop();
        }
    }
    TimedAction::stop();
}

// With lengths 2 and 1, t = 0.75 gives now = 1.5: the first child gets 0.75, the second gets its
// final `update(1)` and is stopped. Zero-length children finish on the first update, even at t =
// 0.
void Together::update(float t) {
    const float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i]) continue;
        FiniteAction* child = m_actions[i];
        const float duration = child->getDuration();
        // The longest children keep running until the spawn stops, for overshooting eases.
        const bool longest = duration >= m_duration && duration > 0.f;
        if (longest || (duration > 0.f && now + kTimeEpsilon < duration)) {
            child->update(now / duration);
        } else {
            child->update(1.f);
            if (!m_target) return;
            m_running[i] = 0;
            child->stop();
        }
        if (!m_target) return;
    }
}

// Repeat -----------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() = default;

bool Repeat::init(FiniteAction* action, unsigned times) {
    if (!action) {
        ENG_LOG_WARN(kTag, "Repeat: null action");
        return false;
    }
    m_inner = action;
    m_times = times;
    // The length is fixed here: 0.5 seconds three times gives 1.5. With `times` 0 it is 0, and the
    // inner action is never started.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_completed = 0;
    m_lastInstantDone = false;
    m_innerRunning = m_times > 0;
    if (m_innerRunning) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    TimedAction::stop();
}

// With 3 repetitions, t = 0.5 gives now = 1.5: one repetition is completed and the inner action
// gets 0.5. At t = 1 two are completed and the last gets 3 - 2 = 1.
void Repeat::update(float t) {
    if (m_times == 0 || !m_innerRunning) return;
    const float now = t * static_cast<float>(m_times); // in repetitions
    const float innerDuration = m_inner->getDuration();
    // The tolerance converted from seconds to repetitions, the unit of `now`.
    const float epsilon = innerDuration > 0.f ? kTimeEpsilon / innerDuration : 0.f;
    // Every repetition before the last ends with update(1) and a restart, so instant actions
    // inside fire once per repetition even when one frame covers several.
    while (m_completed + 1 < m_times && (t >= 1.f || now + epsilon >= static_cast<float>(m_completed + 1))) {
        m_inner->update(1.f);
        if (!m_target) return;
        m_inner->stop();
        ++m_completed;
        m_inner->startWithTarget(m_target);
        if (!m_target) return;
    }
    // The loop leaves out the last repetition, so a zero-length one runs here. The flag keeps
    // further updates from firing it again.
    if (m_inner->getDuration() <= 0.f) {
        if (!m_lastInstantDone) {
            m_lastInstantDone = true;
            m_inner->update(1.f);
        }
        return;
    }
    m_inner->update(now - static_cast<float>(m_completed));
}

// RepeatForever ----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(TimedAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() = default;

bool RepeatForever::init(TimedAction* action) {
    if (!action) {
        ENG_LOG_WARN(kTag, "RepeatForever: null action");
        return false;
    }
    m_inner = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    TimedAction* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // The target is set while this action runs, so it tells whether the inner one needs stopping.
    // It must be tested before the base `stop` clears it.
    if (m_target) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // If the cycle limit is reached, the time left over stays in the inner action's clock and is
    // worked off from the next step on.
    for (int cycle = 0; m_target && m_inner->isDone() && cycle < kMaxCyclesPerStep; ++cycle) {
        // Must be read before the restart zeroes the clock. A 1-second cycle at 0.9 stepped by
        // 0.25 reaches 1.15, so the next cycle continues at 0.15.
        const float overshoot = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        if (!m_target || m_inner->getDuration() <= 0.f) return;
        m_inner->step(0.f); // the new cycle's first tick: its start values, its instant actions at 0
        // Nothing is left over when the cycle ended early within the tolerance; the new cycle then
        // waits at its start.
        if (!m_target || !(overshoot > 0.f)) return;
        m_inner->step(overshoot);
    }
}

// Delay --------------------------------------------------------------------------------------

Delay* Delay::create(float seconds) {
    return createAutoreleased<Delay>(seconds);
}

Delay* Delay::clone() const {
    return create(m_duration);
}

// Speed ------------------------------------------------------------------------------------------

Speed* Speed::create(TimedAction* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

Speed::~Speed() = default;

bool Speed::init(TimedAction* action, float speed) {
    if (!action) {
        ENG_LOG_WARN(kTag, "Speed: null action");
        return false;
    }
    m_inner = action;
    m_speed = speed;
    return true;
}

Speed* Speed::clone() const {
    return create(m_inner->clone(), m_speed);
}

Speed* Speed::reverse() const {
    TimedAction* r = m_inner->reverse();
    return r ? create(r, m_speed) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    if (m_target) m_inner->stop();
    Action::stop();
}

bool Speed::isDone() const {
    return m_inner->isDone();
}

// At speed 2 a delta of 0.1 counts as 0.2, so a 1-second action takes about half a second. A new
// speed applies from the next step and keeps the progress made.
void Speed::step(float dt) {
    m_inner->step(dt * m_speed);
}

} // namespace eng
