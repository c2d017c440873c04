/*
 * Interval actions that change a node's opacity, colour or visibility. Each reads the node's
 * present state in startWithTarget and computes every later value from that state and the progress
 * t in update, so nothing accumulates from frame to frame. Clones copy only the settings and take
 * a new start state when they run.
 */
#include "engine/actions/AppearanceActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Going from 200 to 100 at t = 0.25 gives 175. An easing curve can pass a t below 0: from 10 to
// 250 at -0.1 the sum is -14, which the clamp turns into 0 before the narrowing to a byte. From t
// = 1 on, the end value is returned exactly.
uint8_t blendByte(uint8_t from, uint8_t to, float t) {
    if (t >= 1) return to;
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    v = std::fmin(255.0f, std::fmax(0.0f, v));
    return static_cast<uint8_t>(std::lround(v));
}
}  // namespace

// ---- FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

// Each start reads the opacity anew, so when a FadeTo is repeated, the second round begins at the
// opacity the first one reached.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(blendByte(_from, _to, t));
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}
ActionInterval* FadeTo::reverse() const {
    return clone();
}

// The fade begins at the node's current opacity, not at 0, so a node that is already opaque shows
// no change.
FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}
FadeIn* FadeIn::clone() const {
    return create(_duration);
}
ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return create(_duration);
}
ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- TintTo

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, const Color3B& color) {
    _to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(blendByte(_from.r, _to.r, t), blendByte(_from.g, _to.g, t),
                              blendByte(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}
TintTo* TintTo::reverse() const {
    return clone();
}

// ---- Blink

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

// Counts below 1 become 1, so there is at least one blink.
bool Blink::init(float duration, int times) {
    _times = times < 1 ? 1 : times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// With 3 blinks, t = 0.4 gives 1.2 and phase 0.2, so hidden; t = 0.5 gives 1.5 and phase 0.5, so
// shown. The second half shows the node even if it was hidden at the start; the original state
// returns at t = 1.
void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    float phase = std::fmod(t * static_cast<float>(_times), 1.0f);
    _target->setVisible(phase >= 0.5f);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return clone();
}

}  // namespace engine
