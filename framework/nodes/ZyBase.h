#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/ZyTouchTracker.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Action;
class Event;
class MultiTouchListener;
class TouchListener;
class Node;
class RefCounted;
class Touch;
} // namespace eng

class ZyBase;

/// One step of a touch as the game sees it, built for a single callback and gone right after:
/// callbacks must not keep a pointer to it.
///
/// `point` is the touch in the node's parent space, or, while a movable node is dragged on at
/// least one axis, the node's proposed new position (a will-move-to callback may change it).
/// The other vectors are world-space displacements in points, except `offsetFromStart`, which is
/// in parent space.
class ZyTouchEvent final {
public:
    eng::Vec2 point;
    eng::Vec2 offsetFromStart;
    eng::Vec2 movedFromStart;
    eng::Vec2 maxMoved;
    eng::Vec2 movedSinceLast;
    eng::Vec2 movedSinceTurn;
    int64_t elapsedMs = 0;
    eng::Touch* touch = nullptr;
    ZyBase* base = nullptr;

    /// Whether the touch still counts as a click; a callback may give that up.
    [[nodiscard]] bool isClick() const;
    void setIsClick(bool click);

    /// Drag tests on `movedFromStart` and `maxMoved`: a drag past distance `c`, with the other
    /// axis never beyond `b`, steeper than the ratio `a` / `b`. A zero denominator passes.
    [[nodiscard]] bool isDragOutLeft(float a, float b, float c) const;
    [[nodiscard]] bool isDragOutRight(float a, float b, float c) const;
    [[nodiscard]] bool isDragOutLeftRight(float a, float b, float c) const;
    [[nodiscard]] bool isDragOutUp(float a, float b, float c) const;
    [[nodiscard]] bool isDragOutDown(float a, float b, float c) const;
    [[nodiscard]] bool isDragOutUpDown(float a, float b, float c) const;
    [[nodiscard]] bool isDragOut(float a, float b, float c) const;
};

using ZyTouchAbleCallback = std::function<bool(eng::Node*, ZyTouchEvent*)>;
using ZyTouchCallback = std::function<void(eng::Node*, ZyTouchEvent*)>;
using ZySelectedCallback = std::function<void(eng::Node*, bool)>;

/// The touch behaviour shared by every interactive node: a second base class of the node classes
/// (`ZySprite`, `ZyLayer`, ...), never a node itself.
///
/// It turns the engine's raw touches into the game's events (touch-able, will-move-to, moving,
/// move-ended, click, double-click, touch-ended, touch-cancelled, selected), drags the node when
/// it is movable, zooms and rotates it with two fingers, shows a pressed look while it is held and,
/// through `globalMovingTouchId`, lets one finger hold one object at a time. Points are design
/// points; times are wall-clock milliseconds (`ZyUtils::millisecond`). Main thread only.
///
/// On the same node it keeps saved properties (position, scale, rotation, z orders, visibility,
/// enabled state, opacity) to put back at once or through an action, runs the game's usual
/// fade / move / delay / repeat actions in one call, converts positions, scales and rotations
/// between node spaces, makes the node follow another one every frame, and clones it.
///
/// Node classes supply `nodeInstance()`, the picture operations and `clone`, and call
/// `doOnEnter` / `doOnExit` when their node enters and leaves the stage.
class ZyBase {
public:
    /// Kinds reported by `nodeZyInstanceType`.
    static constexpr int kInstanceNone = 0;
    static constexpr int kInstanceSprite = 1;
    static constexpr int kInstanceLayer = 2;
    static constexpr int kInstanceSkeleton = 3;
    static constexpr int kInstanceSprite3D = 4;

    /// The program-cache name of the grey look's program.
    static constexpr const char* kGrayProgramName = "gray";

    /// The id of the finger that holds some object, −1 when none does.
    static int globalMovingTouchId;

    /// 1 sprite, 2 layer, 3 skeleton, 4 3D sprite, else 0 (also for null).
    [[nodiscard]] static int nodeZyInstanceType(eng::Node* node);
    /// The touch behaviour of `node`, or null when it has none.
    [[nodiscard]] static ZyBase* convertToZyBase(eng::Node* node);

    ZyBase();
    ZyBase(const ZyBase&) = delete;
    ZyBase& operator=(const ZyBase&) = delete;

