#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"

// A small level written as a tile map file at test time, in points with y upward from the map's
// bottom as the game reads it. Tiles are 32 points; the map is 20 tiles high (lower than the
// screen, so the camera never moves it vertically).
class LevelSketch {
public:
    // Gids of the bundled tile table.
    enum Gid {
        COIN = 1,
        STAR = 2,
        TAIL = 3,
        SWORD = 4,
        CLOUD = 5,
        BRICK = 6,
        BLOCK = 7,
        ENE1 = 8,
        ENE2 = 9,
        FLYER = 10
    };
    static constexpr int kTile = 32;

    explicit LevelSketch(int widthTiles = 60, int heightTiles = 20)
        : _width(widthTiles), _height(heightTiles) {}

    LevelSketch& property(const std::string& name, const std::string& type,
                          const std::string& value) {
        _properties.push_back("<property name=\"" + name + "\" type=\"" + type + "\" value=\"" +
                              value + "\"/>");
        return *this;
    }
    LevelSketch& player(float x, float y) {
        return object("terrain",
                      "name=\"player\" x=\"" + num(x) + "\" y=\"" + num(pts() - y) + "\"",
                      "<point/>");
    }
    LevelSketch& line(const std::string& name, float x) {
        return object("terrain", "name=\"" + name + "\" x=\"" + num(x) + "\" y=\"0\"");
    }
    LevelSketch& terrain(const std::string& kind, std::vector<std::pair<float, float>> points) {
        std::string rel;
        for (const auto& p : points)
            rel += (rel.empty() ? "" : " ") + num(p.first - points[0].first) + "," +
                   num(-(p.second - points[0].second));
        return object("terrain",
                      "name=\"" + kind + "\" x=\"" + num(points[0].first) + "\" y=\"" +
                          num(pts() - points[0].second) + "\"",
                      "<polyline points=\"" + rel + "\"/>");
    }
    // An enemy standing on height y; a flyer shuttles to its spawn point + path ("dx" x "dy").
    LevelSketch& enemy(int gid, float x, float y, const std::string& path = "") {
        std::string type = path.empty() ? "" : " type=\"" + path + "\"";
        return object("enemies", tileObject(gid, x - 16, y, 32, 32) + type);
    }
    // A checkpoint ("save_point") or gate ("fly_point") area standing on height y.
    LevelSketch& area(const std::string& group, float x, float y, float w, float h) {
        return object(group, tileObject(16, x, y, w, h));
    }
    // The tile of the "items" or "bricks" layer whose cell holds the point (x, y).
    LevelSketch& tile(const std::string& layer, int gid, float x, float y) {
        _layers[layer][{int(x / kTile), _height - 1 - int(y / kTile)}] = gid;
        return *this;
    }

    // Writes dir/map/lv_<level>.tmx.
    void write(const std::string& dir, int level) const {
        engine::FileUtils::getInstance()->createDirectory(dir + "/map");
        std::ofstream out(dir + "/map/lv_" + std::to_string(level) + ".tmx");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
               "orientation=\"orthogonal\" "
               "renderorder=\"right-down\" width=\""
            << _width << "\" height=\"" << _height
            << "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n<properties>";
        for (const std::string& p : _properties) out << p;
        out << "<property name=\"speed_scroll_map\" type=\"float\" value=\"0\"/></properties>\n";
        for (const char* layer : {"bricks", "items"}) {
            out << "<layer name=\"" << layer << "\" width=\"" << _width << "\" height=\"" << _height
                << "\"><data encoding=\"csv\">";
            auto cells = _layers.find(layer);
            for (int r = 0; r < _height; ++r)
                for (int c = 0; c < _width; ++c) {
                    int gid = 0;
                    if (cells != _layers.end()) {
                        auto it = cells->second.find({c, r});
                        if (it != cells->second.end()) gid = it->second;
                    }
                    out << gid << (r == _height - 1 && c == _width - 1 ? "" : ",");
                }
            out << "</data></layer>\n";
        }
        for (const auto& group : _groups) {
            out << "<objectgroup name=\"" << group.first << "\">";
            for (const std::string& object : group.second) out << object;
            out << "</objectgroup>\n";
        }
        out << "</map>\n";
    }

private:
    float pts() const { return float(_height * kTile); }
    static std::string num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // Tile objects are placed by their bottom-left corner in the file.
    std::string tileObject(int gid, float x, float y, float w, float h) const {
        return "gid=\"" + std::to_string(gid) + "\" x=\"" + num(x) + "\" y=\"" + num(pts() - y) +
               "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
    }
    LevelSketch& object(const std::string& group, const std::string& attrs,
                        const std::string& inner = "") {
        _groups[group].push_back("<object " + attrs +
                                 (inner.empty() ? "/>" : ">" + inner + "</object>"));
        return *this;
    }

    int _width, _height;
    std::vector<std::string> _properties;
    std::map<std::string, std::map<std::pair<int, int>, int>> _layers;
    std::map<std::string, std::vector<std::string>> _groups;
};

#include "PlayTest.h"

// Runs of sketched levels: the writable directory comes first in the search paths, so a level
// written there is found by its number.
class SketchTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {writableDir(), fixturesDir() + "/level", resourcesDir()});
    }

    // Ground across the map and the hero at its left.
    static LevelSketch flat() {
        LevelSketch level;
        level.terrain("ground", {{0, 64}, {1920, 64}}).player(200, 64);
        return level;
    }

    // Starts the sketch as level 950 with the hero asleep: the map stays at the screen's corner,
    // so map space is world space.
    GameLayer* start(const LevelSketch& sketch, int score = 0,
                     std::vector<std::string> stars = {}) {
        sketch.write(writableDir(), 950);
        GameLayer* layer = startLevel(950, score, {}, std::move(stars));
        frames(1);  // the world's first step
        return layer;
    }

    // The run goes on at once, without the ready-go intro (whose wake-up would start it later).
    void run() {
        world()->stopAllActions();
        world()->setIsLoadReadyGo(true);
        world()->setStartGame(true);
    }
};
