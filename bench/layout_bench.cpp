/*
 * Times building a screen from layout JSON together with its timeline, once that timeline has been
 * parsed before. `makeLayout` writes the document in memory, so no layout file is needed. Each
 * iteration builds the node tree, asks for a timeline, attaches it to the root and clears the
 * autorelease pool.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {
// A screen of 200 nodes: 20 panels of a title, a button, an image, a text field and four rows
// of text in a list view, with a timeline moving and fading every panel.
Data makeLayout() {
    std::string nodes, tracks;
    for (int p = 0; p < 20; ++p) {
        std::string id = std::to_string(p);
        std::string rows;
        for (int r = 0; r < 4; ++r)
            rows += std::string(r ? "," : "") + R"({"type": "Text", "name": "row)" +
                    std::to_string(r) + R"(", "text": "Player )" + std::to_string(r) +
                    R"(", "fontSize": 24})";
        // A panel adds ten nodes: itself, its five children and the four rows inside the list
        // view. Twenty panels give the 200 of the label, which leaves out the root. The leading
        // comma is skipped for the first entry to keep the JSON valid.
        nodes += std::string(p ? "," : "") + R"({"type": "Panel", "name": "panel)" + id +
                 R"(", "size": [300, 400], "position": [)" + std::to_string(p * 10) +
                 R"(, 100], "children": [
            {"type": "Text", "name": "title", "text": "Level )" +
                 id + R"(", "fontSize": 32},
            {"type": "Button", "name": "btn_close", "size": [60, 60], "autoSize": false},
            {"type": "ImageView", "name": "icon", "size": [80, 80], "autoSize": false},
            {"type": "TextField", "name": "textbox", "placeholder": "name", "maxLength": 12},
            {"type": "ListView", "name": "listView", "size": [280, 200], "children": [)" +
                 rows + "]}]}";
        // Tracks find their node by name, so the panel names carry the number `p`, while names
        // such as "title" repeat in every panel. Two tracks per panel make 40.
        tracks += std::string(p ? "," : "") + R"({"node": "panel)" + id +
                  R"(", "property": "position", "keys": [{"frame": 0, "value": [0, 0]},
                   {"frame": 30, "value": [100, 0]}]},
                  {"node": "panel)" +
                  id + R"(", "property": "opacity", "keys": [
                   {"frame": 0, "value": 0}, {"frame": 30, "value": 255}]})";
    }
    std::string json = R"({"version": 1, "root": {"type": "Node", "name": "root", "children": [)" +
                       nodes + R"(]}, "timeline": {"speed": 1.0, "animations": [
        {"name": "in", "start": 0, "end": 30}, {"name": "out", "start": 30, "end": 60}],
        "tracks": [)" + tracks +
                       "]}}";
    return Data(json.begin(), json.end());
}
}  // namespace

static void BM_BuildLayoutWithClonedTimeline(benchmark::State& state) {
    FileUtils::getInstance()->setResourceRoot(PC_BENCH_DIR);
    Data bytes = makeLayout();
    // Done ahead of the loop so that the first parse of the timeline stays out of the measured
    // time.
    LayoutReader::createTimelineWithData(bytes, "bench.csb");  // the first parse fills the cache
    for (auto _ : state) {
        Node* root = LayoutReader::createNodeWithData(bytes, "bench.csb");
        Timeline* timeline = LayoutReader::createTimelineWithData(bytes, "bench.csb");
        root->setUserObject(timeline);
        benchmark::DoNotOptimize(root);
        // Clearing inside the loop keeps the screens of earlier iterations from piling up, and
        // makes their release part of the time reported. `root` must not be used after this.
        AutoreleasePool::current().clear();
    }
    state.SetLabel("200 nodes");
}
BENCHMARK(BM_BuildLayoutWithClonedTimeline)->Unit(benchmark::kMicrosecond);
