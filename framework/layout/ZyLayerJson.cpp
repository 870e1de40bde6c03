/*
 * Makes scene nodes by kind and keeps a registry that finds, swaps and drops them by name. The
 * registry is two parallel vectors, names and raw node pointers, where one index means the same
 * entry in both. A reader first calls initFromJson to empty the layer, then makes nodes with
 * createJsonNodeByType, registers them with addSubNode and finishes lists with the scroll helpers.
 * When a node is removed or replaced, its entries go while its subtree is still linked, because
 * the search follows parent pointers.
 */
#include "framework/layout/ZyLayerJson.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/TileMap.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/nodes/ZySpriteImageView.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <simdjson.h>

namespace {
constexpr const char* kTag = "ZyUtils";
const std::string kNoKey;

bool isSelfOrDescendant(const eng::Node* node, const eng::Node* root) {
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}
} // namespace

// Packs the kept entries to the front of both vectors and keeps their order. Dropping entries 1
// and 2 of four leaves the old entry 3 at index 1, so indexes taken before the call may be stale.
void ZyLayerJson::forgetSubtree(const eng::Node* root, int keepIndex) {
    // Entries of a node leaving the tree would dangle once it is freed.
    size_t out = 0;
    for (size_t i = 0; i < m_subNodes.size(); ++i) {
        // A null entry is kept: replaceSubNode sets its entry to null before calling and looks for
        // it afterwards.
        const bool keep = int(i) == keepIndex || !m_subNodes[i] || !isSelfOrDescendant(m_subNodes[i], root);
        if (!keep) continue;
        // Skips moving a string onto itself, which could leave the name in an unspecified state.
        if (out != i) {
            m_subNodes[out] = m_subNodes[i];
            m_subNodeNames[out] = std::move(m_subNodeNames[i]);
        }
        ++out;
    }
    m_subNodes.resize(out);
    m_subNodeNames.resize(out);
}

// Must run after the scroll layer's children have been read, since the items come from them; a
// node of another type is left alone.
void ZyLayerJson::initScrollItems(eng::Node* node) {
    if (auto* scroll = dynamic_cast<ZyScrollLayer*>(node)) {
        if (!scroll->initWithSubNodes(scroll->isClipAreaEnabled())) {
            ENG_LOG_DEBUG(
                kTag, "%s: %s", "initScrollItems",
                (getJsonFileName() + ": scroll layer " + node->getName() + " has no items").c_str());
        }
    }
}

// Takes the first child as the topmost one. At y 450 with height 100 and anchor 0.5 its top is
// 500; in a list 400 high the excess is 100, so the children go down by 100 and that top ends at
// 400.
void ZyLayerJson::alignVerticalList(eng::Node* list) {
    if (!dynamic_cast<ZyVScrollLayer*>(list) || list->getChildren().empty()) return;
    const eng::Node* first = list->getChildren().front();
    const float top =
        first->getPositionY() + first->getContentSize().height * (1.f - first->getAnchorPoint().y);
    const float excess = top - list->getContentSize().height;
    if (excess <= 0.f) return;
    for (eng::Node* child : list->getChildren()) {
        child->setPositionY(child->getPositionY() - excess);
        // Replaces the position readWidget saved when it placed the child, which the shift has
        // made out of date.
        if (ZyBase* base = ZyBase::convertToZyBase(child)) base->saveCurrentPosition();
    }
}

