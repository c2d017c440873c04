/*
 * Runs the score server as a child and learns its address from what it prints. `start` prepares
 * arguments and environment, forks, and reads the child's first output line through a pipe. From
 * then on `_pid` tells whether there is a child to signal: the signalling methods do nothing
 * without one, and `reap` clears it.
 */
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

namespace {

const char* const kKeyVariable = "PEBBLECREST_SCORE_API_KEY";

// This process's environment with the server's key set: built before the fork, since the child
// of a process with threads may only make async-signal-safe calls before exec.
std::vector<std::string> childEnvironment(const std::string& apiKey) {
    std::vector<std::string> entries;
    const std::string prefix = std::string(kKeyVariable) + "=";
    for (char** entry = environ; *entry; ++entry) {
        // The prefix includes "=", so only this very variable is dropped, not one whose longer
        // name begins the same way; no second entry is left to compete with the new key.
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) entries.emplace_back(*entry);
    }
    entries.push_back(prefix + apiKey);
    return entries;
}

// The pointers lead into `texts`, which must stay alive and unchanged until exec; the closing null
// ends the list for `execve`.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

bool ScoreServerProcess::start(const std::string& databasePath, const std::string& apiKey,
                               const std::string& picturesDir) {
    std::vector<std::string> args{PC_SCORE_SERVER_EXE, "--db", databasePath, "--port", "0"};
    if (!picturesDir.empty()) {
        args.push_back("--pictures");
        args.push_back(picturesDir);
    }
    std::vector<std::string> environment = childEnvironment(apiKey);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(environment);
    int out[2];
    if (pipe(out) != 0) return false;
    _pid = fork();
    if (_pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // `execve` returns only on failure. `_exit` then leaves without running the parent's exit
        // handlers or flushing its copied buffers, and the parent reads end of file.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the parent's copy of the write end open, the read below would never see end of file if
    // the child died silently.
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
    // A frozen child acts on SIGTERM only once continued; without the SIGCONT this wait would
    // never end.
    reap();
}

void ScoreServerProcess::reap() {
    int status = 0;
    waitpid(_pid, &status, 0);
    // Once reaped, the number may go to another process, so it must not be signalled again.
    _pid = -1;
}
