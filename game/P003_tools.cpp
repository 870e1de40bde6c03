// The makeup tools: how each is taken from its page (dragged up or held a moment), what it paints
// and with which picture, the cleaning pads, the boxes that open and close, and the model touch
// layer through which a chosen tool paints when the player touches her face.

#include "game/P003.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Both kinds of stroke, paint and cotton, use this pen picture; they differ only in the size given
// with it.
constexpr const char* kPen = "pen/solid_32.png";
constexpr float kCottonPen = 3.5f;
// The two tags tell a tool's waiting timer from its flight home, so either can be looked up or
// stopped without touching the other.
constexpr int kLongPressTag = 7301;
constexpr int kFlyHomeTag = 7302;
// Moves that come sooner than this after the last painted one still move the tool but add nothing
// to the stroke.
constexpr int64_t kPaintGateMs = 20;

/// How a tool paints, by its key (the last key of its user string).
struct ToolStyle {
    // Compared as a whole with keyOf's result, so "blusher" doesn't match a tool whose key is
    // "blusherB".
    const char* key;
    RenderType layer;
    float penSize;
    // Added to the finger's position after that is converted to the space of the tool's parent.
    eng::Vec2 offset;     // from the finger while held
    float angle;          // added to its resting rotation while held
    // Used once, for the short move in pickUp; from the first move of the held tool on, offset
    // decides its place.
    eng::Vec2 pickUpAt;   // from the touch, where it flies when taken from its page
    const char* particle; // follows its tip, or null
    // Used while a tool is dragged from its page; strokes through the model touch layer share the
    // gate "touchLayer" instead.
    const char* gate;     // the click gate of its strokes
};

// Example: with the finger at (300, 200) in the parent's space, the eyeBrowBrush is held at (280,
// 210) and turned 30 from its resting rotation. Positions and angles are added to resting or
// finger values, never to the tool's current ones, so they don't build up over several strokes.
constexpr ToolStyle kStyles[] = {
    {"sponge", RenderType::MakeupFacial, 3.5f, {0.f, 0.f}, 0.f, {0.f, 0.f}, "particles/makeup_star02.plist", "foundation"},
    {"powderBrush", RenderType::None, 1.5f, {0.f, 0.f}, 0.f, {0.f, 0.f}, "particles/makeup_star01.plist", "powder"},
    {"eyeBrowBrush", RenderType::EyeBrow, 1.f, {-20.f, 10.f}, 30.f, {0.f, 10.f}, nullptr, "eyebrow"},
    {"eyeliner", RenderType::EyeLiner, 1.f, {-20.f, 10.f}, 30.f, {0.f, 10.f}, nullptr, "eyeliner"},
    {"eyeshadow", RenderType::EyeShadow, 1.5f, {-20.f, 10.f}, 30.f, {0.f, 10.f}, "particles/makeup_star03.plist", "eyeshadow"},
    {"mascaraBox", RenderType::Mascara, 1.5f, {-50.f, 0.f}, -90.f, {-50.f, 0.f}, nullptr, "mascara"},
    {"blusher", RenderType::BlusherMatte, 2.5f, {-40.f, 30.f}, 30.f, {0.f, 30.f}, nullptr, "blusher"},
    {"blusherB", RenderType::BlusherBlink, 2.5f, {-40.f, 30.f}, 30.f, {0.f, 30.f}, nullptr, "blusher"},
    {"lip", RenderType::LipMatte, 1.5f, {-40.f, 20.f}, -60.f, {0.f, 20.f}, "particles/makeup_star04.plist", "lip"},
    {"lipB", RenderType::LipBlink, 1.5f, {-40.f, 20.f}, -60.f, {0.f, 20.f}, "particles/makeup_star04.plist", "lip"},
};

/// The cotton pad: no offset, no turn, no particle.
constexpr ToolStyle kCottonStyle = {"cotton", RenderType::None, kCottonPen, {0.f, 0.f}, 0.f, {0.f, 0.f}, nullptr, "cotton"};

// A prefix test on the name, because a pad's user string is already taken by its cleaning
// category.
bool isCotton(eng::Node* tool) { return tool && tool->getName().rfind("cotton", 0) == 0; }

// A node that isn't a ZyBase gives an empty key, which matches no style.
std::string keyOf(eng::Node* tool) {
    ZyBase* base = ZyBase::convertToZyBase(tool);
    return base ? MUtils::getLastKey(base->getUserString()) : std::string();
}

// Returns a pointer into constant tables, so callers may keep it, or null for an unknown key,
// which they must check for. The pad is tested first because its categories "blusher" and "lip"
// are also keys of painting tools; looked up by key, such a pad would paint instead of clean.
const ToolStyle* styleOf(eng::Node* tool) {
    if (isCotton(tool)) return &kCottonStyle;
    const std::string key = keyOf(tool);
    for (const ToolStyle& style : kStyles)
        if (key == style.key) return &style;
    return nullptr;
}

