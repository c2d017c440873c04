/*
 * Keeps settings in memory as a map from key to a type name and a text, and copies them to and
 * from one XML file. The first getInstance loads the file; getters then parse the stored text on
 * each call, while setters turn their value into text and pass it to set, which marks the store
 * dirty only on a real change. When dirty, flush rewrites the whole file from the map. A file that
 * fails to load is moved aside, or else blocks writing for the run.
 */
#include "engine/base/UserDefault.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/TextForm.h"

namespace engine {

namespace {
std::unique_ptr<UserDefault>& instance() {
    static std::unique_ptr<UserDefault> ud;
    return ud;
}

void flushAtExit() {
    if (instance()) instance()->flush();
}

// XML readers drop a text of blanks only and turn carriage returns into line feeds, and other
// control characters are not XML at all: such texts are stored as hexadecimal bytes.
bool needsHex(const std::string& text) {
    bool blanksOnly = true;
    for (char c : text) {
        // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative
        // and count as a control character.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\n' && c != '\t') return true;
        if (c != ' ' && c != '\n' && c != '\t') blanksOnly = false;
    }
    // Empty text stays plain, since load reads an element without text back as an empty string.
    return !text.empty() && blanksOnly;
}

std::string toHex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char c : text) {
        // The cast keeps both indexes within 0 to 15; a carriage return, byte 13, becomes
        // digits[0] and digits[13], "0d".
        auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string fromHex(const std::string& hex) {
    std::string text;
    // Takes two digits at a time, so "610d" gives "a" and a carriage return; a lone digit at the
    // end is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return text;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(flushAtExit);
    }
    if (!instance()) {
        instance().reset(new UserDefault());
        instance()->load();
    }
    return instance().get();
}

void UserDefault::destroyInstance() {
    if (instance()) instance()->flush();
    instance().reset();
}

void UserDefault::dropInstanceForTest() {
    instance().reset();
}

std::string UserDefault::filePath() const {
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
}

void UserDefault::load() {
    std::string path = filePath();
    // A missing file is a normal first start, so it must not reach the unreadable-file path below.
    if (FileUtils::getInstance()->getFileSize(path) < 0) return;
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS)
        root = doc.FirstChildElement("settings");
    if (!root) {
        keepAsideUnreadableFile(doc.Error() ? doc.ErrorName() : "no settings element");
        return;
    }
    for (auto* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        if (!key) continue;
        // GetText is null for an empty element, and building a std::string from null is undefined.
        std::string text = e->GetText() ? e->GetText() : "";
        if (e->Attribute("encoding", "hex")) text = fromHex(text);
        // Writes to the map directly instead of through set, so loading leaves the store clean; of
        // two entries with one key the later wins.
        _values[key] = Entry{type ? type : "string", std::move(text)};
    }
}

void UserDefault::keepAsideUnreadableFile(const char* reason) {
    std::string backup = FileUtils::getInstance()->keepAside(filePath());
    if (backup.empty()) {
        // Writing over it would lose whatever it still holds: this run stores no settings.
        _fileLeftUnread = true;
        logError(
            "settings file is unreadable (%s) and cannot be kept aside; settings are not "
            "stored in this run",
            reason);
        return;
    }
    logError("settings file is unreadable (%s), starting empty; kept aside as %s", reason,
             backup.c_str());
}

const UserDefault::Entry* UserDefault::find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Entry* e = find(key);
    // Stored text other than "true", even "1", reads as false; the default serves only absent
    // keys.
    return e ? e->text == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Entry* e = find(key);
    return e ? static_cast<int>(std::strtol(e->text.c_str(), nullptr, 10)) : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const Entry* e = find(key);
    return e ? static_cast<float>(parseDouble(e->text)) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Entry* e = find(key);
    return e ? parseDouble(e->text) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    const Entry* e = find(key);
    return e ? e->text : defaultValue;
}

void UserDefault::set(const std::string& key, const char* type, std::string text) {
    // A value that is already stored as it is changes nothing: the next flush need not write.
    const Entry* stored = find(key);
    // The type counts too: replacing int 1 by string "1" is a change and marks the store dirty.
    if (stored && stored->type == type && stored->text == text) return;
    _values[key] = Entry{type, std::move(text)};
    _dirty = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool v) {
    set(key, "bool", v ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int v) {
    set(key, "int", std::to_string(v));
}
// The float widens to double before formatting, and narrowing it back in getFloatForKey gives the
// same float.
void UserDefault::setFloatForKey(const std::string& key, float v) {
    set(key, "float", formatNumber(v));
}
void UserDefault::setDoubleForKey(const std::string& key, double v) {
    set(key, "double", formatNumber(v));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& v) {
    set(key, "string", v);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (_values.erase(key)) _dirty = true;
}

bool UserDefault::flush() {
    if (!_dirty) return true;
    if (_fileLeftUnread) return false;
    // The document owns the nodes it creates, so none is freed by hand, even on the early return.
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("settings");
    doc.InsertEndChild(root);
    for (const auto& [key, entry] : _values) {
        tinyxml2::XMLElement* e = doc.NewElement("entry");
        e->SetAttribute("key", key.c_str());
        e->SetAttribute("type", entry.type.c_str());
        if (needsHex(entry.text)) {
            e->SetAttribute("encoding", "hex");
            e->SetText(toHex(entry.text).c_str());
        } else {
            e->SetText(entry.text.c_str());
        }
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    if (!FileUtils::getInstance()->writeStringToFile(printer.CStr(), filePath())) return false;
    // Cleared only after a successful write, so a failed flush leaves the values pending and the
    // next call tries again.
    _dirty = false;
    return true;
}

}  // namespace engine
