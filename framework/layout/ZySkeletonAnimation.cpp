/*
 * Plays skeleton animations on a scene node and adds replaceable slot pictures, slot fades and
 * other nodes that follow bones. The skeleton data comes from the shared cache, from files loaded
 * for this node alone or from a raw pointer, and cloning depends on which it was. Slots hold plain
 * pointers to pictures that this node owns in `m_slotPictures`, so a slot must let go of a picture
 * before it is destroyed. Calls that bind nodes or start fades only record the wish; the frame
 * update carries it out, after the base class has moved the skeleton.
 */
#include "framework/layout/ZySkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/layout/ZySkeletonDataCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {
constexpr const char* kTag = "ZyUtils";
// Seconds kept between the start of a reverse run and the very end of the animation.
constexpr float kReverseEndMargin = 0.01f;
// A looping reverse run starts this many durations into the track, because track time can only
// count down from a finite value.
constexpr float kLoopReverseLength = 10000.f;

float degreesToRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.f;
}

/// Sum of the rotations of `node` and all its ancestors (`includeSelf`) or only the ancestors.
float summedRotation(const eng::Node* node, bool includeSelf) {
    float sum = 0.f;
    // With `includeSelf` false the walk starts at the parent, so `node` must not be null then; a
    // node without a parent gives 0.
    for (const eng::Node* n = includeSelf ? node : node->getParent(); n; n = n->getParent())
        sum += n->getRotation();
    return sum;
}

// Multiplies the scales up the parent chain, each axis on its own and without regard to rotation.
// A node scaled 2 under a parent scaled 0.5 gives 1; with no ancestors to visit the result stays
// 1, 1.
eng::Vec2 productOfScales(const eng::Node* node, bool includeSelf) {
    eng::Vec2 product{1.f, 1.f};
    for (const eng::Node* n = includeSelf ? node : node->getParent(); n; n = n->getParent()) {
        product.x *= n->getScaleX();
        product.y *= n->getScaleY();
    }
    return product;
}
} // namespace

// Creation -------------------------------------------------------------------------------------------

ZySkeletonAnimation::ZySkeletonAnimation() = default;

ZySkeletonAnimation::~ZySkeletonAnimation() {
    // The slots must not point at pictures about to go.
    for (SlotPicture& picture : m_slotPictures) {
        // A slot that has since been given another attachment keeps it; only one still showing our
        // picture is emptied.
        if (picture.slot && picture.slot->getAttachment() == picture.attachment.get())
            picture.slot->setAttachment(nullptr);
    }
    m_slotPictures.clear();
    m_bindings.clear();
    m_holder = nullptr;
}

ZySkeletonAnimation* ZySkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    return createWithFile(skeletonFile, atlasFile, scale, false);
}

// With `ownsData` the files are loaded for this node alone; otherwise the data comes from the
// shared cache and the node keeps its holder. Either way null is returned on failure, and the file
// names are stored for log lines and for cloning.
ZySkeletonAnimation* ZySkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale,
                                                         bool ownsData) {
    ZySkeletonAnimation* node = nullptr;
    if (ownsData) {
        node = eng::createAutoreleased<ZySkeletonAnimation>();
        // This node is already autoreleased, so a failed init simply leaves it to the pool, unlike
        // in `createWithData`, which must delete its node.
        if (node && !node->initWithOwnFiles(skeletonFile, atlasFile, scale)) return nullptr;
    } else {
        ZySkeletonData* data = ZySkeletonDataCache::getInstance()->addSkeletonData(skeletonFile, atlasFile);
        if (!data) return nullptr;
        node = createWithData(data);
    }
    if (node) {
        node->setSkeletonDataFile(skeletonFile);
        node->setAtlasFile(atlasFile);
    }
    return node;
}

// Takes the path without an extension: "ui/hero" loads "ui/hero.json" and "ui/hero.atlas".
ZySkeletonAnimation* ZySkeletonAnimation::createWithFile(const std::string& path, float scale) {
    return createWithFile(path + ".json", path + ".atlas", scale);
}

