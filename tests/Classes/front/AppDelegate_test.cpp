#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "KrZovoDozodaMoreInters.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureArchive.h"
#include "front/AppDelegate.h"
#include "front/LayerWelcome.h"
#include "services/Sound.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"
#include "support/GameTest.h"

namespace {

// What the launch has configured so far, as one line, in the order of its steps: the window it
// opens, the search paths, the statistics display and the frame interval, the texture key and
// its alpha, the design resolution, the promotion rate and the first scene.
std::string launchState() {
    auto* director = engine::Director::getInstance();
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::GLView* view = director->getOpenGLView();
    engine::Scene* scene =
        director->getNextScene() ? director->getNextScene() : director->getRunningScene();
    std::string text = view && view->getViewName() == "Test3D" ? "window " : "";
    text += "paths " + std::to_string(paths.size());
    text += director->isDisplayStats() ? "" : " stats-off";
    text += director->getAnimationInterval() == double(1.0f / 60) ? " interval" : "";
    text += engine::TextureArchive::hasKey() ? " key" : "";
    text += engine::TextureArchive::hasPremultipliedAlpha() ? " alpha" : "";
    text += view && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_WIDTH ? " design"
                                                                                         : "";
    text += KrZovoDozodaMoreInters::_showRate == 5 ? " rate" : "";
    text += scene ? " scene" : "";
    return text;
}

std::vector<std::string>& launchLog() {
    static std::vector<std::string> log;
    return log;
}

const char* const kAppId = "4100000000000017";
const char* const kSecret = "5ec7e75ec7e75ec7e75ec7e75ec7e75e";
const char* const kApiKey = "a91a91a91a91a91a91a91a91a91a91a9";
const char* const kTextureKey = "0badc0de1badc0de2badc0de3badc0de";

// The variables through which a build gives its own values: a developer who keeps them in the
// environment runs these tests all the same.
const char* const kBuildVariables[] = {
    "PEBBLECREST_FACEBOOK_APP_ID", "PEBBLECREST_FACEBOOK_APP_SECRET", "PEBBLECREST_SCORE_API_KEY",
    "PEBBLECREST_TEXTURE_KEY",     BuildSettings::FILE_VARIABLE,
};

class RecordingAgent : public FacebookAgent {
public:
    void setAppId(const std::string& id) override {
        launchLog().push_back("facebook " + id + ": " + launchState());
        FacebookAgent::setAppId(id);
    }
};

// Records only whether the key is the file's: a key never goes into a test's output.
class RecordingClient : public ProtocolUser {
public:
    void setApiKey(const std::string& key) override {
        launchLog().push_back(std::string("score client ") +
                              (key == kApiKey ? "the file's key" : "another key") + ": " +
                              launchState());
        ProtocolUser::setApiKey(key);
    }
};

// The welcome screen reads the local time while it is made: that is when the first scene starts.
class RecordingClock : public engine::ManualClock {
public:
    int64_t nowMillis() const override {
        if (!_read) launchLog().push_back("first scene: " + launchState());
        _read = true;
        return ManualClock::nowMillis();
    }

private:
    mutable bool _read = false;
};

}  // namespace

class AppDelegateTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* variable : kBuildVariables) {
            const char* value = std::getenv(variable);
            _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
        launchLog().clear();
        engine::TextureArchive::resetForTest();
        KrZovoDozodaMoreInters::_showRate = 3;
        engine::Director::getInstance()->setDisplayStats(true);  // the launch switches it off
        _settingsFile = writableDir() + "build-settings.txt";
        std::ofstream(_settingsFile) << "# this build's own values\n"
                                     << "facebook_app_id = " << kAppId << "\n"
                                     << "facebook_app_secret = " << kSecret << "\n"
                                     << "score_api_key = " << kApiKey << "\n"
                                     << "texture_key = " << kTextureKey << "\n";
        BuildSettings::setFile(_settingsFile);
    }
    void TearDown() override {
        BuildSettings::setFile("");
        engine::TextureArchive::resetForTest();
        for (size_t i = 0; i < _saved.size(); ++i) {
            if (_saved[i])
                setenv(kBuildVariables[i], _saved[i]->c_str(), 1);
            else
                unsetenv(kBuildVariables[i]);
        }
        GameTest::TearDown();
    }

    // The launch's services and clock stand-ins note the launch state when the launch reaches them.
    static void recordLaunch() {
        FacebookAgent::setInstanceForTest(new RecordingAgent());
        ProtocolUser::setInstanceForTest(new RecordingClient());
        engine::setClock(std::make_unique<RecordingClock>());
    }

    std::string _settingsFile;
    std::vector<std::optional<std::string>> _saved;
};

