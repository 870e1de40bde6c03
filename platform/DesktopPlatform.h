#pragma once

#include "platform/NativeEntry.h"
#include "platform/PlatformSide.h"

#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

struct SDL_Window;

namespace plat {

/// The platform side on a desktop computer.
///
/// Folders live under the data folder: temporary files in "tmp/" (action 40), album pictures in
/// "album/" (action 5). Yes/no (3), message (7) and quit (16) dialogs are SDL message boxes over
/// the game window when one is set and no scripted answer is waiting; otherwise they take the
/// next answer from `pushAnswer` (a script's "answer" command), else the default answer. Answers
/// reach the game through the callback entry point on the next `update`: a yes/no question
/// answers value 1 and text "Y" for yes, value 0 and "N" for no, with the action (3) as type; a
/// confirmed quit answers type 16.
///
/// Device type (33), store name (78), app version (18), network (64), more-games enabled (79),
/// ads visible (57) and ads size (102) come from the settings store keys "desktop.deviceType",
/// "desktop.storeName", "desktop.appVersion", "desktop.network", "desktop.moreGames",
/// "desktop.adsVisible" and "desktop.adsSize", with desktop defaults (no banner, no online
/// services).
///
/// Every request is appended as one line to "platform.log" in the data folder. An address
/// (action 1) is opened with the desktop's opener only when it is http or https; the opener is
/// started directly with the address as its one argument, never through a shell. E-mail (2)
/// opens a "mailto:" address with every field percent-encoded; sharing (8) is logged only.
class DesktopPlatform final : public PlatformSide {
public:
    struct Options {
        /// Where "tmp/", "album/" and "platform.log" go; "" means Files' writable folder.
        std::string dataFolder;
        /// Whether addresses and mail are handed to the opener (off for headless runs and tests).
        bool openExternal = true;
        /// The program that opens addresses, looked up in PATH.
        std::string opener = "xdg-open";
        /// What a dialog answers when nobody can be asked (headless, no scripted answer).
        std::string defaultAnswer = "N";
    };

    DesktopPlatform();
    explicit DesktopPlatform(Options options);
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    void cpp_actionvoid(int action, const std::string& text) override;
    void cpp_actionvoid_callback(int action, int requestId, const std::string& text) override;
    [[nodiscard]] std::string cpp_action_retstring(int action, const std::string& text) override;
    void update() override;

    /// The window dialogs are shown over; null (headless) answers them without asking.
    void setWindow(SDL_Window* window) { m_window = window; }
    /// The next dialog is answered with `text` instead of being shown.
    void pushAnswer(const std::string& text);
    void setDefaultAnswer(const std::string& text) { m_options.defaultAnswer = text; }
    [[nodiscard]] size_t getQueuedAnswerCount() const { return m_answers.size(); }

    [[nodiscard]] std::string getDataFolder() const;
    [[nodiscard]] std::string getLogPath() const;
    [[nodiscard]] std::string getTemporaryFolder() const;
    [[nodiscard]] std::string getAlbumFolder() const;

    /// Whether `url` is an http or https address the opener may be given.
    [[nodiscard]] static bool isOpenableUrl(const std::string& url);
    /// `text` with everything but letters, digits and "-._~" written as %XX.
    [[nodiscard]] static std::string percentEncode(const std::string& text);

private:
    enum class DialogKind { YesNo, Message };
    /// The chosen answer text: "Y"/"N" for yes/no, "" for a message.
    std::string ask(DialogKind kind, const std::string& title, const std::string& message);
    void openExternal(const std::string& target);
    void appendLog(int action, const char* name, const std::string& text, const std::string& note = {});
    std::string folder(const char* name) const;
    void reapOpeners();

    Options m_options;
    SDL_Window* m_window = nullptr;
    std::deque<std::string> m_answers;
    std::deque<PlatformCallback> m_pending;
    std::vector<pid_t> m_children;
};

} // namespace plat
