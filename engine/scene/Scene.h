#pragma once

#include "engine/scene/Node.h"

namespace eng {

/// The root of what is on screen. Its content size is the design size.
class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;
};

} // namespace eng
