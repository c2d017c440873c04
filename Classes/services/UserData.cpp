/*
 * Keeps the player's progress and settings and sends level scores to a server. Progress is held in
 * two maps: values set since the last save wait in data, and dataSource mirrors what was loaded or
 * saved; reads look in data first, and save() moves the changes into the player-data file. The
 * other values go straight to the settings store. That store also holds two lists of levels, those
 * waiting to be sent and those sent without a reply, and the upload methods move a level between
 * them so that it stays recorded until the server has accepted it. Load() has to run before stored
 * progress can be read, as the getters do not open the file themselves.
 */
#include "services/UserData.h"

#include <algorithm>

#include "KrUtils.h"
#include "common/JsonUtils.h"
#include "common/Kit.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "services/SaveXml.h"
#include "services/SdkboxAgent.h"
#include "services/SharedKeys.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"

namespace {

// Progress values (the player-data file)
const char* const kMapIndex = "dsnfsdgapIdexsssfetMdf";
// These texts are the names under which values are already stored on players' devices. After a
// change to one of them the old value is no longer found and the getter returns its default.
const char* const kCoin = "dfsdsssfsdf";
const char* const kScorePrefix = "djcctSfsrerajtuoxssesdhf";
const char* const kStarPrefix = "djcxsetNvkerSjmbrajtufssdhf";
const char* const kLoadTut = "djcaTxsgoetttufssdLdhf";
const char* const kLevelMapComplete = "ddLmepldhjloegeevettLf";
const char* const kPlayedTime = "playitmetedsdeds";

// Settings-store values
const char* const kUploadQueue = "deentTtMsnerfsgetoSveeLerFdf";
// Levels sent to the server whose reply has not come yet: kept so that a run that ends before
// the reply loses no best score.
const char* const kUploadsInFlight = "deentTtMsnerfsgetoSveeLerFdfSending";
const char* const kNameFacebook = "demeFaceTtebookUeerIsetNaddf";
const char* const kWinNumber = "winNumber";
const char* const kPressedRate = "isPressedRate";
const char* const kPressCloseAskFacebook = "setPressCloseWhenAskFaceBook";
const char* const kLoginFacebookFirst = "ssssssssddddssss";
const char* const kRewardTimeSuffix = "DSADSAheherewar";
const char* const kPlayedChallenge = "dddd";
const char* const kItemAmountPrefix = "ddddd";

// Created by the first share() and released by resetForTest().
UserData* instance = nullptr;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

void setBoolAndFlush(const std::string& key, bool value) {
    store()->setBoolForKey(key, value);
    store()->flush();
}

void setIntegerAndFlush(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
    store()->flush();
}

void setStringAndFlush(const std::string& key, const std::string& value) {
    store()->setStringForKey(key, value);
    store()->flush();
}

// Builds the stored form of a level list, a JSON array that readLevelList() can parse: levels 3
// and 5 give "[3,5]", and no levels give "[]".
std::string levelListText(const std::vector<int>& levels) {
    std::string text = "[";
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(levels[i]);
    }
    return text + "]";
}

// Appends the number to the prefix, so each level has a key of its own. The item amounts use it
// too, with the item id as the number.
std::string levelKey(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

}  // namespace

// Registers the object first, since replies are delivered only to registered owners. The levels
// left unanswered by earlier runs are queued again here, before this run can send anything; later,
// the stored in-flight list would also hold levels whose reply may still come.
UserData::UserData() {
    SdkboxAgent::getInstance()->pushClassName(this);
    requeueUploadsOfEarlierRuns();
}

UserData* UserData::share() {
    if (!instance) instance = new UserData();
    return instance;
}

// Unregisters before releasing, so a reply still on its way is not delivered to the destroyed
// object.
void UserData::resetForTest() {
    if (!instance) return;
    SdkboxAgent::getInstance()->eraseClassName(instance);
    instance->release();
    instance = nullptr;
}

