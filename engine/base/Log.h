#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

/// One diagnostic line: the engine's and the game's messages all go through here.
struct LogRecord {
    LogLevel level;
    std::string tag;
    std::string message;
};

/// Process-wide log. Lines go to stderr (and to a file when one is set); tests can add a sink
/// to see what was logged. Safe to call from worker threads.
class Log final {
public:
    using Sink = std::function<void(const LogRecord&)>;

    static void write(LogLevel level, std::string_view tag, std::string_view message);
    static void writef(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void vwritef(LogLevel level, const char* tag, const char* format, va_list args);

    /// Logs at `level` the first time `key` (a file's path, say) is reported under `tag`, and at
    /// debug level after that: a player's log names each damaged or missing file once, however
    /// often the game asks for it.
    static void writeOncef(LogLevel level, const char* tag, const std::string& key, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    /// Adds a sink and returns its id for `removeSink`.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Lines below `level` are dropped (stderr and file only; sinks see everything).
    static void setConsoleLevel(LogLevel level);
    /// Also append every line to `path`; empty closes the file.
    static void setLogFile(const std::string& path);
};

} // namespace eng

/// The engine's usual diagnostic: "function: message" at debug level under a tag.
#define ENG_LOG_DEBUG(tag, ...) ::eng::Log::writef(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOG_INFO(tag, ...) ::eng::Log::writef(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOG_WARN(tag, ...) ::eng::Log::writef(::eng::LogLevel::Warning, tag, __VA_ARGS__)
#define ENG_LOG_ERROR(tag, ...) ::eng::Log::writef(::eng::LogLevel::Error, tag, __VA_ARGS__)
/// A warning about `key` (a file) the first time only; later reports of it at debug level.
#define ENG_LOG_WARN_ONCE(tag, key, ...)                                                                     \
    ::eng::Log::writeOncef(::eng::LogLevel::Warning, tag, key, __VA_ARGS__)