ZySkeletonAnimation* ZySkeletonAnimation::createWithData(ZySkeletonData* data) {
    auto* node = new ZySkeletonAnimation();
    if (node->initWithHolder(data)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Leaves `m_holder` empty, so `makeClone` hands the same raw pointer on to a copy.
ZySkeletonAnimation* ZySkeletonAnimation::createWithData(eng::skel::SkeletonData* data) {
    auto* node = new ZySkeletonAnimation();
    if (node->initWithRawData(data)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// The holder is stored only after the base init has succeeded. `makeClone` tests it first to
// recognise a node built on cached data.
bool ZySkeletonAnimation::initWithHolder(ZySkeletonData* data) {
    if (!data || !data->getSkeletonData()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "createWithData", "no skeleton data");
        return false;
    }
    if (!initWithData(data->getSkeletonData())) return false;
    m_holder = data;
    // Cascading passes this node's opacity and colour on to its children, so nodes attached to the
    // skeleton fade and tint with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool ZySkeletonAnimation::initWithRawData(eng::skel::SkeletonData* data) {
    if (!initWithData(data)) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool ZySkeletonAnimation::initWithOwnFiles(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    if (!initWithFiles(skeletonFile, atlasFile, scale)) return false;
    // Stored here too, so that a node initialised without `createWithFile` can still be cloned:
    // `makeClone` loads these files again.
    m_skeletonDataFile = skeletonFile;
    m_atlasFile = atlasFile;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Cloning --------------------------------------------------------------------------------------------

ZySkeletonAnimation* ZySkeletonAnimation::makeClone() const {
    // The source of the data decides the copy. Cached data is shared through its holder, while
    // data owned by this node is loaded afresh, since a copy pointing at it would be left with a
    // dangling pointer once this node goes. What remains is a raw pointer from outside, which is
    // passed on.
    if (m_holder) return createWithData(m_holder);
    if (ownsSkeletonData()) return createWithFile(m_skeletonDataFile, m_atlasFile, 1.f, true);
    return createWithData(getSkeletonData());
}

void ZySkeletonAnimation::copyCloneState(ZySkeletonAnimation& copy, bool withCallbacks) const {
    copy.m_skeletonDataFile = m_skeletonDataFile;
    copy.m_atlasFile = m_atlasFile;
    // The cast is needed because `copyProperties` takes its source as non-const while cloning is a
    // const operation here.
    copyProperties(const_cast<ZySkeletonAnimation*>(this), &copy, withCallbacks);
    copy.setOpacity(getOpacity());
    copy.setColor(getColor());
}

ZySkeletonAnimation* ZySkeletonAnimation::clone(bool withCallbacks, bool cloneOtherChildren) {
    ZySkeletonAnimation* copy = makeClone();
    if (!copy) return nullptr;
    copyCloneState(*copy, withCallbacks);
    cloneSubNodes(this, copy, withCallbacks, cloneOtherChildren);
    return copy;
}

// Copies the node alone; `clone` makes the same copy and then goes on to the child nodes.
ZySkeletonAnimation* ZySkeletonAnimation::cloneWithSkeletonData(bool withCallbacks) {
    ZySkeletonAnimation* copy = makeClone();
    if (copy) copyCloneState(*copy, withCallbacks);
    return copy;
}

// Animations -----------------------------------------------------------------------------------------

eng::skel::TrackAnimation* ZySkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
    // Undoes the negative time scale left by `playAnimationReverse`: -1 becomes 1, while a paused
    // node at 0 stays paused. This happens before the name is checked, so a call with an unknown
    // name also turns the direction back.
    if (getTimeScale() < 0.f) setTimeScale(-getTimeScale());
    // An unknown name returns before the track is touched, so whatever plays there goes on.
    if (!findAnimation(name)) {
        ENG_LOG_DEBUG(kTag, "%s: no animation %s in %s", "playAnimation", name.c_str(),
                      m_skeletonDataFile.c_str());
        return nullptr;
    }
    return setAnimation(track, name, loop);
}

eng::skel::TrackAnimation* ZySkeletonAnimation::addAnimation(const std::string& name, bool loop, int track,
                                                             float delay) {
    // Unlike `playAnimation`, queuing leaves the time scale as it is, so a node running in reverse
    // keeps doing so.
    if (!findAnimation(name)) {
        ENG_LOG_DEBUG(kTag, "%s: no animation %s in %s", "addAnimation", name.c_str(),
                      m_skeletonDataFile.c_str());
        return nullptr;
    }
    return eng::SkeletonNode::addAnimation(track, name, loop, delay);
}

void ZySkeletonAnimation::stopAnimation(int track) {
    clearTrack(track);
}

void ZySkeletonAnimation::stopAllAnimation() {
    clearTracks();
}

eng::skel::TrackAnimation* ZySkeletonAnimation::playAnimationReverse(const std::string& name, bool loop) {
    // Starts the animation forwards on track 0, then moves it to its end and lets time run
    // backwards. The negative time scale must come last, because `playAnimation` turns a negative
    // one positive.
    eng::skel::TrackAnimation* entry = playAnimation(name, loop, 0);
    if (!entry) return nullptr;
    const float duration = entry->getAnimation()->getDuration();
    // For a 2 second animation a single run starts at 1.99. A looping one starts at about 2 *
    // 10000 - 0.01 = 19999.99 and so has 10000 rounds to count down.
    const float end = (loop ? duration * kLoopReverseLength : duration) - kReverseEndMargin;
    // The lower bound matters for an animation shorter than the margin: a duration of 0 would give
    // -0.01.
    entry->setTrackTime(std::max(0.f, end));
    // Show the end pose at once rather than a frame of the start.
    getState()->apply(*getSkeleton());
    getSkeleton()->updateWorldTransform();
    // The scale belongs to the whole node, so animations on other tracks run backwards as well.
    setTimeScale(-1.f);
    return entry;
}

eng::skel::Animation* ZySkeletonAnimation::getAnimation(const std::string& name) const {
    return findAnimation(name);
}

eng::skel::EventData* ZySkeletonAnimation::getEvent(const std::string& name) const {
    return getSkeletonData() ? getSkeletonData()->findEvent(name) : nullptr;
}

float ZySkeletonAnimation::getAnimationEventTime(const std::string& animationName,
                                                 const std::string& eventName, const char* stringValue,
                                                 int timelineIndex) const {
    // Returns the time of the first matching event, or -1 when the animation or event is not
    // found. `timelineIndex` counts timelines of every kind, not just event timelines: 3 looks
    // only at the fourth timeline and finds nothing if that one holds no events, and -1 searches
    // them all. A null `stringValue` accepts any string.
    const eng::skel::Animation* animation = findAnimation(animationName);
    if (!animation) return -1.f;
    const auto& timelines = animation->getTimelines();
    for (size_t i = 0; i < timelines.size(); ++i) {
        if (timelineIndex != -1 && static_cast<int>(i) != timelineIndex) continue;
        const auto* events = dynamic_cast<const eng::skel::EventTimeline*>(timelines[i].get());
        if (!events) continue;
        for (const eng::skel::Event& event : events->events) {
            if (!event.data || event.data->name != eventName) continue;
            if (stringValue && event.stringValue != stringValue) continue;
            return event.time;
        }
    }
    return -1.f;
}

std::string ZySkeletonAnimation::getPlayingAnimationName(int track) const {
    // Asks the track itself, so an empty track gives an empty name; `getAnimationName` instead
    // answers from the names recorded at each start.
    const eng::skel::TrackAnimation* entry = getCurrent(track);
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
}

std::string ZySkeletonAnimation::getAnimationName(int track) const {
    // The record is written by `onAnimationStateEvent` and is not removed when the track is
    // cleared, so this still names the last animation started there.
    const auto found = m_trackNames.find(track);
    return found == m_trackNames.end() ? std::string() : found->second;
}

bool ZySkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const eng::skel::TrackAnimation* entry = getCurrent(track);
    // An empty track counts as completed, so code waiting for the end does not wait for something
    // that was never started.
    if (!entry || !entry->getAnimation()) return true;
    // The track time is not folded back into one round: a looping 2 second animation at track time
    // 4.5 counts as completed.
    return entry->getTrackTime() >= entry->getAnimation()->getDuration();
}

bool ZySkeletonAnimation::isAnimationLoop(int track) const {
    const eng::skel::TrackAnimation* entry = getCurrent(track);
    return entry && entry->getLoop();
}

void ZySkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float duration) {
    setMix(from, to, duration);
}

// Sets the mix for both directions of each pair, since from-to and to-from are separate settings.
// Three different names make six calls.
void ZySkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, float duration) {
    for (const std::string& from : names) {
        for (const std::string& to : names) {
            if (from != to) setMix(from, to, duration);
        }
    }
}

// A null array or a count below 1 does nothing, and null entries are skipped, because building a
// string from a null pointer is undefined.
void ZySkeletonAnimation::setAnimationMix(const char* const* names, int count, float duration) {
    if (!names || count <= 0) return;
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        if (names[i]) list.emplace_back(names[i]);
    }
    setAnimationMix(list, duration);
}

