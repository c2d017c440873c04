/*
 * Plays a socket to the HTTP parser from memory: reads advance through a fixed request, and writes
 * append to an answer that the owner takes afterwards.
 */
#include "scoreserver/RequestStream.h"

#include <algorithm>
#include <cstring>

namespace scoreserver {

// Only a view of the request is kept, so its bytes must outlive the stream.
RequestStream::RequestStream(std::string_view request, std::string remoteIp, int remotePort,
                             int socket)
    : _request(request), _remoteIp(std::move(remoteIp)), _remotePort(remotePort), _socket(socket) {}

bool RequestStream::is_readable() const {
    return _read < _request.size();
}

bool RequestStream::is_writable() const {
    return true;
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    // `_read` never passes the end, so the difference cannot wrap; at the end `count` is 0, which
    // tells the parser that the stream is over.
    size_t count = std::min(size, _request.size() - _read);
    if (count > 0) std::memcpy(ptr, _request.data() + _read, count);
    _read += count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    _answer.append(ptr, size);
    return static_cast<ssize_t>(size);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = _remoteIp;
    port = _remotePort;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = "127.0.0.1";
    port = 0;
}

socket_t RequestStream::socket() const {
    return _socket;
}

}  // namespace scoreserver