/// The layers a cotton pad of `category` takes off.
std::pair<RenderType, RenderType> cleanedBy(const std::string& category) {
    // The category is compared as a whole with the strings the page set-up passes to
    // initCommonCotton. A new category needs a line here too, or its pad gets None for both
    // layers.
    if (category == "foundation") return {RenderType::MakeupFacial, RenderType::None};
    if (category == "eyebrow") return {RenderType::EyeBrow, RenderType::None};
    if (category == "eyelinereyeshadow") return {RenderType::EyeLiner, RenderType::EyeShadow};
    if (category == "mascara") return {RenderType::Mascara, RenderType::None};
    // The matte and shimmer pages share this category, so the pad of either page takes off both
    // finishes. The lipstick pages work the same way.
    if (category == "blusher") return {RenderType::BlusherMatte, RenderType::BlusherBlink};
    if (category == "lip") return {RenderType::LipMatte, RenderType::LipBlink};
    return {RenderType::None, RenderType::None};
}

/// The number at the end of a tool's name ("brush_03" gives "03").
std::string toolNumber(eng::Node* tool) {
    // Takes what follows the last underscore, and gives an empty string when there is none.
    const std::string& name = tool->getName();
    const size_t at = name.rfind('_');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Without a node the touch stays in world coordinates.
eng::Vec2 touchIn(eng::Node* node, eng::Touch* touch) {
    return node ? node->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

/// A node's bounding box in `space`.
eng::Rect boxIn(eng::Node* node, eng::Node* space) {
    // A bounding box is given in the parent's space, so its origin is converted from there; the
    // width and height are carried over as they are.
    eng::Rect box = node->getBoundingBox();
    if (node->getParent()) box.origin = MUtils::getPositionFromTo(box.origin, space, node->getParent());
    return box;
}

// Leaves the text as it was when the searched part is missing, which showBox relies on to notice
// that nothing changed.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

} // namespace

// Support ------------------------------------------------------------------------------------

bool P003::isCanClick() const {
    // A paused scroll bar also means no: pickUp and onLayerTouchAble pause it, and it resumes only
    // when the tool has landed. That keeps the page tools shut while one is in the hand or on its
    // way home.
    return m_scrollHolder && m_scrollHolder->isEnabled() && m_scroll && m_scroll->isEnabled() &&
           !m_scroll->isScrollPaused();
}

void P003::showScrollItemShadow(eng::Node* tool, bool visible) {
    // The user data is the shadow that prepareTool stored as an eng::Node pointer. The cast is
    // unchecked, so a tool's user data must hold nothing else.
    if (auto* shadow = tool ? static_cast<eng::Node*>(tool->getUserData()) : nullptr) shadow->setVisible(visible);
}

eng::Vec2 P003::getToolDrawPos(eng::Node* tool, eng::Node* node) {
    if (!node) node = getSceneJson();
    // A child named "draw" marks the point that touches the face; without one the tool's own
    // position is used.
    if (eng::Node* at = tool->getChildByName("draw")) return MUtils::getNodePosition(at, node);
    return MUtils::getNodePosition(tool, node);
}

eng::Vec2 P003::getToolParticlePos(eng::Node* tool) {
    // The result is in the tool's own space, not the scene's. Without a marker child it is the
    // middle of the content: a tool of 80 by 200 gives (40, 100).
    if (eng::Node* at = tool->getChildByName("particle")) return at->getPosition();
    const eng::Size size = tool->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

eng::Node* P003::getLayerTool() const {
    return m_modelLayer ? dynamic_cast<eng::Node*>(m_modelLayer->getUserObject()) : nullptr;
}

void P003::setLayerTool(eng::Node* tool) {
    // The layer's user object is the only place where the chosen tool is kept; null means that
    // touching her face paints nothing.
    if (m_modelLayer) m_modelLayer->setUserObject(tool);
}

void P003::removeNewBadge(eng::Node* item) {
    eng::Node* badge = item ? item->getChildByName("new") : nullptr;
    // A badge already hidden ends it here, so the setting is written only when the badge really
    // goes away.
    if (!badge || !badge->isVisible()) return;
    badge->setVisible(false); // not removed: its layout still names it
    // The setting is named by key and node name together, as in "blusher:brush_03". The matte and
    // shimmer pages both have a brush_03, and only the key keeps their badges apart.
    MUtils::setNewSprite(keyOf(item) + ":" + item->getName(), false);
}

void P003::attachParticle(eng::Node* tool) {
    const ToolStyle* style = styleOf(tool);
    auto* base = ZyBase::convertToZyBase(tool);
    // A user reference already set means a particle is following this tool, so a second isn't
    // started.
    if (!style || !style->particle || !base || base->getUserRef()) return;
    eng::Node* at = tool->getChildByName("draw");
    if (eng::ParticleSystem* effect =
            MUtils::createFollowParticle(getSceneJson(), style->particle, kParticleZOrder, at ? at : tool))
        base->setUserRef(effect);
}

bool P003::stopParticle(eng::Node* tool) {
    auto* base = ZyBase::convertToZyBase(tool);
    if (!base || !base->getUserRef()) return false;
    if (auto* effect = dynamic_cast<eng::ParticleSystem*>(base->getUserRef())) effect->stopSystem();
    // Clearing the reference lets attachParticle start a new effect the next time the tool is
    // taken.
    base->setUserRef(nullptr);
    return true;
}

// What the player sees in the hand is this copy, placed in the scene layout at the held z-order,
// while the callers hide the real tool. The real tool still gets the touches and moves, and the
// copy follows it.
void P003::holdCopyOf(ZySprite* tool) {
    // An earlier copy is removed first, since the user object can remember only one and the older
    // would stay on screen.
    removeHeldPicture(tool);
    ZyBase* copy = tool->cloneToNode(getSceneJson(), kHeldZOrder, false, false);
    if (!copy) return;
    eng::Node* node = copy->nodeInstance();
    node->setVisible(true);
    if (eng::Node* badge = node->getChildByName("new")) badge->removeFromParent();
    // The copy doesn't register for touches, so it can't take them from the tool it lies over.
    copy->setAutoRegisterTouchEventListener(false, true);
    copy->followNode(tool);
    // removeHeldPicture finds the copy through the tool's user object, so this must be set for
    // each copy made.
    tool->setUserObject(node);
}

void P003::removeHeldPicture(eng::Node* tool) {
    auto* held = dynamic_cast<eng::Node*>(tool->getUserObject());
    if (!held) return;
    // Clearing the user object below gives up the tool's hold on the copy; this reference keeps it
    // alive until it has stopped following and left its parent.
    const eng::Retained<eng::Node> keep(held); // the tool's reference goes first
    tool->setUserObject(nullptr);
    if (ZyBase* base = ZyBase::convertToZyBase(held)) base->followNode(nullptr);
    held->removeFromParent();
}

// The sprite keeps its "_close" name in both states; only its texture file changes, for example
// from "powderBox_close.png" to "powderBox_open.png". The separate "_open" sprites stay hidden.
void P003::showBox(ZySprite* closed, bool open) {
    if (!closed || !closed->getTexture()) return;
    std::string file = closed->getTexture()->getPath();
    if (open)
        replaceFirst(file, "_close", "_open");
    else
        replaceFirst(file, "_open", "_close");
    // A box already in the wanted state keeps its path, and the texture isn't set again.
    if (file != closed->getTexture()->getPath()) closed->setTexture(file);
}

// Pages ---------------------------------------------------------------------------------------

void P003::prepareTool(ZySprite* tool, const std::string& key, eng::Node* shadow) {
    // A tool missing from the page is passed over, so the page set-up can hand on lookups without
    // checking them.
    if (!tool) return;
    tool->setUserString(key);
    tool->setUserData(shadow);
    // Must run while the tool is at rest in its page: clickTool, flyHome and endHeld all bring it
    // back to the position and rotation saved here.
    tool->saveCurrentProperties();
    tool->noClickMoveEffect();
    // The touch is left for others as well, since a sideways drag that starts on a tool has to
    // scroll the page bar.
    tool->setTouchSwallowsTouches(false);
    tool->setClickAble(true);
    tool->setMoveAble(true);
    tool->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onToolTouchAble(static_cast<ZySprite*>(n), e); });
    tool->setOnWillMoveTo(
        [this](eng::Node* n, ZyTouchEvent* e) { return onToolWillMoveTo(static_cast<ZySprite*>(n), e); });
    tool->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onToolTouchEnded(static_cast<ZySprite*>(n), e); });
    // A cancelled touch ends like a lifted one; otherwise the tool would stay in the hand with the
    // bar paused.
    tool->setOnTouchCancelled(
        [this](eng::Node* n, ZyTouchEvent* e) { onToolTouchEnded(static_cast<ZySprite*>(n), e); });
}