// An unsaved value hides the saved one, and the default is used only when neither map has the key.
// With "10" saved and "25" set since, the result is "25" until reset() drops the change, then "10"
// again.
std::string UserData::get_string(const std::string& key, const std::string& defaultText) const {
    auto set = data.find(key);
    if (set != data.end()) return set->second;
    auto stored = dataSource.find(key);
    return stored == dataSource.end() ? defaultText : stored->second;
}

void UserData::write_string(const std::string& key, const std::string& text) {
    data[key] = text;
}

int UserData::getMapIndex() {
    return get<int>(kMapIndex, 1);
}
void UserData::setMapIndex(int map) {
    write<int>(kMapIndex, map);
}
int UserData::getCoin() {
    return get<int>(kCoin, 0);
}
void UserData::setCoin(int coins) {
    write<int>(kCoin, coins);
}
int UserData::getScore(int level) {
    return get<int>(levelKey(kScorePrefix, level), 0);
}
void UserData::setScore(int level, int score) {
    write<int>(levelKey(kScorePrefix, level), score);
}

// The stars are the text of a JSON array of state names. A level with nothing stored yields three
// "disable" entries, so callers can parse the result without a special case.
std::string UserData::getNumberStar(int level) {
    engine::ValueVector none(3, engine::Value(SharedKeys::disable));
    return get_string(levelKey(kStarPrefix, level), JsonUtils::toJsonString(none));
}

void UserData::setNumberStar(int level, const std::string& stars) {
    write_string(levelKey(kStarPrefix, level), stars);
}

bool UserData::getLoadTut() {
    return get<bool>(kLoadTut, false);
}
void UserData::setLoadTut(bool started) {
    write<bool>(kLoadTut, started);
}
int UserData::getLevelMapComplete() {
    return get<int>(kLevelMapComplete, 0);
}
void UserData::setLevelMapComplete(int level) {
    write<int>(kLevelMapComplete, level);
}
int UserData::getPlayedTime() {
    return get<int>(kPlayedTime, 0);
}
void UserData::setPlayedTime(int losses) {
    write<int>(kPlayedTime, losses);
}

// Adds levels 1 up to the last completed one, unsaved scores included; with no level completed the
// loop does not run and the total is 0.
int UserData::getTotalScore() {
    int total = 0;
    for (int level = 1, last = getLevelMapComplete(); level <= last; ++level)
        total += getScore(level);
    return total;
}

// Counts the "enable" entries of each completed level: one enabled star in level 1 and two in
// level 2 give 3. A completed level without stored stars adds nothing, because its default is all
// "disable".
int UserData::getTotalStar() {
    int total = 0;
    for (int level = 1, last = getLevelMapComplete(); level <= last; ++level) {
        for (const std::string& star : Kit::convertJsonArrayStrToList(getNumberStar(level))) {
            if (star == SharedKeys::enable) ++total;
        }
    }
    return total;
}

std::string UserData::getNameFacebook() {
    return store()->getStringForKey(kNameFacebook, "");
}
void UserData::setNameFacebook(const std::string& name) {
    setStringAndFlush(kNameFacebook, name);
}
int UserData::getWinNumber() {
    return store()->getIntegerForKey(kWinNumber, 0);
}
void UserData::setWinNumber(int games) {
    setIntegerAndFlush(kWinNumber, games);
}
bool UserData::isPressedRate() {
    return store()->getBoolForKey(kPressedRate, false);
}
void UserData::setPressedRate(bool pressed) {
    setBoolAndFlush(kPressedRate, pressed);
}

bool UserData::isPressCloseWhenAskFaceBook() {
    return store()->getBoolForKey(kPressCloseAskFacebook, false);
}

void UserData::setPressCloseWhenAskFaceBook(bool closed) {
    store()->setBoolForKey(kPressCloseAskFacebook, closed);
}

bool UserData::getLoginFacebookFirst() {
    return store()->getBoolForKey(kLoginFacebookFirst, false);
}
void UserData::setLoginFacebookFirst(bool rewarded) {
    store()->setBoolForKey(kLoginFacebookFirst, rewarded);
}

