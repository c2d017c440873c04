/*
 * Keeps a list of other apps to promote, stores their pictures on disk and builds the scene nodes
 * that show them. A JSON answer enters through handleAppData, which replaces the list and starts
 * the picture requests; a successful reply goes through saveImageToMemory into the picture folder.
 * The view builders take promoted pictures from that folder alone, so an app whose picture is not
 * saved yet is left out or shown without it. Touch handlers keep a package name instead of a
 * KrAppData pointer, because a new answer destroys the old records. One instance holds the list,
 * the download counters, the orientation and the close callback, and handlers look it up again
 * when they run.
 */
#include "KrZovoDozoda.h"

#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "KrAdsManager.h"
#include "KrGame.h"
#include "KrPlatform.h"
#include "KrSettings.h"
#include "Krlog.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Director.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

namespace {

// The holder is a function-local static, so it is built on first use and does not depend on the
// initialisation order of other globals. getInstance fills it and resetForTest empties it.
std::unique_ptr<KrZovoDozoda>& slot() {
    static std::unique_ptr<KrZovoDozoda> instance;
    return instance;
}

// Member names exactly as the answer spells them, "packege" included; a corrected spelling here
// would make handleAppData drop the records. An element lacking one of these names is skipped,
// whichever orientation is in use.
const char* const kRequiredMembers[] = {"packege",        "name",     "interstitial",
                                        "interstitial_2", "moreicon", "moreicon_2"};

// Gives an empty string both for a missing member and for one that is not a string, so callers
// need a single test. The stored length is used, so a zero character inside the text does not cut
// it short.
std::string textOf(const rapidjson::Value& element, const char* member) {
    auto it = element.FindMember(member);
    if (it == element.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Only the text is lowered, so the tail must be passed in lower case: "PHOTO.PNG" matches ".png",
// but a tail of ".PNG" would match nothing.
bool endsWith(const std::string& text, const char* tail) {
    size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i])
            return false;
    return true;
}

constexpr size_t kMaxNameLength = 128;

// A whole PNG within the side bound, judged from its signature, header and closing chunk
// without decoding a pixel.
bool isAcceptablePicture(const std::vector<char>& bytes) {
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    int width = 0, height = 0;
    if (!engine::Image::readPngSize(data, bytes.size(), width, height)) return false;
    if (width < 1 || height < 1 || width > KrZovoDozoda::MAX_PICTURE_SIDE ||
        height > KrZovoDozoda::MAX_PICTURE_SIDE)
        return false;
    static const uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // The size test comes first, otherwise the subtraction would wrap for a body shorter than the
    // closing chunk. The chunk must be the very last bytes, so a truncated body and one with extra
    // data behind the picture are both refused.
    return bytes.size() >= sizeof(kEnd) &&
           std::memcmp(data + bytes.size() - sizeof(kEnd), kEnd, sizeof(kEnd)) == 0;
}

// What the folder holds already, in bytes (regular files only).
size_t folderBytes(const std::string& folder) {
    std::error_code error;
    size_t total = 0;
    // With the error argument a folder that does not exist yet gives an empty range instead of an
    // exception, and the total stays 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code sizeError;
        if (entry.is_regular_file(sizeError)) {
            auto size = entry.file_size(sizeError);
            // An entry whose size cannot be read counts as nothing rather than adding the error
            // value of file_size, which is the largest possible number.
            if (!sizeError) total += static_cast<size_t>(size);
        }
    }
    return total;
}

// The path may be written: nothing is there yet, or a regular file holding a PNG. A link, a
// folder or a file of another kind stays as it is.
bool mayReplace(const std::string& path, size_t& oldSize) {
    // Stays 0 unless an existing PNG may be replaced, so the caller can subtract it without
    // knowing which case applied.
    oldSize = 0;
    struct stat info;
    // lstat looks at a link itself, not at its target, so a link fails the regular file test
    // below. A failure other than "not there" counts as a refusal, since nothing is then known
    // about the path.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    uint8_t head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof(head));
    // gcount passes on how many bytes were really read, so a file shorter than eight bytes is
    // judged by what it has and not by the zero padding.
    if (engine::Image::detectFormat(head, static_cast<size_t>(in.gcount())) !=
        engine::Image::Format::PNG)
        return false;
    oldSize = static_cast<size_t>(info.st_size);
    return true;
}

}  // namespace

// Creates the instance on the first call, and again on the first call after resetForTest. The
// constructor asks the Director for the visible size, so the view must be set up before that.
KrZovoDozoda* KrZovoDozoda::getInstance() {
    if (!slot()) slot().reset(new KrZovoDozoda());
    return slot().get();
}

// Destroys the app records along with the instance, so pointers obtained from getAppDataAt and its
// siblings must not be used afterwards.
void KrZovoDozoda::resetForTest() {
    slot().reset();
}

KrZovoDozoda::KrZovoDozoda() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The orientation is fixed here for the life of the instance and decides which interstitial is
    // kept and which layout folder is read. The sizes are compared as whole numbers and a tie
    // means portrait: 800.6 by 800.2 becomes 800 > 800, which is false.
    _landscape = static_cast<int>(visible.width) > static_cast<int>(visible.height);
}

// ---- The list and the picture cache ----

bool KrZovoDozoda::isPictureFileName(const std::string& name) {
    // Decides whether a name taken from an address may become a file name. Path separators fail
    // the character test below, and a leading dot or ".." is refused here, so an accepted name
    // stays directly inside the picture folder. The length is counted in bytes.
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.' ||
        name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".jpeg");
}

