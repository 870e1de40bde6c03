/*
 * Builds one Animation from its JSON object and appends it to the skeleton data. The work runs
 * through one reader, which takes slot, bone, constraint, deform, draw order and event sections in
 * turn and collects a timeline for each list of keys. Names are looked up in the skeleton data, so
 * the skins and events must be loaded by then as well. Key lists go through one shared time-order
 * check, and timelines with curves also share the curve parser. A problem is thrown as ReadError
 * and ends the whole read.
 */
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonReaderParts.h"

#include <algorithm>
#include <functional>

namespace eng::skel::json {

namespace {

/// Turns the "animations" entries of a skeleton file into timelines.
class AnimationReader {
public:
    AnimationReader(SkeletonData& data, float scale) : m_data(&data), m_scale(scale) {}

    /// The keys of a timeline, checked for order; fills `times`.
    std::vector<object> readKeys(const array& keys, std::vector<float>& times, const std::string& what) {
        std::vector<object> out;
        out.reserve(keys.size());
        // Callers may pass a timeline's own `times`, so it is emptied first; afterwards it has one
        // entry for each returned key, at the same index.
        times.clear();
        for (element e : keys) {
            const object key = asObject(e, what); // no string building per key: files have thousands
            const float time = getFloat(key, "time", 0.f);
            // Equal times are accepted: 0, 0.5, 0.5 passes, while 0.5, 0.2 fails. A key without
            // "time" counts as 0, so it fails when it follows a positive time.
            if (!times.empty() && time < times.back()) fail(what + ": keys are not in time order");
            times.push_back(time);
            out.push_back(key);
        }
        return out;
    }

    // Sets the curve of one frame from the key's "curve" field, which may be a name, a number or
    // an array. A missing, null or "linear" curve leaves the entry in `curves` untouched, so
    // linear has to be the state a fresh entry starts in. Callers size the timeline for all its
    // frames before calling this.
    void readCurve(const object& key, CurveSet& curves, size_t frame, const std::string& what) {
        auto curve = field(key, "curve");
        if (!curve || curve->is_null()) return;
        if (curve->type() == element_type::STRING) {
            std::string_view s;
            if (curve->get_string().get(s) != simdjson::SUCCESS) fail(what + ": unreadable curve");
            if (s == "stepped")
                curves.setStepped(frame);
            else if (s != "linear")
                fail(what + ": unknown curve " + inQuotes(s));
            return;
        }
        // In this form the other three control values sit beside "curve" in the key. For example,
        // "curve": 0.25 with "c3": 0.75 gives 0.25, 0, 0.75, 1, because "c2" falls back to 0 and
        // "c4" to 1.
        if (isNumber(*curve)) {
            double cx1 = 0;
            if (curve->get_double().get(cx1) != simdjson::SUCCESS) fail(what + ": unreadable curve");
            // A number is the first control x; 0 is a valid value, not "no curve".
            curves.setBezier(frame, static_cast<float>(cx1), getFloat(key, "c2", 0.f),
                             getFloat(key, "c3", 1.f), getFloat(key, "c4", 1.f));
            return;
        }
        // The array form carries all four control values itself, in the same order as the number
        // form. Numbers after the fourth are ignored.
        if (curve->type() == element_type::ARRAY) {
            std::vector<float> c = readFloats(asArray(*curve, what + " curve"), what + " curve");
            if (c.size() < 4) fail(what + ": curve array needs four numbers");
            curves.setBezier(frame, c[0], c[1], c[2], c[3]);
            return;
        }
        fail(what + ": curve is neither a name nor a number");
    }

