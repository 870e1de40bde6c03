#pragma once

#include "engine/skeleton/Attachment.h"

#include <memory>
#include <string>

namespace eng::skel {

class Atlas;
class Skin;

/// Makes the attachments a skeleton file describes. The reader fills in the geometry; the loader
/// decides where pictures come from. Returning null skips the attachment (the loader says why in
/// the log).
class AttachmentFactory {
public:
    virtual ~AttachmentFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<RegionAttachment>
    newRegionAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
    [[nodiscard]] virtual std::unique_ptr<MeshAttachment>
    newMeshAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
    [[nodiscard]] virtual std::unique_ptr<BoundingBoxAttachment>
    newBoundingBoxAttachment(Skin& skin, const std::string& name);
    [[nodiscard]] virtual std::unique_ptr<PathAttachment> newPathAttachment(Skin& skin,
                                                                            const std::string& name);
    [[nodiscard]] virtual std::unique_ptr<PointAttachment> newPointAttachment(Skin& skin,
                                                                              const std::string& name);
    [[nodiscard]] virtual std::unique_ptr<ClippingAttachment> newClippingAttachment(Skin& skin,
                                                                                    const std::string& name);
    /// Called once the reader has set an attachment's geometry (region offsets, mesh UVs).
    virtual void configureAttachment(Attachment& attachment);
};

/// Finds each attachment's picture as a region of one atlas (by the attachment's path, else its
/// name). A missing region skips the attachment with a warning naming the atlas and region.
class AtlasAttachmentFactory final : public AttachmentFactory {
public:
    /// The atlas must outlive the loader and every attachment it makes.
    AtlasAttachmentFactory(Atlas& atlas, std::string atlasName = "");
    [[nodiscard]] std::unique_ptr<RegionAttachment> newRegionAttachment(Skin& skin, const std::string& name,
                                                                        const std::string& path) override;
    [[nodiscard]] std::unique_ptr<MeshAttachment> newMeshAttachment(Skin& skin, const std::string& name,
                                                                    const std::string& path) override;
    [[nodiscard]] Atlas& getAtlas() const { return m_atlas; }

private:
    Atlas& m_atlas;
    std::string m_atlasName;
};

} // namespace eng::skel
