/*
 * Turns resource names into paths on disk, reads and writes whole files, and manages the folder
 * that saves go to. A lookup builds a folder list from the search paths and the root, takes the
 * first regular file and caches the hit in Impl; the read methods go through that lookup, while
 * writes, removals and renames use the paths as given and then correct the caches. The one mutex
 * is not recursive, so the code lets go of it before logging or calling another method that locks.
 * Changing the root or the search paths empties both caches.
 */
#include "engine/io/Files.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr const char* kTag = "Files";

// Folder strings end in '/' so a name can be appended directly: "maps" becomes "maps/" and "maps/"
// stays as it is. An empty string stays empty, because "/" would mean the filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// On Linux /proc/self/exe links to the running executable, so the answer does not depend on where
// the program was started from. If the link cannot be read, the current directory stands in.
std::string programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return withSlash(fs::current_path(ec).string());
    return withSlash(exe.parent_path().string());
}

std::string defaultResourceRoot() {
    return programFolder() + "resources/";
}

std::string defaultWritablePath(const std::string& folderName) {
    // Only an absolute value counts; an empty or relative one falls through to HOME. With
    // XDG_DATA_HOME=/data and the folder name "game" the result is "/data/game/".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        return withSlash(xdg) + withSlash(folderName);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return withSlash(home) + ".local/share/" + withSlash(folderName);
    }
    // No home at all (a bare CI container): keep saves beside the program rather than failing.
    return programFolder() + "userdata/";
}

// stat follows symbolic links, so a link to a file counts as a file. Any failure, a missing file
// or a denied folder alike, reads as false.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A write may take fewer bytes than asked, so the pointer and the size advance by what was taken
// until nothing is left. On false, errno still holds the reason and the callers read it for their
// message.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // The signal arrived before any byte was written, so the same range is simply tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here is not worth failing the write for.
void syncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as "save.dat" has no parent part; its folder is the current directory.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// The helper methods here read the settings without locking, so a caller must already hold the
// mutex. Taking it inside them would deadlock.
struct Files::Impl {
    std::string resourceRoot = defaultResourceRoot();
    std::vector<std::string> searchPaths;
    std::string writablePath; // empty until set or first used
    std::string dataFolderName = "game";

    // Guards the caches and the writable path; reads may come from loader threads.
    mutable std::mutex mutex;
    // Requested relative name to full path. Only hits are stored, so a file that appears later is
    // found without a purge.
    mutable std::unordered_map<std::string, std::string> fullPathCache;
    // Names already warned about. It only silences repeated log lines and does not stop a lookup
    // from going to disk.
    mutable std::unordered_set<std::string> reportedMissing;
    // Lets getWritablePath skip the folder check on later calls; setWritablePath clears it when
    // the folder changes.
    mutable bool writableCreated = false;

    // With the root "/opt/game/resources/", "maps/" gives "/opt/game/resources/maps/", while
    // "/mnt/maps" only gains its slash. An empty path gives the root itself.
    std::string resolveFolder(const std::string& path) const {
        if (!path.empty() && path.front() == '/') return withSlash(path);
        return withSlash(resourceRoot + path);
    }

    /// Every folder a relative name is looked up in, in order.
    std::vector<std::string> lookupFolders() const {
        std::vector<std::string> folders;
        folders.reserve(searchPaths.size() + 1);
        for (const auto& p : searchPaths)
            folders.push_back(resolveFolder(p));
        // The root comes last, so a file under a search path overrides one of the same name in the
        // root.
        folders.push_back(withSlash(resourceRoot));
        return folders;
    }
};

Files& Files::getInstance() {
    static Files* instance = new Files(); // never destroyed: loader threads may outlive main
    return *instance;
}

Files::Files() : m_impl(new Impl()) {}