std::string KrZovoDozoda::pictureFolder() {
    // The parts are joined without a separator, and callers append the file name in the same way,
    // so PICTURE_FOLDER must end with one.
    return engine::FileUtils::getInstance()->getWritablePath() + PICTURE_FOLDER;
}

void KrZovoDozoda::handleAppData(const std::string& text) {
    rapidjson::Document doc;  // iterative: a deeply nested answer must not exhaust the stack
    // The length is passed along, so the text needs no terminating zero.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        // An unreadable answer empties the list instead of leaving the previous one in place, just
        // as the other overload does for a root that is not an object.
        _apps.clear();
        return;
    }
    handleAppData(doc);
}

void KrZovoDozoda::handleAppData(const rapidjson::Value& root) {
    // Clearing comes before the checks, so an answer without a usable list leaves no promoted
    // apps. It also frees the old records, which makes earlier KrAppData pointers and list indexes
    // invalid.
    _apps.clear();
    if (!root.IsObject()) return;
    auto list = root.FindMember("otherapp");
    if (list == root.MemberEnd()) return;
    if (!list->value.IsArray()) {
        Krlog::e("otherapp is not an array");
        return;
    }
    // Counts the requests started for this answer across its apps. Pictures already on disk and
    // refused addresses do not use up the allowance.
    int started = 0;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) continue;
        bool complete = true;
        for (const char* member : kRequiredMembers)
            complete = complete && element.HasMember(member);
        // The test of complete must stay first: operator[] on a member that does not exist is an
        // assertion failure in RapidJSON. The other four members need only be present; one that is
        // not a string is stored as empty text and the record is kept.
        if (!complete || !element["packege"].IsString() || !element["name"].IsString()) continue;
        auto app = std::make_unique<KrAppData>();
        app->name = textOf(element, "name");
        app->package = textOf(element, "packege");
        // The package goes into store links and Java calls: anything but a package name is
        // refused with its whole record.
        if (!KrPlatform::isValidPackageName(app->package)) {
            engine::logWarning("korvane: a promoted app with a malformed package id was skipped");
            continue;
        }
        app->moreIcon = textOf(element, "moreicon");
        app->moreIcon2 = textOf(element, "moreicon_2");
        // Only the picture for the current orientation is kept, so the rest of the class reads one
        // field and need not ask which way the screen is turned.
        app->interstitial = textOf(element, _landscape ? "interstitial" : "interstitial_2");
        _apps.push_back(std::move(app));
        // The record is read through the list because app was moved from and is now null. The
        // reference stays good while the list grows, since the vector holds pointers and not the
        // records themselves.
        const KrAppData& added = *_apps.back();
        for (const std::string* address :
             {&added.moreIcon, &added.interstitial, &added.moreIcon2}) {
            if (address->size() <= 5) continue;
            if (started >= MAX_DOWNLOADS_PER_ANSWER) {
                // The increment takes started past the limit on the first refused picture, so the
                // equality holds once and the warning is logged once per answer. With a limit of
                // 20, started goes from 20 to 21 and later pictures are passed over silently.
                if (started++ == MAX_DOWNLOADS_PER_ANSWER)
                    engine::logWarning("korvane: too many promoted pictures; the rest is skipped");
                continue;
            }
            if (fetchPicture(*address)) ++started;
        }
    }
}

void KrZovoDozoda::downloadImage(const std::string& address) {
    fetchPicture(address);
}

// Returns true only when a request was sent, which is what handleAppData counts. False covers both
// an address that is not accepted and a picture already on disk. A saved file is not fetched
// again, so changed picture content needs a new file name.
bool KrZovoDozoda::fetchPicture(const std::string& address) {
    std::string fileName = getFileNameFromUrl(address);
    if (fileName.empty()) {
        engine::logWarning("korvane: a promoted picture outside the upload folder was skipped");
        return false;
    }
    if (isFileExist(fileName)) {
        Krlog::v("%s image is exist", fileName.c_str());
        return false;
    }
    // Raised before send, so the counter is already right when the callback lowers it, however
    // soon that happens.
    ++_pendingPictures;
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setUrl(address);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // The tag carries the checked file name to the completion handler, which therefore need not
    // take the address apart again.
    request->setTag(fileName);
    request->setMaxBodySize(MAX_PICTURE_BYTES);
    // The callback looks the instance up instead of capturing this, so it holds no pointer to an
    // instance that resetForTest may have destroyed in the meantime.
    request->setResponseCallback([](engine::HttpClient* client, engine::HttpResponse* response) {
        KrZovoDozoda::getInstance()->onDownloadImageCompleted(client, response);
    });
    engine::HttpClient::getInstance()->send(request.get());
    return true;
}

void KrZovoDozoda::onDownloadImageCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // The counter goes down before the early returns, so a failed download also counts as finished
    // and cannot keep isLoadedComplete waiting.
    --_pendingPictures;
    _answered = true;
    if (!response) {
        _lastPictureCode = KrGame::NO_RESPONSE;
        return;
    }
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : "";
    if (!tag.empty()) Krlog::i("load %s completed", tag.c_str());
    // The code is recorded for failures too, because isLoadedComplete reads it. It holds the
    // result of the latest reply only, so a later picture overwrites it.
    _lastPictureCode = static_cast<int>(response->getResponseCode());
    if (!response->succeeded()) {
        Krlog::e("response failed");
        Krlog::e("error buffer: %s", response->getErrorText().c_str());
        return;
    }
    saveImageToMemory(response->getBody(), tag);
    if (request && request->getReferenceCount() != 2)
        engine::logDebug("request ref count not 2, is %u", request->getReferenceCount());
}

