/*
 * Turns skeleton JSON text into SkeletonData. The public entry points parse the text and hand the
 * root element to a Reader made for that one document, which fills the data section by section in
 * dependency order, so that a name is looked up in a list that is already complete. A problem in
 * the content leaves the Reader as an exception; readSkeletonData turns it into a null result, a
 * stored message and a log line, and the half-built data is freed on the way out. Lengths such as
 * bone positions and vertices are multiplied by the load scale as they are read, while angles,
 * scale factors and mixes stay as written. Attachments come from a factory that may decline one by
 * returning null.
 */
#include "engine/skeleton/SkeletonReader.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonReaderParts.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace eng::skel {

namespace {

using namespace json;

// A mesh that takes its geometry from another mesh, noted while the skins are read and completed
// afterwards, because the parent may sit in a skin listed later. The pointer does not own the
// mesh; the skin does. An empty skin name means the default skin.
struct LinkedMesh {
    MeshAttachment* mesh;
    std::string skin;
    int slotIndex;
    std::string parent;
    bool inheritDeform;
};

// Holds the working state of one document. Use a new instance for each read: the linked mesh
// records stay behind after read and point into data that has been handed to the caller.
class Reader {
public:
    Reader(AttachmentFactory& loader, float scale) : m_loader(loader), m_scale(scale) {}

    // Builds the data in a member, so an exception from any section destroys what was built so
    // far. Missing sections are accepted.
    std::unique_ptr<SkeletonData> read(const element& rootElement) {
        m_data = std::make_unique<SkeletonData>();
        const object root = asObject(rootElement, "the document");
        // The header is optional. Without it no version check takes place and these fields keep
        // the defaults of SkeletonData.
        if (auto skeleton = objectField(root, "skeleton")) {
            m_data->hash = getString(*skeleton, "hash");
            m_data->version = getString(*skeleton, "spine");
            checkVersion(m_data->version);
            // These four values are stored in the file's own units; the load scale is not applied
            // to them.
            m_data->x = getFloat(*skeleton, "x", 0.f);
            m_data->y = getFloat(*skeleton, "y", 0.f);
            m_data->width = getFloat(*skeleton, "width", 0.f);
            m_data->height = getFloat(*skeleton, "height", 0.f);
            m_data->fps = getFloat(*skeleton, "fps", 30.f);
            m_data->imagesPath = getString(*skeleton, "images");
            m_data->audioPath = getString(*skeleton, "audio");
        }
        // The order matters: slots name bones, constraints name bones and (for paths) a slot, and
        // skins name bones, slots and constraints. Moving a section ahead of one it refers to
        // would make valid files fail with "not found".
        readBones(root);
        readSlots(root);
        readConstraints(root);
        readSkins(root);
        // Needs every skin in place, since a linked mesh can name a parent in any of them.
        resolveLinkedMeshes();
        readEvents(root);
        if (auto animations = objectField(root, "animations")) {
            for (auto [name, value] : *animations)
                json::readAnimation(*m_data, m_scale, std::string(name),
                                    asObject(value, "animation " + inQuotes(name)));
        }
        // The explicit move is required because m_data is a member, not a local that a return
        // statement would move by itself.
        return std::move(m_data);
    }

private:
    /// Files of a newer major format lay out their timelines and constraints differently: read
    /// as this format they would load without complaint and pose wrongly, so they are refused.
    static void checkVersion(const std::string& version) {
        // Takes the leading digits as the major number: "3.8.99" gives 3 and passes, "4.1.0" gives
        // 4 and is refused. A version that is empty or starts with another character leaves 0 and
        // passes.
        int major = 0;
        size_t i = 0;
        // Stopping after four digits keeps a long run of digits from overflowing the int.
        for (; i < version.size() && i < 4 && version[i] >= '0' && version[i] <= '9'; ++i)
            major = major * 10 + (version[i] - '0');
        if (i > 0 && major >= 4)
            fail("skeleton format " + version + " is not supported (this reader reads format 3, " +
                 "up to 3.8; export the skeleton for 3.8)");
    }

    // For values that are lengths. The fallback is given in file units and scaled too: a region
    // without a width, read at scale 0.5, gets 32 * 0.5 = 16.
    float scaled(const object& o, std::string_view key, float fallback = 0.f) const {
        return getFloat(o, key, fallback) * m_scale;
    }