// Lets a box or bottle stand in for its tool: the touch on the handle is passed on to the target,
// which runs its own press, drag and release code. The target is captured as a plain pointer, so
// it must live as long as the handle's callbacks.
void P003::prepareHandle(ZySprite* handle, ZySprite* target) {
    if (!handle || !target) return;
    handle->noClickMoveEffect();
    handle->setTouchSwallowsTouches(false);
    handle->setClickAble(true);
    handle->setMoveAble(true);
    handle->setOnTouchAble([target](eng::Node* n, ZyTouchEvent* e) {
        eng::Rect box = n->getBoundingBox();
        const eng::Vec2 lower = n->getParent()->convertToWorldSpace(box.origin);
        // Only the middle of the handle counts: two thirds of its width and three quarters of its
        // height. A handle of 120 by 80 at world (100, 50) gives a rectangle at (120, 60) of 80 by
        // 60.
        box = {lower.x + box.size.width / 6.f, lower.y + box.size.height / 8.f, box.size.width * 2.f / 3.f,
               box.size.height * 3.f / 4.f};
        // The tool lies elsewhere on the page, so it must be given the handle's area before it is
        // offered the touch. If it refuses, its own area is restored at once.
        target->setCustomizeTouchRect(box, false);
        if (target->touchBegan(e->touch, nullptr)) return true;
        target->cancelCustomizeTouchRect();
        return false;
    });
    handle->setOnWillMoveTo([target](eng::Node*, ZyTouchEvent* e) {
        target->touchMoved(e->touch, nullptr);
        // False keeps the handle where it is; only the target moves.
        return false;
    });
    handle->setOnTouchEnded([target](eng::Node*, ZyTouchEvent* e) {
        // The target may have ended the touch itself, as it does for a sideways drag, so it is
        // told only while still touching. The borrowed area is given back either way.
        if (target->isTouching()) target->touchEnded(e->touch, nullptr);
        target->cancelCustomizeTouchRect();
    });
}