void KrZovoDozoda::saveImageToMemory(const std::vector<char>& bytes, const std::string& fileName) {
    // The name is checked again here: this is where it becomes a path.
    if (!isPictureFileName(fileName)) {
        engine::logWarning("korvane: a promoted picture with an unusable name was not saved");
        return;
    }
    // The content must be a PNG whatever the extension says: a name ending in ".jpg" is accepted
    // by isPictureFileName, but its bytes are saved only if they form a PNG.
    if (!isAcceptablePicture(bytes)) {
        Krlog::e("Error create file from data");
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string folder = pictureFolder();
    struct stat info;
    if (::lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        engine::logWarning("korvane: the picture folder is not a folder; nothing saved");
        return;
    }
    std::string path = folder + fileName;
    size_t oldSize = 0;
    if (!mayReplace(path, oldSize)) {
        engine::logWarning("korvane: %s is not a picture; it was left as it is", fileName.c_str());
        return;
    }
    size_t held = folderBytes(folder);
    // The file about to be replaced does not count against the budget. With 900 bytes held, 100 of
    // them in the old file, a new picture of 150 is judged as 950 and not 1050. The minimum keeps
    // the unsigned subtraction from wrapping if the two sizes disagree.
    held -= std::min(oldSize, held);
    if (held + bytes.size() > PICTURE_CACHE_BUDGET) {
        engine::logWarning("korvane: the picture cache is full; %s was not saved",
                           fileName.c_str());
        return;
    }
    // The folder is created only after the checks have passed, so a refused picture leaves no
    // empty folder behind.
    files->createDirectory(folder);
    files->writeDataToFile(engine::Data(bytes.begin(), bytes.end()), path);
}

bool KrZovoDozoda::isLoadedComplete() const {
    // Without _answered a start with nothing pending would look finished before the first reply. A
    // code of -1, from the last picture or from the game's own request, also ends the wait, even
    // with pictures still pending.
    return (_answered && _pendingPictures < 1) || _lastPictureCode == -1 ||
           KrGame::getInstance()->getResponseCode() == -1;
}

// Accepts an address only if it starts with the upload prefix and the rest is a plain file name.
// After the prefix, "a.png" gives "a.png", while "sub/a.png" and "a.png?x=1" give an empty string
// because '/' and '?' are not allowed characters.
std::string KrZovoDozoda::getFileNameFromUrl(const std::string& address) const {
    std::string prefix = KrSettings::pictureUploadPrefix();
    if (address.size() < prefix.size() || address.compare(0, prefix.size(), prefix) != 0) return "";
    std::string name = address.substr(prefix.size());
    return isPictureFileName(name) ? name : "";
}

bool KrZovoDozoda::isFileExist(const std::string& fileName) const {
    // An empty name fails this test, so getFilePathFromUrl can pass on the result for a refused
    // address without checking it first.
    if (!isPictureFileName(fileName)) return false;
    return engine::FileUtils::getInstance()->isFileExist(pictureFolder() + fileName);
}

std::string KrZovoDozoda::getFilePathFromUrl(const std::string& address) const {
    std::string fileName = getFileNameFromUrl(address);
    if (!isFileExist(fileName)) return "";
    return pictureFolder() + fileName;
}

// Returns null when the picture is not on disk, and the interstitial builders take that as the
// sign to leave the app out.
engine::Sprite* KrZovoDozoda::getSpriteFromUrl(const std::string& address) const {
    std::string path = getFilePathFromUrl(address);
    if (path.empty()) return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(path);
    // A later picture under the same name must be read afresh.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    return sprite;
}

KrAppData* KrZovoDozoda::getAppDataAt(int index) const {
    // Accepts -1, the "nothing to choose" result of chooseAmong, so callers can pass a drawn index
    // straight in and test only for null.
    if (index < 0 || index >= getTotalAppLink()) return nullptr;
    return _apps[static_cast<size_t>(index)].get();
}

// The first match wins if the answer lists a package twice. The touch handlers depend on the null
// result when the app has vanished from a newer list.
KrAppData* KrZovoDozoda::getAppDataByPackageName(const std::string& package) const {
    for (const auto& app : _apps)
        if (app->package == package) return app.get();
    return nullptr;
}

// ---- Choice, links and install rewards ----

bool KrZovoDozoda::isAppInstalled(const KrAppData* app) const {
    // Null counts as not installed, which lets the touch handlers pass on a failed lookup
    // unchecked.
    return app && KrPlatform::isAppInstalled(app->package);
}

// Collects positions in _apps, valid until the next answer replaces the list. For interstitials
// only the presence of an address is checked, not that its picture has been saved, so
// getMoreGameInters can still come back empty-handed.
std::vector<int> KrZovoDozoda::candidates(bool needInterstitial) const {
    std::vector<int> found;
    for (int i = 0; i < getTotalAppLink(); ++i) {
        const KrAppData* app = _apps[static_cast<size_t>(i)].get();
        if (isAppInstalled(app)) continue;
        if (needInterstitial && app->interstitial.empty()) continue;
        found.push_back(i);
    }
    return found;
}

// The first candidate wins on a draw of 0 to 50 out of 0 to 100; otherwise one of the others,
// evenly.
int KrZovoDozoda::chooseAmong(const std::vector<int>& found) const {
    if (found.empty()) return -1;
    // _random, when set, replaces the engine's generator, which makes the choice repeatable.
    auto draw = [this](int min, int max) {
        return _random ? _random(min, max) : engine::random(min, max);
    };
    int r = draw(0, 100);
    // A single candidate must be taken here, since the second draw would otherwise ask for a
    // number from 1 to 0. With candidates {0, 2, 5}, a first draw of 40 returns 0; a draw of 70
    // followed by k = 2 returns 5.
    if (r <= 50 || found.size() == 1) {
        Krlog::v("get app with name: %s", _apps[static_cast<size_t>(found[0])]->name.c_str());
        return found[0];
    }
    int k = draw(1, static_cast<int>(found.size()) - 1);
    return found[static_cast<size_t>(k)];
}

int KrZovoDozoda::getRandomAppIndex() const {
    return chooseAmong(candidates(false));
}

int KrZovoDozoda::getRandomAppIndexInter() const {
    return chooseAmong(candidates(true));
}

KrAppData* KrZovoDozoda::getAppData() const {
    std::vector<int> found = candidates(false);
    for (int index : found) Krlog::v("get app with name: %s", _apps[size_t(index)]->name.c_str());
    return getAppDataAt(chooseAmong(found));
}

// Builds an attribution link when the game asks for it and the plain store link otherwise. The
// package goes into the address unchanged, which relies on the name check that handleAppData makes
// before storing a record.
std::string KrZovoDozoda::getAppLinkUrl(const KrAppData* app) const {
    if (!app) return "";
    if (KrGame::getInstance()->isAppflyer()) {
        const KrSettings::Values& settings = KrSettings::get();
        return "https://" + settings.attributionHost + "/" + app->package +
               "?pid=" + settings.appName;
    }
    return KrPlatform::storeLink(app->package);
}

void KrZovoDozoda::openOtherApp(const KrAppData* app) const {
    // This is where the null from a failed package lookup ends up, so a tap on a view left over
    // from an older list does nothing. The name is checked again because callers may pass a record
    // of their own.
    if (!app || !KrPlatform::isValidPackageName(app->package)) return;
    if (isAppInstalled(app))
        KrPlatform::openOtherApp(app->package);
    else
        engine::UrlOpener::open(getAppLinkUrl(app));
}

bool KrZovoDozoda::isReceivedRewardApp(const std::string& package, bool defaultValue) const {
    // The key must stay identical to the one in setReceivedRewardApp and unchanged between
    // releases, otherwise apps already rewarded would be offered again.
    return engine::UserDefault::getInstance()->getBoolForKey(package + "received", defaultValue);
}

void KrZovoDozoda::setReceivedRewardApp(const std::string& package, bool value) {
    engine::UserDefault::getInstance()->setBoolForKey(package + "received", value);
}

// ---- Views ----

namespace {

const engine::Color3B kPressedTint(100, 100, 100);
const std::string kDownloadCheckKey = "schedule_download";
constexpr int kMarkerTagBase = 111;
constexpr float kMarkerStep = 30.0f;
constexpr int kFrameTimelineTag = 0x4b52;

// Accepts null and passes it on, as childAs does, so lookups can be chained and checked once at
// the end. A direct child wins over the result of findChildByName.
engine::Node* child(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (engine::Node* direct = node->getChildByName(name)) return direct;
    return node->findChildByName(name);
}

template <typename T>
T* childAs(engine::Node* node, const std::string& name) {
    return dynamic_cast<T*>(child(node, name));
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

void setVisible(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node)) label->setString(text);
}

bool loadIcon(engine::Node* node, const std::string& path) {
    auto* view = dynamic_cast<engine::ui::ImageView*>(node);
    // False means the node is no image view, the path is empty or the texture did not load; in the
    // first two cases the node is left untouched.
    return view && !path.empty() && view->loadTexture(path);
}

// Counts characters, not bytes: a name with accents is cut after its 25th character, never
// inside one.
std::string shortName(const std::string& name) {
    constexpr size_t kShown = 25;
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx; skipping them
        // makes the counter advance once per character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        // The comparison uses the count before the increment, so it holds at the first byte of the
        // 26th character, which is where the cut belongs.
        if (characters++ == kShown) return name.substr(0, i) + "...";
    }
    // A name of exactly 25 characters gets the dots as well; with 24 or fewer it is returned
    // unchanged.
    return characters == kShown ? name + "..." : name;
}

}  // namespace