void ZySkeletonAnimation::pauseAllAnimation() {
    setTimeScale(0.f);
}

void ZySkeletonAnimation::resumeAllAnimation(float scale) {
    // The speed from before the pause is not remembered. A node that was playing in reverse needs
    // a negative `scale` here to go on backwards.
    setTimeScale(scale);
}

void ZySkeletonAnimation::pauseAnimation(eng::skel::TrackAnimation* entry) {
    // Stops this one entry through its own time scale; other tracks go on, unlike with
    // `pauseAllAnimation`.
    if (entry) entry->setTimeScale(0.f);
}

void ZySkeletonAnimation::resumeAnimation(eng::skel::TrackAnimation* entry, float scale) {
    if (entry) entry->setTimeScale(scale);
}

void ZySkeletonAnimation::seekAnimation(eng::skel::TrackAnimation* entry, float time) {
    // Moves the time only. The pose is not applied here, as `playAnimationReverse` does for
    // itself.
    if (entry) entry->setTrackTime(time);
}

void ZySkeletonAnimation::onAnimationStateEvent(eng::skel::AnimationEventType type,
                                                eng::skel::TrackAnimation& entry,
                                                const eng::skel::Event* event) {
    // Records the name before the base class handles the event, so code reached from there already
    // gets the new name from `getAnimationName`. The track's current entry is preferred to the one
    // in the event, so the record names what the track holds now; the event's entry serves when
    // the track has none.
    if (type == eng::skel::AnimationEventType::Start) {
        const int track = entry.getTrackIndex();
        const eng::skel::TrackAnimation* current = getCurrent(track);
        const eng::skel::TrackAnimation& shown = current ? *current : entry;
        if (shown.getAnimation()) m_trackNames[track] = shown.getAnimation()->getName();
    }
    eng::SkeletonNode::onAnimationStateEvent(type, entry, event);
}

