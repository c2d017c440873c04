// The in-house library against a management server on 127.0.0.1 that answers as an attacker
// would, through the engine's HTTP client and its real libcurl transport: the player's files
// survive, nothing outside the picture folder changes, and what the server sends is bounded.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KrGame.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/network/CurlTransport.h"
#include "engine/network/HttpClient.h"
#include "support/KorvaneTest.h"
#include "support/LoopbackHttpServer.h"

namespace fs = std::filesystem;

namespace {

// Adds one PNG chunk: the length of the data, the four-character type, the data and a checksum.
// For "IEND" without data that is a length of 0, the four letters and their checksum, twelve bytes
// in all.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    // PNG numbers are stored with the highest byte first: 8192 is written as 00 00 20 00.
    auto be32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(v >> shift));
    };
    be32(static_cast<uint32_t>(data.size()));
    // Type and data are joined because the checksum covers both, but not the length in front of
    // them.
    std::string body = std::string(type, 4) + data;
    png += body;
    be32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A valid grey PNG of `side` x `side` black points; a large one is a few kilobytes that would
// decode to hundreds of megabytes.
std::string blackPng(uint32_t side) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    for (uint32_t v : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<char>(v >> shift));
    // The explicit length is needed: the literal contains zero bytes, and without it the string
    // would end after the first byte.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    appendChunk(png, "IHDR", header);

    z_stream z{};
    deflateInit(&z, 9);
    // Each PNG row is a filter byte followed by one byte per grey point, hence side + 1. All of
    // them are zero, meaning no filter and black, so the same buffer serves for each row.
    std::vector<unsigned char> row(side + 1, 0), out(1 << 16);
    std::string idat;
    // Runs one pass more than there are rows. The last pass has no input and uses Z_FINISH to make
    // zlib write out what it still holds.
    for (uint32_t y = 0; y <= side; ++y) {
        z.next_in = row.data();
        z.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
        int flush = y < side ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled output buffer means deflate() may have more to give, so it is called
        // again until some room is left over.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", "");
    return png;
}

// Every file under the folder with its bytes, leaving out the given subfolder and file.
std::map<std::string, std::string> snapshot(const std::string& dir, const std::string& skipFolder,
                                            const std::string& skipFile) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string relative = fs::relative(entry.path(), dir).string();
        // Matching by prefix leaves out what lies inside the folder as well as the folder's own
        // entry.
        if (relative.rfind(skipFolder, 0) == 0 || relative == skipFile) continue;
        if (!entry.is_regular_file()) continue;
        files[relative] = engine::FileUtils::getInstance()->getStringFromFile(entry.path());
    }
    return files;
}

}  // namespace

