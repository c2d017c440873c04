#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace scoreserver {

// Where one HTTP/1.1 request ends in the bytes a connection has received, found before any of
// it is parsed, so that the request reaches the parser only once it is whole (a slow client
// holds no worker) and the next request on the connection starts where this one ends, whatever
// the parser makes of it.
//
// The head ends at the first empty line ("\r\n"); the body is as long as its one
// "Content-Length" of decimal digits says, and empty without one. A request the framing cannot
// trust (a second or malformed length, a chunked body) is refused here.
struct RequestFrame {
    enum class Kind {
        Incomplete,  // more bytes are needed
        Complete,    // the first `length` bytes are the request
        Refused,     // answer `status` with `text`, then close
    };

    Kind kind = Kind::Incomplete;
    // The bytes handed to the parser, and the bytes the request takes on the connection.
    size_t length = 0;
    // A body over the cap is not handed over (the parser answers 413) and is never read: the
    // connection closes after the answer.
    bool closeAfter = false;
    int status = 0;
    std::string text;

    static RequestFrame of(std::string_view received, size_t maxHeadBytes, size_t maxBodyBytes);
};

}  // namespace scoreserver
