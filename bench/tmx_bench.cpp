// Loading a level-sized tile map (500 x 30 tiles in two layers) beside a bare parse of the same
// file, in one run: by pugixml, the parser the loader reads with, and by tinyxml2. The maps have
// 200 objects and the layers as CSV, Base64 + zlib, Base64 + zstd and plain <tile> elements; or
// 200 and 2,000 objects placed from templates; two shipped levels stand beside them (the first
// and the last, the largest). At the end a table gives, per map, the load's time over each
// parse's (medians when --benchmark_repetitions is given), the aim being a load at most twice its
// own parser's parse; and, as "visit/pugixml", the parse with one look at every element and
// attribute over the parse alone, a floor no reader through pugixml's interface goes below. Any
// other map can be timed too: give its path in PC_TMX_MAP or as --tmx_map=PATH (the argument is
// taken out before the benchmark library reads the rest).
#include <benchmark/benchmark.h>
#include <tinyxml2.h>
#include <zlib.h>
#include <zstd.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxMap.h"

namespace {

constexpr int kWidth = 500, kHeight = 30, kObjects = 200;

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Missing bytes at the end
// count as zero bits and their digits become '=': the single byte 0x4D gives the indexes 19 and
// 16, hence "TQ==".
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

// One cell in five holds tile 3 and the rest are empty. The seed shifts the pattern: seed 0 fills
// cells 0, 5, 10 and seed 1 fills 2, 7, 12, so the map's two layers never fill the same cell.
std::vector<uint32_t> layerGids(int seed) {
    std::vector<uint32_t> gids(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < gids.size(); ++i) gids[i] = (i * 7 + size_t(seed)) % 5 == 0 ? 3 : 0;
    return gids;
}

enum class Data { Csv, Zlib, Zstd, Xml };

// Meant for the two compressed kinds: anything other than Zlib takes the zstd branch.
std::string packed(const std::vector<uint32_t>& gids, Data data) {
    std::vector<uint8_t> raw;
    for (uint32_t gid : gids) {
        // The format wants each gid as four bytes, lowest first, whatever the machine's own order:
        // gid 3 becomes 03 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) raw.push_back(uint8_t(gid >> shift));
    }
    std::vector<uint8_t> out;
    if (data == Data::Zlib) {
        // The buffer starts at the worst-case size; compress then overwrites size with the length
        // really used, and the second resize cuts off the unused tail, which would otherwise end
        // up in the Base64 text.
        uLongf size = compressBound(raw.size());
        out.resize(size);
        compress(out.data(), &size, raw.data(), raw.size());
        out.resize(size);
    } else {
        out.resize(ZSTD_compressBound(raw.size()));
        // The argument is evaluated first, so compression still sees the full buffer; the resize
        // then trims it to the returned length.
        out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
    }
    return base64(out);
}

std::string layerData(const std::vector<uint32_t>& gids, Data data) {
    switch (data) {
        case Data::Csv: {
            std::string csv;
            for (size_t i = 0; i < gids.size(); ++i) {
                csv += std::to_string(gids[i]);
                // A comma follows each value but the last, with a line break after every 500th, so
                // the text has one line per map row.
                if (i + 1 < gids.size()) csv += (i + 1) % kWidth == 0 ? ",\n" : ",";
            }
            return "<data encoding=\"csv\">\n" + csv + "\n</data>";
        }
        case Data::Xml: {
            std::string xml = "<data>\n";
            for (uint32_t gid : gids) {
                // Empty cells get an element too, so a layer is always 15,000 elements, which
                // makes this the kind with the most XML nodes to parse.
                xml += gid ? "   <tile gid=\"" + std::to_string(gid) + "\"/>\n" : "   <tile/>\n";
            }
            return xml + "  </data>";
        }
        case Data::Zlib:
            return "<data encoding=\"base64\" compression=\"zlib\">" + packed(gids, data) +
                   "</data>";
        case Data::Zstd:
            return "<data encoding=\"base64\" compression=\"zstd\">" + packed(gids, data) +
                   "</data>";
    }
    // Reached only by a value outside the four enumerators, each of which returns above.
    return "";
}

// Terrain polylines, enemies, decorations and checkpoints, a quarter of `count` each.
std::string objectGroups(int count) {
    std::ostringstream out;
    const char* groups[] = {"terrain", "enemies", "decor", "save_point"};
    // The id runs on across the groups, as ids must be unique within a map: with 200 objects the
    // groups take 1 to 50, 51 to 100 and so on.
    int id = 1;
    for (int g = 0; g < 4; ++g) {
        out << " <objectgroup name=\"" << groups[g] << "\">\n";
        // The quarter is an integer division, so a remainder is dropped, and a count of 0 still
        // writes the four groups, each empty.
        for (int i = 0; i < count / 4; ++i, ++id) {
            out << "  <object id=\"" << id << "\" name=\"o" << id << "\" type=\"100x0\" gid=\""
                << (id % 9 + 1) << "\" x=\"" << i * 320 << "\" y=\"" << (i % 20) * 32
                << "\" width=\"32\" height=\"32\">\n"
                << "   <properties><property name=\"speed\" type=\"float\" value=\"1.5\"/>"
                << "<property name=\"note\" value=\"n\"/></properties>\n";
            if (g == 0) {
                out << "   <polyline points=\"";
                // Ten points 32 apart with heights 0, 8, 16 repeating: "0,0 32,8 64,16 96,0" and
                // on to x = 288, just short of the next object, which starts 320 further on.
                for (int p = 0; p < 10; ++p) out << (p ? " " : "") << p * 32 << "," << (p % 3) * 8;
                out << "\"/>\n";
            }
            out << "  </object>\n";
        }
        out << " </objectgroup>\n";
    }
    return out.str();
}

// Enemies and decorations placed from four templates, some with their own name, size or
// property, as an editor writes them.
std::string templateObjects(int count) {
    std::ostringstream out;
    out << " <objectgroup name=\"enemies\">\n";
    for (int i = 0; i < count; ++i) {
        out << "  <object id=\"" << i + 1 << "\" template=\"templates/t" << i % 4 << ".tx\" x=\""
            << i * 64 << "\" y=\"" << (i % 20) * 32 << "\"";
        // The overrides follow separate cycles: every third object has its own name and width,
        // every fifth its own property. Object 15 has both, object 1 neither and is closed at once
        // as an empty element.
        if (i % 3 == 0) out << " name=\"own" << i << "\" width=\"48\"";
        out << (i % 5 == 0 ? ">\n   <properties><property name=\"hp\" type=\"int\" value=\"3\"/>"
                             "</properties>\n  </object>\n"
                           : "/>\n");
    }
    out << " </objectgroup>\n";
    return out.str();
}

// The tileset path climbs one level because it is relative to the template, which lies in
// templates/, while the map names the same file as "tiles.tsx". The class property nests a second
// property list inside the first.
std::string templateFile(int n) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n"
        << " <tileset firstgid=\"1\" source=\"../tiles.tsx\"/>\n"
        << " <object name=\"t" << n << "\" type=\"" << n * 100 << "x0\" gid=\"" << n + 1
        << "\" width=\"32\" height=\"32\">\n"
        << "  <properties><property name=\"speed\" type=\"float\" value=\"1.5\"/>"
        << "<property name=\"stats\" type=\"class\" propertytype=\"Stats\"><properties>"
        << "<property name=\"hp\" type=\"int\" value=\"2\"/></properties></property>"
        << "</properties>\n </object>\n</template>\n";
    return out.str();
}

