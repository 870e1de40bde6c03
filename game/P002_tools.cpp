// The spa's tools: the pattern every tool follows (pick-up by long press or by dragging up, the
// held picture, the flight home, handles, "new" badges) and what each tool does on her.

#include "game/P002.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Every canvas stroke in these tools uses this one pen picture. The calls differ in the offset and
// scale passed with it: 3.5 for a conditioner dragged off its page, 0.01 for a shower.
constexpr const char* kPen = "pen/solid_32.png";
constexpr const char* kHairFoam = "game/02_spa/01_washHair/bubble.png";
constexpr const char* kFaceFoam = "game/02_spa/02_wash/bubble.png";
constexpr const char* kDrop = "game/02_spa/02_wash/water.png";
constexpr const char* kHand = "game/02_spa/01_washHair/hand.png";
// Besides naming the effect to play, this path is looked up as a child name in the scene layout
// before each new burst, so moves that come while a child of that name exists add no second burst.
constexpr const char* kFoamParticle = "particles/spa_002.plist";
// Marks the long-press timer on a tool, so that a sideways drag or a release can stop it before it
// picks the tool up.
constexpr int kLongPressTag = 7201;
// Used for two things that must not be started twice: a tool's flight home, during which the tool
// refuses touches, and a foam bubble shrinking away under the shower, which the next pass then
// skips.
constexpr int kFlyHomeTag = 7202;
constexpr int kRockTag = 7203;

/// What a tool is, from its role.
enum class Kind {
    Other,
    Shampoo,
    Conditioner,
    Shower,
    Kelp,
    Sponge,
    Steamer,
    Towel,
    MaskBrush,
    CreamBrush,
    EyeBrush,
    Cuke,
    Tweezers,
    Flower,
};

// Showers and towels are matched by prefix because the part after the colon only says which page
// they serve. The other roles must match exactly. So "shower:mask" is a Shower while "spa:mask" is
// a MaskBrush, though toolKey gives "mask" for both. A handle's "to:sponge" matches nothing and is
// Other.
Kind kindOf(const std::string& role) {
    if (role.rfind("shower:", 0) == 0) return Kind::Shower;
    if (role.rfind("neat:", 0) == 0) return Kind::Towel;
    if (role == "shampoo") return Kind::Shampoo;
    if (role == "conditioner") return Kind::Conditioner;
    if (role == "kelp") return Kind::Kelp;
    if (role == "sponge") return Kind::Sponge;
    if (role == "steamer") return Kind::Steamer;
    if (role == "spa:mask") return Kind::MaskBrush;
    if (role == "spa:cream") return Kind::CreamBrush;
    if (role == "brush") return Kind::EyeBrush;
    if (role == "spa:cuke") return Kind::Cuke;
    if (role == "tweezers") return Kind::Tweezers;
    if (role == "spa:flower") return Kind::Flower;
    return Kind::Other;
}

// The kind is worked out afresh from the user string on each call, so changing a tool's user
// string changes how it behaves. A node that is not a ZyBase is Other.
Kind kindOf(eng::Node* tool) {
    ZyBase* base = ZyBase::convertToZyBase(tool);
    return base ? kindOf(base->getUserString()) : Kind::Other;
}

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Edits the text in place and leaves it untouched when `from` does not occur, so a caller gets its
// old name back rather than an empty one.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

/// The touch in `node`'s space.
eng::Vec2 touchIn(eng::Node* node, eng::Touch* touch) {
    return node ? node->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

// The point is given in world space and moved into the picture's own space for the pixel test. A
// null node or one that is not a sprite counts as a miss, so callers may pass a layout lookup
// without checking it first.
bool onPicture(eng::Node* sprite, const eng::Vec2& worldPoint, float margin) {
    auto* picture = dynamic_cast<eng::Sprite*>(sprite);
    return picture &&
           MUtils::isSpriteInSpriteByPixel(picture->convertToNodeSpace(worldPoint), picture, margin);
}

} // namespace

// Support ------------------------------------------------------------------------------------

std::string P002::toolKey(eng::Node* tool) {
    ZyBase* base = ZyBase::convertToZyBase(tool);
    return base ? MUtils::getLastKey(base->getUserString()) : std::string();
}

// The common gate for starting anything on a page. pickUp pauses the bar, which closes this gate
// until the release resumes it; for a tool that flies home that is on landing. Every ending of a
// held tool must therefore reach resumeScroll, or no tool could be touched afterwards.
bool P002::isCanClick() const {
    return m_scrollHolder && m_scrollHolder->isEnabled() && m_scroll && m_scroll->isEnabled() &&
           !m_scroll->isScrollPaused();
}

void P002::showScrollItemShadow(eng::Node* tool, bool visible) {
    // A tool's user data is its shadow, stored by prepareTool. Fruit slices are prepared with
    // none, and later keep the eye slot they lie on in the same field, so do not call this for a
    // slice that has landed: it would switch the slot instead.
    if (auto* shadow = tool ? static_cast<eng::Node*>(tool->getUserData()) : nullptr)
        shadow->setVisible(visible);
}

// Climbs from the tool's parent, not from the tool itself, to the nearest layout. Gives null for a
// null tool or one outside any layout.
ZyLayerJson* P002::pageOf(eng::Node* tool) const {
    for (eng::Node* n = tool ? tool->getParent() : nullptr; n; n = n->getParent())
        if (auto* page = dynamic_cast<ZyLayerJson*>(n)) return page;
    return nullptr;
}

// The working point of a tool is its "draw" child if it has one, else the tool's own position.
// Without a target node the result is in the scene layout's space, which is what the drawing
// offsets and particle calls here expect.
eng::Vec2 P002::getToolDrawPos(eng::Node* tool, eng::Node* node) {
    if (!node) node = getSceneJson();
    eng::Node* at = tool->getChildByName("draw");
    if (at) return MUtils::getNodePosition(at, node);
    return MUtils::getNodePosition(tool, node);
}

// The result is in the tool's own space, unlike getToolDrawPos. Without a "particle" child it is
// the middle of the tool: a 100 by 60 tool gives (50, 30).
eng::Vec2 P002::getToolParticlePos(eng::Node* tool) {
    if (eng::Node* at = tool->getChildByName("particle")) return at->getPosition();
    const eng::Size size = tool->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

// Acts only while the badge still shows, so the stored state is written once and not on each
// click. The stored key joins the tool key and the node name: a mask brush with role "spa:mask"
// and name "001" gives "mask:001". Renaming a brush would therefore lose its record.
void P002::removeNewBadge(eng::Node* item) {
    eng::Node* badge = item ? item->getChildByName("new") : nullptr;
    if (!badge || !badge->isVisible()) return;
    badge->setVisible(false); // not removed: its page's layout still names it
    MUtils::setNewSprite(toolKey(item) + ":" + item->getName(), false);
}

// The tool's user ref holds its running effect, and a tool that has one gets no second.
// stopParticle must clear that field before another effect can start.
void P002::attachParticle(eng::Node* tool, const std::string& plist, eng::Node* at) {
    auto* base = ZyBase::convertToZyBase(tool);
    if (!base || base->getUserRef()) return;
    if (eng::ParticleSystem* effect =
            MUtils::createFollowParticle(getSceneJson(), plist, kHeldZOrder, at ? at : tool))
        base->setUserRef(effect);
}

void P002::stopParticle(eng::Node* tool) {
    auto* base = ZyBase::convertToZyBase(tool);
    if (!base) return;
    if (auto* effect = dynamic_cast<eng::ParticleSystem*>(base->getUserRef())) effect->stopSystem();
    base->setUserRef(nullptr);
}

// The tool itself stays on its page, is hidden by the caller and keeps moving with the finger;
// this copy follows it in the scene layout, above the pages. The old picture goes first because
// the tool has just one user object to hold it. The copy takes no touches of its own, so the tool
// keeps receiving them.
void P002::holdCopyOf(ZySprite* tool) {
    removeHeldPicture(tool);
    ZyBase* copy = tool->cloneToNode(getSceneJson(), kHeldZOrder, false, false);
    if (!copy) return;
    eng::Node* node = copy->nodeInstance();
    node->setVisible(true);
    if (eng::Node* badge = node->getChildByName("new")) badge->removeFromParent();
    copy->setAutoRegisterTouchEventListener(false, true);
    copy->followNode(tool);
    tool->setUserObject(node);
}

// Undoes both sorts of held picture. A copy or a hand sits in the scene layout and is taken out; a
// picture borrowed from the page, such as "sponge_02" or "take", is hidden and put back at its
// saved position. The following is ended first, which also breaks the mutual hold between tool and
// picture. A tool with no picture is left as it is.
void P002::removeHeldPicture(eng::Node* tool) {
    auto* held = dynamic_cast<eng::Node*>(tool->getUserObject());
    if (!held) return;
    const eng::Retained<eng::Node> keep(held); // the user object may be its last hold
    tool->setUserObject(nullptr);
    if (ZyBase* base = ZyBase::convertToZyBase(held)) base->followNode(nullptr);
    if (held->getParent() == getSceneJson()) {
        held->removeFromParent();
    } else {
        held->setVisible(false); // a picture of the page: it stays there
        if (ZyBase* base = ZyBase::convertToZyBase(held)) held->setPosition(base->getSavedPosition());
    }
}

// The hand lives in the bottle's user object, the same field other tools use for their held
// picture, so removeHeldPicture can clear it. It follows the closed bottle, which is hidden by
// then but still moves with the finger.
void P002::showHand(eng::Node* bottle) {
    removeHand(bottle);
    ZySprite* hand = ZySprite::create(kHand);
    if (!hand) return;
    hand->setAutoRegisterTouchEventListener(false, false);
    getSceneJson()->addChild(hand, kHeldZOrder);
    hand->followNode(bottle, {30.f, -40.f});
    bottle->setUserObject(hand);
}

// The kind test matters: for any other tool the user object is its held picture, and this call
// would take that away.
void P002::removeHand(eng::Node* bottle) {
    if (kindOf(bottle) == Kind::Shampoo || kindOf(bottle) == Kind::Conditioner) removeHeldPicture(bottle);
}

void P002::onExit() {
    if (m_scroll) {
        // Walks every page rather than only the current one, since a picture can still be attached
        // to a tool on a page already scrolled away. The effect is stopped before its picture
        // goes, and the base class runs last, after the plain pointers to tools are cleared.
        for (ZyScrollItem* item : m_scroll->getItems()) {
            auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode());
            if (!page) continue;
            for (int i = 0; i < page->getSubNodeCount(); ++i) {
                eng::Node* tool = page->getSubNodeByIndex(i);
                if (!tool || !tool->getUserObject()) continue;
                stopParticle(tool);
                removeHeldPicture(tool);
            }
        }
    }
    m_heldTool = nullptr;
    m_modelTool = nullptr;
    PBase::onExit();
}

