/*
 * Scans the received bytes line by line and keeps no state between calls, so a caller with more
 * bytes asks again and the scan starts over. `of` walks the header lines and uses the small
 * helpers to pick out the two headers that decide the body.
 */
#include "scoreserver/RequestFrame.h"

#include <strings.h>

#include <cstdlib>

namespace scoreserver {

namespace {

RequestFrame refused(int status, const char* text) {
    RequestFrame frame;
    frame.kind = RequestFrame::Kind::Refused;
    frame.status = status;
    frame.text = text;
    return frame;
}

// Without a colon `colon` is npos and never equals the name's length, so the comparison reads only
// bytes inside `line`.
bool named(std::string_view line, const char* name) {
    size_t colon = line.find(':');
    size_t length = std::char_traits<char>::length(name);
    return colon == length && strncasecmp(line.data(), name, length) == 0;
}

// The value of a header line "Name: value\r" with its spaces and tabs trimmed.
std::string_view valueOf(std::string_view line) {
    // The line must hold a colon and end in "\r"; `of` checks both before it calls.
    size_t begin = line.find(':') + 1;
    size_t end = line.size() - 1;  // the "\r"
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    return line.substr(begin, end - begin);
}

}  // namespace

RequestFrame RequestFrame::of(std::string_view received, size_t maxHeadBytes, size_t maxBodyBytes) {
    std::string_view head = received.substr(0, maxHeadBytes);
    size_t requestLineEnd = head.find('\n');
    if (requestLineEnd == std::string_view::npos) {
        if (received.size() >= maxHeadBytes) return refused(414, "the address is too long");
        return {};
    }
    // Header lines up to the empty one. Lines that do not end in "\r\n" are skipped by the
    // parser too, so only the others can carry the length.
    int lengths = 0;
    unsigned long long bodyLength = 0;
    for (size_t start = requestLineEnd + 1;;) {
        size_t end = head.find('\n', start);
        if (end == std::string_view::npos) {
            if (received.size() >= maxHeadBytes)
                return refused(431, "the request head is too large");
            return {};
        }
        std::string_view line = head.substr(start, end - start);
        start = end + 1;
        if (line == "\r") {
            RequestFrame frame;
            frame.kind = Kind::Complete;
            frame.length = start;
            // `length` stays at the end of the head here: with a cap of 100 and a Content-Length
            // of 200, only the head is handed over.
            if (bodyLength > maxBodyBytes) {
                frame.closeAfter = true;
                return frame;
            }
            // `start` never exceeds the received size, so the subtraction cannot wrap.
            if (received.size() - start < bodyLength) return {};
            frame.length += static_cast<size_t>(bodyLength);
            return frame;
        }
        if (line.empty() || line.back() != '\r') continue;
        if (named(line, "Transfer-Encoding"))
            return refused(411, "a body needs its Content-Length");
        if (!named(line, "Content-Length")) continue;
        std::string_view value = valueOf(line);
        // Eighteen digits are at most 999999999999999999, which fits 64 bits, so the conversion
        // below cannot overflow; a sign or an inner space fails the digit test.
        if (++lengths > 1 || value.empty() || value.size() > 18 ||
            value.find_first_not_of("0123456789") != std::string_view::npos)
            return refused(400, "a bad Content-Length");
        bodyLength = std::strtoull(std::string(value).c_str(), nullptr, 10);
    }
}

}  // namespace scoreserver