eng::Node* ZyLayerJson::createJsonNodeByType(const std::string& /*name*/, JsonNodeType kind,
                                             const std::string& file, const std::string& secondFile,
                                             bool horizontal) {
    // Stays null for a kind with no case here and for a skeleton without a file, so callers must
    // test the result.
    eng::Node* node = nullptr;
    switch (kind) {
    case JsonNodeType::Layer:
        node = ZyLayer::create();
        break;
    case JsonNodeType::Sprite:
        node = ZySprite::create();
        break;
    case JsonNodeType::Button:
        node = ZyButton::create();
        break;
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        if (horizontal) {
            node = ZyHScrollLayer::create();
        } else {
            node = ZyVScrollLayer::create();
        }
        break;
    case JsonNodeType::Text:
    case JsonNodeType::BMFontText:
        node = eng::Label::create();
        break;
    case JsonNodeType::Skeleton:
        if (file.empty()) break;
        // Data the cache can supply is used directly. That way of creating the skeleton is given
        // no file names, so they are set by hand below.
        if (ZySkeletonData* data = ZySkeletonDataCache::getInstance()->getSkeletonData(file)) {
            ZySkeletonAnimation* skeleton = ZySkeletonAnimation::createWithData(data);
            if (skeleton) {
                skeleton->setSkeletonDataFile(file);
                skeleton->setAtlasFile(secondFile);
            }
            node = skeleton;
        } else {
            node = ZySkeletonAnimation::createWithFile(file, secondFile, 1.f, true);
        }
        break;
    default:
        break;
    }
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

ZyActionTimeline* ZyLayerJson::playAnimationOnly(const std::string&, bool, bool, eng::Node*,
                                                 const ZyTimelineCreated&) {
    return nullptr;
}

ZyActionTimeline* ZyLayerJson::playAnimationFramesOnly(const std::string&, bool, bool, eng::Node*,
                                                       const ZyTimelineCreated&) {
    return nullptr;
}

ZyActionTimeline* ZyLayerJson::playAnimationRelative(eng::Node*, const std::string&, bool, bool,
                                                     const ZyTimelineCreated&) {
    return nullptr;
}

ZyActionTimeline* ZyLayerJson::getActionTimeline() {
    return nullptr;
}

bool ZyLayerJson::initFromJson(const simdjson::dom::element& /*json*/, const std::string& path) {
    if (!ZyLayer::init()) return false;
    // Stored before any reading, since readers use it in log messages and to find the folder of
    // their atlases.
    m_jsonFileName = path;
    // The registry is emptied straight after the children, because its raw pointers may dangle
    // once they are freed.
    removeAllChildrenWithCleanup(true);
    m_subNodeNames.clear();
    m_subNodes.clear();
    return true;
}

// Finding ---------------------------------------------------------------------------------------

int ZyLayerJson::getSubNodeIndexByKey(const std::string& name) const {
    // A linear scan in registration order; the index it gives stays valid until entries are
    // dropped.
    for (size_t i = 0; i < m_subNodeNames.size(); ++i) {
        if (m_subNodeNames[i] == name) return int(i);
    }
    return -1;
}

eng::Node* ZyLayerJson::getSubNode(const std::string& name) const {
    const int index = getSubNodeIndexByKey(name);
    return index < 0 ? nullptr : m_subNodes[size_t(index)];
}

// As in the other typed getters, null means either an unknown name or a node of another type. The
// first entry with the name decides, even if a later one with that name has the wanted type.
ZySprite* ZyLayerJson::getSubSprite(const std::string& name) const {
    return dynamic_cast<ZySprite*>(getSubNode(name));
}

ZySpriteImageView* ZyLayerJson::getSubImageView(const std::string& name) const {
    return dynamic_cast<ZySpriteImageView*>(getSubNode(name));
}

ZyButton* ZyLayerJson::getSubButton(const std::string& name) const {
    return dynamic_cast<ZyButton*>(getSubNode(name));
}

ZyScrollLayer* ZyLayerJson::getSubScrollLayer(const std::string& name) const {
    return dynamic_cast<ZyScrollLayer*>(getSubNode(name));
}

ZySkeletonAnimation* ZyLayerJson::getSubSkeleton(const std::string& name) const {
    return dynamic_cast<ZySkeletonAnimation*>(getSubNode(name));
}

ZyLayer* ZyLayerJson::getSubLayer(const std::string& name) const {
    return dynamic_cast<ZyLayer*>(getSubNode(name));
}

eng::Label* ZyLayerJson::getSubLabel(const std::string& name) const {
    return dynamic_cast<eng::Label*>(getSubNode(name));
}

eng::ParticleSystem* ZyLayerJson::getSubParticle(const std::string& name) const {
    return dynamic_cast<eng::ParticleSystem*>(getSubNode(name));
}

ZyLayerJson* ZyLayerJson::getSubLayerJson(const std::string& name) const {
    return dynamic_cast<ZyLayerJson*>(getSubNode(name));
}

eng::TileMap* ZyLayerJson::getSubTMXTiledMap(const std::string& name) const {
    return dynamic_cast<eng::TileMap*>(getSubNode(name));
}

ZyBase* ZyLayerJson::getSubBase(const std::string& name) const {
    return ZyBase::convertToZyBase(getSubNode(name));
}

eng::Node* ZyLayerJson::getSubNodeByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return m_subNodes[size_t(index)];
}

