#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class HttpResponse;
}  // namespace engine

// The client of the score and user-data server. "member/?" holds one record per player,
// "complete/?" the level results. Writes are POSTs of key=value pairs, reads GETs whose JSON
// reply becomes rows. Every request names an owner; its callback runs on the game thread, in a
// later frame, and only while that owner is still registered as a live object (SdkboxAgent).
//
// The request address carries the API key, so no request is ever logged. The server address
// must be https unless it is a loopback one; requests to any other address fail.
class ProtocolUser : public engine::Ref {
public:
    using Fields = std::map<std::string, std::string>;               // sent in ascending key order
    using Pairs = std::vector<std::pair<std::string, std::string>>;  // sent in list order
    using Row = std::map<std::string, std::string>;
    using Rows = std::vector<Row>;
    using Completion = std::function<void(bool succeeded)>;
    using ReadCallback = std::function<void(bool succeeded, const Rows& rows)>;

    // The largest reply taken from the server; a longer one fails like no reply. The server
    // answers a hundred rows at most, a few kilobytes.
    static constexpr size_t MAX_REPLY_BYTES = 512u << 10;

    static ProtocolUser* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(ProtocolUser* client);

    // Writes.
    void updateDataUser(void* owner, const std::string& id, const Fields& fields,
                        Completion completion = {});
    virtual void sendDataUser(void* owner, const std::string& id, const Fields& fields,
                              Completion completion = {});
    virtual void sendDataGame(void* owner, const std::string& id, const Fields& fields,
                              Completion completion);

    // Reads.
    void getDataUser(void* owner, const std::string& id, ReadCallback callback);
    void getDataGame(void* owner, const std::string& id, const Fields& filter,
                     ReadCallback callback);
    void getDataGame(void* owner, const std::string& id, const Pairs& filter,
                     ReadCallback callback);
    void getDataGame(void* owner, const std::vector<std::string>& ids, const Fields& filter,
                     ReadCallback callback);
    void getDataGame(void* owner, const std::vector<std::string>& ids, const Pairs& filter,
                     ReadCallback callback);
    void getRequestDataUser(void* owner, const std::string& query, ReadCallback callback);
    void getRequestDataGame(void* owner, const std::string& query, const std::string& filter,
                            ReadCallback callback);

    static std::string convertToDataFacebook(const Fields& fields);
    static std::string convertToDataFacebook(const Pairs& pairs);
    static Rows convertJsonToValueMap(const std::string& text);
    // Form encoding of one key or value: letters, digits, "-", "_", "." and "~" stay.
    static std::string encode(const std::string& text);
    // https anywhere, plain http on a loopback host only.
    static bool isAllowedServerUrl(const std::string& url);

    void checkInternetConntectedServer(const std::function<void(bool)>& continuation);

    virtual const std::string& getApiKey() const { return _apiKey; }
    virtual void setApiKey(const std::string& key) { _apiKey = key; }
    virtual const std::string& getUrl() const { return _url; }
    virtual void setUrl(const std::string& url) { _url = url; }

protected:
    ProtocolUser();
    ~ProtocolUser() override;

private:
    std::string address(const char* resource, const char* type) const;
    void post(void* owner, const std::string& url, const std::string& body, Completion completion);
    void get(void* owner, const std::string& url, ReadCallback callback);

    std::string _apiKey;
    std::string _url;
};
