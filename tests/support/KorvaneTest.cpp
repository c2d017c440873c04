/*
 * Puts the library's singletons back to a fresh state around each test and helps with scripted
 * HTTP replies and fixture files. resetKorvane() is a free function so that the JVM fixture can
 * use it too. A test scripts its replies first, triggers the requests and then calls
 * deliverHttp().
 */
#include "support/KorvaneTest.h"

#include "Config.h"
#include "KrAdsManager.h"
#include "KrFacebook.h"
#include "KrGame.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "NDKHelper.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"

void resetKorvane() {
    KrZovoDozoda::resetForTest();
    KrGame::resetForTest();
    KrAdsManager::resetForTest();
    KrFacebook::resetForTest();
    KrSettings::resetForTest();
    Config::handToLibrary();
    KrUtils::setCompressionFailureForTest(false);
    NDKHelper::reset();
}

void KorvaneTest::SetUp() {
    EngineTest::SetUp();
    resetKorvane();
}

void KorvaneTest::TearDown() {
    resetKorvane();
    EngineTest::TearDown();
}

void KorvaneTest::deliverHttp() {
    // A reply handled in the frame may set off another request, so waiting and stepping are
    // repeated; a chain of up to four requests gets through.
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
        frames(1);
    }
}

std::string KorvaneTest::fixtureText(const std::string& name) {
    return engine::FileUtils::getInstance()->getStringFromFile(fixturesDir() + "/korvane/" + name);
}

std::string KorvaneTest::pictureUrl(const std::string& fileName) {
    return KrSettings::pictureUploadPrefix() + fileName;
}

void KorvaneTest::scriptFixturePictures() {
    // One icon and one large picture serve every name: the replies differ by address only, not by
    // content.
    std::string icon = fixtureText("icon_red.png");
    std::string inters = fixtureText("inters_blue.png");
    for (const char* name :
         {"rocket_icon.png", "rocket_icon2.png", "moss_icon.png", "lantern_icon.png"})
        httpScript().reply(pictureUrl(name), 200, icon);
    for (const char* name : {"rocket_land.png", "rocket_port.png", "moss_port.png",
                             "lantern_land.png", "lantern_port.png"})
        httpScript().reply(pictureUrl(name), 200, inters);
}