namespace {
/// A handle names its tool in its user string ("to:sponge").
ZySprite* targetOf(ZyLayerJson* page, ZySprite* handle) {
    // Gives null for a missing handle or one without the "to:" prefix, and prepareHandle then does
    // nothing.
    if (!handle) return nullptr;
    const std::string& to = handle->getUserString();
    return to.rfind("to:", 0) == 0 ? page->getSubSprite(to.substr(3)) : nullptr;
}

/// A sprite of the page that only changes picture (an open box): out of the way of touches.
void keepStill(ZyLayerJson* page, const char* name) {
    if (ZySprite* s = page->getSubSprite(name)) {
        s->setVisible(false);
        s->setAutoRegisterTouchEventListener(false, false);
    }
}
} // namespace

void P003::initCommonCotton(ZyLayerJson* page, const std::string& category) {
    ZySprite* pad = page->getSubSprite("cotton");
    // The category goes in as the pad's user string, and beginStroke reads it back to choose the
    // layers to clean.
    prepareTool(pad, category, page->getSubNode("cottonShadow"));
    ZySprite* bottle = page->getSubSprite("cleanBottle");
    if (bottle && bottle->getUserString().empty()) bottle->setUserString("to:cotton");
    prepareHandle(bottle, pad);
}

void P003::initPage01(ZyLayerJson* page) {
    ZySprite* sponge = page->getSubSprite("sponge");
    prepareTool(sponge, "sponge", page->getSubNode("spongeShadow"));
    // Without this point the sponge would paint from its own position; the added child puts the
    // stroke and the following particle at its middle.
    if (sponge && !sponge->getChildByName("draw")) {
        eng::Node* draw = eng::Node::create();
        draw->setName("draw");
        const eng::Size size = sponge->getContentSize();
        draw->setPosition({size.width * 0.5f, size.height * 0.5f});
        sponge->addChild(draw);
    }
    prepareHandle(page->getSubSprite("foundationBox_close"), sponge);
    prepareTool(page->getSubSprite("powderBrush"), "powderBrush", page->getSubNode("brushShadow"));
    ZySprite* powderBox = page->getSubSprite("powderBox_close");
    prepareHandle(powderBox, targetOf(page, powderBox));
    keepStill(page, "powderBox_open");
    initCommonCotton(page, "foundation");
}

void P003::initPage02(ZyLayerJson* page) {
    prepareTool(page->getSubSprite("eyeBrowBrush"), "eyeBrowBrush", page->getSubNode("shadow"));
    ZySprite* browBox = page->getSubSprite("eyeBrowBox_close");
    prepareHandle(browBox, targetOf(page, browBox));
    keepStill(page, "eyeBrowBox_open");
    keepStill(page, "eyeBox_open");
    // The eye box is no painting tool: a click opens or closes it together with colour bar 1.
    if (ZySprite* box = page->getSubSprite("eyeBox_close")) {
        box->noClickMoveEffect();
        box->setTouchSwallowsTouches(false);
        box->setClickAble(true);
        box->setMoveAble(true);
        box->setOnTouchAble([this](eng::Node*, ZyTouchEvent*) {
            // Pressing the box drops the chosen tool even when the click is then refused, so her
            // face no longer takes paint from it.
            setLayerTool(nullptr);
            return isCanClick();
        });
        box->setOnWillMoveTo([](eng::Node* n, ZyTouchEvent* e) {
            if (e->isDragOutLeftRight(20.f, 50.f, 2.f)) {
                // The click is called off before the touch is ended, so a drag meant for the page
                // bar doesn't also open the box.
                e->setIsClick(false);
                ZyBase::convertToZyBase(n)->endThisTouch(e->touch);
            }
            return false;
        });
        box->setOnClick([this](eng::Node* n, ZyTouchEvent*) { onEyeBoxClick(static_cast<ZySprite*>(n)); });
    }
    initCommonCotton(page, "eyebrow");
}

void P003::initPage03(ZyLayerJson* page) {
    // The style comes from the key given here, not from the sprite's name, so a sprite named plain
    // "brush" paints as the eyeliner.
    prepareTool(page->getSubSprite("brush"), "eyeliner", page->getSubNode("brushShadow01"));
    ZySprite* liner = page->getSubSprite("eyeLinerBox");
    prepareHandle(liner, targetOf(page, liner));
    prepareTool(page->getSubSprite("eyeShadowBrush"), "eyeshadow", page->getSubNode("brushShadow"));
    ZySprite* shadowBox = page->getSubSprite("eyeShadowBox_close");
    prepareHandle(shadowBox, targetOf(page, shadowBox));
    keepStill(page, "eyeShadowBox_open");
    initCommonCotton(page, "eyelinereyeshadow");
}

