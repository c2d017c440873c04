/*
 * Turns advert wishes into named bridge messages and takes the answers back through one-shot
 * selectors. The general operations read _admobEnabled at the moment of the call and pass on to
 * the AdMob or MoPub variant; the banner and interstitial variants drop the wish when their
 * configured id is unset and otherwise send through sendWithIds. Where an answer is awaited, the
 * selector is registered before the message goes out, and its handler removes it again. Native
 * adverts take two steps: a load, whose report fills _nativeAds by name, and then
 * setNativeAdPositionWithNode, which does nothing until that entry exists.
 */
#include "KrAdsManager.h"

#include <rapidjson/document.h>

#include "KrPlatform.h"
#include "KrSettings.h"
#include "Krlog.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Registration and removal must name the same group, so both sides use this constant.
const char* const kGroup = "KrAdsManager";

// The function-local static is built on first use, so getInstance does not depend on the order in
// which static objects of other sources are initialised.
std::unique_ptr<KrAdsManager>& slot() {
    static std::unique_ptr<KrAdsManager> instance;
    return instance;
}

// The limit is lower than the 9 used by chooseId and the constructor: an id of 7 characters counts
// as set here, yet is too short to override a configured id or to turn AdMob on at start.
bool isUnset(const std::string& id) {
    return id.size() <= 4;
}

// A caller's id of 9 characters or fewer gives way to the configured one.
const std::string& chooseId(const std::string& given, const std::string& configured) {
    // Returns a reference to one of the arguments, so the result must be used while both strings
    // are alive. An empty id from the caller is the plain way to ask for the configured one.
    return given.size() > 9 ? given : configured;
}

std::string textMember(const ValueMap& map, const char* key) {
    return engine::valueAt(map, key).asString();
}

// A child's rectangle in its parent's space, taken as centred on its position, scaled.
Value centredRect(const engine::Node* child, float scale) {
    // Half the size is taken off before scaling, so offset and size shrink or grow together. A
    // child at (100, 50) of size 40 x 20 with scale 2 gives x = (100 - 20) * 2 = 160, y = (50 -
    // 10) * 2 = 80, width 80 and height 40.
    const engine::Size& size = child->getContentSize();
    const engine::Vec2& p = child->getPosition();
    return Value(ValueMap{{"x", Value(double((p.x - size.width / 2) * scale))},
                          {"y", Value(double((p.y - size.height / 2) * scale))},
                          {"width", Value(double(size.width * scale))},
                          {"height", Value(double(size.height * scale))}});
}

// The result tells the caller whether the view now shows the advert's picture; on false the view
// is left untouched and no rectangle is reported for it.
bool loadPicture(engine::ui::ImageView* view, const std::string& path) {
    if (!view || path.empty() || !engine::FileUtils::getInstance()->isFileExist(path)) return false;
    // The Java part may have replaced the file under the same name.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    view->loadTexture(path);
    return true;
}

}  // namespace

// The ids go out after the slot is filled, not from the constructor, so a getInstance call made
// during the send would find this instance instead of building a second one.
KrAdsManager* KrAdsManager::getInstance() {
    if (!slot()) {
        slot().reset(new KrAdsManager());
        slot()->setUpAdsNetworkId();
    }
    return slot().get();
}

// Pointers from getInstance dangle after this. The next getInstance reads the settings afresh and
// sends the ids again.
void KrAdsManager::resetForTest() {
    slot().reset();
}

KrAdsManager::KrAdsManager() {
    const KrSettings::Values& settings = KrSettings::get();
    _admobBannerId = settings.admobBannerId;
    _admobInterstitialId = settings.admobInterstitialId;
    _admobRewardId = settings.admobRewardId;
    _admobNativeId = settings.admobNativeId;
    _mopubBannerId = settings.mopubBannerId;
    _mopubInterstitialId = settings.mopubInterstitialId;
    // AdMob starts enabled when at least one of the two ids has 10 characters or more. Lengths 9
    // and 9 choose MoPub, 0 and 10 choose AdMob. The banner and native ids have no say.
    _admobEnabled = !(_admobInterstitialId.size() <= 9 && _admobRewardId.size() <= 9);
}

// May be called again at will: it sends the whole set each time and does not look at _idsSent.
void KrAdsManager::setUpAdsNetworkId() {
    sendMessageWithParams(
        "setUpAdsNetworkId",
        Value(ValueMap{{"AdmobBannerId", Value(_admobBannerId)},
                       {"AdmobIntersId", Value(_admobInterstitialId)},
                       {"AdmobRewardId", Value(_admobRewardId)},
                       {"AdmobNativeId", Value(_admobNativeId)},
                       {"MopubBannerId", Value(_mopubBannerId)},
                       {"MopubIntersId", Value(_mopubInterstitialId)},
                       {"BannerPosition", Value(KrSettings::get().bannerPosition)}}));
    // Nothing clears the mark, so sendWithIds and the native loads do not repeat the ids for the
    // life of this instance.
    _idsSent = true;
}

