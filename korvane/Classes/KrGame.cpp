#include "KrGame.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "Classes/Config.h"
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

// Far deeper than any configuration answer; the custom text is written back recursively, so a
// deeper answer would exhaust the stack.
constexpr size_t kMaxNesting = 128;

// Walks with a list of its own, not by recursion, for the same reason.
bool nestedDeeperThan(const rapidjson::Value& root, size_t limit) {
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > limit) return true;
        if (value->IsArray()) {
            for (const rapidjson::Value& element : value->GetArray())
                if (element.IsArray() || element.IsObject())
                    pending.emplace_back(&element, depth + 1);
        } else if (value->IsObject()) {
            for (const auto& member : value->GetObject())
                if (member.value.IsArray() || member.value.IsObject())
                    pending.emplace_back(&member.value, depth + 1);
        }
    }
    return false;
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
                  "&id=" + Config::ZOVODOZODA_ID();
    // The advert manager comes first: the Java part gets the unit ids before any other message.
    KrAdsManager::getInstance();
    Krlog::setEnabled(settings.showLog);
}

void KrGame::requestData() {
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setUrl(_requestUrl);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(REQUEST_TAG);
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
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    if (nestedDeeperThan(doc, kMaxNesting)) {
        engine::logWarning("korvane: a configuration answer nested too deeply was ignored");
        return false;
    }
    // The answer may be large and is the server's business: only its size is logged.
    Krlog::i("Http Test, dump data: %zu bytes", text.size());
    KrAdsManager::getInstance()->handleAppData(text);
    KrZovoDozoda::getInstance()->handleAppData(text);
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
    storeCache(text);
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