void Files::setResourceRoot(const std::string& folder) {
    std::lock_guard lock(m_impl->mutex);
    // An empty folder means the current directory, spelled out as "./".
    std::string root = folder.empty() ? std::string("./") : withSlash(folder);
    if (root == m_impl->resourceRoot) return;
    m_impl->resourceRoot = root;
    // Cached paths were built from the old root, and names missing under it may exist under the
    // new one, so neither cache can be kept.
    m_impl->fullPathCache.clear();
    m_impl->reportedMissing.clear();
}

const std::string& Files::getResourceRoot() const {
    return m_impl->resourceRoot;
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->searchPaths.clear();
    for (const auto& p : paths) {
        // The slash is added before comparing, so "maps" and "maps/" count as one path. The first
        // occurrence keeps its place.
        std::string path = withSlash(p);
        // Duplicates would only slow every lookup down.
        if (std::find(m_impl->searchPaths.begin(), m_impl->searchPaths.end(), path) ==
            m_impl->searchPaths.end()) {
            m_impl->searchPaths.push_back(path);
        }
    }
    m_impl->fullPathCache.clear();
    m_impl->reportedMissing.clear();
}

void Files::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(m_impl->mutex);
    std::string p = withSlash(path);
    auto& paths = m_impl->searchPaths;
    // Removing the path first turns adding a known one into a move: with "a/", "b/" in the list,
    // adding "b" in front gives "b/", "a/".
    paths.erase(std::remove(paths.begin(), paths.end(), p), paths.end());
    if (front) {
        paths.insert(paths.begin(), p);
    } else {
        paths.push_back(p);
    }
    m_impl->fullPathCache.clear();
    m_impl->reportedMissing.clear();
}

const std::vector<std::string>& Files::getSearchPaths() const {
    return m_impl->searchPaths;
}

bool Files::isAbsolutePath(std::string_view path) const {
    return !path.empty() && path.front() == '/';
}

std::string Files::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    std::string key(name);
    if (isAbsolutePath(name)) {
        // Absolute names are checked on disk at each call and never enter fullPathCache.
        if (isRegularFile(key)) return key;
        bool report = false;
        {
            std::lock_guard lock(m_impl->mutex);
            // insert reports true only when the name was not there yet, which limits the warning
            // to the first miss.
            report = m_impl->reportedMissing.insert(key).second;
        }
        // Logged outside the lock: a log sink may well read files itself.
        if (report) ENG_LOG_WARN(kTag, "fullPathForFilename: no file \"%s\"", key.c_str());
        return {};
    }

    // The folder list is copied under the lock so that the slow stat calls below run without
    // holding it and other threads can go on.
    std::vector<std::string> folders;
    {
        std::lock_guard lock(m_impl->mutex);
        // A cached hit is returned without asking the disk again. removeFile and renameFile drop
        // the entries they outdate; after a deletion by other means purgeCachedEntries is needed.
        if (auto it = m_impl->fullPathCache.find(key); it != m_impl->fullPathCache.end()) return it->second;
        folders = m_impl->lookupFolders();
    }
    for (const auto& folder : folders) {
        std::string candidate = folder + key;
        if (isRegularFile(candidate)) {
            std::lock_guard lock(m_impl->mutex);
            // Two threads may find the same name at once; the second just stores the path again.
            m_impl->fullPathCache[key] = candidate;
            return candidate;
        }
    }
    bool report = false;
    // Copies for the message, which is written after the lock is released.
    size_t pathCount = 0;
    std::string root;
    {
        std::lock_guard lock(m_impl->mutex);
        report = m_impl->reportedMissing.insert(key).second;
        pathCount = m_impl->searchPaths.size();
        root = m_impl->resourceRoot;
    }
    if (report) {
        ENG_LOG_WARN(kTag, "fullPathForFilename: \"%s\" not found under %zu search path(s) or \"%s\"",
                     key.c_str(), pathCount, root.c_str());
    }
    return {};
}