// The name serves twice, as the map's file name and as the suffix of its two benchmarks, so it
// must be unique.
struct MapKind {
    const char* name;
    Data data;
    int objects, templated;
};

// Each row leaves one of the two object counts at 0. Both writers number their objects from 1, so
// a row using both would repeat ids.
const MapKind kMaps[] = {
    {"csv", Data::Csv, kObjects, 0},      {"zlib", Data::Zlib, kObjects, 0},
    {"zstd", Data::Zstd, kObjects, 0},    {"xml_tiles", Data::Xml, kObjects, 0},
    {"templates_200", Data::Csv, 0, 200}, {"templates_2000", Data::Csv, 0, 2000},
};

std::string levelMap(const MapKind& kind) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
           "orientation=\"orthogonal\" width=\""
        << kWidth << "\" height=\"" << kHeight << "\" tilewidth=\"32\" tileheight=\"32\">\n"
        << " <properties><property name=\"speed_scroll_map\" type=\"float\" value=\"2\"/>"
           "<property name=\"music\" value=\"level\"/></properties>\n"
        << " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n";
    // loadMap looks up the layer "items" by name, so a change here must be made there too.
    const char* layers[] = {"bricks", "items"};
    for (int l = 0; l < 2; ++l) {
        out << " <layer name=\"" << layers[l] << "\" width=\"" << kWidth << "\" height=\""
            << kHeight << "\">\n  " << layerData(layerGids(l), kind.data) << "\n </layer>\n";
    }
    out << objectGroups(kind.objects) << templateObjects(kind.templated) << "</map>\n";
    return out.str();
}

