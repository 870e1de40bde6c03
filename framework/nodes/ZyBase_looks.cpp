/*
 * Turns nodes grey and copies their state and children. Greying swaps the program state of sprites
 * and, on request, goes down the tree. Copying has two halves: copyProperties carries the settings
 * of one ZyBase over to another, and cloneSubNodes rebuilds the children of one node under
 * another, asking ZyBase children to clone themselves and building plain engine nodes by hand.
 * Both tree walks run over a retained copy of the child list, so a child stays alive until its
 * turn has passed.
 */
#include "framework/nodes/ZyBase.h"

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/shaders/ZySpriteShaderGray.h"

namespace {
constexpr const char* kTag = "ZyUtils";
// Two headers each hold this name; the build stops if they drift apart. string_view compares the
// text, not the pointers.
static_assert(std::string_view(ZyBase::kGrayProgramName) == ZySpriteShaderGray::kShaderName);

/// The grey program, or null (logged) when it cannot be compiled.
eng::Program* grayProgram() {
    eng::Program* program = ZySpriteShaderGray::getShader();
    if (!program) ENG_LOG_DEBUG(kTag, "%s: %s", "setGrayEnabled", "grey program unavailable");
    return program;
}

/// Grey program on, or the standard program (no state) back.
void applyGray(eng::Sprite* sprite, bool gray) {
    if (!gray) {
        sprite->setProgramState(nullptr);
        return;
    }
    eng::Program* program = grayProgram();
    // Without the program the sprite keeps the state it has.
    if (!program) return;
    sprite->setProgramState(eng::ProgramState::create(program));
}
} // namespace

void ZyBase::setGrayEnabled(bool enabled, bool recursive) {
    eng::Node* node = nodeInstance();
    // The flag guards only this node's own sprite: a second call with the same value makes no new
    // program state, but a recursive one still goes on to the children. That way children added
    // since the last call are reached too.
    if (enabled != m_grayEnabled) {
        m_grayEnabled = enabled;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) applyGray(sprite, enabled);
    }
    if (!recursive) return;
    const std::vector<eng::Retained<eng::Node>> children = node->getChildren().held();
    for (eng::Node* child : children) {
        // A ZyBase child has a flag of its own, so it must go through setGrayEnabled, which also
        // carries on below it. A plain sprite has no flag and is set directly, without going into
        // its children.
        if (ZyBase* base = convertToZyBase(child)) {
            base->setGrayEnabled(enabled, true);
        } else if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) {
            applyGray(sprite, enabled);
        }
    }
}

// Cloning ---------------------------------------------------------------------------------------

void ZyBase::copyProperties(ZyBase* source, ZyBase* target, bool withCallbacks) {
    if (!source || !target) return;
    eng::Node* from = source->nodeInstance();
    eng::Node* to = target->nodeInstance();
    // Touch behaviour travels only with withCallbacks. Without it the target takes over the
    // transform, touch rect, selection and the flags at the end, but keeps its own handlers, move,
    // click and zoom settings and effects.
    if (withCallbacks) {
        target->m_onTouchAble = source->m_onTouchAble;
        target->m_onClick = source->m_onClick;
        target->m_onDoubleClick = source->m_onDoubleClick;
        target->m_onMoveEnded = source->m_onMoveEnded;
        target->m_onTouchEnded = source->m_onTouchEnded;
        target->m_onMoving = source->m_onMoving;
        target->m_onWillMoveTo = source->m_onWillMoveTo;
    }
    to->setScale(from->getScaleX(), from->getScaleY());
    // The two skews are copied one by one because a single rotation value cannot describe a node
    // whose axes are turned by different angles.
    to->setRotationSkewX(from->getRotationSkewX());
    to->setRotationSkewY(from->getRotationSkewY());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setPosition(from->getPosition());
    to->setVisible(from->isVisible());
    to->setName(from->getName());
    if (withCallbacks) {
        target->setMoveAble(source->m_moveAble);
        target->m_horizontalMove = source->m_horizontalMove;
        target->m_verticalMove = source->m_verticalMove;
        target->setClickAble(source->m_clickAble);
        target->setTouchPriority(source->m_touchPriority);
        target->setTouchSwallowsTouches(source->m_touchSwallowsTouches);
        target->m_moveEffect = source->m_moveEffect;
        target->m_clickEffect = source->m_clickEffect;
        target->m_effectColor = source->m_effectColor;
        target->m_effectOpacity = source->m_effectOpacity;
        target->m_effectColorEnabled = source->m_effectColorEnabled;
        target->m_effectOpacityEnabled = source->m_effectOpacityEnabled;
    }
    if (source->m_customTouchRectOn)
        target->setCustomizeTouchRect(source->m_customTouchRect, source->m_customTouchRectInNode);
    // The suffix is dereferenced, so it has to be set. It goes in before setIsSelected, so the
    // selection is applied to a target that already knows its suffix and file.
    if (source->m_selectedSuffix)
        target->setSelectedSpriteSuffix(*source->m_selectedSuffix, source->m_selectedFile, false);
    target->setIsSelected(source->m_selected);
    if (withCallbacks) {
        target->setZoomAble(source->m_zoomAble, source->m_pivotBetweenFingers);
        target->m_zoomMinScale = source->m_zoomMinScale;
        target->m_zoomMaxScale = source->m_zoomMaxScale;
        target->setRotateAble(source->m_rotateAble, source->m_pivotBetweenFingers);
        // Comes after setIsSelected, so that call still runs with the handler the target had
        // before.
        target->m_onSelected = source->m_onSelected;
    }
    // Written straight to the field, not through setEnabled, so only the target itself changes.
    target->m_enabled = source->m_enabled;
    target->m_invisibleTouchAble = source->m_invisibleTouchAble;
    target->m_relativeMove = source->m_relativeMove;
    target->m_userTag = source->m_userTag;
}