bool Files::isFileExist(std::string_view name) const {
    if (name.empty()) return false;
    std::string key(name);
    if (isAbsolutePath(name)) return isRegularFile(key);
    std::vector<std::string> folders;
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->fullPathCache.count(key)) return true;
        folders = m_impl->lookupFolders();
    }
    // Existence tests are often asked of optional files, so a miss is not logged.
    for (const auto& folder : folders) {
        std::string candidate = folder + key;
        if (isRegularFile(candidate)) {
            std::lock_guard lock(m_impl->mutex);
            // Shares the cache with fullPathForFilename, so testing for a file and then opening it
            // searches the folders once.
            m_impl->fullPathCache[key] = candidate;
            return true;
        }
    }
    return false;
}

// fullPathCache holds regular files only, so a relative folder is searched for anew at each call.
bool Files::isDirectoryExist(std::string_view path) const {
    if (path.empty()) return false;
    std::string p(path);
    if (isAbsolutePath(path)) return isDirectory(p);
    std::vector<std::string> folders;
    {
        std::lock_guard lock(m_impl->mutex);
        folders = m_impl->lookupFolders();
    }
    for (const auto& folder : folders) {
        if (isDirectory(folder + p)) return true;
    }
    return false;
}

namespace {

/// Reads the whole of `path` into `out` (resized to what was read), straight into its storage:
/// the size from `fstat` first, then whatever more the file holds. `spare` bytes of capacity are
/// kept beyond the contents.
template <typename Buffer> bool readWholeFile(const std::string& path, Buffer& out, size_t spare) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ENG_LOG_ERROR(kTag, "getDataFromFile: cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    size_t expected = 0;
    // The size is only a first guess. It stays 0 when fstat fails or the file reports no size, as
    // many under /proc do, and the loop then grows the buffer.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) expected = static_cast<size_t>(st.st_size);
    out.reserve(expected + spare);
    out.resize(expected);
    size_t done = 0;
    for (;;) {
        // This is also reached once the exact size has been read, since only a read of 0 bytes
        // proves the end. A 100-byte file fills its 100 bytes, the buffer grows to 65536, and the
        // next read returns 0.
        if (done == out.size()) {
            // The file grew since fstat (or its size was unknown): make room for more.
            out.resize(std::max<size_t>(out.size() * 2, 64 * 1024));
        }
        // The growth above guarantees room here; a request for 0 bytes would return 0 and look
        // like the end of the file.
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ENG_LOG_ERROR(kTag, "getDataFromFile: cannot read \"%s\": %s", path.c_str(),
                          std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the unused tail of the last growth, leaving just the bytes read.
    out.resize(done);
    // Shrinking keeps the capacity, but a file longer than fstat said may have used up the spare
    // part, so the promise is renewed here.
    if (out.capacity() < done + spare) out.reserve(done + spare);
    return true;
}

} // namespace

// An empty file gives an empty vector; nullopt is kept for a file that was not found or could not
// be read.
std::optional<std::vector<uint8_t>> Files::getDataFromFile(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data, 0)) return std::nullopt;
    return data;
}

std::optional<std::string> Files::getStringFromFile(std::string_view name, size_t spareCapacity) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::string text;
    if (!readWholeFile(path, text, spareCapacity)) return std::nullopt;
    return text;
}

