/*
 * Reads the current frame back from the GL context and writes it as a PNG. save checks the name,
 * makes the folder, then captures, and at the first step that fails it logs and returns an empty
 * string; takePending runs the queued names through it. attach has to supply both the context and
 * the frame source before a save can succeed.
 */
#include "engine/app/ScreenshotTaker.h"

#include "engine/app/Script.h"
#include "engine/base/Log.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

#include <filesystem>
#include <system_error>

namespace eng {

namespace {
constexpr const char* kTag = "Application";
}

void ScreenshotTaker::attach(GLContext* context, FrameRenderer* frames) {
    // Just the pointers are kept, so both objects must outlive their use here or be replaced by
    // another attach.
    m_context = context;
    m_frames = frames;
}

std::string ScreenshotTaker::save(const std::string& name) {
    if (!Script::isValidScreenshotName(name)) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: \"%s\" is not a plain file name", name.c_str());
        return {};
    }
    if (!m_frames || !m_context) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: %s: nothing has been drawn", name.c_str());
        return {};
    }
    std::string folder = m_folder.empty() ? std::string(".") : m_folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: cannot make the folder %s: %s", folder.c_str(),
                      ec.message().c_str());
        return {};
    }
    std::string fileName = name;
    // The test is case-sensitive: "a.png" stays, "a.PNG" becomes "a.PNG.png".
    if (fileName.size() < 4 || fileName.compare(fileName.size() - 4, 4, ".png") != 0) fileName += ".png";
    std::string path = (std::filesystem::path(folder) / fileName).string();

    if (!m_context->makeCurrent()) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: %s: the GL context cannot be made current", path.c_str());
        return {};
    }
    Image* image = m_frames->captureFrame();
    if (!image || image->isEmpty()) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: %s: the frame cannot be read back", path.c_str());
        return {};
    }
    // The frame is opaque on screen whatever its alpha channel says.
    if (!image->saveToFile(path, true)) {
        ENG_LOG_ERROR(kTag, "saveScreenshot: cannot write %s", path.c_str());
        return {};
    }
    ENG_LOG_INFO(kTag, "screenshot %s", path.c_str());
    m_written.push_back(path);
    return path;
}

bool ScreenshotTaker::takePending() {
    if (m_pending.empty()) return true;
    std::vector<std::string> names;
    // Emptying the queue first means a name that fails is not tried again on the next call.
    names.swap(m_pending);
    bool ok = true;
    for (const auto& name : names) {
        // A failure is remembered, but the remaining names are still saved.
        if (save(name).empty()) ok = false;
    }
    return ok;
}

} // namespace eng
