#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Events.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

class LevelMap_Hud;

// A point of a cubic Bezier curve: (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3.
engine::Vec2 compute_bezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                            const engine::Vec2& p3, float t);
// The dots of one path: the curve is sampled where it bends, then walked in steps of 18 from p0
// (which carries no dot). Consecutive dots are exactly 18 apart; the last lies within 18 of p3.
std::vector<engine::Vec2> buildPoints(const engine::Vec2& p0, const engine::Vec2& p1,
                                      const engine::Vec2& p2, const engine::Vec2& p3);

// The level map: the screen every level is chosen from and every run returns to. One map at a
// time, read from "layermap/N.xml": animated backgrounds, a chain of level spots joined by dotted
// paths and, on each spot, the level's button (number and earned stars) or a lock. The player
// drags the map sideways; it glides on after the finger lifts.
//
// Every entry calls create, replaceScene, loadDataXml with the map number and setup, in that
// order. A missing or unreadable map file (or one without its "attributes" row) gives a map with
// no paths and no buttons and a log line naming the file; the game goes on.
class LevelMapLayer : public engine::Layer {
public:
    // A row of the map file: attribute name -> value, both texts.
    using Row = std::map<std::string, std::string>;

    // One level spot and the path that leaves it for the next spot.
    struct Location {
        engine::Vec2 pos;
        engine::Vec2 controlA;
        engine::Vec2 controlB;
        std::vector<engine::RefPtr<engine::Sprite>> dots;  // on the map node
        engine::RefPtr<engine::Node> button;  // the level button or the lock, on the map node

        void clearCurveMarkers();
    };

    // The drag under way: where the finger and the map were when it began.
    class ScrollTouchInfo : public engine::Ref {
    public:
        engine::Vec2 touchStart;
        engine::Vec2 nodeStart;
        engine::Node* node = nullptr;  // the map node (a child of the layer) once a touch began

        bool init() { return true; }

        // Keeps a map position inside the view: x between view width - map width and 0, the
        // same for y; a map narrower than the view sits at view width - map width.
        engine::Vec2 fitPosition(const engine::Vec2& position, const engine::Size& viewSize) const;
    };

    static LevelMapLayer* create();
    static LevelMapLayer* getThis();  // the running scene's level map, or null
    static bool have();

    void replaceScene();  // a new scene holding this layer replaces the running one
    void loadDataXml(int mapIndex);
    void setup();

    void loadBackGrounds();
    void loadBackGround(const Row& row);
    void loadLocations();
    Location loadLocation(const Row& row) const;
    bool loadAttrMap();  // false when the file has no "attributes" row
    void activateLocations();
    void buildCurve(int index, bool animate);
    void buildLevelButton(int index);
    void cb_showChoose(int level, engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void scrollBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void scrollMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void scrollEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void update(float dt) override;

    // The parsed map file of the last loadDataXml: section -> rows. A section the file lacks is
    // an empty list; an attribute a row lacks is the empty text.
    static std::map<std::string, std::vector<Row>> _dataMap;
    static const std::vector<Row>& section(const std::string& name);
    static std::string attribute(const Row& row, const std::string& name);

    int getMapIndex() const { return _mapIndex; }
    int getStartLevel() const { return _startLevel; }
    const std::string& getFilePath() const { return _filePath; }
    engine::Node* getMapNode() const { return _mapNode; }
    const std::vector<Location>& getLocations() const { return _locations; }
    LevelMap_Hud* getHud() const { return _hud; }
    const engine::Vec2& getVelocity() const { return _velocity; }
    bool isDragging() const { return _dragging; }

    bool init() override;
    void onEnter() override;
    LevelMapLayer() = default;
    ~LevelMapLayer() override;

private:
    // A finger that travels further than this while down is a drag, not a tap on a button.
    static constexpr float TAP_SLOP = 10.0f;

    engine::Vec2 raised(const engine::Vec2& point) const;  // the file's y for this screen height
    void onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event* event);

    bool _dragging = false;
    int _startLevel = 0;
    std::string _filePath;
    engine::Node* _mapNode = nullptr;  // a child of the layer
    engine::Vec2 _velocity;
    engine::Vec2 _lastDrag;
    engine::RefPtr<ScrollTouchInfo> _scrollInfo;
    LevelMap_Hud* _hud = nullptr;  // a child of the layer
    std::vector<Location> _locations;

    int _mapIndex = 0;
    bool _touchMovedFar = false;  // the finger of the current touch has dragged the map
};
