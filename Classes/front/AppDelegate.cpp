#include "front/AppDelegate.h"

#include "Config.h"
#include "KrUtils.h"
#include "KrZovoDozodaMoreInters.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/TextureArchive.h"
#include "front/LayerWelcome.h"
#include "services/Sound.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"

namespace {
// The device id belongs to the Java part; the library takes this placeholder and ignores it.
const char* const kPlaceholderDeviceId = "734662_502135_702_5";
}  // namespace

AppDelegate::AppDelegate() {
    engine::logDebug("main: the native part starts");
    // Before anything of the in-house library runs.
    Config::handToLibrary();
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    if (_launched) return true;
    _launched = true;
    configure(BuildSettings::load(BuildSettings::file()));
    runFirstScene();
    return true;
}

void AppDelegate::configure(const BuildSettings& settings) {
    FacebookAgent::getInstance()->init(settings.facebookAppId, settings.facebookAppSecret);
    ProtocolUser::getInstance()->setApiKey(settings.scoreApiKey);
    KrUtils::setMyDeviceId(kPlaceholderDeviceId);

    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        // On the phone the platform made the view already and chose its size.
        view = engine::GLView::createWithRect("Test3D",
                                              engine::Rect(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT));
        director->setOpenGLView(view);
        view->setFrameSize(DESIGN_WIDTH, DESIGN_HEIGHT);
    }

    engine::FileUtils::getInstance()->setSearchPaths(
        {"../../Resources", "../../Resources/res", "../../Resources/cos"});
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    // Before the first scene, so the welcome screen can already read compressed archives.
    for (int part = 0; part < 4; ++part)
        engine::TextureArchive::setKeyPart(part, settings.textureKey[part]);
    engine::TextureArchive::setPremultipliedAlpha(true);

    // The width always maps to 1280 design units; the visible height follows the screen.
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT,
                                  engine::ResolutionPolicy::FIXED_WIDTH);

    KrZovoDozodaMoreInters::setShowRate(5);
    KrUtils::getInstance();
    KrUtils::registerController();
}

void AppDelegate::runFirstScene() {
    engine::Director::getInstance()->runWithScene(LayerWelcome::createScene());
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    Sound::share()->pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    // Music the player switched off stays off.
    Sound::share()->resumeMusic();
}