void P003::initPage04(ZyLayerJson* page) {
    for (int i = 1; i <= kMascaraBoxes; ++i) {
        const std::string nn = twoDigits(i);
        // The number in the sprite's name matters later: beginStroke and toolEffects read it back
        // to find this brush's picture and colour.
        prepareTool(page->getSubSprite("brush_" + nn), "makeup:mascaraBox", page->getSubNode("brushShadow_" + nn));
        ZySprite* box = page->getSubSprite("mascaraBox_" + nn);
        prepareHandle(box, targetOf(page, box));
    }
    initCommonCotton(page, "mascara");
}

void P003::initPage05(ZyLayerJson* page) {
    for (int i = 1; i <= 5; ++i) {
        const std::string nn = twoDigits(i);
        prepareTool(page->getSubSprite("brush_" + nn), "makeup:blusher", page->getSubNode("brushShadow_" + nn));
        ZySprite* compact = page->getSubSprite("blusherMatte_" + nn);
        prepareHandle(compact, targetOf(page, compact));
    }
    initCommonCotton(page, "blusher");
}

void P003::initPage06(ZyLayerJson* page) {
    for (int i = 1; i <= 5; ++i) {
        const std::string nn = twoDigits(i);
        // These brushes have the same names as those of the matte page; the key "blusherB" alone
        // sends their paint to the shimmer layer.
        prepareTool(page->getSubSprite("brush_" + nn), "makeup:blusherB", page->getSubNode("brushShadow_" + nn));
        ZySprite* compact = page->getSubSprite("blusherBlink_" + nn);
        prepareHandle(compact, targetOf(page, compact));
    }
    initCommonCotton(page, "blusher");
}

void P003::initPage07(ZyLayerJson* page) {
    // The lipsticks have no boxes, so each is taken directly and no handles are set up.
    for (int i = 1; i <= 7; ++i) {
        const std::string nn = twoDigits(i);
        prepareTool(page->getSubSprite("lipMatte_" + nn), "makeup:lip", page->getSubNode("brushShadow_" + nn));
    }
    initCommonCotton(page, "lip");
}

void P003::initPage08(ZyLayerJson* page) {
    for (int i = 1; i <= 7; ++i) {
        const std::string nn = twoDigits(i);
        prepareTool(page->getSubSprite("lipBlink_" + nn), "makeup:lipB", page->getSubNode("brushShadow_" + nn));
    }
    initCommonCotton(page, "lip");
}

void P003::initPage09(ZyLayerJson* page) {
    ZySprite* comb = page->getSubSprite("comb");
    if (!comb) return;
    comb->saveCurrentProperties();
    comb->noClickMoveEffect();
    comb->setTouchSwallowsTouches(false);
    comb->setClickAble(true);
    comb->setMoveAble(true);
    // Like the eye box, the comb only answers clicks: pressing it drops the chosen tool, and a
    // sideways drag is left to the page bar.
    comb->setOnTouchAble([this](eng::Node*, ZyTouchEvent*) {
        setLayerTool(nullptr);
        return isCanClick();
    });
    comb->setOnWillMoveTo([](eng::Node* n, ZyTouchEvent* e) {
        if (e->isDragOutLeftRight(20.f, 50.f, 2.f)) {
            e->setIsClick(false);
            ZyBase::convertToZyBase(n)->endThisTouch(e->touch);
        }
        return false;
    });
    comb->setOnClick([this](eng::Node* n, ZyTouchEvent*) { onCombClick(static_cast<ZySprite*>(n)); });
}

void P003::onEyeBoxClick(ZySprite* box) {
    // Whether the box is open is read from its current picture; there is no separate flag to keep
    // in step.
    const bool closed = box->getTexture() && box->getTexture()->getPath().find("_close") != std::string::npos;
    ZyLayerJson* page = getPage("page02");
    if (closed) {
        showBox(box, true);
        moveInThumbMenu(1);
        // Opening the eye box shuts the brow box, and taking the brow brush does the reverse in
        // toolEffects, so the open box matches the colour bar that was asked for.
        if (page) showBox(page->getSubSprite("eyeBrowBox_close"), false);
    } else {
        showBox(box, false);
        hideThumbMenu();
    }
    MUtils::runActionJump(box, 1);
    Common::sound.play("Common:choose_001");
}

void P003::onCombClick(ZySprite* comb) {
    MUtils::runActionJump(comb, 1);
    moveInThumbMenu(6);
    Common::sound.play("Common:choose_001");
}

