#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

/// Bits passed down a visit so children know what changed above them.
enum VisitFlags : uint32_t {
    kVisitTransformDirty = 1u << 0,
};

/// The scene-graph node: a transform, a colour and children.
///
/// Units: positions and sizes in points of the parent's space; rotation in degrees, clockwise;
/// opacity 0..255. Children are ordered by local z, then by insertion; the renderer orders
/// what they draw by global z first. A parent retains its children; `getParent` is a plain pointer.
/// Lifecycle: `onEnter` runs parent first, then children; `onExit` children first, then parent.
class Node : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;

    /// Prefer `create`, which hands the first reference to the autorelease pool.
    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Hierarchy -------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    [[nodiscard]] Node* getChildByTag(int tag) const;
    [[nodiscard]] Node* getChildByName(std::string_view name) const;
    [[nodiscard]] RetainedView<Node> getChildren() const { return m_children; }
    [[nodiscard]] size_t getChildrenCount() const { return m_children.size(); }
    [[nodiscard]] Node* getParent() const { return m_parent; }
    /// The scene this node is in, or null.
    [[nodiscard]] Scene* getScene() const;

    /// Removes this node from its parent, stopping its actions and timers.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    /// Sorts children by local z then insertion order; a no-op when nothing changed.
    virtual void sortAllChildren();

    virtual void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return m_localZOrder; }
    virtual void setGlobalZOrder(float z);
    [[nodiscard]] float getGlobalZOrder() const { return m_globalZOrder; }
    /// Insertion stamp that breaks ties between siblings of equal local z.
    [[nodiscard]] uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // Identity and user data ------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }
    void setName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] const std::string& getName() const { return m_name; }
    void setUserData(void* data) { m_userData = data; }
    [[nodiscard]] void* getUserData() const { return m_userData; }
    void setUserValue(int value) { m_userValue = value; }
    [[nodiscard]] int getUserValue() const { return m_userValue; }
    /// Retains `object` and releases the previous one.
    void setUserObject(RefCounted* object);
    [[nodiscard]] RefCounted* getUserObject() const { return m_userObject; }

    // Geometry --------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    [[nodiscard]] const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }
    [[nodiscard]] float getPositionX() const { return m_position.x; }
    [[nodiscard]] float getPositionY() const { return m_position.y; }

    /// Normalised anchor (0,0 bottom-left .. 1,1 top-right): the point rotated and scaled about.
    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    [[nodiscard]] const Vec2& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    /// When set, the position places the bottom-left corner instead of the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale (the two are usually equal).
    [[nodiscard]] float getScale() const { return m_scaleX; }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }

    /// Degrees, clockwise. Sets both rotation skews.
    virtual void setRotation(float degrees);
    /// The x rotation skew (equal to the y one unless skewed).
    [[nodiscard]] float getRotation() const { return m_rotationSkewX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    [[nodiscard]] float getRotationSkewX() const { return m_rotationSkewX; }
    [[nodiscard]] float getRotationSkewY() const { return m_rotationSkewY; }
    /// Shear in degrees.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    [[nodiscard]] float getSkewX() const { return m_skewX; }
    [[nodiscard]] float getSkewY() const { return m_skewY; }

    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return m_visible; }

    // Colour ----------------------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    [[nodiscard]] uint8_t getOpacity() const { return m_realOpacity; }
    /// Own opacity times the parent's displayed opacity when cascading is on.
    [[nodiscard]] uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return m_cascadeOpacityEnabled; }

    virtual void setColor(const RgbColor& color);
    [[nodiscard]] const RgbColor& getColor() const { return m_realColor; }
    [[nodiscard]] const RgbColor& getDisplayedColor() const { return m_displayedColor; }
    virtual void updateDisplayedColor(const RgbColor& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    [[nodiscard]] bool isCascadeColorEnabled() const { return m_cascadeColorEnabled; }

    // Transforms ------------------------------------------------------------------------------
    [[nodiscard]] virtual const AffineTransform& getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getParentToNodeTransform() const;
    /// Through every ancestor up to the root (the scene).
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    /// World point to this node's space (origin at the bottom-left of the content).
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, relative to the anchor point.
    [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The content rectangle in the parent's space.
    [[nodiscard]] virtual Rect getBoundingBox() const;

    // Lifecycle -------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops actions and timers, recursively.
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return m_running; }
    /// True between `onEnterTransitionDidFinish` and the next exit.
    [[nodiscard]] bool isTransitionFinished() const { return m_transitionFinished; }

    // Timers ----------------------------------------------------------------------------------
    virtual void update(float dt);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// Runs `callback(dt)` every `interval` seconds (0: every frame), `repeat` more times after
    /// the first (forever by default), first after `delay` seconds when it is above 0.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    [[nodiscard]] bool isScheduled(const std::string& key) const;

    /// Pauses this node's timers, actions and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // Actions ---------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] size_t getNumberOfRunningActions() const;

    // Drawing ---------------------------------------------------------------------------------
    /// Visits children with local z < 0, draws itself, then visits the rest. Invisible nodes are
    /// skipped with their subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    /// Queues this node's own render commands. `transform` maps content points to world points.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags);
    /// The world transform computed by the last visit.
    [[nodiscard]] const AffineTransform& getLastWorldTransform() const { return m_worldTransform; }

    // Services --------------------------------------------------------------------------------
    [[nodiscard]] static Scheduler& getScheduler();
    [[nodiscard]] static ActionManager& getActionManager();
    [[nodiscard]] static EventDispatcher& getEventDispatcher();

    /// Changes whenever any node's drawing order may have changed (children added, removed or
    /// reordered, a global z changed, the running scene replaced). Caches of drawing order
    /// compare it instead of walking the tree again.
    [[nodiscard]] static uint64_t getGraphVersion() { return s_graphVersion; }
    static void bumpGraphVersion() { ++s_graphVersion; }

protected:
    /// Recomputes the world transform if this node or an ancestor changed.
    uint32_t processParentFlags(const AffineTransform& parentTransform, uint32_t parentFlags);
    void markTransformDirty();
    /// Subtypes that keep vertices in content space rebuild them when this is called.
    virtual void onContentSizeChanged() {}
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, size_t index, bool cleanup);

    std::vector<Retained<Node>> m_children;
    Node* m_parent = nullptr;
    bool m_childrenNeedSort = false;

    int m_localZOrder = 0;
    float m_globalZOrder = 0.f;
    uint64_t m_orderOfArrival = 0;

    int m_tag = kInvalidTag;
    std::string m_name;
    void* m_userData = nullptr;
    int m_userValue = 0;
    Retained<RefCounted> m_userObject;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Vec2 m_anchorPointInPoints;
    bool m_ignoreAnchorPointForPosition = false;
    Size m_contentSize;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotationSkewX = 0.f, m_rotationSkewY = 0.f;
    float m_skewX = 0.f, m_skewY = 0.f;
    bool m_visible = true;

    uint8_t m_realOpacity = 255, m_displayedOpacity = 255;
    RgbColor m_realColor, m_displayedColor;
    bool m_cascadeOpacityEnabled = false;
    bool m_cascadeColorEnabled = false;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    bool m_transformUpdated = true; // the world transform must be recomputed on the next visit
    AffineTransform m_worldTransform;

    bool m_running = false;
    bool m_paused = false;
    bool m_transitionFinished = false; // onEnterTransitionDidFinish came and no exit since

private:
    static uint64_t s_nextOrderOfArrival;
    static uint64_t s_graphVersion;
};

} // namespace eng
