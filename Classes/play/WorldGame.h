#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerPhysicsContact;
class ParallaxNode;
class PhysicsContact;
class PhysicsWorld;
class SkeletonAnimation;
class Sprite;
class TmxLayer;
class TmxMap;
class TmxObjectGroup;
class Touch;
class Event;
}  // namespace engine

class Brick;
class DecorData;
class Enemy;
class EnemyData;
class Hud;
class MItem;
class ObjectExt;
class Player;
class SavePointData;
class TerrainMapData;

// The level world of one run: the level's map with everything in it, the hero, the lists of
// records and actors, and the run's flags. Its per-frame step scrolls the map, moves the camera,
// streams terrain shapes, steps the hero and decides the end of the run.
class WorldGame : public engine::Node {
public:
    static WorldGame* create();
    ~WorldGame() override;

    void update(float dt) override;  // the per-frame step

    virtual engine::PhysicsWorld* getPhysicsWorld() { return _physicsWorld; }
    virtual void setPhysicsWorld(engine::PhysicsWorld* world) { _physicsWorld = world; }
    virtual engine::Size getTileSize() { return _tileSize; }
    virtual void setTileSize(engine::Size size) { _tileSize = size; }
    virtual engine::Size getLayerSize() { return _layerSize; }
    virtual void setLayerSize(engine::Size size) { _layerSize = size; }
    virtual engine::Node* getNodeEdge() { return _nodeEdge; }
    virtual void setNodeEdge(engine::Node* node) { _nodeEdge = node; }
    virtual engine::Node* getNodeEdgeOW() { return _nodeEdgeOW; }
    virtual void setNodeEdgeOW(engine::Node* node) { _nodeEdgeOW = node; }
    virtual float getSpeedScrollMap() { return _speedScrollMap; }
    virtual void setSpeedScrollMap(float speed) { _speedScrollMap = speed; }
    virtual bool getKeepJumpHigher() { return _keepJumpHigher; }
    virtual void setKeepJumpHigher(bool keep) { _keepJumpHigher = keep; }
    virtual bool getStartGame() { return _startGame; }
    virtual void setStartGame(bool start) { _startGame = start; }
    virtual bool getWinGame() { return _winGame; }
    virtual void setWinGame(bool win) { _winGame = win; }
    virtual int getLevelMap() { return _levelMap; }
    virtual void setLevelMap(int level) { _levelMap = level; }
    virtual int getWinPointX() { return _winPointX; }
    virtual void setWinPointX(int x) { _winPointX = x; }
    virtual int getDoorPointX() { return _doorPointX; }
    virtual void setDoorPointX(int x) { _doorPointX = x; }
    virtual Hud* getHud() { return _hud; }
    virtual void setHud(Hud* hud) { _hud = hud; }
    virtual Player* getPlayer() { return _player; }
    virtual void setPlayer(Player* player) { _player = player; }
    virtual engine::Rect getRectSavePoint() { return _rectSavePoint; }
    virtual void setRectSavePoint(engine::Rect rect) { _rectSavePoint = rect; }
    virtual bool getIsTouch() { return _isTouch; }
    virtual void setIsTouch(bool touch) { _isTouch = touch; }
    virtual bool getIsLoadReadyGo() { return _isLoadReadyGo; }
    virtual void setIsLoadReadyGo(bool loaded) { _isLoadReadyGo = loaded; }
    virtual int getScoreSavePoint() { return _scoreSavePoint; }
    virtual void setScoreSavePoint(int score) { _scoreSavePoint = score; }
    virtual std::vector<std::string> getStarSavePoint() { return _starSavePoint; }
    virtual void setStarSavePoint(std::vector<std::string> stars) {
        _starSavePoint = std::move(stars);
    }

    // Starting a run.
    void newGame(int level, const engine::Rect& checkpoint);
    void buildPlayer(const engine::Rect& checkpoint);

