/*
 * Keeps string, bool and number settings as child elements under one XML root, one element per
 * key. A parsed copy of the document stays in memory with an index by element name, and it is
 * reused as long as the file's stamp on disk matches. Getters go through readDocument, findElement
 * and the element's text, then convert it; setters turn their value into text and end in
 * setStringsForKeys, which edits the document and rewrites the file. Whatever drops the cached
 * document also ends the life of its element pointers, so these are fetched anew in each call.
 */
#include "services/SaveXml.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

const char* const kFileName = "com_zu_red.xml";
const char* const kRootName = "zu_red";

// Which file a path named when it was last read or written: another file, size or time means
// something else has written it since.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // No real file has size -1, so a default stamp matches none.
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// On failure the stamp passed in is left untouched.
bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

// The player-data document as this process last read or wrote it.
struct Cache {
    std::unique_ptr<XMLDocument> document;
    FileStamp stamp;
    bool stamped = false;  // the file holds exactly `document`
    // The first element of each name, built when a key is first looked up; the views point at
    // the elements' own names.
    std::unordered_map<std::string_view, XMLElement*> first;
    bool indexed = false;

    // The index must go together with the document, because its views and pointers lead into
    // memory the document owns.
    void drop() {
        document.reset();
        stamped = indexed = false;
        first.clear();
    }
    XMLElement* root() const { return document ? document->RootElement() : nullptr; }
};

Cache& cache() {
    static Cache instance;
    return instance;
}

// Walks the elements themselves and not the index, so it gives the right answer while the index
// has no entry for the key.
XMLElement* firstChildNamed(XMLElement* root, const std::string& key) {
    for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (key == e->Name()) return e;
    }
    return nullptr;
}

// Bytes from 0x80 up are accepted as they are, which lets the bytes of multi-byte UTF-8 letters
// through. The parameter is unsigned because a plain char may be negative there and would fail the
// comparison.
bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

SaveXml* SaveXml::_saveXml = nullptr;
std::string SaveXml::_xmlfilePath;
bool SaveXml::_isFilePathInitialized = false;

// Returns null when no file exists and none can be created; nothing is remembered then, so the
// next call tries again.
SaveXml* SaveXml::getInstance() {
    if (_saveXml) return _saveXml;
    initXMLFilePath();
    bool missing = false;
    if (!readDocument(&missing) && !missing) {
        keepAsideUnreadableFile();
        // Only a free name gets a new file here. If the unreadable file is still in place, the
        // store opens all the same and getters fall back to their defaults.
        missing = !isXMLFileExist();
    }
    if (missing && !createXMLFile()) return nullptr;
    _saveXml = new SaveXml();
    return _saveXml;
}

void SaveXml::destroyInstance() {
    if (_saveXml) _saveXml->release();
    _saveXml = nullptr;
    cache().drop();
}

// Takes over the caller's reference without retaining it; destroyInstance releases it later.
void SaveXml::setDelegate(SaveXml* store) {
    destroyInstance();
    _saveXml = store;
}

void SaveXml::resetForTest() {
    destroyInstance();
    cache().drop();
    _xmlfilePath.clear();
    _isFilePathInitialized = false;
}

SaveXml::~SaveXml() = default;

void SaveXml::initXMLFilePath() {
    if (_isFilePathInitialized) return;
    _xmlfilePath = engine::FileUtils::getInstance()->getWritablePath() + kFileName;
    _isFilePathInitialized = true;
}

const std::string& SaveXml::getXMLFilePath() {
    return _xmlfilePath;
}

bool SaveXml::isXMLFileExist() {
    return engine::FileUtils::getInstance()->isFileExist(_xmlfilePath);
}

bool SaveXml::createXMLFile() {
    startDocument();
    return saveDocument();
}

