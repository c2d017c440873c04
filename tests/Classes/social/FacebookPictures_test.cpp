// The picture cache of the Facebook agent: downloads through the HTTP client into PNG files of
// the writable directory, named by user id.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/ImageView.h"
#include "services/SdkboxAgent.h"
#include "social/FacebookAgent.h"
#include "social/SocialSettings.h"
#include "support/GameTest.h"

namespace fs = std::filesystem;

namespace {

// Scripted replies are registered per address, so a test that appends a query to this one has to
// script the longer address too.
const std::string kUrl = "http://127.0.0.1:9/pictures/123/picture";

// Every byte is 200, the fourth of each pixel included. A 10 by 8 picture takes 320 bytes, and the
// cast makes the whole product a size_t.
std::string pngOf(int width, int height) {
    engine::RefPtr<engine::Image> image(engine::Image::create());
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
    image->initWithRawData(pixels.data(), pixels.size(), width, height, true);
    engine::Data png = image->encodePng(true);
    return std::string(png.begin(), png.end());
}

// A valid PNG grown by a text chunk of `extra` bytes right after its header.
std::string paddedPng(size_t extra) {
    std::string png = pngOf(4, 4);
    std::string chunk = "tEXt" + std::string("note") + '\0' + std::string(extra, 'x');
    // A PNG chunk's length leaves out the four type letters, while the CRC covers them. With extra
    // = 1000 the chunk string has 1009 bytes and the length field says 1005.
    uint32_t length = static_cast<uint32_t>(chunk.size() - 4);
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    // PNG stores numbers with the high byte first, whatever the host order: 1005 becomes 00 00 03
    // ED.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of CRC. It must stay the first
    // chunk, so the text goes in at offset 33.
    const size_t afterHeader = 8 + 25;  // signature, IHDR chunk
    return png.substr(0, afterHeader) + be(length) + chunk + be(crc) + png.substr(afterHeader);
}

class FacebookPicturesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The address of `owner` is the key under which the agent's replies are accepted; its
        // value is not used.
        SdkboxAgent::getInstance()->pushClassName(&owner);
    }

    static FacebookAgent* agent() { return FacebookAgent::getInstance(); }

    // Waiting first makes sure the transfer has ended; the frame after it lets the reply reach its
    // callback.
    void settle() {
        engine::HttpClient::getInstance()->waitForIdleForTest();
        frames(1);
    }

    // Downloads `url` as the picture `name`; the callbacks it got.
    std::vector<std::pair<bool, std::string>> download(const std::string& name,
                                                       const std::string& url = kUrl) {
        // The callback writes to this local by reference, so settle() has to run before the
        // return. Returning every reply also lets a test notice a callback that fires twice.
        std::vector<std::pair<bool, std::string>> replies;
        agent()->savePictureFromUrl(
            &owner, name, url,
            [&replies](bool saved, const std::string& path) { replies.emplace_back(saved, path); });
        settle();
        return replies;
    }

    // Every file under the writable directory.
    std::vector<std::string> filesAround() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(writableDir())) {
            if (entry.is_regular_file()) files.push_back(entry.path().string());
        }
        return files;
    }

    int owner = 0;
};

TEST_F(FacebookPicturesTest, APictureIsCachedUnderItsName) {
    EXPECT_EQ(agent()->getPicturePath("123"), "");
    httpScript().reply(kUrl, 200, pngOf(10, 8));
    std::string path = FacebookAgent::pictureFolder() + "123.png";
    EXPECT_EQ(download("123"), (std::vector<std::pair<bool, std::string>>{{true, path}}));
    EXPECT_EQ(agent()->getPicturePath("123"), path);
    EXPECT_FALSE(fs::exists(writableDir() + "123.png")) << "never beside the game's files";
    engine::RefPtr<engine::Image> saved(engine::Image::create());
    ASSERT_TRUE(saved->initWithImageFile(path));
    EXPECT_FALSE(saved->hasAlpha());
    EXPECT_EQ(saved->getWidth(), 10);
}