void ZyBase::cloneSubNodes(eng::Node* from, eng::Node* to, bool withCallbacks, bool cloneOtherChildren) {
    if (!from || !to) return;
    const std::vector<eng::Retained<eng::Node>> children = from->getChildren().held();
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) {
            // A child that cannot be cloned is skipped and its siblings are still copied. Both
            // flags are handed on, so the whole branch follows the same choice.
            if (ZyBase* copy = base->clone(withCallbacks, cloneOtherChildren))
                to->addChild(copy->nodeInstance(), child->getLocalZOrder(), child->getTag());
            continue;
        }
        // From here on the child is a plain engine node. It is copied by itself: its own children
        // are not followed.
        if (!cloneOtherChildren) continue;
        eng::Node* copy = nullptr;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) {
            // A sprite with no texture still gets an empty counterpart, so its place, z order and
            // tag are kept. The rotated flag goes along with the rect because a sheet may store a
            // frame turned.
            copy = sprite->getTexture()
                       ? eng::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                        sprite->isTextureRectRotated())
                       : eng::Sprite::create();
        } else if (auto* gradient = dynamic_cast<eng::GradientLayer*>(child)) {
            // Tested ahead of ColorLayer, so a gradient keeps both of its colours even where it
            // also counts as a ColorLayer. The size is not among the create arguments and is set
            // afterwards.
            eng::GradientLayer* g = eng::GradientLayer::create(
                eng::RgbaColor(gradient->getStartColor(), gradient->getStartOpacity()),
                eng::RgbaColor(gradient->getEndColor(), gradient->getEndOpacity()), gradient->getVector());
            if (g) g->setContentSize(gradient->getContentSize());
            copy = g;
        } else if (auto* nine = dynamic_cast<eng::NineSliceSprite*>(child)) {
            // The same part of the picture (a sheet frame is a part of its texture).
            eng::NineSliceSprite* s = eng::NineSliceSprite::create();
            // If the texture cannot be set up, the pointer is cleared and the child is left out by
            // the null test below.
            if (s && !s->initWithTexture(nine->getTexture(), nine->getTextureRect(),
                                         nine->isTextureRectRotated(), nine->getCapInsets()))
                s = nullptr;
            if (s) {
                s->setPreferredSize(nine->getPreferredSize());
                s->setScale9Enabled(nine->isScale9Enabled());
            }
            copy = s;
        } else if (auto* layer = dynamic_cast<eng::ColorLayer*>(child)) {
            const eng::Size& size = layer->getContentSize();
            copy = eng::ColorLayer::create(eng::RgbaColor(layer->getColor(), layer->getOpacity()), size.width,
                                           size.height);
        }
        // Null here means that no cast matched the child's type or that creating the copy failed.
        if (!copy) continue;
        copy->setPosition(child->getPosition());
        copy->setScale(child->getScaleX(), child->getScaleY());
        copy->setRotationSkewX(child->getRotationSkewX());
        copy->setRotationSkewY(child->getRotationSkewY());
        copy->setVisible(child->isVisible());
        copy->setAnchorPoint(child->getAnchorPoint());
        to->addChild(copy, child->getLocalZOrder(), child->getTag());
    }
}
