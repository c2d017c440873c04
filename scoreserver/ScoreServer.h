#pragma once
#include <memory>
#include <string>

#include "scoreserver/HttpListener.h"
#include "scoreserver/ScoreStore.h"

namespace httplib {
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
// Reads answer a JSON array of objects whose values are all texts, always valid UTF-8. The key is
// checked before anything else of a request is read: a wrong or missing API key gets 403, then
// anything malformed 400 (a text that is not UTF-8, a type the resource does not take), a body
// over MAX_BODY_BYTES 413, an address over 8 KiB 414; every refusal carries a one-line error
// text "error: ...". Connections are kept by `HttpListener` (its deadlines and limits).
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
    // The largest picture served: the game takes none larger.
    static constexpr size_t MAX_PICTURE_BYTES = 2 * 1024 * 1024;

    ScoreServer();
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Opens the database and listens on 127.0.0.1:`port` (0: any free port) on threads of its
    // own; false with `error` set when either fails.
    bool start(const Options& options, int port, std::string& error,
               const HttpListener::Limits& limits = HttpListener::Limits());
    int port() const { return _listener.port(); }
    // Blocks until `stop`.
    void wait();
    void stop();

    // Opens the database only: requests are then served through `answer`.
    bool open(const Options& options, std::string& error);
    // The whole answer to `request` (the raw bytes of one request) as the listener would send
    // it, with no socket: "" for a request that is not whole.
    std::string answer(const std::string& request);

private:
    class Router;

    void route();
    void member(const httplib::Request& request, httplib::Response& response);
    void complete(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);

    Options _options;
    ScoreStore _store;
    std::unique_ptr<Router> _router;
    HttpListener _listener;
};

}  // namespace scoreserver
