/*
 * Runs one level from its tile map to its win or loss. newGame reads the map into light records,
 * builds the stars and the hero and schedules update. Each frame, update moves the view, turns
 * records and tiles near it into actors and terrain shapes, steps the actors and puts distant ones
 * back, then tests for the end of the run, sword hits, gates and checkpoints. Actors are marked
 * with attributes: an enemy set "dead" by matchAttack is scored and removed by a later
 * updateEnemies. Physics auto-stepping is the shared pause switch that playPaused reads.
 */
#include "play/WorldGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/Kit.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeEdgeChain.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TmxLayer.h"
#include "engine/tmx/TmxMap.h"
#include "engine/ui/Text.h"
#include "play/Brick.h"
#include "play/ControllGame.h"
#include "play/DecorData.h"
#include "play/EndScreen.h"
#include "play/Enemy.h"
#include "play/EnemyData.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/Hud.h"
#include "play/MItem.h"
#include "play/ObjectExt.h"
#include "play/PauseLayer.h"
#include "play/PlayContinue.h"
#include "play/Player.h"
#include "play/SavePointData.h"
#include "play/TerrainMapData.h"
#include "play/TmxGidData.h"
#include "play/TutorialLayer.h"
#include "services/Factory.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {

// makeEdgeHolder gives these names to the two terrain holders. onContactBegin recognises one-way
// ground by the second name alone, so a node with a body must not be called that for another
// purpose.
const char kEdgeHolder[] = "nodeEdge";
const char kOneWayHolder[] = "nodeEdgeOW";
// In points around the visible area. A segment inside it still gets no shape until an actor's box
// touches it.
const float kTerrainMargin = 150;
// A body rising faster than this passes up through one-way platforms.
const float kOneWayRise = 5.0f;

// The skeleton comes with one reference for the caller, who has to release it or hand the skeleton
// back to the cache. Callers test for null.
engine::SkeletonAnimation* takeSkeleton(const std::string& name) {
    return SkeletonRendererCache::share()->getSkeletonAnimation(name);
}

engine::Node* nodeOf(engine::PhysicsShape* shape) {
    // Null as soon as the shape, its body or the node is missing, so callers need to test only the
    // result.
    engine::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? body->getNode() : nullptr;
}

bool contains(const std::vector<engine::PhysicsShape*>& shapes, engine::PhysicsShape* shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

// The bounding box of a node in world space, from its box in the parent's space.
engine::Rect worldBox(const engine::Node* node) {
    // Only two opposite corners are converted, so the result is the true box as long as no parent
    // is rotated. A node without a parent is taken to be in world space already.
    engine::Rect box = node->getBoundingBox();
    engine::Node* parent = node->getParent();
    if (!parent) return box;
    engine::Vec2 min = parent->convertToWorldSpace(box.origin);
    engine::Vec2 max =
        parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    return engine::Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

// Each object of a group with its box as the map reader gives it (y up: "y" is the bottom edge).
template <class Each>
void forEachObject(engine::TmxMap* map, const char* groupName, Each each) {
    // The group is optional: a level without it has no such objects, and the callback is not run.
    engine::TmxObjectGroup* group = map->getObjectGroup(groupName);
    if (!group) return;
    for (const engine::TmxObject& object : group->getObjects()) each(object, object.getBounds());
}

}  // namespace

WorldGame* WorldGame::create() {
    return engine::createAutoreleased<WorldGame>();
}

bool WorldGame::init() {
    return Node::init();
}

WorldGame::~WorldGame() {
    // Cleared only if it is still this run's player, because the next run may have registered its
    // own before this world goes.
    if (ControllGame::share()->getPlayer() == _player) ControllGame::share()->setPlayer(nullptr);
    if (_heroSkeleton) {
        _heroSkeleton->removeFromParentAndCleanup(true);
        _heroSkeleton->release();
    }
    if (_player) _player->release();
    releaseActors();
    releaseRecords();
}

// Drops the references held by the record lists. Skeletons of shown decor and flags of checkpoints
// not yet taken go back to the cache under their name. A checkpoint that was taken is no longer
// listed, and matchSavePoint has already released its flag.
void WorldGame::releaseRecords() {
    auto* cache = SkeletonRendererCache::share();
    for (EnemyData* record : _enemyRecords) record->release();
    for (TerrainMapData* segment : _segmentsWithoutShape) segment->release();
    for (TerrainMapData* segment : _segmentsWithShape) segment->release();
    for (DecorData* decor : _decorRecords) {
        if (decor->skeleton)
            cache->pushSkeletonAnimation(decor->skeleton->getName(), decor->skeleton);
        decor->release();
    }
    for (SavePointData* point : _savePoints) {
        if (point->flag) cache->pushSkeletonAnimation("flag", point->flag);
        point->release();
    }
    _enemyRecords.clear();
    _segmentsWithoutShape.clear();
    _segmentsWithShape.clear();
    _decorRecords.clear();
    _savePoints.clear();
}

// --- starting a run -----------------------------------------------------------------------------

void WorldGame::newGame(int level, const engine::Rect& checkpoint) {
    // The loads below depend on their order. loadTmxMap sets the sizes and containers the others
    // use, and loadTerrain gives the start point and the segments that buildPlayer needs.
    // loadStars asks the head-up display which stars were collected before, so _hud has to be set
    // before this call for that to show.
    _scoreSavePoint = 0;
    // A negative first entry tells matchLoadObjects that nothing has been streamed yet, so it
    // opens a new window at the view instead of walking there from an old one.
    _tileWindow[0] = _tileWindow[1] = -10;
    _tileWindow[2] = _tileWindow[3] = 0;
    _levelMap = level;
    _startGame = _winGame = _isTouch = _isLoadReadyGo = false;
    _rectSavePoint = engine::Rect::ZERO;
    // The level's own music starts later, with the "done" event in loadReadyGo.
    Sound::share()->StopMusic();

    // Without a map the world stays inert: no listener is added and update is not scheduled.
    if (!loadTmxMap(level)) return;
    loadMapProperties();
    loadDataEnemy();
    loadTerrain();
    loadFlyPoint();
    loadSavePoint();
    loadDataDecor();
    loadStars();
    buildPlayer(checkpoint);

    ControllGame::share()->setPlayer(_player);
    ControllGame::share()->moveRight();

    auto* contacts = engine::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](engine::PhysicsContact& contact) {
        return onContactBegin(contact);
    };
    contacts->onContactSeparate = [this](engine::PhysicsContact& contact) {
        onContactSeparate(contact);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        contacts, this);
    addTouchListener();
    scheduleUpdate();
}

// Puts the hero on the checkpoint, or at the level's start point if the rectangle has no width. A
// checkpoint from x 600, 100 wide, with its lower edge at y 320 gives (650, 330). Without a
// skeleton _player stays null, and update then does no more than the coins and the background.
void WorldGame::buildPlayer(const engine::Rect& checkpoint) {
    _rectSavePoint = checkpoint;
    // This reference is kept for the whole run, apart from the one the map takes; the destructor
    // releases it.
    _heroSkeleton = takeSkeleton("gohan");
    if (!_heroSkeleton) {
        engine::logError("level: the hero's skeleton is missing");
        return;
    }
    engine::Vec2 position = checkpoint.size.width != 0
                                ? engine::Vec2(checkpoint.getMidX(), checkpoint.getMinY() + 10)
                                : _startPoint;
    _heroSkeleton->setPosition(position);
    _map->addChild(_heroSkeleton, 10);
    _heroSkeleton->setSkin("average");
    _heroSkeleton->setName("gohan");
    // The player is made before the ground because buildTerrainShape works from the player's box
    // and returns at once without a player.
    _player = Player::create(_heroSkeleton, this);
    // Ground has to exist before the hero's body does, or the hero falls through it.
    buildTerrainShape();
    _player->buildPhysics();
    _player->setAnimationSleep();
}

// --- reading the level file ---------------------------------------------------------------------

engine::Node* WorldGame::makeEdgeHolder(const std::string& name) {
    engine::Node* holder = engine::Node::create();
    engine::PhysicsBody* body = engine::PhysicsBody::create();
    // Terrain must not fall or be pushed, so the body that carries the shapes is not dynamic.
    body->setDynamic(false);
    holder->setPhysicsBody(body);
    _map->addChild(holder, 1, name);
    return holder;
}