    // Reading the level file.
    bool loadTmxMap(int level);
    void loadMapProperties();
    void loadDataEnemy();
    void loadTerrain();
    void loadFlyPoint();
    void loadSavePoint();
    void loadDataDecor();
    void loadStars();
    void loadItemAtCoord(int column, int row);
    MItem* buildItem(int gid, const engine::Vec2& tileFromBelow, float delay);

    // Scrolling, camera and background.
    void scrollMap();
    void viewPointCenter();
    void buildBg(const std::string& name, int z, float ratio);
    void updateBg();
    void runReadyGo();
    void loadReadyGo();

    // Terrain shapes near the actors.
    void matchLoadObjects();
    void buildTerrainShape();
    void removeTerrainShapeOutOfSence();
    void matchAddShapeItems(const engine::Rect& heroBox);
    void matchRemoveShapeItems(const engine::Rect& heroBox);
    void updateItem(float dt);
    void updateEnemies(float dt);
    void pushItemkOutOfSceneToTmxItemLayer();
    void pushEnemykOutOfSceneToEnemyData();
    void updateDecor();
    void checkGetCoin();
    // Counts every coin still flying to the counter at once and brings the balance up to it;
    // the end screens call it before they save, so no coin in the air is lost.
    void landFlyingCoins();
    // The run is over but its end screen cannot be built: logged, and the level map opens.
    void endWithoutScreen(const char* screen);

    // Streaming of bricks, items and enemies.
    void loadBricks();
    void loadItems();
    void loadEnemies();
    void loadBrickAtCoord(int column, int row);
    Brick* buildBrick(int gid, const engine::Vec2& tileFromBelow);  // one reference to the caller
    Enemy* buildEnemy(EnemyData* record);

    // Scoring.
    void addGolds(const std::string& name, engine::SkeletonAnimation* coin);
    void showScoreEnemy(const engine::Vec2& position, int score);
    void runParticleEatItem();

    // Brick bodies and hits; nothing in the game calls them.
    void matchAddShapeBricks();
    void matchRemoveShapeBricks(const engine::Rect& rect);
    void updateBrick(float dt);
    bool brickShowItem(Brick* brick);
    void pushBrickOutOfSceneToTmxBrickLayer();

    // Contacts and touches.
    void addTouchListener();
    bool onContactBegin(engine::PhysicsContact& contact);
    void onContactSeparate(engine::PhysicsContact& contact);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The end of a run.
    void matchEndGame();
    void matchAutoAttack();
    void matchAttack();
    void matchEndFly();
    void matchSavePoint();

    // Read by tests and the benchmark.
    engine::TmxMap* getMapNode() const { return _map; }
    engine::Vec2 getStartPoint() const { return _startPoint; }
    const std::string& getMusic() const { return _music; }
    const std::vector<TerrainMapData*>& getSegmentsWithoutShape() const {
        return _segmentsWithoutShape;
    }
    const std::vector<TerrainMapData*>& getSegmentsWithShape() const { return _segmentsWithShape; }
    const std::vector<EnemyData*>& getEnemyRecords() const { return _enemyRecords; }
    const std::vector<DecorData*>& getDecorRecords() const { return _decorRecords; }
    const std::vector<SavePointData*>& getSavePoints() const { return _savePoints; }
    const std::vector<engine::Rect>& getGateRects() const { return _gateRects; }
    const std::map<std::string, std::vector<engine::Sprite*>>& getBackgroundStrips() const {
        return _backgroundStrips;
    }
    engine::ParallaxNode* getParallaxNode() const { return _parallax; }
    const std::vector<Brick*>& getBricks() const { return _bricks; }
    const std::vector<MItem*>& getItems() const { return _items; }
    const std::vector<MItem*>& getStars() const { return _stars; }
    const std::vector<Enemy*>& getGroundEnemies() const { return _groundEnemies; }
    const std::vector<Enemy*>& getFlyEnemies() const { return _flyEnemies; }
    const std::vector<engine::SkeletonAnimation*>& getFlyingCoins() const { return _flyingCoins; }
    const int* getTileWindow() const { return _tileWindow; }
    engine::Node* getEnemyContainer() const { return _enemyContainer; }