// Connects the library's real HTTP client to a server in the same process. The handlers run on the
// server's threads while the test body changes what they serve, so `answer`, `picture` and
// `pictureRequests` are touched under `mutex` once the server is running. SetUp() also puts player
// files in place and takes the `before` snapshot, which expectPlayerFilesUntouched() compares with
// at the end of the cases.
class HostileServer : public KorvaneTest {
protected:
    void SetUp() override {
        KorvaneTest::SetUp();
        engine::HttpClient::getInstance()->setTransportForTest(
            std::make_unique<engine::CurlTransport>());
        server.Get(R"(/kr/getdata/.*)", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(answer, "application/json");
        });
        server.Get(R"(/kr/data/upload/(.*))",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::lock_guard<std::mutex> lock(mutex);
                       // The captured part is what follows "upload/". Recording it here shows
                       // which pictures were really asked for, whatever the library did with the
                       // bytes.
                       pictureRequests.push_back(req.matches[1]);
                       res.set_content(picture, "image/png");
                   });
        port = server.start();
        ASSERT_GT(port, 0);

        KrSettings::Values values = KrSettings::get();
        // Set only after start(), because the port is not known earlier. The path has to agree
        // with the two routes registered above.
        values.managementBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/kr/";
        KrSettings::setForTest(values);
        picture = fixtureText("icon_red.png");

        // The player's own files, as a game in progress has them.
        for (const char* name : {"com_zu_red.xml", "device_id.txt", "notes.png"})
            files()->writeStringToFile(std::string("player's ") + name, writableDir() + name);
        engine::UserDefault::getInstance()->setIntegerForKey("coins", 4321);
        engine::UserDefault::getInstance()->flush();
        // Taken last, so that it holds the files just written. The picture folder and the settings
        // store are left out because handling an answer may change both.
        before = snapshot(writableDir(), KrZovoDozoda::PICTURE_FOLDER, "UserDefault.xml");
    }

    void TearDown() override {
        KorvaneTest::TearDown();  // stops the client before the server goes away
        server.shutDown();
    }

    engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    void serve(const std::string& configuration, const std::string& pictureBytes) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = configuration;
        picture = pictureBytes;
    }

    std::string upload(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/kr/data/upload/" + name;
    }

    // Builds one element of "otherapp": id "1" gives the name "A1" and the package "com.q.a1". The
    // three picture names become addresses on this server and "interstitial_2" stays empty, so one
    // element can cause at most three downloads. An empty name gives an address ending in
    // "upload/", which names no picture. Nothing is escaped, so the arguments must not contain
    // quotes.
    std::string app(const std::string& id, const std::string& icon, const std::string& inters,
                    const std::string& icon2) const {
        return R"({"name": "A)" + id + R"(", "packege": "com.q.a)" + id + R"(", "moreicon": ")" +
               upload(icon) + R"(", "interstitial": ")" + upload(inters) +
               R"(", "interstitial_2": "", "moreicon_2": ")" + upload(icon2) + R"("})";
    }

    void requestConfiguration() {
        KrGame::getInstance()->requestData();
        deliverHttp();
    }

    std::vector<std::string> requested() {
        // The lock is held while the list is copied, so the caller gets a copy that later requests
        // cannot change.
        std::lock_guard<std::mutex> lock(mutex);
        return pictureRequests;
    }

    std::vector<std::string> cachedPictures() {
        std::vector<std::string> names;
        // With an error code the iterator does not throw when the folder is missing; the result is
        // then an empty list.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(KrZovoDozoda::pictureFolder(), error))
            names.push_back(entry.path().filename().string());
        // The order in which a directory is listed is not defined, so sorting is what makes the
        // names comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The player's files are as they were and the settings store kept the player's values.
    void expectPlayerFilesUntouched() {
        EXPECT_EQ(snapshot(writableDir(), KrZovoDozoda::PICTURE_FOLDER, "UserDefault.xml"), before);
        // Without this the coins could be answered from memory; the next getInstance() has to
        // build the store again.
        engine::UserDefault::dropInstanceForTest();
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("coins", 0), 4321);
    }

    LoopbackHttpServer server;
    int port = 0;
    std::mutex mutex;
    std::string answer = "{}";
    std::string picture;
    std::vector<std::string> pictureRequests;
    std::map<std::string, std::string> before;
};

TEST_F(HostileServer, PicturesNamedAsTheGamesFilesOrWithoutAPictureSuffixAreNeverFetched) {
    // Nine names, of which only good.png may pass. Five have another ending, including
    // notes.png.tmp, two begin with a dot, and one hides a slash as %2f.
    serve(R"({"otherapp": [)" + app("1", "com_zu_red.xml", "UserDefault.xml", "device_id.txt") +
              "," + app("2", ".anything.png", "x.tmp", "notes.png.tmp") + "," +
              app("3", "good.png", "sub%2fgood.png", "..png") + "]}",
          fixtureText("icon_red.png"));
    requestConfiguration();
    // The list comes from the server, so it shows that the other names were turned down before a
    // request and not just when saving.
    EXPECT_EQ(requested(), std::vector<std::string>{"good.png"});
    EXPECT_EQ(cachedPictures(), std::vector<std::string>{"good.png"});
    EXPECT_EQ(files()->getStringFromFile(KrZovoDozoda::pictureFolder() + "good.png"),
              fixtureText("icon_red.png"))
        << "the bytes are kept as they came";
    expectPlayerFilesUntouched();
}

