#pragma once
#include <sys/types.h>

#include <string>

// The score server program run as a child process for a test, on a free loopback port, with its
// database at a given path. Stopped (SIGTERM, then waited for) when destroyed.
class ScoreServerProcess {
public:
    ScoreServerProcess() = default;
    ~ScoreServerProcess();
    ScoreServerProcess(const ScoreServerProcess&) = delete;
    ScoreServerProcess& operator=(const ScoreServerProcess&) = delete;

    // Starts the program and reads its first line for the port; false when it did not start.
    bool start(const std::string& databasePath, const std::string& apiKey,
               const std::string& picturesDir = "");
    // "http://127.0.0.1:PORT/getapi/".
    const std::string& url() const { return _url; }
    int port() const { return _port; }
    pid_t pid() const { return _pid; }

    void freeze();  // SIGSTOP: connections are accepted by the kernel, never answered
    void kill();    // SIGKILL, and the process is reaped
    void stop();    // SIGTERM, and the process is reaped

private:
    void reap();

    pid_t _pid = -1;
    int _port = 0;
    std::string _url;
};
