#include "services/SaveXml.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

const char* const kFileName = "com_zu_red.xml";
const char* const kRootName = "zu_red";

XMLElement* firstChildNamed(XMLElement* root, const std::string& key) {
    for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (key == e->Name()) return e;
    }
    return nullptr;
}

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

SaveXml* SaveXml::getInstance() {
    if (_saveXml) return _saveXml;
    initXMLFilePath();
    if (isXMLFileExist()) {
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (!readDocument(document)) keepAsideUnreadableFile();
    }
    if (!isXMLFileExist() && !createXMLFile()) return nullptr;
    _saveXml = new SaveXml();
    return _saveXml;
}

void SaveXml::destroyInstance() {
    if (_saveXml) _saveXml->release();
    _saveXml = nullptr;
}

void SaveXml::setDelegate(SaveXml* store) {
    destroyInstance();
    _saveXml = store;
}

void SaveXml::resetForTest() {
    destroyInstance();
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
    XMLDocument document;
    startDocument(document);
    return saveDocument(document);
}

void SaveXml::startDocument(XMLDocument& document) {
    document.Clear();
    document.InsertFirstChild(document.NewDeclaration());
    document.InsertEndChild(document.NewElement(kRootName));
}

bool SaveXml::saveDocument(XMLDocument& document) {
    tinyxml2::XMLPrinter printer;  // the non-compact form: one element a line, four spaces a level
    document.Print(&printer);
    std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
    return engine::FileUtils::getInstance()->writeStringToFile(text, _xmlfilePath);
}

XMLElement* SaveXml::readDocument(XMLDocument& document) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(_xmlfilePath);
    if (text.empty()) {
        engine::logWarning("can not read xml file");
        return nullptr;
    }
    document.Parse(text.data(), text.size());
    XMLElement* root = document.Error() ? nullptr : document.RootElement();
    if (!root) engine::logWarning("read root node error");
    return root;
}

XMLElement* SaveXml::readOrStartDocument(XMLDocument& document) {
    if (XMLElement* root = readDocument(document)) return root;
    if (isXMLFileExist()) keepAsideUnreadableFile();
    startDocument(document);
    return document.RootElement();
}

void SaveXml::keepAsideUnreadableFile() {
    auto* files = engine::FileUtils::getInstance();
    std::string backup = _xmlfilePath + ".bak";
    for (int n = 2; files->isFileExist(backup) && n < 1000; ++n) {
        backup = _xmlfilePath + ".bak" + std::to_string(n);
    }
    if (files->renameFile(_xmlfilePath, backup)) {
        engine::logError("the player-data file could not be read; kept aside as %s",
                         backup.c_str());
    } else {
        engine::logError("the player-data file could not be read nor kept aside");
    }
}

bool SaveXml::isValidKey(const std::string& key) {
    if (key.empty() || !isNameStart(static_cast<unsigned char>(key[0]))) return false;
    for (unsigned char c : key) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

std::map<std::string, std::string> SaveXml::LoadAll() {
    std::map<std::string, std::string> values;
    if (!isXMLFileExist()) return values;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = readDocument(document);
    if (!root) return values;
    for (XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        values[e->Name()] = text ? text : "";
    }
    return values;
}

// The parser drops a text made only of white space, so such a value goes into a CDATA section,
// which it keeps as it stands.
void SaveXml::setValueText(XMLDocument& document, XMLElement* element, const std::string& text) {
    element->DeleteChildren();
    bool blank = !text.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
        element->SetText(text.c_str());
        return;
    }
    tinyxml2::XMLText* node = document.NewText(text.c_str());
    node->SetCData(true);
    element->InsertEndChild(node);
}

bool SaveXml::readText(const std::string& key, std::string& text) {
    if (key.empty()) return false;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = readDocument(document);
    XMLElement* element = root ? firstChildNamed(root, key) : nullptr;
    const char* value = element ? element->GetText() : nullptr;
    if (!value) return false;
    text = value;
    return true;
}

bool SaveXml::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    return readText(key, text) ? text == "true" : defaultValue;
}

int SaveXml::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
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
    int n = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    setStringForKey(key, text);
}

void SaveXml::setStringForKey(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    setStringsForKeys({{key, value}});
}

void SaveXml::flush() {}

bool SaveXml::setStringsForKeys(const Values& values) {
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = readOrStartDocument(document);
    // One pass over the file's elements, so a save costs the same per key however many it has.
    std::unordered_map<std::string, XMLElement*> elements;
    for (XMLElement* e = root->LastChildElement(); e; e = e->PreviousSiblingElement()) {
        elements[e->Name()] = e;  // walking backwards leaves the first of each name
    }
    bool allKeysValid = true;
    for (const auto& [key, text] : values) {
        if (!isValidKey(key)) {
            engine::logError("the key is invalid: not an XML name");
            allKeysValid = false;
            continue;
        }
        XMLElement*& element = elements[key];
        if (!element) element = root->InsertNewChildElement(key.c_str());
        setValueText(document, element, text);
    }
    return saveDocument(document) && allKeysValid;
}

void SaveXml::deleteValueForKey(const std::string& key) {
    if (key.empty()) {
        engine::logWarning("the key is invalid");
        return;
    }
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = readDocument(document);
    XMLElement* element = root ? firstChildNamed(root, key) : nullptr;
    if (!element) return;
    root->DeleteChild(element);
    saveDocument(document);
}
