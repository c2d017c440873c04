/*
 * Formats printf-style messages and hands them to one replaceable sink. The per-level functions
 * and logMessage collect their arguments and pass them to logV, which filters by the minimum level
 * and then calls the sink. Sink and level are shared by the whole process, so LogCapture swaps the
 * sink in its constructor and puts the earlier one back in its destructor.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s = [](LogLevel level, const std::string& text) {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
    };
    return s;
}
LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

void logV(LogLevel level, const char* format, va_list args) {
    if (level < minimumLevel()) return;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    // The count leaves out the terminator: a text of 3 characters needs 4 bytes.
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (sink()) sink()(level, std::string(buffer.data(), static_cast<size_t>(n)));
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

#define PC_DEFINE_LOG(name, level)       \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        logV(level, format, args);       \
        va_end(args);                    \
    }
PC_DEFINE_LOG(logDebug, LogLevel::Debug)
PC_DEFINE_LOG(logInfo, LogLevel::Info)
PC_DEFINE_LOG(logWarning, LogLevel::Warning)
PC_DEFINE_LOG(logError, LogLevel::Error)
#undef PC_DEFINE_LOG

void logMessage(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV(level, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void setLogLevel(LogLevel minimum) {
    minimumLevel() = minimum;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so nested captures must end in reverse order, or a
    // dead one would be restored.
    _previous = setLogSink([this](LogLevel level, const std::string& text) {
        _text += logLevelName(level);
        _text += ": ";
        _text += text;
        _text += '\n';
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(_previous));
}

}  // namespace engine