    // Looks up a bone that must exist; `user` says in the error message who asked for it. The
    // reference stays valid while the list grows, because the list holds pointers to separately
    // allocated bones.
    BoneData& boneNamed(std::string_view name, std::string_view user) const {
        BoneData* bone = m_data->findBone(name);
        if (!bone) fail(std::string(user) + ": bone " + inQuotes(name) + " not found");
        return *bone;
    }

    // The same for slots, with the same lifetime of the returned reference.
    SlotData& slotNamed(std::string_view name, std::string_view user) const {
        SlotData* slot = m_data->findSlot(name);
        if (!slot) fail(std::string(user) + ": slot " + inQuotes(name) + " not found");
        return *slot;
    }

    // Parents must be listed before their children, since a parent is searched for among the bones
    // stored so far. This also rules out cycles: a bone that names itself or a later bone fails as
    // not found.
    void readBones(const object& root) {
        auto bones = arrayField(root, "bones");
        if (!bones) return;
        for (element e : *bones) {
            const object b = asObject(e, "a bone");
            auto bone = std::make_unique<BoneData>();
            bone->name = getString(b, "name");
            if (bone->name.empty()) fail("a bone has no name");
            // Everything else refers to bones by name, so a second bone of the same name could not
            // be told from the first.
            if (m_data->findBone(bone->name)) fail("bone " + inQuotes(bone->name) + " is listed twice");
            const std::string parent = getString(b, "parent");
            if (!parent.empty()) bone->parent = &boneNamed(parent, "bone " + inQuotes(bone->name));
            // The index equals the bone's position in the list, which weighted vertices rely on
            // when they name bones by number. Keep it in step with the push_back below.
            bone->index = static_cast<int>(m_data->bones.size());
            bone->length = scaled(b, "length");
            bone->x = scaled(b, "x");
            bone->y = scaled(b, "y");
            bone->rotation = getFloat(b, "rotation", 0.f);
            bone->scaleX = getFloat(b, "scaleX", 1.f);
            bone->scaleY = getFloat(b, "scaleY", 1.f);
            bone->shearX = getFloat(b, "shearX", 0.f);
            bone->shearY = getFloat(b, "shearY", 0.f);
            bone->transformMode = parseTransformMode(getString(b, "transform", "normal"));
            bone->skinRequired = getBool(b, "skin", false);
            bone->color = getColor(b, "color", bone->color, "bone " + inQuotes(bone->name));
            m_data->bones.push_back(std::move(bone));
        }
    }

    // Slots keep the file's order and their index is their position in it; skins store attachments
    // under that index. A slot without a bone fails, because the empty name matches no bone:
    // readBones refuses unnamed ones.
    void readSlots(const object& root) {
        auto slots = arrayField(root, "slots");
        if (!slots) return;
        for (element e : *slots) {
            const object s = asObject(e, "a slot");
            auto slot = std::make_unique<SlotData>();
            slot->name = getString(s, "name");
            if (slot->name.empty()) fail("a slot has no name");
            if (m_data->findSlot(slot->name)) fail("slot " + inQuotes(slot->name) + " is listed twice");
            slot->index = static_cast<int>(m_data->slots.size());
            const std::string what = "slot " + inQuotes(slot->name);
            slot->boneData = &boneNamed(getString(s, "bone"), what);
            slot->color = getColor(s, "color", FloatColor{}, what);
            // A dark colour of null counts as absent. hasDarkColor records the difference, since
            // the colour value alone cannot say whether the file had one.
            if (auto dark = field(s, "dark"); dark && !dark->is_null()) {
                slot->darkColor = getColor(s, "dark", FloatColor{}, what);
                // The alpha is fixed at 1, whatever the colour string holds.
                slot->darkColor.a = 1.f;
                slot->hasDarkColor = true;
            }
            // Kept as a name and not looked up here, because the skins that hold the attachments
            // are read later.
            slot->attachmentName = getString(s, "attachment");
            slot->blendMode = parseBlendMode(getString(s, "blend", "normal"));
            m_data->slots.push_back(std::move(slot));
        }
    }