bool WorldGame::loadTmxMap(int level) {
    _map = engine::TmxMap::create("map/lv_" + toStr(level) + ".tmx");
    if (!_map) {
        engine::logError("level: cannot read level %d", level);
        return false;
    }
    addChild(_map, 1);
    engine::logInfo("level: level %d read, %.0f x %.0f tiles", level, _map->getMapSize().width,
                    _map->getMapSize().height);
    setLayerSize(_map->getMapSize());
    setTileSize(_map->getTileSize());
    _nodeEdge = makeEdgeHolder(kEdgeHolder);
    _nodeEdgeOW = makeEdgeHolder(kOneWayHolder);
    _bricksLayer = _map->getLayer("bricks");
    _itemsLayer = _map->getLayer("items");
    _bricksInfo = _map->getObjectGroup("bricks_info");
    _parallax = engine::ParallaxNode::create();
    // The z values in the map fix what covers what: background -2, terrain holders and decor 1,
    // bricks and items 9, hero 10, enemies 11. Enemies are therefore drawn in front of the hero.
    _map->addChild(_parallax, -2);
    _enemyContainer = engine::Node::create();
    _map->addChild(_enemyContainer, 11);
    _brickContainer = engine::Node::create();
    _map->addChild(_brickContainer, 9);
    _itemContainer = engine::Node::create();
    _map->addChild(_itemContainer, 9);
    _decorContainer = engine::Node::create();
    _map->addChild(_decorContainer, 1);
    return true;
}

void WorldGame::loadMapProperties() {
    setSpeedScrollMap(_map->getProperty("speed_scroll_map").asFloat());
    setKeepJumpHigher(_map->getProperty("keep_jump_higher").asBool());
    _music = _map->getProperty("music").asString();
    // Backgrounds are numbered from 1 without a gap: with bg_1 and bg_3 in the map, only bg_1 is
    // built. Each entry lists the name, the z order and the horizontal ratio.
    for (int n = 1;; ++n) {
        const engine::Value& layer = _map->getProperty("bg_" + toStr(n));
        if (layer.isNull()) break;
        std::vector<std::string> fields = Kit::convertJsonArrayStrToList(layer.asString());
        fields.resize(3);  // a short entry reads its missing fields as empty: z 0, ratio 0
        buildBg(fields[0], strTo<int>(fields[1]), strTo<float>(fields[2]));
    }
}

void WorldGame::loadDataEnemy() {
    forEachObject(
        _map, "enemies", [this](const engine::TmxObject& object, const engine::Rect& box) {
            EnemyData* record = EnemyData::create();
            record->position = engine::Vec2(box.getMidX(), box.getMaxY());
            record->gid = object.gid;
            // The object's type holds the offset to the far end of the path. An enemy at (500,
            // 200) with the offset (300, 0) gets a path from there to (800, 200). An empty type
            // leaves the path as the record was created.
            const std::string& offset = object.type;
            if (!offset.empty())
                record->path = {record->position, record->position + strTo<engine::Vec2>(offset)};
            _enemyRecords.push_back(record);
        });
}

void WorldGame::loadTerrain() {
    // Both lines fall back to 200 points before the map's right edge. A map of 100 tiles, each 64
    // wide, gives 6400 - 200 = 6200.
    int defaultLine = static_cast<int>(_tileSize.width * _layerSize.width - 200);
    _winPointX = _doorPointX = defaultLine;
    _startPoint = engine::Vec2::ZERO;
    engine::TmxObjectGroup* group = _map->getObjectGroup("terrain");
    if (!group) return;
    for (const engine::TmxObject& object : group->getObjects()) {
        const std::string& name = object.name;
        const float x = object.x;
        if (name == "win") {
            _winPointX = static_cast<int>(x);
        } else if (name == "door") {
            _doorPointX = static_cast<int>(x);
        } else if (name == "player") {
            _startPoint = engine::Vec2(x, object.y);
        } else {
            // Every other name becomes the kind of a segment, which buildTerrainShape and
            // heroKilledByTerrain read later. Objects that are not polylines, or have no points,
            // carry no ground and are passed over.
            if (object.shape != engine::TmxObject::Shape::POLYLINE || object.points.empty())
                continue;
            std::vector<engine::Vec2> points = Kit::convertPolyLine(object.toValueMap());
            engine::Vec2 previous = points.front();
            for (const engine::Vec2& p : points) {
                // The first point equals previous and is skipped here, as are repeated points, so
                // no segment has zero length. The points (0, 0), (100, 0), (100, 0), (100, 50)
                // give two segments.
                if (p.x == previous.x && p.y == previous.y) continue;
                engine::Rect bounds(std::min(previous.x, p.x), std::min(previous.y, p.y),
                                    std::fabs(p.x - previous.x), std::fabs(p.y - previous.y));
                _segmentsWithoutShape.push_back(
                    TerrainMapData::create(name, bounds, nullptr, {previous, p}));
                previous = p;
            }
        }
    }
}

void WorldGame::loadFlyPoint() {
    forEachObject(_map, "fly_point", [this](const engine::TmxObject&, const engine::Rect& box) {
        // The gate region begins 30 below the box's top edge and is 300 higher than the whole map,
        // so a hero flying far above the gate still passes through it.
        _gateRects.push_back(engine::Rect(box.getMinX(), box.getMaxY() - 30, box.size.width,
                                          _layerSize.height * _tileSize.height + 300));
        if (engine::SkeletonAnimation* gate = takeSkeleton("gate")) {
            gate->setPosition(box.getMidX(), box.getMaxY());
            gate->setName("gate");
            _decorContainer->addChild(gate);
            gate->setAnimation(0, "show", true);
            gate->release();  // the container keeps it for the run
        }
    });
}

void WorldGame::loadSavePoint() {
    forEachObject(_map, "save_point", [this](const engine::TmxObject&, const engine::Rect& box) {
        SavePointData* record = SavePointData::create();
        // The region stands on the box's top edge, not in the box: a box from y 100 with a height
        // of 50 gives 150 to 200. buildPlayer and matchSavePoint both work with this region.
        record->bounds =
            engine::Rect(box.getMinX(), box.getMaxY(), box.size.width, box.size.height);
        record->flag = takeSkeleton("flag");
        if (record->flag) {
            record->flag->setPosition(box.getMidX(), box.getMaxY());
            _decorContainer->addChild(record->flag);
            record->flag->setAnimation(0, "below", true);
            record->flag->setName("flag");
        }
        _savePoints.push_back(record);
    });
}

void WorldGame::loadDataDecor() {
    forEachObject(_map, "decor", [this](const engine::TmxObject& object, const engine::Rect& box) {
        DecorData* record = DecorData::create();
        record->bounds =
            engine::Rect(box.getMinX(), box.getMaxY(), box.size.width, box.size.height);
        record->gid = object.gid;
        record->rotation = object.rotation;
        // Keeps the records sorted by their left edge, with the new one placed before the first
        // that starts at the same x or further right. updateDecor relies on this to stop early.
        auto at = std::find_if(_decorRecords.begin(), _decorRecords.end(), [&](DecorData* d) {
            return d->bounds.getMinX() >= record->bounds.getMinX();
        });
        _decorRecords.insert(at, record);
    });
}

void WorldGame::loadStars() {
    if (!_itemsLayer) return;
    // Stars are built for the whole map at the start, not streamed, so that each gets a fixed
    // index. The scan goes column by column, and from the top within a column, so the leftmost
    // star has index 0.
    for (int column = 0; column < int(_layerSize.width); ++column) {
        for (int row = 0; row < int(_layerSize.height); ++row) {
            int gid = _itemsLayer->getTileGIDAt(engine::Vec2(float(column), float(row)));
            if (gid > 0 && TmxGidData::share()->getDataWithGid(gid)["name"] == "bao_cake")
                loadItemAtCoord(column, row);
        }
    }
}

void WorldGame::loadItemAtCoord(int column, int row) {
    if (!_itemsLayer) return;
    engine::Vec2 tile{float(column), float(row)};
    int gid = _itemsLayer->getTileGIDAt(tile);
    if (gid < 1) return;
    MItem* item =
        buildItem(gid, engine::Vec2(float(column), _layerSize.height - float(row) - 1), 0);
    if (item && item->isBaoCake()) {
        // A star keeps the slot of its order in the layer; one collected in an earlier run
        // shows so.
        if (_hud && _hud->haveEnableStar(int(_stars.size()))) item->setAnimationWhatever();
        _stars.push_back(item);
    } else if (item) {
        _items.push_back(item);
    }
    // The tile is emptied even if nothing could be built, so that a later scan does not build it
    // again. returnFarActorsToLayer writes the gid back for an item that goes out of view.
    _itemsLayer->setTileGID(0, tile);
}