// Pages ---------------------------------------------------------------------------------------

void P002::prepareTool(ZySprite* tool, const std::string& role, eng::Node* shadow, bool longPress) {
    // A piece lacking from the layout is skipped, so the rest of its page still works. The same
    // holds for the handles below.
    if (!tool) return;
    tool->setUserString(role);
    tool->setUserData(shadow);
    // The pose saved here is the one that flyHome and releaseTool return to, so a tool must be
    // prepared while it stands at rest with its proper scale and rotation.
    tool->saveCurrentProperties();
    tool->noClickMoveEffect();
    // The touch must also reach the page bar, which scrolls when the drag turns out to be
    // sideways. Swallowing it here would stop the bar from moving when a finger starts on a tool.
    tool->setTouchSwallowsTouches(false);
    tool->setClickAble(true);
    tool->setMoveAble(true);
    tool->setOnTouchAble([this, longPress](eng::Node* n, ZyTouchEvent* e) {
        return onToolTouchAble(static_cast<ZySprite*>(n), e, longPress);
    });
    tool->setOnWillMoveTo(
        [this](eng::Node* n, ZyTouchEvent* e) { return onToolWillMoveTo(static_cast<ZySprite*>(n), e); });
    tool->setOnTouchEnded(
        [this](eng::Node* n, ZyTouchEvent* e) { onToolTouchEnded(static_cast<ZySprite*>(n), e); });
}

// Lets a jar or bowl act for its brush or sponge: the touch is passed on to the target, which then
// goes through its own pick-up, moves and release. The handle itself never moves.
void P002::prepareHandle(ZySprite* handle, ZySprite* target) {
    if (!handle || !target) return;
    handle->noClickMoveEffect();
    handle->setTouchSwallowsTouches(false);
    handle->setClickAble(true);
    handle->setMoveAble(true);
    handle->setOnTouchAble([target](eng::Node* n, ZyTouchEvent* e) {
        // The middle of the handle is lent to the target as its touch area, in world space,
        // because the finger is not on the target itself. A sixth is cut from the left and right
        // and an eighth from the top and bottom: a 120 by 80 box at (300, 100) becomes 80 by 60 at
        // (320, 110).
        eng::Rect box = n->getBoundingBox();
        const eng::Vec2 lower = n->getParent()->convertToWorldSpace(box.origin);
        box = {lower.x + box.size.width / 6.f, lower.y + box.size.height / 8.f, box.size.width * 2.f / 3.f,
               box.size.height * 3.f / 4.f};
        target->setCustomizeTouchRect(box, false);
        if (target->touchBegan(e->touch, nullptr)) return true;
        // A refused touch must give the area back at once, or the target would go on answering
        // touches on the handle.
        target->cancelCustomizeTouchRect();
        return false;
    });
    handle->setOnWillMoveTo([target](eng::Node*, ZyTouchEvent* e) {
        target->touchMoved(e->touch, nullptr);
        return false;
    });
    handle->setOnTouchEnded([target](eng::Node*, ZyTouchEvent* e) {
        // The target may have ended the touch itself, for example on a sideways drag, so it is
        // ended here only if it is still touching. The lent area is given back in both cases.
        if (target->isTouching()) target->touchEnded(e->touch, nullptr);
        target->cancelCustomizeTouchRect();
    });
}

// The closed bottle is the real tool; the opened one is a picture that rocks on the page and is
// clicked to close it again. The closed one takes no long press, so holding it still does not pick
// it up: a click opens it on the page, and a drag takes it along.
void P002::initPageShampoo(ZyLayerJson* page) {
    ZySprite* bottle = page->getSubSprite("shampoo_close");
    prepareTool(bottle, "shampoo", page->getSubNode("shampooShadow"), false);
    if (bottle)
        bottle->setOnClick([this](eng::Node* n, ZyTouchEvent*) { openBottle(static_cast<ZySprite*>(n)); });
    if (ZySprite* opened = page->getSubSprite("shampoo_open")) {
        opened->saveCurrentProperties();
        opened->setVisible(false);
        // Stays off until openBottle shows it, so the hidden picture cannot catch touches meant
        // for the closed bottle.
        opened->setEnabled(false, false);
        opened->setClickAble(true);
        opened->setTouchSwallowsTouches(false);
        opened->noClickMoveEffect();
        opened->setOnTouchAble([this](eng::Node*, ZyTouchEvent*) { return isCanClick(); });
        opened->setOnClick([this](eng::Node* n, ZyTouchEvent*) { doCloseShampoo(n); });
        opened->setOnTouchEnded([this](eng::Node*, ZyTouchEvent*) { m_scroll->resumeScroll(); });
    }
    prepareTool(page->getSubSprite("showerNozzle"), "shower:shampoo", page->getSubNode("showerNozzleShadow"),
                true);
}

// Built like the shampoo page, with the hair wrap added. The shower's role ends in "conditioner",
// which sends washAt down the branch that wipes the conditioner and fades in the rinsed hair.
void P002::initPageConditioner(ZyLayerJson* page) {
    ZySprite* bottle = page->getSubSprite("conditioner_close");
    prepareTool(bottle, "conditioner", page->getSubNode("conditioner_openShadow"), false);
    if (bottle)
        bottle->setOnClick([this](eng::Node* n, ZyTouchEvent*) { openBottle(static_cast<ZySprite*>(n)); });
    if (ZySprite* opened = page->getSubSprite("conditioner_open")) {
        opened->saveCurrentProperties();
        opened->setVisible(false);
        opened->setEnabled(false, false);
        opened->setClickAble(true);
        opened->setTouchSwallowsTouches(false);
        opened->noClickMoveEffect();
        opened->setOnTouchAble([this](eng::Node*, ZyTouchEvent*) { return isCanClick(); });
        opened->setOnClick([this](eng::Node* n, ZyTouchEvent*) { doCloseConditioner(n); });
        opened->setOnTouchEnded([this](eng::Node*, ZyTouchEvent*) { m_scroll->resumeScroll(); });
    }
    prepareTool(page->getSubSprite("showerNozzle"), "shower:conditioner",
                page->getSubNode("showerNozzleShadow"), true);
    prepareTool(page->getSubSprite("kelp"), "kelp", page->getSubNode("kelpShadow"), true);
}

void P002::initPageWash(ZyLayerJson* page) {
    ZySprite* sponge = page->getSubSprite("sponge");
    prepareTool(sponge, "sponge", page->getSubNode("spongeShadow"), true);
    if (ZySprite* handle = page->getSubSprite("facialCleanser")) {
        handle->setUserString("to:sponge");
        prepareHandle(handle, sponge);
    }
    // This picture replaces the sponge while it is held. Its place is saved before use because
    // removeHeldPicture puts it back there; it takes no touches, since the hidden sponge goes on
    // handling the finger.
    if (ZySprite* held = page->getSubSprite("sponge_02")) {
        held->saveCurrentProperties();
        held->setVisible(false);
        held->setAutoRegisterTouchEventListener(false, false);
    }
    prepareTool(page->getSubSprite("showerNozzle"), "shower:cleanser", page->getSubNode("showerNozzleShadow"),
                true);
}

namespace {
// "take" is the towel in the hand. "mess" and "messShadow" stay hidden and only lend their
// textures to the towel and its shadow after use. All three are put out of reach of touches.
void prepareTowelPictures(ZyLayerJson* page) {
    for (const char* name : {"take", "mess", "messShadow"})
        if (ZySprite* s = page->getSubSprite(name)) {
            s->saveCurrentProperties();
            s->setVisible(false);
            s->setAutoRegisterTouchEventListener(false, false);
        }
}
} // namespace

void P002::initPageSteamer(ZyLayerJson* page) {
    prepareTool(page->getSubSprite("steamer"), "steamer", page->getSubNode("steamerShadow"), true);
    prepareTool(page->getSubSprite("neat01"), "neat:steamer", page->getSubNode("neatShadow"), true);
    prepareTowelPictures(page);
}

void P002::initPageMask(ZyLayerJson* page) {
    for (int i = 1; i <= 4; ++i) {
        const std::string nn = twoDigits(i);
        ZySprite* brush = page->getSubSprite("brush" + nn);
        if (!brush) continue;
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        // The node name becomes three digits, so "brush01" is named "001". beginFaceBrush passes
        // this name on to find the matching face picture, and the badge record uses it too.
        brush->setName(name);
        prepareTool(brush, "spa:mask", page->getSubNode("brushShadow" + nn), true);
        brush->setOnClick([this](eng::Node* n, ZyTouchEvent*) {
            removeNewBadge(n);
            MUtils::runActionJump(n, 1);
            Common::sound.play("Spa:spa_011");
            // A click leaves the brush on its page but hands it to the face layer, so the next
            // touch on her face works with this brush through onLayer002TouchAble.
            m_brushLayer->setUserObject(n);
        });
        if (ZySprite* bowl = page->getSubSprite("bowl" + nn)) {
            bowl->setUserString(std::string("to:") + name);
            prepareHandle(bowl, brush);
        }
    }
}

