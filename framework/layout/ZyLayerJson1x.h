#pragma once

#include "engine/base/Retained.h"
#include "framework/layout/ZyLayerJson.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Action;
}

/// One named animation of an older-shape layout: for each animated node, its whole animation as
/// one ready-made action (tagged with the node track's action tag). The layout owns it; the nodes
/// and actions are retained so that a node taken out of the tree cannot leave a dangling entry.
class ZyJsonAnimation final {
public:
    ZyJsonAnimation() = default;
    ~ZyJsonAnimation();
    ZyJsonAnimation(const ZyJsonAnimation&) = delete;
    ZyJsonAnimation& operator=(const ZyJsonAnimation&) = delete;

    /// Retains both; `action` keeps the tag it was given.
    void addNodeAction(eng::Node* node, eng::Action* action);

    [[nodiscard]] const std::vector<eng::Retained<eng::Node>>& getNodes() const { return m_nodes; }
    [[nodiscard]] const std::vector<eng::Retained<eng::Action>>& getActions() const { return m_actions; }
    /// Seconds: the time of the latest frame of any node.
    [[nodiscard]] float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    [[nodiscard]] bool isLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

private:
    std::vector<eng::Retained<eng::Node>> m_nodes;
    std::vector<eng::Retained<eng::Action>> m_actions; // one per node
    float m_duration = 0.f;
    bool m_loop = false;
};

/// The reader of the older layout shape (a top-level "widgetTree" of "classname"/"options"/
/// "children" widgets) and the player of its animations.
///
/// Children are placed relative to their parent's anchor point and take their "ZOrder" as local
/// order. Numbers are used as written. When the file lists as many atlas pictures as atlas files
/// (at least one), pictures are sprite-frame names. Each named animation is turned into one action
/// per node when the file is read; playing it runs those actions (looping as the file says), so
/// the timeline-based play operations of the base return null here. Main thread only.
class ZyLayerJson1x : public ZyLayerJson {
public:
    /// An empty layout, to be read with `initFromJsonFile`.
    [[nodiscard]] static ZyLayerJson1x* create();
    ZyLayerJson1x() = default;
    ~ZyLayerJson1x() override;

    bool initFromJson(const simdjson::dom::element& json, const std::string& path) override;

    // Animations -------------------------------------------------------------------------------
    /// Only `stopOthers` is used: the loop flag comes from the file, and there is no timeline to
    /// hand out. Plays every animation in name order. Null.
    ZyActionTimeline* playAllAnimation(bool stopOthers, bool loop, eng::Node* target,
                                       const ZyTimelineCreated& onCreated) override;
    /// Runs each node's action of the animation; `stopOthers` stops all of the node's actions
    /// first, otherwise only its action of the same tag. An unknown name does nothing. Null.
    ZyActionTimeline* playAnimation(const std::string& name, bool stopOthers, bool loop, eng::Node* target,
                                    const ZyTimelineCreated& onCreated) override;
    void stopAllAnimation() override;
    /// Seconds; 0 for an unknown name.
    [[nodiscard]] float getAnimationDuration(const std::string& name) override;

    /// Each node of the animation stops its action with the animation action's tag.
    virtual void stopAnimation(const std::string& name);
    [[nodiscard]] virtual bool isAnimationLoop(const std::string& name);
    /// True while any node of the animation still runs an action with its action's tag.
    [[nodiscard]] virtual bool isAnimationPlaying(const std::string& name);
    /// Parses `path` and reads it into this layout; false (logged) when it cannot be read.
    virtual bool initFromJsonFile(const std::string& path);

    [[nodiscard]] bool isUsingSpriteFrames() const { return m_useSpriteFrames; }
    [[nodiscard]] const ZyJsonAnimation* getJsonAnimation(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, std::unique_ptr<ZyJsonAnimation>>& getJsonAnimations() const {
        return m_animations;
    }

    /// The kind of a "classname" string.
    [[nodiscard]] static JsonNodeType kindOfClassName(std::string_view className);

private:
    void loadSpriteFrameAtlases(const simdjson::dom::element& json);
    /// Creates the node of one widget and reads it with its subtree; null when skipped.
    eng::Node* createAndReadWidget(const simdjson::dom::element& widget, JsonNodeType* kindOut);
    /// Reads one widget into `node` (created already, or the layout itself for the root; null
    /// for the kinds made while their options are read).
    eng::Node* readWidget(const simdjson::dom::element& widget, eng::Node* node, JsonNodeType kind,
                          bool isRoot);
    eng::Node* readKindOptions(const simdjson::dom::element& options, eng::Node* node, JsonNodeType kind);
    void readCommonOptions(const simdjson::dom::element& options, eng::Node* node, JsonNodeType kind);
    void readPicture(const simdjson::dom::element& options, eng::Node* node, JsonNodeType kind);
    void readButton(const simdjson::dom::element& options, eng::Node* node);
    void readLabel(const simdjson::dom::element& options, eng::Node* node);
    eng::Node* readSkeleton(const simdjson::dom::element& options);
    eng::Node* readScrollLayer(const simdjson::dom::element& options, JsonNodeType kind);
    /// Shows the picture `file` (a frame name in sprite-frame mode) in a sprite or image view.
    bool showPicture(eng::Node* node, const std::string& file);
    void readAnimations(const simdjson::dom::element& json);

    bool m_useSpriteFrames = false;
    std::map<std::string, std::unique_ptr<ZyJsonAnimation>> m_animations;
};
