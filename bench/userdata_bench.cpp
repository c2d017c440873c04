// Saving and loading the player data on a real disk, by the size of the file (10 to 10,000 keys,
// three per level) and by how many keys a save changes; and, side by side in the same run, the
// floor: tinyxml2 reading and parsing the same file and nothing else. A save writes the file once
// however many keys changed, so its cost grows with the file, not with keys x file.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisk.h"
#include "engine/base/FileUtils.h"
#include "services/SaveXml.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"

namespace {

const std::vector<int64_t> kFileKeys = {10, 100, 1000, 10000};

// A fresh writable directory for one benchmark.
class Scratch {
public:
    Scratch() {
        std::string pattern = diskDirectory() + "/pc-bench-XXXXXX";
        _dir = std::string(mkdtemp(pattern.data())) + "/";
        engine::FileUtils::getInstance()->setWritablePath(_dir);
        SaveXml::resetForTest();
        UserData::resetForTest();
    }
    ~Scratch() {
        UserData::resetForTest();
        SaveXml::resetForTest();
        std::filesystem::remove_all(_dir);
    }

private:
    std::string _dir;
};

// Changes `keys` progress values, three per level, to values that depend on `round`.
void changeKeys(UserData* user, int keys, int round) {
    for (int i = 0; i < keys; ++i) {
        int level = i / 3 + 1;
        switch (i % 3) {
            case 0:
                user->setScore(level, round * 1000 + level);
                break;
            case 1:
                user->setNumberStar(level, round % 2 ? R"(["enable","disable","enable"])"
                                                     : R"(["enable","enable","enable"])");
                break;
            default:
                user->write<int>("djcplayedLevel" + std::to_string(level), round);
                break;
        }
    }
}

UserData* userWithFile(int keys) {
    UserData* user = UserData::share();
    user->Load();
    changeKeys(user, keys, 0);
    user->save();
    return user;
}

void BM_UserDataSave(benchmark::State& state) {
    const int fileKeys = int(state.range(0)), changed = int(state.range(1));
    Scratch scratch;
    UserData* user = userWithFile(fileKeys);
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        changeKeys(user, changed, round++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(user->save());
    }
}
BENCHMARK(BM_UserDataSave)
    ->ArgNames({"file_keys", "changed"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t keys : kFileKeys) {
            b->Args({keys, 1});
            if (keys / 10 > 1) b->Args({keys, keys / 10});
            b->Args({keys, keys});
        }
    })
    ->Unit(benchmark::kMicrosecond);

// A load as the game does it at start: the store opens the file, the progress is read.
void BM_UserDataLoad(benchmark::State& state) {
    Scratch scratch;
    userWithFile(int(state.range(0)));
    for (auto _ : state) {
        // The previous load's maps and document go, and a new player object comes, outside
        // the timing: a load is the store opening the file and the progress being read.
        state.PauseTiming();
        SaveXml::destroyInstance();
        UserData::resetForTest();
        UserData* user = UserData::share();
        state.ResumeTiming();
        user->Load();
        benchmark::DoNotOptimize(user->getTotalScore());
    }
}
BENCHMARK(BM_UserDataLoad)->ArgName("file_keys")->ArgsProduct({kFileKeys});

// The floor of a load: tinyxml2 reading and parsing the same file, as the store parses it.
void BM_UserDataRawParse(benchmark::State& state) {
    Scratch scratch;
    userWithFile(int(state.range(0)));
    SaveXml::getInstance();
    const std::string path = SaveXml::getXMLFilePath();
    for (auto _ : state) {
        auto document =
            std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(document->LoadFile(path.c_str()));
        state.PauseTiming();  // as for the load, freeing the document is no part of it
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UserDataRawParse)->ArgName("file_keys")->ArgsProduct({kFileKeys});

// Reading one value through the store, as the settings-store interface allows.
void BM_SaveXmlRead(benchmark::State& state) {
    Scratch scratch;
    userWithFile(int(state.range(0)));
    SaveXml* store = SaveXml::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(store->getStringForKey("djcplayedLevel1"));
}
BENCHMARK(BM_SaveXmlRead)->ArgName("file_keys")->ArgsProduct({kFileKeys});

}  // namespace
