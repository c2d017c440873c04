/*
 * Packs text for storage and sends sharing, rating and invitation requests over the bridge.
 * Packing runs deflate and then Base64, and unpacking undoes the two in reverse order; failure to
 * pack throws, while failure to unpack gives an empty string. The sharing calls first settle where
 * the picture lies and then send its path with the text. The two test hooks live in function
 * statics that the static methods consult.
 */
#include "KrUtils.h"

#include "KrZovoDozoda.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "KrPlatform.h"
#include "KrSettings.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/RenderTexture.h"

using engine::Value;
using engine::ValueMap;

namespace {

const char* const kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kWindowBytes = 32768;

bool& compressionFails() {
    static bool fails = false;
    return fails;
}

std::string& testDeviceId() {
    static std::string id;
    return id;
}

// Gives the 6-bit value of a character, or -1 outside the alphabet. NUL is tested first because
// strchr would find the alphabet's terminator and yield 64.
int base64Index(char c) {
    const char* at = c ? std::strchr(kBase64Alphabet, c) : nullptr;
    return at ? int(at - kBase64Alphabet) : -1;
}

// Runs one zlib step per fresh output window, appending what each produced, while the stream
// reports that it can go on; returns the last result.
template <typename Step>
int drainWindows(z_stream& stream, std::string& out, Step step) {
    char window[kWindowBytes];
    int result = Z_OK;
    do {
        // Output space is renewed before every step, because zlib returns Z_OK when it merely ran
        // out of room. The loop relies on each step either making progress or returning something
        // other than Z_OK.
        stream.next_out = reinterpret_cast<Bytef*>(window);
        stream.avail_out = sizeof window;
        result = step();
        // avail_out is what zlib left unused: with 32000 of the 32768 bytes left, 768 are
        // appended.
        out.append(window, sizeof window - stream.avail_out);
    } while (result == Z_OK);
    return result;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, size_t length) {
    std::string out;
    // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit indexes from the top: "Man"
        // gives 19, 22, 5, 46, written "TWFu".
        unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    size_t rest = length - i;
    if (rest > 0) {
        // One or two bytes are left. They are placed at the top of the 24 bits with zeros below,
        // and "=" fills the group up to 4 characters: "M" becomes "TQ==" and "Ma" becomes "TWE=".
        unsigned n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        int index = base64Index(c);
        if (index < 0) break;  // "=" and every foreign character end the input
        group = (group << 6) | unsigned(index);
        if (++count == 4) {
            out += char((group >> 16) & 0xFF);
            out += char((group >> 8) & 0xFF);
            out += char(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are filler: "TQ" is 19 * 64 + 16 = 1232, and
    // 1232 >> 4 is 77, "M". Three hold 18 bits with 2 of filler. A single leftover character has
    // only 6 bits, too few for a byte, and is dropped.
    if (count == 2) {
        out += char((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += char((group >> 10) & 0xFF);
        out += char((group >> 2) & 0xFF);
    }
    return out;
}

KrUtils* KrUtils::getInstance() {
    static KrUtils* instance = new KrUtils();  // lives to the end of the process
    return instance;
}

KrUtils::KrUtils() {
    engine::setRandomSeed(static_cast<uint32_t>(engine::clock().nowSeconds()));
}

void KrUtils::rateGame() {
    KrPlatform::rate();
}

std::string KrUtils::getDeviceId() {
    // A test id that is set answers without any Java call.
    if (!testDeviceId().empty()) return testDeviceId();
    return KrPlatform::getDeviceId();
}

void KrUtils::setDeviceIdForTest(const std::string& id) {
    testDeviceId() = id;
}

void KrUtils::setCompressionFailureForTest(bool fail) {
    compressionFails() = fail;
}

void KrUtils::setMyDeviceId(const std::string&) {}

void KrUtils::registerController() {}

bool KrUtils::isNetworkAvailable() {
    return KrPlatform::isNetworkAvailable();
}

std::string KrUtils::compress(const std::string& text) {
    // Level 9 is zlib's strongest compression. Base64 comes last so that the result is plain
    // printable text; an exception from the zlib step passes through to the caller.
    return base64_compress_string(zLib_compress_string(text, 9));
}

std::string KrUtils::deCompress(const std::string& text) {
    return zLib_decompress_string(base64_decompress_string(text));
}

std::string KrUtils::zLib_compress_string(const std::string& bytes, int level) {
    // Zeroed fields make zlib use its default allocators.
    z_stream stream{};
    // With the test hook on, deflateInit is not run, so the throw leaves no zlib state behind to
    // release.
    if (compressionFails() || deflateInit(&stream, level) != Z_OK)
        throw std::runtime_error("deflateInit failed while compressing.");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    // The whole input is supplied up front, so Z_FINISH is passed from the first step; Z_OK then
    // means that more output is waiting.
    int result = drainWindows(stream, out, [&] { return deflate(&stream, Z_FINISH); });
    // Released before the result is examined, so the throwing path frees the stream too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("Exception during zlib compression: (" + std::to_string(result) +
                                 ") " + (stream.msg ? stream.msg : ""));
    }
    return out;
}

std::string KrUtils::zLib_decompress_string(const std::string& bytes) {
    if (bytes.empty()) return "";
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "";
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    // A truncated stream ends the loop as well: once inflate can make no more progress it returns
    // Z_BUF_ERROR.
    int result = drainWindows(stream, out, [&] { return inflate(&stream, Z_NO_FLUSH); });
    inflateEnd(&stream);
    // Output counts only if the stream reached its end, where zlib has also verified the checksum;
    // partial text is discarded.
    return result == Z_STREAM_END ? out : "";
}

std::string KrUtils::base64_compress_string(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string KrUtils::base64_decompress_string(const std::string& text) {
    return text.empty() ? "" : base64_decode(text);
}

void KrUtils::rateAlert(const std::string& title, const std::string& message) {
    sendMessageWithParams("rateAlert",
                          Value(ValueMap{{"title", Value(title)}, {"message", Value(message)}}));
}

void KrUtils::shareThisScreen(const std::string& text, const std::string& fileName) {
    // Held in a member because shareThisScreenFinished receives just the outcome and the path. The
    // callback below uses this, so the object must outlive the capture; the one from getInstance
    // is not deleted.
    _shareText = text;
    engine::RenderTexture::captureScreen(
        [this](bool succeeded, const std::string& path) {
            shareThisScreenFinished(succeeded, path);
        },
        fileName);
}

void KrUtils::shareThisScreenFinished(bool succeeded, const std::string& path) {
    if (!succeeded) return;
    sendMessageWithParams("shareIntend",
                          Value(ValueMap{{"image", Value(path)}, {"text", Value(_shareText)}}));
}

std::string KrUtils::sharedPicturePath(const std::string& imageFile) {
    // The name becomes a path under the writable directory: the picture-name rule of the
    // promotion cache applies.
    if (!KrZovoDozoda::isPictureFileName(imageFile)) {
        engine::logWarning("korvane: a picture to share with an unusable name was not shared");
        return "";
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "sdcard/";
    std::string path = dir + imageFile;
    // A copy made earlier is reused as it is, so a bundled picture that changes under the same
    // name is not copied again.
    if (files->isFileExist(path)) return path;
    files->createDirectory(dir);
    engine::RefPtr<engine::Image> image(engine::Image::create());
    if (image->initWithImageFile(imageFile)) image->saveToFile(path, false);
    return path;
}

void KrUtils::shareImage(const std::string& text, const std::string& imageFile) {
    std::string path = sharedPicturePath(imageFile);
    // An empty path is how sharedPicturePath reports a refused name; no message goes out then.
    if (path.empty()) return;
    sendMessageWithParams("shareIntend",
                          Value(ValueMap{{"image", Value(path)}, {"text", Value(text)}}));
}

void KrUtils::shareTwitter(const std::string& textStart, const std::string& imageFile,
                           const std::string& textEnd) {
    std::string path = sharedPicturePath(imageFile);
    if (path.empty()) return;
    // The two texts are joined with nothing between them, so a caller that wants a space has to
    // include it.
    sendMessageWithParams("shareTwitter", Value(ValueMap{{"image", Value(path)},
                                                         {"text", Value(textStart + textEnd)}}));
}

void KrUtils::shareFacebook() {
    std::string url = "https://apps.apple.com/app/id" + KrSettings::get().gamePackageName;
    sendMessageWithParams("shareFacebook",
                          Value(ValueMap{{"url", Value(url)}, {"text", Value("")}}));
}

void KrUtils::inviteFacebook(const NDKSelector& callback) {
    // Registered before the request is sent, so the selector is already in place when an answer
    // arrives.
    NDKHelper::addSelector("KrFacebook", "facebookSendRequestSuccess", callback, nullptr);
    const std::string& app = KrSettings::get().appName;
    sendMessageWithParams(
        "facebookSendRequest",
        Value(ValueMap{{"title", Value("You're Invited")},
                       {"message", Value("CLICK HERE to play " + app + " with me!")},
                       {"data", Value("invite")},
                       {"to", Value("")}}));
}

void KrUtils::deleteAllLocalData() {
    sendMessageWithParams("deleteAllLocalData", Value());
}

void KrUtils::exitAlert() {}