std::string KrZovoDozoda::orientationPath(const std::string& file) const {
    // The folder names have to match the resource folders letter for letter, "lanscape" included.
    return std::string("korvane/") + (_landscape ? "lanscape/" : "portrait/") + file;
}

engine::Node* KrZovoDozoda::createNodeWithResolution(const std::string& file) const {
    return engine::LayoutReader::createNode(orientationPath(file));
}

engine::Timeline* KrZovoDozoda::creatTimeLineWithResolution(const std::string& file) const {
    return engine::LayoutReader::createTimeline(orientationPath(file));
}

std::string KrZovoDozoda::rewardText() const {
    return "+" + std::to_string(_rewardAmount);
}

// Darkens the widget while it is pressed and opens the app on release. The package is captured by
// value and looked up at the tap, so the handler stays usable after a new answer has replaced the
// records.
void KrZovoDozoda::addTintTouch(engine::ui::Widget* widget, const std::string& package) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [widget, package](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            using Type = engine::ui::Widget::TouchEventType;
            if (type == Type::BEGAN || type == Type::MOVED) {
                widget->setColor(kPressedTint);
            } else {
                // Reached for a cancelled touch as well as a finished one, so the tint does not
                // stick when the touch is taken away; only a finished one opens the app.
                widget->setColor(engine::Color3B::WHITE);
                if (type == Type::ENDED) {
                    KrZovoDozoda* self = KrZovoDozoda::getInstance();
                    self->openOtherApp(self->getAppDataByPackageName(package));
                }
            }
        });
}

void KrZovoDozoda::addPlainTouch(engine::ui::Widget* widget, const std::string& package) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([package](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        KrZovoDozoda* self = KrZovoDozoda::getInstance();
        self->openOtherApp(self->getAppDataByPackageName(package));
    });
}

