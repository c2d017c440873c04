/*
 * Gives each engine test a process state of its own: SetUp resets the engine's singletons, then
 * installs a temporary writable directory, a manual clock, a fixed random seed, a test view and a
 * scripted HTTP transport. The clock and the transport are handed over to the engine, and the
 * fixture keeps plain pointers to them for the test. Time moves through frames(), which drives the
 * director's main loop.
 */
#include "support/EngineTest.h"

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/facebook/FacebookStandIn.h"

std::string EngineTest::resourcesDir() {
    return std::string(PC_SOURCE_DIR) + "/Resources";
}
std::string EngineTest::fixturesDir() {
    return std::string(PC_TEST_DIR) + "/fixtures";
}

void EngineTest::SetUp() {
    engine::HttpClient::resetForTest();
    engine::Director::resetForTest();
    engine::AudioEngine::resetForTest();
    engine::FacebookStandIn::resetForTest();
    GameAnalytics::resetForTest();
    engine::UrlOpener::resetForTest();
    engine::UserDefault::dropInstanceForTest();
    engine::FileUtils::resetForTest();
    char pattern[] = "/tmp/pc-test-XXXXXX";
    // The slash is added because mkdtemp returns the path without one.
    _writable = std::string(mkdtemp(pattern)) + "/";
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resourcesDir());
    files->setWritablePath(_writable);
    auto clock = std::make_unique<engine::ManualClock>();
    // The pointer is taken before the move, which leaves the unique_ptr empty; the same goes for
    // the transport below.
    _clock = clock.get();
    engine::setClock(std::move(clock));
    engine::setRandomSeed(12345);
    engine::Director::getInstance()->setOpenGLView(engine::GLView::create("test"));
    auto transport = std::make_unique<engine::ScriptedHttpTransport>();
    _httpScript = transport.get();
    engine::HttpClient::getInstance()->setTransportForTest(std::move(transport));
    engine::HttpClient::getInstance()->setLoopbackOnly(true);
}

void EngineTest::TearDown() {
    // The network thread posts replies to the director's scheduler: stop it first.
    engine::HttpClient::resetForTest();
    engine::Director::resetForTest();
    engine::UserDefault::dropInstanceForTest();
    engine::AutoreleasePool::current().clear();
    std::error_code ec;
    // With an error code a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(_writable, ec);
    engine::FileUtils::resetForTest();
    engine::setClock(nullptr);
}

void EngineTest::advance(double seconds) {
    // The half rounds to the nearest frame, since the cast cuts off: 0.99 s is 59.4 frames, plus
    // 0.5 is 59.9, so 59 are stepped.
    frames(static_cast<int>(seconds * 60.0 + 0.5));
}

void EngineTest::frames(int count) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}