// Builds the document in memory only. It stays unstamped until saveDocument succeeds, so a
// readDocument call before that would discard it along with its edits.
XMLElement* SaveXml::startDocument() {
    Cache& c = cache();
    c.drop();
    c.document = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    c.document->InsertFirstChild(c.document->NewDeclaration());
    c.document->InsertEndChild(c.document->NewElement(kRootName));
    c.indexed = true;  // nothing to index yet
    return c.root();
}

bool SaveXml::saveDocument() {
    Cache& c = cache();
    if (!c.document) return false;
    tinyxml2::XMLPrinter printer;  // the non-compact form: one element a line, four spaces a level
    c.document->Print(&printer);
    // CStrSize counts the terminating zero, which must not end up in the file.
    std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, _xmlfilePath)) {
        c.drop();  // the file still holds what it held; it is read again when next asked
        return false;
    }
    // If the stamp cannot be taken, the document counts as unstamped and the next read parses the
    // file again.
    c.stamped = stampOf(_xmlfilePath, c.stamp);
    return true;
}

// Gives the cached root when the file is unchanged, otherwise parses anew. Null means absent,
// empty or not parseable; a caller that passes `missing` can tell the first case from the others.
XMLElement* SaveXml::readDocument(bool* missing) {
    Cache& c = cache();
    FileStamp now;
    // The stamp is taken before the content is read. If the file changes in between, the older
    // stamp fails to match next time and the file is read again, so stale content is not kept.
    const bool exists = stampOf(_xmlfilePath, now);
    if (c.document && c.stamped && exists && now == c.stamp) return c.root();
    c.drop();
    if (missing) {
        *missing = !exists;
        if (!exists) return nullptr;
    }
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(_xmlfilePath);
    if (text.empty()) {
        engine::logWarning("can not read xml file");
        return nullptr;
    }
    // Whitespace is preserved so that a value such as " a " comes back with its outer spaces.
    c.document = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    c.document->Parse(text.data(), text.size());
    if (c.document->Error() || !c.root()) {
        engine::logWarning("read root node error");
        c.drop();
        return nullptr;
    }
    c.stamp = now;
    c.stamped = exists;
    return c.root();
}

// Null tells the caller not to write, since saving would overwrite a file of which no copy exists.
XMLElement* SaveXml::readOrStartDocument() {
    if (XMLElement* root = readDocument()) return root;
    // A file that cannot be read is only ever replaced once a copy of it is kept.
    if (isXMLFileExist() && !keepAsideUnreadableFile()) return nullptr;
    return startDocument();
}

// `root` must belong to the cached document, as the index is built once from it and then kept in
// step by the setters and deleteValueForKey.
XMLElement* SaveXml::findElement(XMLElement* root, const std::string& key) {
    Cache& c = cache();
    if (!c.indexed) {
        c.first.clear();
        for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // With <a>1</a><a>2</a> the entry for "a" stays on the element holding 1, because
            // try_emplace leaves an existing entry alone.
            c.first.try_emplace(std::string_view(e->Name()), e);  // the first of each name
        }
        c.indexed = true;
    }
    auto it = c.first.find(std::string_view(key));
    return it == c.first.end() ? nullptr : it->second;
}

bool SaveXml::keepAsideUnreadableFile() {
    std::string backup = engine::FileUtils::getInstance()->keepAside(_xmlfilePath);
    if (backup.empty()) {
        engine::logError("the player-data file could not be read nor kept aside");
        return false;
    }
    engine::logError("the player-data file could not be read; kept aside as %s", backup.c_str());
    return true;
}

// Keys become element names, so "life-7" passes while "7lives" and "my key" do not.
bool SaveXml::isValidKey(const std::string& key) {
    if (key.empty() || !isNameStart(static_cast<unsigned char>(key[0]))) return false;
    for (unsigned char c : key) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

SaveXml::ValueMap SaveXml::LoadAll() {
    ValueMap values;
    bool missing = false;
    XMLElement* root = readDocument(&missing);
    if (!root) return values;
    size_t count = 0;
    // Counting first lets the map reserve its room once instead of rehashing while it fills.
    for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
    values.reserve(count);
    for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        values[e->Name()] = text ? text : "";
    }
    return values;
}