MItem* WorldGame::buildItem(int gid, const engine::Vec2& tileFromBelow, float delay) {
    // The centre of the tile. With tiles of 64 by 64, tile (5, 16) from below lies at (352, 1056).
    engine::Vec2 position((tileFromBelow.x + 0.5f) * _tileSize.width,
                          (tileFromBelow.y + 0.5f) * _tileSize.height);
    TmxGidData::Attributes attributes = TmxGidData::share()->getDataWithGid(gid);
    // A gid without an entry in the table, or a name without a skeleton, makes no item. Both
    // callers accept null.
    if (attributes.empty()) return nullptr;
    engine::SkeletonAnimation* skeleton = takeSkeleton(attributes["name"]);
    if (!skeleton) return nullptr;
    skeleton->setPosition(position);
    _itemContainer->addChild(skeleton, 9, attributes["name"]);
    MItem* item = MItem::create(skeleton, this);
    item->pushAttribute("gid", gid);
    item->pushAttribute("ability", attributes["ability"]);
    item->pushAttribute("name", attributes["name"]);
    item->setAnimationShow();
    // The "nodeEdgeOW" attribute marks an item as ready: matchAddShapeItems gives no body to an
    // item without it, so the hero cannot touch it before then.
    if (delay <= 0) {
        item->pushAttribute("nodeEdgeOW", true);
    } else {
        // An item knocked out of a brick rises one tile before it can be taken.
        engine::RefPtr<MItem> rising(item);
        // The reference captured by the callback keeps the item alive until the rise is over, even
        // if it has left the lists by then.
        skeleton->runAction(engine::Sequence::create(
            engine::MoveBy::create(delay, engine::Vec2(0, _tileSize.height)),
            engine::CallFunc::create([rising] { rising->pushAttribute("nodeEdgeOW", true); })));
    }
    return item;
}

// --- the frame step -----------------------------------------------------------------------------

bool WorldGame::playPaused() const {
    // The pause overlay and runParticleEatItem both switch stepping off, and this one test makes
    // the level stand still for either. A world without physics counts as paused too.
    return !_physicsWorld || !_physicsWorld->isAutoStep();
}

bool WorldGame::endOverlayOpen() const {
    return GameOver::have() || GameWin::have() || PlayContinue::have();
}

bool WorldGame::overlayOpen() const {
    // The tutorial is kept apart from the end screens because it only holds the start back, while
    // an end screen means that the run is decided.
    return endOverlayOpen() || TutorialLayer::have();
}

void WorldGame::update(float dt) {
    // These two run even while play is paused, so coins on their way still reach the counter
    // during the transform effect.
    checkGetCoin();
    updateBg();
    if (playPaused() || !_player) return;
    if (!overlayOpen()) {
        // The forced scroll comes first, and viewPointCenter then corrects and clamps the position
        // it leaves.
        if (_startGame && !_winGame) scrollMap();
        viewPointCenter();
    }
    if (!overlayOpen()) {
        // New actors come first, so the terrain calls that follow already see the boxes of enemies
        // built in this frame and put ground under them.
        matchLoadObjects();
        buildTerrainShape();
        removeTerrainShapeOutOfSence();
        matchAddShapeItems(_player->boundingBox());
        matchRemoveShapeItems(_player->boundingBox());
    }
    if (!TutorialLayer::have()) {
        // The start is held back while the tutorial is open and begins in the first frame after it
        // closes.
        if (!_isLoadReadyGo) runReadyGo();
        if (_startGame) {
            _player->update(dt);
            updateItem(dt);
            updateEnemies(dt);
        }
    }
    pushItemkOutOfSceneToTmxItemLayer();
    pushEnemykOutOfSceneToEnemyData();
    // An end screen that is already open ends the step here. Without this, a dead hero would open
    // another one in each following frame.
    if (endOverlayOpen()) return;
    matchEndGame();
    matchAutoAttack();
    matchAttack();
    matchEndFly();
    matchSavePoint();
    updateDecor();
    _player->matchJump();
}

void WorldGame::scrollMap() {
    // The speed is in points per frame, not per second.
    _map->setPositionX(_map->getPositionX() - _speedScrollMap);
}

// Keeps the hero in view. Sideways the view follows only a hero right of the centre; one left of
// it is not followed, so the scrolling map can carry it past the left edge, where matchEndGame
// ends the run. Up and down the view follows both ways.
void WorldGame::viewPointCenter() {
    engine::Vec2 p = _map->convertToWorldSpace(_heroSkeleton->getPosition());
    engine::Vec2 centre = VisibleRect::center();
    float left = VisibleRect::left().x, right = VisibleRect::right().x;
    float visibleHeight = VisibleRect::getVisibleHeight();
    float mapWidth = _tileSize.width * _layerSize.width;
    float mapHeight = _tileSize.height * _layerSize.height;
    engine::Vec2 m = _map->getPosition();

    if (p.x > centre.x || _winGame) {
        float dx = p.x - centre.x;
        // After the win the view may also move back to a hero left of the centre, by at most 5
        // points a frame so that it does not jump.
        if (_winGame && dx < -5) dx = -5;
        m.x -= dx;
        // A map narrower than the screen would otherwise flip between the two edge clamps.
        if (left < m.x || mapWidth < right - left)
            m.x = left;
        else if (m.x + mapWidth < right)
            m.x = right - mapWidth;
    }
    if (p.y != centre.y) {
        float dy = p.y - centre.y;
        // Larger gaps are closed by a tenth per frame, but by at least 3 points. A gap of 50 moves
        // the view by 5, one of 20 by 3 instead of 2, and one of 3 or less is closed in full.
        if (std::fabs(dy) > 3) {
            dy /= 10;
            if (dy > 0 && dy < 3) dy = 3;
            if (dy < 0 && dy > -3) dy = -3;
        }
        m.y -= dy;
        // The map's lower edge may not rise above the bottom of the screen, nor its upper edge
        // sink below the top. A map lower than the screen stays at 0.
        if (m.y > 0 || mapHeight < visibleHeight)
            m.y = 0;
        else if (m.y + mapHeight < visibleHeight)
            m.y = visibleHeight - mapHeight;
    }
    _map->setPosition(m);
}

void WorldGame::buildBg(const std::string& name, int z, float ratio) {
    engine::Node* container = engine::Node::create();
    _parallax->addChild(container, z, engine::Vec2(ratio, 0), engine::Vec2::ZERO);
    std::vector<engine::Sprite*> strips;
    // Neighbouring strips overlap by one point so that no gap shows between them. Strips 512 wide
    // start at -1, 510 and 1021.
    float x = -1;
    for (int i = 1;; ++i) {
        std::string file = "bg/" + name + "_" + toStr(i) + ".png";
        // Strip files are numbered from 1, and the first missing number ends the layer.
        if (!engine::FileUtils::getInstance()->isFileExist(file)) break;
        engine::Sprite* strip = engine::Sprite::create(file);
        if (!strip) break;
        strip->setAnchorPoint(engine::Vec2::ZERO);
        strip->setPosition(x, 0);
        container->addChild(strip);
        strips.push_back(strip);
        x = strip->getBoundingBox().getMaxX() - 1;
    }
    // A stored list has at least one strip, which updateBg relies on when it takes the front and
    // the back.
    if (!strips.empty()) _backgroundStrips[name] = strips;
}

void WorldGame::updateBg() {
    // Strips of unequal width can hand one strip back and forth between the two moves for
    // ever; a bound of two moves per strip ends every frame's recycling.
    size_t strips = 0;
    for (const auto& layer : _backgroundStrips) strips += layer.second.size();
    for (size_t round = 0; round <= 2 * strips; ++round) {
        bool changed = false;
        for (auto& layer : _backgroundStrips) {
            std::vector<engine::Sprite*>& list = layer.second;
            engine::Sprite* first = list.front();
            float width = first->getContentSize().width;
            // The view has moved right: once the first strip ends more than half its width left of
            // the screen, it goes behind the last. A strip 512 wide moves when its right edge is
            // below -256. The list keeps the order from left to right.
            if (worldBox(first).getMaxX() < -width / 2) {
                first->setPositionX(list.back()->getBoundingBox().getMaxX() - 1);
                list.erase(list.begin());
                list.push_back(first);
                changed = true;
            }
        }
        for (auto& layer : _backgroundStrips) {
            std::vector<engine::Sprite*>& list = layer.second;
            engine::Sprite* first = list.front();
            // The view has moved left: when the first strip starts less than a quarter of its
            // width before the screen edge, the last is put in front of it. For a width of 512
            // that is a left edge above -128.
            if (worldBox(first).getMinX() > -first->getContentSize().width / 4) {
                engine::Sprite* last = list.back();
                last->setPositionX(first->getBoundingBox().getMinX() -
                                   last->getContentSize().width + 1);
                list.pop_back();
                list.insert(list.begin(), last);
                changed = true;
            }
        }
        // One move can make another necessary, as after a long jump of the view, so the rounds go
        // on until nothing moves.
        if (!changed) break;
    }
}

