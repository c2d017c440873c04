#pragma once
#include <cstddef>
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
    // The answer is small: a larger body fails the request (the cache then serves), and deeper
    // nesting is refused before any tree is built.
    static constexpr size_t MAX_ANSWER_BYTES = 256u << 10;
    static constexpr size_t MAX_NESTING = 64;

    static KrGame* getInstance();
    static void resetForTest();

    void requestData();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Applies one answer; false (and nothing changed) unless the text is a JSON object. The
    // cache then keeps the members the library reads ("customjson", "otherapp"), not the whole
    // answer.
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