// Runs when a tool is taken from its page or clicked, but not when a chosen tool goes on painting
// through the touch layer. Pads, blushers and lipsticks match no branch, so they leave the boxes
// and the colour bar alone.
void P003::toolEffects(ZySprite* tool) {
    const std::string key = keyOf(tool);
    ZyLayerJson* page = pageOfTool(tool);
    auto box = [page](const char* name, bool open) {
        if (page) showBox(page->getSubSprite(name), open);
    };
    if (key == "sponge") {
        box("powderBox_close", false);
    } else if (key == "powderBrush") {
        box("powderBox_close", true);
    } else if (key == "eyeBrowBrush") {
        box("eyeBrowBox_close", true);
        box("eyeBox_close", false);
        moveInThumbMenu(2);
    } else if (key == "eyeliner") {
        box("eyeShadowBox_close", false);
        moveInThumbMenu(3);
    } else if (key == "eyeshadow") {
        box("eyeShadowBox_close", true);
        moveInThumbMenu(4);
    } else if (key == "mascaraBox") {
        moveInThumbMenu(5);
        // Remembers which of the mascara brushes was used last, as its two-digit number such as
        // "03".
        m_mascaraBox = toolNumber(tool);
    }
}

ZyLayerJson* P003::pageOfTool(eng::Node* tool) const {
    // The search starts at the parent and stops at the nearest layout above the tool.
    for (eng::Node* n = tool ? tool->getParent() : nullptr; n; n = n->getParent())
        if (auto* page = dynamic_cast<ZyLayerJson*>(n)) return page;
    return nullptr;
}

// Strokes -------------------------------------------------------------------------------------

void P003::beginStroke(ZySprite* tool, eng::Touch* touch) {
    if (!m_drawing) return;
    const ToolStyle* style = styleOf(tool);
    if (!style) return;
    // Each stroke starts from cleared data, because a pad sets layers to be cleaned where a
    // painting tool sets a layer and a picture.
    m_drawing->clearRenderData();
    if (isCotton(tool)) {
        const auto [first, second] = cleanedBy(tool->getUserString());
        m_drawing->setCanvasPen(kPen, {0.f, 0.f}, kCottonPen);
        // The second layer is None for categories that have only one.
        m_drawing->setBeClearedRender(first, second);
        m_drawing->doCanvasTouchBegan(touch);
        return;
    }
    if (ZySprite* paint = m_drawing->getSpriteCloneByRenderType(style->layer)) {
        const std::string key = style->key;
        // The current texture's path is the starting point, and a colour is put into it. With no
        // colour chosen yet, the brow, liner and shadow brushes keep the picture the layer already
        // has.
        std::string picture = paint->getTexture() ? paint->getTexture()->getPath() : std::string();
        if (key == "eyeBrowBrush" && !m_browColour.empty()) {
            picture = MUtils::newImageFilePath(picture, m_browColour);
        } else if (key == "eyeliner" && !m_linerColour.empty()) {
            picture = MUtils::newImageFilePath(picture, m_linerColour);
        } else if (key == "eyeshadow" && !m_shadowColour.empty()) {
            picture = MUtils::newImageFilePath(picture, m_shadowColour);
        } else if (key == "mascaraBox") {
            const std::string box = toolNumber(tool);
            // Keeps the folder and replaces the file name: brush "03" gives "03facail_001.png" in
            // the same folder. Without a slash, rfind's npos plus one wraps to 0 and the folder
            // part is empty.
            picture = picture.substr(0, picture.rfind('/') + 1) + box + "facail_001.png";
            // The brush number becomes the box index, so "03" asks for box 3; each box has its own
            // colour.
            const std::string& colour = getMascaraColour(std::atoi(box.c_str()));
            if (!colour.empty()) picture = MUtils::newImageFilePath(picture, colour);
        } else if (key == "blusher" || key == "blusherB" || key == "lip" || key == "lipB") {
            // Here the colour is the tool's own number, so lipMatte_05 paints with picture "05".
            picture = MUtils::newImageFilePath(picture, toolNumber(tool));
        }
        // The texture is set again only when the file differs, and never to an empty path.
        if (!picture.empty() && (!paint->getTexture() || picture != paint->getTexture()->getPath()))
            paint->setTexture(picture);
        paint->saveCurrentPosition();
        m_drawing->setCurSpriteImage(paint);
    }
    m_drawing->setCanvasPen(kPen, {0.f, 0.f}, style->penSize);
    m_drawing->setCurRenderType(style->layer);
    // Comes last, because the stroke begins with the pen, layer and picture chosen above.
    m_drawing->doCanvasTouchBegan(touch);
}

void P003::paintWith(ZySprite* tool, eng::Touch* touch, const char* gate) {
    // The gate is asked only when there is a drawing to paint on.
    if (!m_drawing || !ZyUtils::canClick(gate, kPaintGateMs)) return;
    ZyLayerJson* scene = getSceneJson();
    // The paint must land under the tip, not the finger, so the offset is the tip minus the finger
    // in scene space: a tip at (250, 410) and a finger at (300, 380) give (-50, 30). It is worked
    // out for each painted move and must be set before the move is passed on.
    m_drawing->setDrawingOffset(getToolDrawPos(tool) - touchIn(scene, touch));
    m_drawing->doCanvasTouchMoved(touch);
    playTouchFaceSound(tool);
}

void P003::playTouchFaceSound(ZySprite* tool) {
    const std::string key = keyOf(tool);
    // The prefix test lets "blusher" and "blusherB" through alike.
    if (key.rfind("sponge", 0) != 0 && key.rfind("blusher", 0) != 0) return;
    eng::Node* face = m_girl->getSubNode("face");
    ZyLayerJson* scene = getSceneJson();
    // Both boxes are brought into scene space before they are compared. The sound is left to
    // finish before it starts again, as this runs on every painted move.
    if (face && boxIn(tool, scene).intersectsRect(boxIn(face, scene)) && !Common::sound.isPlaying("MakeUp:007"))
        Common::sound.play("MakeUp:007");
}

