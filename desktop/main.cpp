// The desktop host: runs the game at 60 frames a second, in a window where a display exists
// (in real time, played with mouse and keys) and headless otherwise (as fast as it can), feeds
// it a scripted input and prints a readable log of what happens.
#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DesktopWindow.h"
#include "HostApplication.h"
#include "HostInput.h"
#include "HostScript.h"
#include "HostTapPlayer.h"
#include "NDKHelper.h"
#include "Screenshots.h"
#include "common/BuildSettings.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/jni/Jvm.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "front/LevelMapLayer.h"

namespace {

constexpr double kReplyWaitSeconds = 30.0;  // the HTTP client's own total timeout

struct Options {
    std::string resources = "Resources";
    std::string writable;
    std::string script;
    std::string taps;
    std::string buildSettings;
    double seconds = 5.0;
    bool secondsGiven = false;  // in a window the run otherwise lasts until it is closed
    bool headless = false;
    Screenshots screenshots;
    HostSettings settings;
    bool facebookDemo = false;
    bool network = false;
    std::string startTime;  // "YYYY-MM-DD HH:MM": a clock that starts there and moves with frames
};

void usage() {
    std::printf(
        "usage: pebblecrest [--resources DIR] [--writable DIR] [--seconds N] [--script FILE]\n"
        "                   [--taps FILE] [--settings FILE]\n"
        "                   [--no-jvm] [--level N] [--facebook-demo] [--network]\n"
        "                   [--headless] [--screenshot SECONDS FILE]...\n"
        "                   [--start-time \"YYYY-MM-DD HH:MM\"]\n");
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--resources" && next(v))
            o.resources = v;
        else if (a == "--writable" && next(v))
            o.writable = v;
        else if (a == "--script" && next(v))
            o.script = v;
        else if (a == "--taps" && next(v))
            o.taps = v;
        else if (a == "--settings" && next(v))
            o.buildSettings = v;
        else if (a == "--seconds" && next(v)) {
            o.seconds = std::atof(v.c_str());
            o.secondsGiven = true;
        } else if (a == "--screenshot" && next(v)) {
            std::string file;
            if (!next(file) || !o.screenshots.add(v, file)) {
                usage();
                return false;
            }
        } else if (a == "--headless")
            o.headless = true;
        else if (a == "--level" && next(v))
            o.settings.startLevel = std::atoi(v.c_str());
        else if (a == "--no-jvm")
            o.settings.useJvm = false;
        else if (a == "--facebook-demo")
            o.facebookDemo = true;
        else if (a == "--network")
            o.network = true;
        else if (a == "--start-time" && next(v))
            o.startTime = v;
        else if (a == "--help") {
            usage();
            std::exit(0);
        } else {
            usage();
            return false;
        }
    }
    return o.seconds > 0;
}

// The app's Java part runs in an in-process JVM unless --no-jvm; PC_JVM_CHECK_JNI=1 adds
// -Xcheck:jni.
void startJavaPart() {
    engine::JvmOptions jvm;
    jvm.classPath = PC_JAR_PATH;
    jvm.dataDir = engine::FileUtils::getInstance()->getWritablePath();
    const char* check = std::getenv("PC_JVM_CHECK_JNI");
    jvm.checkJni = check && std::strcmp(check, "1") == 0;
    if (!engine::Jvm::start(jvm) || !NDKHelper::registerNatives())
        engine::logError("host: the Java part is not available");
}

// The class of a scene's first child names the screen ("MenuLayer", "GameLayer").
std::string screenName(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "empty scene";
    engine::Node* screen = scene->getChildren().front();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*screen).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*screen).name();
    std::free(name);
    return text;
}

// Overlays go on the running scene by name ("GameWin", "PauseLayer"): each is logged once per
// scene when it first shows.
void logNewOverlays(engine::Scene* scene, std::set<std::string>& announced) {
    if (!scene) return;
    const auto& children = scene->getChildren();
    for (size_t i = 1; i < children.size(); ++i) {
        const std::string& name = children[i]->getName();
        if (!name.empty() && announced.insert(name).second)
            engine::logInfo("screen: %s", name.c_str());
    }
}

// The level map as the player finds it: the open levels and the stars each button shows.
void logLevelMap(engine::Scene* scene) {
    auto* map =
        scene ? dynamic_cast<LevelMapLayer*>(scene->getChildByName("LevelMapLayer")) : nullptr;
    if (!map) return;
    std::string open;
    const auto& spots = map->getLocations();
    for (size_t i = 0; i < spots.size(); ++i) {
        auto* button = dynamic_cast<engine::ui::Widget*>(spots[i].button.get());
        if (!button) continue;  // a lock
        int stars = 0;
        for (const char* star : {"star_1", "star_2", "star_3"}) {
            engine::Node* node = button->getChildByName(star);
            if (node && node->isVisible()) ++stars;
        }
        open += (open.empty() ? "" : ", ") + std::to_string(map->getStartLevel() + int(i)) + " (" +
                std::to_string(stars) + (stars == 1 ? " star)" : " stars)");
    }
    engine::logInfo("map: map %d, open levels %s", map->getMapIndex(),
                    open.empty() ? "none" : open.c_str());
}

