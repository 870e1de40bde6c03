#pragma once

#include "engine/base/Retained.h"
#include "framework/layout/ZyLayerJson.h"

/// The reader of version-2 layout files ("Content" → "Content" → "ObjectData", with the
/// animation beside it) and the player of their animations.
///
/// Each node object becomes a node of its kind, named, registered, given the common keys and its
/// children at local orders 10, 20, 30, ...; unknown kinds are skipped with their subtree. Numbers
/// of geometry are cut to two decimals toward zero; a boolean key is true only when it is the
/// literal true. The layout keeps the prototype timeline (tag 32019) and plays clones of it.
class ZyLayerJson2x : public ZyLayerJson {
public:
    /// An empty layout, to be read with `initFromJsonFile`.
    [[nodiscard]] static ZyLayerJson2x* create();
    ZyLayerJson2x();
    ~ZyLayerJson2x() override;

    [[nodiscard]] eng::Node* createJsonNodeByType(const std::string& name, JsonNodeType kind,
                                                  const std::string& file = {},
                                                  const std::string& secondFile = {},
                                                  bool horizontal = true) override;

    bool initFromJson(const simdjson::dom::element& json, const std::string& path) override;
    /// Parses `path` and reads it into this layout; false (logged) when it cannot be read.
    virtual bool initFromJsonFile(const std::string& path);

    // Animations -------------------------------------------------------------------------------
    ZyActionTimeline* playAllAnimation(bool stopOthers, bool loop, eng::Node* target,
                                       const ZyTimelineCreated& onCreated) override;
    ZyActionTimeline* playAnimation(const std::string& name, bool stopOthers, bool loop, eng::Node* target,
                                    const ZyTimelineCreated& onCreated) override;
    ZyActionTimeline* playAnimationOnly(const std::string& name, bool stopOthers, bool loop,
                                        eng::Node* target, const ZyTimelineCreated& onCreated) override;
    ZyActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopOthers, bool loop,
                                              eng::Node* target, const ZyTimelineCreated& onCreated) override;
    /// `removeFrames` false keeps whole timelines that touch the range, true only their frames
    /// inside it.
    virtual ZyActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopOthers, bool loop,
                                                      eng::Node* target, const ZyTimelineCreated& onCreated,
                                                      bool removeFrames);
    ZyActionTimeline* playAnimationRelative(eng::Node* target, const std::string& name, bool stopOthers,
                                            bool loop, const ZyTimelineCreated& onCreated) override;
    void stopAllAnimation() override;
    [[nodiscard]] float getAnimationDuration(const std::string& name) override;
    [[nodiscard]] ZyActionTimeline* getActionTimeline() override { return m_actionTimeline; }

    // Readers of one kind's keys: each returns the node to use (maybe another one), or null to
    // skip the object.
    virtual eng::Node* readJsonNodeOptionsGeneral(const simdjson::dom::element& json, eng::Node* node,
                                                  JsonNodeType kind);
    virtual eng::Node* readJsonNodeOptionsLayer(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsSprite(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsImageView(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsButton(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsParticle(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsSpine(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsLabel(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsBMFont(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsScrollLayer(const simdjson::dom::element& json, eng::Node* node,
                                                      JsonNodeType kind);
    virtual eng::Node* readJsonNodeOptionsTMXTiledMap(const simdjson::dom::element& json, eng::Node* node);
    virtual eng::Node* readJsonNodeOptionsLayerJson(const simdjson::dom::element& json, eng::Node* node);

    /// The kind of a version-2 "ctype" string.
    [[nodiscard]] static JsonNodeType kindOfCtype(std::string_view ctype);

private:
    /// Creates the node of one object and reads it with its subtree; null when skipped.
    eng::Node* createAndReadJsonNode(const simdjson::dom::element& json, JsonNodeType* kindOut);
    /// Reads one object into `node` (created already, or the layout itself for the root).
    eng::Node* readJsonNode(const simdjson::dom::element& json, eng::Node* node, JsonNodeType kind,
                            bool isRoot);
    /// The background colour and picture of a layer-like node.
    void readLayerBackground(const simdjson::dom::element& json, eng::Node* node);
    ZyActionTimeline* playRange(const std::string& name, bool stopOthers, bool loop, eng::Node* target,
                                const ZyTimelineCreated& onCreated, int removeMode);
    void stopOwnAnimations();

    eng::Retained<ZyActionTimeline> m_actionTimeline;
};
