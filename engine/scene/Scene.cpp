/*
 * Builds an autoreleased root node whose content size is taken from the stage once, when init
 * runs.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Stage.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Stage::getInstance().getWinSize());
    return true;
}

} // namespace eng
