// One request as a client sends it to the score server, raw bytes and all: the framing, the HTTP
// parser, the key, the form and query parsing and every route (reads, writes, pictures, the
// probe) on a database of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scoreserver/ScoreServer.h"

namespace {

// On a memory file system where there is one: every write is synced.
std::string scratchDirectory() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/pc_scorefuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

std::string& scratch() {
    static std::string dir;
    return dir;
}

scoreserver::ScoreServer& server() {
    static scoreserver::ScoreServer* running = [] {
        std::string dir = scratchDirectory();
        scratch() = dir;
        std::atexit([] { std::filesystem::remove_all(scratch()); });
        std::filesystem::create_directory(dir + "/pictures");
        std::ofstream(dir + "/pictures/501.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
        auto* made = new scoreserver::ScoreServer();  // lives as long as the process
        std::string error;
        if (!made->open({dir + "/scores.db", dir + "/pictures", "k"}, error)) std::abort();
        return made;
    }();
    return *running;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    server().answer(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
