#pragma once

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;
class Touch;

/// Delivers touches, keys and custom events to listeners.
///
/// Order: fixed priorities below 0 (lowest first), then scene-graph listeners front-most first
/// (higher global z first, then later in drawing order), then fixed priorities above 0.
/// Listeners may be added or removed while an event is being dispatched: a removed listener is
/// not called again, an added one first sees the next event.
class EventDispatcher final {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Retains the listener. `node` must outlive the registration (a node removes its listeners
    /// when it is destroyed).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0 (0 is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Moves a registered listener to the fixed `priority`, or to `node`'s scene-graph order when
    /// `priority` is 0, without unregistering it: the touches it holds stay with it. It then
    /// ranks after the listeners already in its new band, as a newly added one would.
    void setListenerPriority(EventListener* listener, int priority, Node* node);
    CustomEventListener* addCustomEventListener(const std::string& eventName,
                                                std::function<void(CustomEvent*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);

    /// When disabled nothing is delivered (used during scene transitions).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    [[nodiscard]] size_t getListenerCount() const;

private:
    /// Held snapshot of the listeners of `kind` in calling order, so a callback may remove any.
    std::vector<Retained<EventListener>> sortedListeners(EventListener::Kind kind,
                                                         const std::string* customName) const;
    bool isCallable(const EventListener* listener) const;
    void dispatchTouchEvent(TouchEvent* event);
    void dispatchKeyboardEvent(KeyEvent* event);
    void dispatchCustom(CustomEvent* event);
    /// Empties `slot` and lets its listener go.
    void unregister(Retained<EventListener>& slot);
    void compact();

    std::vector<Retained<EventListener>> m_listeners; // null where removed during a dispatch
    /// Calling order of every registered listener of one kind, kept while neither the scene graph
    /// nor the set of listeners changes (paused or disabled ones are filtered when copied).
    struct OrderCache {
        bool valid = false;
        uint64_t graphVersion = 0;
        uint64_t listenersVersion = 0;
        std::vector<EventListener*> order;
    };
    void rebuildOrder(EventListener::Kind kind, OrderCache& cache) const;

    mutable OrderCache m_orderCache[4];
    uint64_t m_listenersVersion = 1;
    int m_dispatching = 0;
    bool m_enabled = true;
    uint64_t m_nextOrder = 1;
};

} // namespace eng