void WorldGame::runReadyGo() {
    // Set before the wait, because update comes here in each frame until it sees the flag and
    // would otherwise queue the start many times during that second.
    _isLoadReadyGo = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create([this] { loadReadyGo(); })));
}

void WorldGame::loadReadyGo() {
    engine::SkeletonAnimation* ready = takeSkeleton("ready");
    if (ready) {
        ready->setPosition(VisibleRect::center());
        addChild(ready, 10);
        ready->release();  // it stays in the level world for the rest of the run
        ready->setAnimation(0, "animation", false);
    }
    // The hero wakes and the sound plays whether or not the skeleton was found.
    if (_player) _player->setAnimationwakeup();
    Sound::share()->PlaySoundEffect("ready", false);
    if (!ready) return;
    // The listener holds a copy of the name, so it does not depend on this object.
    std::string music = _music;
    ready->setEventListener([music](engine::TrackEntry*, const engine::SkeletonEvent& event) {
        if (event.name == "go")
            Sound::share()->PlaySoundEffect("go", false);
        else if (event.name == "done")
            Sound::share()->PlayMusicF(music, true);
    });
}

// --- terrain shapes near the actors -------------------------------------------------------------

engine::Rect WorldGame::mapView(float margin) const {
    // A negative inset makes the rectangle larger. Only its origin is then moved into the map's
    // space, which is right as long as the map is neither scaled nor rotated.
    engine::Rect view = Kit::rectInset(VisibleRect::getVisibleRect(), -margin, -margin);
    view.origin = _map->convertToNodeSpace(view.origin);
    return view;
}

bool WorldGame::touchesAnActor(const engine::Rect& bounds, const engine::Rect& heroBox) const {
    // The hero is tested first because it is cheap; the enemy boxes are gathered anew on each call
    // that gets past it.
    if (bounds.intersectsRect(heroBox)) return true;
    for (const engine::Rect& box : groundEnemyBoxes())
        if (bounds.intersectsRect(box)) return true;
    return false;
}

void WorldGame::buildTerrainShape() {
    // A segment is in exactly one of the two lists. This method moves it to the list with shapes
    // when it is near the view and an actor touches it, and removeTerrainShapeOutOfSence moves it
    // back. The physics world therefore holds only the ground in use, however long the level is.
    if (!_player) return;
    engine::Rect view = mapView(kTerrainMargin);
    engine::Rect heroBox = _player->boundingBox();
    for (auto it = _segmentsWithoutShape.begin(); it != _segmentsWithoutShape.end();) {
        TerrainMapData* segment = *it;
        if (!segment->bounds.intersectsRect(view) || !touchesAnActor(segment->bounds, heroBox)) {
            ++it;
            continue;
        }
        // The edge's surface lies on the segment: its centre line is one border lower.
        engine::Vec2 points[2] = {segment->endpoints.first - engine::Vec2(0, 10),
                                  segment->endpoints.second - engine::Vec2(0, 10)};
        // The kind "ow" goes to the one-way holder, whose name onContactBegin checks. The other
        // kinds, deadly ones included, are solid from both sides.
        engine::Node* holder = segment->kind == "ow" ? _nodeEdgeOW : _nodeEdge;
        auto* shape =
            engine::PhysicsShapeEdgeChain::create(points, 2, engine::PhysicsMaterial(0, 0, 1), 10);
        shape->setGroup(-2);
        shape->setContactTestBitmask(engine::PhysicsShape::ALL_BITS);
        holder->getPhysicsBody()->addShape(shape);
        // Kept for two uses: heroKilledByTerrain looks for this pointer among the hero's contacts,
        // and the removal needs it to find the shape.
        segment->shape = shape;
        it = _segmentsWithoutShape.erase(it);
        _segmentsWithShape.push_back(segment);
    }
}

void WorldGame::removeTerrainShapeOutOfSence() {
    if (!_player) return;
    engine::Rect heroBox = _player->boundingBox();
    // At most one segment is given up per call, so ground that is no longer touched goes over
    // several frames. The view plays no part here, only the actors do.
    auto it = std::find_if(_segmentsWithShape.begin(), _segmentsWithShape.end(),
                           [&](TerrainMapData* s) { return !touchesAnActor(s->bounds, heroBox); });
    if (it == _segmentsWithShape.end()) return;
    TerrainMapData* segment = *it;
    if (segment->shape && segment->shape->getBody())
        segment->shape->getBody()->removeShape(segment->shape);
    // The body owned the shape, so the pointer must not be used after the removal.
    // buildTerrainShape makes a new one when an actor returns.
    segment->shape = nullptr;
    _segmentsWithShape.erase(it);
    _segmentsWithoutShape.push_back(segment);
}

void WorldGame::updateDecor() {
    engine::Rect view = mapView(0);
    // Records to be dropped are collected first and erased after the loop, because erasing inside
    // it would invalidate the iteration.
    std::vector<DecorData*> dropped;
    for (DecorData* decor : _decorRecords) {
        if (!decor->skeleton) {
            if (decor->bounds.intersectsRect(view)) {
                std::string name = TmxGidData::share()->getDataWithGid(decor->gid)["name"];
                decor->skeleton = takeSkeleton(name);
                if (!decor->skeleton) continue;
                // The name is also the key under which the skeleton later goes back to the cache.
                decor->skeleton->setName(name);
                decor->skeleton->setAnimation(0, "show", true);
                decor->skeleton->setRotation(decor->rotation);
                decor->skeleton->setPosition(decor->bounds.getMinX(), decor->bounds.getMinY());
                _decorContainer->addChild(decor->skeleton);
            } else if (decor->bounds.getMaxX() < view.getMinX()) {
                // Decor that the view has passed before it was ever built is given up for good.
                dropped.push_back(decor);
            } else if (decor->bounds.getMinX() > view.getMaxX()) {
                // The records are sorted by their left edge, so everything after this one lies
                // even further to the right.
                break;
            }
        } else if (decor->bounds.getMaxX() + decor->bounds.size.width < view.getMinX()) {
            // Shown decor stays for one more of its own widths after leaving the view, since a
            // rotated skeleton can reach beyond its box. With a right edge at 900 and a width of
            // 100 it goes when the view starts beyond 1000.
            SkeletonRendererCache::share()->pushSkeletonAnimation(decor->skeleton->getName(),
                                                                  decor->skeleton);
            decor->skeleton = nullptr;
            dropped.push_back(decor);
        }
    }
    for (DecorData* decor : dropped) {
        _decorRecords.erase(std::find(_decorRecords.begin(), _decorRecords.end(), decor));
        decor->release();
    }
}

void WorldGame::checkGetCoin() {
    if (!_hud) return;
    // The balance is brought up to the counter only when no coin is in the air. Code that spends
    // coins has to lower the counter as well, or the next frame restores the old balance.
    if (_flyingCoins.empty()) {
        // The balance follows the counter upward; it never goes down here.
        if (_hud->getCoinValue() > UserData::share()->getCoin())
            UserData::share()->setCoin(_hud->getCoinValue());
        return;
    }
    engine::Node* text = _hud->getCoinText();
    if (!text || !text->getParent()) return;
    // Coins fly as children of the head-up display, so the counter's position is converted into
    // that space before the distances are compared.
    engine::Vec2 target =
        _hud->convertToNodeSpace(text->getParent()->convertToWorldSpace(text->getPosition()));
    // At most one coin lands per frame, so the counter ticks up one by one.
    for (auto it = _flyingCoins.begin(); it != _flyingCoins.end(); ++it) {
        engine::SkeletonAnimation* coin = *it;
        if (coin->getPosition().distance(target) >= 2.0f) continue;
        _hud->plusCoin();
        _flyingCoins.erase(it);
        SkeletonRendererCache::share()->pushSkeletonAnimation(coin->getName(), coin);
        return;
    }
}

void WorldGame::landFlyingCoins() {
    if (!_hud) return;
    // Counts all coins in the air at once, for a caller that needs the full balance now, such as
    // PlayContinue::cb_buy. The list is emptied by the swap first, so no coin can be counted a
    // second time by checkGetCoin.
    std::vector<engine::SkeletonAnimation*> flying;
    flying.swap(_flyingCoins);
    for (engine::SkeletonAnimation* coin : flying) {
        _hud->plusCoin();
        SkeletonRendererCache::share()->pushSkeletonAnimation(coin->getName(), coin);
    }
    if (_hud->getCoinValue() > UserData::share()->getCoin())
        UserData::share()->setCoin(_hud->getCoinValue());
}

