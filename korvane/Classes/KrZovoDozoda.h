#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "KrAppData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Geometry.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
class Sprite;
class Timeline;
namespace ui {
class Widget;
}
}  // namespace engine

// Cross-promotion of the maker's other apps: the list of promoted apps from the remote
// configuration, the cache of their pictures in the writable directory (fetched once, kept
// across starts), the choice of an app to promote, its links and install rewards, and the
// ready-made promotion views built from the layouts under "korvane/".
//
// Pictures: a picture is taken only from an address under the management server's
// "data/upload/" folder whose remaining part is a plain picture file name ([A-Za-z0-9._-], not
// starting with ".", no "..", ending in ".png", ".jpg" or ".jpeg"); any other address is
// skipped. Pictures live in their own folder, `PICTURE_FOLDER` under the writable directory,
// never beside the game's files. What a server sends is bounded before it reaches a file: a
// picture body of at most `MAX_PICTURE_BYTES`, a PNG whose header declares at most
// `MAX_PICTURE_SIDE` points a side (checked before anything is decoded), at most
// `MAX_DOWNLOADS_PER_ANSWER` downloads started by one answer, and at most
// `PICTURE_CACHE_BUDGET` bytes in the folder. The bytes that pass are written as they came
// (temporary file, then rename); a file in the folder that is not a picture is never replaced.
class KrZovoDozoda {
public:
    using Callback = std::function<void()>;
    using RandomSource = std::function<int(int min, int max)>;

    static constexpr const char* PICTURE_FOLDER = "kr_pictures/";
    static constexpr int MAX_PICTURE_SIDE = 2048;
    static constexpr size_t MAX_PICTURE_BYTES = 2u << 20;
    static constexpr int MAX_DOWNLOADS_PER_ANSWER = 48;
    static constexpr size_t PICTURE_CACHE_BUDGET = 24u << 20;

    // The picture file-name rule above.
    static bool isPictureFileName(const std::string& name);
    // The writable directory's picture folder, ending in "/".
    static std::string pictureFolder();

    static KrZovoDozoda* getInstance();
    static void resetForTest();

    // The list and the picture cache.
    void handleAppData(const std::string& text);
    // The same from an answer parsed already.
    void handleAppData(const rapidjson::Value& root);
    void downloadImage(const std::string& address);
    void onDownloadImageCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void saveImageToMemory(const std::vector<char>& bytes, const std::string& fileName);
    bool isLoadedComplete() const;
    std::string getFileNameFromUrl(const std::string& address) const;
    bool isFileExist(const std::string& fileName) const;
    std::string getFilePathFromUrl(const std::string& address) const;
    engine::Sprite* getSpriteFromUrl(const std::string& address) const;
    KrAppData* getAppDataAt(int index) const;
    KrAppData* getAppDataByPackageName(const std::string& package) const;
    int getTotalAppLink() const { return static_cast<int>(_apps.size()); }
    bool isLandscape() const { return _landscape; }
    int getLastPictureCode() const { return _lastPictureCode; }
    int getPendingPictures() const { return _pendingPictures; }

    // Choice, links and install rewards.
    bool isAppInstalled(const KrAppData* app) const;
    int getRandomAppIndex() const;
    int getRandomAppIndexInter() const;
    KrAppData* getAppData() const;
    std::string getAppLinkUrl(const KrAppData* app) const;
    void openOtherApp(const KrAppData* app) const;
    bool isReceivedRewardApp(const std::string& package, bool defaultValue) const;
    void setReceivedRewardApp(const std::string& package, bool value);

    // Views. The framed ones always return a node; the bare ones may return null.
    engine::Node* getMoreGameListViewIconDefault();
    engine::Node* getMoreGameListViewIcon();
    engine::Node* getMoreGameIntersDefault();
    engine::Node* getMoreGameInters();
    engine::Node* createdDefaultNodeByLayoutFile(const std::string& file);
    engine::Node* getMoreGamePageViewInters();
    engine::Node* getMoreGamePageViewIcon();
    engine::Node* getMoreGameListViewReward();
    engine::Node* getMoreGameListViewRewardWithNativeAd();
    engine::Node* getMoreGameListViewRewardDefault();
    engine::Node* getMoreGamePageViewReward();
    engine::Node* getMoreGamePageViewRewardDefault();
    engine::Node* getMoreGamePageViewIconDefault();
    engine::Node* getMoreGamePageViewIntersDefault();
    engine::Node* getMoreIcon();
    engine::Node* getMoreIconDefault();
    bool fetchMoreGameDataToNode(engine::Node* node);

    void setBtnCloseDefaultCallback(const Callback& callback) { _closeCallback = callback; }
    void setInstallRewardCallback(const Callback& callback) { _installRewardCallback = callback; }
    void setPageIndexColor(const engine::Color3B& color) { _pageDotColor = color; }
    engine::Node* createNodeWithResolution(const std::string& file) const;
    engine::Timeline* creatTimeLineWithResolution(const std::string& file) const;

    // Test hook: the uniform integer source of the random choice (null restores the engine's).
    void setRandomSourceForTest(RandomSource source) { _random = std::move(source); }

    virtual ~KrZovoDozoda() = default;

private:
    KrZovoDozoda();
    // Sends the request of a missing picture; false when nothing was sent.
    bool fetchPicture(const std::string& address);
    int chooseAmong(const std::vector<int>& candidates) const;
    std::vector<int> candidates(bool needInterstitial) const;
    std::string orientationPath(const std::string& file) const;
    void slideIn(engine::Node* frame);
    // Touch behaviours of promoted items; the app is found again by package when touched, so a
    // rebuilt list never leaves a view pointing at a freed record.
    void addTintTouch(engine::ui::Widget* widget, const std::string& package);
    void addPlainTouch(engine::ui::Widget* widget, const std::string& package);
    void addRewardTouch(engine::ui::Widget* widget, engine::Node* item, const std::string& package,
                        const std::string& rewardLabel, bool stopWhenRewarded);
    engine::Node* framed(const std::string& frameFile, engine::Node* content, float yOffset);
    void addPageMarkers(engine::Node* root, engine::Node* pageView, int pages, float centre);
    engine::Node* buildIconPages(const std::string& file, bool rewardView);
    std::string rewardText() const;

    std::vector<std::unique_ptr<KrAppData>> _apps;
    bool _landscape = true;
    int _lastPictureCode = 0;
    int _pendingPictures = 0;
    bool _answered = false;

    Callback _closeCallback;
    Callback _installRewardCallback;
    engine::Color3B _pageDotColor = engine::Color3B(0, 0, 0);
    int _rewardAmount = 1;
    bool _playIn = true;
    std::string _description;
    RandomSource _random;
};
