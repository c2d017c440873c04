/*
 * Easing curves, and the base action that applies them to another action. Most families define one
 * curve by formula and derive the other two through mirrored and halves. ActionEase starts and
 * stops its inner action along with itself and hands it the bent progress in place of the plain
 * one.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

namespace engine {

namespace tween {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;

// Builds the out and in-out forms from an in curve, so the three always agree.
template <class In>
float mirrored(In in, float t) {
    return 1 - in(1 - t);
}
// With a square as the in curve, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 0.5 + 0.75 / 2
// = 0.875. The halves meet at 0.5 because the in curve reaches 1 at its end.
template <class In>
float halves(In in, float t) {
    return t < 0.5f ? in(2 * t) / 2 : 0.5f + mirrored(in, 2 * t - 1) / 2;
}
}  // namespace

float easeIn(float t, float rate) {
    return std::pow(t, rate);
}
float easeOut(float t, float rate) {
    return mirrored([rate](float u) { return easeIn(u, rate); }, t);
}
float easeInOut(float t, float rate) {
    return halves([rate](float u) { return easeIn(u, rate); }, t);
}

float sineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float sineOut(float t) {
    return mirrored(sineIn, t);
}
float sineInOut(float t) {
    return halves(sineIn, t);
}

// The power is still about 0.001 at t = 0, so 0 is returned outright there.
float exponentialIn(float t) {
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}
float exponentialOut(float t) {
    return mirrored(exponentialIn, t);
}
float exponentialInOut(float t) {
    return halves(exponentialIn, t);
}

// Negative until t is about 0.63; at 0.5 it is roughly -0.088.
float backIn(float t) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float backOut(float t) {
    return mirrored(backIn, t);
}
float backInOut(float t) {
    return halves(backIn, t);
}

// Four parabolas that meet at height 1, since 7.5625 is 2.75 squared. Their low points after the
// first are 0.75, 0.9375 and 0.984375, so each bounce is a quarter as deep as the one before.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    return mirrored(bounceOut, t);
}
float bounceInOut(float t) {
    return halves(bounceIn, t);
}

// A sine wave around 1 that shrinks by half for every 0.1 of t. The shift by a quarter period
// makes the wave start at 0. A period of 0 or less would break the division, so it gives 1 for any
// t above 0.
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1 || period <= 0) return t <= 0 ? 0 : 1;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}
float elasticIn(float t, float period) {
    return mirrored([period](float u) { return elasticOut(u, period); }, t);
}
float elasticInOut(float t, float period) {
    return halves([period](float u) { return elasticIn(u, period); }, t);
}

}  // namespace tween

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->setParentAction(this);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The curve's result is not clamped between the ends, so the inner action can receive values below
// 0 or above 1.
void ActionEase::update(float t) {
    // The ends are exact whatever the curve's rounding, so eased actions land where they aim.
    _inner->update(t <= 0 ? 0 : t >= 1 ? 1 : ease(t));
}

}  // namespace engine
