#pragma once

#include <map>
#include <mutex>
#include <string>

namespace eng {

/// The player's settings and small saved values, kept by key in one XML file a person can read
/// ("settings.xml" in the writable folder for the shared instance).
///
/// The file is read on first use. Setters change memory only; `flush` writes the file
/// atomically (temporary file, fsync, rename), so a crash leaves either the old or the new
/// version. A file that cannot be parsed (corrupt, truncated) is reported, moved aside under a
/// "<name>.corrupt-<time>" name that never replaces an earlier one, and the game starts with
/// defaults. A file that exists but cannot be read or moved aside is never overwritten: flushes
/// are refused and logged instead, so the player's data stays where it was.
///
/// Getters convert the stored text to the asked type and return the default when the key is
/// absent or its value does not convert. Safe to use from any thread.
class SettingsStore final {
public:
    /// The game's settings in `Files::getWritablePath()` + "settings.xml".
    static SettingsStore& getInstance();

    /// A store over `filePath` (tests, tools); nothing is read until the first access.
    explicit SettingsStore(std::string filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false);
    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0);
    [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    [[nodiscard]] std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    [[nodiscard]] bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    /// Writes pending changes; true when the file on disk now holds every value (also when
    /// nothing had changed). False, with a log line, when the write failed or is refused.
    bool flush();

    /// Switches to another file: pending changes go to the current file first, and the new one
    /// is read on next use. The shared instance follows `--data-dir` this way.
    void setFilePath(const std::string& filePath);
    [[nodiscard]] std::string getFilePath() const;

    /// Where the last corrupt file was moved, or "" when none was found in this run.
    [[nodiscard]] std::string getSetAsidePath() const;

private:
    enum class Type { Bool, Int, Float, Double, String };
    struct Entry {
        Type type;
        std::string text;
    };

    void loadLocked();
    void setLocked(const std::string& key, Type type, std::string text);
    bool flushLocked();
    const Entry* findLocked(const std::string& key);

    mutable std::mutex m_mutex;
    std::string m_filePath;
    std::map<std::string, Entry> m_values;
    std::string m_setAsidePath;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_writeBlocked = false; // the file on disk holds data we could not read or move aside
};

} // namespace eng