// Each bonus has its own flag, whose key is the bonus number followed by the fixed suffix.
bool UserData::isRewardTime(int bonus) {
    return store()->getBoolForKey(std::to_string(bonus) + kRewardTimeSuffix, false);
}

void UserData::saveRewardTime(int bonus, bool claimed) {
    store()->setBoolForKey(std::to_string(bonus) + kRewardTimeSuffix, claimed);
}

bool UserData::isPlayedChallenge() {
    return store()->getBoolForKey(kPlayedChallenge, false);
}
void UserData::setPlayedChallenge(bool played) {
    setBoolAndFlush(kPlayedChallenge, played);
}

int UserData::getItemAmount(int id, int defaultAmount) {
    return store()->getIntegerForKey(levelKey(kItemAmountPrefix, id), defaultAmount);
}

void UserData::saveItemAmount(int id, int amount) {
    setIntegerAndFlush(levelKey(kItemAmountPrefix, id), amount);
}

// Without a file object both maps stay as they are, unsaved changes included.
void UserData::Load() {
    SaveXml* file = SaveXml::getInstance();
    if (!file) return;
    SaveXml::ValueMap loaded = file->LoadAll();
    // Elements with empty text are dropped, so a getter falls back to its default for them instead
    // of receiving an empty text. erase() returns the next element, which keeps the iteration
    // valid.
    for (auto it = loaded.begin(); it != loaded.end();) {
        it = it->second.empty() ? loaded.erase(it) : std::next(it);
    }
    if (dataSource.empty()) {
        dataSource = std::move(loaded);
    } else {
        // On a repeated load the file's values replace those in memory, while keys the file lacks
        // keep their earlier value.
        for (auto& [key, text] : loaded) dataSource[key] = std::move(text);
    }
    data.clear();  // a load drops what was set and not saved
}

// Writes only what differs from the saved values, in a single call, so values set together, such
// as a score and its stars, reach the file together. On failure data is left untouched: reads
// still see the new values and the next save() tries them again.
bool UserData::save() {
    SaveXml* file = SaveXml::getInstance();
    if (!file) return false;
    SaveXml::Values changed;
    for (const auto& [key, text] : data) {
        auto saved = dataSource.find(key);
        // A key that was never saved compares as empty text. Setting "10" over a saved "10" writes
        // nothing, and if no value differs the file is not touched.
        if (text != (saved == dataSource.end() ? std::string() : saved->second)) {
            changed.emplace_back(key, text);
        }
    }
    if (!changed.empty() && !file->setStringsForKeys(changed)) {
        engine::logError("the player data could not be saved; it is tried again at the next save");
        return false;
    }
    // Reached only after a successful write or when nothing had changed, so dataSource does not
    // run ahead of the file. Moving the texts out is fine because data is emptied next.
    for (auto& [key, text] : data) dataSource[key] = std::move(text);
    data.clear();
    return true;
}

// Drops the unsaved changes only; reads return the last loaded or saved values again.
void UserData::reset() {
    data.clear();
}

// Deletes the keys known to either map. The first loop leaves out those also in data, so no key is
// deleted twice, which matters because each deletion is a change to the file of its own.
void UserData::clear() {
    if (SaveXml* file = SaveXml::getInstance()) {
        for (const auto& entry : dataSource) {
            if (!data.count(entry.first)) file->deleteValueForKey(entry.first);
        }
        for (const auto& entry : data) file->deleteValueForKey(entry.first);
    }
    data.clear();
    dataSource.clear();
}

// A missing list reads as empty, and entries that are not integers are skipped.
std::vector<int> UserData::readLevelList(const std::string& key) {
    std::vector<int> levels;
    std::string text = store()->getStringForKey(key, "[]");
    for (const engine::Value& level : JsonUtils::getValueVectorFromJsonString(text)) {
        if (level.getType() == engine::Value::Type::INTEGER) levels.push_back(level.asInt());
    }
    return levels;
}

void UserData::writeLevelList(const std::string& key, const std::vector<int>& levels) {
    setStringAndFlush(key, levelListText(levels));
}

