#pragma once
#include <map>
#include <string>

namespace engine {

// The settings store: typed values under arbitrary text keys, kept in "UserDefault.xml" in the
// writable directory. Keys are stored as attribute values (some begin with a digit, so they can
// never be element names); a text XML would not keep as it is (blanks only, control characters)
// is stored as hexadecimal bytes under encoding="hex". `flush` writes the file atomically; values
// set without a flush are written when the process ends normally. Setting a key to the value and
// type it already holds changes nothing, so a flush after it has nothing to write. A file that
// cannot be read is kept aside under a backup name of its own (".bak", ".bak2", ...) before the
// store starts empty, so the first flush never writes over what it held.
class UserDefault {
public:
    static UserDefault* getInstance();
    // A normal shutdown: flush, then forget the instance (the next getInstance reloads).
    static void destroyInstance();
    // A crash: forget the instance without writing anything.
    static void dropInstanceForTest();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return _values.count(key) > 0; }
    void deleteValueForKey(const std::string& key);
    bool flush();  // true when the file holds every value
    std::string filePath() const;

private:
    struct Entry {
        std::string type;  // "bool", "int", "float", "double", "string"
        std::string text;
    };
    void load();
    void keepAsideUnreadableFile(const char* reason);
    void set(const std::string& key, const char* type, std::string text);
    const Entry* find(const std::string& key) const;

    std::map<std::string, Entry> _values;
    bool _dirty = false;
    bool _fileLeftUnread = false;  // an unreadable file that could not be moved: never written
};

}  // namespace engine