// --- contacts and touches -----------------------------------------------------------------------

bool WorldGame::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    ObjectExt* actorA = ObjectExt::actorOf(a);
    ObjectExt* actorB = ObjectExt::actorOf(b);
    engine::Node* nodeA = nodeOf(a);
    engine::Node* nodeB = nodeOf(b);
    // Refusing the contact lets a rising body through the platform; at 5 or slower, or when
    // falling, it lands. The test is made for both orders, since the platform can be either shape
    // of the pair.
    if (nodeA && nodeA->getName() == kOneWayHolder && b->getBody()->getVelocity().y > kOneWayRise)
        return false;
    if (nodeB && nodeB->getName() == kOneWayHolder && a->getBody()->getVelocity().y > kOneWayRise)
        return false;
    // Both actors are asked before the answers are combined. Joining the calls with && would leave
    // the second actor without its contact whenever the first refuses.
    bool acceptA = actorA ? actorA->onContactBegin(a, b, contact) : true;
    bool acceptB = actorB ? actorB->onContactBegin(b, a, contact) : true;
    return acceptA && acceptB;
}

void WorldGame::onContactSeparate(engine::PhysicsContact& contact) {
    ObjectExt* actorA = ObjectExt::actorOf(contact.getShapeA());
    ObjectExt* actorB = ObjectExt::actorOf(contact.getShapeB());
    // Each actor is told of the other one, which is null when the other shape belongs to no actor.
    if (actorA) actorA->onContactEnd(actorB, contact);
    if (actorB) actorB->onContactEnd(actorA, contact);
}

void WorldGame::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
}

bool WorldGame::onTouchBegan(engine::Touch*, engine::Event*) {
    if (playPaused()) return false;
    if (endOverlayOpen() || !_player || _player->isDead()) return false;
    // Taps make the hero jump only between the start of the run and the win line.
    if (!_startGame || _winGame) return false;
    ControllGame::share()->jump();
    setIsTouch(true);
    return true;
}

void WorldGame::onTouchEnded(engine::Touch*, engine::Event*) {
    // Only in a level with "keep_jump_higher" does lifting the finger cut the jump short;
    // elsewhere the length of the tap makes no difference to its height.
    if (_keepJumpHigher) ControllGame::share()->stopJump();
    if (_player) _player->setIsJump(false);
    setIsTouch(false);
}

// --- the end of a run ---------------------------------------------------------------------------

bool WorldGame::heroKilledByTerrain() {
    for (TerrainMapData* segment : _segmentsWithShape) {
        // The kind names the side of the terrain that kills, so the opposite side of the hero is
        // searched: "die_top" kills a hero whose underside touches it. "die" kills on any contact,
        // and other kinds are passed over.
        const std::string& kind = segment->kind;
        std::vector<engine::PhysicsShape*> side;
        if (kind == "die_top")
            side = _player->getShapeCollisionBot();
        else if (kind == "die_bot")
            side = _player->getShapeCollisionTop();
        else if (kind == "die_left")
            side = _player->getShapeCollisionRight();
        else if (kind == "die_right")
            side = _player->getShapeCollisionLeft();
        else if (kind == "die")
            side = _player->getAllShapeCollision();
        else
            continue;
        if (contains(side, segment->shape)) return true;
    }
    return false;
}

void WorldGame::matchEndGame() {
    // No end screen is open in this case to stop update before this call, so the flag keeps the
    // run from ending again in each frame.
    if (_endedWithoutScreen) return;
    engine::Vec2 p = _heroSkeleton->getPosition();
    engine::Vec2 w = _map->convertToWorldSpace(p);
    if (_winGame) {
        // A won run cannot die; a fall below the map on the way to the exit ends it as won
        // rather than leaving it waiting for an exit the hero never reaches.
        if (p.x > _doorPointX || w.y < -50) openWinScreen();
        return;
    }
    // The win line is tested before the causes of death, so a hero who crosses it while touching
    // something deadly has won. The hero then goes on to the door line, where the win screen
    // opens.
    if (p.x > _winPointX) {
        _player->setAnimationState("preWin");
        _winGame = true;
        engine::logInfo("level: the hero passed the win line at x %d", _winPointX);
        return;
    }
    bool dead = _player->getAttribute("dead", false);
    bool leftBehind = w.x < VisibleRect::left().x;
    bool fell = w.y < -50;
    if (fell) Sound::share()->PlaySoundEffect("fall", false);
    if (!dead && !leftBehind && !fell) {
        // Contacts are searched only if no direct cause applies, the terrain first and then the
        // enemies. Contacts at the hero's underside are not in the enemy search, so landing on an
        // enemy does not kill the hero.
        dead = heroKilledByTerrain();
        if (!dead) {
            for (engine::PhysicsShape* shape : _player->getShapeCollision_Top_Left_right()) {
                ObjectExt* actor = ObjectExt::actorOf(shape);
                if (actor && actor->getType() == ObjectExt::Type::ENEMY) {
                    dead = true;
                    break;
                }
            }
        }
    } else {
        dead = true;
    }
    if (!dead) return;
    engine::logInfo("level: the hero died at x %.0f", p.x);
    _player->setDead();
    // A width of 0 means that no checkpoint has been taken, the same mark that buildPlayer uses.
    PlayContinue* offer = _rectSavePoint.size.width == 0 ? nullptr : PlayContinue::create();
    if (offer) {
        offer->setWorldGame(this);
        offer->addToCurrentScene();
        offer->setup();
    } else {
        // Without a checkpoint, or when the offer cannot be built, the run is lost.
        GameOver* over = GameOver::create();
        if (!over) return endWithoutScreen("level lost");
        over->setWorldGame(this);
        over->setLevelMap(_levelMap);
        over->addToCurrentScene();
        over->show(2.0f);
        over->setup();
    }
}

void WorldGame::matchEndFly() {
    // Once a gate has taken the abilities away, this test ends the method in the following frames,
    // so the effect is not repeated while the hero is still inside the gate.
    if (!_player->getFly() && !_player->getTail() && !_player->getSword()) return;
    engine::Vec2 p = _heroSkeleton->getPosition();
    for (const engine::Rect& gate : _gateRects) {
        if (!gate.containsPoint(p)) continue;
        _player->setFly(false);
        _player->setTail(false);
        _player->setSword(false);
        _heroSkeleton->setSkin("average");
        // Gravity is switched on again for both of the hero's bodies, the skeleton's and the
        // wheel's, since a hero that was flying would otherwise stay in the air.
        if (_heroSkeleton->getPhysicsBody())
            _heroSkeleton->getPhysicsBody()->setGravityEnable(true);
        engine::Node* wheel = _player->getWheelNode();
        if (wheel && wheel->getPhysicsBody()) wheel->getPhysicsBody()->setGravityEnable(true);
        _player->setIsJump(false);
        runParticleEatItem();
    }
}

void WorldGame::matchSavePoint() {
    // The tested point is 20 above the hero's position, so a hero standing exactly on the lower
    // edge of the region is clearly inside it.
    engine::Vec2 p = _heroSkeleton->getPosition() + engine::Vec2(0, 20);
    for (auto it = _savePoints.begin(); it != _savePoints.end(); ++it) {
        SavePointData* record = *it;
        if (record->bounds.containsPoint(p)) {
            // These three values are what PlayContinue::continueRun hands to the next run. Score
            // and stars won after this point are not part of them.
            _rectSavePoint = record->bounds;
            _scoreSavePoint = _hud ? _hud->getScoreValue() : 0;
            _starSavePoint = _hud ? _hud->getStars() : std::vector<std::string>();
            _savePoints.erase(it);
            Sound::share()->PlaySoundEffect("checkpoint", false);
            if (engine::SkeletonAnimation* flag = record->flag) {
                flag->setAnimation(0, "drag", false);
                flag->addAnimation(0, "above", true, 0);
                flag->release();  // it stays in the map, held by its container
            }
            record->release();
            // The erase has made the iterator invalid, so the method ends here. At most one
            // checkpoint is taken or dropped per frame.
            return;
        }
        engine::Vec2 maxCorner = _map->convertToWorldSpace(
            record->bounds.origin + engine::Vec2(record->bounds.size.width, 0));
        // A checkpoint whose right edge has left the screen on the left can no longer be taken,
        // and its flag goes back to the cache.
        if (maxCorner.x < 0) {
            if (record->flag)
                SkeletonRendererCache::share()->pushSkeletonAnimation("flag", record->flag);
            _savePoints.erase(it);
            record->release();
            return;
        }
    }
}