// The page tools ------------------------------------------------------------------------------

bool P003::onToolTouchAble(ZySprite* tool, ZyTouchEvent* event) {
    // A press on a page tool drops the chosen tool before anything else, even if the press is
    // refused; clickTool or pickUp then chooses this one.
    setLayerTool(nullptr);
    if (!isCanClick() || m_heldTool) return false;
    if (tool->getActionByTag(kFlyHomeTag)) return false; // still on its way home
    m_pickedUp = false;
    // The touch is held by the timer: released with it, whether it fires or dies with the tool.
    const eng::Retained<eng::Touch> touch(event->touch);
    // The point is copied because the timer runs later, after this event has been handled.
    const eng::Vec2 point = event->point;
    eng::Action* press = tool->runActionDelay(kLongPress, [this, tool, touch, point] {
        // The wait counts only if the finger is still down and no drag has already picked up this
        // or another tool.
        if (!m_pickedUp && tool->isTouching() && !m_heldTool) pickUp(tool, touch.get(), point);
    });
    if (press) press->setTag(kLongPressTag);
    return true;
}

bool P003::onToolWillMoveTo(ZySprite* tool, ZyTouchEvent* event) {
    // Until the tool is taken, the move only decides what the gesture means: sideways scrolls the
    // page, up or down takes the tool, and anything else goes on waiting for the timer.
    if (!m_pickedUp || m_heldTool != tool) {
        if (m_scroll->isScrollPaused()) return false;
        if (event->isDragOutLeftRight(20.f, 50.f, 2.f)) {
            // The page bar scrolls instead.
            event->setIsClick(false);
            // The timer is stopped before the touch is ended, so a page that scrolls doesn't also
            // lift the tool.
            tool->stopActionByTag(kLongPressTag);
            tool->endThisTouch(event->touch);
        } else if (event->isDragOutUpDown(30.f, 50.f, 10.f) && !m_heldTool) {
            pickUp(tool, event->touch, event->point);
        }
        return false;
    }
    // Held: at the finger plus the tool's offset.
    const ToolStyle* style = styleOf(tool);
    tool->stopActionByTag(kFlyHomeTag);
    // The finger is converted to the parent's space because setPosition works there; for the
    // eyeliner, (300, 200) becomes (280, 210).
    event->point = touchIn(tool->getParent(), event->touch) + (style ? style->offset : eng::Vec2());
    tool->setPosition(event->point);
    // Painting comes after the move, since paintWith measures the tip from the tool's new place.
    paintWith(tool, event->touch, style ? style->gate : "tool");
    return true;
}

void P003::onToolTouchEnded(ZySprite* tool, ZyTouchEvent* event) {
    // A short tap must stop the timer too, whatever happens to the touch afterwards.
    tool->stopActionByTag(kLongPressTag);
    if (m_pickedUp && m_heldTool == tool) {
        releaseTool(tool, event->touch);
        return;
    }
    if (m_heldTool) return; // another tool is held
    if (event->isClick()) clickTool(tool);
}

// Reached from a drag or from the long press. It marks the tool as held, pauses the page bar,
// starts the stroke and swaps the tool for its copy. The bar stays paused until flyHome's last
// step or endHeld resumes it.
void P003::pickUp(ZySprite* tool, eng::Touch* touch, const eng::Vec2& point) {
    const ToolStyle* style = styleOf(tool);
    if (!style) return;
    m_pickedUp = true;
    m_heldTool = tool;
    m_heldByLayer = false;
    // Once taken, letting go must not count as a click.
    tool->setIsClick(false);
    m_scroll->pauseScroll();
    tool->stopAllActions();
    removeNewBadge(tool);
    Common::sound.play("MakeUp:002");
    toolEffects(tool);
    beginStroke(tool, touch);
    tool->runActionMoveTo(0.1f, point + style->pickUpAt);
    // The turn is measured from the saved rotation: a lipstick resting at 10 goes to -50 each time
    // it is taken.
    tool->runAction(eng::RotateTo::create(0.1f, tool->getSavedRotation() + style->angle));
    holdCopyOf(tool);
    // The tool is hidden only after its copy exists; it still moves unseen and leads the copy.
    tool->setVisible(false);
    showScrollItemShadow(tool, false);
    // The tool stays chosen after it has flown home, so touching her face goes on painting with
    // it.
    setLayerTool(tool);
    attachParticle(tool);
    addCloseValue();
}

void P003::releaseTool(ZySprite* tool, eng::Touch* touch) {
    const std::string key = keyOf(tool);
    // Whether a particle was running decides the sounds, so tools without one are put down
    // silently.
    if (stopParticle(tool)) {
        if (key == "powderBrush") Common::sound.play("MakeUp:004");
        if (key.rfind("lip", 0) == 0) Common::sound.play("MakeUp:005");
    }
    // The stroke is closed before the tool starts home, so the flight adds no paint.
    if (m_drawing) m_drawing->doCanvasTouchEnded(touch);
    m_pickedUp = false;
    m_heldTool = nullptr;
    m_heldByLayer = false;
    flyHome(tool);
}