    // Reads the bones a constraint acts on, in the file's order, which the two-bone IK check
    // depends on. A missing list and an empty one both fail, so callers can count on at least one
    // bone.
    std::vector<BoneData*> boneList(const object& o, const std::string& what) const {
        std::vector<BoneData*> list;
        if (auto bones = arrayField(o, "bones")) {
            for (element e : *bones) {
                std::string_view name;
                if (e.get_string().get(name) != simdjson::SUCCESS)
                    fail(what + ": bone names must be strings");
                list.push_back(&boneNamed(name, what));
            }
        }
        if (list.empty()) fail(what + ": no bones");
        return list;
    }

    // Reads the three kinds of constraint into separate lists. Each list may be missing, and the
    // `order` value is stored without sorting anything here.
    void readConstraints(const object& root) {
        if (auto iks = arrayField(root, "ik")) {
            for (element e : *iks) {
                const object o = asObject(e, "an IK constraint");
                auto c = std::make_unique<IkConstraintData>();
                c->name = getString(o, "name");
                const std::string what = "IK constraint " + inQuotes(c->name);
                c->order = getInt(o, "order", 0);
                c->skinRequired = getBool(o, "skin", false);
                c->bones = boneList(o, what);
                if (c->bones.size() > 2) fail(what + ": more than two bones");
                // The pair must be parent first, then its direct child. For bones "upper" and
                // "lower", the parent of "lower" has to be "upper" itself; a grandchild or the
                // reverse order is refused.
                if (c->bones.size() == 2 && c->bones[1]->parent != c->bones[0])
                    fail(what + ": the second bone is not a child of the first");
                c->target = &boneNamed(getString(o, "target"), what);
                c->mix = getFloat(o, "mix", 1.f);
                c->softness = scaled(o, "softness");
                // The file's flag becomes a sign: 1 when true or missing, -1 when false.
                c->bendDirection = getBool(o, "bendPositive", true) ? 1 : -1;
                c->compress = getBool(o, "compress", false);
                c->stretch = getBool(o, "stretch", false);
                c->uniform = getBool(o, "uniform", false);
                m_data->ikConstraints.push_back(std::move(c));
            }
        }
        if (auto transforms = arrayField(root, "transform")) {
            for (element e : *transforms) {
                const object o = asObject(e, "a transform constraint");
                auto c = std::make_unique<TransformConstraintData>();
                c->name = getString(o, "name");
                const std::string what = "transform constraint " + inQuotes(c->name);
                c->order = getInt(o, "order", 0);
                c->skinRequired = getBool(o, "skin", false);
                c->bones = boneList(o, what);
                c->target = &boneNamed(getString(o, "target"), what);
                c->local = getBool(o, "local", false);
                c->relative = getBool(o, "relative", false);
                c->offsetRotation = getFloat(o, "rotation", 0.f);
                // Of the offsets only x and y are lengths, so only they take the load scale;
                // rotation, scale and shear are read as they are.
                c->offsetX = scaled(o, "x");
                c->offsetY = scaled(o, "y");
                c->offsetScaleX = getFloat(o, "scaleX", 0.f);
                c->offsetScaleY = getFloat(o, "scaleY", 0.f);
                c->offsetShearY = getFloat(o, "shearY", 0.f);
                c->rotateMix = getFloat(o, "rotateMix", 1.f);
                c->translateMix = getFloat(o, "translateMix", 1.f);
                c->scaleMix = getFloat(o, "scaleMix", 1.f);
                c->shearMix = getFloat(o, "shearMix", 1.f);
                m_data->transformConstraints.push_back(std::move(c));
            }
        }
        if (auto paths = arrayField(root, "path")) {
            for (element e : *paths) {
                const object o = asObject(e, "a path constraint");
                auto c = std::make_unique<PathConstraintData>();
                c->name = getString(o, "name");
                const std::string what = "path constraint " + inQuotes(c->name);
                c->order = getInt(o, "order", 0);
                c->skinRequired = getBool(o, "skin", false);
                c->bones = boneList(o, what);
                // A path constraint aims at a slot, where the other two kinds aim at a bone.
                c->target = &slotNamed(getString(o, "target"), what);
                const std::string position = getString(o, "positionMode", "percent");
                if (position == "fixed")
                    c->positionMode = PositionMode::Fixed;
                else if (position == "percent")
                    c->positionMode = PositionMode::Percent;
                else
                    fail(what + ": unknown positionMode " + inQuotes(position));
                const std::string spacing = getString(o, "spacingMode", "length");
                if (spacing == "length")
                    c->spacingMode = SpacingMode::Length;
                else if (spacing == "fixed")
                    c->spacingMode = SpacingMode::Fixed;
                else if (spacing == "percent")
                    c->spacingMode = SpacingMode::Percent;
                else
                    fail(what + ": unknown spacingMode " + inQuotes(spacing));
                const std::string rotate = getString(o, "rotateMode", "tangent");
                if (rotate == "tangent")
                    c->rotateMode = RotateMode::Tangent;
                else if (rotate == "chain")
                    c->rotateMode = RotateMode::Chain;
                else if (rotate == "chainScale")
                    c->rotateMode = RotateMode::ChainScale;
                else
                    fail(what + ": unknown rotateMode " + inQuotes(rotate));
                c->offsetRotation = getFloat(o, "rotation", 0.f);
                c->position = getFloat(o, "position", 0.f);
                // The position is a length only in fixed mode. At scale 0.5 a fixed position of
                // 100 becomes 50, while a percent position of 0.25 stays 0.25. The mode must
                // therefore be known before this line.
                if (c->positionMode == PositionMode::Fixed) c->position *= m_scale;
                c->spacing = getFloat(o, "spacing", 0.f);
                // Here two modes, length and fixed, hold a distance and are scaled; only percent
                // is left alone.
                if (c->spacingMode != SpacingMode::Percent) c->spacing *= m_scale;
                c->rotateMix = getFloat(o, "rotateMix", 1.f);
                c->translateMix = getFloat(o, "translateMix", 1.f);
                m_data->pathConstraints.push_back(std::move(c));
            }
        }
    }