// getInstance has normally sent the ids already. The check keeps the order, ids before any
// operation that relies on them, for an instance whose ids have not gone out.
void KrAdsManager::sendWithIds(const char* method, const Value& params) {
    if (!_idsSent) setUpAdsNetworkId();
    sendMessageWithParams(method, params);
}

// Overrides the constructor's choice without looking at the id lengths, and sends nothing itself.
// Operations called from now on go to the chosen network.
void KrAdsManager::setAdmobEnable(bool enabled) {
    _admobEnabled = enabled;
}

void KrAdsManager::setBannerVisible(bool visible) {
    if (visible)
        showBanner();
    else
        hideBanner();
}

void KrAdsManager::showBanner() {
    if (_admobEnabled)
        showAdmobBanner();
    else
        showMopubBanner();
}

void KrAdsManager::hideBanner() {
    if (_admobEnabled)
        hideAdmobBanner();
    else
        hideMopubBanner();
}

void KrAdsManager::loadBanner() {
    if (_admobEnabled)
        loadAdmobBanner();
    else
        loadMopubBanner();
}

void KrAdsManager::loadInterstitial(const std::string& id) {
    if (_admobEnabled)
        loadAdmobInters(id);
    else
        loadMopubInters(id);
}

// An empty callback leaves an earlier one and its selector in place, whereas showRewardAd replaces
// its callback even with an empty one.
void KrAdsManager::showInterstitial(const DismissCallback& callback) {
    if (callback) {
        _dismissCallback = callback;
        // The selector must be in place before the show message below, or a quick close could be
        // reported with no handler registered.
        NDKHelper::addSelector(
            kGroup, "interstitialDidDismissScreenComplete",
            [this](engine::Node* node, const Value& value) {
                interstitialDidDismissScreenComplete(node, value);
            },
            nullptr);
    }
    if (_admobEnabled)
        showAdmobInters();
    else
        showMopubInters();
}

// The caller's id is not used. AdMob's reward id went over with setUpAdsNetworkId, so its message
// is bare; MoPub's reward id is not in that set and therefore travels with each load and show.
void KrAdsManager::loadRewardAd(const std::string&) {
    if (_admobEnabled)
        sendMessageWithParams("loadAdmobReward", Value());
    else
        sendMessageWithParams(
            "loadMopubReward",
            Value(ValueMap{{"rewardId", Value(KrSettings::get().mopubRewardId)}}));
}

// A negative answer also asks for a load, so code that polls this sends a load message on each
// failed poll. The value returned is the state before that load.
bool KrAdsManager::isRewardAdReady() {
    bool ready = KrPlatform::isRewardAdReady();
    if (!ready) loadRewardAd("");
    return ready;
}

void KrAdsManager::showRewardAd(const RewardCallback& callback) {
    NDKHelper::addSelector(
        kGroup, "showRewardAdComplete",
        [this](engine::Node* node, const Value& value) { showRewardAdComplete(node, value); },
        nullptr);
    // One callback is held at a time, so a second call before the report replaces the first
    // caller's callback.
    _rewardCallback = callback;
    if (_admobEnabled)
        sendMessageWithParams("showAdmobReward", Value());
    else
        sendMessageWithParams(
            "showMopubReward",
            Value(ValueMap{{"rewardId", Value(KrSettings::get().mopubRewardId)}}));
}

void KrAdsManager::showVungleAds(const RewardCallback& callback) {
    showRewardAd(callback);
}

// Answers whether a rewarded video is ready now, with the same side effect of requesting a load
// when none is.
bool KrAdsManager::isVungleAdsPlayed() {
    return isRewardAdReady();
}

void KrAdsManager::showChartBoostHome() {
    sendMessageWithParams("showChartBoostHome", Value());
}

// Text that fails to parse is ignored. The iterative parser keeps its nesting on the heap instead
// of the call stack, so deep input cannot exhaust the stack while parsing. The inner call picks
// the other overload because a Document is a Value.
void KrAdsManager::handleAppData(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!doc.HasParseError()) handleAppData(doc);
}

void KrAdsManager::handleAppData(const rapidjson::Value&) {}

void KrAdsManager::loadAdmobBanner() {
    if (!isUnset(_admobBannerId)) sendWithIds("loadAdmobBanner", Value());
}

void KrAdsManager::showAdmobBanner() {
    if (!isUnset(_admobBannerId)) sendWithIds("showAdmobBanner", Value());
}

