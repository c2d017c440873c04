#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What every reader under fuzzing needs around it: the bundled resources as the root, a
// writable directory of its own, a headless view and an HTTP client that reaches nothing.
// Made once per process; `writeInput` puts the fuzzer's bytes into a file for the readers
// that take a path.
namespace fuzz {

void setUpOnce();
std::string writeInput(const uint8_t* data, size_t size, const std::string& name);
// Drops what the engine's autorelease pool holds, so objects made by one input are gone before
// the next.
void endInput();

}  // namespace fuzz