    // Accepts two layouts, told apart by the JSON type: an array of skin objects, which may also
    // list bones and constraints, or an object keyed by skin name that holds attachments alone.
    void readSkins(const object& root) {
        auto skins = field(root, "skins");
        if (!skins || skins->is_null()) return;
        if (skins->type() == element_type::ARRAY) {
            for (element e : asArray(*skins, "\"skins\"")) {
                const object s = asObject(e, "a skin");
                const std::string name = getString(s, "name");
                if (name.empty()) fail("a skin has no name");
                // The skin joins the data before its contents are read. The reference survives
                // later additions because the list stores pointers.
                Skin& skin = addSkin(name);
                const std::string what = "skin " + inQuotes(name);
                if (auto bones = arrayField(s, "bones")) {
                    for (element b : *bones) {
                        std::string_view boneName;
                        if (b.get_string().get(boneName) != simdjson::SUCCESS)
                            fail(what + ": bone names must be strings");
                        skin.bones.push_back(&boneNamed(boneName, what));
                    }
                }
                readSkinConstraints(s, "ik", skin, what);
                readSkinConstraints(s, "transform", skin, what);
                readSkinConstraints(s, "path", skin, what);
                if (auto attachments = objectField(s, "attachments")) readSkinAttachments(skin, *attachments);
            }
        } else {
            // Older files: {"skinName": {"slot": {"attachment": {...}}}}.
            for (auto [name, value] : asObject(*skins, "\"skins\"")) {
                Skin& skin = addSkin(std::string(name));
                readSkinAttachments(skin, asObject(value, "skin " + inQuotes(name)));
            }
        }
    }

    // The key serves both as the field to read and as the choice of list to search. Anything other
    // than "ik" or "transform" searches the path constraints, so a new kind needs its own branch.
    void readSkinConstraints(const object& s, std::string_view key, Skin& skin, const std::string& what) {
        auto list = arrayField(s, key);
        if (!list) return;
        for (element e : *list) {
            std::string_view name;
            if (e.get_string().get(name) != simdjson::SUCCESS)
                fail(what + ": constraint names must be strings");
            ConstraintData* constraint = nullptr;
            if (key == "ik")
                constraint = m_data->findIkConstraint(name);
            else if (key == "transform")
                constraint = m_data->findTransformConstraint(name);
            else
                constraint = m_data->findPathConstraint(name);
            if (!constraint) fail(what + ": constraint " + inQuotes(name) + " not found");
            skin.constraints.push_back(constraint);
        }
    }

