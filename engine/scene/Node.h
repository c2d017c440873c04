#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class PhysicsBody;
class Renderer;
struct DrawState;
class Scene;
class Touch;

// A scene-graph node. Children are kept in z order, then order of arrival. A node's actions,
// schedules and listeners may be set up at any time but only run while the node is in the running
// scene: `onEnter` resumes them and `onExit` pauses them.
//
// Transforms: position is the anchor point's place in the parent; rotation is in degrees,
// clockwise; scale and skew (degrees, x then y) apply about the anchor point. A node keeps its
// transform to the parent until one of its geometry setters changes it, and its transform to
// the world until any node's geometry or place in the tree changes.
//
// Drawing: a visit made while a render texture is drawing (between its `begin` and `end`) also
// draws the visited subtree into it; the director's own visit pass draws nothing, so a run
// that asks for no pixels makes none.
class Node : public Ref {
public:
    static Node* create();
    static const int INVALID_TAG = -1;

    ~Node() override;

    // Children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // Direct children only. Virtual so that a container widget can answer for its content.
    virtual Node* getChildByName(const std::string& name) const;
    virtual Node* getChildByTag(int tag) const;
    Node* findChildByName(const std::string& name) const;  // depth first, self excluded
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Scene* getScene() const;
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;

    // Identity
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setUserObject(Ref* object);  // retained
    Ref* getUserObject() const { return _userObject; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // Geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    void setNormalizedPosition(const Vec2& p);  // fraction of the parent's content size
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees) {
        _skewX = degrees;
        transformChanged();
    }
    virtual void setSkewY(float degrees) {
        _skewY = degrees;
        transformChanged();
    }
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    bool isVisibleInTree() const;  // this node and every ancestor visible
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    // A cascading node tints its children: their displayed colour is theirs times its own.
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { _cascadeColor = on; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    virtual Rect getBoundingBox() const;  // in the parent's space
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;  // relative to the anchor point
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Scheduling. Keys are per node; scheduling a key again replaces its interval.
    using Callback = std::function<void(float)>;
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void schedule(const Callback& callback, float interval, const std::string& key);
    void schedule(const Callback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const Callback& callback, const std::string& key);  // every frame
    void scheduleOnce(const Callback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Life cycle in the running scene
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    virtual void cleanup();  // stops actions, schedules and listeners of this node and its subtree
    bool isRunning() const { return _running; }
    void pause();  // actions, schedules and listeners of this node only
    void resume();

    // Physics
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

    // The visit pass: refreshes cached world transforms, then visits children.
    virtual void visit(const AffineTransform& parentToWorld);
    void visit() { visit(AffineTransform::IDENTITY); }
    // Draws this node alone (its children are drawn by the renderer's walk). Nothing by default.
    virtual void draw(Renderer& /*renderer*/, const DrawState& /*state*/) {}
    // Whether the children are clipped to `rect` (node space), as a clipping panel does.
    virtual bool getChildClipRect(Rect& /*rect*/) const { return false; }
    // Scene-graph order for input: an increasing number as nodes are visited back to front.
    unsigned getVisitOrder() const { return _visitOrder; }
    static unsigned& visitCounter();
    // Changes whenever a child is added, removed or reordered anywhere: whoever keeps an order
    // of nodes (event dispatch) knows when to work it out again.
    static uint64_t getSceneGraphVersion() { return sceneGraphVersion(); }

    virtual bool init();
    Node();  // prefer create(): it returns the node autoreleased

protected:
    virtual void onChildrenChanged() {}
    void visitChildren(const AffineTransform& parentToWorld);  // the transform pass only
    void setParent(Node* parent) {
        _parent = parent;
        transformChanged();
    }
    // Every geometry setter calls this: the node's own transform is worked out again when next
    // asked for, and every cached transform to the world is stale.
    void transformChanged() {
        _transformDirty = true;
        ++transformEpoch();
    }
    const AffineTransform& nodeToParent() const;
    const AffineTransform& nodeToWorld() const;
    void detachChild(Node* child, bool cleanup);

    std::string _name;
    int _tag = INVALID_TAG;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;  // retained
    mutable bool _childrenDirty = false;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;
    bool _ignoreAnchor = false;
    bool _visible = true;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    uint8_t _opacity = 255;
    Color3B _color;
    Ref* _userObject = nullptr;
    void* _userData = nullptr;
    bool _running = false;
    PhysicsBody* _physicsBody = nullptr;
    AffineTransform _worldTransform;
    unsigned _visitOrder = 0;

private:
    static uint64_t& transformEpoch();
    static uint64_t& sceneGraphVersion();

    mutable AffineTransform _toParent;   // valid unless _transformDirty
    mutable AffineTransform _toWorld;    // valid while _toWorldEpoch is the current epoch
    mutable uint64_t _toWorldEpoch = 0;  // the epoch starts at 1
    mutable bool _transformDirty = true;
};

}  // namespace engine