// Slot pictures --------------------------------------------------------------------------------------

std::string ZySkeletonAnimation::slotAtlasText(const std::string& pictureFile, const std::string& format,
                                               float width, float height, bool flipOrigin) {
    // Writes an atlas with one page and one region that covers the whole picture, so a loose
    // picture can pass through the normal atlas loading. The empty first line is what marks the
    // next line as a page name. For a 64 x 32 picture `flipOrigin` turns `orig` into 64, -32 and
    // `offset` into 0, -32; `size` stays positive.
    char line[160];
    std::string text = "\n";
    text += pictureFile + "\n";
    text += "format: " + format + "\n";
    text += "filter: Linear,Linear\n";
    text += "repeat: none\n";
    text += std::string(kSlotAttachmentName) + "\n";
    text += "  rotate: false\n";
    text += "  xy: 0, 0\n";
    // The fixed buffer only ever receives numbers; the file name and format are appended to the
    // string directly, so their length does not matter.
    std::snprintf(line, sizeof line, "  size: %f, %f\n", width, height);
    text += line;
    std::snprintf(line, sizeof line, "  orig: %f, %f\n", width, flipOrigin ? -height : height);
    text += line;
    if (flipOrigin) {
        std::snprintf(line, sizeof line, "  offset: 0, %f\n", -height);
        text += line;
    } else {
        text += "  offset: 0, 0\n";
    }
    text += "  index: -1\n";
    return text;
}

// Finds the attachment whose geometry a replacement should take. The one named in the slot's setup
// comes first, so replacing a picture repeatedly still measures against the original. Without it
// the slot's current attachment is used, which may be null or a picture from `setSlotTexture`.
eng::skel::Attachment* ZySkeletonAnimation::templateAttachment(eng::skel::Slot& slot) const {
    const std::string& setupName = slot.getData().attachmentName;
    if (!setupName.empty()) {
        const int index = getSkeletonData()->findSlotIndex(slot.getData().name);
        if (eng::skel::Attachment* fromSkin = getSkeleton()->getAttachment(index, setupName)) return fromSkin;
    }
    return slot.getAttachment();
}

// Drops the picture this node made for `slot`, if there is one. The slot is emptied before the
// erase, which destroys the attachment it points to. One match is enough, because `setSlotTexture`
// calls this before it adds a new picture.
void ZySkeletonAnimation::disposeSlotPicture(eng::skel::Slot* slot) {
    for (auto it = m_slotPictures.begin(); it != m_slotPictures.end(); ++it) {
        if (it->slot != slot) continue;
        if (slot->getAttachment() == it->attachment.get()) slot->setAttachment(nullptr);
        m_slotPictures.erase(it);
        return;
    }
}

