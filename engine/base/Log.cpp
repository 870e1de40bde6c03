/*
 * Formats messages and passes each one to stderr, an optional file and any registered sinks. The
 * printf-style entry points all end in write, which prints under the lock and calls the sinks
 * after letting it go. One process-wide state, guarded by a single mutex, holds the sinks, the
 * console level, the file and the keys already reported.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace eng {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    FILE* file = nullptr;
    std::set<std::string, std::less<>> reported; // "tag\nkey" of the once-only reports made
};

LogState& state() {
    static LogState* s = new LogState(); // never destroyed: workers may log during exit
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "D";
    case LogLevel::Info:
        return "I";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    LogRecord record{level, std::string(tag), std::string(message)};
    LogState& s = state();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.consoleLevel) {
            std::fprintf(stderr, "%s/%s: %s\n", levelName(level), record.tag.c_str(), record.message.c_str());
        }
        // The file gets every level, since the console level is tested for stderr alone. Flushing
        // each line keeps it from being lost in the buffer if the process crashes.
        if (s.file) {
            std::fprintf(s.file, "%s/%s: %s\n", levelName(level), record.tag.c_str(), record.message.c_str());
            std::fflush(s.file);
        }
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so they may log themselves.
    for (auto& sink : sinks)
        sink(record);
}

void Log::vwritef(LogLevel level, const char* tag, const char* format, va_list args) {
    char stackBuffer[1024];
    va_list copy;
    // The first vsnprintf uses up args, so a second pass over a long message needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // The returned length leaves out the terminator: 1023 characters still fit the buffer, while
    // 1024 take the heap path.
    if (static_cast<size_t>(n) < sizeof stackBuffer) {
        write(level, tag, std::string_view(stackBuffer, static_cast<size_t>(n)));
    } else {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, copy);
        big.resize(static_cast<size_t>(n));
        write(level, tag, big);
    }
    va_end(copy);
}

void Log::writef(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vwritef(level, tag, format, args);
    va_end(args);
}

void Log::writeOncef(LogLevel level, const char* tag, const std::string& key, const char* format, ...) {
    LogState& s = state();
    bool first = false;
    {
        std::lock_guard lock(s.mutex);
        // insert reports true in second only when the pair was new, so of several threads racing
        // on one key just one gets the full level.
        first = s.reported.insert(std::string(tag) + "\n" + key).second;
    }
    va_list args;
    va_start(args, format);
    vwritef(first ? level : LogLevel::Debug, tag, format, args);
    va_end(args);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// A write that has already copied the sinks may still call this one after it is removed.
void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::setConsoleLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    // If opening fails the pointer is null and write simply skips the file.
    if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
}

} // namespace eng
