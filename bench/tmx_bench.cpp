// Loading a level-sized tile map: 500 x 30 tiles in two layers and 200 objects, as CSV and as
// Base64 + zlib. Any other map can be timed too: give its path in PC_TMX_MAP or as
// --tmx_map=PATH (the argument is taken out before the benchmark library reads the rest).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxMap.h"

namespace {

constexpr int kWidth = 500, kHeight = 30, kObjects = 200;

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

std::vector<uint32_t> layerGids(int seed) {
    std::vector<uint32_t> gids(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < gids.size(); ++i) gids[i] = (i * 7 + size_t(seed)) % 5 == 0 ? 3 : 0;
    return gids;
}

std::string layerData(const std::vector<uint32_t>& gids, bool zlib) {
    if (!zlib) {
        std::string csv;
        for (size_t i = 0; i < gids.size(); ++i) {
            csv += std::to_string(gids[i]);
            if (i + 1 < gids.size()) csv += (i + 1) % kWidth == 0 ? ",\n" : ",";
        }
        return "<data encoding=\"csv\">\n" + csv + "\n</data>";
    }
    std::vector<uint8_t> raw;
    for (uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) raw.push_back(uint8_t(gid >> shift));
    }
    uLongf size = compressBound(raw.size());
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), raw.size());
    packed.resize(size);
    return "<data encoding=\"base64\" compression=\"zlib\">" + base64(packed) + "</data>";
}

// Terrain polylines, enemies, decorations and checkpoints, 50 of each.
std::string objectGroups() {
    std::ostringstream out;
    const char* groups[] = {"terrain", "enemies", "decor", "save_point"};
    int id = 1;
    for (int g = 0; g < 4; ++g) {
        out << " <objectgroup name=\"" << groups[g] << "\">\n";
        for (int i = 0; i < kObjects / 4; ++i, ++id) {
            out << "  <object id=\"" << id << "\" name=\"o" << id << "\" type=\"100x0\" gid=\""
                << (id % 9 + 1) << "\" x=\"" << i * 320 << "\" y=\"" << (i % 20) * 32
                << "\" width=\"32\" height=\"32\">\n"
                << "   <properties><property name=\"speed\" type=\"float\" value=\"1.5\"/>"
                << "<property name=\"note\" value=\"n\"/></properties>\n";
            if (g == 0) {
                out << "   <polyline points=\"";
                for (int p = 0; p < 10; ++p) out << (p ? " " : "") << p * 32 << "," << (p % 3) * 8;
                out << "\"/>\n";
            }
            out << "  </object>\n";
        }
        out << " </objectgroup>\n";
    }
    return out.str();
}

std::string levelMap(bool zlib) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
           "orientation=\"orthogonal\" width=\""
        << kWidth << "\" height=\"" << kHeight << "\" tilewidth=\"32\" tileheight=\"32\">\n"
        << " <properties><property name=\"speed_scroll_map\" type=\"float\" value=\"2\"/>"
           "<property name=\"music\" value=\"level\"/></properties>\n";
    const char* layers[] = {"bricks", "items"};
    for (int l = 0; l < 2; ++l) {
        out << " <layer name=\"" << layers[l] << "\" width=\"" << kWidth << "\" height=\""
            << kHeight << "\">\n  " << layerData(layerGids(l), zlib) << "\n </layer>\n";
    }
    out << objectGroups() << "</map>\n";
    return out.str();
}

// The generated maps live in a temporary directory for the run.
class GeneratedMaps {
public:
    GeneratedMaps() {
        char pattern[] = "/tmp/pc-tmx-bench-XXXXXX";
        _dir = mkdtemp(pattern);
        for (bool zlib : {false, true}) std::ofstream(path(zlib)) << levelMap(zlib);
    }
    ~GeneratedMaps() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string path(bool zlib) const {
        return _dir + (zlib ? "/level_zlib.tmx" : "/level_csv.tmx");
    }

private:
    std::string _dir;
};

void loadMap(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        engine::TmxMap* map = engine::TmxMap::create(path);
        if (!map) {
            state.SkipWithError("the map could not be read");
            break;
        }
        benchmark::DoNotOptimize(map->getLayer("items"));
        engine::AutoreleasePool::current().clear();
    }
}

void BM_LoadLevelMap(benchmark::State& state) {
    static GeneratedMaps maps;
    loadMap(state, maps.path(state.range(0) != 0));
}
BENCHMARK(BM_LoadLevelMap)->ArgName("zlib")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::string given = std::getenv("PC_TMX_MAP") ? std::getenv("PC_TMX_MAP") : "";
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tmx_map=", 10) == 0) {
            given = argv[i] + 10;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!given.empty()) {
        benchmark::RegisterBenchmark("BM_LoadGivenMap", [given](benchmark::State& state) {
            loadMap(state, given);
        })->Unit(benchmark::kMillisecond);
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
