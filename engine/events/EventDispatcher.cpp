/*
 * Keeps the registered listeners and delivers touch, key and custom events to them in priority
 * order. dispatchEvent picks the routine for the event's type, which asks sortedListeners for a
 * retained snapshot and tests each listener again just before calling it. The order is cached per
 * listener kind and rebuilt when the listener version or the node graph version has moved on.
 * Callbacks may add or remove listeners during a dispatch: removal only empties a slot, and
 * compact erases the empty slots once no dispatch is running.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace eng {

namespace {

/// Drawing order of every node of the running scene: later = more in front.
struct DrawOrder {
    // Global z is compared first when listeners are sorted; the visit index only settles ties.
    std::unordered_map<const Node*, std::pair<float, size_t>> rank; // global z, visit index
    size_t next = 0;

    // Visits children with negative local z, then the node, then the rest. With children at -1, 0
    // and 2 and no grandchildren, the indices are 0 for the first child, 1 for the node, then 2
    // and 3. The first loop stops at the first child that is not negative, so the children must
    // already be in local z order.
    void walk(Node* node) {
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            walk(children[i]);
        rank[node] = {node->getGlobalZOrder(), next++};
        for (; i < children.size(); ++i)
            walk(children[i]);
    }
};

// A node counts as part of its own subtree, because the climb towards the parents starts at the
// node itself.
bool isInSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

} // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener && node);
    // A listener that is already registered is ignored, so it never fills two slots; use
    // setListenerPriority to move it.
    if (!listener || !node || listener->m_registered) return;
    listener->m_registered = true;
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_order = m_nextOrder++;
    // A listener on a node that is not running starts paused and stays silent until
    // resumeEventListenersForTarget clears the flag.
    listener->m_paused = !node->isRunning();
    m_listeners.push_back(listener);
    // The new version makes each cached order stale, so the next dispatch of that kind sorts
    // again.
    ++m_listenersVersion;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener && priority != 0);
    // Zero is refused because it stands for scene-graph order, which needs a node.
    if (!listener || listener->m_registered || priority == 0) return;
    listener->m_registered = true;
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_order = m_nextOrder++;
    listener->m_paused = false;
    m_listeners.push_back(listener);
    ++m_listenersVersion;
}

// Priority 0 ties the listener to the node; any other value drops the node and uses the fixed
// number.
void EventDispatcher::setListenerPriority(EventListener* listener, int priority, Node* node) {
    assert(listener && (priority != 0 || node));
    if (!listener || !listener->m_registered || (priority == 0 && !node)) return;
    listener->m_node = priority == 0 ? node : nullptr;
    listener->m_fixedPriority = priority;
    // A fresh number makes the listener the newest: it goes last among equal fixed priorities, but
    // first among the listeners on one node of the running scene.
    listener->m_order = m_nextOrder++;
    listener->m_paused = priority == 0 && !node->isRunning();
    ++m_listenersVersion;
}

CustomEventListener* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(CustomEvent*)> callback) {
    CustomEventListener* listener = CustomEventListener::create(eventName, std::move(callback));
    // Priority 1 places the callback after the listeners with negative priority and those tied to
    // nodes.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Empties the slot without shifting the list, so callers can go on looping over it. The local
// handle keeps the listener alive while its fields are reset, and its reference is dropped on
// return. The slot must not be empty on entry.
void EventDispatcher::unregister(Retained<EventListener>& slot) {
    const Retained<EventListener> listener = std::move(slot);
    ++m_listenersVersion;
    listener->m_registered = false;
    listener->m_node = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (auto& slot : m_listeners) {
        if (slot == listener) {
            unregister(slot);
            // A listener sits in one slot at most, so the search can end here.
            break;
        }
    }
    compact();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node) return;
    for (auto& slot : m_listeners) {
        // Slots emptied during a running dispatch are still in the list and must be skipped.
        // Fixed-priority listeners have no node and are left alone.
        if (slot && slot->m_node &&
            (slot->m_node == node || (recursive && isInSubtree(slot->m_node, node)))) {
            unregister(slot);
        }
    }
    compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (auto& slot : m_listeners) {
        if (slot && slot->getKind() == EventListener::Kind::Custom &&
            static_cast<CustomEventListener*>(slot.get())->m_eventName == eventName) {
            unregister(slot);
        }
    }
    compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& slot : m_listeners) {
        if (slot) {
            unregister(slot);
        }
    }
    compact();
}

void EventDispatcher::compact() {
    // Inside a dispatch the empty slots stay; the outermost dispatchEvent removes them when it
    // ends.
    if (m_dispatching > 0) return;
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
}

// The version is not raised here: the cached order also contains paused listeners, and isCallable
// reads the flag each time.
void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l && l->m_node && (l->m_node == node || (recursive && isInSubtree(l->m_node, node))))
            l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l && l->m_node && (l->m_node == node || (recursive && isInSubtree(l->m_node, node))))
            l->m_paused = false;
}

// Slots emptied during a dispatch are not counted.
size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(), [](const auto& l) { return l != nullptr; }));
}

bool EventDispatcher::isCallable(const EventListener* listener) const {
    if (!listener->m_registered || !listener->m_enabled || listener->m_paused) return false;
    // Checked as well as the pause flag, so a listener resumed while its node is not running still
    // gets nothing.
    if (listener->m_node && !listener->m_node->isRunning()) return false;
    return true;
}

// Builds the call order in three groups: negative priorities, listeners tied to nodes, then
// positive priorities. Paused and disabled listeners are included, since sortedListeners filters
// them on every call.
void EventDispatcher::rebuildOrder(EventListener::Kind kind, OrderCache& cache) const {
    std::vector<EventListener*> negative, graph, positive;
    for (EventListener* l : m_listeners) {
        if (!l || l->getKind() != kind || !l->m_registered) continue;
        if (l->m_node) {
            graph.push_back(l);
        } else if (l->m_fixedPriority < 0) {
            negative.push_back(l);
        } else {
            // Only priorities above zero arrive here, because registration and setListenerPriority
            // refuse zero without a node.
            positive.push_back(l);
        }
    }
    // Lower numbers come first, so -5 runs before -1; equal priorities run oldest first.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->m_fixedPriority != b->m_fixedPriority) return a->m_fixedPriority < b->m_fixedPriority;
        return a->m_order < b->m_order;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);

    if (!graph.empty()) {
        DrawOrder order;
        // Without a running scene the rank map stays empty and each listener takes the fallback
        // below.
        if (Scene* scene = Stage::getInstance().getRunningScene()) order.walk(scene);
        // Nodes outside the running scene's tree (a scene being faded in) keep registration order,
        // behind the ones on stage.
        struct Ranked {
            EventListener* listener;
            float globalZ;
            long long index;
        };
        std::vector<Ranked> ranked;
        ranked.reserve(graph.size());
        for (EventListener* l : graph) {
            auto it = order.rank.find(l->m_node);
            if (it == order.rank.end()) {
                // The very low z sorts these last. Negating the order keeps the older one ahead:
                // orders 3 and 7 become -3 and -7, and the larger index wins.
                ranked.push_back({l, -1e30f, -static_cast<long long>(l->m_order)});
            } else {
                ranked.push_back({l, it->second.first, static_cast<long long>(it->second.second)});
            }
        }
        // Front to back, the reverse of drawing order. Given (z 0, index 5), (z 0, index 9) and (z
        // 1, index 2), the calls go to z 1 first, then index 9, then index 5.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
            if (a.index != b.index) return a.index > b.index;
            return a.listener->m_order > b.listener->m_order; // several listeners on one node: newest first
        });
        for (size_t i = 0; i < ranked.size(); ++i)
            graph[i] = ranked[i].listener;
    }

    cache.order.clear();
    cache.order.reserve(negative.size() + graph.size() + positive.size());
    cache.order.insert(cache.order.end(), negative.begin(), negative.end());
    cache.order.insert(cache.order.end(), graph.begin(), graph.end());
    cache.order.insert(cache.order.end(), positive.begin(), positive.end());
    // Read after the walk, so any change that sorting the children makes to the version is already
    // included.
    cache.graphVersion = Node::getGraphVersion();
    cache.listenersVersion = m_listenersVersion;
    cache.valid = true;
}

std::vector<Retained<EventListener>> EventDispatcher::sortedListeners(EventListener::Kind kind,
                                                                      const std::string* customName) const {
    OrderCache& cache = m_orderCache[static_cast<int>(kind)];
    // Registering, removing and changing priority all raise the listener version, so an outdated
    // order is replaced before its entries are read.
    if (!cache.valid || cache.graphVersion != Node::getGraphVersion() ||
        cache.listenersVersion != m_listenersVersion)
        rebuildOrder(kind, cache);
    // The handles keep each listener alive until the caller drops the list, even if a callback
    // removes it meanwhile.
    std::vector<Retained<EventListener>> all;
    all.reserve(cache.order.size());
    for (EventListener* l : cache.order) {
        if (!isCallable(l)) continue;
        // The cache is kept per kind and not per name, so custom names are matched here on every
        // dispatch.
        if (customName && static_cast<CustomEventListener*>(l)->m_eventName != *customName) continue;
        all.emplace_back(l);
    }
    return all;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!m_enabled || !event) return;
    // A counter and not a flag, because a callback may dispatch another event; only when the
    // outermost call brings it back to zero does compact erase slots.
    ++m_dispatching;
    switch (event->getType()) {
    case Event::Type::Touch:
        dispatchTouchEvent(static_cast<TouchEvent*>(event));
        break;
    case Event::Type::Keyboard:
        dispatchKeyboardEvent(static_cast<KeyEvent*>(event));
        break;
    case Event::Type::Custom:
        dispatchCustom(static_cast<CustomEvent*>(event));
        break;
    }
    --m_dispatching;
    compact();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so callbacks must not keep its pointer after they return.
    CustomEvent event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(TouchEvent* event) {
    const TouchEvent::Phase phase = event->getPhase();
    // A copy, so swallowed touches can be left out for the second stage while the event's own list
    // stays whole.
    std::vector<Touch*> remaining = event->getTouches();

    std::vector<Retained<EventListener>> oneByOne = sortedListeners(EventListener::Kind::TouchOneByOne, nullptr);
    if (!oneByOne.empty()) {
        std::vector<Touch*> notSwallowed;
        for (Touch* touch : remaining) {
            bool swallowed = false;
            // Each touch goes through the whole listener list before the next touch starts.
            for (EventListener* base : oneByOne) {
                auto* l = static_cast<TouchListener*>(base);
                if (!isCallable(l)) continue; // removed or paused by an earlier callback
                event->setCurrentTarget(l->m_node);
                bool claimedHere = false;
                if (phase == TouchEvent::Phase::Began) {
                    if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                        // The callback may have removed its own listener, in which case no claim
                        // is stored. claimedHere is set all the same, so a swallowing listener
                        // still takes this touch.
                        if (l->m_registered && !l->isClaimed(touch)) l->m_claimed.emplace_back(touch);
                        claimedHere = true;
                    }
                } else if (l->isClaimed(touch)) {
                    claimedHere = true;
                    if (phase == TouchEvent::Phase::Moved) {
                        if (l->onTouchMoved) l->onTouchMoved(touch, event);
                    } else {
                        // Drop the claim first so a callback that re-registers sees a clean state.
                        auto it = std::find(l->m_claimed.begin(), l->m_claimed.end(), touch);
                        if (it != l->m_claimed.end()) l->m_claimed.erase(it);
                        if (phase == TouchEvent::Phase::Ended) {
                            if (l->onTouchEnded) l->onTouchEnded(touch, event);
                        } else if (l->onTouchCancelled) {
                            l->onTouchCancelled(touch, event);
                        }
                    }
                }
                // Swallowing ends the search for this touch alone. If A is swallowed and B is not,
                // the second stage receives only B.
                if (claimedHere && l->m_swallow) {
                    swallowed = true;
                    break;
                }
                if (event->isStopped()) break;
            }
            if (!swallowed) notSwallowed.push_back(touch);
            // Stopping the event drops the other touches too, and the check below then skips the
            // second stage.
            if (event->isStopped()) break;
        }
        remaining.swap(notSwallowed);
    }
    oneByOne.clear();

    if (remaining.empty() || event->isStopped()) return;
    // Gathered only now, so listeners that the first stage's callbacks added, removed or paused
    // are taken into account.
    std::vector<Retained<EventListener>> allAtOnce = sortedListeners(EventListener::Kind::TouchAllAtOnce, nullptr);
    for (EventListener* base : allAtOnce) {
        auto* l = static_cast<MultiTouchListener*>(base);
        if (!isCallable(l)) continue;
        event->setCurrentTarget(l->m_node);
        switch (phase) {
        case TouchEvent::Phase::Began:
            // One call carries all the touches left over, with no claims: a listener gets later
            // phases whether or not it handled the start.
            if (l->onTouchesBegan) l->onTouchesBegan(remaining, event);
            break;
        case TouchEvent::Phase::Moved:
            if (l->onTouchesMoved) l->onTouchesMoved(remaining, event);
            break;
        case TouchEvent::Phase::Ended:
            if (l->onTouchesEnded) l->onTouchesEnded(remaining, event);
            break;
        case TouchEvent::Phase::Cancelled:
            if (l->onTouchesCancelled) l->onTouchesCancelled(remaining, event);
            break;
        }
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyboardEvent(KeyEvent* event) {
    // The list is fixed before the first callback, so a listener added by a callback waits for the
    // next key event.
    std::vector<Retained<EventListener>> listeners = sortedListeners(EventListener::Kind::Keyboard, nullptr);
    for (EventListener* base : listeners) {
        auto* l = static_cast<KeyListener*>(base);
        if (!isCallable(l)) continue;
        event->setCurrentTarget(l->m_node);
        if (event->isPressed()) {
            if (l->onKeyPressed) l->onKeyPressed(event->getKeyCode(), event);
        } else if (l->onKeyReleased) {
            l->onKeyReleased(event->getKeyCode(), event);
        }
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchCustom(CustomEvent* event) {
    std::vector<Retained<EventListener>> listeners =
        sortedListeners(EventListener::Kind::Custom, &event->getEventName());
    for (EventListener* base : listeners) {
        auto* l = static_cast<CustomEventListener*>(base);
        // An earlier callback may have removed, disabled or paused this listener since the list
        // was made.
        if (!isCallable(l)) continue;
        event->setCurrentTarget(l->m_node);
        if (l->m_callback) l->m_callback(event);
        if (event->isStopped()) break;
    }
}

} // namespace eng
