/*
 * Loads one level map from XML and draws it as animated backgrounds, level buttons and dotted
 * curves, all on one node that can be dragged and glides on after release. `loadDataXml` parses
 * the file into named sections of rows and must run before `setup`, which turns the rows into
 * nodes. Each location is one level, numbered in file order from the map's start level, and stored
 * progress decides between a lock and a button. The touch handlers and `update` share the drag
 * state: handlers move the map and record the offset, `update` makes the glide, and a long drag
 * stops a button from opening its level.
 */
#include "front/LevelMapLayer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "common/Helpers.h"
#include "common/Kit.h"
#include "common/LayoutHelpers.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "front/LayerLevelInfo.h"
#include "front/LevelMap_Hud.h"
#include "play/ControllTivi.h"
#include "services/Factory.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"

// Static, so all instances share one parsed map and loading another replaces it for each of them.
// A reference returned by `section` to its rows is good only until the next `loadDataXml`.
std::map<std::string, std::vector<LevelMapLayer::Row>> LevelMapLayer::_dataMap;

namespace {

constexpr float DOT_SPACING = 18.0f;
constexpr float MIN_SPLIT_LENGTH = 5.0f;
constexpr float MAX_SLOPE_CHANGE = 0.2f;
constexpr int MAX_CURVE_INDEX = 100000;

// The curve parameter is kept beside its point so that a span can be halved in t, without having
// to find t back from a position.
struct Sample {
    engine::Vec2 point;
    float t;
};

// Run over rise, so (3, 4) gives 0.75. A horizontal direction gives 0 in place of a division by
// zero.
float slope(const engine::Vec2& d) {
    return d.y == 0 ? 0.0f : d.x / d.y;
}

// A segment is split where its two halves head in clearly different directions; a half shorter
// than a few units is never split, so the subdivision always ends.
bool needsSplit(const engine::Vec2& start, const engine::Vec2& end, const engine::Vec2& middle) {
    engine::Vec2 d1 = middle - start;
    engine::Vec2 d2 = end - middle;
    // The length tested is that of the first half only. Each split moves the end closer to the
    // start, so this half shrinks until the test stops the loop.
    if (d1.length() < MIN_SPLIT_LENGTH) return false;
    // Halves (3, 4) and (3, 6) give 0.75 and 0.5, a change of 0.25, so the span is split; (3, 4)
    // and (3, 5) differ by 0.15 and stay whole.
    return std::fabs(slope(d1) - slope(d2)) > MAX_SLOPE_CHANGE;
}

}  // namespace

// The cubic Bezier formula: t = 0 gives p0, t = 1 gives p3, and p1 and p2 only pull the curve. At
// t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
engine::Vec2 compute_bezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                            const engine::Vec2& p3, float t) {
    float u = 1.0f - t;
    return p0 * powf(u, 3) + p1 * (3 * t * powf(u, 2)) + p2 * (3 * powf(t, 2) * u) +
           p3 * powf(t, 3);
}

// Works in two passes: first the curve is cut into samples that lie closer where it bends, then
// dots are stepped along those samples. The start point gets no dot, and a remainder shorter than
// the spacing at the end is dropped.
std::vector<engine::Vec2> buildPoints(const engine::Vec2& p0, const engine::Vec2& p1,
                                      const engine::Vec2& p2, const engine::Vec2& p3) {
    std::vector<Sample> samples;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        samples.push_back({compute_bezier(p0, p1, p2, p3, t), t});

    // The inner loop keeps halving toward the start of the span: 0 to 0.25 is cut at 0.125, then
    // at 0.0625, until the first piece is straight enough. The outer loop then moves on to the
    // pieces left behind, so the later halves are refined too.
    for (size_t j = 0; j + 1 < samples.size(); ++j) {
        engine::Vec2 start = samples[j].point, end = samples[j + 1].point;
        float t0 = samples[j].t, t1 = samples[j + 1].t;
        for (;;) {
            float tm = (t0 + t1) / 2;
            engine::Vec2 m = compute_bezier(p0, p1, p2, p3, tm);
            if (!needsSplit(start, end, m)) break;
            // Inserting right after j keeps the samples sorted by t, which the dot pass relies on.
            // The insert may move the vector's storage, which is why start and end are copies and
            // not references.
            samples.insert(samples.begin() + static_cast<long>(j) + 1, {m, tm});
            end = m;
            t1 = tm;
        }
    }

    // The carry adds each sample's distance from the last dot, not the way walked along the
    // curve, so a dot may fall a little beyond the sample it was stepped toward.
    std::vector<engine::Vec2> dots;
    engine::Vec2 k = samples.front().point;
    float carry = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const engine::Vec2& p = samples[i].point;
        engine::Vec2 d = p - k;
        // With samples at 0, 10 and 25 on a straight line, the first leaves a carry of 10; at the
        // second the distance 25 exceeds 18 - 10 = 8, so a dot lands at 18 and the remaining 7
        // becomes the new carry. With samples at 0, 10 and 12 the dot also lands at 18, six units
        // past the last sample.
        while (d.length() > DOT_SPACING - carry) {
            k = k + d.getNormalized() * DOT_SPACING;
            dots.push_back(k);
            carry = 0;
            d = p - k;
        }
        carry += d.length();
    }
    return dots;
}