void P002::initPageCuke(ZyLayerJson* page) {
    for (int i = 1; i <= 4; ++i) {
        for (const char* half : {"_01", "_02"}) {
            ZySprite* slice = page->getSubSprite("cuke" + twoDigits(i) + half);
            if (!slice) continue;
            // A slice has no shadow, and its user data starts null on purpose: releaseTool reads
            // null there as "did not land on an eye".
            prepareTool(slice, "spa:cuke", nullptr, true);
            slice->setCustomizeTouchRect(std::string(half) == "_01" ? eng::Rect(-12.f, -20.f, 70.f, 75.f)
                                                                    : eng::Rect(5.f, -20.f, 70.f, 75.f),
                                         true);
        }
    }
}

// The same two tools as on the wash and steamer pages, but the role suffix "mask" gives the shower
// two extras: its horizontal scale is set to 1 while held, and it knocks slices off the eyes.
void P002::initPageClean(ZyLayerJson* page) {
    prepareTool(page->getSubSprite("showerNozzle"), "shower:mask", page->getSubNode("showerNozzleShadow"),
                true);
    prepareTool(page->getSubSprite("neat01"), "neat:mask", page->getSubNode("neatShadow"), true);
    prepareTowelPictures(page);
}

void P002::initPageEye(ZyLayerJson* page) {
    // The closed tweezers are the tool that rests and moves; the open ones are only shown in the
    // hand. pullBrowHair changes the texture of that open picture to mimic a pinch.
    prepareTool(page->getSubSprite("tweezers_close"), "tweezers", page->getSubNode("tweezersShadow"), true);
    if (ZySprite* held = page->getSubSprite("tweezers_open")) {
        held->saveCurrentProperties();
        held->setVisible(false);
        held->setAutoRegisterTouchEventListener(false, false);
    }
    ZySprite* brush = page->getSubSprite("brush");
    prepareTool(brush, "brush", page->getSubNode("brushShadow"), true);
    if (brush) {
        brush->setOnClick([this](eng::Node* n, ZyTouchEvent*) {
            MUtils::runActionJump(n, 1);
            m_brushLayer->setUserObject(n);
        });
    }
    if (ZySprite* jar = page->getSubSprite("cream")) {
        jar->setUserString("to:brush");
        prepareHandle(jar, brush);
    }
}

void P002::initPageCream(ZyLayerJson* page) {
    for (int i = 1; i <= 4; ++i) {
        const std::string nn = twoDigits(i);
        ZySprite* brush = page->getSubSprite("brush" + nn);
        if (!brush) continue;
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        brush->setName(name);
        prepareTool(brush, "spa:cream", page->getSubNode("brushShadow" + nn), true);
        brush->setOnClick([this](eng::Node* n, ZyTouchEvent*) {
            removeNewBadge(n);
            MUtils::runActionJump(n, 1);
            Common::sound.play("Spa:spa_011");
            m_brushLayer->setUserObject(n);
        });
        if (ZySprite* box = page->getSubSprite("box" + nn)) {
            box->setUserString(std::string("to:") + name);
            prepareHandle(box, brush);
        }
    }
}

// Flowers do not use prepareTool because they are never carried: a click or an upward drag
// decorates the scene straight away, and the move callback returns false so that the flower stays
// in its row.
void P002::initPageFlower(ZyLayerJson* page) {
    for (int i = 1; i <= 3; ++i) {
        ZySprite* flower = page->getSubSprite("flower" + twoDigits(i));
        if (!flower) continue;
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        flower->setName(name);
        flower->setUserString("spa:flower");
        flower->saveCurrentProperties();
        flower->noClickMoveEffect();
        flower->setTouchSwallowsTouches(false);
        flower->setClickAble(true);
        flower->setMoveAble(true);
        flower->setOnTouchAble([this](eng::Node*, ZyTouchEvent*) { return isCanClick(); });
        flower->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) {
            auto* base = ZyBase::convertToZyBase(n);
            if (e->isDragOutLeftRight(20.f, 50.f, 2.f)) {
                // The click mark is taken off before the touch is ended, so a sideways drag that
                // only scrolls the bar does not also count as choosing the flower. The upward drag
                // below does the same to avoid choosing it twice.
                e->setIsClick(false);
                base->endThisTouch(e->touch);
            } else if (e->isDragOutUp(30.f, 50.f, 10.f)) {
                onFlowerClick(n, e);
                e->setIsClick(false);
                base->endThisTouch(e->touch);
            }
            return false;
        });
        flower->setOnClick([this](eng::Node* n, ZyTouchEvent* e) { onFlowerClick(n, e); });
    }
}

// The common pattern --------------------------------------------------------------------------

bool P002::onToolTouchAble(ZySprite* tool, ZyTouchEvent* event, bool longPress) {
    // One tool at a time: a held tool keeps all others from starting, on top of the paused bar.
    if (!isCanClick() || m_heldTool) return false;
    if (tool->getActionByTag(kFlyHomeTag)) return false; // still on its way home
    const Kind kind = kindOf(tool);
    // Merely touching the shower closes the bottle open on its page. doCloseTool also disarms the
    // model layer, so a finger on her hair no longer pours while rinsing.
    if (kind == Kind::Shower) {
        const std::string key = toolKey(tool);
        if (key == "shampoo") doCloseShampoo();
        if (key == "conditioner") doCloseConditioner();
    }
    m_pickedUp = false;
    if (longPress) {
        // The touch is held by the timer: released with it, whether it fires or dies with the tool.
        const eng::Retained<eng::Touch> touch(event->touch);
        const eng::Vec2 point = event->point;
        eng::Action* press = tool->runActionDelay(kLongPress, [this, tool, touch, point] {
            // Everything is checked again when the timer fires, because within the 0.2 s the same
            // touch may already have picked the tool up by dragging, the finger may have lifted,
            // or another tool may have been taken.
            if (!m_pickedUp && tool->isTouching() && !m_heldTool) pickUp(tool, touch.get(), point);
        });
        if (press) press->setTag(kLongPressTag);
    }
    return true;
}

bool P002::onToolWillMoveTo(ZySprite* tool, ZyTouchEvent* event) {
    // Until the tool is held, each move only decides between scrolling and picking up, and returns
    // false so that the tool stays in its place. Up or down picks it up; sideways kills the
    // long-press timer and gives the touch up to the bar.
    if (!m_pickedUp || m_heldTool != tool) {
        if (m_scroll->isScrollPaused()) return false;
        if (event->isDragOutLeftRight(20.f, 50.f, 2.f)) {
            // The page bar scrolls instead.
            event->setIsClick(false);
            tool->stopActionByTag(kLongPressTag);
            tool->endThisTouch(event->touch);
        } else if (event->isDragOutUpDown(30.f, 50.f, 10.f) && !m_heldTool) {
            pickUp(tool, event->touch, event->point);
        }
        return false;
    }
    // Held: under the finger.
    event->point = touchIn(tool->getParent(), event->touch);
    applyTool(tool, event);
    return true;
}

void P002::onToolTouchEnded(ZySprite* tool, ZyTouchEvent* event) {
    // Must come first: a quick tap ends before the timer fires, and a timer left running could
    // pick up the tool during a later touch.
    tool->stopActionByTag(kLongPressTag);
    if (m_pickedUp && m_heldTool == tool) {
        releaseTool(tool, event);
        m_pickedUp = false;
        m_heldTool = nullptr;
        return;
    }
    if (m_heldTool) return; // another tool is held
    // The kinds listed here have click handlers of their own with a jump inside, so they are left
    // out to avoid jumping twice. For the others a tap is just a hop from the rest position;
    // actions are stopped first so that quick taps do not start from the middle of an earlier hop.
    if (event->isClick() && kindOf(tool) != Kind::Shampoo && kindOf(tool) != Kind::Conditioner &&
        kindOf(tool) != Kind::MaskBrush && kindOf(tool) != Kind::CreamBrush &&
        kindOf(tool) != Kind::EyeBrush) {
        tool->stopAllActions();
        tool->setPosition(tool->getSavedPosition());
        MUtils::runActionJump(tool, 1);
        Common::sound.play("Spa:spa_011");
    }
}

// Reached from the long press and from the drag. It marks the tool as held, pauses the bar and
// clears old actions before the tool's own set-up. Each kind must leave a held picture in the user
// object, since the tool itself is hidden below.
void P002::pickUp(ZySprite* tool, eng::Touch* touch, const eng::Vec2& point) {
    m_pickedUp = true;
    m_heldTool = tool;
    tool->setIsClick(false);
    m_scroll->pauseScroll();
    tool->stopAllActions();
    removeNewBadge(tool);
    const Kind kind = kindOf(tool);
    // The shower does its whole set-up in onShowerTouchTimer, including the closing of the eyes
    // and the reward, so returning here keeps addCloseValue from running twice for one pick-up.
    if (kind == Kind::Shower) {
        onShowerTouchTimer(tool, touch);
        return;
    }
    tool->runActionMoveTo(0.1f, point);
    Common::sound.play("Spa:spa_011");
    removeHeldPicture(tool);
    ZyLayerJson* page = pageOf(tool);
    eng::Node* eyes = m_girl->getSubNode("eyeClose");
    switch (kind) {
    case Kind::Shampoo:
    case Kind::Conditioner:
        takeBottle(tool, touch);
        break;
    case Kind::Kelp:
        doCloseConditioner();
        holdCopyOf(tool);
        break;
    case Kind::Sponge:
        // Borrows a picture from the page instead of copying the tool. It is shown, made to follow
        // the hidden tool and kept in the user object, where removeHeldPicture finds it and
        // returns it to the page. The towel and tweezers do the same.
        if (ZySprite* held = page->getSubSprite("sponge_02")) {
            held->setVisible(true);
            held->followNode(tool);
            tool->setUserObject(held);
        }
        break;
    case Kind::Steamer:
        holdCopyOf(tool);
        attachParticle(tool, "particles/spa_water_001.plist", tool->getChildByName("draw"));
        Common::sound.play("Spa:spa_005");
        break;
    case Kind::Towel:
        if (ZySprite* held = page->getSubSprite("take")) {
            held->setVisible(true);
            held->followNode(tool);
            tool->setUserObject(held);
        }
        // The towel wipes rather than paints: both the soot and the face mask are set as the
        // renders to be cleared. The 50 up in the pen offset matches the 50 added to the draw
        // point in applyTool, so the rubbing sound is tested where the towel wipes.
        m_faceDrawing->clearRenderData();
        m_faceDrawing->setBeClearedRender(RenderType::Soot, RenderType::FaceMask);
        m_faceDrawing->setCanvasPen(kPen, {0.f, 50.f}, 3.f);
        m_faceDrawing->doCanvasTouchBegan(touch);
        break;
    case Kind::MaskBrush:
    case Kind::CreamBrush:
    case Kind::EyeBrush:
        beginFaceBrush(tool, touch,
                       kind == Kind::MaskBrush    ? "mask"
                       : kind == Kind::CreamBrush ? "cream"
                                                  : "brush");
        holdCopyOf(tool);
        break;
    case Kind::Cuke: {
        holdCopyOf(tool);
        if (auto* held = dynamic_cast<eng::Sprite*>(tool->getUserObject())) {
            std::string file = tool->getTexture() ? tool->getTexture()->getPath() : std::string();
            // The held copy changes to the picture whose path has "cukeTake01" in place of the
            // first "cuke01". A path without that text is set again unchanged.
            replaceFirst(file, "cuke01", "cukeTake01");
            if (!file.empty()) held->setTexture(file);
        }
        break;
    }
    case Kind::Tweezers:
        if (ZySprite* held = page->getSubSprite("tweezers_open")) {
            held->setVisible(true);
            held->followNode(tool);
            tool->setUserObject(held);
        }
        break;
    default:
        holdCopyOf(tool);
        break;
    }
    // The bottles are left out because openBottle, called through takeBottle, has already hidden
    // the closed bottle and its shadow.
    if (kind != Kind::Shampoo && kind != Kind::Conditioner) {
        tool->setVisible(false);
        showScrollItemShadow(tool, false);
    }
    // Her eyes shut for work on hair and face, but stay open for the wrap, the tweezers, the eye
    // brush and the slices. releaseTool opens them again for the kinds that closed them, the
    // wrap's landing aside.
    if (eyes && kind != Kind::Kelp && kind != Kind::Tweezers && kind != Kind::EyeBrush && kind != Kind::Cuke)
        eyes->setVisible(true);
    addCloseValue();
}