void WorldGame::endWithoutScreen(const char* screen) {
    // An end screen whose layout cannot be read: the run is over all the same, and the player
    // goes back to the level map rather than waiting on a level that no longer plays.
    _endedWithoutScreen = true;
    engine::logError("level: the %s screen cannot be built; back to the level map", screen);
    openLevelMap();
}

void WorldGame::openWinScreen() {
    // The hero is hidden before the win screen is built, so it is out of sight even if that fails.
    _player->setIdle();
    _heroSkeleton->setVisible(false);
    GameWin* win = GameWin::create();
    if (!win) {
        // The win counts all the same: its result is stored before the level map opens.
        GameWin::recordWithoutScreen(this, _levelMap);
        return endWithoutScreen("level complete");
    }
    win->setWorldGame(this);
    win->setLevelMap(_levelMap);
    win->addToCurrentScene();
    win->setup();
}

// --- streaming of bricks, items and enemies -----------------------------------------------------

engine::Rect WorldGame::grownView(float margin) const {
    // In world space, unlike mapView, so it is compared with positions and boxes that have been
    // converted from the map.
    return Kit::rectInset(VisibleRect::getVisibleRect(), -margin, -margin);
}

engine::Rect WorldGame::toWorld(const engine::Rect& mapRect) const {
    // Only the origin is converted and the size is kept, so the map must not be scaled.
    engine::Rect rect = mapRect;
    rect.origin = _map->convertToWorldSpace(mapRect.origin);
    return rect;
}

std::vector<engine::Rect> WorldGame::groundEnemyBoxes() const {
    // Flying enemies are left out, so terrain gets no shape on their account.
    std::vector<engine::Rect> boxes;
    boxes.reserve(_groundEnemies.size());
    for (Enemy* enemy : _groundEnemies) boxes.push_back(enemy->boundingBox());
    return boxes;
}

void WorldGame::matchLoadObjects() {
    if (!_map || _tileSize.width <= 0 || _tileSize.height <= 0) return;
    engine::Rect view = mapView(0);
    float rows = _layerSize.height;
    // The window is first column, first row, end column, end row, one tile larger than the view on
    // each side, with the ends excluded. Rows count from the top: with 20 rows of 64 and a view
    // from y 320 to 960, the rows go from 20 - 15 - 1 = 4 up to, but not including, 20 - 5 + 1 =
    // 16.
    int target[4] = {static_cast<int>(view.getMinX() / _tileSize.width - 1),
                     static_cast<int>(rows - view.getMaxY() / _tileSize.height - 1),
                     static_cast<int>(view.getMaxX() / _tileSize.width + 1),
                     static_cast<int>(rows - view.getMinY() / _tileSize.height + 1)};
    target[0] = std::max(target[0], 0);
    target[1] = std::max(target[1], 0);
    target[2] = std::min(target[2], static_cast<int>(_layerSize.width));
    target[3] = std::min(target[3], static_cast<int>(rows));
    // The first call starts with a single tile at the upper left corner of the target and lets the
    // loop below grow it.
    if (_tileWindow[0] < 0) {
        _tileWindow[0] = target[0];
        _tileWindow[1] = target[1];
        _tileWindow[2] = target[0] + 1;
        _tileWindow[3] = target[1] + 1;
    }
    // Each side moves by at most one tile per round, and the border is scanned after each round,
    // so no tile is skipped however far the view has jumped. From columns 5 to 6 and rows 4 to 5,
    // a target of 5 to 25 and 4 to 16 takes 19 rounds.
    while (!std::equal(_tileWindow, _tileWindow + 4, target)) {
        for (int i = 0; i < 4; ++i) {
            if (_tileWindow[i] < target[i])
                ++_tileWindow[i];
            else if (_tileWindow[i] > target[i])
                --_tileWindow[i];
        }
        loadBricks();
        loadItems();
        loadEnemies();
    }
}

void WorldGame::scanWindowBorder(engine::TmxLayer* layer, void (WorldGame::*load)(int, int)) {
    if (!layer) return;
    // Only the border is visited, because the tiles inside it were on the border in an earlier
    // round. Corner tiles are visited twice, which does no harm: the first load empties the tile.
    int c0 = _tileWindow[0], r0 = _tileWindow[1], c1 = _tileWindow[2], r1 = _tileWindow[3];
    // The far border lies one short of the end; a window one tile wide or high has only one.
    int columnStep = std::max(1, c1 - c0 - 1);
    int rowStep = std::max(1, r1 - r0 - 1);
    for (int c = c0; c < c1; c += columnStep)
        for (int r = r0; r < r1; ++r) (this->*load)(c, r);
    for (int c = c0; c < c1; ++c)
        for (int r = r0; r < r1; r += rowStep) (this->*load)(c, r);
}

void WorldGame::loadBricks() {
    scanWindowBorder(_bricksLayer, &WorldGame::loadBrickAtCoord);
}

void WorldGame::loadItems() {
    scanWindowBorder(_itemsLayer, &WorldGame::loadItemAtCoord);
}

void WorldGame::loadBrickAtCoord(int column, int row) {
    if (!_bricksLayer) return;
    engine::Vec2 tile{float(column), float(row)};
    int gid = _bricksLayer->getTileGIDAt(tile);
    if (gid < 1) return;
    if (Brick* brick = buildBrick(gid, engine::Vec2(tile.x, _layerSize.height - tile.y - 1)))
        _bricks.push_back(brick);
    // Emptied even without a brick, for the same reason as in loadItemAtCoord.
    _bricksLayer->setTileGID(0, tile);
}

engine::SkeletonAnimation* WorldGame::placeSkeleton(const std::string& name,
                                                    const engine::Vec2& position,
                                                    engine::Node* container, int z) {
    engine::SkeletonAnimation* skeleton = takeSkeleton(name);
    if (!skeleton) return nullptr;
    // The container takes its own reference; the one from the cache goes to the caller, who has to
    // release it when the actor is removed.
    skeleton->setPosition(position);
    container->addChild(skeleton, z, name);
    return skeleton;
}

Brick* WorldGame::buildBrick(int gid, const engine::Vec2& tile) {
    engine::Vec2 position((tile.x + 0.5f) * _tileSize.width, (tile.y + 0.5f) * _tileSize.height);
    std::map<std::string, std::string> attrs = TmxGidData::share()->getDataWithGid(gid);
    if (attrs.empty()) return nullptr;
    engine::SkeletonAnimation* skeleton =
        placeSkeleton(attrs["name"], position, _brickContainer, 10);
    if (!skeleton) return nullptr;
    Brick* brick = Brick::create(skeleton, this);
    brick->pushAttribute("gid", gid);
    brick->pushAttribute("state", attrs["state"]);
    // Any state but "normal", a missing one included, gives a solid block.
    if (attrs["state"] != "normal")
        brick->setAnimationBlock();
    else
        brick->setAnimationNormal();
    return brick;
}

void WorldGame::loadEnemies() {
    // Enemies appear up to 100 points outside the screen, so they are already moving when they
    // come into view.
    engine::Rect spawnArea = grownView(100);
    for (auto it = _enemyRecords.begin(); it != _enemyRecords.end();) {
        EnemyData* record = *it;
        if (!spawnArea.containsPoint(_map->convertToWorldSpace(record->position))) {
            ++it;
            continue;
        }
        if (Enemy* enemy = buildEnemy(record))
            (enemy->isEnemyFly() ? _flyEnemies : _groundEnemies).push_back(enemy);
        // The record leaves the list even if no enemy could be built. For a living enemy it comes
        // back through pushEnemykOutOfSceneToEnemyData.
        it = _enemyRecords.erase(it);
        record->release();  // a made enemy holds its own reference
    }
}