// Handles both stages of the install reward. A tap on an app that is not installed opens it in the
// store and starts a repeating check; once the app is found, the item switches to its reward look.
// The next tap then finds the app installed, runs the reward callback, records the package as
// received and hides the item.
void KrZovoDozoda::addRewardTouch(engine::ui::Widget* widget, engine::Node* item,
                                  const std::string& package, const std::string& rewardLabel,
                                  bool stopWhenRewarded) {
    if (!widget || !item) return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([widget, item, package, rewardLabel, stopWhenRewarded](
                                      engine::Ref*, engine::ui::Widget::TouchEventType type) {
        using Type = engine::ui::Widget::TouchEventType;
        if (type == Type::BEGAN || type == Type::MOVED) {
            widget->setColor(kPressedTint);
            return;
        }
        widget->setColor(engine::Color3B::WHITE);
        if (type != Type::ENDED) return;
        KrZovoDozoda* self = KrZovoDozoda::getInstance();
        KrAppData* app = self->getAppDataByPackageName(package);
        if (self->isAppInstalled(app)) {
            if (self->_installRewardCallback) self->_installRewardCallback();
            self->setReceivedRewardApp(package, true);
            item->setVisible(false);
            return;
        }
        self->openOtherApp(app);
        // The check belongs to the item, whose children it changes, and runs every half second
        // under a fixed key, by which it can be stopped.
        item->schedule(
            [item, package, rewardLabel, stopWhenRewarded](float) {
                KrZovoDozoda* zovo = KrZovoDozoda::getInstance();
                if (!zovo->isAppInstalled(zovo->getAppDataByPackageName(package))) return;
                setVisible(child(item, "image_download"), false);
                setVisible(child(item, "image_reward"), true);
                setText(child(item, rewardLabel), zovo->rewardText());
                // With stopWhenRewarded false the check goes on repeating and sets the same
                // pictures and text again, which changes nothing visible.
                if (stopWhenRewarded) item->unschedule(kDownloadCheckKey);
            },
            0.5f, kDownloadCheckKey);
    });
}

void KrZovoDozoda::slideIn(engine::Node* frame) {
    frame->setVisible(true);
    engine::Timeline* timeline = creatTimeLineWithResolution("moregame_listview_default.csb");
    if (!timeline) return;
    // The timeline has to run on the frame before play can move anything. If its file is missing,
    // the frame has already been made visible and simply appears without motion.
    frame->runAction(timeline);
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const char* animation = nullptr;
    if (_landscape) {
        float x = frame->getPositionX();
        // The frame slides in from the nearer edge: on a screen 1280 wide, x = 200 is below 640
        // and picks "in_left". A frame exactly in the middle matches neither test and appears
        // without animation.
        if (x < visible.width / 2) animation = "in_left";
        if (x > visible.width / 2) animation = "in_right";
    } else {
        float y = frame->getPositionY();
        if (y > visible.height / 2) animation = "in_top";
        if (y < visible.height / 2) animation = "in_bottom";
    }
    if (animation) timeline->play(animation, false);
}

engine::Node* KrZovoDozoda::getMoreGameListViewIconDefault() {
    engine::Node* frame = createNodeWithResolution("moregame_listview_default.csb");
    if (!frame) frame = engine::Node::create();  // a missing layout still gives the caller a node
    engine::Node* image = child(frame, "image");
    engine::Node* list = getMoreGameListViewIcon();
    if (image && list) {
        list->setPosition(centreOf(image));
        image->addChild(list);
    }
    // The frame stays hidden for a moment because slideIn chooses its direction from the frame's
    // position, and the caller can set that only after this method has returned.
    frame->setVisible(false);
    frame->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.05f),
        engine::CallFunc::create([frame] { KrZovoDozoda::getInstance()->slideIn(frame); })));
    return frame;
}

engine::Node* KrZovoDozoda::getMoreGameListViewIcon() {
    engine::Node* root = createNodeWithResolution("moregame_listview.csb");
    if (!root) return engine::Node::create();
    auto* item = childAs<engine::ui::Widget>(root, "icon");
    auto* list = childAs<engine::ui::ListView>(root, "listview");
    if (!item || !list) return root;
    for (const auto& app : _apps) {
        if (isAppInstalled(app.get())) continue;
        std::string path = getFilePathFromUrl(app->moreIcon);
        if (path.empty()) continue;
        // The icon from the layout serves as a model: each app gets a clone, and the model is
        // taken out after the loop so that it does not show beside the list.
        engine::ui::Widget* copy = item->clone();
        engine::Node* image = child(copy, "image");
        loadIcon(image, path);
        addTintTouch(dynamic_cast<engine::ui::Widget*>(image), app->package);
        list->pushBackCustomItem(copy);
    }
    item->removeFromParent();
    return root;
}

engine::Node* KrZovoDozoda::getMoreGameIntersDefault() {
    engine::Node* frame = createdDefaultNodeByLayoutFile("moregame_inters_default.csb");
    engine::Node* image = child(frame, "image");
    // Null when there is no candidate or its picture is not saved; the caller then still receives
    // the frame, only without a promotion in it.
    engine::Node* promotion = getMoreGameInters();
    if (image && promotion) {
        promotion->setPosition(centreOf(image));
        image->addChild(promotion);
    }
    return frame;
}

