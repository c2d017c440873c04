// Where a request ends in the bytes received, and which requests cannot be framed.
#include "scoreserver/RequestFrame.h"

#include <gtest/gtest.h>

#include <string>

using scoreserver::RequestFrame;
using Kind = RequestFrame::Kind;

namespace {

// Runs a table of byte strings through RequestFrame::of and checks where the first request is said
// to end, or with which status it is refused. One loop compares every field of the frame for each
// entry, under the same two caps. With 256 bytes for the head and 16 for the body, short literals
// are enough to reach and pass both.
constexpr size_t kHead = 256;
// The cap itself still fits: a declared length of 16 is read as a body, 17 is not.
constexpr size_t kBody = 16;

TEST(RequestFrame, FindsTheEndOfEachRequest) {
    struct Case {
        const char* what;
        std::string received;
        Kind kind;
        // Head and body together: for post + "abcdeGET" it is post.size() + 5, which leaves "GET"
        // for the next request. It is 0 unless the kind is Complete.
        size_t length;
        bool closeAfter;
        int status;
    };
    const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    // The lower-case name and the spaces around the 5 must not hide the length.
    const std::string post = "POST / HTTP/1.1\r\ncontent-length:  5 \r\n\r\n";
    const std::string atCap = "POST / HTTP/1.1\r\nContent-Length: 16\r\n\r\n";
    const std::string overCap = "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n";
    // In the bare line feed entry, 17 bytes of request line, 18 up to the lone feed and 2 for the
    // blank line make 37, so no 5-byte body is counted.
    const Case cases[] = {
        {"nothing yet", "", Kind::Incomplete, 0, false, 0},
        {"a head cut short", "GET / HTTP/1.1\r\nHost: x\r\n", Kind::Incomplete, 0, false, 0},
        {"a head", get, Kind::Complete, get.size(), false, 0},
        {"a head and the next request", get + get, Kind::Complete, get.size(), false, 0},
        {"a body cut short", post + "abc", Kind::Incomplete, 0, false, 0},
        {"a body, then more", post + "abcdeGET", Kind::Complete, post.size() + 5, false, 0},
        {"a body at the cap", atCap + std::string(16, 'b'), Kind::Complete, atCap.size() + 16,
         false, 0},
        {"a body over the cap is not waited for", overCap, Kind::Complete, overCap.size(), true, 0},
        // A line without "\r" carries no header for the parser either.
        {"a bare line feed", "POST / HTTP/1.1\r\nContent-Length: 5\n\r\n", Kind::Complete, 37,
         false, 0},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nab",
         Kind::Refused, 0, false, 400},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n",
         Kind::Refused, 0, false, 400},
        {"a negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Kind::Refused, 0,
         false, 400},
        {"an empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", Kind::Refused, 0, false,
         400},
        {"a huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Kind::Refused, 0, false, 400},
        {"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Kind::Refused,
         0, false, 411},
        {"a request line over the head cap", "GET /" + std::string(kHead, 'a'), Kind::Refused, 0,
         false, 414},
        {"a head over the cap", "GET / HTTP/1.1\r\nX: " + std::string(kHead, 'a'), Kind::Refused, 0,
         false, 431},
    };
    for (const Case& c : cases) {
        RequestFrame frame = RequestFrame::of(c.received, kHead, kBody);
        EXPECT_EQ(frame.kind, c.kind) << c.what;
        EXPECT_EQ(frame.length, c.length) << c.what;
        EXPECT_EQ(frame.closeAfter, c.closeAfter) << c.what;
        EXPECT_EQ(frame.status, c.status) << c.what;
        if (c.kind == Kind::Refused) {
            EXPECT_FALSE(frame.text.empty()) << c.what;
        }
    }
}

}  // namespace
