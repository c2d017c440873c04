#include "FuzzSupport.h"

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <mutex>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/ScriptedHttpTransport.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "social/SocialSettings.h"

namespace fuzz {

namespace {
std::mutex answerMutex;
std::string answer;
engine::ScriptedHttpTransport* transport = nullptr;  // owned by the HTTP client
// The director drops its running scene at exit without releasing it; the scene lives for the
// whole run, and this keeps it in sight of the leak check.
engine::Scene* runningScene = nullptr;
}  // namespace

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});  // quiet: speed
    char pattern[] = "/tmp/pc-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(std::string(PC_SOURCE_DIR) + "/Resources");
    files->setWritablePath(std::string(dir ? dir : "/tmp") + "/");
    files->setSyncToDiskForFuzzing(false);
    engine::Director::getInstance()->setOpenGLView(engine::GLView::create("fuzz"));
    // Requests a reader sends are answered by nobody: no traffic leaves the process.
    auto scripted = std::make_unique<engine::ScriptedHttpTransport>();
    transport = scripted.get();
    engine::HttpClient::getInstance()->setTransportForTest(std::move(scripted));
    engine::HttpClient::getInstance()->setLoopbackOnly(true);
    endInput();  // the director holds the view now
}

std::string writeInput(const uint8_t* data, size_t size, const std::string& name) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    // A plain write: the saves' flush to disk would make each input take milliseconds.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void endInput() {
    engine::AutoreleasePool::current().clear();
}

void answerEveryRequestWith(std::string_view body) {
    {
        std::lock_guard<std::mutex> lock(answerMutex);
        answer.assign(body.data(), body.size());
    }
    transport->setHandler([](const engine::HttpTransport::Exchange& exchange) {
        std::lock_guard<std::mutex> lock(answerMutex);
        engine::HttpTransport::Result result;
        if (exchange.maxBodyBytes && answer.size() > exchange.maxBodyBytes) {
            result.error = "body too large";
            return result;
        }
        result.completed = true;
        result.status = 200;
        result.body.assign(answer.begin(), answer.end());
        return result;
    });
}

void deliverReplies() {
    for (int round = 0; round < 3; ++round) {
        engine::HttpClient::getInstance()->waitForIdleForTest(30);
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
}

void runEmptyScene() {
    runningScene = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(runningScene);
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

void pointSocialAtLoopback() {
    SocialSettings::setForTest(
        {"http://127.0.0.1:9/getapi/", "http://127.0.0.1:9/probe", "http://127.0.0.1:9/p/"});
}

}  // namespace fuzz

// libFuzzer calls this once before the first input: what is made here is not counted as an
// input's allocation by the leak check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpOnce();
    return 0;
}