// The parser drops a text made only of white space, so such a value goes into a CDATA section,
// which it keeps as it stands.
void SaveXml::setValueText(XMLElement* element, const std::string& text) {
    // Old children go first because SetText reuses an existing text node, and a former CDATA node
    // would stay CDATA.
    element->DeleteChildren();
    bool blank = !text.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
        element->SetText(text.c_str());
        return;
    }
    tinyxml2::XMLText* node = element->GetDocument()->NewText(text.c_str());
    node->SetCData(true);
    element->InsertEndChild(node);
}

bool SaveXml::readText(const std::string& key, std::string& text) {
    if (key.empty()) return false;
    XMLElement* root = readDocument();
    XMLElement* element = root ? findElement(root, key) : nullptr;
    const char* value = element ? element->GetText() : nullptr;
    // An element without text counts as not found, and `text` is left as it was.
    if (!value) return false;
    text = value;
    return true;
}

bool SaveXml::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    // Only the exact text "true" is true; any other stored text, "1" included, gives false and not
    // the default.
    return readText(key, text) ? text == "true" : defaultValue;
}

int SaveXml::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    // The default serves only for an absent value: stored "12abc" reads as 12 and "abc" as 0.
    return readText(key, text) ? std::atoi(text.c_str()) : defaultValue;
}

float SaveXml::getFloatForKey(const std::string& key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double SaveXml::getDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    return readText(key, text) ? std::atof(text.c_str()) : defaultValue;
}

std::string SaveXml::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string text;
    return readText(key, text) ? text : defaultValue;
}

void SaveXml::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

void SaveXml::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

void SaveXml::setFloatForKey(const std::string& key, float value) {
    setDoubleForKey(key, value);
}

void SaveXml::setDoubleForKey(const std::string& key, double value) {
    // The first call only measures. For 1234.5 it returns 11, the length of "1234.500000"; the
    // second call writes those characters, with its closing zero landing on the string's own
    // terminator. Six decimals are kept, so 0.0000001 is stored as "0.000000".
    int n = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    setStringForKey(key, text);
}

void SaveXml::setStringForKey(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    setStringsForKeys({{key, value}});
}

// Nothing is pending here, since each setter saves before it returns.
void SaveXml::flush() {}

// Saves several values with a single file write. An invalid key is skipped and makes the result
// false, yet the other values are still stored.
bool SaveXml::setStringsForKeys(const Values& values) {
    XMLElement* root = readOrStartDocument();
    if (!root) return false;
    bool allKeysValid = true;
    for (const auto& [key, text] : values) {
        if (!isValidKey(key)) {
            engine::logError("the key is invalid: not an XML name");
            allKeysValid = false;
            continue;
        }
        XMLElement* element = findElement(root, key);
        if (!element) {
            element = root->InsertNewChildElement(key.c_str());
            // The view must point at the element's name, not at `key`, which belongs to the caller
            // and may be gone sooner. With the entry added, a key repeated in the same batch finds
            // this element and overwrites its text.
            cache().first.emplace(std::string_view(element->Name()), element);
        }
        setValueText(element, text);
    }
    return saveDocument() && allKeysValid;
}

// Removes the first element of that name only; an absent key returns without writing the file.
void SaveXml::deleteValueForKey(const std::string& key) {
    if (key.empty()) {
        engine::logWarning("the key is invalid");
        return;
    }
    XMLElement* root = readDocument();
    XMLElement* element = root ? findElement(root, key) : nullptr;
    if (!element) return;
    Cache& c = cache();
    // The index entry is erased before the element, because its view points at the name that
    // DeleteChild frees.
    c.first.erase(std::string_view(element->Name()));
    root->DeleteChild(element);
    // A later element of the same name is now the first.
    if (XMLElement* next = firstChildNamed(root, key)) {
        c.first.emplace(std::string_view(next->Name()), next);
    }
    saveDocument();
}
