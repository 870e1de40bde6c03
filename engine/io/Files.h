#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Finds and reads the game's files.
///
/// A relative name is looked up under each search path in order (the paths themselves are
/// relative to the resource root unless absolute), then under the root itself; the first existing
/// file wins and the answer is cached until the search paths change. Absolute names are used as
/// they are. Writable files (saves, the album, temporary pictures) live under the writable folder.
/// Reads are safe from worker threads; changing the search paths is main-thread only.
class Files final {
public:
    static Files& getInstance();

    /// The folder the cooked resources are in (the application sets it from the command line or
    /// its resources variable; by default "resources" beside the program).
    void setResourceRoot(const std::string& folder);
    [[nodiscard]] const std::string& getResourceRoot() const;

    void setSearchPaths(const std::vector<std::string>& paths);
    /// Puts `path` in front of (or behind) the current search paths.
    void addSearchPath(const std::string& path, bool front = false);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const;

    /// The full path of an existing file, or "" when none is found (logged once per name).
    [[nodiscard]] std::string fullPathForFilename(std::string_view name) const;
    [[nodiscard]] bool isFileExist(std::string_view name) const;
    [[nodiscard]] bool isDirectoryExist(std::string_view path) const;
    [[nodiscard]] bool isAbsolutePath(std::string_view path) const;

    /// Whole file contents, or nothing when the file is missing or unreadable.
    [[nodiscard]] std::optional<std::vector<uint8_t>> getDataFromFile(std::string_view name) const;
    /// The text is read straight into the string, whose capacity holds `spareCapacity` bytes more
    /// (for parsers that read past the end).
    [[nodiscard]] std::optional<std::string> getStringFromFile(std::string_view name,
                                                               size_t spareCapacity = 0) const;
    [[nodiscard]] int64_t getFileSize(std::string_view name) const;

    /// Writes atomically: a temporary file beside the target, flushed to disk, then renamed.
    [[nodiscard]] bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    [[nodiscard]] bool writeStringToFile(std::string_view text, const std::string& fullPath) const;
    [[nodiscard]] bool createDirectory(const std::string& path) const; // with parents
    [[nodiscard]] bool removeFile(const std::string& path) const;
    [[nodiscard]] bool renameFile(const std::string& from, const std::string& to) const;
    [[nodiscard]] std::vector<std::string> listFiles(const std::string& folder) const;

    /// The writable data folder, ending in '/', created on first use (`--data-dir`, else
    /// $XDG_DATA_HOME/<data folder name>, else ~/.local/share/<data folder name>).
    void setWritablePath(const std::string& folder);
    /// The data folder's name under the data home when no writable folder is set ("game" until
    /// the application names it).
    void setDataFolderName(const std::string& name);
    [[nodiscard]] std::string getWritablePath() const;
    /// Whether files can be made in the writable folder (it is created, and a probe file written
    /// and removed); false with the reason in `why` when not.
    [[nodiscard]] bool checkWritablePath(std::string* why = nullptr) const;
    /// Removes the temporary files ("<name>.tmp.<pid>.<n>") that writes interrupted by a crash or
    /// a kill left in `folder` and its sub-folders; those of a process still running are kept.
    /// The number removed.
    size_t removeStaleTemporaryFiles(const std::string& folder) const;

    void purgeCachedEntries();

private:
    Files();
    struct Impl;
    Impl* m_impl;
};

} // namespace eng