void KrAdsManager::hideAdmobBanner() {
    if (!isUnset(_admobBannerId)) sendWithIds("hideAdmobBanner", Value());
}

void KrAdsManager::loadMopubBanner() {
    if (!isUnset(_mopubBannerId)) sendWithIds("loadMopubBanner", Value());
}

void KrAdsManager::showMopubBanner() {
    if (!isUnset(_mopubBannerId)) sendWithIds("showMopubBanner", Value());
}

void KrAdsManager::hideMopubBanner() {
    if (!isUnset(_mopubBannerId)) sendWithIds("hideMopubBanner", Value());
}

void KrAdsManager::loadAdmobInters(const std::string& id) {
    // The configured id decides whether anything is sent: while it is unset, even a full-length id
    // from the caller has no effect.
    if (isUnset(_admobInterstitialId)) return;
    sendWithIds("loadAdmobInters",
                Value(ValueMap{{"intersId", Value(chooseId(id, _admobInterstitialId))}}));
}

void KrAdsManager::showAdmobInters() {
    if (!isUnset(_admobInterstitialId)) sendWithIds("showAdmobInters", Value());
}

void KrAdsManager::loadMopubInters(const std::string& id) {
    if (isUnset(_mopubInterstitialId)) return;
    sendWithIds("loadMopubInters",
                Value(ValueMap{{"intersId", Value(chooseId(id, _mopubInterstitialId))}}));
}

void KrAdsManager::showMopubInters() {
    if (!isUnset(_mopubInterstitialId)) sendWithIds("showMopubInters", Value());
}

void KrAdsManager::interstitialDidDismissScreenComplete(engine::Node*, const Value&) {
    // A moved-from std::function is in an unspecified state, so the member is also set to null.
    // The callback runs last, from the local copy, so it may call showInterstitial with a new
    // callback without having that registration removed here.
    DismissCallback callback = std::move(_dismissCallback);
    _dismissCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, "interstitialDidDismissScreenComplete");
    if (callback) callback();
}

// A report that is not a map drops the callback without running it, but the next video is
// requested either way.
void KrAdsManager::showRewardAdComplete(engine::Node*, const Value& value) {
    RewardCallback callback = std::move(_rewardCallback);
    _rewardCallback = nullptr;
    // Cleared before the callback runs, so that a callback that asks for the next video keeps
    // its own registration.
    NDKHelper::removeSelectorInGroup(kGroup, "showRewardAdComplete");
    if (value.getType() == Value::Type::MAP && callback) {
        const ValueMap& map = value.asValueMap();
        callback(engine::valueAt(map, "isComplete").asBool(),
                 engine::valueAt(map, "rewardValue").asInt());
    }
    // Comes after the callback, so the request for the next video follows any message the callback
    // sends.
    loadRewardAd("");
}

// Differs from showRewardAdComplete in that it requests no further load, and a report that is not
// a map ends before the log line.
void KrAdsManager::showVungleAdsComplete(engine::Node*, const Value& value) {
    RewardCallback callback = std::move(_vungleCallback);
    _vungleCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, "showVungleAdsComplete");
    if (value.getType() != Value::Type::MAP) return;
    const ValueMap& map = value.asValueMap();
    bool complete = engine::valueAt(map, "isComplete").asBool();
    Krlog::i(complete ? "video complete" : "video not complete");
    if (callback) callback(complete, engine::valueAt(map, "rewardValue").asInt());
}

void KrAdsManager::loadNativeAd(const std::string& id, const std::string& name) {
    loadAdmobNative(id, name);
}

// Unlike the banner and interstitial loads this has no check for an unset id: the message goes out
// with whatever chooseId returns.
void KrAdsManager::loadAdmobNative(const std::string& id, const std::string& name) {
    if (!_idsSent) setUpAdsNetworkId();
    NDKHelper::addSelector(
        kGroup, "loadNativeSuccess",
        [this](engine::Node* node, const Value& value) { loadNativeSuccess(node, value); },
        nullptr);
    sendMessageWithParams(
        "loadAdmobNative",
        Value(ValueMap{{"nativeId", Value(chooseId(id, _admobNativeId))}, {"name", Value(name)}}));
}

// The message carries neither id nor name; the "name" in the report decides the key under which
// the advert is kept.
void KrAdsManager::loadFacebookNative() {
    if (isUnset(_admobNativeId)) return;
    if (!_idsSent) setUpAdsNetworkId();
    NDKHelper::addSelector(
        kGroup, "loadNativeSuccess",
        [this](engine::Node* node, const Value& value) { loadNativeSuccess(node, value); },
        nullptr);
    sendMessageWithParams("loadFacebookNative", Value());
}