// With --start-time the game's clock starts at that local time (UTC) and moves only with the
// frames, so a scripted run meets the same time of day whenever it is played.
bool installStartTime(const std::string& text) {
    if (text.empty()) return true;
    int year, month, day, hour, minute;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5)
        return false;
    auto clock = std::make_unique<engine::ManualClock>();
    clock->setLocalTime(year, month, day, hour, minute, 0);
    engine::setClock(std::move(clock));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (!installStartTime(options.startTime)) {
        std::fprintf(stderr, "host: --start-time wants \"YYYY-MM-DD HH:MM\"\n");
        return 2;
    }

    // The script's times count from the start; the tap list's from the first frame of the first
    // level played.
    std::vector<HostEvent> events, taps;
    for (const std::string* input : {&options.script, &options.taps}) {
        if (input->empty()) continue;
        std::string text, error;
        bool isScript = input == &options.script;
        bool ok =
            engine::FileUtils::getInstance()->readFile(*input, text) &&
            (isScript ? parseHostScript(text, events, error) : parseTapList(text, taps, error));
        if (!ok) {
            std::fprintf(stderr, "host: cannot use the %s: %s\n",
                         isScript ? "input script" : "tap list",
                         error.empty() ? "unreadable" : error.c_str());
            return 2;
        }
    }
    auto byTime = [](const HostEvent& a, const HostEvent& b) { return a.time < b.time; };
    std::stable_sort(events.begin(), events.end(), byTime);
    HostTapPlayer tapPlayer(std::move(taps));

    engine::setLogSink([](engine::LogLevel level, const std::string& text) {
        std::printf("%8.3f [%s] %s\n", engine::Director::getInstance()->getTotalFrames() / 60.0,
                    engine::logLevelName(level), text.c_str());
        std::fflush(stdout);
    });
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resources);
    if (!options.writable.empty()) files->setWritablePath(options.writable);
    if (!options.buildSettings.empty()) BuildSettings::setFile(options.buildSettings);

    if (options.settings.useJvm) startJavaPart();
    // The Facebook stand-in has no account unless the demo player is asked for.
    const char* demo = std::getenv("PEBBLECREST_FACEBOOK_DEMO");
    if (options.facebookDemo || (demo && std::strcmp(demo, "1") == 0)) {
        engine::FacebookStandIn::getInstance()->useDemoAccount();
    }
    // The host runs on one machine: HTTP reaches loopback addresses only unless asked otherwise.
    engine::HttpClient::getInstance()->setLoopbackOnly(!options.network);

    auto* director = engine::Director::getInstance();
    std::unique_ptr<engine::Application> app = createHostApplication(options.settings);
    app->initGLContextAttrs();
    engine::logInfo("host: launching");
    if (!app->applicationDidFinishLaunching()) {
        engine::logError("host: the launch hook failed");
        return 1;
    }

    std::unique_ptr<DesktopWindow> window =
        options.headless ? nullptr : DesktopWindow::openForView(director->getOpenGLView());
    const double interval = director->getAnimationInterval();
    const long frames = window && !options.secondsGiven
                            ? LONG_MAX
                            : static_cast<long>(options.seconds / interval + 0.5);
    size_t next = 0;
    engine::Scene* shown = nullptr;
    std::set<std::string> overlays;  // announced on the scene shown
    long frame = 0;
    for (; frame < frames; ++frame) {
        std::vector<HostEvent> input;
        if (window && !window->poll(input)) break;  // closed: end as a normal exit does
        for (const HostEvent& e : input) deliverHostEvent(e, *app);
        double now = frame * interval;
        while (next < events.size() && events[next].time <= now + 1e-9)
            deliverHostEvent(events[next++], *app);
        // A tap list counts the game's frames: while the app is in the background (a minimised
        // window) the game's clock stands still, and so do its taps.
        const long gameFrame = long(director->getTotalFrames());
        tapPlayer.beforeFrame(gameFrame, director->getRunningScene(),
                              [&](const HostEvent& e) { deliverHostEvent(e, *app); });
        // Without a window the frames run faster than real time: every reply of the network is
        // awaited before the next frame, so a scripted run meets each reply in the same frame.
        if (!window) engine::HttpClient::getInstance()->waitForIdle(kReplyWaitSeconds);
        director->mainLoop(static_cast<float>(interval));
        engine::Scene* running = director->getRunningScene();
        if (running != shown) {
            shown = running;
            overlays.clear();
            engine::logInfo("scene: %s", screenName(running).c_str());
            logLevelMap(running);
            tapPlayer.sceneChanged(gameFrame, running);
        }
        logNewOverlays(running, overlays);
        options.screenshots.takeDue((frame + 1) * interval);
        if (window) {
            window->present();
            window->waitForNextFrame(interval);
        }
    }
    if (window) {
        for (const std::string& line : window->frameStats().describe())
            engine::logInfo("window: %s", line.c_str());
    }
    window.reset();
    engine::logInfo("host: stopped after %ld frames", frame);
    engine::UserDefault::destroyInstance();
    std::fflush(stdout);
    // The game's singletons live for the whole process; leave without tearing the scene down.
    std::_Exit(0);
}
