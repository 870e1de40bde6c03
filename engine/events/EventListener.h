#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"

#include <functional>
#include <string>

namespace eng {

class EventDispatcher;

/// What the dispatcher calls. A listener is registered either with a fixed priority or with a
/// node (scene-graph priority: front-most node first); a node's listeners pause with the node and
/// are skipped while it is not on stage.
class EventListener : public RefCounted {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

    [[nodiscard]] Kind getKind() const { return m_kind; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] Node* getSceneGraphNode() const { return m_node; }
    [[nodiscard]] int getFixedPriority() const { return m_fixedPriority; }
    [[nodiscard]] bool isRegistered() const { return m_registered; }

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}

private:
    friend class EventDispatcher;
    Kind m_kind;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_paused = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    uint64_t m_order = 0;
};

/// Touches one at a time. `onTouchBegan` returning true claims the touch: its moved, ended and
/// cancelled phases then go to this listener alone, and with swallowing on, listeners after it
/// never see the touch at all.
class TouchListener final : public EventListener {
public:
    static TouchListener* create();

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return m_swallow; }
    /// Whether this listener currently holds `touch`.
    [[nodiscard]] bool isClaimed(const Touch* touch) const;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    TouchListener() : EventListener(Kind::TouchOneByOne) {}
    friend class EventDispatcher;
    bool m_swallow = false;
    std::vector<Retained<Touch>> m_claimed;
public:
    ~TouchListener() override;
};

/// Every touch of a phase at once (the touches not swallowed by one-by-one listeners).
class MultiTouchListener final : public EventListener {
public:
    static MultiTouchListener* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    MultiTouchListener() : EventListener(Kind::TouchAllAtOnce) {}
};

class KeyListener final : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyListener() : EventListener(Kind::Keyboard) {}
};

class CustomEventListener final : public EventListener {
public:
    static CustomEventListener* create(std::string eventName, std::function<void(CustomEvent*)> callback);

    [[nodiscard]] const std::string& getEventName() const { return m_eventName; }

private:
    CustomEventListener() : EventListener(Kind::Custom) {}
    friend class EventDispatcher;
    std::string m_eventName;
    std::function<void(CustomEvent*)> m_callback;
};

} // namespace eng
