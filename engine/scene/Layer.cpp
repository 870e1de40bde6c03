/*
 * Sets up a full-window node; the size is read from Stage once, after Node's own init succeeds.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Stage.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Stage::getInstance().getWinSize());
    return true;
}

} // namespace eng
