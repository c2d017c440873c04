// The player-data file as a start finds it: read, every value loaded, one key written back.
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/base/FileUtils.h"
#include "services/SaveXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    SaveXml::resetForTest();
    SaveXml::initXMLFilePath();
    fuzz::writeInput(data, size, "com_zu_red.xml");
    if (SaveXml* store = SaveXml::getInstance()) {
        store->LoadAll();
        store->getIntegerForKey("dfsdsssfsdf", 0);
        store->setStringForKey("dfsdsssfsdf", " ");
    }
    SaveXml::resetForTest();
    // An unreadable file is kept aside under a numbered name: start each input without them.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             engine::FileUtils::getInstance()->getWritablePath(), error))
        if (entry.path().filename().string().rfind("com_zu_red.xml.bak", 0) == 0)
            std::filesystem::remove(entry.path(), error);
    return 0;
}
