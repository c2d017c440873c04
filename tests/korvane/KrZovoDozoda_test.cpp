/*
 * Tests how the promotion list is read from a configuration answer, how its pictures are fetched,
 * named and cached, how one app is chosen and how its link is opened. The list tests build a JSON
 * text, hand it to handleAppData() and then question the singleton. Picture requests stay pending
 * until deliverHttp() answers them, so replies are scripted before that call and counters can be
 * read on both sides of it. resetKorvane() plays a restart: the singleton has to be fetched again,
 * while saved pictures and the record of requests remain.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "KrGame.h"
#include "KrPlatform.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/UrlOpener.h"
#include "support/KorvaneTest.h"

namespace {

// One "otherapp" element; `extra` replaces the picture members. "UPLOAD/" stands for the
// configured upload folder until `answer` puts it in (the settings are read at test time).
std::string element(const std::string& package, const std::string& extra = "") {
    // An empty `extra` selects these four members, so an element with no picture members at all
    // cannot be had by passing an empty string.
    std::string base = "\"moreicon\": \"UPLOAD/" + package + "_i.png\", \"moreicon_2\": \"\", " +
                       "\"interstitial\": \"UPLOAD/" + package + "_l.png\", " +
                       "\"interstitial_2\": \"UPLOAD/" + package + "_p.png\"";
    return "{\"name\": \"App " + package + "\", \"packege\": \"com.quillfen." + package + "\", " +
           (extra.empty() ? base : extra) + "}";
}

std::string answer(std::string elements) {
    const std::string mark = "UPLOAD/";
    // The search resumes at the replaced spot and so reads the inserted address again; the loop
    // ends only as long as that address does not contain the mark itself.
    for (size_t at = elements.find(mark); at != std::string::npos; at = elements.find(mark, at))
        elements.replace(at, mark.size(), KorvaneTest::pictureUrl(""));
    return "{\"otherapp\": [" + elements + "]}";
}

}  // namespace

class PromotionList : public KorvaneTest {
protected:
    KrZovoDozoda* zovo() { return KrZovoDozoda::getInstance(); }
    std::vector<std::string> requested() {
        std::vector<std::string> urls;
        for (const auto& e : httpScript().exchanges()) urls.push_back(e.url);
        return urls;
    }
};

// `taken` is the number of records the list holds afterwards, not a yes or no: "Three" expects 3.
struct ElementCase {
    const char* name;
    std::string elements;
    int taken;
};

class PromotionElement : public PromotionList, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(PromotionElement, IsTakenOnlyWhenWellFormed) {
    zovo()->handleAppData(answer(GetParam().elements));
    EXPECT_EQ(zovo()->getTotalAppLink(), GetParam().taken);
}

// Lacks "moreicon_2", so a case that uses this text decides whether that member is missing, null
// or a string.
const std::string kAllText = "\"moreicon\": \"\", \"interstitial\": \"\", \"interstitial_2\": \"\"";

// The name and the package must be strings and the package must be well formed, while "moreicon_2"
// only has to be present: null is taken, a missing member is not. A bad element drops out alone,
// so "5, {b}" still yields one record.
INSTANTIATE_TEST_SUITE_P(
    Elements, PromotionElement,
    ::testing::Values(
        ElementCase{"Complete", element("a"), 1},
        ElementCase{"NoSecondIcon", element("a", kAllText), 0},
        ElementCase{"NullSecondIcon", element("a", kAllText + ", \"moreicon_2\": null"), 1},
        ElementCase{"NumberPackage",
                    "{\"name\": \"x\", \"packege\": 5, " + kAllText + ", \"moreicon_2\": \"\"}", 0},
        ElementCase{
            "NumberName",
            "{\"name\": 5, \"packege\": \"com.a.b\", " + kAllText + ", \"moreicon_2\": \"\"}", 0},
        ElementCase{"PackageWithQuoteAndSpace",
                    "{\"name\": \"x\", \"packege\": \"com.a\\\" b\", " + kAllText +
                        ", \"moreicon_2\": \"\"}",
                    0},
        ElementCase{"NotAnObject", "5, " + element("b"), 1},
        ElementCase{"Three", element("a") + "," + element("b") + "," + element("c"), 3}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer whose "otherapp" has the wrong type replaces the old list with an empty one instead of
// leaving the earlier record in place. Indexes outside the list, negative ones included, give
// null.
TEST_F(PromotionList, AnOtherappThatIsNoArrayEmptiesTheList) {
    zovo()->handleAppData(answer(element("a")));
    zovo()->handleAppData("{\"otherapp\": {}}");
    EXPECT_EQ(zovo()->getTotalAppLink(), 0);
    EXPECT_EQ(zovo()->getAppDataAt(-1), nullptr);
    EXPECT_EQ(zovo()->getAppDataAt(0), nullptr);
}

// In landscape the record takes "interstitial". Here that is the number 7, which is read as empty
// text; the element is still accepted, and the portrait value "p" does not step in.
TEST_F(PromotionList, RecordsTakeTheLandscapePictureWithoutFallback) {
    zovo()->handleAppData(answer(element("a",
                                         "\"moreicon\": \"i\", \"moreicon_2\": \"j\", "
                                         "\"interstitial\": 7, \"interstitial_2\": \"p\"")));
    ASSERT_TRUE(zovo()->isLandscape());
    KrAppData* app = zovo()->getAppDataByPackageName("com.quillfen.a");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->name, "App a");
    EXPECT_EQ(app->interstitial, "");
}

// Pictures are asked for app by app in the order of the answer. The loaded state is false before
// anything was asked and while pictures are pending, and turns true once the last of the six is
// answered.
TEST_F(PromotionList, PicturesAreRequestedInOrderAndCachedOnce) {
    scriptFixturePictures();
    EXPECT_FALSE(zovo()->isLoadedComplete());
    zovo()->handleAppData(fixtureText("config_answer.json"));
    std::vector<std::string> expected;
    for (const char* name : {"rocket_icon.png", "rocket_land.png", "rocket_icon2.png",
                             "moss_icon.png", "lantern_icon.png", "lantern_land.png"})
        expected.push_back(pictureUrl(name));
    EXPECT_EQ(zovo()->getPendingPictures(), 6);
    EXPECT_FALSE(zovo()->isLoadedComplete());
    deliverHttp();
    EXPECT_EQ(requested(), expected);
    EXPECT_TRUE(zovo()->isLoadedComplete());
    EXPECT_EQ(zovo()->getLastPictureCode(), 200);
    std::string icon = zovo()->getFilePathFromUrl(pictureUrl("rocket_icon.png"));
    EXPECT_EQ(icon, writableDir() + KrZovoDozoda::PICTURE_FOLDER + "rocket_icon.png");
    EXPECT_NE(zovo()->getSpriteFromUrl(pictureUrl("rocket_land.png")), nullptr);

    // A later start finds every picture in the cache and asks for none.
    resetKorvane();
    KrZovoDozoda::getInstance()->handleAppData(fixtureText("config_answer.json"));
    deliverHttp();
    // The record of requests outlives the reset, so an unchanged size of 6 means that the second
    // start sent nothing.
    EXPECT_EQ(requested().size(), expected.size());
    EXPECT_EQ(KrZovoDozoda::getInstance()->getPendingPictures(), 0);
    EXPECT_FALSE(KrZovoDozoda::getInstance()->isLoadedComplete()) << "nothing was answered";
}

// Complete means that every pending picture was answered, not that it was saved: a 404 and a 200
// with undecodable bytes both count as answers, yet neither leaves a file path.
TEST_F(PromotionList, FinishedStatesFollowTheCodes) {
    httpScript().reply(pictureUrl("a_i.png"), 404, "");
    httpScript().reply(pictureUrl("a_l.png"), 200, "not a picture");
    zovo()->handleAppData(answer(element("a")));
    deliverHttp();
    EXPECT_TRUE(zovo()->isLoadedComplete());
    EXPECT_EQ(zovo()->getFilePathFromUrl(pictureUrl("a_i.png")), "");
    EXPECT_EQ(zovo()->getFilePathFromUrl(pictureUrl("a_l.png")), "")
        << "undecodable bytes are not saved";

    resetKorvane();
    KrZovoDozoda* fresh = KrZovoDozoda::getInstance();
    fresh->downloadImage(pictureUrl("never1.png"));
    fresh->downloadImage(pictureUrl("never2.png"));
    // This call uses up one of the two pending pictures although both transfers are still under
    // way. deliverHttp() then brings two more completions, three for two requests, and the surplus
    // one must not upset the finished state.
    fresh->onDownloadImageCompleted(nullptr, nullptr);  // a reply without a response object
    EXPECT_EQ(fresh->getLastPictureCode(), KrGame::NO_RESPONSE);
    EXPECT_FALSE(fresh->isLoadedComplete()) << "one picture is still pending";
    deliverHttp();  // no reply scripted: the transfers fail with -1
    EXPECT_EQ(fresh->getLastPictureCode(), -1);
    EXPECT_TRUE(fresh->isLoadedComplete());
}

// An address outside the upload folder, or one whose last part is not a plain file name, must give
// an empty name, send no request and leave the pending count at 0.
TEST_F(PromotionList, HostilePictureAddressesWriteNothing) {
    const std::string prefix = KrSettings::pictureUploadPrefix();
    const std::string base = KrSettings::get().managementBaseUrl;
    // "data/uploadX" is as long as "data/upload/", so cutting off the prefix by length alone would
    // leave the acceptable name "escape.png"; the prefix text itself has to be compared.
    std::string cut = base + "data/uploadX";  // the configured length, the wrong folder
    for (const std::string& address :
         {prefix + "../escape.png", prefix + "sub/escape.png", prefix + "..",
          prefix + "/tmp/escape.png", prefix + "a%2f..%2fescape.png", cut + "escape.png",
          std::string("file:///tmp/escape.png"),
          std::string("http://127.0.0.1:9/data/upload/e.png"), prefix}) {
        EXPECT_EQ(zovo()->getFileNameFromUrl(address), "") << address;
        zovo()->downloadImage(address);
    }
    zovo()->saveImageToMemory(std::vector<char>(), "../escape.png");
    // Real picture bytes leave the name as the only reason for refusing this save; the empty data
    // above could be refused for its content.
    std::string png = fixtureText("icon_red.png");
    zovo()->saveImageToMemory(std::vector<char>(png.begin(), png.end()), "../escape.png");
    deliverHttp();
    EXPECT_TRUE(httpScript().exchanges().empty());
    EXPECT_EQ(zovo()->getPendingPictures(), 0);
    namespace fs = std::filesystem;
    // With a trailing slash on the writable path, the first parent_path() only drops that slash
    // and the second one climbs to the folder above.
    fs::path parent = fs::path(writableDir()).parent_path().parent_path();
    EXPECT_FALSE(fs::exists(parent / "escape.png"));
    EXPECT_FALSE(fs::exists("/tmp/escape.png"));
}

// A name needs a stem that does not start with a dot, plain characters and a picture suffix at the
// very end, in either letter case: "A-b_9.JPG" passes, "a.png.tmp" does not. Length is limited
// too, as 200 letters plus ".png" are refused.
TEST_F(PromotionList, PictureNamesArePlainNamesWithAPictureSuffix) {
    struct Case {
        const char* name;
        bool taken;
    } cases[] = {{"a.png", true},
                 {"A-b_9.JPG", true},
                 {"a.jpeg", true},
                 {"com_zu_red.xml", false},
                 {"UserDefault.xml", false},
                 {"device_id.txt", false},
                 {".anything.png", false},
                 {"x.tmp", false},
                 {"a.png.tmp", false},
                 {"..png", false},
                 {"a/b.png", false},
                 {"a b.png", false},
                 {"png", false},
                 {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(KrZovoDozoda::isPictureFileName(c.name), c.taken) << c.name;
        // The address lookup must reach the same verdict as the name rule, giving the name itself
        // or an empty string.
        EXPECT_EQ(zovo()->getFileNameFromUrl(pictureUrl(c.name)), c.taken ? c.name : "") << c.name;
    }
    EXPECT_FALSE(KrZovoDozoda::isPictureFileName(std::string(200, 'a') + ".png"));
}

// The cache keeps the received bytes rather than an encoded copy, so the saved file must equal the
// input exactly.
TEST_F(PromotionList, SavedPicturesAreTheBytesAsTheyCameWithinTheBudget) {
    std::string png = fixtureText("icon_red.png");
    std::vector<char> bytes(png.begin(), png.end());
    zovo()->saveImageToMemory(bytes, "a.png");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile(KrZovoDozoda::pictureFolder() + "a.png"), png);
    EXPECT_FALSE(files->isFileExist(writableDir() + "a.png")) << "never beside the game's files";

    // A cut picture is refused whole.
    zovo()->saveImageToMemory(std::vector<char>(bytes.begin(), bytes.end() - 1), "cut.png");
    EXPECT_FALSE(zovo()->isFileExist("cut.png"));

    // A folder nearly full takes nothing more; replacing a picture counts its old size.
    std::string filler = png.substr(0, 8) +
                         std::string(KrZovoDozoda::PICTURE_CACHE_BUDGET - 2 * png.size() - 8, 'x');
    // With budget B and picture size P the filler takes B - 2P bytes. It is written through the
    // file utilities, past the checks of saveImageToMemory(), and still counts against the budget.
    ASSERT_TRUE(files->writeStringToFile(filler, KrZovoDozoda::pictureFolder() + "big.png"));
    // An older, larger a.png: the new one fits only once the old one's size is given back.
    std::string older = png.substr(0, 8) + std::string(png.size() + 100, 'o');
    // The older a.png has P + 108 bytes, so the folder holds B - P + 108. Adding P on top would
    // come to B + 108 and be refused; with the old size given back first, the total is B - P.
    ASSERT_TRUE(files->writeStringToFile(older, KrZovoDozoda::pictureFolder() + "a.png"));
    zovo()->saveImageToMemory(bytes, "a.png");
    EXPECT_TRUE(zovo()->isFileExist("a.png"));
    EXPECT_EQ(files->getStringFromFile(KrZovoDozoda::pictureFolder() + "a.png"), png);
    // b.png brings the folder to exactly B, which is still allowed; c.png would need B + P and is
    // refused.
    zovo()->saveImageToMemory(bytes, "b.png");
    EXPECT_TRUE(zovo()->isFileExist("b.png"));
    zovo()->saveImageToMemory(bytes, "c.png");
    EXPECT_FALSE(zovo()->isFileExist("c.png"));
}

TEST_F(PromotionList, ASharedPictureNameFollowsThePictureRule) {
    // Resolved from the resource root, this name reaches a real picture of the repository.
    const std::string escaping = "../tests/fixtures/korvane/icon_red.png";
    // The name must resolve to an existing file, or the checks below would pass merely because
    // there was nothing to share.
    ASSERT_FALSE(engine::FileUtils::getInstance()->fullPathForFilename(escaping).empty());
    KrUtils::shareImage("look", escaping);
    KrUtils::shareTwitter("look", escaping, "!");
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(writableDir() + "tests"));
    // Taken literally this path climbs out of "sdcard" again and ends in the writable folder's
    // "tests", the place checked just above.
    EXPECT_FALSE(fs::exists(writableDir() + "sdcard/" + escaping));
}

class PromotionChoice : public PromotionList {
protected:
    void SetUp() override {
        PromotionList::SetUp();
        // Replaces chance by the queue `draws` and checks that each value lies within the range
        // asked for. An unexpected draw fails the test but returns `min`, since front() on an
        // empty deque is undefined. The function refers to the fixture, so it may run only while
        // the test lives.
        zovo()->setRandomSourceForTest([this](int min, int max) {
            EXPECT_FALSE(draws.empty());
            int value = draws.empty() ? min : draws.front();
            if (!draws.empty()) draws.pop_front();
            EXPECT_GE(value, min);
            EXPECT_LE(value, max);
            return value;
        });
    }
    std::deque<int> draws;
};

// A first draw up to 50 picks index 0; above that a second draw gives the index itself: with three
// apps, 51 and then 2 picks index 2. A single app wins even with 100, and no second draw follows.
TEST_F(PromotionChoice, TheFirstCandidateWinsUpToFifty) {
    struct Case {
        int apps;
        std::deque<int> draws;
        int index;
    };
    for (const Case& c : {Case{1, {100}, 0}, Case{2, {50}, 0}, Case{2, {51, 1}, 1}, Case{3, {0}, 0},
                          Case{3, {51, 2}, 2}, Case{3, {100, 1}, 1}}) {
        std::string elements;
        for (int i = 0; i < c.apps; ++i)
            elements += (i ? "," : "") + element(std::string(1, char('a' + i)));
        zovo()->handleAppData(answer(elements));
        draws = c.draws;
        EXPECT_EQ(zovo()->getRandomAppIndex(), c.index) << c.apps << " apps";
        // Leftover values would mean that fewer draws were made than the case describes.
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(PromotionChoice, InterstitialChoiceSkipsAppsWithoutPicture) {
    zovo()->handleAppData(
        answer(element("a", kAllText + ", \"moreicon_2\": \"\"") + "," + element("b")));
    // Only "b" has an interstitial, so it is the sole candidate and wins with 100. The result is
    // its index 1 in the whole list, not its position 0 among the candidates.
    draws = {100};
    EXPECT_EQ(zovo()->getRandomAppIndexInter(), 1);
    zovo()->handleAppData(answer(element("a", kAllText + ", \"moreicon_2\": \"\"")));
    // With no candidate the choice gives -1, which callers must check before using it as an index.
    EXPECT_EQ(zovo()->getRandomAppIndexInter(), -1);
    zovo()->handleAppData(answer(""));
    EXPECT_EQ(zovo()->getRandomAppIndex(), -1);
    EXPECT_EQ(zovo()->getAppData(), nullptr);
}

TEST_F(PromotionList, LinksGoToTheStoreOrTheAttributionService) {
    zovo()->handleAppData(answer(element("a")));
    KrAppData* app = zovo()->getAppDataAt(0);
    zovo()->openOtherApp(app);
    ASSERT_TRUE(KrGame::getInstance()->handleData(R"({"customjson": {"isAppflyer": true}})"));
    // The list is read in anew, so the record is fetched again; the earlier pointer belongs to the
    // list that was replaced.
    zovo()->handleAppData(answer(element("a")));
    app = zovo()->getAppDataAt(0);
    zovo()->openOtherApp(app);
    const KrSettings::Values& s = KrSettings::get();
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              (std::vector<std::string>{
                  "market://details?id=com.quillfen.a",
                  "https://" + s.attributionHost + "/com.quillfen.a?pid=" + s.appName}));
}

// A package needs at least two parts joined by dots, none of them empty and none starting with a
// digit, with no spaces, quotes or slashes. The rule must hold in KrPlatform as well, which can be
// called without a record.
TEST_F(PromotionList, AMalformedPackageOpensNothing) {
    KrAppData bad;
    for (const char* package :
         {"com.a\" b", "com.a b", "com", "com..a", "1com.a", "com.a/../b", ""}) {
        bad.package = package;
        zovo()->openOtherApp(&bad);
        KrPlatform::openOtherApp(package);
        EXPECT_FALSE(KrPlatform::isAppInstalled(package));
    }
    EXPECT_TRUE(engine::UrlOpener::getOpenedForTest().empty());
    // A link that does open shows that the recorder works, so the empty list above means refusal;
    // the comparison also proves that this is the only link of the whole test.
    KrPlatform::rate();
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=" + KrSettings::get().gamePackageName});
}

TEST_F(PromotionList, InstallRewardFlagsUseTheDefaultUntilSet) {
    EXPECT_TRUE(zovo()->isReceivedRewardApp("com.quillfen.a", true));
    // Asking with the default true must not store it, or this second question would answer true.
    EXPECT_FALSE(zovo()->isReceivedRewardApp("com.quillfen.a", false));
    zovo()->setReceivedRewardApp("com.quillfen.a", false);
    EXPECT_FALSE(zovo()->isReceivedRewardApp("com.quillfen.a", true));
}