// The tool moves and turns back to its saved pose while still hidden, and the held picture goes
// along because it follows the tool. Only on landing is the picture removed, the tool and its
// shadow shown and the bar resumed; `arrived` runs last, when the tool is back in view.
void P002::flyHome(ZySprite* tool, std::function<void()> arrived) {
    stopParticle(tool);
    // The short move begun at pick-up could still be running and would pull the tool away from its
    // way home.
    tool->stopAllActions();
    eng::Action* home = tool->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveTo::create(kFlyHome, tool->getSavedPosition()),
                              eng::RotateTo::create(kFlyHome, tool->getSavedRotation())),
        eng::Call::create([this, tool, arrived] {
            removeHeldPicture(tool);
            tool->setVisible(true);
            showScrollItemShadow(tool, true);
            m_scroll->resumeScroll();
            if (arrived) arrived();
        })));
    if (home) home->setTag(kFlyHomeTag);
}

void P002::releaseTool(ZySprite* tool, ZyTouchEvent* event) {
    eng::Node* eyes = m_girl->getSubNode("eyeClose");
    eng::Node* faceRect = m_girl->getSubNode("faceRect");
    // Foam bubbles are the children counted here. While some are left, the sponge and the shower
    // leave her eyes closed on release.
    const bool foamLeft = faceRect && faceRect->getChildrenCount() > 0;
    ZyLayerJson* page = pageOf(tool);
    switch (kindOf(tool)) {
    case Kind::Shampoo:
    case Kind::Conditioner:
        // Bottles do not fly home. The hidden closed bottle jumps to its rest place, the opened
        // one goes on rocking on the page, and the bottle is handed to the model layer so that a
        // touch on her hair can go on pouring.
        if (kindOf(tool) == Kind::Conditioner) m_hairDrawing->doCanvasTouchEnded(event->touch);
        m_scroll->resumeScroll();
        removeHand(tool);
        tool->stopAllActions();
        tool->setPosition(tool->getSavedPosition());
        if (eyes) eyes->setVisible(false);
        m_modelLayer->setUserObject(tool);
        return;
    case Kind::Shower: {
        stopParticle(tool);
        Common::sound.stop("Spa:spa_003");
        const std::string key = toolKey(tool);
        MDrawing* layer = (key == "conditioner") ? m_hairDrawing : m_faceDrawing;
        // The shampoo shower only removes foam nodes and never began a canvas stroke, so there is
        // none to end. For the others, wash mode was switched on at pick-up and must go off here,
        // or the next brush stroke would start in it.
        if (key != "shampoo" && layer) {
            layer->doCanvasTouchEnded(event->touch);
            layer->setWashModeEnable(false);
        }
        // Undoes the horizontal scale that the mask page's shower got when it was picked up.
        tool->setScaleX(tool->getSavedScaleX());
        flyHome(tool);
        if (eyes && !foamLeft) eyes->setVisible(false);
        return;
    }
    case Kind::Kelp:
        // The wrap has reached her head: the loose hair and the remaining conditioner go, and the
        // wrapped hair "hair03" appears. The tool is put back at rest but stays hidden, because it
        // is now on her; showKelp brings it back when a bottle or shower is taken. Missing the
        // head leads to the ordinary flight home.
        if (m_kelpOnHead) {
            m_kelpOnHead = false;
            for (const char* name : {"hair01", "hair02"})
                if (eng::Node* n = m_girl->getSubNode(name)) n->setVisible(false);
            m_hairDrawing->clearRender(RenderType::ConditionerWater);
            if (eng::Node* hair03 = m_girl->getSubNode("hair03")) {
                hair03->setVisible(true);
                Common::sound.play("Spa:spa_014");
                MUtils::runActionParticle(getSceneJson(), "particles/spa_001.plist",
                                          MUtils::getNodePosition(hair03, getSceneJson()), kEffectZOrder);
            }
            removeHeldPicture(tool);
            tool->stopAllActions();
            tool->setPosition(tool->getSavedPosition());
            tool->setRotation(tool->getSavedRotation());
            m_scroll->resumeScroll();
            return;
        }
        flyHome(tool);
        return;
    case Kind::Sponge:
        flyHome(tool);
        if (eyes && !foamLeft) eyes->setVisible(false);
        return;
    case Kind::Steamer:
        Common::sound.stop("Spa:spa_005");
        flyHome(tool);
        if (eyes) eyes->setVisible(false);
        return;
    case Kind::Towel:
        m_faceDrawing->doCanvasTouchEnded(event->touch);
        // The soiled textures are set on landing, when the tool itself comes into view again;
        // during the flight the "take" picture is what the player sees. A missing texture leaves
        // the towel or its shadow as it was.
        flyHome(tool, [tool, page] {
            // The towel stays soiled.
            if (!page) return;
            auto* mess = dynamic_cast<eng::Sprite*>(page->getSubNode("mess"));
            auto* messShadow = dynamic_cast<eng::Sprite*>(page->getSubNode("messShadow"));
            if (mess && mess->getTexture()) tool->setTexture(mess->getTexture());
            auto* shadow = static_cast<eng::Node*>(tool->getUserData());
            if (auto* s = dynamic_cast<eng::Sprite*>(shadow); s && messShadow && messShadow->getTexture())
                s->setTexture(messShadow->getTexture());
        });
        if (eyes) eyes->setVisible(false);
        return;
    case Kind::MaskBrush:
    case Kind::CreamBrush:
    case Kind::EyeBrush:
        endFaceBrush(tool, event->touch);
        flyHome(tool);
        if (eyes && kindOf(tool) != Kind::EyeBrush) eyes->setVisible(false);
        return;
    case Kind::Cuke: {
        tool->stopAllActions();
        tool->setPosition(tool->getSavedPosition());
        tool->setScale(0.f);
        tool->setVisible(false);
        // Null user data means the slice missed both eyes: its copy falls and the slice grows back
        // on the page from scale 0. Otherwise putSliceOnEye has stored the slot there, and the
        // page slice stays hidden while it lies on the eye.
        if (!tool->getUserData()) {
            if (auto* held = dynamic_cast<eng::Node*>(tool->getUserObject())) {
                // The copy must stop following the slice, or it would be held to the slice's place
                // instead of falling. Clearing the user object next keeps the removeHeldPicture
                // call below from deleting the copy in mid-fall.
                if (ZyBase* copy = ZyBase::convertToZyBase(held)) copy->followNode(nullptr);
                const eng::Retained<eng::Node> keep(held); // the user object may be its last hold
                tool->setUserObject(nullptr);
                MUtils::runActionFalling(held);
            }
            tool->setVisible(true);
            tool->runAction(eng::ScaleTo::create(0.2f, tool->getSavedScaleX(), tool->getSavedScaleY()));
        } else {
            Common::sound.play("Spa:spa_007");
        }
        removeHeldPicture(tool);
        m_scroll->resumeScroll();
        return;
    }
    case Kind::Tweezers:
        flyHome(tool);
        return;
    default:
        flyHome(tool);
        if (eyes) eyes->setVisible(false);
        return;
    }
}

