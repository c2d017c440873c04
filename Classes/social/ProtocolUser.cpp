/*
 * Talks to the score server: turns ids and fields into escaped query or form text, sends them, and
 * turns JSON replies into rows of text. Writes end in post() and reads in get(), and both pass
 * their address through checkedUrl(). A request belongs to an owner, which has to be registered
 * with SdkboxAgent when the request is made and still be known when the reply arrives; otherwise
 * the reply is dropped. One shared instance, made on first use, serves the callers and can be
 * replaced for tests.
 */
#include "social/ProtocolUser.h"

#include <rapidjson/document.h>

#include "common/JsonUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "services/SdkboxAgent.h"
#include "social/SocialSettings.h"

namespace {

// A function-local static is built on first use, so it exists whichever code asks first. It is
// returned by reference because getInstance() and setInstanceForTest() assign to it.
engine::RefPtr<ProtocolUser>& instance() {
    static engine::RefPtr<ProtocolUser> client;
    return client;
}

class DefaultProtocolUser : public ProtocolUser {};

// The trailing "?" opens the query, so address() can append its first parameter directly and later
// ones follow with "&".
const char* const kMember = "member/?";
const char* const kComplete = "complete/?";
const char* const kUpdate = "update";
const char* const kAppend = "append";
const char* const kGet = "get";

// Rows are one or two levels deep; anything much deeper is not a reply of the score server.
constexpr size_t kMaxReplyNesting = 16;

SdkboxAgent* registry() {
    return SdkboxAgent::getInstance();
}

// Explicit ranges do not depend on the locale, as isalnum() would. Bytes from 128 up fall outside
// them and are escaped.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// The address a request goes to: empty (which fails without any traffic) unless it is allowed.
std::string checkedUrl(const std::string& url) {
    if (ProtocolUser::isAllowedServerUrl(url)) return url;
    // The message leaves the address out because its query carries the API key.
    engine::logWarning("score server: the address is neither https nor loopback; not sent");
    return "";
}

bool succeeded(engine::HttpResponse* response) {
    return response && response->succeeded();
}

// A member's value as row text: texts as they are, numbers as written in the reply, flags as
// "true" or "false"; null, arrays and objects give no column.
bool columnText(const rapidjson::Value& value, std::string& text) {
    // Numbers take this branch too, because convertJsonToValueMap() parses them as strings: 12.50
    // stays "12.50", and a long id keeps all its digits.
    if (value.IsString()) {
        text.assign(value.GetString(), value.GetStringLength());
        return true;
    }
    if (value.IsBool()) {
        text = value.GetBool() ? "true" : "false";
        return true;
    }
    return false;
}

// An element that is not an object becomes an empty row, so rows and array elements match one to
// one. {"a":1,"b":null} gives the single column a = "1". Of repeated names, the last with a usable
// value wins.
ProtocolUser::Row toRow(const rapidjson::Value& element) {
    ProtocolUser::Row row;
    if (!element.IsObject()) return row;
    for (const auto& member : element.GetObject()) {
        std::string text;
        if (columnText(member.value, text)) {
            row[std::string(member.name.GetString(), member.name.GetStringLength())] = text;
        }
    }
    return row;
}

// Ids 12 and 34 give "fbid[]=12&fbid[]=34": the ids are escaped, the brackets are written as they
// stand.
std::string idList(const std::vector<std::string>& ids) {
    std::string query;
    for (const std::string& id : ids) {
        if (!query.empty()) query += "&";
        query += "fbid[]=" + ProtocolUser::encode(id);
    }
    return query;
}

}  // namespace

// The client registers itself as well, so it can act as the owner of a request; the destructor
// takes that entry back.
ProtocolUser::ProtocolUser() {
    setUrl(SocialSettings::get().scoreServerUrl);
    registry()->pushClassName(this);
}

ProtocolUser::~ProtocolUser() {
    registry()->eraseClassName(this);
}

// A new object starts with one reference and the RefPtr adds its own. release() gives up the
// first, which leaves instance() as the owner.
ProtocolUser* ProtocolUser::getInstance() {
    if (!instance()) {
        ProtocolUser* client = new DefaultProtocolUser();
        instance() = client;
        client->release();
    }
    return instance().get();
}

