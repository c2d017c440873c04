#include "support/ScoreServerProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

ScoreServerProcess::~ScoreServerProcess() {
    stop();
}

bool ScoreServerProcess::start(const std::string& databasePath, const std::string& apiKey,
                               const std::string& picturesDir) {
    int out[2];
    if (pipe(out) != 0) return false;
    _pid = fork();
    if (_pid < 0) return false;
    if (_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("PEBBLECREST_SCORE_API_KEY", apiKey.c_str(), 1);
        std::string exe = PC_SCORE_SERVER_EXE;
        std::vector<const char*> args{exe.c_str(), "--db", databasePath.c_str(), "--port", "0"};
        if (!picturesDir.empty()) {
            args.push_back("--pictures");
            args.push_back(picturesDir.c_str());
        }
        args.push_back(nullptr);
        execv(exe.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(out[1]);
    // The first line says where it listens; reading it blocks until the server is ready.
    FILE* lines = fdopen(out[0], "r");
    char line[256] = {0};
    bool got = lines && std::fgets(line, sizeof line, lines) != nullptr;
    if (lines) std::fclose(lines);
    const char* marker = std::strstr(line, "127.0.0.1:");
    if (!got || !marker) {
        kill();
        return false;
    }
    _port = std::atoi(marker + std::strlen("127.0.0.1:"));
    _url = "http://127.0.0.1:" + std::to_string(_port) + "/getapi/";
    return _port > 0;
}

void ScoreServerProcess::freeze() {
    if (_pid > 0) ::kill(_pid, SIGSTOP);
}

void ScoreServerProcess::kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    reap();
}

void ScoreServerProcess::stop() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    ::kill(_pid, SIGCONT);
    reap();
}

void ScoreServerProcess::reap() {
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}
