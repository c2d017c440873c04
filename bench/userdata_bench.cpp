// Saving and loading the player data: a save after changing one key and after changing many
// (900 keys: three per level for 300 levels), and loading that file. A save writes the file
// once however many keys changed, so its cost grows with the file, not with keys x file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "services/SaveXml.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"

namespace {

constexpr int kLevels = 300;

// A fresh writable directory in memory when the machine has one, so the numbers show the work
// of a save rather than the disk's flush time.
class Scratch {
public:
    Scratch() {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/pc-bench-XXXXXX";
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

UserData* userWithFullFile() {
    UserData* user = UserData::share();
    user->Load();
    changeKeys(user, kLevels * 3, 0);
    user->save();
    return user;
}

void BM_UserDataSave(benchmark::State& state) {
    Scratch scratch;
    UserData* user = userWithFullFile();
    int changed = static_cast<int>(state.range(0));
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        changeKeys(user, changed, round++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(user->save());
    }
    state.SetComplexityN(changed);
}
BENCHMARK(BM_UserDataSave)->Arg(1)->Arg(90)->Arg(300)->Arg(900);

void BM_UserDataLoad(benchmark::State& state) {
    Scratch scratch;
    userWithFullFile();
    for (auto _ : state) {
        UserData::resetForTest();
        UserData* user = UserData::share();
        user->Load();
        benchmark::DoNotOptimize(user->getTotalScore());
    }
}
BENCHMARK(BM_UserDataLoad);

}  // namespace