engine::Node* KrZovoDozoda::getMoreGameInters() {
    KrAppData* app = getAppDataAt(getRandomAppIndexInter());
    if (!app) return nullptr;
    engine::Node* root = createNodeWithResolution("moregame_inters.csb");
    // The lookup accepts a null root, so a missing layout and a missing panel are both caught by
    // the one test below.
    auto* panel = childAs<engine::ui::Widget>(root, "panel");
    if (!panel) return nullptr;
    engine::Sprite* sprite = getSpriteFromUrl(app->interstitial);
    if (!sprite) return nullptr;
    sprite->setPosition(centreOf(panel));
    panel->addChild(sprite);
    addPlainTouch(panel, app->package);
    return root;
}

// Loads a frame with its opening animation and wires up its close button, for the builders that
// put content into it. It always returns a node: an empty one if the layout is missing, and the
// frame without a close handler if there is no button.
engine::Node* KrZovoDozoda::createdDefaultNodeByLayoutFile(const std::string& file) {
    engine::Node* frame = createNodeWithResolution(file);
    if (!frame) return engine::Node::create();
    if (engine::Timeline* timeline = creatTimeLineWithResolution(file)) {
        // Found again by tag when the frame closes: a handler holding the timeline would keep
        // the frame alive through the nodes the timeline animates.
        timeline->setTag(kFrameTimelineTag);
        frame->runAction(timeline);
        if (_playIn) timeline->play("in", false);
    }
    if (!_playIn) setVisible(child(frame, "Panel"), false);
    auto* close = dynamic_cast<engine::ui::Widget*>(child(child(frame, "image"), "btn_close"));
    if (!close) return frame;
    // Content is added to the same image later at the default order, so the raised order keeps the
    // button above it.
    close->setLocalZOrder(5);
    close->setTouchEnabled(true);
    close->addTouchEventListener([frame, close](engine::Ref*,
                                                engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        KrZovoDozoda* self = KrZovoDozoda::getInstance();
        // The callback is taken out of the field before it is called, so it runs once, and a new
        // one set from inside the callback is not wiped afterwards.
        Callback callback = std::move(self->_closeCallback);
        self->_closeCallback = nullptr;
        if (callback) callback();
        // Disabled at once, so further taps during the 0.3 seconds before removal cannot start the
        // closing steps again. That delay leaves time for the "out" animation.
        close->setEnabled(false);
        auto* timeline = dynamic_cast<engine::Timeline*>(frame->getActionByTag(kFrameTimelineTag));
        if (self->_playIn && timeline) timeline->play("out", false);
        frame->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::RemoveSelf::create()));
    });
    return frame;
}

// Content may be null, which gives a frame with just the description. If the layout has no "image"
// node, the content is not attached anywhere.
engine::Node* KrZovoDozoda::framed(const std::string& frameFile, engine::Node* content,
                                   float yOffset) {
    engine::Node* frame = createdDefaultNodeByLayoutFile(frameFile);
    engine::Node* image = child(frame, "image");
    if (image) {
        setText(child(image, "lb_desc"), _description);
        if (content) {
            content->setPosition(centreOf(image) + engine::Vec2(0, yOffset));
            image->addChild(content);
        }
    }
    return frame;
}

void KrZovoDozoda::addPageMarkers(engine::Node* root, engine::Node* pageView, int pages,
                                  float centre) {
    // The outlined dot is the model for one marker per page, and the full dot is moved onto the
    // marker of the current page. Both must have the same parent, because positions are copied
    // between them without conversion.
    engine::Node* outline = child(root, "circle_outline");
    engine::Node* full = child(root, "circle_full");
    if (!outline || !full) return;
    outline->setColor(_pageDotColor);
    full->setColor(_pageDotColor);
    engine::Node* parent = outline->getParent();
    for (int page = 0; page < pages; ++page) {
        engine::Node* marker = engine::ui::cloneNodeTree(outline);
        // The name is cleared so that a later search for "circle_outline" does not find a clone;
        // markers are found by tag instead, 111 for page 0, 112 for page 1 and so on.
        marker->setName("");
        marker->setTag(kMarkerTagBase + page);
        // centre is the page number that lands at x = 0. With three pages and centre 1 the markers
        // stand at -30, 0 and 30.
        marker->setPosition((float(page) - centre) * kMarkerStep, outline->getPositionY());
        parent->addChild(marker);
    }
    engine::Node* first = parent->getChildByTag(kMarkerTagBase);
    // With no pages there is no first marker, so the full dot stays where the layout put it.
    if (first) full->setPosition(first->getPosition());
    // A single page needs no indicator, so both the full dot and its marker are hidden.
    if (pages == 1) {
        full->setVisible(false);
        setVisible(first, false);
    }
    if (auto* view = dynamic_cast<engine::ui::PageView*>(pageView)) {
        view->addEventListener([view, full, parent](engine::Ref*, engine::ui::PageView::EventType) {
            engine::Node* marker =
                parent->getChildByTag(kMarkerTagBase + int(view->getCurrentPageIndex()));
            if (marker) full->setPosition(marker->getPosition());
        });
    }
    outline->removeFromParent();
}

engine::Node* KrZovoDozoda::getMoreGamePageViewInters() {
    if (_apps.empty()) return nullptr;
    engine::Node* root = createNodeWithResolution("moregame_pageview_inters.csb");
    auto* view = childAs<engine::ui::PageView>(root, "pageview");
    auto* panel = childAs<engine::ui::Widget>(view, "panel");
    if (!view || !panel) return root;
    // Holds a reference to the panel, since removeAllPages below would otherwise release the model
    // before it is cloned.
    engine::RefPtr<engine::ui::Widget> model(panel);
    view->removeAllPages();
    int pages = 0;
    for (const auto& app : _apps) {
        engine::Sprite* sprite = getSpriteFromUrl(app->interstitial);
        if (!sprite) continue;
        engine::ui::Widget* page = model->clone();
        sprite->setPosition(centreOf(page));
        page->addChild(sprite);
        addPlainTouch(page, app->package);
        view->addPage(page);
        ++pages;
    }
    addPageMarkers(root, view, pages, float(getTotalAppLink() / 2));
    return root;
}

