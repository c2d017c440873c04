#pragma once

// Advert control: banner, interstitial and rewarded video.
class KrAdsManager {
public:
    static KrAdsManager* getInstance();

    void setBannerVisible(bool visible);
    bool isBannerVisible() const { return _bannerVisible; }

private:
    KrAdsManager() = default;
    bool _bannerVisible = false;
};