TEST_F(AppDelegateTest, LaunchConfiguresTheServicesThenTheEngineThenOpensTheWelcomeScreen) {
    recordLaunch();
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
        1280, 720, engine::ResolutionPolicy::SHOW_ALL);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(launchLog(), (std::vector<std::string>{
                               std::string("facebook ") + kAppId + ": paths 0",
                               "score client the file's key: paths 0",
                               "first scene: paths 3 stats-off interval key alpha design rate",
                           }));
    EXPECT_TRUE(FacebookAgent::getInstance()->getAppSecret() == kSecret);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"../../Resources", "../../Resources/res",
                                        "../../Resources/cos"}));
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    // Part 0 holds the key's first eight digits.
    EXPECT_EQ(engine::TextureArchive::getKeyPart(0), 0x0badc0deu);
    EXPECT_EQ(engine::TextureArchive::getKeyPart(3), 0x3badc0deu);
    EXPECT_TRUE(engine::TextureArchive::hasPremultipliedAlpha());
    engine::Scene* first = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<LayerWelcome*>(first->getChildren().front()), nullptr);
    EXPECT_EQ(app.getVersion(), "");

    // The launch runs once.
    launchLog().clear();
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(launchLog().empty());
}

TEST_F(AppDelegateTest, NoLogLineCarriesTheSecretOrTheKeys) {
    // A bad line, a misnamed setting, a malformed key and keys typed on the wrong side all get a
    // warning that names no part of the line.
    std::ofstream(_settingsFile, std::ios::app) << kSecret << "\n"
                                                << "facebook_secret = " << kSecret << "\n"
                                                << "texture_key = " << kSecret << "x\n"
                                                << "score_api_key " << kApiKey << " = x\n"
                                                << kApiKey << "=score_api_key\n";
    engine::LogCapture log;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    advance(3.5);  // the welcome screen, then the menu
    EXPECT_TRUE(log.contains("build settings: line 6 is not name = value"));
    EXPECT_TRUE(log.contains("build settings: line 7 names no known setting"));
    EXPECT_TRUE(log.contains("texture_key is not 32 hexadecimal digits"));
    EXPECT_TRUE(log.contains("build settings: line 9 names no known setting"));
    EXPECT_TRUE(log.contains("build settings: line 10 names no known setting"));
    for (const char* value : {kSecret, kApiKey, kTextureKey, "0badc0de", "c0de", "a91a",
                              "facebook_secret", "score_api_key"})
        EXPECT_FALSE(log.contains(value)) << value;
    EXPECT_FALSE(engine::TextureArchive::hasKey());
}

TEST_F(AppDelegateTest, TheEnvironmentWinsOverTheSettingsFile) {
    setenv("PEBBLECREST_SCORE_API_KEY", "e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7", 1);
    setenv("PEBBLECREST_FACEBOOK_APP_ID", "", 1);
    BuildSettings settings = BuildSettings::load(_settingsFile);
    unsetenv("PEBBLECREST_SCORE_API_KEY");
    unsetenv("PEBBLECREST_FACEBOOK_APP_ID");
    EXPECT_TRUE(settings.scoreApiKey == "e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7");
    EXPECT_EQ(settings.facebookAppId, "");  // set, though empty
    EXPECT_TRUE(settings.facebookAppSecret == kSecret);
    // Nothing given anywhere: empty values and an all-zero key.
    BuildSettings none = BuildSettings::load(writableDir() + "absent.txt");
    EXPECT_TRUE(none.facebookAppSecret.empty());
    EXPECT_EQ(none.textureKey, (std::array<uint32_t, 4>{}));
}