// Builds the paged icon grid for both the plain and the reward view. The flag shifts the grid
// slightly, filters out rewarded apps and selects the touch handler.
engine::Node* KrZovoDozoda::buildIconPages(const std::string& file, bool rewardView) {
    engine::Node* root = createNodeWithResolution(file);
    if (!root) return nullptr;
    auto* view = childAs<engine::ui::PageView>(root, "pageview");
    auto* panel = childAs<engine::ui::Widget>(view, "panel");
    engine::Node* icon = child(root, "icon");
    if (!view || !panel || !icon) return root;
    // Page and icon are both taken out of the tree below, so these references keep them alive as
    // models until the method ends.
    engine::RefPtr<engine::ui::Widget> pageModel(panel);
    engine::RefPtr<engine::Node> itemModel(icon);
    view->removeAllPages();
    icon->removeFromParent();

    const int columns = _landscape ? 4 : 3;
    const int perPage = _landscape ? 8 : 9;
    const engine::Vec2 first = _landscape ? engine::Vec2(95, rewardView ? 290 : 300)
                                          : engine::Vec2(125, rewardView ? 505 : 525);
    // Rewarded apps are filtered out before slots are numbered, so they leave no gaps. The
    // pointers are used only within this call, while the list cannot change.
    std::vector<const KrAppData*> shown;
    for (const auto& app : _apps)
        if (!rewardView || !isReceivedRewardApp(app->package, false)) shown.push_back(app.get());

    engine::ui::Widget* page = nullptr;
    int pages = 0;
    for (size_t slotIndex = 0; slotIndex < shown.size(); ++slotIndex) {
        int inPage = int(slotIndex) % perPage;
        // A new page starts before the picture is checked, so an app without a saved picture still
        // takes its slot and can even leave a page empty.
        if (inPage == 0) {
            page = pageModel->clone();
            view->addPage(page);
            ++pages;
        }
        const KrAppData* app = shown[slotIndex];
        std::string path = getFilePathFromUrl(app->moreIcon);
        if (path.empty()) continue;  // the slot stays empty
        engine::Node* item = engine::ui::cloneNodeTree(itemModel.get());
        // Slots run left to right and then down. In landscape, slot 13 is place 5 on the second
        // page, so column 1 and row 1: x = 95 + 170 = 265, y = 300 - 185 = 115 in the plain view.
        item->setPosition(first.x + float(inPage % columns) * 170.0f,
                          first.y - float(inPage / columns) * 185.0f);
        page->addChild(item);
        engine::Node* image = child(item, "image");
        loadIcon(image, path);
        bool installed = isAppInstalled(app);
        auto* widget = dynamic_cast<engine::ui::Widget*>(image);
        if (rewardView) {
            setVisible(child(item, "image_download"), !installed);
            setVisible(child(item, "image_reward"), installed);
            if (installed)
                setText(child(item, "lb_reward"), rewardText());
            else if (image)
                image->setOpacity(220);
            addRewardTouch(widget, item, app->package, "lb_reward", true);
        } else {
            if (installed)
                setVisible(child(item, "image_download"), false);
            else if (image)
                image->setOpacity(200);
            addTintTouch(widget, app->package);
        }
    }
    float centre = float(int(shown.size()) / perPage) / 2.0f;
    addPageMarkers(root, view, pages, centre);
    return root;
}

engine::Node* KrZovoDozoda::getMoreGamePageViewIcon() {
    return buildIconPages("moregame_pageview_icon.csb", false);
}

engine::Node* KrZovoDozoda::getMoreGamePageViewReward() {
    return buildIconPages("moregame_reward.csb", true);
}

engine::Node* KrZovoDozoda::getMoreGameListViewReward() {
    engine::Node* root = createNodeWithResolution("moregame_reward_list.csb");
    if (!root) return nullptr;
    auto* list = childAs<engine::ui::ListView>(root, "listview");
    auto* model = childAs<engine::ui::Widget>(root, "item");
    if (!list || !model) return root;
    for (const auto& app : _apps) {
        if (isReceivedRewardApp(app->package, false)) continue;
        std::string path = getFilePathFromUrl(app->moreIcon);
        if (path.empty()) continue;
        engine::ui::Widget* item = model->clone();
        loadIcon(child(item, "image"), path);
        setText(child(item, "lb_name"), shortName(app->name));
        bool installed = isAppInstalled(app.get());
        setVisible(child(item, "image_download"), !installed);
        setVisible(child(item, "image_reward"), installed);
        setText(child(item, "lb_cta"), installed ? rewardText() : "Install");
        // The row is passed both as the touched widget and as the item, so the whole row reacts,
        // darkens and disappears once rewarded. The label is "lb_cta", where the reward text
        // replaces "Install" after the check finds the app.
        addRewardTouch(item, item, app->package, "lb_cta", false);
        list->pushBackCustomItem(item);
    }
    list->addEventListener([](engine::Ref*, engine::ui::ScrollView::EventType type) {
        engine::logDebug("promotion list scrolled: %d", static_cast<int>(type));
    });
    model->removeFromParent();
    return root;
}