    // Adds an empty skin and refuses a repeated name. The skin called "default" is also remembered
    // separately, and linked meshes that name no skin look there for their parent.
    Skin& addSkin(const std::string& name) {
        if (m_data->findSkin(name)) fail("skin " + inQuotes(name) + " is listed twice");
        m_data->skins.push_back(std::make_unique<Skin>(name));
        Skin& skin = *m_data->skins.back();
        if (name == "default") m_data->defaultSkin = &skin;
        return skin;
    }

    // Walks slot, then attachment name, and stores the results under the slot's index and the name
    // used as the key. An unknown slot fails the load.
    void readSkinAttachments(Skin& skin, const object& slots) {
        for (auto [slotName, slotValue] : slots) {
            const std::string what = "skin " + inQuotes(skin.getName());
            const SlotData& slot = slotNamed(slotName, what);
            for (auto [attachmentName, attachmentValue] : asObject(slotValue, "slot " + inQuotes(slotName))) {
                const std::string name(attachmentName);
                const std::string where =
                    what + ", slot " + inQuotes(slotName) + ", attachment " + inQuotes(name);
                std::unique_ptr<Attachment> attachment =
                    readAttachment(asObject(attachmentValue, where), skin, slot.index, name, where);
                // The factory declined this one. It is skipped before the replacement step, so an
                // earlier attachment of the same name stays in place.
                if (!attachment) continue;
                // A name listed twice: the later one wins, and a linked mesh waiting for its
                // parent must not outlive the attachment it was.
                if (Attachment* replaced = skin.getAttachment(slot.index, name)) {
                    // If the new attachment is a linked mesh, its own record is already in the
                    // list. That record survives, because both meshes exist at this point and so
                    // have different addresses.
                    std::erase_if(m_linkedMeshes,
                                  [replaced](const LinkedMesh& linked) { return linked.mesh == replaced; });
                }
                skin.setAttachment(slot.index, name, std::move(attachment));
            }
        }
    }

    // Fills the vertices of any vertex attachment; `verticesLength` counts floats, two per vertex.
    // The file does not say which layout it uses, so the length decides: with four vertices, a
    // list of 8 values is plain x, y pairs and any other length is read as weighted. `bones` is
    // left untouched for the plain layout.
    void readVertices(const object& o, VertexAttachment& attachment, size_t verticesLength,
                      const std::string& where) {
        attachment.worldVerticesLength = static_cast<int>(verticesLength);
        auto verticesArray = arrayField(o, "vertices");
        if (!verticesArray) fail(where + ": no vertices");
        std::vector<float> values = readFloats(*verticesArray, where + " vertices");
        if (values.size() == verticesLength) {
            for (float& v : values)
                v *= m_scale;
            attachment.vertices = std::move(values);
            return;
        }
        // Weighted: per vertex a bone count, then bone index, x, y, weight for each bone.
        const size_t boneCount = m_data->bones.size();
        size_t i = 0;
        // Example at scale 0.5: the values 2, 0, 10, 20, 0.75, 3, 4, 8, 0.25 describe one vertex
        // on bones 0 and 3. `bones` gains 2, 0, 3 and `vertices` gains 5, 10, 0.75, 2, 4, 0.25,
        // and i moves on by nine.
        for (size_t vertex = 0; vertex < verticesLength / 2; ++vertex) {
            if (i >= values.size()) fail(where + ": weighted vertices are truncated");
            const int count = toInt(values[i++]);
            // The sign is tested first, since a negative count cast to size_t would turn into a
            // huge number. Once this passes, the inner loop can read four values per bone without
            // further length checks.
            if (count < 0 || i + static_cast<size_t>(count) * 4 > values.size())
                fail(where + ": weighted vertices are truncated");
            attachment.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                const int bone = toInt(values[i]);
                if (bone < 0 || static_cast<size_t>(bone) >= boneCount)
                    fail(where + ": vertex bound to a bone that does not exist");
                attachment.bones.push_back(bone);
                attachment.vertices.push_back(values[i + 1] * m_scale);
                attachment.vertices.push_back(values[i + 2] * m_scale);
                // The weight is a proportion, not a length, so it is not scaled.
                attachment.vertices.push_back(values[i + 3]);
                i += 4;
            }
        }
        // Values left over mean the list describes more vertices than the attachment declared.
        if (i != values.size()) fail(where + ": vertex count does not match the vertices");
    }

