#include "FuzzSupport.h"

#include <stdlib.h>

#include <fstream>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/ScriptedHttpTransport.h"
#include "engine/platform/GLView.h"

namespace fuzz {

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
    engine::HttpClient::getInstance()->setTransportForTest(
        std::make_unique<engine::ScriptedHttpTransport>());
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

}  // namespace fuzz

// libFuzzer calls this once before the first input: what is made here is not counted as an
// input's allocation by the leak check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpOnce();
    return 0;
}
