#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

/// Runs the actions of every node, once per frame after the scheduler.
///
/// A target is retained while it has actions; an action is retained while it runs. Actions may be
/// added or removed (their own or others') from inside `update` — from a call-function action, say.
class ActionManager final {
public:
    ActionManager() = default;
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
        Node* target = nullptr;
        std::vector<Action*> actions;
        bool paused = false;
        bool currentActionSalvaged = false;
    };

    TargetEntry* find(const Node* target);
    [[nodiscard]] const TargetEntry* find(const Node* target) const;
    void removeActionAt(TargetEntry& entry, size_t index);
    void deleteEntryIfEmpty(const Node* target);

    std::unordered_map<const Node*, TargetEntry> m_targets;
    std::vector<Node*> m_order; // targets in the order they got their first action
    TargetEntry* m_currentTarget = nullptr;
    Action* m_currentAction = nullptr;
    bool m_currentTargetSalvaged = false;
    bool m_updating = false;
};

} // namespace eng