// Gives null when the gid has no attributes or the skeleton is missing. The record is tied to the
// enemy here, so it can be listed again once the enemy is far away.
Enemy* WorldGame::buildEnemy(EnemyData* record) {
    std::map<std::string, std::string> attrs = TmxGidData::share()->getDataWithGid(record->gid);
    if (attrs.empty()) return nullptr;
    engine::SkeletonAnimation* skeleton =
        placeSkeleton(attrs["name"], record->position, _enemyContainer, 1);
    if (!skeleton) return nullptr;
    Enemy* enemy = Enemy::create(skeleton, this);
    for (const char* key : {"name", "sound_dead_jump", "sound_dead_slice"})
        enemy->pushAttribute(key, attrs[key]);
    enemy->setSpeed(strTo<float>(attrs["speed"]));
    enemy->setEnemyData(record);
    buildTerrainShape();
    enemy->buildPhysics(_nodeEdge);
    if (enemy->isEnemyFly())
        enemy->setAnimationFly();
    else
        enemy->setAnimationWalk();
    // A record with a direction keeps it. With direction 0 the enemy sets off towards the hero: at
    // x 900 with the hero at 500 it goes left.
    bool right = record->direction > 0 || (record->direction == 0 && _heroSkeleton &&
                                           record->position.x < _heroSkeleton->getPositionX());
    if (right)
        enemy->setMoveRight();
    else
        enemy->setMoveLeft();
    return enemy;
}

void WorldGame::pushItemkOutOfSceneToTmxItemLayer() {
    returnFarActorsToLayer(_items, _itemsLayer);
}

// Actors whose skeleton is more than 100 points out of view go back into their tile, to be
// built again when the window's border passes it.
template <class Actor>
void WorldGame::returnFarActorsToLayer(std::vector<Actor*>& actors, engine::TmxLayer* layer) {
    if (!layer || _tileSize.width <= 0 || _tileSize.height <= 0) return;
    engine::Rect keep = grownView(100);
    // The loop runs over a copy because it erases from the list itself.
    std::vector<Actor*> copy = actors;
    for (Actor* actor : copy) {
        engine::SkeletonAnimation* skeleton = actor->getSpineNode();
        if (!skeleton || toWorld(skeleton->getBoundingBox()).intersectsRect(keep)) continue;
        engine::Vec2 p = skeleton->getPosition();
        // The reverse of the placing in buildItem and buildBrick: with tiles of 64 and 20 rows, y
        // 1056 gives 16 from below and so row 3. An item that rose one tile out of a brick goes
        // into the tile it rose to.
        engine::Vec2 tile(static_cast<int>(p.x / _tileSize.width),
                          _layerSize.height - static_cast<int>(p.y / _tileSize.height) - 1);
        layer->setTileGID(actor->getAttribute("gid", 0), tile);
        actors.erase(std::find(actors.begin(), actors.end(), actor));
        // The actor's node and the two references held for it, one on the skeleton and one on the
        // actor, go together. Only the gid in the layer remains.
        skeleton->removeFromParentAndCleanup(true);
        skeleton->release();
        actor->release();
    }
}

void WorldGame::pushEnemykOutOfSceneToEnemyData() {
    // Wider than the 100 points within which loadEnemies builds them, so an enemy at the edge is
    // not removed and rebuilt in turn.
    engine::Rect keep = grownView(150);
    std::vector<Enemy*> gone;
    for (const std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies})
        for (Enemy* enemy : *list)
            if (!toWorld(enemy->boundingBox()).intersectsRect(keep)) gone.push_back(enemy);
    for (Enemy* enemy : gone) {
        for (std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies})
            list->erase(std::remove(list->begin(), list->end(), enemy), list->end());
        if (EnemyData* record = enemy->getEnemyData()) {
            // The list needs a reference of its own, taken before the enemy is released and gives
            // up the one it holds.
            record->retain();
            _enemyRecords.push_back(record);
        }
        enemy->removeObject();
        enemy->release();
    }
}

void WorldGame::matchAddShapeItems(const engine::Rect& heroBox) {
    // Items have a body only while their box touches the hero's, which keeps the many items on
    // screen out of the physics world. matchRemoveShapeItems takes the body away again by the same
    // test.
    for (const std::vector<MItem*>* list : {&_items, &_stars})
        for (MItem* item : *list)
            if (!item->havePhysics() && item->getAttribute("nodeEdgeOW", false) &&
                item->boundingBox().intersectsRect(heroBox))
                item->buildPhysics(_nodeEdge);
}

void WorldGame::matchRemoveShapeItems(const engine::Rect& heroBox) {
    for (const std::vector<MItem*>* list : {&_items, &_stars})
        for (MItem* item : *list)
            if (item->havePhysics() && !item->boundingBox().intersectsRect(heroBox))
                item->removePhysics();
}

void WorldGame::releaseActors() {
    // Gives up both references held for an actor. The skeleton can be null, since updateItem takes
    // it from collected items.
    auto dropNode = [](ObjectExt* actor) {
        if (engine::SkeletonAnimation* skeleton = actor->getSpineNode()) {
            skeleton->removeFromParentAndCleanup(true);
            skeleton->release();
        }
        actor->release();
    };
    for (Brick* brick : _bricks) dropNode(brick);
    for (MItem* item : _items) dropNode(item);
    for (MItem* star : _stars) dropNode(star);  // a counted star has handed its node on
    for (const std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies})
        for (Enemy* enemy : *list) dropNode(enemy);
    // Coins in the air are children of the head-up display, not of this node, so they have to be
    // removed from there explicitly.
    for (engine::SkeletonAnimation* coin : _flyingCoins) {
        coin->removeFromParentAndCleanup(true);
        coin->release();
    }
    _bricks.clear();
    _items.clear();
    _stars.clear();
    _groundEnemies.clear();
    _flyEnemies.clear();
    _flyingCoins.clear();
}

// --- coins, score, stars and enemies ------------------------------------------------------------

void WorldGame::updateItem(float dt) {
    // Collected items are only noted in the loop and erased after it, so the iteration over _items
    // stays valid.
    std::vector<MItem*> collected;
    for (MItem* item : _items) {
        if (!item->getAttribute("dead", false)) {
            item->update(dt);
            continue;
        }
        collected.push_back(item);
        if (_player) _player->eatItem(item);
        item->removePhysics();
        engine::SkeletonAnimation* skeleton = item->getSpineNode();
        // The skeleton outlives the item, which is released at the end of this method, so both are
        // separated first. A coin still blinks where it was, and other items go back to the cache.
        item->setSpineNode(nullptr);
        if (skeleton) skeleton->setUserObject(nullptr);
        if (item->isCoin()) {
            addGolds(item->getAttribute("name", ""), skeleton);
            if (_hud) _hud->plusScore(10);
        } else {
            if (skeleton)
                SkeletonRendererCache::share()->pushSkeletonAnimation(skeleton->getName(),
                                                                      skeleton);
            runParticleEatItem();
        }
    }
    for (size_t i = 0; i < _stars.size(); ++i) {
        MItem* star = _stars[i];
        // "destroy" marks a star that has been counted. It goes on being updated but brings its
        // 200 points only once.
        if (!star->getAttribute("dead", false) || star->getAttribute("destroy", false)) {
            star->update(dt);
            continue;
        }
        star->pushAttribute("destroy", true);
        star->removePhysics();
        star->setAnimationBlink();
        if (_hud) {
            // The index is the star's slot in the head-up display. This is why a collected star
            // stays in _stars: erasing it would move the ones after it to a wrong slot.
            _hud->eatStar(static_cast<int>(i), "animation");
            _hud->plusScore(200);
        }
        // The sound goes by the slot and not by the number collected so far: the star with index 0
        // plays "map_1stars".
        Sound::share()->PlaySoundEffect("map_" + toStr(static_cast<int>(i) + 1) + "stars", false);
    }
    for (MItem* item : collected) {
        _items.erase(std::find(_items.begin(), _items.end(), item));
        item->release();
    }
}

void WorldGame::addGolds(const std::string& name, engine::SkeletonAnimation* coin) {
    if (!coin) return;
    engine::Node* text = _hud ? _hud->getCoinText() : nullptr;
    // One coin becomes two. A second skeleton flies to the counter, and checkGetCoin counts it
    // when it arrives, while the collected one blinks in its place. Without a counter on display
    // there is nothing to fly to and no coin is counted.
    if (text && text->getParent() && coin->getParent()) {
        engine::Vec2 from =
            _hud->convertToNodeSpace(coin->getParent()->convertToWorldSpace(coin->getPosition()));
        engine::Vec2 to =
            _hud->convertToNodeSpace(text->getParent()->convertToWorldSpace(text->getPosition()));
        if (engine::SkeletonAnimation* flying = takeSkeleton(name)) {
            flying->setAnimation(0, "show", true);
            flying->setPosition(from);
            _hud->addChild(flying, 9, name);
            engine::PointArray* path = engine::PointArray::create(2);
            path->addControlPoint(from);
            path->addControlPoint(to);
            // The flight has the same speed at any distance, 1000 points a second: 500 points take
            // half a second.
            flying->runAction(engine::CatmullRomTo::create(from.distance(to) / 1000.0f, path));
            _flyingCoins.push_back(flying);
        }
    }
    engine::TrackEntry* blink = coin->setAnimation(0, "blink", false);
    Sound::share()->PlaySoundEffect("coin_collect", false);
    // Hands the collected coin over for return to the cache, tied to its blink; this method does
    // not touch it afterwards.
    ObjectExt::handBackAfter(coin, blink);
}

