// The settings store file ("UserDefault.xml") as a start finds it: loaded, read through the
// player data's accessors, changed and flushed. What a flush writes must read back as it was:
// every value the file held, and a value made of the input's own bytes.
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "services/UserData.h"

namespace {

using engine::UserDefault;

// Keys the file names in its entries, read the way the store reads them.
std::map<std::string, std::string> valuesOfTheFile(const std::string& path) {
    std::map<std::string, std::string> values;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return values;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("settings");
    for (auto* e = root ? root->FirstChildElement("entry") : nullptr; e;
         e = e->NextSiblingElement("entry"))
        if (const char* key = e->Attribute("key")) values[key];
    for (auto& [key, value] : values) value = UserDefault::getInstance()->getStringForKey(key);
    return values;
}

void removeEarlierFiles() {
    std::error_code error;
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().filename().string().rfind("UserDefault.xml", 0) == 0)
            std::filesystem::remove(entry.path(), error);
}

void readLikeTheGame() {
    UserData* data = UserData::share();
    data->getLevelSentToServerFail();
    data->getNameFacebook();
    data->getWinNumber();
    data->isPressedRate();
    data->isRewardTime(1);
    data->getItemAmount(1, 0);
    UserDefault* store = UserDefault::getInstance();
    store->getFloatForKey("jkhjkh2456j2222", 1.0f);   // the music volume
    store->getDoubleForKey("jkhjkh2456j33333", 1.0);  // the sound volume
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    UserDefault::dropInstanceForTest();
    removeEarlierFiles();
    const std::string path = fuzz::writeInput(data, size, "UserDefault.xml");
    UserDefault* store = UserDefault::getInstance();  // loads the file
    readLikeTheGame();
    const std::map<std::string, std::string> before = valuesOfTheFile(path);

    const std::string typed(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    store->setStringForKey("demeFaceTtebookUeerIsetNaddf", typed);
    if (!store->flush()) return 0;
    UserDefault::dropInstanceForTest();
    store = UserDefault::getInstance();
    if (store->getStringForKey("demeFaceTtebookUeerIsetNaddf") != typed) std::abort();
    for (const auto& [key, value] : before)
        if (key != "demeFaceTtebookUeerIsetNaddf" && store->getStringForKey(key) != value)
            std::abort();
    UserDefault::dropInstanceForTest();
    fuzz::endInput();
    return 0;
}
