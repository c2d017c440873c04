/*
 * Turns the text of the tile table into a map from a gid, written in decimal, to that tile's
 * attributes. A pre-pass first makes digit-led element names legal, then tinyxml2 parses the
 * result, and each element under the root whose id is in range fills one entry. Lookups go through
 * one shared instance and hand out copies.
 */
#include "play/TmxGidData.h"

#include <tinyxml2.h>

#include <cctype>
#include <limits>

#include "common/StrConvert.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// The stored file names each element after its tile id ("<11 name=.../>"), which is not
// well-formed XML. The pre-pass puts this prefix before every element name that starts with a
// digit so the parser accepts it; the reader takes it off again.
const char kDigitPrefix[] = "_tid_";

// Writes "<11" as "<_tid_11" and "</11>" as "</_tid_11>", so opening and closing names still
// match.
std::string makeNamesParseable(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '<') continue;
        size_t next = i + 1;
        if (next < text.size() && text[next] == '/') {
            out += '/';
            // The slash is already written, so the loop steps past it; otherwise it would come out
            // twice.
            ++i;
            ++next;
        }
        if (next < text.size() && std::isdigit(static_cast<unsigned char>(text[next])))
            out += kDigitPrefix;
    }
    return out;
}

std::string storedName(const char* name) {
    std::string tag = name ? name : "";
    const std::string prefix = kDigitPrefix;
    if (tag.compare(0, prefix.size(), prefix) == 0) return tag.substr(prefix.size());
    return tag;
}

}  // namespace

TmxGidData* TmxGidData::share() {
    static TmxGidData* instance = new TmxGidData();
    return instance;
}

void TmxGidData::load(const std::string& file) {
    _data.clear();
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(file, text)) {
        engine::logWarning("tile table: %s not found", file.c_str());
        return;
    }
    if (!loadFromText(text)) engine::logError("tile table: %s does not parse", file.c_str());
}

bool TmxGidData::loadFromText(const std::string& text) {
    _data.clear();
    tinyxml2::XMLDocument doc;
    std::string parseable = makeNamesParseable(text);
    if (doc.Parse(parseable.c_str(), parseable.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return false;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int n = strTo<int>(storedName(e->Name()));
        // The key is the id plus one, so the largest int is refused before the addition can
        // overflow.
        if (n < 0 || n == std::numeric_limits<int>::max()) {
            engine::logWarning("tile table: a tile id out of range was skipped");
            continue;
        }
        Attributes attributes;
        for (const auto* a = e->FirstAttribute(); a; a = a->Next())
            attributes[a->Name()] = a->Value();
        // Tile id 11 is stored under "12"; a second element with the same id replaces the first
        // one's attributes as a whole.
        _data[toStr(n + 1)] = std::move(attributes);
    }
    return true;
}

TmxGidData::Attributes TmxGidData::getDataWithGid(int gid) {
    return _data[toStr(gid)];
}
