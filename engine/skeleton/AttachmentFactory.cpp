/*
 * Creates attachments that still lack their geometry, for the caller to fill in. Shapes that show
 * no picture are made from the name alone; regions and meshes also need a picture, which is looked
 * up in an atlas by path. A missing picture gives a warning and null, so callers must check the
 * result.
 */
#include "engine/skeleton/AttachmentFactory.h"

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"

namespace eng::skel {

std::unique_ptr<BoundingBoxAttachment> AttachmentFactory::newBoundingBoxAttachment(Skin&,
                                                                                   const std::string& name) {
    return std::make_unique<BoundingBoxAttachment>(name);
}

std::unique_ptr<PathAttachment> AttachmentFactory::newPathAttachment(Skin&, const std::string& name) {
    return std::make_unique<PathAttachment>(name);
}

std::unique_ptr<PointAttachment> AttachmentFactory::newPointAttachment(Skin&, const std::string& name) {
    return std::make_unique<PointAttachment>(name);
}

std::unique_ptr<ClippingAttachment> AttachmentFactory::newClippingAttachment(Skin&, const std::string& name) {
    return std::make_unique<ClippingAttachment>(name);
}

void AttachmentFactory::configureAttachment(Attachment&) {}

// Holds the atlas by reference, and the attachments it makes point at the atlas's regions, so the
// atlas must outlive both. `atlasName` serves the warnings.
AtlasAttachmentFactory::AtlasAttachmentFactory(Atlas& atlas, std::string atlasName)
    : m_atlas(atlas), m_atlasName(std::move(atlasName)) {}

std::unique_ptr<RegionAttachment> AtlasAttachmentFactory::newRegionAttachment(Skin&, const std::string& name,
                                                                              const std::string& path) {
    AtlasRegion* region = m_atlas.findRegion(path);
    if (!region) {
        ENG_LOG_WARN("Skeleton", "%s: region \"%s\" not found for region attachment \"%s\"",
                     m_atlasName.c_str(), path.c_str(), name.c_str());
        return nullptr;
    }
    auto attachment = std::make_unique<RegionAttachment>(name);
    // The attachment's width and height are still zero here, so updateOffset must run again once
    // the caller has set its placement.
    attachment->setRegion(region);
    return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentFactory::newMeshAttachment(Skin&, const std::string& name,
                                                                          const std::string& path) {
    AtlasRegion* region = m_atlas.findRegion(path);
    if (!region) {
        ENG_LOG_WARN("Skeleton", "%s: region \"%s\" not found for mesh attachment \"%s\"",
                     m_atlasName.c_str(), path.c_str(), name.c_str());
        return nullptr;
    }
    auto attachment = std::make_unique<MeshAttachment>(name);
    // `regionUVs` is still empty at this point; updateUVs must run after it is filled.
    attachment->setRegion(region);
    return attachment;
}

} // namespace eng::skel