    // Makes one attachment, or returns null if the factory declines it. Names fall back in steps:
    // key "head" with name "head-a" and no path gives the path "head-a", and without a name both
    // are "head". The factory's configureAttachment runs last, once the fields are filled; linked
    // meshes get that call later, in resolveLinkedMeshes.
    std::unique_ptr<Attachment> readAttachment(const object& o, Skin& skin, int slotIndex,
                                               const std::string& name, const std::string& where) {
        const std::string realName = getString(o, "name", name);
        const std::string type = getString(o, "type", "region");
        const std::string path = getString(o, "path", realName);
        if (type == "region") {
            auto region = m_loader.newRegionAttachment(skin, realName, path);
            if (!region) return nullptr;
            region->path = path;
            region->x = scaled(o, "x");
            region->y = scaled(o, "y");
            region->scaleX = getFloat(o, "scaleX", 1.f);
            region->scaleY = getFloat(o, "scaleY", 1.f);
            region->rotation = getFloat(o, "rotation", 0.f);
            region->width = scaled(o, "width", 32.f);
            region->height = scaled(o, "height", 32.f);
            region->color = getColor(o, "color", FloatColor{}, where);
            region->updateOffset();
            m_loader.configureAttachment(*region);
            return region;
        }
        if (type == "mesh" || type == "linkedmesh") {
            auto mesh = m_loader.newMeshAttachment(skin, realName, path);
            if (!mesh) return nullptr;
            mesh->path = path;
            mesh->color = getColor(o, "color", FloatColor{}, where);
            mesh->width = scaled(o, "width");
            mesh->height = scaled(o, "height");
            const std::string parent = getString(o, "parent");
            // A parent name makes the mesh a linked one even if its type says "mesh". Its path,
            // colour and size are its own, and the rest waits for the parent.
            if (!parent.empty() || type == "linkedmesh") {
                if (parent.empty()) fail(where + ": linked mesh without a parent");
                // The raw pointer remains good after the return: handing the unique_ptr on to the
                // skin changes the owner, not the object's address.
                m_linkedMeshes.push_back(
                    {mesh.get(), getString(o, "skin"), slotIndex, parent, getBool(o, "deform", true)});
                return mesh;
            }
            auto uvs = arrayField(o, "uvs");
            if (!uvs) fail(where + ": mesh without uvs");
            mesh->regionUVs = readFloats(*uvs, where + " uvs");
            if (mesh->regionUVs.size() % 2 != 0) fail(where + ": odd number of uvs");
            // A mesh has one u, v pair per vertex, so the number of uv values is also the number
            // of position floats expected.
            readVertices(o, *mesh, mesh->regionUVs.size(), where);
            auto triangles = arrayField(o, "triangles");
            if (!triangles) fail(where + ": mesh without triangles");
            const size_t vertexCount = mesh->regionUVs.size() / 2;
            // Triangle indices are stored in 16 bits, so 65535 is the highest vertex they can
            // name.
            if (vertexCount > 65536) fail(where + ": more than 65536 vertices");
            for (float t : readFloats(*triangles, where + " triangles")) {
                // Written as a negated comparison so that NaN is refused as well. The check must
                // come before the cast, because converting an out-of-range float to an integer is
                // undefined.
                if (!(t >= 0.f) || t >= static_cast<float>(vertexCount))
                    fail(where + ": triangle index out of range");
                mesh->triangles.push_back(static_cast<uint16_t>(t));
            }
            if (mesh->triangles.size() % 3 != 0) fail(where + ": triangle list is not a multiple of three");
            // The file counts hull vertices while hullLength counts floats: hull 4 is stored as 8.
            // Clamping first keeps it within the mesh's own vertices.
            mesh->hullLength = std::clamp(getInt(o, "hull", 0), 0, static_cast<int>(vertexCount)) * 2;
            if (auto edges = arrayField(o, "edges")) {
                for (float v : readFloats(*edges, where + " edges"))
                    mesh->edges.push_back(toInt(v));
            }
            mesh->updateUVs();
            m_loader.configureAttachment(*mesh);
            return mesh;
        }
        if (type == "boundingbox") {
            auto box = m_loader.newBoundingBoxAttachment(skin, realName);
            if (!box) return nullptr;
            // There are no uvs to give the size here, so the file states the vertex count. A
            // negative count is treated as zero.
            readVertices(o, *box, static_cast<size_t>(std::max(0, getInt(o, "vertexCount", 0))) * 2, where);
            box->color = getColor(o, "color", FloatColor{0.38f, 0.94f, 0.f, 1.f}, where);
            m_loader.configureAttachment(*box);
            return box;
        }
        if (type == "path") {
            auto pathAttachment = m_loader.newPathAttachment(skin, realName);
            if (!pathAttachment) return nullptr;
            pathAttachment->closed = getBool(o, "closed", false);
            pathAttachment->constantSpeed = getBool(o, "constantSpeed", true);
            const int vertexCount = std::max(0, getInt(o, "vertexCount", 0));
            readVertices(o, *pathAttachment, static_cast<size_t>(vertexCount) * 2, where);
            // Path lengths are distances and take the load scale, passed here as the factor for
            // readFloats.
            if (auto lengths = arrayField(o, "lengths"))
                pathAttachment->lengths = readFloats(*lengths, where + " lengths", m_scale);
            pathAttachment->color = getColor(o, "color", FloatColor{1.f, 0.5f, 0.f, 1.f}, where);
            m_loader.configureAttachment(*pathAttachment);
            return pathAttachment;
        }
        if (type == "point") {
            auto point = m_loader.newPointAttachment(skin, realName);
            if (!point) return nullptr;
            point->x = scaled(o, "x");
            point->y = scaled(o, "y");
            point->rotation = getFloat(o, "rotation", 0.f);
            point->color = getColor(o, "color", FloatColor{0.94f, 0.94f, 0.f, 1.f}, where);
            m_loader.configureAttachment(*point);
            return point;
        }
        if (type == "clipping") {
            auto clip = m_loader.newClippingAttachment(skin, realName);
            if (!clip) return nullptr;
            const std::string end = getString(o, "end");
            // The slot may come before or after the clipping one, as all slots are already read.
            // Without an end name endSlot keeps its default.
            if (!end.empty()) clip->endSlot = &slotNamed(end, where);
            readVertices(o, *clip, static_cast<size_t>(std::max(0, getInt(o, "vertexCount", 0))) * 2, where);
            clip->color = getColor(o, "color", FloatColor{0.8f, 0.8f, 0.8f, 1.f}, where);
            m_loader.configureAttachment(*clip);
            return clip;
        }
        // An unknown type fails the whole load instead of being skipped. fail does not return,
        // which is why no return statement follows.
        fail(where + ": unknown attachment type " + inQuotes(type));
    }

