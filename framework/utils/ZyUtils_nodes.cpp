/*
 * Answers questions about a node's place in the scene tree and converts between design units and
 * screen pixels. The upward walks begin at the node itself and combine its value with those of all
 * its ancestors, while the searches go down and never test the start node. The conversions read
 * scale and viewport from the stage on each call, so a kept result goes stale when the stage's
 * scaling changes.
 */
#include "framework/utils/ZyUtils.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

// Node tree -------------------------------------------------------------------------------------

bool ZyUtils::isVisibleInParent(eng::Node* node) {
    // A null node counts as not visible. The node's own flag is tested along with its ancestors'.
    if (!node) return false;
    for (eng::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

eng::Node* ZyUtils::findChildByTag(eng::Node* node, int tag) {
    if (!node) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
    }
    // Direct children come first, then each child's whole subtree in turn. A deep match under the
    // first child therefore wins over a grandchild under the second.
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findChildByTag(child, tag)) return found;
    }
    return nullptr;
}

eng::Node* ZyUtils::findChildByNameStartWith(eng::Node* node, const std::string& prefix) {
    if (!node) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (startWith(child->getName(), prefix)) return child;
    }
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findChildByNameStartWith(child, prefix)) return found;
    }
    return nullptr;
}

// Multiplies the scales only: 2 under a parent of 0.5 gives 1. Rotation is left out, and null
// gives (1, 1).
eng::Vec2 ZyUtils::getNodeToWorldScale(eng::Node* node) {
    eng::Vec2 scale{1.f, 1.f};
    for (eng::Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

// The sum is not brought back into one turn, so 200 under 200 gives 400.
float ZyUtils::getNodeToWorldRotation(eng::Node* node) {
    float rotation = 0.f;
    for (eng::Node* n = node; n; n = n->getParent())
        rotation += n->getRotationSkewX();
    return rotation;
}

eng::Vec2 ZyUtils::getNodeToWorldRotationXY(eng::Node* node) {
    eng::Vec2 rotation;
    for (eng::Node* n = node; n; n = n->getParent()) {
        rotation.x += n->getRotationSkewX();
        rotation.y += n->getRotationSkewY();
    }
    return rotation;
}

void ZyUtils::clearCcpArray(std::vector<eng::Vec2*>* list) {
    if (!list) return;
    // The list owns its points, so each pointer may stand in it only once.
    for (eng::Vec2* point : *list)
        delete point;
    list->clear();
}

void ZyUtils::releaseCcpArray(std::vector<eng::Vec2*>* list) {
    if (!list) return;
    clearCcpArray(list);
    // The list itself must have been created with new, and the caller's pointer is dead
    // afterwards.
    delete list;
}

// Design units and screen pixels ----------------------------------------------------------------

float ZyUtils::design2RuntimeX(float v, int alignment) {
    const eng::Stage& director = eng::Stage::getInstance();
    const float originX = director.getViewportRect().origin.x;
    const float scaled = director.getScaleX() * v;
    if (alignment == kZyAlignmentNoOrigin) return scaled;
    if (alignment == kZyAlignmentDoubleOrigin) return scaled + 2.f * originX;
    return scaled + originX;
}

float ZyUtils::design2RuntimeY(float v, int alignment) {
    const eng::Stage& director = eng::Stage::getInstance();
    const float originY = director.getViewportRect().origin.y;
    const float scaled = director.getScaleY() * v;
    if (alignment == kZyAlignmentNoOrigin) return scaled;
    if (alignment == kZyAlignmentDoubleOrigin) return scaled + 2.f * originY;
    return scaled + originY;
}

// Sizes take the scale but no origin, as they are not positions.
float ZyUtils::design2RuntimeW(float v) {
    return v * eng::Stage::getInstance().getScaleX();
}
float ZyUtils::design2RuntimeH(float v) {
    return v * eng::Stage::getInstance().getScaleY();
}
float ZyUtils::runtime2DesignW(float v) {
    return v / eng::Stage::getInstance().getScaleX();
}
float ZyUtils::runtime2DesignH(float v) {
    return v / eng::Stage::getInstance().getScaleY();
}
