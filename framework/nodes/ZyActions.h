#pragma once

#include "engine/actions/InstantAction.h"
#include "engine/actions/TimedAction.h"
#include "engine/base/Retained.h"

namespace eng {
class Node;
}

/// Makes the node given at creation visible when the sequence reaches it, whatever node runs the
/// sequence. The node is retained by the action so it cannot vanish before the action runs.
class ZyActionShow final : public eng::InstantAction {
public:
    /// Null (logged) without a node.
    [[nodiscard]] static ZyActionShow* create(eng::Node* node);
    bool init(eng::Node* node);
    [[nodiscard]] ZyActionShow* clone() const override;
    void update(float t) override;

private:
    eng::Retained<eng::Node> m_node;
};

/// Makes the node given at creation invisible (see `ZyActionShow`).
class ZyActionHide final : public eng::InstantAction {
public:
    /// Null (logged) without a node.
    [[nodiscard]] static ZyActionHide* create(eng::Node* node);
    bool init(eng::Node* node);
    [[nodiscard]] ZyActionHide* clone() const override;
    void update(float t) override;

private:
    eng::Retained<eng::Node> m_node;
};

/// Gives the node running it a new local z order.
class ZyActionSetZOrder final : public eng::InstantAction {
public:
    [[nodiscard]] static ZyActionSetZOrder* create(int zOrder);
    bool init(int zOrder);
    [[nodiscard]] ZyActionSetZOrder* clone() const override;
    void update(float t) override;

private:
    int m_zOrder = 0;
};

/// Enables or disables the touch behaviour of the node running it (nothing on a node without
/// one, logged).
class ZyActionSetEnabled final : public eng::InstantAction {
public:
    [[nodiscard]] static ZyActionSetEnabled* create(bool enabled, bool recursive);
    bool init(bool enabled, bool recursive);
    [[nodiscard]] ZyActionSetEnabled* clone() const override;
    void update(float t) override;

private:
    bool m_enabled = true;
    bool m_recursive = false;
};

/// Sets the user tag of the node running it (nothing on a node without touch behaviour, logged).
class ZyActionSetUserTag final : public eng::InstantAction {
public:
    [[nodiscard]] static ZyActionSetUserTag* create(float tag);
    bool init(float tag);
    [[nodiscard]] ZyActionSetUserTag* clone() const override;
    void update(float t) override;

private:
    float m_tag = -1.f;
};

/// Stops one sound effect by its id when reached.
class ZyActionStopEffect final : public eng::InstantAction {
public:
    [[nodiscard]] static ZyActionStopEffect* create(unsigned int soundId);
    bool init(unsigned int soundId);
    [[nodiscard]] ZyActionStopEffect* clone() const override;
    void update(float t) override;

private:
    unsigned int m_soundId = 0;
};

/// A wait of random length in [min, max), in steps of 0.1 ms. The length is drawn when the action
/// is made and again every time it starts, so a repeated sequence waits differently each round.
/// A range below 0.1 ms (or reversed) waits exactly `min`.
class ZyActionDelayTimeRandom final : public eng::Delay {
public:
    [[nodiscard]] static ZyActionDelayTimeRandom* create(float minSeconds, float maxSeconds);
    bool init(float minSeconds, float maxSeconds);
    [[nodiscard]] ZyActionDelayTimeRandom* clone() const override;
    [[nodiscard]] ZyActionDelayTimeRandom* reverse() const override { return clone(); }
    void startWithTarget(eng::Node* target) override;

    [[nodiscard]] float getMinDuration() const { return m_min; }
    [[nodiscard]] float getMaxDuration() const { return m_max; }

private:
    [[nodiscard]] float drawDuration() const;

    float m_min = 0.f;
    float m_max = 0.f;
};
