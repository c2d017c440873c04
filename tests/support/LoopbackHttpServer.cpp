#include "support/LoopbackHttpServer.h"

#include <chrono>

LoopbackHttpServer::~LoopbackHttpServer() {
    shutDown();
}

int LoopbackHttpServer::start() {
    int port = bind_to_any_port("127.0.0.1");
    if (port <= 0) return 0;
    _listener = std::thread([this] { listen_after_bind(); });
    // A stop that comes before the listener runs would be missed and leave it listening for ever:
    // return only once it runs.
    for (int i = 0; i < 500 && !is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return is_running() ? port : 0;
}

void LoopbackHttpServer::shutDown() {
    stop();
    if (_listener.joinable()) _listener.join();
}
