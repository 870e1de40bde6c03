#pragma once

#include "engine/base/Retained.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

/// Runs the actions of every node, once per frame after the scheduler.
///
/// A target is retained while it has actions (the last reference goes through the autorelease
/// pool, so a node that only its actions kept alive dies at the end of the frame, never under a
/// caller that is still using it); an action is retained while it runs. Actions may be
/// added or removed (their own or others') from inside `update` — from a call-function action, say.
/// A removed action is stopped at once and does nothing more, even in the middle of its own step.
/// Targets are updated in the order they got their first action, each target's actions in the
/// order they were added; an action added during `update` takes its first step in the same update
/// when its target comes later in that order (so a chain started from a callback loses no frame).
class ActionManager final {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    /// Removes the first action with `tag` on `target`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    [[nodiscard]] size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct TargetEntry {
        Retained<Node> target;                 // held while the entry is live
        std::vector<Retained<Action>> actions; // null slots are removals made during update
        bool paused = false;
        bool live = true;      // false once its last action went; freed by compact()
        bool hasHoles = false; // some slots were nulled during update
    };

    TargetEntry* find(const Node* target);
    [[nodiscard]] const TargetEntry* find(const Node* target) const;
    void removeActionAt(TargetEntry& entry, size_t index);
    void closeSlots(TargetEntry& entry);
    void retireIfEmpty(TargetEntry& entry);
    void retire(TargetEntry& entry);
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> m_entries;    // in the order targets got their first action
    std::unordered_map<const Node*, TargetEntry*> m_lookup; // live entries only
    TargetEntry* m_currentEntry = nullptr;
    size_t m_retiredCount = 0;
    bool m_updating = false;
};

} // namespace eng
