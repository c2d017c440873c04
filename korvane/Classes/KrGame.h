#pragma once
#include <memory>
#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// The game's remote configuration: fetched from the management server once per start, spread
// over the library (advert switch, promotion list, feature switches), and kept packed in the
// settings store under "vxskiifbovb" so that a start whose request fails works from the last
// good answer. The request address carries the API key: it is never logged.
class KrGame {
public:
    static constexpr int NO_RESPONSE = -1008;
    static constexpr const char* CACHE_KEY = "vxskiifbovb";
    static constexpr const char* REQUEST_TAG = "kr_moregame_data";

    static KrGame* getInstance();
    static void resetForTest();

    void requestData();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Applies one answer; false (and nothing changed) unless the text is a JSON object.
    bool handleData(const std::string& text);

    bool isRewardReview() const { return _isRewardReview; }
    bool isAppflyer() const { return _isAppflyer; }
    bool isUseAdmob() const { return _isUseAdmob; }
    bool isRewardMoreGameNative() const { return _isRewardMoreGameNative; }
    int getResponseCode() const { return _responseCode; }
    const std::string& getCustomJsonString() const { return _customJson; }

    virtual ~KrGame() = default;

private:
    KrGame();
    void storeCache(const std::string& text);

    int _responseCode = 0;
    bool _isRewardReview = false;
    bool _isAppflyer = false;
    bool _isUseAdmob = false;
    bool _isRewardMoreGameNative = false;
    std::string _customJson;
    std::string _requestUrl;
};