bool ZySkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& pictureFile,
                                         const std::string& format, bool flipOrigin) {
    eng::skel::Slot* slot = findSlot(slotName);
    if (!slot) {
        ENG_LOG_DEBUG(kTag, "%s: no slot %s in %s", "setSlotTexture", slotName.c_str(),
                      m_skeletonDataFile.c_str());
        return false;
    }
    // Registered names win over files. This is how the overload taking a texture gets its picture
    // in under `kSlotTextureKey`.
    eng::Texture* texture = eng::skel::Atlas::findNamedTexture(pictureFile);
    if (!texture) texture = eng::TextureCache::getInstance().addImage(pictureFile);
    if (!texture) {
        ENG_LOG_DEBUG(kTag, "%s: cannot load %s for slot %s", "setSlotTexture", pictureFile.c_str(),
                      slotName.c_str());
        return false;
    }
    const eng::Size size = texture->getContentSize();

    // The new picture takes the geometry of what the slot would show, which may be a picture
    // this node made earlier: read it before that one goes.
    const auto* shape = dynamic_cast<const eng::skel::RegionAttachment*>(templateAttachment(*slot));

    SlotPicture picture;
    picture.slot = slot;
    picture.file = pictureFile;
    picture.atlas = eng::skel::Atlas::createFromText(
        slotAtlasText(pictureFile, format, size.width, size.height, flipOrigin), "",
        &eng::skel::Atlas::defaultTextureLoader(), pictureFile);
    if (!picture.atlas) {
        ENG_LOG_DEBUG(kTag, "%s: the picture atlas of %s could not be made", "setSlotTexture",
                      pictureFile.c_str());
        return false;
    }
    picture.loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*picture.atlas, pictureFile);
    // The factory wants a skin to build for, and this temporary one serves. The attachment is kept
    // by `picture` and not entered in the skeleton's own skins.
    eng::skel::Skin scratch(kSlotAttachmentName);
    picture.attachment =
        picture.loader->newRegionAttachment(scratch, kSlotAttachmentName, kSlotAttachmentName);
    if (!picture.attachment) return false; // the loader logged the missing region
    eng::skel::RegionAttachment& region = *picture.attachment;
    // The new picture is stretched to the old shape: a 64 x 64 picture in a slot whose region is
    // 100 x 50 is drawn at 100 x 50. When the template is a mesh or missing, the picture keeps its
    // own size.
    if (shape) {
        region.x = shape->x;
        region.y = shape->y;
        region.scaleX = shape->scaleX;
        region.scaleY = shape->scaleY;
        region.rotation = shape->rotation;
        region.width = shape->width;
        region.height = shape->height;
    } else {
        region.width = size.width;
        region.height = size.height;
    }
    // Must follow the geometry above, since the corner offsets are computed from position, scale,
    // rotation and size.
    region.updateOffset();
    picture.loader->configureAttachment(region);

    // The old picture goes only now. `shape` may point into it, and each failure above returns
    // with the slot still showing what it had.
    disposeSlotPicture(slot);
    slot->setAttachment(picture.attachment.get());
    // Moving `picture` leaves the attachment at its address on the heap, so the pointer just given
    // to the slot stays valid.
    m_slotPictures.push_back(std::move(picture));
    return true;
}

bool ZySkeletonAnimation::setSlotTexture(const std::string& slot, eng::Texture* texture, bool flipOrigin) {
    if (!texture) return false;
    // The texture is lent to the file-based overload under a fixed name, and the name is taken
    // back afterwards whether or not it worked, so a later call cannot pick up this texture.
    // `getSlotPictureFile` then reports the key instead of a file.
    eng::skel::Atlas::registerNamedTexture(kSlotTextureKey, texture);
    const bool done = setSlotTexture(slot, kSlotTextureKey, "RGBA8888", flipOrigin);
    eng::skel::Atlas::unregisterNamedTexture(kSlotTextureKey);
    return done;
}

std::string ZySkeletonAnimation::getSlotPictureFile(const std::string& slotName) const {
    const eng::skel::Slot* slot = findSlot(slotName);
    if (!slot) return {};
    for (const SlotPicture& picture : m_slotPictures) {
        // A picture counts only while the slot still shows it; once something else has set another
        // attachment, the result is empty.
        if (picture.slot == slot && slot->getAttachment() == picture.attachment.get()) return picture.file;
    }
    return {};
}

void ZySkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    eng::skel::Slot* slot = findSlot(slotName);
    if (!slot) return;
    disposeSlotPicture(slot);
    // Leaves the slot empty in either case: an attachment that this node did not make is removed
    // as well, and the setup one is not brought back.
    slot->setAttachment(nullptr);
}

bool ZySkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                                   eng::Image* image) {
    // Overwrites the pixels of the attachment's region in the atlas page itself, whereas
    // `setSlotTexture` gives the slot a picture of its own. Anything else drawn from that part of
    // the page changes too. A null `attachmentName` means the attachment chosen by
    // `templateAttachment`.
    eng::skel::Slot* slot = findSlot(slotName);
    if (!slot) return false;
    eng::skel::Attachment* attachment =
        attachmentName ? getSkeleton()->getAttachment(slotName, attachmentName) : templateAttachment(*slot);
    if (!attachment) return false;
    eng::skel::AtlasRegion* region = nullptr;
    if (auto* quad = dynamic_cast<eng::skel::RegionAttachment*>(attachment))
        region = quad->getRegion();
    else if (auto* mesh = dynamic_cast<eng::skel::MeshAttachment*>(attachment))
        region = mesh->getRegion();
    if (!region || !region->page) return false;
    eng::Texture* texture = region->page->resolveTexture();
    if (!texture) return false;

    const eng::skel::AtlasRegion::PageRect rect = region->getPageRect();
    if (rect.width <= 0 || rect.height <= 0) return false;
    // The region as the picture shows it upright; a rotated region lies on the page turned a
    // quarter counter-clockwise.
    const int uprightW = region->rotate ? rect.height : rect.width;
    const int uprightH = region->rotate ? rect.width : rect.height;
    // Starts fully zero, so a null image clears the region, and a smaller image leaves the rest of
    // it transparent instead of showing old pixels.
    std::vector<uint8_t> pixels(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 4, 0);
    if (image && image->getData()) {
        // The image is cropped, not scaled: 80 x 30 going into a 64 x 64 region copies 64 x 30
        // pixels. Its data must have 4 bytes per pixel.
        const int iw = std::min(image->getWidth(), uprightW);
        const int ih = std::min(image->getHeight(), uprightH);
        const uint8_t* source = image->getData();
        for (int y = 0; y < ih; ++y) {
            for (int x = 0; x < iw; ++x) {
                const size_t from = (static_cast<size_t>(y) * static_cast<size_t>(image->getWidth()) + x) * 4;
                // For a region 3 wide and 2 high when upright, the rotated page rect is 2 wide and
                // 3 high. Pixel (0, 0) then goes to column 0, row 2, and pixel (2, 1) to column 1,
                // row 0.
                const int col = region->rotate ? y : x;
                const int row = region->rotate ? uprightW - 1 - x : y;
                const size_t to = (static_cast<size_t>(row) * static_cast<size_t>(rect.width) + col) * 4;
                std::memcpy(&pixels[to], source + from, 4);
            }
        }
    }
    return texture->updateWithData(pixels.data(), rect.x, rect.y, rect.width, rect.height);
}