// Runs for each move of a held tool, whether it was dragged from its page or taken up again by a
// touch on the face. Moves come very often, so most branches first pass a canClick gate with a
// name and an interval; branches that use the same name share one gate.
void P002::applyTool(ZySprite* tool, ZyTouchEvent* event) {
    eng::Touch* touch = event->touch;
    ZyLayerJson* scene = getSceneJson();
    switch (kindOf(tool)) {
    case Kind::Shampoo:
        addShampooBubble(tool);
        break;
    case Kind::Conditioner:
        if (!ZyUtils::canClick("conditioner", 100)) break;
        // The stroke goes on even away from the hair; only the foam, the sound and the working-in
        // below need the bottle over "hair01".
        m_hairDrawing->doCanvasTouchMoved(touch);
        if (onPicture(m_girl->getSubNode("hair01"),
                      tool->getParent()->convertToWorldSpace(tool->getPosition()), 20.f)) {
            if (!scene->getChildByName(kFoamParticle))
                MUtils::runActionParticle(scene, kFoamParticle, getToolDrawPos(tool), kEffectZOrder);
            if (!Common::sound.isPlaying("Spa:spa_004")) Common::sound.play("Spa:spa_004");
            // Conditioner counts as worked in when the bottle is over the hair more than 500 ms
            // after the stroke began: begun at 10000, a move at 10500 is too early and one at
            // 10501 counts. The flag outlives the release, since the shower needs it later to show
            // the rinsed hair.
            if (ZyUtils::millisecond() - m_conditionerTouchStart > 500) m_conditionerWorkedIn = true;
        }
        break;
    case Kind::Shower:
        washAt(tool, toolKey(tool), touch);
        break;
    case Kind::Kelp: {
        eng::Node* hair03 = m_girl->getSubNode("hair03");
        if (!hair03) break;
        // The head is taken as a point 200 above the wrapped hair's position, and the test is the
        // distance from it to the nearest point of the wrap's box. With a box from (100, 400) to
        // (300, 600), a head at (350, 700) is about 112 away and counts; one at (450, 700) is
        // about 180 away and does not. A head inside the box gives 0.
        const eng::Vec2 centre = MUtils::getNodePosition(hair03, scene) + eng::Vec2(0.f, 200.f);
        eng::Rect box = tool->getBoundingBox();
        box.origin = MUtils::getPositionFromTo(box.origin, scene, tool->getParent());
        const float nx = std::clamp(centre.x, box.getMinX(), box.getMaxX());
        const float ny = std::clamp(centre.y, box.getMinY(), box.getMaxY());
        m_kelpOnHead = std::hypot(centre.x - nx, centre.y - ny) <= 150.f;
        // The wrap goes on as soon as it is near enough, without waiting for the finger to lift.
        // The touch is ended for the tool and for the bar, and releaseTool reads the flag set
        // above.
        if (m_kelpOnHead) {
            tool->endThisTouch(touch);
            m_scroll->endThisTouch(touch);
        }
        break;
    }
    case Kind::Sponge: {
        if (!ZyUtils::canClick("cleanser", 20)) break;
        const eng::Vec2 world = tool->getParent()->convertToWorldSpace(tool->getPosition());
        if (!onPicture(m_girl->getSubNode("facial"), world, 20.f)) break;
        eng::Node* faceRect = m_girl->getSubNode("faceRect");
        // At 300 bubbles no more are made, though the sound goes on. Each starts clear and at
        // scale 0.2 and grows to 0.8 plus a tenth of the random draw: a draw of 5 gives 1.3. Being
        // children of "faceRect", they are what the shower rinses and what keeps her eyes shut.
        if (faceRect && faceRect->getChildrenCount() < kFaceFoamLimit) {
            if (eng::Sprite* foam = eng::Sprite::create(kFaceFoam)) {
                foam->setPosition(faceRect->convertToNodeSpace(world));
                foam->setScale(0.2f);
                foam->setRotation(float(ZyUtils::randomInt(360)));
                foam->setOpacity(0);
                faceRect->addChild(foam);
                foam->runAction(eng::Together::create(
                    eng::FadeIn::create(0.3f),
                    eng::ScaleTo::create(0.3f, 0.8f + 0.1f * float(ZyUtils::randomInt(16)))));
            }
            if (!scene->getChildByName(kFoamParticle))
                MUtils::runActionParticle(scene, kFoamParticle, getToolDrawPos(tool), kEffectZOrder);
        }
        if (!Common::sound.isPlaying("Spa:spa_002")) Common::sound.play("Spa:spa_002");
        break;
    }
    case Kind::Steamer: {
        if (!ZyUtils::canClick("streamer", 20)) break;
        // Steam is taken to hit 80 above the draw point. The same point serves for the test and
        // for the drop, changed into her space because addWater adds the drop to her.
        const eng::Vec2 at = getToolDrawPos(tool) + eng::Vec2(0.f, 80.f);
        if (onPicture(m_girl->getSubNode("facial"), scene->convertToWorldSpace(at), 20.f))
            addWater(MUtils::getPositionFromTo(at, m_girl, scene));
        break;
    }
    case Kind::Towel: {
        m_faceDrawing->doCanvasTouchMoved(touch);
        const eng::Vec2 at = getToolDrawPos(tool) + eng::Vec2(0.f, 50.f);
        if (onPicture(m_girl->getSubNode("faceMask"), scene->convertToWorldSpace(at), 20.f) &&
            !Common::sound.isPlaying("Spa:spa_006"))
            Common::sound.play("Spa:spa_006");
        break;
    }
    case Kind::MaskBrush:
    case Kind::CreamBrush:
    case Kind::EyeBrush: {
        const Kind kind = kindOf(tool);
        const char* gate = kind == Kind::MaskBrush ? "mask" : kind == Kind::CreamBrush ? "cream" : "eyeCream";
        // The eye brush passes no gate here, so it draws on each move it is given. Leaving at this
        // point skips the canvas as well as the sound.
        if (kind != Kind::EyeBrush && !ZyUtils::canClick(gate, 20)) break;
        const eng::Vec2 at = getToolDrawPos(tool);
        const eng::Vec2 world = scene->convertToWorldSpace(at);
        // Makes the stroke land at the brush's tip instead of under the finger. With the tip at
        // (320, 410) and the finger at (300, 380) the offset is (20, 30). It is worked out on each
        // move, as the brush may still be turning or catching up.
        m_faceDrawing->setDrawingOffset(at - touchIn(scene, touch));
        if (kind == Kind::MaskBrush) {
            // Mask and cream draw only where the tip is on the face picture; leaving early skips
            // the canvas move. The eye brush draws anywhere, and its hit test decides only about
            // the sound.
            if (!onPicture(m_girl->getSubNode("faceMask"), world, 10.f)) break;
            if (!Common::sound.isPlaying("Spa:spa_006")) Common::sound.play("Spa:spa_006");
        } else if (kind == Kind::CreamBrush) {
            if (!onPicture(m_girl->getSubNode("facial"), world, 10.f)) break;
            if (!Common::sound.isPlaying("Spa:spa_010")) Common::sound.play("Spa:spa_010");
            // Counts just the strokes that touched her face, so a brush waved beside it leaves the
            // count at 0 and endFaceBrush sinks nothing in.
            ++m_creamStrokes;
        } else if (onPicture(m_girl->getSubNode("faceMask"), world, 10.f) &&
                   !Common::sound.isPlaying("Spa:spa_009")) {
            Common::sound.play("Spa:spa_009");
        }
        m_faceDrawing->doCanvasTouchMoved(touch);
        break;
    }
    case Kind::Cuke:
        putSliceOnEye(tool, touch);
        break;
    case Kind::Tweezers:
        pullBrowHair(tool);
        break;
    default:
        break;
    }
}

// Bottles -------------------------------------------------------------------------------------

void P002::runActionMoveAndRotate(eng::Node* bottle) {
    // The lift goes to a fixed point 30 above the saved place, so opening the bottle again and
    // again does not raise it further. The rocking turns by -5, +10 and -5 degrees, which adds up
    // to 0, so it swings evenly about its start however long it runs.
    auto* base = ZyBase::convertToZyBase(bottle);
    if (!base) return;
    bottle->stopAllActions();
    bottle->runAction(eng::MoveTo::create(0.2f, base->getSavedPosition() + eng::Vec2(0.f, 30.f)));
    eng::Action* rock = bottle->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(0.5f, -5.f), eng::RotateBy::create(1.f, 10.f),
                              eng::RotateBy::create(0.5f, -5.f))));
    if (rock) rock->setTag(kRockTag);
}

// Swaps the closed bottle for its opened picture, for a click and for a drag alike. The picture is
// found by name, so the two must differ only in that word: "shampoo_close" leads to
// "shampoo_open".
void P002::openBottle(ZySprite* closed) {
    ZyLayerJson* page = pageOf(closed);
    if (!page) return;
    std::string key = closed->getName();
    replaceFirst(key, "close", "open");
    closed->setVisible(false);
    showScrollItemShadow(closed, false);
    if (ZySprite* opened = page->getSubSprite(key)) {
        opened->setVisible(true);
        opened->setEnabled(true, false);
        runActionMoveAndRotate(opened);
    }
    Common::sound.play("Spa:spa_011");
    // It is the closed bottle that goes to the model layer, and its being hidden is what tells
    // onLayerTouchAble that the bottle is open.
    m_modelLayer->setUserObject(closed);
}

void P002::takeBottle(ZySprite* bottle, eng::Touch* touch) {
    const bool conditioner = kindOf(bottle) == Kind::Conditioner;
    // Pouring works on the loose hair, so a rinsed or wrapped look from an earlier round is taken
    // off first. "hair01" must be visible again before foam is added to it.
    if (eng::Node* n = m_girl->getSubNode("hair01")) n->setVisible(true);
    for (const char* name : {"hair02", "hair03"})
        if (eng::Node* n = m_girl->getSubNode(name)) n->setVisible(false);
    openBottle(bottle);
    showHand(bottle);
    if (conditioner) {
        // The wrap may still be on her head from before; as her hair is loose again it has to be
        // back on its page.
        showKelp();
        beginHairStroke(touch, 3.5f);
    }
}

void P002::beginHairStroke(eng::Touch* touch, float penSize) {
    if (!m_hairDrawing) return;
    m_hairDrawing->setEnabled(true, false);
    // Old stroke data goes first, then the pen, picture and render type are set, and only then
    // does the stroke begin, so that its first point already uses them. The time taken last starts
    // the 500 ms after which the conditioner counts as worked in.
    m_hairDrawing->clearRenderData();
    m_hairDrawing->setCanvasPen(kPen, {0.f, 0.f}, penSize);
    m_hairDrawing->setCurSpriteImage(m_girl->getSubSprite("conditionerWater"));
    m_hairDrawing->setCurRenderType(RenderType::ConditionerWater);
    m_hairDrawing->doCanvasTouchBegan(touch);
    m_conditionerTouchStart = ZyUtils::millisecond();
}