    bool init() override;
    WorldGame() = default;  // prefer create()

private:
    bool overlayOpen() const;
    bool endOverlayOpen() const;
    bool playPaused() const;
    engine::Node* makeEdgeHolder(const std::string& name);
    engine::Rect mapView(float margin) const;
    bool touchesAnActor(const engine::Rect& bounds, const engine::Rect& heroBox) const;
    bool heroKilledByTerrain();
    void releaseRecords();
    void releaseActors();
    void scanWindowBorder(engine::TmxLayer* layer, void (WorldGame::*load)(int, int));
    engine::Rect grownView(float margin) const;  // world space
    engine::Rect toWorld(const engine::Rect& mapRect) const;
    std::vector<engine::Rect> groundEnemyBoxes() const;
    engine::SkeletonAnimation* placeSkeleton(const std::string& name, const engine::Vec2& position,
                                             engine::Node* container, int z);
    void openWinScreen();
    template <class Actor>
    void returnFarActorsToLayer(std::vector<Actor*>& actors, engine::TmxLayer* layer);

    engine::PhysicsWorld* _physicsWorld = nullptr;  // the play scene's; it outlives the world
    engine::Size _tileSize;
    engine::Size _layerSize;
    engine::Node* _nodeEdge = nullptr;    // child of the map
    engine::Node* _nodeEdgeOW = nullptr;  // child of the map
    float _speedScrollMap = 2.0f;
    bool _keepJumpHigher = false;
    bool _startGame = false;
    bool _winGame = false;
    bool _endedWithoutScreen = false;  // an end screen could not be built
    int _levelMap = 0;
    int _winPointX = 0;
    int _doorPointX = 0;
    Hud* _hud = nullptr;        // a sibling in the play layer
    Player* _player = nullptr;  // one reference held
    engine::Rect _rectSavePoint;
    bool _isTouch = false;
    bool _isLoadReadyGo = false;
    int _scoreSavePoint = 0;
    std::vector<std::string> _starSavePoint;

    engine::TmxMap* _map = nullptr;  // child at z order 1
    engine::TmxLayer* _bricksLayer = nullptr;
    engine::TmxLayer* _itemsLayer = nullptr;
    engine::TmxObjectGroup* _bricksInfo = nullptr;
    engine::Node* _brickContainer = nullptr;
    engine::Node* _itemContainer = nullptr;
    engine::Node* _enemyContainer = nullptr;
    engine::Node* _decorContainer = nullptr;
    engine::ParallaxNode* _parallax = nullptr;
    std::vector<EnemyData*> _enemyRecords;  // one reference each
    std::vector<DecorData*> _decorRecords;
    std::vector<SavePointData*> _savePoints;
    std::vector<TerrainMapData*> _segmentsWithoutShape;
    std::vector<TerrainMapData*> _segmentsWithShape;
    std::map<std::string, std::vector<engine::Sprite*>>
        _backgroundStrips;  // the strips are children
    std::vector<engine::Rect> _gateRects;
    engine::Vec2 _startPoint;
    std::string _music;
    int _tileWindow[4] = {-10, -10, 0, 0};
    engine::SkeletonAnimation* _heroSkeleton = nullptr;  // one reference held

    // One reference to each actor and one to its skeleton, until the skeleton is handed on.
    std::vector<Brick*> _bricks;
    std::vector<MItem*> _items;
    std::vector<MItem*> _stars;  // in slot order, never shortened
    std::vector<Enemy*> _groundEnemies;
    std::vector<Enemy*> _flyEnemies;
    std::vector<engine::SkeletonAnimation*>
        _flyingCoins;  // one reference each; children of the hud
    float _brickBlinkTimer = 2.0f;
};
