#pragma once

#include <string>
#include <vector>

namespace eng {

class FrameRenderer;
class GLContext;

/// Saves finished frames as PNG files in one folder: at once, or queued until the frame being
/// drawn is finished and before it is shown (after a window's buffer swap the back buffer's
/// contents are undefined on some drivers). Names are plain file names; ".png" is added when
/// missing. Main thread only.
class ScreenshotTaker final {
public:
    /// "" means the current folder. Made when the first screenshot is saved.
    void setFolder(std::string folder) { m_folder = std::move(folder); }
    /// The frame source (both may be null: nothing has been drawn).
    void attach(GLContext* context, FrameRenderer* frames);

    /// Saves what the frame buffer holds now. Returns the path, or "" (logged) when the name is
    /// not a plain file name or the frame cannot be read or written.
    std::string save(const std::string& name);
    void request(const std::string& name) { m_pending.push_back(name); }
    /// Saves every queued screenshot; false when one of them failed.
    bool takePending();
    void dropPending() { m_pending.clear(); }

    [[nodiscard]] const std::vector<std::string>& getWritten() const { return m_written; }

private:
    std::string m_folder;
    GLContext* m_context = nullptr;
    FrameRenderer* m_frames = nullptr;
    std::vector<std::string> m_pending;
    std::vector<std::string> m_written;
};

} // namespace eng
