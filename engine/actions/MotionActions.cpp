/*
 * Changes a node's position, scale or rotation as t goes from 0 to 1. For the moves,
 * PathAction::update asks the subclass for offsetAt(t) and adds it to the start position. The By
 * moves know their offsets from the beginning, while the To moves work them out in
 * startWithTarget, after the base call has recorded the start. Scale and rotation use the same
 * split with start values of their own. clone and reverse build new actions from the parameters as
 * given, not from the state of a running action.
 */
#include "engine/actions/MotionActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// ---- PathAction

void PathAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same place, so the first update sees outside movement only if the node was
    // moved after the start.
    _start = _previous = target->getPosition();
}

void PathAction::update(float t) {
    if (!_target) return;
    // Whatever moved the node since the last step is added to the start, so it is kept. With start
    // (0, 0), last placed at (10, 0) and now found at (10, 5), the start becomes (0, 5) and the
    // path goes on from there.
    if (_additive) _start += _target->getPosition() - _previous;
    // An absolute move takes _end itself at the last step, because start + (end - start) can miss
    // it by a rounding error.
    Vec2 position = !_additive && t >= 1 ? _end : _start + offsetAt(t);
    _target->setPosition(position);
    // Has to be the position just set; otherwise the next update would take this action's own step
    // for outside movement.
    _previous = position;
}

// ---- MoveBy, MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    // Only the destination is known here; the delta has to wait for startWithTarget.
    setAbsolute(position);
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    // Records _start, from which the delta is measured, so it has to come first. A second start
    // from another place gets a new delta.
    MoveBy::startWithTarget(target);
    _delta = _end - _start;
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}
MoveTo* MoveTo::reverse() const {
    return clone();
}

// ---- JumpBy, JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    // With zero jumps the phase in offsetAt would stay 0 and the path would be flat; a negative
    // count would bend it downwards.
    _jumps = jumps < 1 ? 1 : jumps;
    return initWithDuration(duration);
}

// The phase is how far the current arc has got, and 4 * phase * (1 - phase) is a parabola that is
// 0 at both ends and 1 in the middle. With 2 jumps of height 50, t = 0.25 gives phase 0.5 and the
// full lift of 50; t = 0.5 gives phase 0, back on the line.
Vec2 JumpBy::offsetAt(float t) const {
    float phase = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    if (t >= 1) phase = 0;  // every arc lands
    float lift = _height * 4 * phase * (1 - phase);
    return Vec2(_delta.x * t, _delta.y * t + lift);
}

JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}
JumpBy* JumpBy::reverse() const {
    // Only the line is turned round; the height keeps its sign, so the way back hops to the same
    // side.
    return create(_duration, -_delta, _height, _jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    setAbsolute(position);
    // The real delta is set in startWithTarget, when the start position is known.
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - _start;
}

JumpTo* JumpTo::clone() const {
    return create(_duration, _end, _height, _jumps);
}
JumpTo* JumpTo::reverse() const {
    return clone();
}

// ---- BezierBy, BezierTo

namespace {
// One coordinate of the curve. The four weights add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and
// 1/8. The curve begins at a and ends at d, while b and c only pull it towards them.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    _config = config;
    return initWithDuration(duration);
}

Vec2 BezierBy::offsetAt(float t) const {
    const BezierConfig& c = _config;
    // The first point is 0 because the curve is relative to the start position.
    return Vec2(cubicBezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                cubicBezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
}

BezierBy* BezierBy::clone() const {
    return create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: relative to the end point, in the opposite order.
    const BezierConfig& c = _config;
    // Control points (0, 10), (20, 10) and end (20, 0) become (0, 10), (-20, 10) and (-20, 0).
    BezierConfig r{c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition,
                   -c.endPosition};
    return create(_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Kept as given, because startWithTarget overwrites _config with points relative to the start;
    // clone and a second start need the originals.
    _absolute = config;
    setAbsolute(config.endPosition);
    return BezierBy::init(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    _config = BezierConfig{_absolute.controlPoint1 - _start, _absolute.controlPoint2 - _start,
                           _absolute.endPosition - _start};
}

BezierTo* BezierTo::clone() const {
    return create(_duration, _absolute);
}
BezierTo* BezierTo::reverse() const {
    return clone();
}

// ---- ScaleBy, ScaleTo

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    _x = scaleX;
    _y = scaleY;
    return initWithDuration(duration);
}

// The end scale is fixed here, so update only blends between two values. From a start scale of 2,
// a factor of 1.5 ends at 3, while a ScaleTo with 1.5 ends at 1.5.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _endX = _relative ? _startX * _x : _x;
    _endY = _relative ? _startY * _y : _y;
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // Sets the end values directly, so the blend leaves no rounding error behind.
    if (t >= 1) {
        _target->setScale(_endX, _endY);
        return;
    }
    _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _x, _y);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 2 is undone by 0.5. A factor of 0 has no inverse, so it stays 0 instead of
    // dividing by zero.
    auto inverse = [](float f) { return f != 0 ? 1 / f : 0.0f; };
    return create(_duration, inverse(_x), inverse(_y));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    // Makes ScaleBy::startWithTarget take _x and _y as end scales instead of factors.
    _relative = false;
    return ScaleBy::init(duration, scaleX, scaleY);
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _x, _y);
}

ScaleTo* ScaleTo::reverse() const {
    return clone();
}

// ---- RotateBy, RotateTo

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    _degrees = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // Measured from the start angle in each step rather than added to the current one, so rounding
    // errors do not pile up.
    if (_target) _target->setRotation(_start + _degrees * t);
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _degrees);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_degrees);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    _to = degrees;
    // The turn depends on the start angle, so startWithTarget fills in the degrees.
    return RotateBy::init(duration, 0);
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // fmod drops full turns but keeps the sign, and the two corrections bring the result into -180
    // to 180. From 350 to 10 the difference of -340 becomes 20.
    float diff = std::fmod(_to - _start, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _degrees = diff;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // On the way from 350 to 10 the node reaches 370; the last step sets the 10 that was asked
    // for.
    if (t >= 1)
        _target->setRotation(_to);
    else
        RotateBy::update(t);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _to);
}
RotateTo* RotateTo::reverse() const {
    return clone();
}

}  // namespace engine
