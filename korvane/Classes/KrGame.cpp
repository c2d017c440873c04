#include "KrGame.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "KrAdsManager.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "Krlog.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace {

std::unique_ptr<KrGame>& slot() {
    static std::unique_ptr<KrGame> instance;
    return instance;
}

// A switch changes only when the member is present and a JSON boolean.
void readSwitch(const rapidjson::Value& object, const char* name, bool& flag) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsBool()) flag = it->value.GetBool();
}

// Whether brackets nest deeper than `limit` outside strings: a scan of the text, so a hostile
// answer is refused before a tree of it exists.
bool nestedDeeperThan(const std::string& text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The members of an answer that the library reads, as compact text.
std::string usedMembers(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const char* name : {"customjson", "otherapp"}) {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd()) continue;
        writer.Key(name);
        it->value.Accept(writer);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

KrGame* KrGame::getInstance() {
    if (!slot()) slot().reset(new KrGame());
    return slot().get();
}

void KrGame::resetForTest() {
    slot().reset();
}

KrGame::KrGame() {
    const KrSettings::Values& settings = KrSettings::get();
    // Joined as they stand: the key and the id are hexadecimal and the base ends with "/".
    _requestUrl = settings.managementBaseUrl + "getdata/api_key=" + settings.apiKey +
                  "&id=" + settings.promotionId;
    // The advert manager comes first: the Java part gets the unit ids before any other message.
    KrAdsManager::getInstance();
    Krlog::setEnabled(settings.showLog);
}

void KrGame::requestData() {
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setUrl(_requestUrl);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(REQUEST_TAG);
    request->setMaxBodySize(MAX_ANSWER_BYTES);
    request->setResponseCallback([](engine::HttpClient* client, engine::HttpResponse* response) {
        KrGame::getInstance()->onHttpRequestCompleted(client, response);
    });
    engine::HttpClient::getInstance()->send(request.get());
}

void KrGame::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) {
        _responseCode = NO_RESPONSE;
        return;
    }
    engine::HttpRequest* request = response->getRequest();
    std::string tag = request ? request->getTag() : "";
    if (!tag.empty()) Krlog::i("%s completed", tag.c_str());
    _responseCode = static_cast<int>(response->getResponseCode());
    Krlog::i("response code: %ld", response->getResponseCode());
    if (!response->succeeded()) {
        Krlog::e("response failed error buffer: %s", response->getErrorText().c_str());
        std::string cached = engine::UserDefault::getInstance()->getStringForKey(CACHE_KEY, "");
        handleData(KrUtils::deCompress(cached));
        return;
    }
    if (tag == REQUEST_TAG) handleData(response->getBodyText());
    if (request && request->getReferenceCount() != 2)
        Krlog::i("request ref count not 2, is %u", request->getReferenceCount());
}

bool KrGame::handleData(const std::string& text) {
    if (nestedDeeperThan(text, MAX_NESTING)) {
        engine::logWarning("korvane: a configuration answer nested too deeply was ignored");
        return false;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    // The answer may be large and is the server's business: only its size is logged.
    Krlog::i("Http Test, dump data: %zu bytes", text.size());
    KrAdsManager::getInstance()->handleAppData(doc);
    KrZovoDozoda::getInstance()->handleAppData(doc);
    auto custom = doc.FindMember("customjson");
    if (custom != doc.MemberEnd() && custom->value.IsObject()) {
        const rapidjson::Value& object = custom->value;
        readSwitch(object, "isRewardReview", _isRewardReview);
        readSwitch(object, "isAppflyer", _isAppflyer);
        readSwitch(object, "isRewardMoreGameNative", _isRewardMoreGameNative);
        auto admob = object.FindMember("isUseAdmob");
        if (admob != object.MemberEnd() && admob->value.IsBool()) {
            _isUseAdmob = admob->value.GetBool();
            KrAdsManager::getInstance()->setAdmobEnable(_isUseAdmob);
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        object.Accept(writer);
        _customJson.assign(buffer.GetString(), buffer.GetSize());
    }
    storeCache(usedMembers(doc));
    return true;
}

void KrGame::storeCache(const std::string& text) {
    // Packing fails only when zlib runs out of memory; the answer is applied all the same and
    // the previous cache stays.
    try {
        engine::UserDefault::getInstance()->setStringForKey(CACHE_KEY, KrUtils::compress(text));
    } catch (const std::runtime_error& error) {
        Krlog::e("configuration cache not written: %s", error.what());
        engine::logWarning("korvane: configuration cache not written");
    }
}