void WorldGame::updateEnemies(float dt) {
    std::vector<Enemy*> dead;
    for (const std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies}) {
        for (Enemy* enemy : *list) {
            if (!enemy->getAttribute("dead", false)) {
                enemy->update(dt);
                continue;
            }
            // The reward is given where the death is noticed, and the enemy leaves its list in the
            // same call, so it is scored once.
            if (_hud) _hud->plusScore(30);
            if (enemy->getSpineNode()) showScoreEnemy(enemy->getSpineNode()->getPosition(), 30);
            dead.push_back(enemy);
        }
    }
    // A killed enemy goes with its record: it never comes back.
    for (Enemy* enemy : dead) {
        for (std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies})
            list->erase(std::remove(list->begin(), list->end(), enemy), list->end());
        enemy->removeObject();
        enemy->release();
    }
}

void WorldGame::showScoreEnemy(const engine::Vec2& position, int score) {
    engine::Node* popup = Factory::share()->getNodeCSB("cos/enemy_score.csb");
    if (!popup) return;
    popup->setPosition(position);
    _enemyContainer->addChild(popup, 10);
    if (auto* text = dynamic_cast<engine::ui::Text*>(popup->findChildByName("score_text")))
        text->setString(toStr(score));
    float seconds = 0;
    if (auto* timeline = dynamic_cast<engine::Timeline*>(popup->getUserObject())) {
        timeline->play("show", false);
        engine::AnimationInfo show = timeline->getAnimationInfo("show");
        // Frames are turned into seconds at 60 a second: an animation from frame 0 to 45 keeps the
        // popup for 0.75 seconds. Without a timeline the delay is 0 and the popup is removed at
        // once.
        seconds = (show.endIndex - show.startIndex) / 60.0f;
    }
    popup->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                              engine::RemoveSelf::create(true)));
}

// Plays the transform effect at the hero and makes the level stand still until it ends: with
// stepping off, playPaused is true and update returns early.
void WorldGame::runParticleEatItem() {
    if (!_heroSkeleton) return;
    engine::SkeletonAnimation* puff = takeSkeleton("transform");
    if (!puff) return;
    engine::TrackEntry* entry = puff->setAnimation(0, "transform", false);
    if (!entry) {
        // Without the animation nothing would ever end the pause: play goes on at once.
        SkeletonRendererCache::share()->pushSkeletonAnimation("transform", puff);
        return;
    }
    // The effect is a child of this node and not of the map, so the hero's position, raised by 50,
    // goes from map to world to this node's space.
    puff->setPosition(convertToNodeSpace(
        _map->convertToWorldSpace(_heroSkeleton->getPosition() + engine::Vec2(0, 50))));
    addChild(puff, 10);
    puff->release();  // the level world keeps it until it removes itself
    if (_physicsWorld) _physicsWorld->setAutoStep(false);
    engine::PhysicsWorld* physics = _physicsWorld;
    puff->setTrackEndListener(entry, [physics](engine::TrackEntry*) {
        // The pause overlay switches stepping on itself when it closes.
        if (physics && !PauseLayer::have()) physics->setAutoStep(true);
    });
    // The extra 0.1 seconds let the track end, and its listener run, before the node is removed.
    // If the node went first, stepping would stay off.
    puff->runAction(engine::Sequence::create(engine::DelayTime::create(entry->getDuration() + 0.1f),
                                             engine::RemoveSelf::create(true)));
}

// --- the sword ----------------------------------------------------------------------------------

void WorldGame::matchAutoAttack() {
    // Only a hero with the sword swings by itself, as soon as an enemy comes within reach. The
    // swing alone kills nothing; matchAttack decides that from the blade's box.
    if (!_player->getSword()) return;
    engine::Rect reach = _player->boundingBoxAutoAttack();
    for (const std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies})
        for (Enemy* enemy : *list)
            if (enemy->boundingBoxUnderAttack().intersectsRect(reach))
                _player->setAnimationAttack();
}

void WorldGame::matchAttack() {
    // The blade counts only while both flags are set, so a swing does not kill during its whole
    // length.
    if (!_player->getAttacking() || !_player->getDamge()) return;
    engine::Rect blade = _player->boundingBoxWeapon();
    for (const std::vector<Enemy*>* list : {&_groundEnemies, &_flyEnemies}) {
        for (Enemy* enemy : *list) {
            if (!enemy->boundingBoxUnderAttack().intersectsRect(blade)) continue;
            // The enemy is only marked here. The next updateEnemies gives the points and removes
            // it, so the lists do not change during this loop.
            enemy->pushAttribute("dead", true);
            enemy->pushAttribute("dead_type", "sword");
        }
    }
}

// --- brick bodies and hits ----------------------------------------------------------------------

void WorldGame::matchAddShapeBricks() {
    if (!_player) return;
    engine::Rect heroBox = _player->boundingBox();
    // Bricks get a body when the hero or a ground enemy touches their box, so enemies can stand on
    // them too.
    for (Brick* brick : _bricks) {
        if (brick->havePhysics()) continue;
        engine::Rect box = brick->boundingBox();
        if (touchesAnActor(box, heroBox)) brick->buildPhysics(_nodeEdge);
    }
}

void WorldGame::matchRemoveShapeBricks(const engine::Rect& rect) {
    for (Brick* brick : _bricks) {
        // A brick whose removal delay is still at 0 or more keeps its body until the delay has
        // gone below zero.
        if (!brick->havePhysics() || brick->getDelayRemovePhysics() >= 0) continue;
        engine::Rect box = brick->boundingBox();
        if (!touchesAnActor(box, rect)) brick->removePhysics();
    }
}

void WorldGame::updateBrick(float dt) {
    // Dead bricks are erased from _bricks during the loop, so it runs over a copy.
    std::vector<Brick*> bricks = _bricks;
    for (Brick* brick : bricks) {
        if (brick->getAttribute("collision_bottom", false)) {
            // The mark is removed as soon as it is read, so one hit from below counts once. A
            // brick that gives an item turns into a block, and one without an item breaks.
            brick->eraseAttribute("collision_bottom");
            if (brickShowItem(brick))
                brick->setAnimationBlock();
            else
                brick->setAnimationExplosive();
        } else if (brick->getAttribute("dead", false)) {
            _bricks.erase(std::find(_bricks.begin(), _bricks.end(), brick));
            if (engine::SkeletonAnimation* skeleton = brick->getSpineNode()) {
                skeleton->removeFromParentAndCleanup(true);
                skeleton->release();
            }
            brick->release();
        } else {
            brick->update(dt);
            if (_brickBlinkTimer < 0) brick->setAnimationBlink();
        }
    }
    // All bricks blink in the same frame, about every 2 seconds. The timer is reset only after the
    // loop, so that each brick has seen it below zero.
    if (_brickBlinkTimer < 0) _brickBlinkTimer = 2.0f;
    _brickBlinkTimer -= dt;
}

bool WorldGame::brickShowItem(Brick* brick) {
    engine::SkeletonAnimation* skeleton = brick->getSpineNode();
    if (!_bricksInfo || !skeleton) return false;
    // The brick and the object are matched by tile, not by exact position: with tiles of 64, x 352
    // and x 320 are both in column 5. Rows count from below here, as buildItem expects.
    int column = static_cast<int>(skeleton->getPositionX() / _tileSize.width);
    int row = static_cast<int>(skeleton->getPositionY() / _tileSize.height);
    std::vector<engine::TmxObject>& objects = _bricksInfo->getObjects();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (static_cast<int>(it->x / _tileSize.width) != column ||
            static_cast<int>(it->y / _tileSize.height) != row)
            continue;
        // The object's name is the item's gid less one.
        int gid = static_cast<int>(std::strtol(it->name.c_str(), nullptr, 10)) + 1;
        // The name "11" gives gid 12. The item rises one tile in 0.2 seconds and cannot be taken
        // before that.
        if (MItem* item = buildItem(gid, engine::Vec2(column, row), 0.2f)) _items.push_back(item);
        // The object is used up even if no item could be built, so a brick gives one item per
        // object placed on its tile.
        objects.erase(it);
        return true;
    }
    return false;
}

void WorldGame::pushBrickOutOfSceneToTmxBrickLayer() {
    returnFarActorsToLayer(_bricks, _bricksLayer);
}