// The advert's texts sit in the inner "nativeAdData" map, while the placement name is read from
// the outer one. A report without usable data leaves an earlier advert under that name as it was.
void KrAdsManager::loadNativeSuccess(engine::Node*, const Value& value) {
    if (value.getType() == Value::Type::MAP) {
        const ValueMap& map = value.asValueMap();
        const Value& data = engine::valueAt(map, "nativeAdData");
        if (data.getType() != Value::Type::MAP) {
            Krlog::i("nativeAdData is null");
        } else {
            const ValueMap& fields = data.asValueMap();
            auto ad = std::make_unique<KrNativeAdData>();
            ad->headline = textMember(fields, "headline");
            ad->body = textMember(fields, "body");
            ad->callToAction = textMember(fields, "callToAction");
            ad->iconPath = textMember(fields, "iconPath");
            ad->imagePath = textMember(fields, "imagePath");
            // Replacing an entry destroys the old advert, so pointers handed out earlier by
            // getNativeAd for this name become invalid here.
            _nativeAds[textMember(map, "name")] = std::move(ad);
        }
    }
    NDKHelper::removeSelectorInGroup(kGroup, "loadNativeSuccess");
}

bool KrAdsManager::isNativeAdAvailable(const std::string& name) const {
    if (getNativeAd(name)) return true;
    Krlog::e("Please loadNativeAd before create it");
    return false;
}

// The map keeps ownership. The pointer is null for an unknown name and otherwise holds until the
// next report under the same name or the end of the manager.
const KrNativeAdData* KrAdsManager::getNativeAd(const std::string& name) const {
    auto it = _nativeAds.find(name);
    return it == _nativeAds.end() ? nullptr : it->second.get();
}

void KrAdsManager::setNativeAdPositionWithNode(engine::Node* node, const std::string& name,
                                               float scale) {
    // isNativeAdAvailable also logs the missing advert, and passing it guarantees that the pointer
    // dereferenced below is not null.
    if (!node || !isNativeAdAvailable(name)) return;
    const KrNativeAdData& ad = *getNativeAd(name);
    engine::Node* panel = node->getChildByName("panel");
    engine::Node* button = node->getChildByName("button");
    // dynamic_cast gives null both for a missing child and for one of another type, so either is
    // simply skipped further down.
    auto* callToAction = dynamic_cast<engine::ui::Text*>(node->getChildByName("callToAction"));
    auto* headline = dynamic_cast<engine::ui::Text*>(node->getChildByName("headline"));
    auto* body = dynamic_cast<engine::ui::Text*>(node->getChildByName("body"));
    auto* icon = dynamic_cast<engine::ui::ImageView*>(node->getChildByName("icon"));
    auto* image = dynamic_cast<engine::ui::ImageView*>(node->getChildByName("image"));

    ValueMap params{{"name", Value(name)}};
    engine::Director* director = engine::Director::getInstance();
    engine::Vec2 origin = director->getVisibleOrigin();
    float windowHeight = director->getWinSize().height;
    if (panel) {
        engine::Vec2 p = node->convertToWorldSpace(panel->getPosition());
        engine::Size s(panel->getContentSize().width * scale,
                       panel->getContentSize().height * scale);
        // The panel is reported in window space with y turned to count from the top, while the
        // other rectangles stay in the node's own space. With a window height of 800, origin 0,
        // p.y = 100 and a scaled height of 50, y is 800 - 100 - 50 = 650.
        params["adsize"] =
            Value(ValueMap{{"x", Value(double(p.x - origin.x))},
                           {"y", Value(double(windowHeight - p.y - s.height - origin.y))},
                           {"width", Value(double(s.width))},
                           {"height", Value(double(s.height))}});
    }
    // A rectangle is reported only if its picture was loaded, so the Java part gets no area for an
    // icon or image that is not shown.
    if (loadPicture(icon, ad.iconPath)) params["icon"] = centredRect(icon, scale);
    if (loadPicture(image, ad.imagePath)) params["image"] = centredRect(image, scale);
    if (headline) headline->setString(ad.headline);
    if (body) body->setString(ad.body);
    if (callToAction) {
        callToAction->setString(ad.callToAction);
        // Without a button there is no rectangle to report.
        if (button) params["callToAction"] = centredRect(button, scale);
    }
    // Sent even if no child was found; the message then holds just the name.
    sendMessageWithParams("createNativeAd", Value(std::move(params)));
}

// Carries no placement name, only the flag.
void KrAdsManager::setNativeAdVisible(bool visible) {
    sendMessageWithParams("setNativeAdVisible", Value(ValueMap{{"visible", Value(visible)}}));
}
