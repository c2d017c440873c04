#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/StrConvert.h"
#include "engine/base/Ref.h"

// The player's progress. Progress values (coins, best scores, stars, the highest completed
// level) live in memory, read once from the player-data file by `Load` and written back by
// `save`; flags and counters about prompts, the display name and time bonuses go straight to the
// settings store. It also keeps the queue of best scores still to upload.
class UserData : public engine::Ref {
public:
    static UserData* share();
    static void resetForTest();  // forgets the instance and every value in memory

    // Generic accessors of the progress map, in the text forms of the converters.
    template <class T>
    T get(const std::string& key, const T& defaultValue) {
        return strTo<T>(get_string(key, toStr(defaultValue)));
    }
    template <class T>
    void write(const std::string& key, const T& value) {
        write_string(key, toStr(value));
    }
    std::string get_string(const std::string& key, const std::string& defaultText) const;
    void write_string(const std::string& key, const std::string& text);

    // Progress values
    int getMapIndex();
    void setMapIndex(int map);
    int getCoin();
    void setCoin(int coins);
    int getScore(int level);
    void setScore(int level, int score);
    std::string getNumberStar(int level);  // JSON array of three "enable"/"disable"
    void setNumberStar(int level, const std::string& stars);
    bool getLoadTut();
    void setLoadTut(bool started);
    int getLevelMapComplete();
    void setLevelMapComplete(int level);
    int getPlayedTime();
    void setPlayedTime(int losses);
    int getTotalScore();  // best scores of levels 1 to the highest completed
    int getTotalStar();   // collected stars of levels 1 to the highest completed

    // Settings-store values
    std::string getNameFacebook();
    void setNameFacebook(const std::string& name);
    int getWinNumber();
    void setWinNumber(int games);
    bool isPressedRate();
    void setPressedRate(bool pressed);
    bool isPressCloseWhenAskFaceBook();
    void setPressCloseWhenAskFaceBook(bool closed);
    bool getLoginFacebookFirst();
    void setLoginFacebookFirst(bool rewarded);
    bool isRewardTime(int bonus);
    void saveRewardTime(int bonus, bool claimed);
    bool isPlayedChallenge();
    void setPlayedChallenge(bool played);
    int getItemAmount(int id, int defaultAmount);
    void saveItemAmount(int id, int amount);

    // Loading and saving
    void Load();
    // Writes every changed value in one atomic rewrite of the file. A value counts as saved only
    // once written, so what a failed save did not write is written by the next one.
    bool save();
    void reset();  // drops unsaved changes
    void clear();  // deletes every value from the file and from memory

    // Best scores waiting for upload
    std::vector<int> getLevelSentToServerFail();
    void setLevelSentToServerFail(int level);
    void clearLevelSentToServerFail();
    bool haveSetLevelSentToServerFail(int level);
    // Uploads the best score of the oldest queued level and the coin balance. A level stays
    // stored until the server confirms it: one whose reply never came (the game was killed) is
    // queued again when the next run starts.
    void saveDataGameToServer();

private:
    UserData();
    std::vector<int> readLevelList(const std::string& key);
    void writeLevelList(const std::string& key, const std::vector<int>& levels);
    void requeueUploadsOfEarlierRuns();
    void uploadFinished(int level, bool succeeded);

    // The progress map is `dataSource` as changed by `data`. `dataSource` holds the values as
    // last loaded or saved, which are also the values last written to the file; `data` holds
    // what was set since. A load moves the file's values in and a save moves the set ones
    // across, so no value is copied from map to map.
    std::map<std::string, std::string> data;                  // set since the last load or save
    std::unordered_map<std::string, std::string> dataSource;  // as last loaded or saved
    std::map<int, int> _uploadsInFlight;  // level -> requests of this run without reply
};
