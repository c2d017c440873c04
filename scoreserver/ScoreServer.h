#pragma once
#include <memory>
#include <string>
#include <thread>

#include "scoreserver/ScoreStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace scoreserver {

// The score and user-data server, on 127.0.0.1 only.
//
//   POST getapi/member/?api_key=K&type=update|append&fbid=ID   body name=..&fbid=..&coin=..
//   POST getapi/complete/?api_key=K&type=append&fbid=ID        body level=..&score=..
//   GET  getapi/member/?api_key=K&type=get&fbid=ID
//   GET  getapi/complete/?api_key=K&type=get&fbid=ID|all&level=..&number=..
//        (several players: fbid[]=A&fbid[]=B.. in place of fbid)
//   GET  pictures/ID/picture    the player's PNG from the pictures folder
//   GET  /                      "ok", for connectivity probes
//
// Reads answer a JSON array of objects whose values are all texts. A wrong or missing API key
// gets 403, anything malformed 400, each with a one-line error text.
class ScoreServer {
public:
    struct Options {
        std::string databasePath;
        std::string picturesDir;  // "" serves no pictures
        std::string apiKey;
    };

    static constexpr size_t MAX_ID_BYTES = 64;
    static constexpr size_t MAX_NAME_BYTES = 128;
    static constexpr size_t MAX_IDS = 200;
    static constexpr int MAX_ROWS = 100;
    static constexpr size_t MAX_BODY_BYTES = 16 * 1024;

    ScoreServer();
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Opens the database and listens on 127.0.0.1:`port` (0: any free port) on a thread of its
    // own; false with `error` set when either fails.
    bool start(const Options& options, int port, std::string& error);
    int port() const { return _port; }
    // Blocks until the listener has returned.
    void wait();
    void stop();

private:
    void route();
    void member(const httplib::Request& request, httplib::Response& response);
    void complete(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);

    Options _options;
    ScoreStore _store;
    std::unique_ptr<httplib::Server> _server;
    std::thread _listener;
    int _port = 0;
};

}  // namespace scoreserver
