#pragma once

#include "engine/scene/Node.h"

namespace eng {

/// A full-screen node: anchored at its bottom-left, positioned by that corner, sized to the design
/// size.
class Layer : public Node {
public:
    Layer() = default;
    static Layer* create();
    bool init() override;
};

} // namespace eng