// Takes over the caller's reference, so the caller must not release it again. Passing nullptr
// drops the current client, and the next getInstance() makes a default one.
void ProtocolUser::setInstanceForTest(ProtocolUser* client) {
    instance() = client;
    if (client) client->release();
}

// Writes

void ProtocolUser::updateDataUser(void* owner, const std::string& id, const Fields& fields,
                                  Completion completion) {
    // For an owner that is not registered the completion runs with false before this call returns,
    // so it has to cope with being run that early.
    if (!registry()->haveClassName(owner)) {
        if (completion) completion(false);
        return;
    }
    post(owner, address(kMember, kUpdate) + "&fbid=" + encode(id), convertToDataFacebook(fields),
         std::move(completion));
}

void ProtocolUser::sendDataUser(void* owner, const std::string& id, const Fields& fields,
                                Completion completion) {
    // An empty id ends the call without a request and without running the completion.
    if (id.empty()) return;
    // The lambda holds the parameters by reference and moves the completion out. That works
    // because checkInternetConntectedServer() runs it once and before returning.
    checkInternetConntectedServer([&](bool) {
        if (!registry()->haveClassName(owner)) {
            if (completion) completion(false);
            return;
        }
        post(owner, address(kMember, kAppend) + "&fbid=" + encode(id),
             convertToDataFacebook(fields), std::move(completion));
    });
}

void ProtocolUser::sendDataGame(void* owner, const std::string& id, const Fields& fields,
                                Completion completion) {
    if (id.empty()) return;
    checkInternetConntectedServer([&](bool) {
        if (!registry()->haveClassName(owner)) return;
        post(owner, address(kComplete, kAppend) + "&fbid=" + encode(id),
             convertToDataFacebook(fields), std::move(completion));
    });
}

// Reads

void ProtocolUser::getDataUser(void* owner, const std::string& id, ReadCallback callback) {
    // With no id there is no request and the callback does not run; the getDataGame() overloads
    // treat an empty id or list the same way.
    if (id.empty()) return;
    getRequestDataUser(owner, "fbid=" + encode(id), std::move(callback));
}

void ProtocolUser::getDataGame(void* owner, const std::string& id, const Fields& filter,
                               ReadCallback callback) {
    // Both filter types are reduced to pairs, so one overload per kind of id builds the request.
    getDataGame(owner, id, Pairs(filter.begin(), filter.end()), std::move(callback));
}

void ProtocolUser::getDataGame(void* owner, const std::string& id, const Pairs& filter,
                               ReadCallback callback) {
    if (id.empty()) return;
    getRequestDataGame(owner, "fbid=" + encode(id), convertToDataFacebook(filter),
                       std::move(callback));
}

void ProtocolUser::getDataGame(void* owner, const std::vector<std::string>& ids,
                               const Fields& filter, ReadCallback callback) {
    getDataGame(owner, ids, Pairs(filter.begin(), filter.end()), std::move(callback));
}

void ProtocolUser::getDataGame(void* owner, const std::vector<std::string>& ids,
                               const Pairs& filter, ReadCallback callback) {
    if (ids.empty()) return;
    getRequestDataGame(owner, idList(ids), convertToDataFacebook(filter), std::move(callback));
}

void ProtocolUser::getRequestDataUser(void* owner, const std::string& query,
                                      ReadCallback callback) {
    checkInternetConntectedServer([&](bool) {
        if (!registry()->haveClassName(owner)) return;
        std::string url = address(kMember, kGet);
        if (!query.empty()) url += "&" + query;
        get(owner, url, std::move(callback));
    });
}

// `query` and `filter` arrive escaped and without a leading "&"; an empty one adds nothing. Id 12
// with the filter level=3 makes the address end in "type=get&fbid=12&level=3".
void ProtocolUser::getRequestDataGame(void* owner, const std::string& query,
                                      const std::string& filter, ReadCallback callback) {
    checkInternetConntectedServer([&](bool) {
        if (!registry()->haveClassName(owner)) return;
        std::string url = address(kComplete, kGet);
        if (!query.empty()) url += "&" + query;
        if (!filter.empty()) url += "&" + filter;
        get(owner, url, std::move(callback));
    });
}

