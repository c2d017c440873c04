#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Position, scale and rotation over time.
//
// The "By" moves (MoveBy, JumpBy, BezierBy) add to the position: when something else moves the
// node meanwhile (another move, a parent's code), both displacements add up. The "To" actions
// take their start from the target when they start and end exactly at their destination.
// A "To" action has no direction of its own: its reverse goes to the same destination.

// Base of the moves along a path given relative to the start position: `update` places the
// target at start + offsetAt(t).
class PathAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    PathAction* clone() const override = 0;
    PathAction* reverse() const override = 0;

protected:
    virtual Vec2 offsetAt(float t) const = 0;
    // The "To" moves: ignore what else moves the node meanwhile and end exactly at `end`.
    void setAbsolute(const Vec2& end) {
        _additive = false;
        _end = end;
    }
    Vec2 _start;
    Vec2 _end;

private:
    Vec2 _previous;
    bool _additive = true;
};

class MoveBy : public PathAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 offsetAt(float t) const override { return _delta * t; }
    Vec2 _delta;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;
};

// Hops along a straight line: `jumps` arcs of `height` points above the line.
class JumpBy : public PathAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 offsetAt(float t) const override;
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;
};

// A cubic Bezier curve from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Control points and end relative to the start position.
class BezierBy : public PathAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    Vec2 offsetAt(float t) const override;
    BezierConfig _config;
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override;

private:
    BezierConfig _absolute;
};

// Multiplies the scale: the end scale is the start scale times the factors.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // by the inverse factors

protected:
    float _x = 1, _y = 1;   // the factors, or a ScaleTo's end scale
    bool _relative = true;  // false for a ScaleTo
    float _startX = 1, _startY = 1;
    float _endX = 1, _endY = 1;
};

class ScaleTo : public ScaleBy {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
};

// Degrees, clockwise like the node's rotation.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float _degrees = 0;
    float _start = 0;
};

// Turns the short way round to the angle (at most 180 degrees); the node ends at the angle
// as given.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

private:
    float _to = 0;
};

}  // namespace engine
