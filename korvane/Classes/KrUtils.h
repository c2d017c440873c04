#pragma once
#include <functional>
#include <string>

#include "NDKHelper.h"

// Small services of the in-house library: the store page for rating, the device id that stands
// for the player at the score server, string packing (a zlib stream at level 9, written as
// standard Base64) for the cached remote configuration, and sharing and invitation requests to
// the app's Java part.
class KrUtils {
public:
    static KrUtils* getInstance();

    static void rateGame();
    // The id the Java part hands out; "" when it has none.
    static std::string getDeviceId();
    static void setMyDeviceId(const std::string& id);  // the Java part owns the id: nothing to set
    static void registerController();                  // key focus is not driven from here
    static bool isNetworkAvailable();

    // Both packing directions work on bytes held in std::string.
    // Throws std::runtime_error only when zlib cannot start or finish the stream.
    static std::string compress(const std::string& text);
    // "" for an empty, non-Base64 or damaged text.
    static std::string deCompress(const std::string& text);
    static std::string zLib_compress_string(const std::string& bytes, int level);
    static std::string zLib_decompress_string(const std::string& bytes);
    static std::string base64_compress_string(const std::string& bytes);
    static std::string base64_decompress_string(const std::string& text);

    static void rateAlert(const std::string& title, const std::string& message);
    // Captures the screen into `fileName` (writable directory); on success sends "shareIntend"
    // with the picture and the text.
    void shareThisScreen(const std::string& text, const std::string& fileName);
    void shareThisScreenFinished(bool succeeded, const std::string& path);
    // Copies a bundled picture to "sdcard/" under the writable directory once, then asks the Java
    // part to share it. A name that breaks the picture-name rule of the promotion cache
    // (`KrZovoDozoda::isPictureFileName`) shares nothing.
    static void shareImage(const std::string& text, const std::string& imageFile);
    static void shareTwitter(const std::string& textStart, const std::string& imageFile,
                             const std::string& textEnd);
    static void shareFacebook();
    // The callback itself answers "facebookSendRequestSuccess"; it stays registered.
    static void inviteFacebook(const NDKSelector& callback);
    static void deleteAllLocalData();
    static void exitAlert();

    // Test hook: answers this id instead of asking the Java part; "" stops answering it.
    static void setDeviceIdForTest(const std::string& id);
    // Test hook: compression fails as if zlib could not start (it happens only without memory).
    static void setCompressionFailureForTest(bool fail);

    virtual ~KrUtils() = default;

private:
    KrUtils();
    static std::string sharedPicturePath(const std::string& imageFile);

    std::string _shareText;
};

std::string base64_encode(const unsigned char* bytes, size_t length);
// Stops at the first "=" or character outside the alphabet; a final group of 2 or 3 characters
// gives 1 or 2 bytes.
std::string base64_decode(const std::string& text);