// The sprites are children of the map node, so each is taken off it first; emptying the list alone
// would leave them drawn.
void LevelMapLayer::Location::clearCurveMarkers() {
    for (auto& dot : dots) dot->removeFromParent();
    dots.clear();
}

// Keeps the map covering the view: with a view 1280 wide and a scaled map 3000 wide, x is held
// between -1720 and 0, so 50 becomes 0 and -2000 becomes -1720.
engine::Vec2 LevelMapLayer::ScrollTouchInfo::fitPosition(const engine::Vec2& position,
                                                         const engine::Size& viewSize) const {
    engine::Size s = node->getContentSize();
    s.width *= node->getScaleX();
    s.height *= node->getScaleY();
    // The outer max wins when the map is narrower than the view: a width of 1000 in a view of 1280
    // gives x = 280 whatever was asked.
    float x = std::max(std::min(position.x, 0.0f), viewSize.width - s.width);
    float y = std::max(std::min(position.y, 0.0f), viewSize.height - s.height);
    return engine::Vec2(x, y);
}

LevelMapLayer* LevelMapLayer::create() {
    return engine::createAutoreleased<LevelMapLayer>();
}

LevelMapLayer* LevelMapLayer::getThis() {
    return dynamic_cast<LevelMapLayer*>(runningSceneChild("LevelMapLayer"));
}

bool LevelMapLayer::have() {
    return runningSceneChild("LevelMapLayer") != nullptr;
}

LevelMapLayer::~LevelMapLayer() = default;

bool LevelMapLayer::init() {
    if (!Layer::init()) return false;
    SkeletonRendererCache::share()->clearSkeleton();
    SkeletonRendererCache::share()->setPath("spine/");
    UserData::share()->saveDataGameToServer();

    ControllTivi* keys = ControllTivi::share();
    keys->clearGroups();
    keys->setCurrentGroup(1);
    keys->clearCurrentGroup();
    keys->setCurrentTrack(0);
    keys->setTrackType(0, 2);
    keys->setSelectActionType(0, 2);
    keys->registerController(this);

    _dragging = false;
    // Its `node` is set by the first touch; until then `scrollMoved` and `update` have nothing to
    // move and return.
    _scrollInfo = engine::createAutoreleased<ScrollTouchInfo>();

    _mapNode = engine::Node::create();
    _mapNode->setPosition(engine::Vec2::ZERO);
    addChild(_mapNode, 0);

    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        scrollBegan(t, e);
    };
    touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        scrollMoved(t, e);
    };
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        scrollEnded(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches, this);

    _hud = LevelMap_Hud::create();
    if (_hud) addChild(_hud, 1);

    Sound::share()->PlayMusicF("bg_music_menu", true);
    return true;
}

void LevelMapLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        onKeyPressed(code, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
}

void LevelMapLayer::onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event*) {
    ControllTivi::share()->pressKey(code);  // the back key does nothing here
}

void LevelMapLayer::replaceScene() {
    engine::Scene* scene = engine::Scene::create();
    // The name matters: `getThis` and `have` look this layer up on the running scene by it.
    scene->addChild(this, 1, "LevelMapLayer");
    engine::Director::getInstance()->replaceScene(scene);
}