bool ZySkeletonAnimation::setSlotAttachmentTexture(const std::string& slot, const char* attachment,
                                                   const std::string& pictureFile) {
    eng::Image* image = eng::Image::create();
    // An unreadable file has to stop here: passing a null image on would clear the region.
    if (!image || !image->initWithImageFile(pictureFile)) {
        ENG_LOG_DEBUG(kTag, "%s: cannot read %s", "setSlotAttachmentTexture", pictureFile.c_str());
        return false;
    }
    return setSlotAttachmentTexture(slot, attachment, image);
}

// Slot opacity ---------------------------------------------------------------------------------------

void ZySkeletonAnimation::setSlotOpacity(const std::string& slotName, uint8_t opacity) {
    // A fade still running on the slot goes on from this new value; stop it first if the opacity
    // is to hold.
    if (eng::skel::Slot* slot = findSlot(slotName)) slot->color.a = static_cast<float>(opacity) / 255.f;
}

uint8_t ZySkeletonAnimation::getSlotOpacity(const std::string& slotName) const {
    const eng::skel::Slot* slot = findSlot(slotName);
    // An unknown slot reads as fully opaque.
    if (!slot) return 255;
    // The clamp keeps the conversion defined, since a float outside the range of `uint8_t` must
    // not be cast to it.
    return static_cast<uint8_t>(std::clamp(slot->color.a, 0.f, 1.f) * 255.f);
}

void ZySkeletonAnimation::slotFadeTo(const std::string& slotName, float duration, uint8_t opacity) {
    eng::skel::Slot* slot = findSlot(slotName);
    // A duration of 0 or less does nothing at all; it does not jump to the target. It would also
    // make the division below meaningless.
    if (!slot || duration <= 0.f) return;
    const int current = static_cast<int>(slot->color.a * 255.f);
    if (current == opacity) return;
    // Keeps one fade per slot; two would both add to the same alpha. Stopping leaves the alpha
    // where it is, so the new fade starts from there.
    stopSlotFadeTo(slotName);
    const float target = static_cast<float>(opacity) / 255.f;
    // The speed is fixed at the start: from alpha 1 to opacity 0 in 2 seconds gives -0.5 per
    // second with target 0.
    m_fades.push_back({slot, (target - slot->color.a) / duration, target});
}

void ZySkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
    const eng::skel::Slot* slot = findSlot(slotName);
    // An unknown name gives a null slot, which matches nothing because fades are recorded only for
    // slots that were found.
    std::erase_if(m_fades, [slot](const SlotFade& fade) { return fade.slot == slot; });
}

void ZySkeletonAnimation::clearSlotFadeTo() {
    m_fades.clear();
}

void ZySkeletonAnimation::updateFades(float dt) {
    if (dt <= 0.f) return;
    // The predicate does the work as well as the test: it advances the slot's alpha and reports
    // whether the fade is over. At -0.5 per second a step of 0.5 takes alpha from 1 to 0.75. The
    // sign of the speed tells on which side the target lies, and the last step is set to the
    // target exactly, so a long frame cannot overshoot.
    std::erase_if(m_fades, [dt](const SlotFade& fade) {
        float& alpha = fade.slot->color.a;
        alpha += fade.perSecond * dt;
        const bool reached = fade.perSecond >= 0.f ? alpha >= fade.target : alpha <= fade.target;
        if (reached) alpha = fade.target;
        return reached;
    });
}

// Positions ------------------------------------------------------------------------------------------