    // Fills a timeline that keeps its values in one flat array. `readValues` gets a pointer to the
    // place of its own frame and must write no more than one stride of floats there.
    template <typename T>
    void readCurveKeys(T& timeline, const array& keys, const std::string& what,
                       const std::function<void(const object&, float*)>& readValues) {
        std::vector<float> times;
        std::vector<object> objects = readKeys(keys, times, what);
        // This has to come before the loop, which writes straight into `values` and `curves` by
        // frame index.
        timeline.setFrameCount(times.size());
        timeline.times = times;
        const size_t stride = static_cast<size_t>(timeline.getStride());
        for (size_t i = 0; i < objects.size(); ++i) {
            // Frames lie one after another, so with a stride of 4, frame 2 starts at values[8].
            readValues(objects[i], &timeline.values[i * stride]);
            readCurve(objects[i], timeline.curves, i, what);
        }
    }

    // Collects the timelines in a local list and appends the animation as the last step. If a
    // section fails, the exception frees the timelines built so far and the animation list stays
    // as it was.
    void read(const std::string& name, const object& map) {
        std::vector<std::unique_ptr<Timeline>> timelines;
        float duration = 0.f;
        const std::string animationWhat = "animation " + inQuotes(name);
        // Drops timelines without frames, so the last time is asked only of those that have one.
        // The duration is the latest end among the kept timelines: ends at 0.8 and 1.5 give 1.5.
        auto add = [&](std::unique_ptr<Timeline> timeline) {
            if (timeline->getFrameCount() == 0) return;
            duration = std::max(duration, timeline->getLastTime());
            timelines.push_back(std::move(timeline));
        };

        if (auto slots = objectField(map, "slots")) {
            for (auto [slotName, slotValue] : *slots) {
                // Timelines refer to slots by index. A name that is not found ends the read here,
                // before its keys are looked at.
                const int slotIndex = slotNamed(slotName, animationWhat).index;
                for (auto [type, keysValue] :
                     asObject(slotValue, animationWhat + " slot " + inQuotes(slotName))) {
                    const std::string what =
                        animationWhat + ", slot " + inQuotes(slotName) + " " + std::string(type);
                    const array keys = asArray(keysValue, what);
                    if (type == "attachment") {
                        auto timeline = std::make_unique<AttachmentTimeline>(slotIndex);
                        // readKeys has filled `times` before the first name is pushed, and each
                        // key adds exactly one name, so both lists match index by index. A missing
                        // or null name is stored as an empty string.
                        for (const object& key : readKeys(keys, timeline->times, what))
                            timeline->names.push_back(getString(key, "name"));
                        add(std::move(timeline));
                    } else if (type == "color") {
                        auto timeline = std::make_unique<ColorTimeline>(slotIndex, false);
                        readCurveKeys(*timeline, keys, what, [&](const object& key, float* v) {
                            const FloatColor c = getColor(key, "color", FloatColor{}, what);
                            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                        });
                        add(std::move(timeline));
                    } else if (type == "twoColor") {
                        auto timeline = std::make_unique<ColorTimeline>(slotIndex, true);
                        readCurveKeys(*timeline, keys, what, [&](const object& key, float* v) {
                            const FloatColor light = getColor(key, "light", FloatColor{}, what);
                            const FloatColor dark =
                                getColor(key, "dark", FloatColor{0.f, 0.f, 0.f, 1.f}, what);
                            v[0] = light.r, v[1] = light.g, v[2] = light.b, v[3] = light.a;
                            // The dark colour's alpha is parsed but not stored, so a two-colour
                            // frame takes seven floats: four for light and three for dark.
                            v[4] = dark.r, v[5] = dark.g, v[6] = dark.b;
                        });
                        add(std::move(timeline));
                    } else {
                        fail(what + ": unknown slot timeline");
                    }
                }
            }
        }

        if (auto bones = objectField(map, "bones")) {
            for (auto [boneName, boneValue] : *bones) {
                const int boneIndex = boneNamed(boneName, animationWhat).index;
                for (auto [type, keysValue] :
                     asObject(boneValue, animationWhat + " bone " + inQuotes(boneName))) {
                    const std::string what =
                        animationWhat + ", bone " + inQuotes(boneName) + " " + std::string(type);
                    const array keys = asArray(keysValue, what);
                    if (type == "rotate") {
                        // The last argument agrees with the number of floats the lambda writes for
                        // each key: 1 here, 2 for the x and y timelines below. Change both
                        // together.
                        auto timeline = std::make_unique<BoneTimeline>(TimelineKind::Rotate, boneIndex, 1);
                        readCurveKeys(*timeline, keys, what, [&](const object& key, float* v) {
                            v[0] = getFloat(key, "angle", 0.f);
                        });
                        add(std::move(timeline));
                    } else if (type == "translate" || type == "scale" || type == "shear") {
                        const bool isScale = type == "scale";
                        const TimelineKind kind =
                            isScale ? TimelineKind::Scale
                                    : (type == "shear" ? TimelineKind::Shear : TimelineKind::Translate);
                        // A key may leave out x or y. The neutral value stands in: 1 for a scale,
                        // which is a factor, and 0 for a translation or shear.
                        const float fallback = isScale ? 1.f : 0.f;
                        // Only a translation is a length, so only it follows the reader's scale.
                        // At scale 0.5, a translate x of 10 becomes 5, while a scale x of 2 stays
                        // 2.
                        const float factor = kind == TimelineKind::Translate ? m_scale : 1.f;
                        auto timeline = std::make_unique<BoneTimeline>(kind, boneIndex, 2);
                        readCurveKeys(*timeline, keys, what, [&](const object& key, float* v) {
                            v[0] = getFloat(key, "x", fallback) * factor;
                            v[1] = getFloat(key, "y", fallback) * factor;
                        });
                        add(std::move(timeline));
                    } else {
                        fail(what + ": unknown bone timeline");
                    }
                }
            }
        }

        if (auto iks = objectField(map, "ik")) {
            for (auto [constraintName, keysValue] : *iks) {
                const std::string what = animationWhat + ", IK " + inQuotes(constraintName);
                IkConstraintData* data = m_data->findIkConstraint(constraintName);
                if (!data) fail(what + ": constraint not found");
                // The timeline takes the constraint's position in the list, not its address, so
                // the pointer found by name is turned back into an index by comparing addresses.
                // The transform and path sections below do the same.
                const int index =
                    static_cast<int>(std::find_if(m_data->ikConstraints.begin(), m_data->ikConstraints.end(),
                                                  [&](const auto& c) { return c.get() == data; }) -
                                     m_data->ikConstraints.begin());
                auto timeline = std::make_unique<IkConstraintTimeline>(index);
                readCurveKeys(*timeline, asArray(keysValue, what), what, [&](const object& key, float* v) {
                    // Switches are stored as floats so that a frame is five plain numbers. At
                    // scale 0.5, a key holding just "softness": 20 becomes 1, 10, 1, 0, 0;
                    // softness is a length and is scaled, the mix is not.
                    v[0] = getFloat(key, "mix", 1.f);
                    v[1] = getFloat(key, "softness", 0.f) * m_scale;
                    v[2] = getBool(key, "bendPositive", true) ? 1.f : -1.f;
                    v[3] = getBool(key, "compress", false) ? 1.f : 0.f;
                    v[4] = getBool(key, "stretch", false) ? 1.f : 0.f;
                });
                add(std::move(timeline));
            }
        }

        if (auto transforms = objectField(map, "transform")) {
            for (auto [constraintName, keysValue] : *transforms) {
                const std::string what = animationWhat + ", transform " + inQuotes(constraintName);
                TransformConstraintData* data = m_data->findTransformConstraint(constraintName);
                if (!data) fail(what + ": constraint not found");
                const int index = static_cast<int>(
                    std::find_if(m_data->transformConstraints.begin(), m_data->transformConstraints.end(),
                                 [&](const auto& c) { return c.get() == data; }) -
                    m_data->transformConstraints.begin());
                auto timeline = std::make_unique<TransformConstraintTimeline>(index);
                readCurveKeys(*timeline, asArray(keysValue, what), what, [&](const object& key, float* v) {
                    // Mixes are proportions, so the reader's scale is not applied, and one that is
                    // left out counts as 1.
                    v[0] = getFloat(key, "rotateMix", 1.f);
                    v[1] = getFloat(key, "translateMix", 1.f);
                    v[2] = getFloat(key, "scaleMix", 1.f);
                    v[3] = getFloat(key, "shearMix", 1.f);
                });
                add(std::move(timeline));
            }
        }

        if (auto paths = objectField(map, "path")) {
            for (auto [constraintName, constraintValue] : *paths) {
                const std::string what = animationWhat + ", path " + inQuotes(constraintName);
                PathConstraintData* data = m_data->findPathConstraint(constraintName);
                if (!data) fail(what + ": constraint not found");
                const int index = static_cast<int>(
                    std::find_if(m_data->pathConstraints.begin(), m_data->pathConstraints.end(),
                                 [&](const auto& c) { return c.get() == data; }) -
                    m_data->pathConstraints.begin());
                for (auto [typeKey, keysValue] : asObject(constraintValue, what)) {
                    // A named copy: lambdas below capture it, and a structured binding cannot be.
                    const std::string_view type = typeKey;
                    const std::string typeWhat = what + " " + std::string(type);
                    const array keys = asArray(keysValue, typeWhat);
                    if (type == "position" || type == "spacing") {
                        const bool position = type == "position";
                        // Whether the number is a length depends on the constraint's own mode,
                        // which must therefore be set before animations are read. A position is
                        // scaled in Fixed mode only, a spacing in every mode but Percent. At scale
                        // 0.5, a Fixed position of 100 becomes 50; in another position mode it
                        // stays 100.
                        const float factor =
                            position ? (data->positionMode == PositionMode::Fixed ? m_scale : 1.f)
                                     : (data->spacingMode != SpacingMode::Percent ? m_scale : 1.f);
                        auto timeline = std::make_unique<PathConstraintTimeline>(
                            position ? TimelineKind::PathPosition : TimelineKind::PathSpacing, index);
                        readCurveKeys(*timeline, keys, typeWhat, [&](const object& key, float* v) {
                            // The value's field has the same name as the timeline, so a "spacing"
                            // timeline reads "spacing" from each key.
                            v[0] = getFloat(key, std::string(type), 0.f) * factor;
                        });
                        add(std::move(timeline));
                    } else if (type == "mix") {
                        auto timeline =
                            std::make_unique<PathConstraintTimeline>(TimelineKind::PathMix, index);
                        readCurveKeys(*timeline, keys, typeWhat, [&](const object& key, float* v) {
                            v[0] = getFloat(key, "rotateMix", 1.f);
                            v[1] = getFloat(key, "translateMix", 1.f);
                        });
                        add(std::move(timeline));
                    } else {
                        fail(typeWhat + ": unknown path timeline");
                    }
                }
            }
        }

        if (auto deforms = objectField(map, "deform")) {
            for (auto [skinName, skinValue] : *deforms) {
                Skin* skin = m_data->findSkin(skinName);
                if (!skin) fail(animationWhat + ": deform skin " + inQuotes(skinName) + " not found");
                for (auto [slotName, slotValue] : asObject(skinValue, animationWhat + " deform skin")) {
                    const int slotIndex = slotNamed(slotName, animationWhat).index;
                    for (auto [attachmentName, keysValue] :
                         asObject(slotValue, animationWhat + " deform slot")) {
                        const std::string what = animationWhat + ", deform " + inQuotes(attachmentName);
                        // Deform keys belong to an attachment of this particular skin and slot;
                        // other skins are not searched.
                        Attachment* attachment = skin->getAttachment(slotIndex, attachmentName);
                        if (!attachment) {
                            // The loader may have skipped it (missing picture); its keys go with it.
                            continue;
                        }
                        // This check guards the cast below, which has no runtime check of its own.
                        // It relies on every type other than Region and Point deriving from
                        // VertexAttachment, so a new attachment type without vertices must be
                        // added here.
                        if (attachment->getType() == AttachmentType::Region ||
                            attachment->getType() == AttachmentType::Point)
                            fail(what + ": attachment has no vertices");
                        auto* vertexAttachment = static_cast<VertexAttachment*>(attachment);
                        add(readDeform(asArray(keysValue, what), slotIndex, *vertexAttachment, what));
                    }
                }
            }
        }

        auto drawOrder = arrayField(map, "drawOrder");
        // The second spelling is tried only when the first is missing or null, so a file with both
        // uses "drawOrder".
        if (!drawOrder) drawOrder = arrayField(map, "draworder");
        if (drawOrder) {
            const std::string what = animationWhat + " draw order";
            auto timeline = std::make_unique<DrawOrderTimeline>();
            const int slotCount = static_cast<int>(m_data->slots.size());
            for (const object& key : readKeys(*drawOrder, timeline->times, what)) {
                // A key without "offsets" keeps this list empty. Whoever uses `drawOrders` must
                // therefore expect either an empty list or one with an entry for every slot.
                std::vector<int> order;
                if (auto offsets = arrayField(key, "offsets")) {
                    // Offsets move listed slots relative to the setup order; the rest keep
                    // their relative order in the remaining places.
                    order.assign(static_cast<size_t>(slotCount), -1);
                    // With four slots and one entry moving slot 2 by -2, slots 0 and 1 go to
                    // `unchanged`, slot 2 takes place 0, and slot 3 joins `unchanged`. Filling the
                    // free places from the end gives 2, 0, 1, 3. In `order` the index is the
                    // place, the value is the slot, and -1 marks a free place.
                    std::vector<int> unchanged;
                    int original = 0;
                    for (element e : *offsets) {
                        const object offset = asObject(e, what);
                        const int slotIndex = slotNamed(getString(offset, "slot"), what).index;
                        // `original` is already past the last listed slot, so this also catches a
                        // slot listed twice. It is needed for the loop below, which counts upwards
                        // and would miss a smaller index.
                        if (slotIndex < original) fail(what + ": offsets are not in slot order");
                        while (original != slotIndex)
                            unchanged.push_back(original++);
                        // getInt limits the offset to one thousand million either way, so adding a
                        // slot index stays within int and the range check sees the true sum.
                        const int place = original + getInt(offset, "offset", 0);
                        // The last condition rejects two entries that move to the same place;
                        // without it the earlier slot would vanish from the order.
                        if (place < 0 || place >= slotCount || order[static_cast<size_t>(place)] != -1)
                            fail(what + ": offset moves slot " + inQuotes(m_data->slots[slotIndex]->name) +
                                 " out of range");
                        order[static_cast<size_t>(place)] = original++;
                    }
                    while (original < slotCount)
                        unchanged.push_back(original++);
                    // Going backwards pairs the last free place with the last unchanged slot,
                    // which keeps those slots in their relative order. Each slot is either placed
                    // or in `unchanged`, so there are as many free places as slots left.
                    for (int i = slotCount - 1; i >= 0; --i) {
                        if (order[static_cast<size_t>(i)] != -1) continue;
                        if (unchanged.empty()) fail(what + ": offsets do not form an order");
                        order[static_cast<size_t>(i)] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
                timeline->drawOrders.push_back(std::move(order));
            }
            add(std::move(timeline));
        }

        if (auto events = arrayField(map, "events")) {
            const std::string what = animationWhat + " events";
            auto timeline = std::make_unique<EventTimeline>();
            for (const object& key : readKeys(*events, timeline->times, what)) {
                const std::string eventName = getString(key, "name");
                EventData* data = m_data->findEvent(eventName);
                if (!data) fail(what + ": event " + inQuotes(eventName) + " not found");
                Event event;
                event.data = data;
                event.time = getFloat(key, "time", 0.f);
                // Values left out of the key come from the event's definition, so a key needs to
                // list only what differs from it.
                event.intValue = getInt(key, "int", data->intValue);
                event.floatValue = getFloat(key, "float", data->floatValue);
                event.stringValue = getString(key, "string", data->stringValue);
                // Volume and balance are read only for events with an audio path. For others the
                // fields in the key are ignored and the Event keeps its initial values.
                if (!data->audioPath.empty()) {
                    event.volume = getFloat(key, "volume", data->volume);
                    event.balance = getFloat(key, "balance", data->balance);
                }
                timeline->events.push_back(std::move(event));
            }
            add(std::move(timeline));
        }

        // An animation whose sections are all missing or empty is still added, with no timelines
        // and a duration of 0.
        m_data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    }

    // Makes one full vertex list for each key, all of the same length, whatever part of the
    // vertices the key mentions.
    std::unique_ptr<DeformTimeline> readDeform(const array& keys, int slotIndex, VertexAttachment& attachment,
                                               const std::string& what) {
        auto timeline = std::make_unique<DeformTimeline>(slotIndex, &attachment);
        const bool weighted = attachment.isWeighted();
        // Weighted vertices are stored in groups of three floats, and a deform has two floats for
        // each group: 30 stored floats give a length of 20. Unweighted vertices match the deform
        // one to one.
        const size_t length = weighted ? attachment.vertices.size() / 3 * 2 : attachment.vertices.size();
        std::vector<object> objects = readKeys(keys, timeline->times, what);
        // readCurve sets entries by index, so the curves need their full size before the loop.
        timeline->curves.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const object& key = objects[i];
            // A key may list just the run of floats that changes; the others stay at 0, meaning no
            // offset.
            std::vector<float> deform(length, 0.f);
            if (auto vertices = arrayField(key, "vertices")) {
                const std::vector<float> values = readFloats(*vertices, what, m_scale);
                const int start = getInt(key, "offset", 0);
                // The offset counts floats, not vertices: offset 4 with 6 values needs a length of
                // at least 10. The negative test comes first because the cast would turn a
                // negative start into a huge number.
                if (start < 0 || static_cast<size_t>(start) + values.size() > length)
                    fail(what + ": deform vertices run past the attachment's vertices");
                std::copy(values.begin(), values.end(), deform.begin() + start);
            }
            // Unweighted keys become absolute positions so playback needs no setup lookup.
            if (!weighted) {
                // A setup value of 10 with a key value of 2 is stored as 12, and a key without
                // "vertices" stores the setup shape itself. Weighted deforms stay offsets, so
                // playback has to treat the two kinds differently.
                for (size_t v = 0; v < length; ++v)
                    deform[v] += attachment.vertices[v];
            }
            timeline->frameVertices.push_back(std::move(deform));
            readCurve(key, timeline->curves, i, what);
        }
        return timeline;
    }

private:
    // Gives a reference so that callers can use the result without a null check. `user` says who
    // asked for the bone and begins the error message.
    BoneData& boneNamed(std::string_view name, std::string_view user) const {
        BoneData* bone = m_data->findBone(name);
        if (!bone) fail(std::string(user) + ": bone " + inQuotes(name) + " not found");
        return *bone;
    }

    SlotData& slotNamed(std::string_view name, std::string_view user) const {
        SlotData* slot = m_data->findSlot(name);
        if (!slot) fail(std::string(user) + ": slot " + inQuotes(name) + " not found");
        return *slot;
    }

    // Not owned. It is both the place where names are looked up and the target of the finished
    // animation, so it must outlive the reader.
    SkeletonData* m_data;
    // Applied to lengths only: translations, IK softness, some path values and deform vertices.
    // Times, angles and mixes are left as they are.
    float m_scale;
};

} // namespace

// The reader lives for this one call, so animations share nothing but `data`. A ReadError passes
// through to the caller.
void readAnimation(SkeletonData& data, float scale, const std::string& name, const object& map) {
    AnimationReader(data, scale).read(name, map);
}

} // namespace eng::skel::json
