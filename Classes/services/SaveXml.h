#pragma once
#include <string>
#include <unordered_map>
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
// The file is parsed once and kept in memory: reads and writes work on that copy for as long as
// the file is as this process last read or wrote it (same file, size and modification time);
// a file changed by anything else is read again. Every write replaces the whole file atomically
// (temporary file, flush, rename, directory flush), so a crash leaves the old file or the new
// one; a write that fails drops the copy, so what is read next is what the file holds. A file
// that cannot be parsed is kept aside under a backup name of its own (".bak", ".bak2", ...; an
// earlier backup is never replaced) and a fresh document is started, so progress made
// afterwards is stored.
class SaveXml : private engine::Ref {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    using ValueMap = std::unordered_map<std::string, std::string>;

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
    ValueMap LoadAll();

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
    // The root of the file's document, parsed again only when the file changed behind this
    // process; null (logged) when the file cannot be read or has no root.
    // `missing`, when given, is set when there is no file; that is then not logged.
    static tinyxml2::XMLElement* readDocument(bool* missing = nullptr);
    // As readDocument, but an unreadable file is kept aside and a fresh document started; null
    // when such a file cannot be kept aside (it is then left as it is).
    static tinyxml2::XMLElement* readOrStartDocument();
    static tinyxml2::XMLElement* startDocument();
    static void setValueText(tinyxml2::XMLElement* element, const std::string& text);
    // Moves the unreadable file to a backup name no earlier backup has; false when it stays.
    static bool keepAsideUnreadableFile();
    // Writes the document in memory over the file; when that fails the copy is dropped.
    static bool saveDocument();
    // The first element named `key`, or null.
    static tinyxml2::XMLElement* findElement(tinyxml2::XMLElement* root, const std::string& key);
    // The text of the first element named `key`; false when there is none or it has no text.
    static bool readText(const std::string& key, std::string& text);

    static SaveXml* _saveXml;
    static std::string _xmlfilePath;
    static bool _isFilePathInitialized;
};
