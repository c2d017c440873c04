#pragma once
#include <string>

// A directory on a disk for benchmarks that measure flushes: `PC_BENCH_DIR`, else /var/tmp,
// else the current directory, the first of them that is not a memory file system (which would
// hide what a flush costs); the last one when none is.
std::string diskDirectory();