    // Second pass over the meshes set aside by readAttachment. The first parent that cannot be
    // found fails the load.
    void resolveLinkedMeshes() {
        for (const LinkedMesh& linked : m_linkedMeshes) {
            const std::string where = "linked mesh " + inQuotes(linked.mesh->getName());
            // With no skin named, the default skin is used; that is null when the file has no skin
            // called "default", and the error below then reports that name.
            Skin* skin = linked.skin.empty() ? m_data->defaultSkin : m_data->findSkin(linked.skin);
            if (!skin)
                fail(where + ": skin " + inQuotes(linked.skin.empty() ? "default" : linked.skin) +
                     " not found");
            // The parent is searched for under the linked mesh's own slot index, so it must belong
            // to the same slot.
            Attachment* parent = skin->getAttachment(linked.slotIndex, linked.parent);
            // The type check is what makes the static_cast below valid.
            if (!parent || parent->getType() != AttachmentType::Mesh)
                fail(where + ": parent mesh " + inQuotes(linked.parent) + " not found");
            auto* parentMesh = static_cast<MeshAttachment*>(parent);
            // Points at the attachment whose deformation this mesh follows: the parent when it
            // inherits, otherwise the mesh itself.
            linked.mesh->deformAttachment =
                linked.inheritDeform ? static_cast<VertexAttachment*>(parentMesh) : linked.mesh;
            // The parent must be set before the uvs are updated, as a linked mesh has read none of
            // its own.
            linked.mesh->setParentMesh(parentMesh);
            linked.mesh->updateUVs();
            m_loader.configureAttachment(*linked.mesh);
        }
    }

