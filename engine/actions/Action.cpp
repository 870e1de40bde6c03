#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

// Composite actions look at m_target after each child runs: a cleared target means a callback
// removed the action, and nothing more of it may happen this frame.
void Action::stop() {
    m_target = nullptr;
}

} // namespace eng
