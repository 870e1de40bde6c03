/*
 * Carries out the game's numbered platform requests on a desktop, using SDL for dialogs and POSIX
 * calls for the log and for starting other programs. Requests come in through three calls: one
 * without an answer, one answered later through a callback, and one answered at once with a
 * string. Each is written to platform.log in the data folder. Later answers wait in a queue until
 * update() hands them to the game, so update() has to be called regularly; it also collects the
 * openers that have finished.
 */
#include "platform/DesktopPlatform.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. openExternal passes it on so that
// the opener runs with the game's own environment.
extern char** environ;

namespace plat {

namespace {

constexpr const char* kTag = "DesktopPlatform";
constexpr const char* kDialogTitle = "Sweet Days";

// These names serve the log and the warnings only. A name does not mean that a request has an
// effect: 12 is "showAds" here, yet cpp_actionvoid merely logs it.
const char* actionName(int action) {
    switch (action) {
    case 1:
        return "openURL";
    case 2:
        return "email";
    case 3:
        return "yesNoDialog";
    case 5:
        return "albumFolder";
    case 7:
        return "messageDialog";
    case 8:
        return "sharePhoto";
    case 12:
        return "showAds";
    case 13:
        return "hideAds";
    case 14:
        return "splashFinished";
    case 16:
        return "quitRequest";
    case 17:
        return "pictureSaved";
    case 18:
        return "appVersion";
    case 19:
        return "showMoreGameButton";
    case 20:
        return "hideMoreGameButton";
    case 21:
        return "updateMoreGameData";
    case 22:
        return "checkRatingOnStartup";
    case 23:
        return "promptForRating";
    case 25:
        return "showMoreGameDialog";
    case 31:
        return "interstitial";
    case 33:
        return "deviceType";
    case 34:
        return "pictureSavedNotice";
    case 40:
        return "temporaryFolder";
    case 43:
        return "analyticsEvent";
    case 57:
        return "adsVisible";
    case 63:
        return "forParentDialog";
    case 64:
        return "networkAvailable";
    case 78:
        return "storeName";
    case 79:
        return "moreGameEnabled";
    case 89:
        return "moreGameEvents";
    case 102:
        return "adsSize";
    default:
        return "unknown";
    }
}

/// One log line per request whatever the text holds.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Bytes are read as unsigned so that those of UTF-8 text, 0x80 and above, pass unchanged. As
    // signed values they would be negative and fall under the test for control characters, which
    // turns a byte of 7 into \x07.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// Empty parts are kept so that fields hold their positions: "a||b" gives "a", "" and "b". An empty
// text gives one empty part, so the result has at least one element.
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

/// "message" or "title|message".
std::pair<std::string, std::string> titleAndMessage(const std::string& text) {
    // Only the first bar divides, so "A|B|C" has the title "A" and the message "B|C". With "|Hi"
    // the title is empty and the default one takes its place.
    size_t bar = text.find('|');
    if (bar == std::string::npos) return {kDialogTitle, text};
    std::string title = text.substr(0, bar);
    return {title.empty() ? std::string(kDialogTitle) : title, text.substr(bar + 1)};
}

// Accepts, in either case and after leading blanks, a word that starts with "y" or "ok", or
// exactly "1". So " Yes" and "OK" agree, while "N", "10" and a blank answer do not.
bool isYes(const std::string& answer) {
    size_t i = answer.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    std::string word = answer.substr(i);
    for (auto& c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return word[0] == 'y' || word == "1" || word.rfind("ok", 0) == 0;
}

std::string setting(const char* key, const char* fallback) {
    return eng::SettingsStore::getInstance().getStringForKey(key, fallback);
}

// Splits the clock's milliseconds into whole seconds for the calendar part and a remainder of
// three digits: 61005 ms is 61 seconds and ".005". The trailing Z marks UTC, which is why gmtime_r
// is used and not local time.
std::string utcStamp() {
    int64_t ms = eng::Clock::current().wallMilliseconds();
    std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", buffer, int(ms % 1000));
    return full;
}

} // namespace

DesktopPlatform::DesktopPlatform() : DesktopPlatform(Options{}) {}

DesktopPlatform::DesktopPlatform(Options options) : m_options(std::move(options)) {}

// One last collection that does not wait: an opener still running is neither stopped nor waited
// for.
DesktopPlatform::~DesktopPlatform() {
    reapOpeners();
}

std::string DesktopPlatform::getDataFolder() const {
    std::string base =
        m_options.dataFolder.empty() ? eng::Files::getInstance().getWritablePath() : m_options.dataFolder;
    // Callers append names directly, so "/data" must become "/data/" before "platform.log"
    // follows. An empty base stays empty, since a lone slash would mean the root folder.
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

std::string DesktopPlatform::getLogPath() const {
    return getDataFolder() + "platform.log";
}

std::string DesktopPlatform::folder(const char* name) const {
    std::string path = getDataFolder() + name + "/";
    // The path is returned even when the folder cannot be created, so a caller learns of the
    // failure from the error line or from its own later file access.
    if (!eng::Files::getInstance().createDirectory(path)) {
        ENG_LOG_ERROR(kTag, "folder: cannot create \"%s\"", path.c_str());
    }
    return path;
}

std::string DesktopPlatform::getTemporaryFolder() const {
    return folder("tmp");
}

std::string DesktopPlatform::getAlbumFolder() const {
    return folder("album");
}

// Logging never stops a request: failures end in a warning and the caller carries on. The file is
// opened anew for each line, so it is created again if it was removed in between.
void DesktopPlatform::appendLog(int action, const char* name, const std::string& text,
                                const std::string& note) {
    std::string line = utcStamp() + " action " + std::to_string(action) + " " + name + " " + quoted(text);
    if (!note.empty()) line += " " + note;
    line += "\n";
    const std::string path = getLogPath();
    (void)eng::Files::getInstance().createDirectory(getDataFolder());
    // O_CLOEXEC keeps the log's descriptor from passing to an opener started meanwhile.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENG_LOG_WARN(kTag, "log: cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
        return;
    }
    // O_APPEND keeps each line whole even with several game processes on one data folder.
    ssize_t written = ::write(fd, line.data(), line.size());
    if (written != ssize_t(line.size())) ENG_LOG_WARN(kTag, "log: short write to \"%s\"", path.c_str());
    ::close(fd);
}

// Decides whether openURL may hand an address to the opener. It needs an http or https scheme in
// any case, at least one character after it, no spaces or control characters, and at most 4096
// bytes.
bool DesktopPlatform::isOpenableUrl(const std::string& url) {
    if (url.size() > 4096) return false;
    std::string lower;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        lower += char(std::tolower(static_cast<unsigned char>(url[i])));
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Works byte by byte, as URLs require: a space becomes %20 and a UTF-8 letter of two bytes becomes
// two escapes. The unsigned type keeps both indexes into the digits between 0 and 15.
std::string DesktopPlatform::percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void DesktopPlatform::openExternal(const std::string& target) {
    if (!m_options.openExternal) return;
    // Collecting here as well keeps finished openers from piling up between updates.
    reapOpeners();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With its input from /dev/null, the opener cannot read from the terminal the game was started
    // in.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The opener gets the address as its single argument: no shell ever sees it.
    std::string program = m_options.opener;
    // Both callers pass a target that begins with an http scheme or "mailto:", so the opener
    // cannot take it for an option. The array must end with a null pointer.
    char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code directly, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        ENG_LOG_WARN(kTag, "open: cannot start \"%s\": %s", program.c_str(), std::strerror(rc));
        return;
    }
    // The game does not wait for the opener. Its process id is kept so that reapOpeners can
    // collect it, as an ended child stays a zombie until then.
    m_children.push_back(pid);
}

void DesktopPlatform::reapOpeners() {
    for (auto it = m_children.begin(); it != m_children.end();) {
        int status = 0;
        pid_t done = ::waitpid(*it, &status, WNOHANG);
        // waitpid returns 0 while the opener still runs, and it stays in the list. It leaves once
        // collected, or when ECHILD says that there is no such child to wait for. After another
        // error it stays for the next round.
        it = (done == *it || (done < 0 && errno == ECHILD)) ? m_children.erase(it) : std::next(it);
    }
}

// Answers are used in the order they were pushed, one for each dialog, before a window or the
// default is considered.
void DesktopPlatform::pushAnswer(const std::string& text) {
    m_answers.push_back(text);
}

// Takes the answer from the first source that has one: a scripted answer, a message box on the
// game's window, then the default from the options. A message box blocks the caller until it is
// closed.
std::string DesktopPlatform::ask(DialogKind kind, const std::string& title, const std::string& message) {
    std::string answer;
    // Kept apart from the text because a scripted answer may be empty. That still counts as an
    // answer, a no, and must not fall through to the default.
    bool asked = false;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
        asked = true;
        ENG_LOG_INFO(kTag, "dialog \"%s\": scripted answer \"%s\"", message.c_str(), answer.c_str());
    } else if (m_window) {
        SDL_MessageBoxButtonData yesNo[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxButtonData ok[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = m_window;
        box.title = title.c_str();
        box.message = message.c_str();
        box.numbuttons = kind == DialogKind::YesNo ? 2 : 1;
        box.buttons = kind == DialogKind::YesNo ? yesNo : ok;
        int button = -1;
        if (SDL_ShowMessageBox(&box, &button) == 0) {
            asked = true;
            // Button 1 is Yes or OK. The start value of -1 remains if the box is closed without a
            // button, and that counts as no.
            answer = button == 1 ? "Y" : "N";
        } else {
            ENG_LOG_WARN(kTag, "dialog: cannot show a message box (%s)", SDL_GetError());
        }
    }
    if (!asked) {
        answer = m_options.defaultAnswer;
        ENG_LOG_INFO(kTag, "dialog \"%s\": nobody to ask, answering \"%s\"", message.c_str(), answer.c_str());
    }
    // A message has nothing to decide, but by this point it has used up a scripted answer if one
    // was waiting. Scripts must allow for that.
    if (kind == DialogKind::Message) return {};
    return isYes(answer) ? "Y" : "N";
}

void DesktopPlatform::cpp_actionvoid(int action, const std::string& text) {
    switch (action) {
    case 1:
        if (isOpenableUrl(text)) {
            appendLog(action, actionName(action), text,
                      m_options.openExternal ? "opened" : "not opened (off)");
            openExternal(text);
        } else {
            appendLog(action, actionName(action), text, "refused: not an http or https address");
            ENG_LOG_WARN(kTag, "openURL: refusing %s: only http and https addresses are opened",
                         quoted(text).c_str());
        }
        return;
    case 2: {
        // The fields are recipient, subject, body and attachment, divided by bars. Padding to four
        // makes missing ones empty. The last field is the attachment, so extra bars belong to the
        // body: "a|s|x|y|f" gives the body "x|y" and the attachment "f".
        auto fields = splitBars(text);
        fields.resize(std::max<size_t>(fields.size(), 4));
        std::string body = fields[2];
        for (size_t i = 3; i + 1 < fields.size(); ++i)
            body += "|" + fields[i];
        const std::string& recipient = fields[0];
        const std::string& attachment = fields.back();
        std::string mailto = "mailto:";
        for (char c : percentEncode(recipient))
            mailto += c;
        // The at sign of an address reads better unencoded and is allowed there.
        for (size_t p; (p = mailto.find("%40")) != std::string::npos;)
            mailto.replace(p, 3, "@");
        // Added after the loop above has restored the at sign, so that one in the subject or body
        // stays encoded as %40.
        mailto += "?subject=" + percentEncode(fields[1]) + "&body=" + percentEncode(body);
        // The mailto address carries no attachment, so the log records which file was left out.
        appendLog(action, actionName(action), text,
                  attachment.empty() ? std::string() : "attachment " + quoted(attachment) + " not attached");
        openExternal(mailto);
        return;
    }
    case 16: {
        appendLog(action, actionName(action), text);
        if (ask(DialogKind::YesNo, kDialogTitle, "Do you want to leave the game?") == "Y") {
            // Only a yes is queued; after a no the game hears nothing. The quit reaches it in
            // update(), not inside this call.
            m_pending.push_back({0, "", kCallbackTypeQuit});
        }
        return;
    }
    default:
        appendLog(action, actionName(action), text);
        return;
    }
}

// The request id is only logged. The answer carries the action number as its type, and that is
// what the game can match it by.
void DesktopPlatform::cpp_actionvoid_callback(int action, int requestId, const std::string& text) {
    appendLog(action, actionName(action), text, "request " + std::to_string(requestId));
    auto [title, message] = titleAndMessage(text);
    switch (action) {
    case 3: {
        std::string answer = ask(DialogKind::YesNo, title, message);
        // The same answer goes out twice, as 1 or 0 and as "Y" or "N". It waits for update(), so
        // the callback does not run while the caller is still making its request.
        m_pending.push_back({answer == "Y" ? 1 : 0, answer, action});
        return;
    }
    case 7:
        (void)ask(DialogKind::Message, title, message);
        return;
    default:
        ENG_LOG_WARN(kTag, "request %d (%s) has no desktop answer", action, actionName(action));
        return;
    }
}

// Answers before returning and logs question and answer together on one line. An action without a
// case gives an empty string and a warning.
std::string DesktopPlatform::cpp_action_retstring(int action, const std::string& text) {
    std::string answer;
    switch (action) {
    // The album name never becomes part of the folder: it is the game's text, not a path.
    case 5:
        answer = getAlbumFolder();
        break;
    case 18:
        answer = setting("desktop.appVersion", "0.1");
        break;
    case 33:
        answer = setting("desktop.deviceType", "Desktop");
        break;
    case 40:
        answer = getTemporaryFolder();
        break;
    case 57:
        // Without settings the desktop reports no visible banner here, and a size of "0,0" for
        // action 102.
        answer = setting("desktop.adsVisible", "N");
        break;
    case 64:
        answer = setting("desktop.network", "N");
        break;
    case 78:
        answer = setting("desktop.storeName", "Desktop");
        break;
    case 79:
        answer = setting("desktop.moreGames", "0");
        break;
    case 102:
        answer = setting("desktop.adsSize", "0,0");
        break;
    default:
        ENG_LOG_WARN(kTag, "question %d (%s) has no desktop answer", action, actionName(action));
        break;
    }
    appendLog(action, actionName(action), text, "answered " + quoted(answer));
    return answer;
}

void DesktopPlatform::update() {
    reapOpeners();
    // The queue is emptied before delivery because a callback may ask something new. That answer
    // goes into the fresh queue and waits for the next update(), and the loop's own list does not
    // change beneath it.
    std::deque<PlatformCallback> due = std::exchange(m_pending, {});
    for (const auto& c : due)
        Java_zy_utils_ZyUtils_cppcallback(c.value, c.text, c.type);
}

} // namespace plat
