#pragma once
#include <string>

#include "support/EngineTest.h"

// Forgets every singleton and setting of the in-house library (the next use reads the bundled
// settings again) and empties the bridge's selector table.
void resetKorvane();

// The fixture of the in-house library's tests: EngineTest plus a fresh library.
class KorvaneTest : public EngineTest {
public:
    // The picture address of a file name under the configured upload folder.
    static std::string pictureUrl(const std::string& fileName);

protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the HTTP client finish everything sent so far and delivers the replies, also those
    // of requests that the replies themselves send.
    void deliverHttp();
    static std::string fixtureText(const std::string& name);  // tests/fixtures/korvane/<name>
    // Answers every picture of the fixture configuration with a small PNG.
    void scriptFixturePictures();
};