eng::Vec2 ZySkeletonAnimation::getBonePosition(const std::string& boneName) const {
    const eng::skel::Bone* bone = findBone(boneName);
    const eng::skel::Bone* root = getSkeleton() ? getSkeleton()->getRootBone() : nullptr;
    if (!bone || !root) return {};
    // The same sum `updateBindings` uses for a bone, so a node bound to it with no offset lands on
    // this point. It is in this node's own space.
    return {root->worldX + bone->worldX, root->worldY + bone->worldY};
}

eng::Vec2 ZySkeletonAnimation::getSlotPosition(const std::string& slotName) const {
    const eng::skel::Slot* slot = findSlot(slotName);
    const eng::skel::Bone* root = getSkeleton() ? getSkeleton()->getRootBone() : nullptr;
    if (!slot || !root) return {};
    return {root->worldX + slot->getBone().worldX, root->worldY + slot->getBone().worldY};
}

eng::Vec2 ZySkeletonAnimation::getSlotWorldPosition(const std::string& slot) const {
    // For an unknown slot this converts the default point, so the result looks like a real
    // position and not like an error.
    return convertToWorldSpace(getSlotPosition(slot));
}

eng::Vec2 ZySkeletonAnimation::getBoneWorldPosition(const std::string& bone) const {
    return convertToWorldSpace(getBonePosition(bone));
}

eng::Vec2 ZySkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) const {
    const eng::skel::Slot* slot = findSlot(slotName);
    if (!slot) return {};
    const auto* region = dynamic_cast<const eng::skel::RegionAttachment*>(slot->getAttachment());
    // Width, height and scale are divisors below, so a zero in any of them gives the default
    // point, as does an attachment that is not a region.
    if (!region || region->width == 0.f || region->height == 0.f || region->scaleX == 0.f ||
        region->scaleY == 0.f)
        return {};
    // Tells where the bone's origin lies within the picture, as a fraction of its size. The vector
    // from the region's centre back to the bone is turned into the region's own axes, divided by
    // the scaled size and shifted by half. An unrotated region 100 wide with x = 50 and y = 0
    // gives -50 / 100 + 0.5 = 0 across and 0.5 up.
    const float r = degreesToRadians(region->rotation);
    const float c = std::cos(r), s = std::sin(r);
    return {(-region->x * c - region->y * s) / (region->width * region->scaleX) + 0.5f,
            (-region->y * c + region->x * s) / (region->height * region->scaleY) + 0.5f};
}

// Following ------------------------------------------------------------------------------------------

bool ZySkeletonAnimation::bindNodeToBone(eng::Node* node, const std::string& boneName,
                                         const eng::Vec2& offset, bool followRotation, float rotationOffset,
                                         bool followScale, float scaleFactor) {
    eng::skel::Bone* bone = findBone(boneName);
    eng::skel::Bone* root = getSkeleton() ? getSkeleton()->getRootBone() : nullptr;
    if (!node || !bone || !root) return false;
    // A node follows one target at a time. The old binding is dropped only after the checks, so a
    // failed call leaves it working.
    removeBindNode(node);
    m_bindings.push_back(
        {node, root, bone, offset, followRotation, rotationOffset, followScale, scaleFactor, nullptr});
    return true;
}

bool ZySkeletonAnimation::bindNodeToSlotAttachment(eng::Node* node, const std::string& slotName,
                                                   const char* attachmentName, bool followRotation,
                                                   bool followScale, const eng::Vec2& offset,
                                                   float rotationOffset, float scaleFactor) {
    eng::skel::Slot* slot = findSlot(slotName);
    eng::skel::Bone* root = getSkeleton() ? getSkeleton()->getRootBone() : nullptr;
    if (!node || !slot || !root) return false;
    eng::skel::Attachment* attachment =
        attachmentName ? getSkeleton()->getAttachment(slotName, attachmentName) : slot->getAttachment();
    // Only region attachments have the position, rotation and scale that following needs, so a
    // mesh is refused. The region found here is stored in the binding; `updateBindings` does not
    // ask the slot again.
    auto* region = dynamic_cast<eng::skel::RegionAttachment*>(attachment);
    if (!region) return false;
    removeBindNode(node);
    m_bindings.push_back({node, root, &slot->getBone(), offset, followRotation, rotationOffset, followScale,
                          scaleFactor, region});
    return true;
}

void ZySkeletonAnimation::removeBindNode(eng::Node* node) {
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        if (it->node != node) continue;
        m_bindings.erase(it);
        return;
    }
}