engine::Node* KrZovoDozoda::getMoreGameListViewRewardWithNativeAd() {
    engine::Node* root = getMoreGameListViewReward();
    KrAdsManager* ads = KrAdsManager::getInstance();
    auto* list = childAs<engine::ui::ListView>(root, "listview");
    // The lookup also covers a null root from the missing layout, which is then returned as it is.
    // Without a loaded ad the list stays a plain reward list.
    if (!list || !ads->getNativeAd("default")) return root;
    engine::Node* layout = engine::LayoutReader::createNode("korvane/ads_native_1.csb");
    auto* item = childAs<engine::ui::Widget>(layout, "item");
    if (!item) return root;
    // Keeps the row alive between leaving its layout and entering the list, when no parent holds
    // it.
    engine::RefPtr<engine::ui::Widget> held(item);
    item->removeFromParent();
    list->insertCustomItem(item, 0);
    ads->setNativeAdPositionWithNode(item, "default", 1);
    // The ad is placed a second time because getMoreGameListViewRewardDefault moves the list into
    // its frame only after this method returns, so the first placement used an earlier position.
    item->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f), engine::CallFunc::create([item] {
            KrAdsManager::getInstance()->setNativeAdVisible(true);
            KrAdsManager::getInstance()->setNativeAdPositionWithNode(item, "default", 1);
        })));
    list->addEventListener([list, item](engine::Ref*, engine::ui::ScrollView::EventType) {
        KrAdsManager* manager = KrAdsManager::getInstance();
        // The container's x falls as the list scrolls, and the ad is hidden once less than 20
        // units of its row remain. For a row 300 wide, -280 still shows the ad and -281 hides it.
        if (list->getInnerContainerPosition().x < -(item->getContentSize().width - 20)) {
            manager->setNativeAdVisible(false);
        } else {
            manager->setNativeAdVisible(true);
            manager->setNativeAdPositionWithNode(item, "default", 1);
        }
    });
    return root;
}

engine::Node* KrZovoDozoda::getMoreGameListViewRewardDefault() {
    // Read once and captured below, so closing the frame acts on the same choice that built the
    // list, even if the setting changes meanwhile.
    bool native = KrGame::getInstance()->isRewardMoreGameNative();
    engine::Node* list =
        native ? getMoreGameListViewRewardWithNativeAd() : getMoreGameListViewReward();
    engine::Node* frame = framed("moregame_reward_list_default.csb", list, -40);
    // Hides the ad when the frame closes, since it is controlled through KrAdsManager and not
    // through the frame. This replaces a close callback set earlier, so a caller wanting its own
    // must set it after this call.
    _closeCallback = [native] {
        if (native) KrAdsManager::getInstance()->setNativeAdVisible(false);
    };
    return frame;
}

engine::Node* KrZovoDozoda::getMoreGamePageViewRewardDefault() {
    return framed("moregame_reward_default.csb", getMoreGamePageViewReward(), 0);
}

engine::Node* KrZovoDozoda::getMoreGamePageViewIconDefault() {
    return framed("moregame_pageview_icon_default.csb", getMoreGamePageViewIcon(), 0);
}

engine::Node* KrZovoDozoda::getMoreGamePageViewIntersDefault() {
    return framed("moregame_pageview_inters_default.csb", getMoreGamePageViewInters(), 0);
}

engine::Node* KrZovoDozoda::getMoreIcon() {
    KrAppData* app = getAppDataAt(getRandomAppIndex());
    // Null is a normal result, so callers must test for it: it covers no candidate, a picture not
    // saved yet and a layout without the expected nodes. Another app is not tried when the drawn
    // one has no picture.
    if (!app) return nullptr;
    std::string path = getFilePathFromUrl(app->moreIcon);
    if (path.empty()) return nullptr;
    engine::Node* root = engine::LayoutReader::createNode("korvane/moregame_icon.csb");
    engine::Node* image = child(child(root, "node"), "image");
    if (!image) return nullptr;
    loadIcon(image, path);
    addPlainTouch(dynamic_cast<engine::ui::Widget*>(image), app->package);
    return root;
}

engine::Node* KrZovoDozoda::getMoreIconDefault() {
    KrAppData* app = getAppDataAt(getRandomAppIndex());
    if (!app) return nullptr;
    std::string path = getFilePathFromUrl(app->moreIcon);
    if (path.empty()) return nullptr;
    const std::string file = "korvane/moregame_icon_default.csb";
    engine::Node* root = engine::LayoutReader::createNode(file);
    engine::Node* image = child(child(root, "node"), "image");
    if (!image) return nullptr;
    loadIcon(image, path);
    addPlainTouch(dynamic_cast<engine::ui::Widget*>(image), app->package);
    if (engine::Timeline* timeline = engine::LayoutReader::createTimeline(file)) {
        root->runAction(timeline);
        timeline->play("in", true);
    }
    return root;
}

// Fills a node supplied by the caller instead of loading a layout. The four children are checked
// before anything is changed, so a false result leaves the node as it was. "callToAction" must
// exist, but its text is left alone.
bool KrZovoDozoda::fetchMoreGameDataToNode(engine::Node* node) {
    auto* icon = childAs<engine::ui::ImageView>(node, "icon");
    auto* headline = childAs<engine::ui::Text>(node, "headline");
    auto* button = childAs<engine::ui::Button>(node, "button");
    auto* callToAction = childAs<engine::ui::Text>(node, "callToAction");
    if (!icon || !headline || !button || !callToAction) {
        Krlog::e("can be fetch to structure of node");
        return false;
    }
    KrAppData* app = getAppDataAt(getRandomAppIndex());
    if (!app) return false;
    // The result is not checked: if the picture is not saved yet, the icon keeps its present
    // texture and the method still returns true.
    loadIcon(icon, getFilePathFromUrl(app->moreIcon));
    headline->setString(app->name);
    addPlainTouch(button, app->package);
    return true;
}