TEST_F(HostileServer, APictureArrivingAfterAnotherFileTookItsPlaceLeavesThatFile) {
    serve("{}", fixtureText("icon_red.png"));
    KrZovoDozoda::getInstance()->downloadImage(upload("late.png"));
    // The transfer is finished here, but the library does not handle the reply until
    // deliverHttp(). That gap is where the files below are changed.
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
    // Between the request and its reply the game saves, and a file that is no picture appears
    // where the picture would go.
    files()->writeStringToFile("player's save, again", writableDir() + "com_zu_red.xml");
    files()->writeStringToFile("not a picture", KrZovoDozoda::pictureFolder() + "late.png");
    // The game's own save is a wanted change, so the expected state has to follow it.
    before["com_zu_red.xml"] = "player's save, again";
    deliverHttp();
    EXPECT_EQ(requested(), std::vector<std::string>{"late.png"});
    EXPECT_EQ(files()->getStringFromFile(KrZovoDozoda::pictureFolder() + "late.png"),
              "not a picture");
    expectPlayerFilesUntouched();
}

TEST_F(HostileServer, AHugeDeclaredPictureIsRefusedBeforeDecoding) {
    std::string huge = blackPng(8192);
    // Makes sure the byte limit cannot be the reason for the refusal; only the declared size of
    // 8192 x 8192 is left.
    ASSERT_LT(huge.size(), KrZovoDozoda::MAX_PICTURE_BYTES);
    serve(R"({"otherapp": [)" + app("1", "huge.png", "", "") + "]}", huge);
    requestConfiguration();
    EXPECT_EQ(requested(), std::vector<std::string>{"huge.png"});
    EXPECT_TRUE(cachedPictures().empty());
    // A refused picture must still count as finished, or loading would stay incomplete because of
    // it.
    EXPECT_TRUE(KrZovoDozoda::getInstance()->isLoadedComplete());

    // At the bound the same picture is taken.
    serve(R"({"otherapp": [)" + app("1", "edge.png", "", "") + "]}",
          blackPng(KrZovoDozoda::MAX_PICTURE_SIDE));
    requestConfiguration();
    EXPECT_EQ(cachedPictures(), std::vector<std::string>{"edge.png"});
    expectPlayerFilesUntouched();
}

TEST_F(HostileServer, AnAnswerNamingThousandsOfPicturesStartsABoundedNumber) {
    std::string elements;
    for (int i = 0; i < 900; ++i) {
        std::string id = std::to_string(i);
        // The names differ throughout, so 900 elements ask for 2700 different pictures and none
        // can be skipped as a repeat.
        elements += (i ? "," : "") + app(id, id + "i.png", id + "l.png", id + "j.png");
    }
    std::string text = "{\"otherapp\": [" + elements + "]}";
    // The text has to fit the answer cap, otherwise it would be refused whole and the download
    // limit never reached.
    ASSERT_LT(text.size(), KrGame::MAX_ANSWER_BYTES);
    serve(text, fixtureText("icon_red.png"));
    requestConfiguration();
    // Only the downloads are limited: the list of apps keeps all 900 entries.
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 900);
    EXPECT_EQ(requested().size(), size_t(KrZovoDozoda::MAX_DOWNLOADS_PER_ANSWER));
    EXPECT_EQ(cachedPictures().size(), size_t(KrZovoDozoda::MAX_DOWNLOADS_PER_ANSWER));
    expectPlayerFilesUntouched();
}

TEST_F(HostileServer, AnEightMegabyteAnswerOfBracketsFailsAndTheCacheServes) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    std::string cache = engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY);
    resetKorvane();  // a new start
    KrSettings::Values values = KrSettings::get();
    values.managementBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/kr/";
    // Set again after resetKorvane(), so that the request goes to this server's port.
    KrSettings::setForTest(values);

    std::string brackets(8000000, '[');
    // Below the client's own limit, so the refusal seen as -1 comes from the library and not from
    // the transport.
    ASSERT_LT(brackets.size(), engine::HttpClient::getInstance()->getMaxBodySize());
    serve(brackets, fixtureText("icon_red.png"));
    requestConfiguration();
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), -1);
    EXPECT_TRUE(KrGame::getInstance()->isRewardReview()) << "the cached answer was applied";
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 3);
    // The replay must leave the packed entry as it was, and the refused body must not replace it.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY), cache);
    expectPlayerFilesUntouched();
}
