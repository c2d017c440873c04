// The score server as a program: listens on 127.0.0.1 until SIGINT or SIGTERM.
//
//   pc_score_server --db FILE [--port N] [--pictures DIR] [--api-key-file FILE]
//
// The API key comes from the file, else from PEBBLECREST_SCORE_API_KEY; it is never printed.
// Port 0 (the default) takes any free port. Once listening the server prints one line,
// "score server: listening on http://127.0.0.1:PORT/getapi/", and flushes it.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "scoreserver/ScoreServer.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pc_score_server --db FILE [--port N] [--pictures DIR] "
                 "[--api-key-file FILE]\n");
    return 2;
}

std::string readKey(const std::string& file) {
    std::string key;
    if (!file.empty()) {
        std::ifstream in(file);
        std::getline(in, key);
    } else if (const char* env = std::getenv("PEBBLECREST_SCORE_API_KEY")) {
        key = env;
    }
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    scoreserver::ScoreServer::Options options;
    std::string keyFile;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (a == "--db") {
            options.databasePath = value;
        } else if (a == "--port") {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 0 || n > 65535) return usage();
            port = static_cast<int>(n);
        } else if (a == "--pictures") {
            options.picturesDir = value;
        } else if (a == "--api-key-file") {
            keyFile = value;
        } else {
            return usage();
        }
    }
    if (options.databasePath.empty()) return usage();
    options.apiKey = readKey(keyFile);

    // The signals are taken by sigwait below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Every connection takes a file: allow as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    scoreserver::ScoreServer server;
    std::string error;
    if (!server.start(options, port, error)) {
        std::fprintf(stderr, "score server: %s\n", error.c_str());
        return 1;
    }
    std::printf("score server: listening on http://127.0.0.1:%d/getapi/\n", server.port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
