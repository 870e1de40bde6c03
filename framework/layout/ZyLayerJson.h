#pragma once

#include "framework/nodes/ZyLayer.h"

#include <functional>
#include <string>
#include <vector>

namespace simdjson::dom {
class element;
}
namespace eng {
class Label;
class ParticleSystem;
class TileMap;
} // namespace eng

class ZyActionTimeline;
class ZyButton;
class ZyScrollLayer;
class ZySkeletonAnimation;
class ZySprite;
class ZySpriteImageView;

/// The kinds of node a layout file can create.
enum class JsonNodeType : int {
    None = 0,
    Layer = 1,
    Sprite = 2,
    Button = 3,
    Text = 4,
    Skeleton = 5,
    BMFontText = 6,
    ScrollView = 7,
    ListView = 8,
    PageView = 9,
    ImageView = 10,
    Particle = 11,
    NestedLayout = 12,
    TileMap = 13,
};

/// Called with a freshly started animation clone, before its range plays.
using ZyTimelineCreated = std::function<void(ZyActionTimeline*)>;

/// An interactive layer built from an editor layout file: the node tree of the file as its
/// children, and a registry of the named nodes in document order (a parent before its children;
/// names may repeat, the first one registered wins a lookup). The registry does not own its
/// nodes: the tree does.
///
/// `create` picks the reader by the shape of the file. Animations are played by name on the
/// subclass that owns a timeline; here they do nothing and return null. Main thread only.
class ZyLayerJson : public ZyLayer {
public:
    static constexpr int kBackgroundTag = 32020;

    /// Reads `path` with the reader of its shape; null (logged) when the file is missing, is not
    /// JSON, or cannot be read.
    [[nodiscard]] static ZyLayerJson* create(const std::string& path);

    // Building ---------------------------------------------------------------------------------
    /// Makes the node of a kind (kinds 1 to 9 here): `file` and `secondFile` are the resource
    /// files of kinds that need them, `horizontal` the direction of scroll layers. Colour and
    /// opacity cascade on every node made. Null for kinds this class does not make.
    [[nodiscard]] virtual eng::Node* createJsonNodeByType(const std::string& name, JsonNodeType kind,
                                                          const std::string& file = {},
                                                          const std::string& secondFile = {},
                                                          bool horizontal = true);
    /// Called after each node has been read.
    virtual void readJsonNodeCompleted(const std::string& name, eng::Node* node) {}

    // Animations -------------------------------------------------------------------------------
    virtual ZyActionTimeline* playAllAnimation(bool stopOthers, bool loop, eng::Node* target,
                                               const ZyTimelineCreated& onCreated) = 0;
    virtual ZyActionTimeline* playAnimation(const std::string& name, bool stopOthers, bool loop,
                                            eng::Node* target, const ZyTimelineCreated& onCreated) = 0;
    virtual ZyActionTimeline* playAnimationOnly(const std::string& name, bool stopOthers, bool loop,
                                                eng::Node* target, const ZyTimelineCreated& onCreated);
    virtual ZyActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopOthers, bool loop,
                                                      eng::Node* target, const ZyTimelineCreated& onCreated);
    virtual ZyActionTimeline* playAnimationRelative(eng::Node* target, const std::string& name,
                                                    bool stopOthers, bool loop,
                                                    const ZyTimelineCreated& onCreated);
    virtual void stopAllAnimation() = 0;
    /// Seconds.
    [[nodiscard]] virtual float getAnimationDuration(const std::string& name) = 0;
    /// The prototype timeline, or null.
    [[nodiscard]] virtual ZyActionTimeline* getActionTimeline();

    /// Initialises the layer, stores the path, removes every child (with cleanup) and empties the
    /// registry; readers then read the tree. True on success.
    virtual bool initFromJson(const simdjson::dom::element& json, const std::string& path);

    [[nodiscard]] const std::string& getJsonFileName() const { return m_jsonFileName; }

    // Finding nodes (exact names) ----------------------------------------------------------------
    [[nodiscard]] eng::Node* getSubNode(const std::string& name) const;
    [[nodiscard]] ZySprite* getSubSprite(const std::string& name) const;
    [[nodiscard]] ZySpriteImageView* getSubImageView(const std::string& name) const;
    [[nodiscard]] ZyLayer* getSubLayer(const std::string& name) const;
    [[nodiscard]] ZyButton* getSubButton(const std::string& name) const;
    [[nodiscard]] ZyScrollLayer* getSubScrollLayer(const std::string& name) const;
    [[nodiscard]] ZySkeletonAnimation* getSubSkeleton(const std::string& name) const;
    [[nodiscard]] eng::Label* getSubLabel(const std::string& name) const;
    [[nodiscard]] eng::ParticleSystem* getSubParticle(const std::string& name) const;
    [[nodiscard]] ZyLayerJson* getSubLayerJson(const std::string& name) const;
    [[nodiscard]] eng::TileMap* getSubTMXTiledMap(const std::string& name) const;
    /// The node's touch behaviour, or null.
    [[nodiscard]] ZyBase* getSubBase(const std::string& name) const;

    [[nodiscard]] int getSubNodeCount() const { return int(m_subNodes.size()); }
    /// −1 when absent.
    [[nodiscard]] int getSubNodeIndexByKey(const std::string& name) const;
    /// Null when `index` is out of range.
    [[nodiscard]] eng::Node* getSubNodeByIndex(int index) const;
    /// `index` must be valid; "" otherwise.
    [[nodiscard]] const std::string& getSubKeyByIndex(int index) const;
    /// The first name registered for `node`, or null.
    [[nodiscard]] const std::string* getSubKeyByNode(const eng::Node* node) const;

    // Changing the registry --------------------------------------------------------------------
    /// Appends the pair; the node is not added to the tree.
    void addSubNode(const std::string& name, eng::Node* node);
    /// Points the entry of `name` at `node`, or appends it.
    void setSubNode(const std::string& name, eng::Node* node);
    /// Takes the node out of its parent and drops the entry; nothing when the name is absent.
    void removeSubNode(const std::string& name, bool cleanup);
    /// Puts `node` in the tree where the registered node was (its name, parent, local order and
    /// tag; with `copyProperties` also position, scale, rotation, opacity and colour) and removes
    /// the old one. The index of the entry, or −1 when the name is absent.
    int replaceSubNode(const std::string& name, eng::Node* node, bool copyProperties);
    /// Sets the click callback of the named interactive node: `clickEffect` 0 turns the pressed
    /// look off, 1 sets the default one, other values leave it. Null when there is no such node.
    ZyBase* setSubNodeOnClick(const std::string& name, ZyTouchCallback callback, int clickEffect,
                              int priority, bool swallow);

protected:
    ZyLayerJson() = default;
    /// Drops the entries of `root` and its descendants (but not the entry at `keepIndex`).
    void forgetSubtree(const eng::Node* root, int keepIndex);
    /// Makes items of a scroll layer's children (clipped when its clip area is on).
    void initScrollItems(eng::Node* scrollLayer);
    /// Moves the children of a vertical list down so the first one's top edge is inside it.
    void alignVerticalList(eng::Node* list);

    std::string m_jsonFileName;
    std::vector<std::string> m_subNodeNames;
    std::vector<eng::Node*> m_subNodes; // not owned
};