// An unknown section gives a shared empty list, so callers can loop over it without a check; after
// a failed load each section reads as empty this way.
const std::vector<LevelMapLayer::Row>& LevelMapLayer::section(const std::string& name) {
    static const std::vector<Row> none;
    auto it = _dataMap.find(name);
    return it == _dataMap.end() ? none : it->second;
}

std::string LevelMapLayer::attribute(const Row& row, const std::string& name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

void LevelMapLayer::loadDataXml(int mapIndex) {
    // Cleared before the file is read, so a load that fails leaves no rows of the previous map
    // behind.
    _dataMap.clear();
    _mapIndex = mapIndex;
    // The HUD learns the map index before the file is opened, and so also when the file then
    // cannot be read.
    if (_hud) {
        _hud->setMapIndex(mapIndex);
        _hud->setup();
    }
    _filePath = "layermap/" + std::to_string(mapIndex) + ".xml";
    auto* files = engine::FileUtils::getInstance();
    std::string text;
    if (!files->readFile(files->fullPathForFilename(_filePath), text)) {
        engine::logError("level map: cannot read %s", _filePath.c_str());
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        engine::logError("level map: %s is not a map file", _filePath.c_str());
        return;
    }
    for (const tinyxml2::XMLElement* sec = doc.RootElement()->FirstChildElement(); sec;
         sec = sec->NextSiblingElement()) {
        std::vector<Row> rows;
        for (const tinyxml2::XMLElement* r = sec->FirstChildElement(); r;
             r = r->NextSiblingElement()) {
            Row row;
            // Names and values are copied into strings here because the parsed document, which
            // owns the text, ends with this function.
            for (const tinyxml2::XMLAttribute* a = r->FirstAttribute(); a; a = a->Next())
                row[a->Name()] = a->Value();
            rows.push_back(std::move(row));
        }
        _dataMap[sec->Name()] = std::move(rows);  // a repeated section keeps its last rows
    }
}

// Expects `loadDataXml` to have run. The attributes must be read before `activateLocations`, since
// the level numbers start from `_startLevel`; without them the backgrounds are shown but no curve
// or button is built.
void LevelMapLayer::setup() {
    loadBackGrounds();
    loadLocations();
    if (!loadAttrMap()) {
        engine::logError("level map: %s has no attributes, no level can be chosen",
                         _filePath.c_str());
        return;
    }
    activateLocations();
}

// Shifts a map point by half of what the visible height has beyond 720, which keeps the artwork
// centred vertically: at a height of 800 points rise by 40, at 720 they stay. Backgrounds, spots
// and control points all pass through here, so they move together and the curves keep their shape.
engine::Vec2 LevelMapLayer::raised(const engine::Vec2& point) const {
    return engine::Vec2(point.x, point.y + (VisibleRect::getVisibleHeight() - 720) / 2);
}

void LevelMapLayer::loadBackGrounds() {
    for (const Row& row : section("background")) loadBackGround(row);
}

void LevelMapLayer::loadBackGround(const Row& row) {
    engine::SkeletonAnimation* skeleton =
        SkeletonRendererCache::share()->getSkeletonAnimation(attribute(row, "image"));
    if (!skeleton) return;
    // The row's z competes with the fixed layers on the same node: curve dots are at 1, locks and
    // buttons at 2.
    _mapNode->addChild(skeleton, strTo<int>(attribute(row, "z")));
    skeleton->release();  // the cache handed over one reference; the map node holds its own
    skeleton->setPosition(raised(strTo<engine::Vec2>(attribute(row, "pos"))));
    skeleton->setAnimation(0, attribute(row, "animation"), true);
}

void LevelMapLayer::loadLocations() {
    // File order is kept because it carries meaning: the position in `_locations` gives the level
    // number, and neighbours are joined by a curve.
    for (const Row& row : section("locations")) _locations.push_back(loadLocation(row));
}

LevelMapLayer::Location LevelMapLayer::loadLocation(const Row& row) const {
    Location spot;
    spot.pos = raised(strTo<engine::Vec2>(attribute(row, "pos")));
    spot.controlA = raised(strTo<engine::Vec2>(attribute(row, "controlA")));
    spot.controlB = raised(strTo<engine::Vec2>(attribute(row, "controlB")));
    return spot;
}

// Reads the first row only; false means the map has no attributes and its levels cannot be
// numbered.
bool LevelMapLayer::loadAttrMap() {
    const std::vector<Row>& rows = section("attributes");
    if (rows.empty()) return false;
    _startLevel = strTo<int>(attribute(rows.front(), "start_level"));
    engine::Size size = strTo<engine::Size>(attribute(rows.front(), "size"));
    // The width comes from the file and sets how far the map scrolls sideways. The file's height
    // is not used: the visible height takes its place.
    _mapNode->setContentSize(engine::Size(size.width, VisibleRect::getVisibleHeight()));
    return true;
}

// Old dots and buttons are taken off the map in a pass of their own before anything is built, so
// calling it again rebuilds the map and does not stack a second set on top.
void LevelMapLayer::activateLocations() {
    for (Location& spot : _locations) {
        spot.clearCurveMarkers();
        if (spot.button) {
            spot.button->removeFromParentAndCleanup(true);
            spot.button.reset();
        }
    }
    for (size_t i = 0; i < _locations.size(); ++i) {
        buildCurve(static_cast<int>(i), false);
        buildLevelButton(static_cast<int>(i));
    }
}

// Draws the curve that arrives at `index` from the spot before it, so index 0 has none. Both
// control points belong to the earlier spot, which leaves those of the last spot unused.
void LevelMapLayer::buildCurve(int index, bool /*animate*/) {
    if (index <= 0 || index > MAX_CURVE_INDEX || index >= static_cast<int>(_locations.size()))
        return;
    Location& from = _locations[index - 1];
    const Location& to = _locations[index];
    for (const engine::Vec2& p : buildPoints(from.pos, from.controlA, from.controlB, to.pos)) {
        engine::Sprite* dot = engine::Sprite::create("point.png");
        // Without the dot image an empty sprite stands in, so the rest of the curve is still
        // built.
        if (!dot) dot = engine::Sprite::create();
        dot->setPosition(p);
        _mapNode->addChild(dot, 1);
        // The dots are kept by the spot the curve leaves, and that spot's `clearCurveMarkers`
        // removes them.
        from.dots.emplace_back(dot);
    }
}

namespace {

// Its destructor cleans up the node on each way out of the scope, early returns included, so no
// return needs its own call.
struct StoppedWhenDone {
    engine::Node* node;
    ~StoppedWhenDone() { node->cleanup(); }
};

// Takes a child out of its layout and puts it on the map, placed relative to the spot.
void moveToMap(engine::Node* child, engine::Node* map, const engine::Vec2& spot) {
    // Leaving the layout drops the parent's reference, which may be the last one; this one keeps
    // the child alive until the map holds it.
    engine::RefPtr<engine::Node> keep(child);
    // The child's place in its layout becomes an offset from the spot: (0, 10) at the spot (500,
    // 300) ends up at (500, 310).
    child->setPosition(spot + child->getPosition());
    // Detached without cleanup, so that its running actions survive the move.
    child->removeFromParentAndCleanup(false);
    map->addChild(child, 2);
}

}  // namespace

void LevelMapLayer::buildLevelButton(int index) {
    engine::Node* layout = Factory::share()->getNodeCSB("cos/button_level_map.csb");
    if (!layout) return;
    // Only a child of the layout goes on the map. The layout's timeline never ends, so the
    // action manager would keep the rest of the layout alive for good: stop it when done.
    StoppedWhenDone stopped{layout};
    Location& spot = _locations[index];
    const int level = _startLevel + index;
    if (spot.button) spot.button->removeFromParentAndCleanup(true);

    // A level is open once the one before it is complete. With a start level of 21, index 3 is
    // level 24: it is locked while the completed level is below 23 and open from 23 on.
    if (UserData::share()->getLevelMapComplete() < level - 1) {
        engine::Node* lock = layout->getChildByName("lock");
        if (!lock) return;
        moveToMap(lock, _mapNode, spot.pos);
        spot.button = lock;
        return;
    }

    auto* button = layout->getChildByName<engine::ui::Widget*>("button");
    if (!button) return;
    setNodeString(button->getChildByName("level"), std::to_string(level));
    // The map drags under a finger that starts on a button, so the button must not swallow it.
    button->setSwallowTouches(false);
    // One handler serves both the touch listener and the controller's button list, so either way
    // of choosing a level ends in `cb_showChoose`. It captures the level number, not the spot.
    auto handler = [this, level](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        cb_showChoose(level, sender, type);
    };
    button->addTouchEventListener(handler);
    std::vector<std::string> stars =
        Kit::convertJsonArrayStrToList(UserData::share()->getNumberStar(level));
    // Entry k belongs to the child `star_` k + 1: a list of "enable", "enable" and some other word
    // shows stars 1 and 2 and hides 3. Stars beyond the list keep the layout's visibility.
    for (size_t k = 0; k < stars.size(); ++k)
        if (engine::Node* star = button->getChildByName("star_" + std::to_string(k + 1)))
            star->setVisible(stars[k] == "enable");
    moveToMap(button, _mapNode, spot.pos);
    spot.button = button;
    ControllTivi::share()->pushButton(0, button, handler);
    // Spots are built in rising level order and locked ones return earlier, so the last call made
    // here is for the highest open level of the map.
    ControllTivi::share()->setCurrentButton(button);
}

void LevelMapLayer::cb_showChoose(int level, engine::Ref*,
                                  engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // The flag outlives `scrollEnded` and is cleared only by the next `scrollBegan`, so it does
    // not matter whether the button or the map hears of the lifted finger first.
    if (_touchMovedFar) return;  // the finger dragged the map: not a choice
    Sound::share()->PlaySoundEffect("click");
    LayerLevelInfo* info = LayerLevelInfo::create();
    if (!info) return;
    info->loadInfo(level);
    info->addToCurrentScene();
}

void LevelMapLayer::scrollBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    _scrollInfo->node = _mapNode;
    // The map's start position is stored with the touch so that each move is worked out from the
    // start plus the whole offset; clamping at an edge then adds up no error as the finger comes
    // back.
    _scrollInfo->nodeStart = _mapNode->getPosition();
    _scrollInfo->touchStart = touches.front()->getLocation();
    _dragging = true;
    _touchMovedFar = false;
}

