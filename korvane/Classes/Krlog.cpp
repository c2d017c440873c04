/*
 * Formats a printf-style line into a fixed buffer and sends it over the message bridge, with the
 * level's name beside the text. The five level methods differ only in that name and share one
 * path, which reads the log switch first, so a disabled logger formats nothing.
 */
#include "Krlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "KrSettings.h"
#include "NDKHelper.h"

namespace {

// A cut line ends before a character split by the cut: the bridge leaves out a text that is not
// valid UTF-8, which would lose the whole line.
size_t wholeCharacters(const char* text, size_t length) {
    // Steps back over continuation bytes to the last lead byte and compares the bytes present with
    // the number it announces. A text ending in a lone 0xC3 has one byte of two, so that byte is
    // dropped.
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return length;
    auto lead = static_cast<unsigned char>(text[start - 1]);
    size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < needed ? start - 1 : length;
}

void forward(const char* type, const char* format, va_list args) {
    if (!KrSettings::get().showLog) return;
    char buffer[Krlog::MAX_MESSAGE_BYTES + 1];
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0) return;
    size_t length = std::strlen(buffer);
    // vsnprintf returns the length the full line would have had, so a larger value than the stored
    // length means the line was cut.
    if (static_cast<size_t>(written) > length) length = wholeCharacters(buffer, length);
    engine::ValueMap params{{"logType", engine::Value(type)},
                            {"logMessage", engine::Value(std::string(buffer, length))}};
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
