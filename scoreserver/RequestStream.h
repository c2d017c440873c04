#pragma once
#include <httplib.h>

#include <string>
#include <string_view>

namespace scoreserver {

// One whole request as the HTTP parser reads it: its bytes, then the end of the stream; the
// answer is gathered in memory and sent by whoever owns the connection. The parser can never
// read past the request, so a request it misreads cannot eat into the next one.
class RequestStream : public httplib::Stream {
public:
    RequestStream(std::string_view request, std::string remoteIp, int remotePort, int socket);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

    const std::string& answer() const { return _answer; }

private:
    std::string_view _request;
    size_t _read = 0;
    std::string _remoteIp;
    int _remotePort;
    int _socket;
    std::string _answer;
};

}  // namespace scoreserver