void P003::clickTool(ZySprite* tool) {
    tool->stopAllActions();
    // Clicks can come while the last jump is still running; going back to the saved place first
    // keeps the tool from drifting.
    tool->setPosition(tool->getSavedPosition());
    tool->setRotation(tool->getSavedRotation());
    MUtils::runActionJump(tool, 1);
    Common::sound.play("Common:choose_001");
    toolEffects(tool);
    setLayerTool(tool);
}

// The copy stays in view during the flight, because the real tool is hidden until it lands.
void P003::flyHome(ZySprite* tool) {
    stopParticle(tool);
    tool->stopAllActions();
    // Move and turn run side by side, then the last step removes the copy, shows the tool and its
    // shadow, and resumes the page bar. Stopping this sequence early skips that step, so whoever
    // does so must restore those things itself, as endHeld does.
    eng::Action* home = tool->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveTo::create(kFlyHome, tool->getSavedPosition()),
                              eng::RotateTo::create(kFlyHome, tool->getSavedRotation())),
        eng::Call::create([this, tool] {
            removeHeldPicture(tool);
            tool->setVisible(true);
            showScrollItemShadow(tool, true);
            if (m_scroll) m_scroll->resumeScroll();
        })));
    // Both touch paths look for this tag and refuse a tool still in flight.
    if (home) home->setTag(kFlyHomeTag);
}

// Puts a held tool back at once, without a flight, doing directly what flyHome leaves to its last
// step. The held state is cleared and the touch layer put back even when no tool is in the hand.
void P003::endHeld() {
    auto* tool = dynamic_cast<ZySprite*>(m_heldTool);
    m_heldTool = nullptr;
    m_pickedUp = false;
    m_heldByLayer = false;
    if (m_modelLayer) m_modelLayer->setPosition(m_modelLayer->getSavedPosition());
    if (!tool) return;
    stopParticle(tool);
    // There is no touch to pass here, so the stroke is ended with null, and only if one is under
    // way.
    if (m_drawing && m_drawing->isDrawing()) m_drawing->doCanvasTouchEnded(nullptr);
    removeHeldPicture(tool);
    tool->stopAllActions();
    tool->setPosition(tool->getSavedPosition());
    tool->setRotation(tool->getSavedRotation());
    tool->setVisible(true);
    showScrollItemShadow(tool, true);
    if (m_scroll) m_scroll->resumeScroll();
}

// The model touch layer -----------------------------------------------------------------------

bool P003::onLayerTouchAble(ZyTouchEvent* event) {
    auto* tool = dynamic_cast<ZySprite*>(getLayerTool());
    // A hidden tool is one already in the hand or flying home, so only a tool resting visibly in
    // its page can be taken to the face.
    if (!tool || !tool->isVisible() || m_heldTool || tool->getActionByTag(kFlyHomeTag)) return false;
    const ToolStyle* style = styleOf(tool);
    if (!style || !m_scroll) return false;
    m_heldTool = tool;
    m_heldByLayer = true;
    m_pickedUp = false;
    m_scroll->pauseScroll();
    beginStroke(tool, event->touch);
    removeHeldPicture(tool);
    tool->stopAllActions();
    // Unlike pickUp, the tool jumps straight to the finger and its turned angle, with no short
    // flight.
    tool->setPosition(touchIn(tool->getParent(), event->touch) + style->offset);
    tool->setRotation(tool->getSavedRotation() + style->angle);
    showScrollItemShadow(tool, false);
    // The copy is made while the tool is still visible and already in place; the tool is hidden
    // afterwards.
    holdCopyOf(tool);
    attachParticle(tool);
    tool->setVisible(false);
    Common::sound.play("MakeUp:002");
    addCloseValue();
    return true;
}

void P003::onLayerWillMoveTo(ZyTouchEvent* event) {
    // Only a tool taken by this layer is moved here; one dragged from its page is moved by its own
    // callbacks.
    auto* tool = m_heldByLayer ? dynamic_cast<ZySprite*>(m_heldTool) : nullptr;
    if (!tool) return;
    const ToolStyle* style = styleOf(tool);
    tool->setPosition(touchIn(tool->getParent(), event->touch) + (style ? style->offset : eng::Vec2()));
    paintWith(tool, event->touch, "touchLayer");
}

void P003::onLayerTouchEnded(ZyTouchEvent* event) {
    auto* tool = m_heldByLayer ? dynamic_cast<ZySprite*>(m_heldTool) : nullptr;
    // The layer goes back to its saved place even if the tool was already put away, so it covers
    // the same area for the next touch.
    if (m_modelLayer) m_modelLayer->setPosition(m_modelLayer->getSavedPosition());
    if (!tool) return;
    // Ends like a page drag: the tool flies home but stays chosen for the next touch on her face.
    releaseTool(tool, event->touch);
}
