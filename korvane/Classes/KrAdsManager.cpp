#include "KrAdsManager.h"

#include "engine/base/Log.h"

KrAdsManager* KrAdsManager::getInstance() {
    static KrAdsManager* instance = new KrAdsManager();
    return instance;
}

void KrAdsManager::setBannerVisible(bool visible) {
    _bannerVisible = visible;
    engine::logInfo("ads: banner %s", visible ? "shown" : "hidden");
}
