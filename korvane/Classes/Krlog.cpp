#include "Krlog.h"

#include <cstdarg>
#include <cstdio>

#include "KrSettings.h"
#include "NDKHelper.h"

namespace {

void forward(const char* type, const char* format, va_list args) {
    if (!KrSettings::get().showLog) return;
    char buffer[Krlog::MAX_MESSAGE_BYTES + 1];
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0) return;
    engine::ValueMap params{{"logType", engine::Value(type)},
                            {"logMessage", engine::Value(std::string(buffer))}};
    sendMessageWithParams("myLog", engine::Value(std::move(params)));
}

}  // namespace

#define KR_LOG_LEVEL(name)                      \
    void Krlog::name(const char* format, ...) { \
        va_list args;                           \
        va_start(args, format);                 \
        forward(#name, format, args);           \
        va_end(args);                           \
    }

KR_LOG_LEVEL(d)
KR_LOG_LEVEL(e)
KR_LOG_LEVEL(v)
KR_LOG_LEVEL(i)
KR_LOG_LEVEL(w)

#undef KR_LOG_LEVEL

void Krlog::setEnabled(bool enabled) {
    sendMessageWithParams("setUp",
                          engine::Value(engine::ValueMap{{"isEnabled", engine::Value(enabled)}}));
}
