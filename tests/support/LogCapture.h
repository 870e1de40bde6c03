/*
 * Copies log records into a list from construction to destruction, through a sink registered with
 * the engine log. The sink and the queries take the same mutex, so a test may read while another
 * thread logs. Copying is disabled because the sink holds this object's address.
 */
#pragma once

#include "engine/base/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sdtest {

/// Collects every log line written while it exists, so a test can check what was reported.
class LogCapture final {
public:
    LogCapture() {
        m_id = eng::Log::addSink([this](const eng::LogRecord& r) {
            std::lock_guard lock(m_mutex);
            m_records.push_back(r);
        });
    }
    // Runs before the members are destroyed, so the sink is removed while its mutex and list still
    // exist.
    ~LogCapture() { eng::Log::removeSink(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether a line at `minLevel` or above contains every one of `parts`.
    [[nodiscard]] bool contains(std::initializer_list<std::string_view> parts,
                                eng::LogLevel minLevel = eng::LogLevel::Debug) const {
        std::lock_guard lock(m_mutex);
        for (const auto& r : m_records) {
            if (r.level < minLevel) continue;
            // Starts true, so an empty `parts` matches the first record at or above the level.
            // Otherwise one message must hold all parts, in whatever order.
            bool all = true;
            for (auto p : parts)
                all = all && r.message.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    [[nodiscard]] size_t count(eng::LogLevel minLevel) const {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const auto& r : m_records)
            n += r.level >= minLevel ? 1 : 0;
        return n;
    }
    [[nodiscard]] std::vector<eng::LogRecord> records() const {
        // The copy is made under the lock, so callers can iterate over it while logging continues.
        std::lock_guard lock(m_mutex);
        return m_records;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_records.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<eng::LogRecord> m_records;
    int m_id = 0;
};

} // namespace sdtest