std::vector<int> UserData::getLevelSentToServerFail() {
    return readLevelList(kUploadQueue);
}

// Adds the level at the end unless it is already queued. Requeuing relies on this: the same level
// may be added again without being sent twice.
void UserData::setLevelSentToServerFail(int level) {
    std::vector<int> levels = getLevelSentToServerFail();
    if (std::find(levels.begin(), levels.end(), level) != levels.end()) return;
    levels.push_back(level);
    writeLevelList(kUploadQueue, levels);
}

void UserData::clearLevelSentToServerFail() {
    setStringAndFlush(kUploadQueue, "[]");
}

bool UserData::haveSetLevelSentToServerFail(int level) {
    std::vector<int> levels = getLevelSentToServerFail();
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Queues the levels before emptying the in-flight list. If the game ends between the two steps,
// the next start repeats them and the duplicates are ignored.
void UserData::requeueUploadsOfEarlierRuns() {
    // Nothing of this run is on its way yet: what is stored as sent never got its reply.
    std::vector<int> unanswered = readLevelList(kUploadsInFlight);
    if (unanswered.empty()) return;
    for (int level : unanswered) setLevelSentToServerFail(level);
    writeLevelList(kUploadsInFlight, {});
}

// Sends one level per call, the one queued longest. With 3, 5 and 8 queued, 3 goes in flight and 5
// and 8 remain for later calls. Without a player id it returns before either list changes.
void UserData::saveDataGameToServer() {
    std::vector<int> levels = getLevelSentToServerFail();
    if (levels.empty()) return;
    FacebookAgent* facebook = FacebookAgent::getInstance();
    std::string playerId = facebook->isLoggedIn() ? facebook->getUserID() : KrUtils::getDeviceId();
    if (playerId.empty()) return;

    // The level joins the in-flight list and leaves the queue in one write of the store, the
    // rest of the queue kept as it was: a game killed at any moment has every level somewhere.
    int level = levels.front();
    // Counts the sends of this level still awaiting a reply. A level can be queued and sent again
    // before its first reply, and only the first of these sends adds it to the stored list.
    if (_uploadsInFlight[level]++ == 0) {
        std::vector<int> inFlight = readLevelList(kUploadsInFlight);
        inFlight.push_back(level);
        store()->setStringForKey(kUploadsInFlight, levelListText(inFlight));
    }
    setStringAndFlush(kUploadQueue,
                      levelListText(std::vector<int>(levels.begin() + 1, levels.end())));

    ProtocolUser* server = ProtocolUser::getInstance();
    // The score is read now, not when the level was queued, so a level that waited is sent with
    // its current score.
    ProtocolUser::Fields game{{SharedKeys::level, toStr(level)},
                              {SharedKeys::score, toStr(getScore(level))}};
    // The count and both lists are already updated here, so uploadFinished() finds them however
    // early the reply comes.
    server->sendDataGame(this, playerId, game,
                         [this, level](bool succeeded) { uploadFinished(level, succeeded); });
    // The reply is ignored: the coin total is not queued, and the next upload sends the total of
    // that moment.
    server->sendDataUser(this, playerId, {{SharedKeys::coin, toStr(getCoin())}}, [](bool) {});
}

// A failed level goes back to the end of the queue before it leaves the in-flight list, so it is
// in at least one of them throughout.
void UserData::uploadFinished(int level, bool succeeded) {
    if (!succeeded) setLevelSentToServerFail(level);
    auto pending = _uploadsInFlight.find(level);
    // While other sends of the level are unanswered, it stays in the stored list. After two sends
    // the first reply lowers the count to 1 and stops here; the second brings it to 0 and removes
    // the level.
    if (pending == _uploadsInFlight.end() || --pending->second > 0) return;
    _uploadsInFlight.erase(pending);
    std::vector<int> inFlight = readLevelList(kUploadsInFlight);
    inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), level), inFlight.end());
    writeLevelList(kUploadsInFlight, inFlight);
}
