#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Clock.h"
#include "engine/network/ScriptedHttpTransport.h"

// The shared fixture of engine tests: a fresh director at 1280 x 720, a fresh writable
// directory, the bundled resources as the root, a manual clock and a seeded random source.
// HTTP goes to a scripted transport (`httpScript()`): no test reaches a network by accident; an
// address without a scripted reply fails like a refused connection. A test that installs the
// libcurl transport still reaches loopback addresses only.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps whole frames of 1/60 s until `seconds` have passed.
    void advance(double seconds);
    void frames(int count);
    engine::ManualClock& clock() { return *_clock; }
    const std::string& writableDir() const { return _writable; }
    static std::string resourcesDir();
    static std::string fixturesDir();  // tests/fixtures
    engine::ScriptedHttpTransport& httpScript() { return *_httpScript; }

private:
    engine::ManualClock* _clock = nullptr;
    engine::ScriptedHttpTransport* _httpScript = nullptr;  // owned by the HTTP client
    std::string _writable;
};
