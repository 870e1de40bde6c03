#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

namespace {

constexpr const char* kTag = "ActionManager";

// Actions (or targets) added during one update beyond this many wait for the next frame: a
// callback that runs a new callback every time it is called would otherwise never let the frame end.
constexpr size_t kMaxAddedPerUpdate = 10000;

} // namespace

ActionManager::ActionManager() = default; // here, where actions and nodes are complete types

ActionManager::~ActionManager() {
    // Releasing can destroy nodes whose destructors call back into this manager; empty it first so
    // those calls find nothing. Each entry lets go of its actions before its target.
    std::vector<std::unique_ptr<TargetEntry>> entries;
    entries.swap(m_entries);
    m_lookup.clear();
}

// Finds live entries only, as retire takes the node out of the lookup. The pointer survives growth
// of m_entries, because entries are allocated separately, but not a compact that sweeps the entry.
ActionManager::TargetEntry* ActionManager::find(const Node* target) {
    auto it = m_lookup.find(target);
    return it == m_lookup.end() ? nullptr : it->second;
}

const ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    auto it = m_lookup.find(target);
    return it == m_lookup.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENG_LOG_WARN(kTag, "addAction: %s", !action ? "null action" : "null target");
        return;
    }
    if (action->getTarget()) {
        // Stepping one action object for two owners would corrupt its progress: run a clone.
        ENG_LOG_WARN(kTag, "addAction: the action is already running on a node; run a clone instead");
        return;
    }
    TargetEntry* entry = find(target);
    if (!entry) {
        if (!m_updating && m_retiredCount > 32 && m_retiredCount * 2 > m_entries.size()) compact();
        auto fresh = std::make_unique<TargetEntry>();
        fresh->target = target;
        fresh->paused = paused;
        entry = fresh.get();
        m_entries.push_back(std::move(fresh));
        m_lookup.emplace(target, entry);
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(TargetEntry& entry, size_t index) {
    // Take it out before stopping: stop may itself remove or add actions on this target.
    const Retained<Action> action = std::move(entry.actions[index]);
    if (m_updating && &entry == m_currentEntry) {
        entry.hasHoles = true; // the slot stays, empty
    } else {
        entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    action->stop();
}

void ActionManager::closeSlots(TargetEntry& entry) {
    std::erase(entry.actions, nullptr);
    entry.hasHoles = false;
}

void ActionManager::retire(TargetEntry& entry) {
    if (!entry.live) return;
    entry.live = false;
    m_lookup.erase(entry.target.get());
    ++m_retiredCount;
    // Through the pool, not at once: the caller is often a method of this very node (cleanup,
    // removeFromParent), which must not see its object deleted under it.
    entry.target.takeReference()->autorelease();
}

// Null slots count as empty, so an entry can retire in the middle of its own update; the loop
// there then ends on `live`.
void ActionManager::retireIfEmpty(TargetEntry& entry) {
    if (!entry.live) return;
    for (const Action* action : entry.actions) {
        if (action) return;
    }
    retire(entry);
}

void ActionManager::compact() {
    if (m_updating || m_retiredCount == 0) return;
    std::erase_if(m_entries, [](const std::unique_ptr<TargetEntry>& entry) { return !entry->live; });
    m_retiredCount = 0;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* entry = find(action->getOriginalTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] == action) {
            removeActionAt(*entry, i);
            retireIfEmpty(*entry);
            // The action may have been destroyed by the release in removeActionAt, so nothing
            // reads it after this point.
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        ENG_LOG_WARN(kTag, "removeActionByTag: the invalid tag names no action");
        return;
    }
    TargetEntry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        const Action* action = entry->actions[i];
        if (action && action->getTag() == tag) {
            removeActionAt(*entry, i);
            retireIfEmpty(*entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        ENG_LOG_WARN(kTag, "removeAllActionsByTag: the invalid tag names no action");
        return;
    }
    TargetEntry* entry = find(target);
    if (!entry) return;
    // `live` is tested on each turn because an action's stop can call back and empty this entry,
    // which retires it.
    for (size_t i = 0; i < entry->actions.size() && entry->live;) {
        const Action* action = entry->actions[i];
        if (action && action->getTag() == tag) {
            const size_t before = entry->actions.size();
            removeActionAt(*entry, i);
            // Erased slots shift the rest down; nulled ones stay in place.
            if (entry->actions.size() == before) ++i;
        } else {
            ++i;
        }
    }
    retireIfEmpty(*entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    std::vector<Retained<Action>> taken;
    taken.swap(entry->actions);
    if (m_updating && entry == m_currentEntry) {
        entry->actions.resize(taken.size()); // the update walking them finds empty slots
        entry->hasHoles = true;
    }
    // Retire before stopping so that actions a stop callback starts get a fresh entry.
    retireIfEmpty(*entry);
    for (Retained<Action>& action : taken) {
        if (!action) continue;
        action->stop();
        action = nullptr;
    }
}

void ActionManager::removeAllActions() {
    // An index instead of an iterator, because a stop callback can append to m_entries and
    // reallocate it.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TargetEntry* entry = m_entries[i].get();
        if (entry->live) removeAllActionsFromTarget(entry->target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const TargetEntry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        // The pointer is returned without a reference for the caller. Null slots can be present
        // when this is called during an update.
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [](const Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    const TargetEntry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [tag](const Action* a) { return a && a->getTag() == tag; }));
}

void ActionManager::pauseTarget(Node* target) {
    // A node without an entry is left as it is; nothing is remembered for actions added later.
    // Pausing from inside a step ends the entry's loop after the current action.
    if (TargetEntry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    if (m_updating) {
        ENG_LOG_WARN(kTag, "update: called from inside an update; ignored");
        return;
    }
    m_updating = true;
    const size_t entryLimit = m_entries.size() + kMaxAddedPerUpdate;
    bool throttled = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i >= entryLimit) {
            throttled = true;
            break;
        }
        TargetEntry* entry = m_entries[i].get();
        if (!entry->live || entry->paused) continue;
        m_currentEntry = entry;
        const size_t actionLimit = entry->actions.size() + kMaxAddedPerUpdate;
        for (size_t k = 0; k < entry->actions.size() && entry->live && !entry->paused; ++k) {
            if (k >= actionLimit) {
                throttled = true;
                break;
            }
            if (!entry->actions[k]) continue;
            // Held for the step: a callback inside may remove this very action.
            const Retained<Action> action = entry->actions[k];
            action->step(dt);
            if (entry->actions[k] == action && action->isDone()) {
                entry->actions[k] = nullptr;
                entry->hasHoles = true;
                action->stop();
            }
        }
        m_currentEntry = nullptr;
        if (entry->hasHoles) closeSlots(*entry);
        retireIfEmpty(*entry);
    }
    m_updating = false;
    if (throttled) {
        ENG_LOG_WARN(kTag,
                     "update: more than %zu actions started during one frame; the rest wait for the next",
                     kMaxAddedPerUpdate);
    }
    compact();
}

} // namespace eng