// Takes the opened picture, not the closed bottle. It is disabled at once so that a second click
// cannot restart the closing, then moves back in 0.2 s, hides, and only then does the closed
// bottle appear, so the two are not seen together.
void P002::doCloseTool(eng::Node* bottle) {
    auto* opened = dynamic_cast<ZySprite*>(bottle);
    if (opened && opened->isVisible()) {
        opened->setEnabled(false, false);
        opened->stopAllActions();
        ZyLayerJson* page = pageOf(opened);
        std::string key = opened->getName();
        replaceFirst(key, "open", "close");
        opened->runAction(eng::Sequence::create(
            eng::Together::create(eng::MoveTo::create(0.2f, opened->getSavedPosition()),
                                  eng::RotateTo::create(0.2f, opened->getSavedRotation())),
            eng::Hide::create(), eng::Call::create([this, page, key] {
                if (ZySprite* closed = page ? page->getSubSprite(key) : nullptr) {
                    closed->setPosition(closed->getSavedPosition());
                    closed->setVisible(true);
                    showScrollItemShadow(closed, true);
                    removeHand(closed);
                }
            })));
    }
    // Done even when the bottle is null or already closed, so after this call a touch on her hair
    // pours nothing.
    m_modelLayer->setUserObject(nullptr);
}

// Called without a bottle by the shower, it finds the opened one on its own page. If the page or
// the bottle is not there, doCloseTool still disarms the model layer.
void P002::doCloseShampoo(eng::Node* bottle) {
    if (!bottle)
        if (ZyLayerJson* page = getPage("page02")) bottle = page->getSubSprite("shampoo_open");
    doCloseTool(bottle);
}

void P002::doCloseConditioner(eng::Node* bottle) {
    if (!bottle)
        if (ZyLayerJson* page = getPage("page03")) bottle = page->getSubSprite("conditioner_open");
    doCloseTool(bottle);
}

void P002::addShampooBubble(eng::Node* bottle) {
    if (!ZyUtils::canClick("shampoo", 20)) return;
    auto* hair = dynamic_cast<eng::Sprite*>(m_girl->getSubNode("hair01"));
    if (!hair) return;
    // Point and foam are both in the hair's own space. The foam hangs on "hair01", so it hides and
    // shows with that hair, and washAt looks for it there.
    const eng::Vec2 point = MUtils::getNodePosition(bottle, hair);
    if (!MUtils::isSpriteInSpriteByPixel(point, hair, 20.f)) return;
    // The limit counts all children of the hair, so no bubble is added from the 500th on until
    // some are rinsed. The sound below plays regardless.
    if (hair->getChildrenCount() < kHairFoamLimit) {
        if (eng::Sprite* foam = eng::Sprite::create(kHairFoam)) {
            foam->setPosition(point);
            foam->setScale(0.2f);
            foam->setRotation(float(ZyUtils::randomInt(360)));
            foam->setOpacity(0);
            hair->addChild(foam);
            foam->runAction(eng::Together::create(
                eng::FadeIn::create(0.3f),
                eng::ScaleTo::create(0.3f, 0.8f + 0.1f * float(ZyUtils::randomInt(16)))));
        }
        ZyLayerJson* scene = getSceneJson();
        if (!scene->getChildByName(kFoamParticle))
            MUtils::runActionParticle(scene, kFoamParticle, MUtils::getNodePosition(bottle, scene),
                                      kEffectZOrder);
    }
    if (!Common::sound.isPlaying("Spa:spa_002")) Common::sound.play("Spa:spa_002");
}

void P002::showKelp() {
    ZyLayerJson* page = getPage("page03");
    ZySprite* kelp = page ? page->getSubSprite("kelp") : nullptr;
    // A wrap already on its page is left alone, which lets each bottle or shower pick-up call this
    // freely.
    if (!kelp || kelp->isVisible()) return;
    kelp->setVisible(true);
    showScrollItemShadow(kelp, true);
}

void P002::hideKelp() {
    ZyLayerJson* page = getPage("page03");
    ZySprite* kelp = page ? page->getSubSprite("kelp") : nullptr;
    // Leaving early when the wrap is already hidden also keeps the sound from playing when nothing
    // disappears.
    if (!kelp || !kelp->isVisible()) return;
    kelp->setVisible(false);
    showScrollItemShadow(kelp, false);
    Common::sound.play("Spa:spa_014");
}

// The shower ----------------------------------------------------------------------------------

void P002::onShowerTouchTimer(eng::Node* tool, eng::Touch* touch) {
    auto* nozzle = dynamic_cast<ZySprite*>(tool);
    if (!nozzle) return;
    const std::string key = toolKey(nozzle);
    auto show = [this](const char* name, bool on) {
        if (eng::Node* n = m_girl->getSubNode(name)) n->setVisible(on);
    };
    // The shower uses the hair canvas to clear the conditioner instead of painting. Wash mode
    // stays on for the whole drag and is switched off in releaseTool.
    if (key == "conditioner" && m_hairDrawing) {
        m_hairDrawing->clearRenderData();
        m_hairDrawing->setCanvasPen(kPen, {0.f, 0.f}, 0.01f);
        m_hairDrawing->setBeClearedRender(RenderType::ConditionerWater, RenderType::None);
        m_hairDrawing->setWashModeEnable(true);
        m_hairDrawing->doCanvasTouchBegan(touch);
    }
    // Both hair showers start from the loose hair and bring the wrap back to its page. The rinsed
    // "hair02" is hidden here so that washAt can fade it in again.
    if (key == "conditioner" || key == "shampoo") {
        show("hair01", true);
        show("hair02", false);
        show("hair03", false);
        showKelp();
    }
    if ((key == "cleanser" || key == "mask") && m_faceDrawing) {
        m_faceDrawing->clearRenderData();
        m_faceDrawing->setCanvasPen(kPen, {0.f, 0.f}, 0.01f);
        m_faceDrawing->setBeClearedRender(RenderType::Soot, RenderType::FaceMask);
        m_faceDrawing->setWashModeEnable(true);
        m_faceDrawing->doCanvasTouchBegan(touch);
    }
    // Has to come before the copy is made, since the copy is what the player sees in the hand.
    if (key == "mask") nozzle->setScaleX(1.f);
    nozzle->stopAllActions();
    // The nozzle is held up and to the left of the finger, so the finger does not cover the place
    // being rinsed.
    nozzle->runActionMoveTo(0.1f, touchIn(nozzle->getParent(), touch) + eng::Vec2(-50.f, 50.f));
    holdCopyOf(nozzle);
    nozzle->setVisible(false);
    showScrollItemShadow(nozzle, false);
    attachParticle(nozzle, "particles/spa_shower.plist", nozzle->getChildByName("particle"));
    Common::sound.play("Spa:spa_003");
    if (eng::Node* eyes = m_girl->getSubNode("eyeClose")) eyes->setVisible(true);
    addCloseValue();
}

void P002::washAt(eng::Node* nozzle, const std::string& key, eng::Touch* touch) {
    ZyLayerJson* scene = getSceneJson();
    // After shampoo there is nothing on a canvas to wash: rinsing means removing the foam nodes on
    // the hair. Bubbles nearer than 150 to the nozzle's draw point shrink and remove themselves;
    // those already shrinking carry the tag and are passed over, so their shrinking is not begun
    // again.
    if (key == "shampoo") {
        if (!ZyUtils::canClick("rinse", 50)) return;
        eng::Node* hair = m_girl->getSubNode("hair01");
        if (!hair) return;
        const eng::Vec2 at = getToolDrawPos(nozzle, hair);
        // The bubbles are gathered first and given their actions afterwards, so the hair's child
        // list is only read while it is being walked.
        std::vector<eng::Node*> rinsed;
        for (eng::Node* foam : hair->getChildren())
            if (foam->getPosition().distance(at) < 150.f && !foam->getActionByTag(kFlyHomeTag))
                rinsed.push_back(foam);
        for (eng::Node* foam : rinsed) {
            eng::Action* away = foam->runAction(
                eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.f), eng::Remove::create()));
            if (away) away->setTag(kFlyHomeTag);
        }
        return;
    }
    if (key == "conditioner") {
        if (!ZyUtils::canClick("conditioner", 100)) return;
        // This wipes the conditioner at each pass, worked in or not. The rinsed hair below appears
        // only if it was worked in, so showering untreated hair changes nothing about its look.
        m_hairDrawing->setDrawingOffset(getToolDrawPos(nozzle) - touchIn(scene, touch));
        m_hairDrawing->doCanvasTouchMoved(touch);
        if (!m_conditionerWorkedIn) return;
        auto* hair02 = dynamic_cast<eng::Sprite*>(m_girl->getSubNode("hair02"));
        eng::Node* hair01 = m_girl->getSubNode("hair01");
        if (!hair02) return;
        if (!hair02->isVisible()) {
            hair02->setOpacity(0);
            hair02->setVisible(true);
        }
        // Each pass adds 10 to the rinsed hair's opacity, with 245 and above going straight to
        // 255. From 0 it reaches 240 on pass 24 and 250 on pass 25; that is the first value over
        // 240, so the loose hair is switched off there.
        const int opacity = hair02->getOpacity() >= 245 ? 255 : hair02->getOpacity() + 10;
        hair02->setOpacity(uint8_t(opacity));
        if (opacity > 240 && hair01 && hair01->isVisible()) {
            hair01->setVisible(false);
            if (ZyBase* base = ZyBase::convertToZyBase(hair01)) {
                // A copy of the loose hair fades out in 0.1 s to soften the switch. The real
                // "hair01" is only hidden, because later pick-ups show it again.
                if (ZyBase* copy = base->cloneToNode(hair01->getParent(), ZyBase::kKeepZOrder, false, true)) {
                    eng::Node* node = copy->nodeInstance();
                    node->setVisible(true);
                    node->runAction(eng::Sequence::create(eng::FadeOut::create(0.1f), eng::Remove::create()));
                }
            }
        }
        return;
    }
    // "cleanser" and "mask": the face.
    if (!ZyUtils::canClick("wash", 50)) return;
    const eng::Vec2 at = getToolDrawPos(nozzle);
    m_faceDrawing->setDrawingOffset(at - touchIn(scene, touch));
    m_faceDrawing->doCanvasTouchMoved(touch);
    if (eng::Node* faceRect = m_girl->getSubNode("faceRect")) {
        // The nozzle point is in the scene's space, while the foam's positions are in that of
        // "faceRect". Without the change the 150 radius would be measured from the wrong place.
        const eng::Vec2 local = MUtils::getPositionFromTo(at, faceRect, scene);
        std::vector<eng::Node*> rinsed;
        for (eng::Node* foam : faceRect->getChildren())
            if (foam->getPosition().distance(local) < 150.f && !foam->getActionByTag(kFlyHomeTag))
                rinsed.push_back(foam);
        for (eng::Node* foam : rinsed) {
            eng::Action* away = foam->runAction(
                eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.f), eng::Remove::create()));
            if (away) away->setTag(kFlyHomeTag);
        }
    }
    if (onPicture(m_girl->getSubNode("facial"), scene->convertToWorldSpace(at), 20.f))
        addWater(MUtils::getPositionFromTo(at, m_girl, scene));
    // Only the shower of the mask page knocks slices off the eyes; the cleanser's leaves them. The
    // point goes over in the scene's space, as knockSlicesUnder expects.
    if (key == "mask") knockSlicesUnder(at);
}