void ZySkeletonAnimation::updateBindings() {
    for (const Binding& b : m_bindings) {
        eng::Node* parent = b.node->getParent();
        // A node outside the tree has no space to be placed in. Its binding stays and takes effect
        // once it has a parent.
        if (!parent) continue;
        const eng::skel::Bone& bone = *b.bone;
        const eng::skel::Bone& root = *b.root;
        eng::Vec2 point;
        if (b.attachment) {
            // The bone's matrix carries the region's centre into skeleton space: with a = d = 2, b
            // = c = 0 and a centre at (10, 5), the point lies (20, 10) from the bone.
            point = {bone.a * b.attachment->x + bone.b * b.attachment->y + bone.worldX + root.worldX,
                     bone.c * b.attachment->x + bone.d * b.attachment->y + bone.worldY + root.worldY};
        } else {
            point = {root.worldX + bone.worldX, root.worldY + bone.worldY};
        }
        // Added before the conversion to world space, so the offset turns and scales with this
        // node but not with the bone.
        point += b.offset;
        b.node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(point)));

        if (b.followRotation) {
            // Bone and attachment angles enter negated because they count the opposite way to node
            // rotation.
            float rotation = -bone.getWorldRotationX() - root.getWorldRotationX() + b.rotationOffset;
            if (b.attachment) rotation -= b.attachment->rotation;
            // Adds the turn of this node and its ancestors and takes away that of the followed
            // node's ancestors, which it inherits anyway. For a direct child of this node the two
            // sums cancel: a bone at 30 degrees, with no root turn or offset, gives -30.
            rotation += summedRotation(this, true) - summedRotation(b.node, false);
            b.node->setRotation(rotation);
        }
        if (b.followScale) {
            const eng::Vec2 own = productOfScales(this, true);
            // Dividing by what the followed node inherits leaves the scale it needs itself. With a
            // bone scale of 1.5 and 2 on both chains, the result is 1.5.
            const eng::Vec2 theirs = productOfScales(b.node, false);
            float sx = bone.getWorldScaleX() * root.getWorldScaleX() * own.x * b.scaleFactor;
            float sy = bone.getWorldScaleY() * root.getWorldScaleY() * own.y * b.scaleFactor;
            if (b.attachment) {
                sx *= b.attachment->scaleX;
                sy *= b.attachment->scaleY;
            }
            // An ancestor scaled to 0 cannot be divided out, so the undivided value is used for
            // that axis.
            b.node->setScale(theirs.x != 0.f ? sx / theirs.x : sx, theirs.y != 0.f ? sy / theirs.y : sy);
        }
    }
}

// Frame ----------------------------------------------------------------------------------------------

void ZySkeletonAnimation::update(float dt) {
    // The base class goes first so that bound nodes are placed by this frame's bones, not the last
    // one's. Fades receive the plain `dt`, so the node's time scale, and with it
    // `pauseAllAnimation`, does not affect them.
    eng::SkeletonNode::update(dt);
    updateBindings();
    updateFades(dt);
}

void ZySkeletonAnimation::onEnter() {
    doOnEnter();
    eng::SkeletonNode::onEnter();
}

void ZySkeletonAnimation::onExit() {
    doOnExit();
    eng::SkeletonNode::onExit();
}

// Touch and bounds -----------------------------------------------------------------------------------

void ZySkeletonAnimation::setTouchAbleSize(const eng::Size& size) {
    const eng::Vec2 anchor = getAnchorPoint();
    // Places the rect around the node's origin by the anchor: 100 x 80 with anchor (0.5, 0.5)
    // gives -50, -40, 100, 80. The anchor is read once, so changing it later does not move the
    // rect.
    setCustomizeTouchRect({-size.width * anchor.x, -size.height * anchor.y, size.width, size.height}, true);
}

eng::Rect ZySkeletonAnimation::getContentRectInNode() {
    // A custom rect is usable here only if it was given in node space; otherwise the skeleton's
    // bounds stand in for it.
    if (hasCustomizeTouchRect() && isCustomizeTouchRectInNodeSpace()) return getCustomizeTouchRect();
    return getSkeletonBounds();
}

eng::Rect ZySkeletonAnimation::getContentRectInWorld() {
    return getNodeToWorldTransform().apply(getContentRectInNode());
}

eng::Size ZySkeletonAnimation::getContentScaleSize() {
    return getContentRectInWorld().size;
}

bool ZySkeletonAnimation::containsTouchLocation(eng::Touch* touch) {
    // A custom rect replaces the skeleton's shape entirely, and the base class knows which space
    // it is in. Without one the touch is brought into node space, where the bounds are measured.
    if (hasCustomizeTouchRect()) return ZyBase::containsTouchLocation(touch);
    if (!touch) return false;
    return getSkeletonBounds().containsPoint(convertToNodeSpace(touch->getLocation()));
}

eng::Rect ZySkeletonAnimation::getBoundingBox() const {
    // Built from the skeleton's bounds and not from a custom touch rect, so `setTouchAbleSize`
    // does not change it.
    return getNodeToParentTransform().apply(getSkeletonBounds());
}