// The generated maps, their tileset and templates live in a temporary directory for the run.
class GeneratedMaps {
public:
    // mkdtemp replaces the X's in the array itself, so the pattern has to be writable. The
    // templates directory is made before the files that go into it, since a stream does not create
    // directories.
    GeneratedMaps() {
        char pattern[] = "/tmp/pc-tmx-bench-XXXXXX";
        _dir = mkdtemp(pattern);
        std::filesystem::create_directory(_dir + "/templates");
        std::ofstream(_dir + "/tiles.tsx")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset name=\"tiles\" "
               "tilewidth=\"32\" tileheight=\"32\" tilecount=\"16\" columns=\"4\">\n"
               " <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n</tileset>\n";
        for (int n = 0; n < 4; ++n) {
            std::ofstream(_dir + "/templates/t" + std::to_string(n) + ".tx") << templateFile(n);
        }
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before a benchmark opens them.
        for (const MapKind& kind : kMaps) std::ofstream(path(kind.name)) << levelMap(kind);
    }
    ~GeneratedMaps() {
        // With an error code, a failed removal is ignored and not thrown out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string path(const std::string& name) const { return _dir + "/" + name + ".tmx"; }

private:
    std::string _dir;
};

// A whole load: the file read and parsed, layers decoded, objects and templates read.
void loadMap(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        // The map is left to the autorelease pool, and the clear below releases it; without that,
        // maps would pile up over the iterations. The pointer must not be used after the clear.
        engine::TmxMap* map = engine::TmxMap::create(path);
        if (!map) {
            state.SkipWithError("the map could not be read");
            break;
        }
        benchmark::DoNotOptimize(map->getLayer("items"));
        state.PauseTiming();  // freeing the map is no part of loading it
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
}

// Every element's name and every attribute's name and first value byte, as any reader of the
// whole document must see them at least once.
size_t visitAll(pugi::xml_node parent) {
    size_t seen = 0;
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        seen += size_t(node.name()[0]);
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            seen += size_t(a.name()[0]) + size_t(a.value()[0]);
        seen += visitAll(node);
    }
    return seen;
}

// The floor: pugixml reading and parsing the same file as the loader has it parse, and nothing
// else. With `visit`, what no reader through pugixml's interface can go below: that parse and
// one visit of every element and attribute, with no value converted or kept.
void pugixmlParse(benchmark::State& state, const std::string& path, bool visit) {
    for (auto _ : state) {
        auto document = std::make_unique<pugi::xml_document>();
        if (!document->load_file(path.c_str())) {
            state.SkipWithError("the map is not XML");
            break;
        }
        if (visit) {
            benchmark::DoNotOptimize(visitAll(*document));
        } else {
            benchmark::DoNotOptimize(document->child("map"));
        }
        state.PauseTiming();  // as for the load, freeing is no part of it
        document.reset();
        state.ResumeTiming();
    }
}

// tinyxml2 reading and parsing the same file, and nothing else.
void rawParse(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        // Held on the heap so that it can be freed by hand while the clock is stopped; a plain
        // local would be destroyed inside the timed part of the loop.
        auto document = std::make_unique<tinyxml2::XMLDocument>();
        if (document->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("the map is not XML");
            break;
        }
        benchmark::DoNotOptimize(document->RootElement());
        state.PauseTiming();  // as for the load, freeing is no part of it
        document.reset();
        state.ResumeTiming();
    }
}

void registerPair(const std::string& name, const std::string& path) {
    benchmark::RegisterBenchmark(("BM_TmxLoad/" + name).c_str(), [path](benchmark::State& state) {
        loadMap(state, path);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("BM_TmxPugixmlParse/" + name).c_str(),
        [path](benchmark::State& state) { pugixmlParse(state, path, false); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("BM_TmxPugixmlVisit/" + name).c_str(),
        [path](benchmark::State& state) { pugixmlParse(state, path, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_TmxRawParse/" + name).c_str(), [path](
                                                                         benchmark::State& state) {
        rawParse(state, path);
    })->Unit(benchmark::kMicrosecond);
}

// The usual table, then each map's load over its parses.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A single run's time, or the median of repetitions.
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run.error_occurred || (aggregate && run.aggregate_name != "median")) continue;
            const std::string name = run.run_name.function_name;
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            _seconds[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %14s %14s %14s\n", "map", "load/pugixml", "load/tinyxml2",
                    "visit/pugixml");
        for (const auto& [map, times] : _seconds) {
            auto ratio = [&times = times](const char* parse, const char* over = "BM_TmxLoad") {
                auto load = times.find(over), floor = times.find(parse);
                return load == times.end() || floor == times.end() || floor->second <= 0
                           ? -1.0
                           : load->second / floor->second;
            };
            std::printf("%-16s %14.2f %14.2f %14.2f\n", map.c_str(), ratio("BM_TmxPugixmlParse"),
                        ratio("BM_TmxRawParse"), ratio("BM_TmxPugixmlParse", "BM_TmxPugixmlVisit"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> _seconds;  // map -> benchmark -> time
};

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
    GeneratedMaps maps;
    for (const MapKind& kind : kMaps) registerPair(kind.name, maps.path(kind.name));
    for (int level : {1, 30}) {
        registerPair(
            "lv_" + std::to_string(level),
            std::string(PC_SOURCE_DIR) + "/Resources/map/lv_" + std::to_string(level) + ".tmx");
    }
    if (!given.empty()) registerPair("given", given);
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