void P002::knockSlicesUnder(const eng::Vec2& point) {
    ZyLayerJson* scene = getSceneJson();
    for (const char* name : {"cuke01", "cuke02"}) {
        ZySprite* slot = m_girl->getSubSprite(name);
        if (!slot || !slot->isVisible()) continue;
        eng::Rect box = slot->getBoundingBox();
        // Only the corner of the box is moved into the scene's space; its width and height are
        // used as they are, so the two spaces need the same scale. Empty slots are hidden and have
        // been skipped.
        box.origin = MUtils::getPositionFromTo(box.origin, scene, slot->getParent());
        if (box.containsPoint(point)) dropSlice(slot);
    }
}

void P002::addWater(const eng::Vec2& position) {
    // Steamer and shower may call this on every move; the shared "water" gate thins the drops out.
    // The position must be in her own space. A drop slides 30 down in 0.5 s, fades and removes
    // itself, so none pile up.
    if (!ZyUtils::canClick("water", 500)) return;
    eng::Sprite* drop = eng::Sprite::create(kDrop);
    if (!drop) return;
    drop->setPosition(position);
    m_girl->addChild(drop, 1000);
    drop->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveBy::create(0.5f, {0.f, -30.f}), eng::ScaleTo::create(0.5f, 0.8f)),
        eng::FadeOut::create(0.1f), eng::Remove::create()));
}

// Face brushes --------------------------------------------------------------------------------

void P002::beginFaceBrush(ZySprite* brush, eng::Touch* touch, const std::string& key) {
    if (!m_faceDrawing) return;
    m_faceDrawing->clearRenderData();
    // Callers go on to move or hide the brush themselves, so this sets up only what a drag and a
    // touch on the face have in common. The brush goes to the finger, a little above it.
    brush->runAction(eng::MoveTo::create(0.1f, touchIn(brush->getParent(), touch) + eng::Vec2(0.f, 10.f)));
    if (key == "mask" || key == "cream") {
        brush->runAction(eng::RotateTo::create(0.1f, 60.f));
        const bool mask = key == "mask";
        const std::string number = brush->getName();
        (mask ? m_maskName : m_creamName) = number;
        ZySprite* paint = m_girl->getSubSprite(mask ? "faceMask" : "facial");
        if (paint && paint->getTexture()) {
            // The sprite used as paint takes the picture that belongs to the chosen brush number,
            // so one "faceMask" or "facial" node serves all four colours. This has to happen
            // before it is given to the canvas as the current image.
            const std::string file = MUtils::newImageFilePath(paint->getTexture()->getPath(), number);
            paint->setTexture(file);
            paint->saveCurrentProperties();
        }
        m_faceDrawing->setCanvasPen(kPen, {0.f, 0.f}, 2.5f);
        m_faceDrawing->setCurSpriteImage(paint);
        m_faceDrawing->setCurRenderType(mask ? RenderType::FaceMask : RenderType::Facial);
        // Cream also clears soot where it is painted. Its stroke count starts again with each
        // pick-up, so strokes of an earlier go cannot make cream sink in.
        if (!mask) {
            m_faceDrawing->setBeClearedRender(RenderType::Soot, RenderType::None);
            m_creamStrokes = 0;
        }
        if (mask) attachParticle(brush, "particles/spa_003.plist", brush->getChildByName("draw"));
    } else {
        // Eye cream puts no picture on the canvas: it clears the eye pouches instead.
        m_faceDrawing->setCanvasPen(kPen, {0.f, 0.f}, 1.f);
        m_faceDrawing->setBeClearedRender(RenderType::EyePouch, RenderType::None);
    }
    m_faceDrawing->doCanvasTouchBegan(touch);
    // The brush stays chosen after it has flown home, so the player can go on by touching her
    // face, without fetching it from the page again.
    m_brushLayer->setUserObject(brush);
}

void P002::endFaceBrush(ZySprite* brush, eng::Touch* touch) {
    stopParticle(brush);
    if (m_faceDrawing) m_faceDrawing->doCanvasTouchEnded(touch);
    // The canvas stroke is ended first, so the picture taken in creamSinksIn holds the finished
    // stroke. Mask and eye cream stay as they are.
    if (kindOf(brush) == Kind::CreamBrush && m_creamStrokes > 0) creamSinksIn();
}

// Makes the painted cream fade into the skin. The canvas render is copied into a sprite lying
// exactly over it, the sprite fades in 0.5 s, and the render itself is emptied at once.
void P002::creamSinksIn() {
    m_creamStrokes = 0;
    eng::RenderTexture* cream = m_faceDrawing->getRender(RenderType::Facial);
    if (!cream || !cream->getParent()) return;
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    cache.removeUnusedTextures();
    eng::Node* parent = cream->getParent();
    // A second stroke can end within the 0.5 s fade; the sprite from the first is dropped so that
    // two do not overlap.
    if (eng::Node* old = parent->getChildByName("spaCream")) old->removeFromParent();
    if (eng::Image* picture = cream->newImage()) {
        if (eng::Texture* texture = cache.addImage(*picture, "spaCream")) {
            eng::Sprite* fading = eng::Sprite::createWithTexture(texture);
            fading->setName("spaCream");
            fading->setPosition(cream->getPosition());
            // A render texture holds colours already multiplied by their alpha. The usual blending
            // would multiply them again and darken the soft edges.
            fading->setBlendFunc(eng::BlendFactors::premultiplied());
            parent->addChild(fading, cream->getLocalZOrder());
            fading->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::Remove::create()));
        }
    }
    Common::sound.play("Common:choose_002_1");
    ZyLayerJson* scene = getSceneJson();
    if (eng::Node* face = m_girl->getSubNode("facial")) {
        if (eng::ParticleSystem* glow = MUtils::runActionParticle(
                scene, "particles/spa_004.plist", MUtils::getNodePosition(face, scene), kEffectZOrder))
            glow->setDuration(1.f);
    }
    // Must follow the copying above, which needs the painted picture. The cache key is then freed
    // so that the next stroke's picture is not mixed up with this one.
    m_faceDrawing->clearRender(RenderType::Facial);
    cache.removeTextureForKey("spaCream");
}

// Brush touch layer (the face) ----------------------------------------------------------------

bool P002::onLayer002TouchAble(ZyTouchEvent* event) {
    auto* brush = dynamic_cast<ZySprite*>(m_brushLayer->getUserObject());
    // The chosen brush must be resting in view on its page: a hidden one is in use, and one flying
    // home still has its landing callback to run.
    if (!brush || !brush->isVisible() || m_heldTool || brush->getActionByTag(kFlyHomeTag)) return false;
    if (!isCanClick()) return false;
    const Kind kind = kindOf(brush);
    const std::string key = kind == Kind::MaskBrush ? "mask" : kind == Kind::CreamBrush ? "cream" : "brush";
    m_scroll->pauseScroll();
    // Does pickUp's work for a brush that starts on her face. Setting the held tool makes the page
    // tools refuse touches, and lets applyTool and the release treat the brush as if it had been
    // dragged there.
    m_heldTool = brush;
    m_pickedUp = true;
    brush->stopAllActions();
    beginFaceBrush(brush, event->touch, key);
    removeHeldPicture(brush);
    // Here the brush is put at the finger at once, up and to the left, instead of gliding there,
    // since it may come from far off on its page. Mask and cream brushes are tilted by 60 degrees
    // from rest; the eye brush is not.
    const eng::Vec2 finger = touchIn(brush->getParent(), event->touch) + eng::Vec2(-10.f, 10.f);
    brush->setPosition(finger);
    brush->setRotation(brush->getSavedRotation() + (kind == Kind::EyeBrush ? 0.f : 60.f));
    Common::sound.play("Spa:spa_011");
    showScrollItemShadow(brush, false);
    holdCopyOf(brush);
    brush->setVisible(false);
    if (eng::Node* eyes = m_girl->getSubNode("eyeClose"); eyes && kind != Kind::EyeBrush)
        eyes->setVisible(true);
    addCloseValue();
    return true;
}

void P002::onLayer002WillMoveTo(ZyTouchEvent* event) {
    auto* brush = dynamic_cast<ZySprite*>(m_heldTool);
    if (!brush) return;
    // The position is set on each move so that the held copy stays with the finger; only the
    // painting behind the gate is thinned out.
    brush->setPosition(touchIn(brush->getParent(), event->touch) + eng::Vec2(-10.f, 10.f));
    if (!ZyUtils::canClick("touchLayer", 20)) return;
    applyTool(brush, event);
}