// Texts

std::string ProtocolUser::encode(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The loop variable has to be unsigned: a negative char would give a negative index into hex.
    // A space (0x20) becomes "%20", and é in UTF-8 becomes "%C3%A9".
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ProtocolUser::convertToDataFacebook(const Fields& fields) {
    return convertToDataFacebook(Pairs(fields.begin(), fields.end()));
}

// Writes the pairs in the order given, repeats included: a = "x y" and b = "1" give "a=x%20y&b=1".
// Escaping both sides keeps an "&" or "=" inside a value from splitting the pair.
std::string ProtocolUser::convertToDataFacebook(const Pairs& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) {
        if (!text.empty()) text += "&";
        text += encode(key) + "=" + encode(value);
    }
    return text;
}

// An array gives one row per element, an object a single row, any other value none. Text that does
// not parse or is nested too deeply gives no rows either, so get() reports such a reply as
// successful but empty.
ProtocolUser::Rows ProtocolUser::convertJsonToValueMap(const std::string& text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse for each nesting level, so deeply nested text does not
    // use up the call stack before the depth test is reached.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(text.data(),
                                                                                      text.size());
    Rows rows;
    if (doc.HasParseError() || JsonUtils::isNestedDeeperThan(doc, kMaxReplyNesting)) return rows;
    if (doc.IsArray()) {
        rows.reserve(doc.Size());
        for (const rapidjson::Value& element : doc.GetArray()) rows.push_back(toRow(element));
    } else if (doc.IsObject()) {
        rows.push_back(toRow(doc));
    }
    return rows;
}

bool ProtocolUser::isAllowedServerUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (startsWith("https://")) return true;
    return startsWith("http://") && engine::HttpClient::namesLoopbackHost(url);
}

// Runs the continuation at once with true. It has to stay synchronous, because the callers'
// lambdas refer to parameters that end with the calling method.
void ProtocolUser::checkInternetConntectedServer(const std::function<void(bool)>& continuation) {
    continuation(true);
}

// Requests

std::string ProtocolUser::address(const char* resource, const char* type) const {
    // Builds, for example, the base address followed by "member/?api_key=...&type=get". Nothing is
    // put between base and resource, so the base has to bring its own trailing slash.
    return getUrl() + resource + "api_key=" + encode(getApiKey()) + "&type=" + type;
}

void ProtocolUser::post(void* owner, const std::string& url, const std::string& body,
                        Completion completion) {
    // The ticket stands for the owner while the request is under way. The raw pointer is not used
    // after this line, and a reply whose ticket is no longer known ends before the completion
    // runs.
    SdkboxAgent::Ticket ticket = registry()->ticketFor(owner);
    auto reply = [ticket, completion = std::move(completion)](bool ok) {
        if (!registry()->haveClassName(ticket)) return;
        if (completion) completion(ok);
    };
    engine::HttpRequest* request = engine::HttpRequest::create();
    // A refused address becomes empty but is still sent on, so the refusal reaches the completion
    // as a failed request.
    request->setUrl(checkedUrl(url));
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setMaxBodySize(MAX_REPLY_BYTES);
    request->setBody(body);
    request->setResponseCallback([reply](engine::HttpClient*, engine::HttpResponse* response) {
        reply(succeeded(response));
    });
    engine::HttpClient::getInstance()->send(request);
}

void ProtocolUser::get(void* owner, const std::string& url, ReadCallback callback) {
    SdkboxAgent::Ticket ticket = registry()->ticketFor(owner);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(checkedUrl(url));
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setMaxBodySize(MAX_REPLY_BYTES);
    request->setResponseCallback([ticket, callback = std::move(callback)](
                                     engine::HttpClient*, engine::HttpResponse* response) {
        // The owner is tested before the outcome, so neither a failure nor rows reach a callback
        // whose owner has gone.
        if (!registry()->haveClassName(ticket) || !callback) return;
        if (!succeeded(response)) return callback(false, {});
        // Here true means that the HTTP request succeeded; it says nothing about whether the text
        // held usable rows.
        callback(true, convertJsonToValueMap(response->getBodyText()));
    });
    engine::HttpClient::getInstance()->send(request);
}