    /// The node this behaviour belongs to.
    [[nodiscard]] virtual eng::Node* nodeInstance() = 0;
    [[nodiscard]] int getZyInstanceType();

    // Events (override to change a node class's answer) --------------------------------------
    /// True when no callback is set.
    virtual bool doEventTouchAble(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventClick(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventDblClick(eng::Node* node, ZyTouchEvent* event);
    /// True when no callback is set.
    virtual bool doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventMoving(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventMoveEnded(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventSelected(eng::Node* node, bool selected);
    virtual void doEventTouchEnded(eng::Node* node, ZyTouchEvent* event);
    virtual void doEventTouchCancelled(eng::Node* node, ZyTouchEvent* event);
    /// Node classes call these when their node enters / leaves the stage.
    virtual void doOnEnter();
    virtual void doOnExit();
    virtual ~ZyBase();

    // Rules and looks ------------------------------------------------------------------------
    [[nodiscard]] virtual int64_t getDoubleClickSpeed() const { return m_doubleClickSpeed; }
    virtual void setDoubleClickSpeed(int64_t milliseconds) { m_doubleClickSpeed = milliseconds; }
    [[nodiscard]] virtual bool getClickEffect() const { return m_clickEffect; }
    virtual void setClickEffect(bool on) { m_clickEffect = on; }
    [[nodiscard]] virtual bool getHorizontalMove() const { return m_horizontalMove; }
    virtual void setHorizontalMove(bool on) { m_horizontalMove = on; }
    [[nodiscard]] virtual bool getVerticalMove() const { return m_verticalMove; }
    virtual void setVerticalMove(bool on) { m_verticalMove = on; }
    [[nodiscard]] virtual bool getMoveEffect() const { return m_moveEffect; }
    virtual void setMoveEffect(bool on) { m_moveEffect = on; }
    /// In parent space; a zero width and height means no limit.
    [[nodiscard]] virtual const eng::Rect& getMoveAbleRect() const { return m_moveAbleRect; }
    virtual void setMoveAbleRect(const eng::Rect& rect) { m_moveAbleRect = rect; }
    [[nodiscard]] virtual float getZoomMinScale() const { return m_zoomMinScale; }
    virtual void setZoomMinScale(float scale) { m_zoomMinScale = scale; }
    [[nodiscard]] virtual float getZoomMaxScale() const { return m_zoomMaxScale; }
    virtual void setZoomMaxScale(float scale) { m_zoomMaxScale = scale; }
    [[nodiscard]] virtual bool getEffectOpacityEnabled() const { return m_effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { m_effectOpacityEnabled = on; }
    [[nodiscard]] virtual uint8_t getEffectOpacity() const { return m_effectOpacity; }
    virtual void setEffectOpacity(uint8_t opacity) { m_effectOpacity = opacity; }
    [[nodiscard]] virtual bool getEffectColorEnabled() const { return m_effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { m_effectColorEnabled = on; }
    [[nodiscard]] virtual const eng::RgbColor& getEffectColor() const { return m_effectColor; }
    virtual void setEffectColor(const eng::RgbColor& color) { m_effectColor = color; }
    [[nodiscard]] virtual bool getTouchOneNodeOnce() const { return m_touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { m_touchOneNodeOnce = on; }

    // Listeners ------------------------------------------------------------------------------
    /// With auto register on: a single-touch listener when click or move able, a multi-touch one
    /// when zoom or rotate able.
    virtual void autoAddTouchEventListener();
    virtual void addTouchEventListener(bool single, bool multi);
    /// Removes and forgets every listener this object made.
    virtual void removeTouchEventListener();

    // Raw touches ----------------------------------------------------------------------------
    /// Edges count as inside.
    [[nodiscard]] virtual bool containsTouchLocation(eng::Touch* touch);
    virtual bool touchBegan(eng::Touch* touch, eng::Event* event);
    virtual void touchMoved(eng::Touch* touch, eng::Event* event);
    virtual void touchEnded(eng::Touch* touch, eng::Event* event);
    virtual void touchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void touchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void touchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void touchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void touchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event);

    [[nodiscard]] virtual int getAnimationActionTag() const { return m_animationActionTag; }
    virtual void setAnimationActionTag(int tag) { m_animationActionTag = tag; }

    // What every node class supplies ---------------------------------------------------------
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    [[nodiscard]] virtual eng::Size getContentScaleSize() = 0;
    [[nodiscard]] virtual eng::Rect getContentRectInWorld() = 0;
    [[nodiscard]] virtual eng::Rect getContentRectInNode() = 0;

    /// Sets the node's opacity and, unless the node cascades it, its direct children's.
    virtual void setOpacityAndChildren(uint8_t opacity);
    /// Sets the node's colour and, unless the node cascades it, its direct children's.
    virtual void setColorAndChildren(const eng::RgbColor& color);

    /// A copy of the node (touch properties, callbacks when asked, children).
    [[nodiscard]] virtual ZyBase* clone(bool withCallbacks, bool cloneOtherChildren) = 0;

    /// A disabled object takes no touch; `recursive` passes it to every direct child with a
    /// `ZyBase`.
    virtual void setEnabled(bool enabled, bool recursive);
    [[nodiscard]] virtual bool isEnabled() const { return m_enabled; }
    /// The grey program on the node (and, with `recursive`, on its children).
    virtual void setGrayEnabled(bool enabled, bool recursive);
    [[nodiscard]] virtual bool isGrayEnabled() const { return m_grayEnabled; }

    /// Picture variants by file-name suffix; a suffix starting with "|" names `file` itself.
    virtual void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file,
                                            bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) = 0;

    // Callbacks ------------------------------------------------------------------------------
    void setOnTouchAble(ZyTouchAbleCallback callback);
    void setOnWillMoveTo(ZyTouchAbleCallback callback);
    void setOnMoving(ZyTouchCallback callback);
    void setOnMoveEnded(ZyTouchCallback callback);
    void setOnClick(ZyTouchCallback callback);
    void setOnDoubleClick(ZyTouchCallback callback);
    void setOnTouchEnded(ZyTouchCallback callback);
    void setOnTouchCancelled(ZyTouchCallback callback);
    void setOnSelected(ZySelectedCallback callback);
    [[nodiscard]] const ZyTouchAbleCallback& getOnTouchAble() const { return m_onTouchAble; }
    [[nodiscard]] const ZyTouchAbleCallback& getOnWillMoveTo() const { return m_onWillMoveTo; }
    [[nodiscard]] const ZyTouchCallback& getOnMoving() const { return m_onMoving; }
    [[nodiscard]] const ZyTouchCallback& getOnMoveEnded() const { return m_onMoveEnded; }
    [[nodiscard]] const ZyTouchCallback& getOnClick() const { return m_onClick; }
    [[nodiscard]] const ZyTouchCallback& getOnDoubleClick() const { return m_onDoubleClick; }
    [[nodiscard]] const ZyTouchCallback& getOnTouchEnded() const { return m_onTouchEnded; }
    [[nodiscard]] const ZyTouchCallback& getOnTouchCancelled() const { return m_onTouchCancelled; }
    [[nodiscard]] const ZySelectedCallback& getOnSelected() const { return m_onSelected; }

    // Capabilities ---------------------------------------------------------------------------
    void setClickAble(bool on);
    void setMoveAble(bool on);
    /// Also makes the object click able; `pivot` turns it about the midpoint of the fingers.
    void setZoomAble(bool on, bool pivot = false);
    void setRotateAble(bool on, bool pivot = false);
    [[nodiscard]] bool isClickAble() const { return m_clickAble; }
    [[nodiscard]] bool isMoveAble() const { return m_moveAble; }
    [[nodiscard]] bool isZoomAble() const { return m_zoomAble; }
    [[nodiscard]] bool isRotateAble() const { return m_rotateAble; }
    [[nodiscard]] bool isPivotBetweenFingers() const { return m_pivotBetweenFingers; }
    void setInvisibleTouchAble(bool on) { m_invisibleTouchAble = on; }
    [[nodiscard]] bool isInvisibleTouchAble() const { return m_invisibleTouchAble; }
    /// Drag by the per-event delta (true) or relative to the touch start (false).
    void setRelativeMove(bool on) { m_relativeMove = on; }
    [[nodiscard]] bool isRelativeMove() const { return m_relativeMove; }

    [[nodiscard]] bool isSelected() const { return m_selected; }
    /// Stores the state, shows its look, then reports it.
    void setIsSelected(bool selected);
    [[nodiscard]] bool isClick() const { return m_tracker.isClick(); }
    void setIsClick(bool click) { m_tracker.setIsClick(click); }
    [[nodiscard]] bool isTouching() const { return m_touching; }
    [[nodiscard]] bool isTouchEndedByCode() const { return m_touchEndedByCode; }
    [[nodiscard]] bool isMultiTouchActive() const { return m_multiTouchActive; }
    [[nodiscard]] int getCurrentTouchId() const { return m_currentTouchId; }

    /// 0 = the node's scene-graph order. Changes only while the priority is not 0 or no listener
    /// exists yet: a node registered with scene-graph order keeps it.
    void setTouchPriority(int priority);
    [[nodiscard]] int getTouchPriority() const { return m_touchPriority; }
    void setTouchSwallowsTouches(bool swallow);
    [[nodiscard]] bool getTouchSwallowsTouches() const { return m_touchSwallowsTouches; }
    /// Stores the switch and, with `recursive`, sets it on every descendant with a `ZyBase`.
    void setAutoRegisterTouchEventListener(bool on, bool recursive);
    [[nodiscard]] bool getAutoRegisterTouchEventListener() const { return m_autoRegister; }
    [[nodiscard]] eng::TouchListener* getSingleTouchListener() const { return m_singleListener; }
    [[nodiscard]] eng::MultiTouchListener* getMultiTouchListener() const { return m_multiListener; }

    /// Hit-test rectangle replacing the content rectangle: in the node's own space when
    /// `inNodeSpace`, otherwise in world space.
    void setCustomizeTouchRect(const eng::Rect& rect, bool inNodeSpace);
    [[nodiscard]] const eng::Rect& getCustomizeTouchRect() const { return m_customTouchRect; }
    [[nodiscard]] bool hasCustomizeTouchRect() const { return m_customTouchRectOn; }
    [[nodiscard]] bool isCustomizeTouchRectInNodeSpace() const { return m_customTouchRectInNode; }
    void cancelCustomizeTouchRect();

    /// Pressed look off: white, opaque, no colour or opacity change.
    void noClickMoveEffect();
    /// Pressed look on: grey (166, 166, 166) at opacity 180.
    void defaultClickMoveEffect();
    /// Shows the pressed look (`on`) or the normal one.
    void setEffect(bool on);

    // Picture variants -----------------------------------------------------------------------
    void setSelectedSpriteSuffix(const std::string& suffix, const std::string& file, bool flag);
    /// The selected look is the file itself.
    void setSelectedFileName(const std::string& file);
    void setDisabledSpriteSuffix(const std::string& suffix, const std::string& file);
    void setDisabledFileName(const std::string& file);
    void setNormalFileName(const std::string& file) { m_normalFileName = file; }
    [[nodiscard]] const std::optional<std::string>& getSelectedSuffix() const { return m_selectedSuffix; }
    [[nodiscard]] const std::string& getSelectedFile() const { return m_selectedFile; }
    [[nodiscard]] bool getSelectedFlag() const { return m_selectedFlag; }
    [[nodiscard]] const std::optional<std::string>& getDisabledSuffix() const { return m_disabledSuffix; }
    [[nodiscard]] const std::string& getDisabledFile() const { return m_disabledFile; }
    [[nodiscard]] const std::string& getNormalFileName() const { return m_normalFileName; }

    // Ending a touch from code ---------------------------------------------------------------
    /// The touch ends on the next frame as if the finger had been lifted then; the rest of that
    /// finger's movement is ignored.
    void endThisTouch(eng::Touch* touch);
    /// Back to idle at once; no callback fires.
    void cancelThisTouch(eng::Touch* touch);
    void resetVariable();

    // User data ------------------------------------------------------------------------------
    /// Copied by cloning; −1 until set.
    void setUserTag(float tag) { m_userTag = tag; }
    [[nodiscard]] float getUserTag() const { return m_userTag; }
    void setUserString(const std::string& text) { m_userString = text; }
    [[nodiscard]] const std::string& getUserString() const { return m_userString; }
    /// Retains `object` (may be null) and releases the previous one; released with this object.
    void setUserRef(eng::RefCounted* object);
    [[nodiscard]] eng::RefCounted* getUserRef() const { return m_userRef; }

    // Saved properties -----------------------------------------------------------------------
    // Each save reads the node's current value. Each restore with a duration above 0 runs an
    // engine action for that long (and returns it), otherwise it sets the value at once (null).
    void saveCurrentPosition();
    eng::Action* restoreSavedPosition(float duration);
    /// Always an action: enabled := `enabledBefore`, wait `delay`, move to the saved position in
    /// `duration`, enabled := `enabledAfter`, then `done` (may be empty).
    eng::Action* restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive,
                                      float delay, std::function<void()> done);
    void saveCurrentScale();
    eng::Action* restoreSavedScale(float duration);
    void saveCurrentZOrder();
    void restoreSavedZOrder();
    void saveCurrentGlobalZOrder();
    void restoreSavedGlobalZOrder();
    /// The x rotation.
    void saveCurrentRotation();
    eng::Action* restoreSavedRotation(float duration);
    void saveCurrentVisible();
    void restoreSavedVisible();
    /// `recursive`: every descendant with touch behaviour saves its own state too.
    void saveCurrentEnabled(bool recursive);
    /// `setEnabled(saved, false)` here and, with `recursive`, on every descendant.
    void restoreSavedEnabled(bool recursive);
    void saveCurrentOpacity();
    eng::Action* restoreSavedOpacity(float duration);
    /// Position, rotation, scale, z order, global z order, visibility, enabled (this node only),
    /// opacity.
    void saveCurrentProperties();

    [[nodiscard]] const eng::Vec2& getSavedPosition() const { return m_savedPosition; }
    void setSavedPosition(const eng::Vec2& position) { m_savedPosition = position; }
    [[nodiscard]] float getSavedScale() const { return m_savedScaleX; }
    [[nodiscard]] float getSavedScaleX() const { return m_savedScaleX; }
    [[nodiscard]] float getSavedScaleY() const { return m_savedScaleY; }
    void setSavedScaleX(float scale) { m_savedScaleX = scale; }
    void setSavedScaleY(float scale) { m_savedScaleY = scale; }
    [[nodiscard]] int getSavedZOrder() const { return m_savedZOrder; }
    void setSavedZOrder(int z) { m_savedZOrder = z; }
    [[nodiscard]] int getSavedGlobalZOrder() const { return m_savedGlobalZOrder; }
    void setSavedGlobalZOrder(int z) { m_savedGlobalZOrder = z; }
    [[nodiscard]] float getSavedRotation() const { return m_savedRotation; }
    void setSavedRotation(float degrees) { m_savedRotation = degrees; }
    [[nodiscard]] bool getSavedVisible() const { return m_savedVisible; }
    void setSavedVisible(bool visible) { m_savedVisible = visible; }
    [[nodiscard]] bool getSavedEnabled() const { return m_savedEnabled; }
    /// `recursive`: the same value on every descendant with touch behaviour.
    void setSavedEnabled(bool enabled, bool recursive);
    [[nodiscard]] uint8_t getSavedOpacity() const { return m_savedOpacity; }
    void setSavedOpacity(uint8_t opacity) { m_savedOpacity = opacity; }

    // Action shortcuts (each returns the action it started, so it can be tagged or stopped) ------
    /// Preceded by a wait of `delay` when it is above 0.
    eng::Action* runActionMoveTo(float duration, const eng::Vec2& position, float delay = 0.f);
    /// Jumps to position + `offset` hidden, waits, shows, and moves back in `duration`.
    eng::Action* runActionMoveIn(float duration, const eng::Vec2& offset, float delay = 0.f);
    /// Waits, moves by `offset` in `duration`, hides, and jumps back to where it started.
    eng::Action* runActionMoveOut(float duration, const eng::Vec2& offset, float delay = 0.f);
    /// Waits, then removes the node from its parent with clean-up.
    eng::Action* runActionDelayRemoveSelf(float delay);
    eng::Action* runActionDelay(float delay, std::function<void()> callback);
    /// (wait `interval`, call) `times` times.
    eng::Action* runActionRepeat(float interval, unsigned times, std::function<void()> callback);
    eng::Action* runActionRepeatForever(float interval, std::function<void()> callback);
    /// Opacity −1 fades in to the current opacity and −2 to the saved one (both from 0); other
    /// negative values start from 0 and use their low byte. A layer that does not cascade its
    /// opacity is not faded itself: its direct children are, down to `depth` levels of
    /// interactive children for showing. Returns the action run on this node (null when none).
    eng::Action* runActionFadeTo(float duration, int opacity, float delay = 0.f, bool show = true,
                                 int depth = 0, bool stopActions = false);
    /// From 0 to 255 (a non-cascading layer keeps its own opacity; its children start from 0).
    eng::Action* runActionFadeIn(float duration, float delay = 0.f, bool show = true, int depth = 0,
                                 bool stopActions = false);
    eng::Action* runActionFadeInCurrentOpacity(float duration, float delay = 0.f, bool show = true,
                                               int depth = 0, bool stopActions = false);
    eng::Action* runActionFadeInSavedOpacity(float duration, float delay = 0.f, bool show = true,
                                             int depth = 0, bool stopActions = false);
    eng::Action* runActionFadeOut(float duration, float delay = 0.f, bool hideAtEnd = true, int depth = 0,
                                  bool stopActions = false);

    // Spaces (world scale and rotation as ZyUtils computes them) -------------------------------
    /// The position in world space; the position itself without a parent.
    [[nodiscard]] eng::Vec2 getPositionWorld();
    /// Nothing without a parent.
    void setPositionWorld(const eng::Vec2& world);
    /// This node at `node`'s world position (when `node` has a parent).
    void setPositionFromNode(eng::Node* node);
    /// This node's world position in `node`'s space.
    [[nodiscard]] eng::Vec2 getPositionInNode(eng::Node* node);
    /// `node`'s world position in this node's parent space.
    [[nodiscard]] eng::Vec2 getPositionFromNode(eng::Node* node);
    /// The scale that makes this node look as large as `node` (per axis).
    [[nodiscard]] eng::Vec2 getScaleFromNode(eng::Node* node);
    /// This node's world scale relative to `node`'s.
    [[nodiscard]] eng::Vec2 getScaleInNode(eng::Node* node);
    [[nodiscard]] float getRotationFromNode(eng::Node* node);
    [[nodiscard]] eng::Vec2 getRotationFromNodeXY(eng::Node* node);
    [[nodiscard]] float getRotationInNode(eng::Node* node);
    [[nodiscard]] eng::Vec2 getRotationInNodeXY(eng::Node* node);

    // Following ------------------------------------------------------------------------------
    /// Every frame, while both nodes are running, this node sits at `node`'s world position plus
    /// `offset` (in its parent space), optionally with `node`'s on-screen scale and rotation.
    /// Null stops. The followed node is held while followed, so forgetting to stop is never fatal.
    void followNode(eng::Node* node, const eng::Vec2& offset = {}, bool followScale = false,
                    bool followRotation = false);
    [[nodiscard]] eng::Node* getFollowingNode() const { return m_followingNode; }
    [[nodiscard]] const eng::Vec2& getFollowOffset() const { return m_followOffset; }

    /// `clone` placed in `parent` so that it looks the same on screen, added with `zOrder` (or this
    /// node's local z order for `kKeepZOrder`). Null when cloning fails or `parent` is null.
    static constexpr int kKeepZOrder = -99999;
    ZyBase* cloneToNode(eng::Node* parent, int zOrder, bool withCallbacks, bool cloneOtherChildren);

    // Cloning --------------------------------------------------------------------------------
    /// Copies the touch-model state of `source` to `target` (callbacks and capabilities only
    /// `withCallbacks`).
    static void copyProperties(ZyBase* source, ZyBase* target, bool withCallbacks);
    /// Clones every direct child of `from` into `to`: interactive children always, plain
    /// sprites and colour layers when `cloneOtherChildren`.
    static void cloneSubNodes(eng::Node* from, eng::Node* to, bool withCallbacks, bool cloneOtherChildren);

protected:
    /// 0 unless a node class says what it is.
    [[nodiscard]] virtual int zyInstanceKind() const { return kInstanceNone; }

private:
    /// Fills an event for `touch` and updates the largest displacement.
    void fillEvent(ZyTouchEvent& event, eng::Touch* touch, eng::Vec2 world, eng::Vec2 parentPoint);
    [[nodiscard]] eng::Vec2 toParentSpace(eng::Vec2 world) const;
    [[nodiscard]] bool nodeAndAncestorsVisible();
    [[nodiscard]] bool pressedLookApplies() const;
    void handleTouchEnded(eng::Touch* touch);

    // Capabilities and rules.
    bool m_clickAble = false;
    bool m_moveAble = false;
    bool m_zoomAble = false;
    bool m_rotateAble = false;
    bool m_pivotBetweenFingers = false;
    bool m_enabled = true;
    bool m_invisibleTouchAble = false;
    bool m_touchOneNodeOnce = true;
    bool m_relativeMove = true;
    bool m_horizontalMove = true;
    bool m_verticalMove = true;
    eng::Rect m_moveAbleRect;
    float m_zoomMinScale = 0.5f;
    float m_zoomMaxScale = 2.0f;
    int64_t m_doubleClickSpeed = 250;
    int m_touchPriority = 0;
    bool m_touchSwallowsTouches = true;
    bool m_autoRegister = true;
    eng::Rect m_customTouchRect;
    bool m_customTouchRectOn = false;
    bool m_customTouchRectInNode = false;
    int m_animationActionTag = 0;

    // Pressed look.
    bool m_clickEffect = true;
    bool m_moveEffect = true;
    bool m_effectOpacityEnabled = true;
    uint8_t m_effectOpacity = 200;
    bool m_effectColorEnabled = true;
    eng::RgbColor m_effectColor{166, 166, 166};
    bool m_selected = false;
    std::optional<std::string> m_selectedSuffix;
    std::string m_selectedFile;
    bool m_selectedFlag = false;
    std::string m_normalFileName;
    std::optional<std::string> m_disabledSuffix;
    std::string m_disabledFile;
    bool m_grayEnabled = false;

    // Touch tracking.
    ZyTouchTracker m_tracker;
    bool m_touching = false;
    bool m_touchEndedByCode = false;
    bool m_multiTouchActive = false;
    bool m_multiTouchUsed = false;
    int m_currentTouchId = -1;
    int m_firstTouchId = -1;
    int m_secondTouchId = -1;
    eng::Vec2 m_positionAtStart;
    int64_t m_lastClickTime = 0;
    unsigned m_endTouchCounter = 0;

    /// One frame of `followNode`.
    void updateFollow();
    /// The step-1 fades on `node` (this node or a plain child).
    static eng::Action* fadeNodeTo(eng::Node* node, float duration, int opacity, uint8_t savedOpacity,
                                   float delay, bool show, bool stopActions);
    static eng::Action* fadeNodeOut(eng::Node* node, float duration, float delay, bool hideAtEnd,
                                    bool stopActions);

    float m_userTag = -1.f;
    std::string m_userString;
    eng::Retained<eng::RefCounted> m_userRef;

    eng::Vec2 m_savedPosition;
    float m_savedScaleX = 1.f;
    float m_savedScaleY = 1.f;
    int m_savedZOrder = 0;
    int m_savedGlobalZOrder = 0;
    float m_savedRotation = 0.f;
    bool m_savedEnabled = true;
    bool m_savedVisible = true;
    uint8_t m_savedOpacity = 255;

    eng::Retained<eng::Node> m_followingNode; // while followed
    eng::Vec2 m_followOffset;
    bool m_followScale = false;
    bool m_followRotation = false;

    // Callbacks and listeners.
    ZyTouchAbleCallback m_onTouchAble;
    ZyTouchAbleCallback m_onWillMoveTo;
    ZyTouchCallback m_onMoving;
    ZyTouchCallback m_onMoveEnded;
    ZyTouchCallback m_onClick;
    ZyTouchCallback m_onDoubleClick;
    ZyTouchCallback m_onTouchEnded;
    ZyTouchCallback m_onTouchCancelled;
    ZySelectedCallback m_onSelected;
    eng::Retained<eng::TouchListener> m_singleListener;
    eng::Retained<eng::MultiTouchListener> m_multiListener;
};
