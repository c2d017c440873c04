#pragma once
#include <functional>
#include <string>

namespace engine {

// The one log. Messages are short fixed text with values as printf arguments; outside text is
// always passed as an argument ("%s"), never as the format. URLs, bodies, headers, keys and
// tokens never reach it.
enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where messages go (standard error by default); returns the previous sink.
LogSink setLogSink(LogSink sink);
void setLogLevel(LogLevel minimum);
const char* logLevelName(LogLevel level);

// Captures every message while alive, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& text() const { return _text; }
    bool contains(const std::string& fragment) const {
        return _text.find(fragment) != std::string::npos;
    }
    void clear() { _text.clear(); }

private:
    LogSink _previous;
    std::string _text;
};

}  // namespace engine
