/*
 * Picks the benchmarks' directory by asking statfs for each candidate's file system type, in order
 * of preference.
 */
#include "BenchDisk.h"

#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

std::string diskDirectory() {
    constexpr long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
    std::vector<std::string> candidates;
    if (const char* given = std::getenv("PC_BENCH_DIR")) candidates.push_back(given);
    candidates.push_back("/var/tmp");
    candidates.push_back(std::filesystem::current_path().string());
    for (const std::string& dir : candidates) {
        struct statfs info {};
        // A failing statfs, as for a PC_BENCH_DIR that does not exist, silently passes on to the
        // next candidate.
        if (statfs(dir.c_str(), &info) == 0 && long(info.f_type) != kTmpfs &&
            long(info.f_type) != kRamfs)
            return dir;
    }
    // The current directory, always pushed last.
    return candidates.back();
}
