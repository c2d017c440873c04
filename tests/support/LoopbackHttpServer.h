#pragma once
#include <httplib.h>

#include <thread>

// An HTTP server a test runs on a free port of 127.0.0.1, listening on a thread of its own.
// Routes are set on it as on any httplib::Server, before `start`.
class LoopbackHttpServer : public httplib::Server {
public:
    ~LoopbackHttpServer() override;

    // Binds a free port and returns it once the listener runs; 0 when it could not listen.
    int start();
    // Stops listening and waits for the listener's thread.
    void shutDown();

private:
    std::thread _listener;
};
