#pragma once

#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng::skel {

class AttachmentFactory;

/// Reads skeleton JSON (the 3.8 layout, and the older object form of skins) into skeleton data.
///
/// On failure the read returns null, `getError()` holds a message naming the source and the
/// problem, and the message is logged. `scale` multiplies every length, position and vertex.
class SkeletonReader final {
public:
    /// The loader must outlive the reader and the data it makes.
    explicit SkeletonReader(AttachmentFactory& attachmentLoader);

    void setScale(float scale) { m_scale = scale; }
    [[nodiscard]] float getScale() const { return m_scale; }

    [[nodiscard]] std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    /// `sourceName` names the text in messages.
    [[nodiscard]] std::unique_ptr<SkeletonData> readSkeletonData(std::string_view json,
                                                                 const std::string& sourceName = "<memory>");
    [[nodiscard]] const std::string& getError() const { return m_error; }

private:
    AttachmentFactory& m_loader;
    float m_scale = 1.f;
    std::string m_error;
};

} // namespace eng::skel