void LevelMapLayer::scrollMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !_scrollInfo->node) return;
    engine::Vec2 delta = touches.front()->getLocation() - _scrollInfo->touchStart;
    _mapNode->setPosition(_scrollInfo->fitPosition(_scrollInfo->nodeStart + delta,
                                                   engine::Director::getInstance()->getWinSize()));
    // This is the offset since the touch began, not the step since the last move event.
    _lastDrag = delta;
    // Once set it stays set for this touch, so a finger that wanders off and returns to its button
    // still counts as a drag. A movement of exactly `TAP_SLOP` is still a tap.
    if (delta.length() > TAP_SLOP) _touchMovedFar = true;
}

void LevelMapLayer::scrollEnded(const std::vector<engine::Touch*>&, engine::Event*) {
    _dragging = false;
    // A fifth of the velocity is kept for the glide: 100 becomes 20.
    _velocity = _velocity * 0.2f;
}

// Counts in frames and ignores the elapsed time, so the glide's duration depends on the frame
// rate. While a finger drags, only the velocity is updated here; the map itself is moved by
// `scrollMoved`.
void LevelMapLayer::update(float) {
    if (_dragging) {
        _velocity = _velocity * 0.25f + _lastDrag * 0.75f;
        // Zeroed after use, so a frame without a move event pulls the velocity down to a quarter:
        // 80, 20, 5. A finger that rests before lifting therefore leaves hardly any glide.
        _lastDrag = engine::Vec2::ZERO;
        return;
    }
    if (!_scrollInfo->node) return;
    // Losing 5% a frame, a velocity of 20 moves the map 19 units in the first frame and just under
    // 380 in total, unless `fitPosition` stops it at an edge. At 0.01 or less the map is left
    // where it is.
    _velocity = _velocity * 0.95f;
    if (_velocity.length() > 0.01f) {
        _mapNode->setPosition(_scrollInfo->fitPosition(
            _mapNode->getPosition() + _velocity,
            engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize()));
    }
}