// Returns -1 on failure, which sets a missing file apart from an empty one with size 0.
int64_t Files::getFileSize(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// The order write, fsync, close, rename matters: renaming before the data is flushed could leave a
// cut-off file under the real name after a power loss. A failure at any step before the rename
// leaves the old file untouched. The parent folder must already exist.
bool Files::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    if (fullPath.empty()) {
        ENG_LOG_ERROR(kTag, "writeDataToFile: empty path");
        return false;
    }
    // Caught early, since otherwise the rename would fail only after all the data had been
    // written.
    if (isDirectory(fullPath)) {
        ENG_LOG_ERROR(kTag, "writeDataToFile: \"%s\" is a folder", fullPath.c_str());
        return false;
    }
    // A unique name per write, so two threads saving the same file never share a temporary.
    static std::atomic<unsigned> s_counter{0};
    // For "save.dat", process 1234 and count 0 this gives "save.dat.tmp.1234.0".
    // removeStaleTemporaryFiles takes this shape apart, so the two must change together. Staying
    // in the target's folder keeps the rename within one filesystem, where it is atomic.
    std::string temp = fullPath + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Once per file: an unusable data folder is reported at the start, not on every save.
        Log::writeOncef(LogLevel::Error, kTag, fullPath,
                        "writeDataToFile: cannot create a temporary file for \"%s\": %s", fullPath.c_str(),
                        std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data.data(), data.size());
    // errno is kept at once, because the close and the log call that follow may overwrite it.
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // close can still report a delayed write error. It counts only when the earlier steps passed,
    // so the first error is the one logged.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ENG_LOG_ERROR(kTag, "writeDataToFile: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ENG_LOG_ERROR(kTag, "writeDataToFile: cannot replace \"%s\": %s", fullPath.c_str(),
                      std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(fullPath);
    std::lock_guard lock(m_impl->mutex);
    // If this file later goes missing, the warning about it is given again.
    m_impl->reportedMissing.erase(fullPath);
    return true;
}

bool Files::writeStringToFile(std::string_view text, const std::string& fullPath) const {
    std::vector<uint8_t> data(text.begin(), text.end());
    return writeDataToFile(data, fullPath);
}

bool Files::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder is looked at again, because a missing error code alone does not prove that a
    // folder is there.
    if (ec || !isDirectory(path)) {
        Log::writeOncef(LogLevel::Error, kTag, path, "createDirectory: cannot create \"%s\": %s",
                        path.c_str(), ec ? ec.message().c_str() : "a file is in the way");
        return false;
    }
    return true;
}

// unlink removes files, not folders. A file that is already gone also gives a warning and false.
bool Files::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0) {
        ENG_LOG_WARN(kTag, "removeFile: cannot remove \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::lock_guard lock(m_impl->mutex);
    // A cached answer pointing at the removed file would hand out a dead path.
    for (auto it = m_impl->fullPathCache.begin(); it != m_impl->fullPathCache.end();) {
        // erase returns the next iterator, which keeps the loop valid while entries are dropped.
        it = it->second == path ? m_impl->fullPathCache.erase(it) : std::next(it);
    }
    return true;
}

bool Files::renameFile(const std::string& from, const std::string& to) const {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ENG_LOG_ERROR(kTag, "renameFile: cannot rename \"%s\" to \"%s\": %s", from.c_str(), to.c_str(),
                      std::strerror(errno));
        return false;
    }
    syncFolderOf(to);
    std::lock_guard lock(m_impl->mutex);
    for (auto it = m_impl->fullPathCache.begin(); it != m_impl->fullPathCache.end();) {
        // Only entries for the old place are dropped; one that points at the new name still leads
        // to a file.
        it = it->second == from ? m_impl->fullPathCache.erase(it) : std::next(it);
    }
    return true;
}

// A relative folder is taken from the first lookup folder that has it; the contents of several are
// not merged. Sub-folders are left out, and the names come back without a path.
std::vector<std::string> Files::listFiles(const std::string& folder) const {
    std::string path = folder;
    if (!isAbsolutePath(folder)) {
        std::vector<std::string> folders;
        {
            std::lock_guard lock(m_impl->mutex);
            folders = m_impl->lookupFolders();
        }
        path.clear();
        for (const auto& f : folders) {
            if (isDirectory(f + folder)) {
                path = f + folder;
                break;
            }
        }
    }
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    // The path is empty when no lookup folder holds the name.
    if (path.empty() || ec) {
        ENG_LOG_WARN(kTag, "listFiles: cannot list \"%s\"%s%s", folder.c_str(), ec ? ": " : "",
                     ec ? ec.message().c_str() : "");
        return names;
    }
    for (const auto& entry : it) {
        // An entry whose type cannot be read is left out instead of raising an exception.
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
    }
    // The system lists entries in no particular order; sorting gives the same result on each run.
    std::sort(names.begin(), names.end());
    return names;
}

