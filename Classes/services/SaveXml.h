#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The player-data file "com_zu_red.xml" in the writable directory: one element per key under the
// root "zu_red", in the order the keys were first written, the value as the element's text.
// Its operations mirror the settings store, but every change goes to the file at once.
//
// Every write replaces the whole file atomically (temporary file, then rename), so a crash
// leaves the old file or the new one. A file that cannot be parsed is kept aside under a backup
// name and a fresh document is started, so progress made afterwards is stored.
class SaveXml : private engine::Ref {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    // The instance; null (and tried again on the next call) when the file neither exists nor can
    // be created.
    static SaveXml* getInstance();
    static void destroyInstance();
    static void setDelegate(SaveXml* store);  // takes the caller's reference
    static void resetForTest();               // destroys the instance and forgets the path

    static void initXMLFilePath();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();
    static bool createXMLFile();

    // Every element of the root; a later element of the same name wins. No file: empty.
    std::map<std::string, std::string> LoadAll();

    ~SaveXml() override;
    virtual bool getBoolForKey(const std::string& key, bool defaultValue = false);
    virtual int getIntegerForKey(const std::string& key, int defaultValue = 0);
    virtual float getFloatForKey(const std::string& key, float defaultValue = 0);
    virtual double getDoubleForKey(const std::string& key, double defaultValue = 0);
    virtual std::string getStringForKey(const std::string& key,
                                        const std::string& defaultValue = "");
    virtual void setBoolForKey(const std::string& key, bool value);
    virtual void setIntegerForKey(const std::string& key, int value);
    virtual void setFloatForKey(const std::string& key, float value);
    virtual void setDoubleForKey(const std::string& key, double value);
    virtual void setStringForKey(const std::string& key, const std::string& value);
    virtual void flush();  // nothing to do: every set has written the file
    virtual void deleteValueForKey(const std::string& key);

    // Writes several keys in one atomic rewrite of the file: all of them or, when the write
    // fails, none. Keys that are not XML names are skipped with an error. True when every key
    // was written.
    bool setStringsForKeys(const Values& values);

    SaveXml() = default;

private:
    static bool isValidKey(const std::string& key);
    // Reads and parses the file; the root, or null (logged) when there is none.
    static tinyxml2::XMLElement* readDocument(tinyxml2::XMLDocument& document);
    // As readDocument, but an unreadable file is kept aside and a fresh document started.
    static tinyxml2::XMLElement* readOrStartDocument(tinyxml2::XMLDocument& document);
    static void startDocument(tinyxml2::XMLDocument& document);
    static void setValueText(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* element,
                             const std::string& text);
    static void keepAsideUnreadableFile();
    static bool saveDocument(tinyxml2::XMLDocument& document);
    // The text of the first element named `key`, or null when there is none or it has no text.
    static bool readText(const std::string& key, std::string& text);

    static SaveXml* _saveXml;
    static std::string _xmlfilePath;
    static bool _isFilePathInitialized;
};