void P002::onLayer002TouchEnded(ZyTouchEvent* event) {
    auto* brush = dynamic_cast<ZySprite*>(m_heldTool);
    // The held state is cleared and the layer put back before the brush is checked, so even a
    // touch without a brush leaves the next one free to start. The bar stays paused until flyHome
    // lands.
    m_heldTool = nullptr;
    m_pickedUp = false;
    m_brushLayer->setPosition(m_brushLayer->getSavedPosition());
    if (!brush) return;
    endFaceBrush(brush, event->touch);
    flyHome(brush);
    if (eng::Node* eyes = m_girl->getSubNode("eyeClose")) eyes->setVisible(false);
}

// Model touch layer (a bottle opened on its page) ---------------------------------------------

bool P002::onLayerTouchAble(ZyTouchEvent* event) {
    auto* bottle = dynamic_cast<ZySprite*>(m_modelLayer->getUserObject());
    // The layer holds the closed bottle, so a visible one means it has been closed again and there
    // is nothing to pour. The bottle used here is kept in m_modelTool, apart from the held tool of
    // a page drag.
    if (!bottle || bottle->isVisible() || m_heldTool) return false;
    m_modelTool = bottle;
    removeHand(bottle);
    showHand(bottle);
    // The hidden closed bottle is moved under the finger in its own page's space, and the hand
    // picture follows it. That is all the player sees of the bottle on her hair.
    bottle->setPosition(touchIn(bottle->getParent(), event->touch));
    MUtils::runActionJump(bottle, 1);
    if (eng::Node* n = m_girl->getSubNode("hair01")) n->setVisible(true);
    for (const char* name : {"hair02", "hair03"})
        if (eng::Node* n = m_girl->getSubNode(name)) n->setVisible(false);
    if (kindOf(bottle) == Kind::Conditioner) {
        beginHairStroke(event->touch, 2.5f);
        showKelp();
    }
    addCloseValue();
    return true;
}

void P002::onLayerWillMoveTo(ZyTouchEvent* event) {
    auto* bottle = dynamic_cast<ZySprite*>(m_modelTool);
    if (!bottle) return;
    // Ends the little jump from the start of the touch, which would otherwise fight with the
    // position set next.
    bottle->stopAllActions();
    bottle->setPosition(touchIn(bottle->getParent(), event->touch));
    if (kindOf(bottle) == Kind::Shampoo) {
        addShampooBubble(bottle);
        return;
    }
    // Anything but shampoo here is the conditioner. The same 500 ms rule applies as when the
    // bottle is dragged from its page, counted from the start of this stroke.
    m_hairDrawing->doCanvasTouchMoved(event->touch);
    const eng::Vec2 world = bottle->getParent()->convertToWorldSpace(bottle->getPosition());
    if (onPicture(m_girl->getSubNode("hair01"), world, 20.f)) {
        ZyLayerJson* scene = getSceneJson();
        if (!scene->getChildByName(kFoamParticle))
            MUtils::runActionParticle(scene, kFoamParticle, scene->convertToNodeSpace(world), kEffectZOrder);
        if (!Common::sound.isPlaying("Spa:spa_004")) Common::sound.play("Spa:spa_004");
        if (ZyUtils::millisecond() - m_conditionerTouchStart > 500) m_conditionerWorkedIn = true;
    }
}

void P002::onLayerTouchEnded(ZyTouchEvent* event) {
    auto* bottle = dynamic_cast<ZySprite*>(m_modelTool);
    m_modelTool = nullptr;
    m_modelLayer->setPosition(m_modelLayerPosition);
    if (!bottle) return;
    removeHand(bottle);
    bottle->stopAllActions();
    // The bottle returns to rest but stays hidden and armed, so the next touch on her hair pours
    // again until the opened bottle is clicked shut or the shower is touched.
    bottle->setPosition(bottle->getSavedPosition());
    if (kindOf(bottle) == Kind::Conditioner) m_hairDrawing->doCanvasTouchEnded(event->touch);
}

// Fruit slices, tweezers, flowers -------------------------------------------------------------

void P002::putSliceOnEye(ZySprite* slice, eng::Touch* touch) {
    ZySprite* slot = nullptr;
    for (const char* name : {"cuke01", "cuke02"}) {
        ZySprite* candidate = m_girl->getSubSprite(name);
        if (!candidate) continue;
        eng::Rect box = candidate->getBoundingBox();
        // The finger decides, not the held picture. An empty slot is hidden but its box still
        // counts, so a slice can go onto a bare eye. If both boxes hold the finger, "cuke01" wins.
        if (box.containsPoint(touchIn(candidate->getParent(), touch))) {
            slot = candidate;
            break;
        }
    }
    if (!slot) return;
    // The slice already there must drop before the slot's texture and user string are overwritten,
    // as these still belong to the old slice.
    if (slot->isVisible() && !slot->getUserString().empty()) dropSlice(slot);
    slot->setVisible(true);
    if (slice->getTexture()) slot->setTexture(slice->getTexture());
    // The slot names the page slice it holds by the slice's key in its page.
    ZyLayerJson* page = pageOf(slice);
    const std::string* key = page ? page->getSubKeyByNode(slice) : nullptr;
    slot->setUserString(key ? *key : slice->getName());
    // Has to be set before the touch is ended: releaseTool looks at this field to tell a landed
    // slice from a missed one.
    slice->setUserData(slot);
    slice->endThisTouch(touch);
    m_scroll->endThisTouch(touch);
}

void P002::onCukeClick(eng::Node* slot, ZyTouchEvent*) {
    if (auto* sprite = dynamic_cast<ZySprite*>(slot); sprite && sprite->isVisible()) dropSlice(sprite);
}

void P002::pullBrowHair(eng::Node* tweezers) {
    ZyLayerJson* scene = getSceneJson();
    const eng::Vec2 at = getToolDrawPos(tweezers);
    const eng::Vec2 world = scene->convertToWorldSpace(at);
    for (const char* side : {"leftbrow", "rightbrow"}) {
        eng::Node* brow = m_girl->getSubNode(side);
        if (!brow) continue;
        for (eng::Node* hair : brow->getChildren()) {
            if (!hair->getBoundingBox().containsPoint(brow->convertToNodeSpace(world))) continue;
            // The gate stands after the box test, so moving over bare skin does not use it up. If
            // it refuses, the whole search ends, which keeps a sweep across the brow from pulling
            // many hairs at once.
            if (!ZyUtils::canClick("tweezers", 500)) return;
            // The function returns after one hair, which also means the child list just changed is
            // not walked any further.
            hair->removeFromParent();
            Common::sound.play("Spa:spa_008");
            if (auto* held = dynamic_cast<eng::Sprite*>(tweezers->getUserObject())) {
                const std::string folder = held->getTexture() ? held->getTexture()->getPath() : std::string();
                // Keeps the folder with its slash: "a/b/tweezers_open.png" gives "a/b/". Without
                // any slash the search result plus one is 0 and the folder is empty. The picture
                // then shuts after 0.15 s and opens again 0.15 s later.
                const std::string dir = folder.substr(0, folder.rfind('/') + 1);
                held->runAction(eng::Sequence::create(
                    eng::Delay::create(0.15f),
                    eng::Call::create([held, dir] { held->setTexture(dir + "tweezers_close.png"); }),
                    eng::Delay::create(0.15f),
                    eng::Call::create([held, dir] { held->setTexture(dir + "tweezers_open.png"); })));
            }
            MUtils::runActionParticle(scene, "particles/spa_005.plist", at, 900);
            return;
        }
    }
}

void P002::onFlowerClick(eng::Node* flower, ZyTouchEvent*) {
    removeNewBadge(flower);
    MUtils::runActionJump(flower, 1);
    // Turns the three-digit node name into the two-digit key of the scene's flower set: "002"
    // gives 2, then "02", so "flower02" is shown. The set chosen before is hidden first; choosing
    // the same flower again just replays its fall.
    const int number = std::atoi(flower->getName().c_str());
    ZyLayerJson* scene = getSceneJson();
    if (!m_flowerKey.empty())
        if (eng::Node* old = scene->getSubNode("flower" + m_flowerKey)) old->setVisible(false);
    m_flowerKey = twoDigits(number);
    eng::Node* set = scene->getSubNode("flower" + m_flowerKey);
    if (set) {
        set->setVisible(true);
        for (eng::Node* child : set->getChildren()) {
            auto* piece = ZyBase::convertToZyBase(child);
            if (!piece) continue;
            // A saved position of zero is read as "not saved yet", so the resting pose is stored
            // on the first showing. Later the piece may be caught in the middle of its sway; its
            // actions are stopped and the stored pose is used instead of the current one.
            if (piece->getSavedPosition() == eng::Vec2()) {
                piece->setSavedPosition(child->getPosition());
                piece->setSavedRotation(child->getRotation());
            } else {
                child->stopAllActions();
            }
            const eng::Vec2 home = piece->getSavedPosition();
            const float turn = piece->getSavedRotation();
            child->setPosition(home + eng::Vec2(0.f, 100.f));
            child->setRotation(turn);
            const float sign = ZyUtils::randomInt(2) ? 1.f : -1.f;
            // The pieces land at slightly different times: the two draws give 0.5 s when the
            // second is 0, and 0.6 s or 0.4 s when it is 1, depending on the sign.
            const float fall = 0.5f + sign * 0.1f * float(ZyUtils::randomInt(2));
            const eng::Vec2 sway(float(ZyUtils::randomInt(10) - 5), float(ZyUtils::randomInt(10) - 5));
            const float tilt = float(ZyUtils::randomInt(10) - 5);
            child->runAction(eng::Sequence::create(
                eng::MoveTo::create(fall, home), eng::Call::create([child, home, turn, sway, tilt] {
                    // Each sway goes out by a relative move but returns to the fixed home pose, so
                    // the piece cannot drift away however often it repeats. A draw of 8 sways it
                    // by 3, a draw of 0 by -5.
                    child->runAction(eng::RepeatForever::create(
                        eng::Sequence::create(eng::Together::create(eng::MoveBy::create(1.f, sway),
                                                                    eng::RotateBy::create(1.f, tilt)),
                                              eng::Together::create(eng::MoveTo::create(1.f, home),
                                                                    eng::RotateTo::create(1.f, turn)))));
                })));
        }
    }
    Common::sound.play("Spa:flower");
}