    // Reads the event definitions, named by their key. The int, float and string values are
    // defaults of 0, 0 and empty when missing.
    void readEvents(const object& root) {
        auto events = objectField(root, "events");
        if (!events) return;
        for (auto [name, value] : *events) {
            const object o = asObject(value, "event " + inQuotes(name));
            auto event = std::make_unique<EventData>();
            event->name = std::string(name);
            event->intValue = getInt(o, "int", 0);
            event->floatValue = getFloat(o, "float", 0.f);
            event->stringValue = getString(o, "string");
            event->audioPath = getString(o, "audio");
            // Volume and balance are read only for an event with an audio path; otherwise they
            // keep the EventData defaults, even if the file lists them.
            if (!event->audioPath.empty()) {
                event->volume = getFloat(o, "volume", 1.f);
                event->balance = getFloat(o, "balance", 0.f);
            }
            m_data->events.push_back(std::move(event));
        }
    }

    // Not owned; the factory must outlive the Reader.
    AttachmentFactory& m_loader;
    float m_scale;
    std::unique_ptr<SkeletonData> m_data;
    // Filled while skins are read and walked once by resolveLinkedMeshes. The mesh pointers refer
    // to attachments owned by the skins in m_data.
    std::vector<LinkedMesh> m_linkedMeshes;
};

} // namespace

SkeletonReader::SkeletonReader(AttachmentFactory& attachmentLoader) : m_loader(attachmentLoader) {}

// Loads the text through the file system and passes it on, with the path as the source name in
// messages. Returns null on failure, with the reason in m_error.
std::unique_ptr<SkeletonData> SkeletonReader::readSkeletonDataFile(const std::string& path) {
    std::optional<std::string> text = Files::getInstance().getStringFromFile(path);
    if (!text) {
        m_error = path + ": cannot read the skeleton file";
        ENG_LOG_ERROR("Skeleton", "%s", m_error.c_str());
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data = readSkeletonData(*text, path);
    if (data) {
        std::string name = path;
        // The directory goes first, so that a dot in a folder name is not taken for the extension:
        // "v1.2/hero" gives "hero". Only the last extension is dropped, so "hero.skel.json" gives
        // "hero.skel".
        if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
        if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
        data->name = name;
    }
    return data;
}

// Reads from memory; `sourceName` only prefixes the messages. The error is cleared first, so after
// a successful read none is left from an earlier one.
std::unique_ptr<SkeletonData> SkeletonReader::readSkeletonData(std::string_view json,
                                                               const std::string& sourceName) {
    m_error.clear();
    // The parser owns the parsed document and the elements are views into it, so it has to live
    // until the Reader is done.
    simdjson::dom::parser parser;
    // Copies the text, because simdjson needs spare bytes after the end of its input, which a
    // plain string_view does not promise.
    simdjson::padded_string padded(json);
    element root;
    if (auto error = parser.parse(padded).get(root); error != simdjson::SUCCESS) {
        m_error = sourceName + ": malformed JSON: " + simdjson::error_message(error);
        ENG_LOG_ERROR("Skeleton", "%s", m_error.c_str());
        return nullptr;
    }
    try {
        Reader reader(m_loader, m_scale);
        return reader.read(root);
    } catch (const ReadError& error) {
        m_error = sourceName + ": " + error.message;
    } catch (const std::exception& error) {
        // Catches whatever else derives from std::exception, such as a failed allocation, so that
        // it too ends in a null result and not in the caller.
        m_error = sourceName + ": " + error.what();
    }
    // Reached only from the two handlers above, since a successful read has already returned.
    ENG_LOG_ERROR("Skeleton", "%s", m_error.c_str());
    return nullptr;
}

} // namespace eng::skel
