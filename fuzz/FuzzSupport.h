#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Every request sent from now on is answered, with status 200, by these bytes (kept until the
// next call); a body over the request's size limit fails as the real transfer would.
void answerEveryRequestWith(std::string_view body);
// Lets the network thread finish and the game thread take the replies: a few frames.
void deliverReplies();
// Makes the running scene an empty one (the screens under test are added to it).
void runEmptyScene();
// Points the score server, the connectivity probe and the picture base at a closed loopback
// port; what is sent there is answered by the scripted transport only.
void pointSocialAtLoopback();

}  // namespace fuzz