TEST_F(AppDelegateTest, AByteOrderMarkDoesNotHideTheFirstSetting) {
    std::ofstream(_settingsFile) << "\xEF\xBB\xBF"
                                 << "score_api_key = " << kApiKey << "\n"
                                 << "facebook_app_id = " << kAppId << "\n";
    engine::LogCapture log;
    BuildSettings settings = BuildSettings::load(_settingsFile);
    EXPECT_TRUE(settings.scoreApiKey == kApiKey);
    EXPECT_EQ(settings.facebookAppId, kAppId);
    EXPECT_FALSE(log.contains("build settings")) << log.text();
}

TEST_F(AppDelegateTest, WithoutAViewTheLaunchOpensTheWindow) {
    recordLaunch();
    engine::Director::getInstance()->setOpenGLView(nullptr);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    // The window is opened after the services and before the first scene.
    EXPECT_EQ(launchLog(),
              (std::vector<std::string>{
                  std::string("facebook ") + kAppId + ": paths 0",
                  "score client the file's key: paths 0",
                  "first scene: window paths 3 stats-off interval key alpha design rate",
              }));
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Test3D");
    EXPECT_EQ(view->getFrameSize(), engine::Size(1280, 720));
}

struct FrameCase {
    float width, height;
    float visibleHeight;
};

class AppDelegateDesignSize : public AppDelegateTest,
                              public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AppDelegateDesignSize, KeepsTheWidthAndLetsTheHeightFollowTheScreen) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // The platform's view may come with any design size and policy: the launch sets its own.
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
    view->setFrameSize(GetParam().width, GetParam().height);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    // The platform's frame is left alone.
    EXPECT_EQ(view->getFrameSize(), engine::Size(GetParam().width, GetParam().height));
    EXPECT_EQ(view->getVisibleSize(), engine::Size(1280, GetParam().visibleHeight));
}

INSTANTIATE_TEST_SUITE_P(Screens, AppDelegateDesignSize,
                         ::testing::Values(FrameCase{1920, 1080, 720}, FrameCase{2160, 1080, 640},
                                           FrameCase{1280, 720, 720}));

TEST_F(AppDelegateTest, BackgroundStopsFramesAndMusicAndForegroundBringsThemBack) {
    Sound::share()->PreloadSound("sound.json");
    Sound::share()->PlayMusicF("bg_music_menu", true);
    int music = Sound::share()->getMusicIds().back();
    AppDelegate app;
    app.applicationDidEnterBackground();
    unsigned frame = engine::Director::getInstance()->getTotalFrames();
    frames(30);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frame);
    EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PAUSED);
    app.applicationWillEnterForeground();
    frames(1);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frame + 1);
    EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PLAYING);

    // Music the player switched off stays off after a trip to the background.
    Sound::share()->MusicOnOff();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PAUSED);
}

// A build that keeps its own values in the environment runs the launch tests above in a copy of
// this program: they pass, and their output carries none of the values.
TEST(AppDelegateBuildValues, StayOutOfTheLaunchTestsAndTheirOutput) {
    const std::string secret = "c0ffee00c0ffee00c0ffee00c0ffee00";
    const std::string apiKey = "feedfacefeedfacefeedfacefeedface";
    const std::string textureKey = "deadbeefdeadbeefdeadbeefdeadbeef";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command =
        "env PEBBLECREST_FACEBOOK_APP_ID=7700000000000077"
        " PEBBLECREST_FACEBOOK_APP_SECRET=" +
        secret + " PEBBLECREST_SCORE_API_KEY=" + apiKey + " PEBBLECREST_TEXTURE_KEY=" + textureKey +
        " '" + self + "' --gtest_filter='AppDelegateTest.*:*AppDelegateDesignSize.*' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    int status = pclose(pipe);
    // Should anything fail, the output is shown with the values blanked out.
    const std::vector<std::string> values = {secret, apiKey, textureKey, "deadbeef"};
    bool leaked = false;
    std::string shown = output;
    for (const std::string& value : values) {
        for (size_t at = shown.find(value); at != std::string::npos; at = shown.find(value)) {
            leaked = true;
            shown.replace(at, value.size(), "<value>");
        }
    }
    EXPECT_FALSE(leaked) << shown;
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(output.find("[       OK ] AppDelegateTest.LaunchConfigures"), std::string::npos)
        << shown;
}
