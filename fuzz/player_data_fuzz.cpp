// The player-data file as a start finds it: read, every value loaded, one key written back.
#include "FuzzSupport.h"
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
    return 0;
}