// The reference points into the registry, so copy the key before entries are added or removed.
const std::string& ZyLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return kNoKey;
    return m_subNodeNames[size_t(index)];
}

const std::string* ZyLayerJson::getSubKeyByNode(const eng::Node* node) const {
    for (size_t i = 0; i < m_subNodes.size(); ++i) {
        if (m_subNodes[i] == node) return &m_subNodeNames[i];
    }
    return nullptr;
}

// Registry --------------------------------------------------------------------------------------

void ZyLayerJson::addSubNode(const std::string& name, eng::Node* node) {
    m_subNodeNames.push_back(name);
    m_subNodes.push_back(node);
}

void ZyLayerJson::setSubNode(const std::string& name, eng::Node* node) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) {
        addSubNode(name, node);
    } else {
        m_subNodes[size_t(index)] = node;
    }
}

// The order matters: the entries of the subtree go while the parent links are whole, then the node
// leaves the tree and may be freed. forgetSubtree also drops further entries that hold the same
// node.
void ZyLayerJson::removeSubNode(const std::string& name, bool cleanup) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return;
    eng::Node* node = m_subNodes[size_t(index)];
    m_subNodeNames.erase(m_subNodeNames.begin() + index);
    m_subNodes.erase(m_subNodes.begin() + index);
    if (!node) return;
    forgetSubtree(node, -1);
    node->removeFromParentAndCleanup(cleanup);
}

int ZyLayerJson::replaceSubNode(const std::string& name, eng::Node* node, bool copyProperties) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return -1;
    eng::Node* old = m_subNodes[size_t(index)];
    if (!node || old == node) return index;
    // Held here: taking the old node out may drop the last other hold on the new one.
    const eng::Retained<eng::Node> held(node);
    node->setName(name);
    if (old) {
        if (copyProperties) {
            node->setPosition(old->getPosition());
            node->setScale(old->getScaleX(), old->getScaleY());
            node->setRotationSkewX(old->getRotationSkewX());
            node->setRotationSkewY(old->getRotationSkewY());
            node->setOpacity(old->getOpacity());
            node->setColor(old->getColor());
        }
        if (eng::Node* parent = old->getParent()) {
            // The new node may sit elsewhere in the tree, even inside the old one, so it leaves
            // that parent first.
            if (node->getParent()) node->removeFromParentAndCleanup(false);
            parent->addChild(node, old->getLocalZOrder(), old->getTag());
        }
        // Marks the entry so that forgetSubtree keeps it and the search below can find it. If a
        // child of the old node was registered at 0 and the old node at 1, the entry ends at 0.
        m_subNodes[size_t(index)] = nullptr;
        forgetSubtree(old, -1);
        old->removeFromParentAndCleanup(true);
    }
    // The entry may have moved when entries of the old subtree before it went.
    int entry = -1;
    // The entry was the first with its name and packing keeps the order, so the first null entry
    // with that name is the right one.
    for (size_t i = 0; i < m_subNodes.size(); ++i) {
        if (!m_subNodes[i] && m_subNodeNames[i] == name) {
            entry = int(i);
            break;
        }
    }
    if (entry < 0) {
        addSubNode(name, node);
        entry = getSubNodeCount() - 1;
    } else {
        m_subNodes[size_t(entry)] = node;
    }
    return entry;
}

ZyBase* ZyLayerJson::setSubNodeOnClick(const std::string& name, ZyTouchCallback callback, int clickEffect,
                                       int priority, bool swallow) {
    // Null covers both an unknown name and a node without touch behaviour; the callback is then
    // dropped.
    ZyBase* base = getSubBase(name);
    if (!base) return nullptr;
    base->setOnClick(std::move(callback));
    if (clickEffect == 0) {
        base->noClickMoveEffect();
    } else if (clickEffect == 1) {
        base->defaultClickMoveEffect();
    }
    base->setTouchSwallowsTouches(swallow);
    base->setTouchPriority(priority);
    return base;
}