TEST_F(FacebookPicturesTest, WhatIsNoPictureWritesNothing) {
    struct Case {
        const char* what;
        long status;
        std::string body;
    };
    // Each body fails for one reason. The 1100 by 1 picture has few pixels but is too wide, and
    // the padded one is only 4 by 4, so its byte count alone is refused. The cut one keeps 60
    // bytes, which is past the 33 of signature and IHDR, so its dimensions are still readable.
    const Case cases[] = {
        {"text", 200, "<html>not a picture</html>"},
        {"a server error with a picture", 500, pngOf(4, 4)},
        {"a picture too wide", 200, pngOf(1100, 1)},
        {"a picture body over the cap", 200, paddedPng(FacebookAgent::MAX_PICTURE_BYTES)},
        {"a 10 MB body", 200, std::string(10u << 20, 'x')},
        {"a cut picture", 200, pngOf(30, 30).substr(0, 60)},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string url = kUrl + "?case=" + std::to_string(++n);
        httpScript().reply(url, c.status, c.body);
        EXPECT_EQ(download("123", url), (std::vector<std::pair<bool, std::string>>{{false, ""}}))
            << c.what;
        EXPECT_EQ(agent()->getPicturePath("123"), "") << c.what;
    }
    EXPECT_TRUE(filesAround().empty());
    // The padding alone does not make a picture unreadable: under the cap it is saved.
    httpScript().reply(kUrl, 200, paddedPng(1000));
    EXPECT_TRUE(download("123").at(0).first);
}

TEST_F(FacebookPicturesTest, HostileNamesFetchNothingAndWriteNothing) {
    httpScript().reply(kUrl, 200, pngOf(4, 4));
    // The scripted reply is a good picture, so a refusal can only come from the name. The explicit
    // length 3 keeps the NUL inside the last name, which would otherwise be just "a".
    for (const std::string& name : std::vector<std::string>{
             "../a", "a/b", "", "..", "a b", std::string(65, 'a'), std::string("a\0b", 3)}) {
        EXPECT_EQ(download(name), (std::vector<std::pair<bool, std::string>>{{false, ""}})) << name;
        EXPECT_EQ(agent()->getPicturePath(name), "") << name;
    }
    EXPECT_TRUE(httpScript().exchanges().empty());
    EXPECT_TRUE(filesAround().empty());
    EXPECT_EQ(SocialSettings::pictureUrlFor("../a"), "");
    EXPECT_EQ(SocialSettings::pictureUrlFor("a_B-9"),
              SocialSettings::get().pictureBaseUrl + "a_B-9/picture?size=100x100");
    // The first parent_path() strips the trailing slash and the second goes one folder up, where
    // "../a" would land from the writable directory. filesAround() does not look there.
    EXPECT_FALSE(fs::exists(fs::path(writableDir()).parent_path().parent_path() / "a.png"));
}

TEST_F(FacebookPicturesTest, ADamagedCachedPictureIsDroppedAndFetchedAgain) {
    std::string path = FacebookAgent::pictureFolder() + "55.png";
    std::string junk = "not a png";
    engine::FileUtils::getInstance()->writeDataToFile(engine::Data(junk.begin(), junk.end()), path);
    // The lookup also checks the file's content: junk yields an empty path and is deleted, so the
    // name is free for the next download.
    EXPECT_EQ(agent()->getPicturePath("55"), "");
    EXPECT_FALSE(fs::exists(path));
    httpScript().reply(kUrl, 200, pngOf(4, 4));
    EXPECT_TRUE(download("55").at(0).first);
    EXPECT_EQ(agent()->getPicturePath("55"), path);
}

TEST_F(FacebookPicturesTest, AReplyForAClosedOwnerIsDropped) {
    httpScript().reply(kUrl, 200, pngOf(4, 4));
    int calls = 0;
    agent()->savePictureFromUrl(&owner, "123", kUrl,
                                [&calls](bool, const std::string&) { ++calls; });
    // The owner goes after the request is made but before settle() hands out the reply. Neither
    // the callback nor the cache may see it.
    SdkboxAgent::getInstance()->eraseClassName(&owner);
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(agent()->getPicturePath("123"), "");
}

TEST_F(FacebookPicturesTest, ASavedPictureGoesOnAnImageWidget) {
    httpScript().reply(kUrl, 200, pngOf(12, 6));
    // The widget is in no scene, so this RefPtr keeps it alive until the picture arrives.
    engine::RefPtr<engine::ui::ImageView> image(engine::ui::ImageView::create());
    agent()->savePictureFromUrl(&owner, "123", kUrl, image.get());
    settle();
    EXPECT_EQ(image->getContentSize().width, 12);
}

}  // namespace