void Files::setWritablePath(const std::string& folder) {
    std::lock_guard lock(m_impl->mutex);
    // An empty folder clears the setting, and the next getWritablePath works out the default
    // again.
    std::string path = folder.empty() ? std::string() : withSlash(folder);
    if (path == m_impl->writablePath) return;
    m_impl->writablePath = path;
    m_impl->writableCreated = false;
}

// The name matters only while no writable path is set. Once getWritablePath has worked out the
// default, a new name has no effect until setWritablePath is called with an empty string.
void Files::setDataFolderName(const std::string& name) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->dataFolderName = name.empty() ? std::string("game") : name;
}

std::string Files::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->writablePath.empty()) m_impl->writablePath = defaultWritablePath(m_impl->dataFolderName);
        path = m_impl->writablePath;
        if (m_impl->writableCreated) return path;
    }
    // Called without the lock because it may log. On failure the flag stays false, so the next
    // call tries again, and the path is returned all the same; checkWritablePath tells whether it
    // can be used.
    if (createDirectory(path)) {
        std::lock_guard lock(m_impl->mutex);
        m_impl->writableCreated = true;
    }
    return path;
}

bool Files::checkWritablePath(std::string* why) const {
    const std::string folder = getWritablePath();
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!isDirectory(folder)) return fail("it is not a folder and cannot be made one");
    // The process id keeps two running copies of the program from sharing one probe file.
    const std::string probe = folder + ".write-check." + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("cannot create files in it: ") + std::strerror(errno));
    const uint8_t text[] = {'o', 'k'};
    const bool written = writeAll(fd, text, sizeof text);
    // Saved before close and unlink can change it; it means something only when the write failed.
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return fail(std::string("cannot write to it: ") + std::strerror(err));
    return true;
}

size_t Files::removeStaleTemporaryFiles(const std::string& folder) const {
    size_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Entries directly in the folder have depth 0. A folder at depth 5 is not entered, so
        // files up to five sub-folders down are examined.
        if (it.depth() > 4) it.disable_recursion_pending();
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // "<name>.tmp.<pid>.<n>", as writeDataToFile names its temporaries.
        const std::string name = it->path().filename().string();
        // For "save.dat.tmp.1234.0" the last dot precedes "0", the dot before it precedes "1234",
        // and the four characters before that one must be ".tmp".
        const size_t lastDot = name.rfind('.');
        if (lastDot == std::string::npos || lastDot == 0) continue;
        const size_t pidDot = name.rfind('.', lastDot - 1);
        if (pidDot == std::string::npos || pidDot < 4 || name.compare(pidDot - 4, 4, ".tmp") != 0) continue;
        const std::string pidText = name.substr(pidDot + 1, lastDot - pidDot - 1);
        const std::string countText = name.substr(lastDot + 1);
        // Ten digits are enough for the largest 32-bit process id, 2147483647.
        auto allDigits = [](const std::string& t) {
            return !t.empty() && t.size() <= 10 &&
                   std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!allDigits(pidText) || !allDigits(countText)) continue;
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it does
        // but belongs to another user. The range check comes first, as 0 would address the whole
        // process group and a larger number would not fit pid_t.
        const long pid = std::strtol(pidText.c_str(), nullptr, 10);
        // A write in progress in this process or another running one is not stale.
        if (pid == ::getpid() ||
            (pid > 0 && pid <= INT32_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)))
            continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            ENG_LOG_INFO(kTag, "removed \"%s\", left by a save that was interrupted", it->path().c_str());
        }
    }
    return removed;
}

// Needed when files were added or deleted by something other than this class.
void Files::purgeCachedEntries() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->fullPathCache.clear();
    m_impl->reportedMissing.clear();
}

} // namespace eng
