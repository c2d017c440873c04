#pragma once
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "KrNativeAdData.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}

// The game's only access to adverts. The ad networks live in the app's Java part; this class
// picks one of two networks (AdMob or MoPub, by a switch the remote configuration may turn),
// hands the Java part the unit ids once, and turns the game's wishes into bridge messages. The
// ends of an interstitial and of a rewarded video come back through bridge selectors of the
// group "KrAdsManager". A unit id of 4 characters or fewer counts as unset and silences the
// banner and interstitial operations of its network.
class KrAdsManager {
public:
    using DismissCallback = std::function<void()>;
    using RewardCallback = std::function<void(bool isComplete, int rewardValue)>;

    // The first call also sends "setUpAdsNetworkId".
    static KrAdsManager* getInstance();
    static void resetForTest();

    void setUpAdsNetworkId();
    void setAdmobEnable(bool enabled);
    bool isAdmobEnabled() const { return _admobEnabled; }

    void setBannerVisible(bool visible);
    void showBanner();
    void hideBanner();
    void loadBanner();
    void loadInterstitial(const std::string& id);
    // A non-empty callback replaces the kept one and runs once when the advert is closed.
    void showInterstitial(const DismissCallback& callback);
    void loadRewardAd(const std::string& id);
    bool isRewardAdReady();
    void showRewardAd(const RewardCallback& callback);
    void showVungleAds(const RewardCallback& callback);
    bool isVungleAdsPlayed();
    void showChartBoostHome();
    // The remote configuration's answer: parsed, nothing kept.
    void handleAppData(const std::string& text);
    // The same from an answer parsed already; the advert switch arrives through `setAdmobEnable`.
    void handleAppData(const rapidjson::Value& root);

    void loadAdmobBanner();
    void showAdmobBanner();
    void hideAdmobBanner();
    void loadMopubBanner();
    void showMopubBanner();
    void hideMopubBanner();
    void loadAdmobInters(const std::string& id);
    void showAdmobInters();
    void loadMopubInters(const std::string& id);
    void showMopubInters();

    // Selector handlers.
    void interstitialDidDismissScreenComplete(engine::Node* node, const engine::Value& value);
    void showRewardAdComplete(engine::Node* node, const engine::Value& value);
    void showVungleAdsComplete(engine::Node* node, const engine::Value& value);

    // Native adverts, by placement name.
    void loadNativeAd(const std::string& id, const std::string& name);
    void loadAdmobNative(const std::string& id, const std::string& name);
    void loadFacebookNative();
    void loadNativeSuccess(engine::Node* node, const engine::Value& value);
    bool isNativeAdAvailable(const std::string& name) const;
    const KrNativeAdData* getNativeAd(const std::string& name) const;
    // Fills the node's "panel", "button", "callToAction", "headline", "body", "icon" and "image"
    // (each optional) and tells the Java part where they are ("createNativeAd").
    void setNativeAdPositionWithNode(engine::Node* node, const std::string& name, float scale);
    void setNativeAdVisible(bool visible);

    virtual ~KrAdsManager() = default;

private:
    KrAdsManager();
    // Re-sends the ids first while they are not marked sent.
    void sendWithIds(const char* method, const engine::Value& params);

    std::string _admobBannerId;
    std::string _admobInterstitialId;
    std::string _admobRewardId;
    std::string _admobNativeId;
    // A newer report under a name frees the older advert.
    std::map<std::string, std::unique_ptr<KrNativeAdData>> _nativeAds;
    std::string _mopubBannerId;
    std::string _mopubInterstitialId;
    bool _admobEnabled = true;
    bool _idsSent = false;
    DismissCallback _dismissCallback;
    RewardCallback _rewardCallback;
    RewardCallback _vungleCallback;  // no operation fills it
};
