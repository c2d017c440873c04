#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

// Easing curves: each maps 0 to 0 and 1 to 1. "In" curves start slowly, "Out" curves end
// slowly; an in-out curve is the in curve for the first half and the out curve for the second.
// Every out curve is its in curve played backwards: out(t) = 1 - in(1 - t).
namespace tween {
float easeIn(float t, float rate);  // t to the power rate
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float backIn(float t);  // overshoots below 0 first
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);  // bounces at the end like a dropped ball
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace tween

// Runs an interval action with its time bent by a curve. The reverse of an ease runs the
// reversed action with the mirrored curve (the reverse of an "In" is an "Out").
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner.get(); }
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

protected:
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> _inner;
};

// The boilerplate of a curve without a parameter; `Mirror` is the ease type of the reverse.
template <class Self, class Mirror, float (*Curve)(float)>
class CurveEase : public ActionEase {
public:
    static Self* create(ActionInterval* action) { return createAutoreleased<Self>(action); }
    bool init(ActionInterval* action) { return initWithAction(action); }
    ActionEase* clone() const override { return create(_inner->clone()); }
    ActionEase* reverse() const override { return Mirror::create(_inner->reverse()); }

protected:
    float ease(float t) const override { return Curve(t); }
};

// The same for a curve with a parameter (a rate or a period).
template <class Self, class Mirror, float (*Curve)(float, float), int DefaultMilli>
class ParamEase : public ActionEase {
public:
    static Self* create(ActionInterval* action, float param = DefaultMilli / 1000.0f) {
        return createAutoreleased<Self>(action, param);
    }
    bool init(ActionInterval* action, float param) {
        _param = param;
        return initWithAction(action);
    }
    ActionEase* clone() const override { return create(_inner->clone(), _param); }
    ActionEase* reverse() const override { return Mirror::create(_inner->reverse(), _param); }

protected:
    float ease(float t) const override { return Curve(t, _param); }
    float _param = DefaultMilli / 1000.0f;
};

class EaseIn;
class EaseOut;
class EaseInOut;
class EaseSineIn;
class EaseSineOut;
class EaseSineInOut;
class EaseExponentialIn;
class EaseExponentialOut;
class EaseExponentialInOut;
class EaseBackIn;
class EaseBackOut;
class EaseBackInOut;
class EaseBounceIn;
class EaseBounceOut;
class EaseBounceInOut;
class EaseElasticIn;
class EaseElasticOut;
class EaseElasticInOut;

// create(action, rate); the rate defaults to 2.
class EaseIn : public ParamEase<EaseIn, EaseOut, tween::easeIn, 2000> {};
class EaseOut : public ParamEase<EaseOut, EaseIn, tween::easeOut, 2000> {};
class EaseInOut : public ParamEase<EaseInOut, EaseInOut, tween::easeInOut, 2000> {};

class EaseSineIn : public CurveEase<EaseSineIn, EaseSineOut, tween::sineIn> {};
class EaseSineOut : public CurveEase<EaseSineOut, EaseSineIn, tween::sineOut> {};
class EaseSineInOut : public CurveEase<EaseSineInOut, EaseSineInOut, tween::sineInOut> {};

class EaseExponentialIn
    : public CurveEase<EaseExponentialIn, EaseExponentialOut, tween::exponentialIn> {};
class EaseExponentialOut
    : public CurveEase<EaseExponentialOut, EaseExponentialIn, tween::exponentialOut> {};
class EaseExponentialInOut
    : public CurveEase<EaseExponentialInOut, EaseExponentialInOut, tween::exponentialInOut> {};

class EaseBackIn : public CurveEase<EaseBackIn, EaseBackOut, tween::backIn> {};
class EaseBackOut : public CurveEase<EaseBackOut, EaseBackIn, tween::backOut> {};
class EaseBackInOut : public CurveEase<EaseBackInOut, EaseBackInOut, tween::backInOut> {};

class EaseBounceIn : public CurveEase<EaseBounceIn, EaseBounceOut, tween::bounceIn> {};
class EaseBounceOut : public CurveEase<EaseBounceOut, EaseBounceIn, tween::bounceOut> {};
class EaseBounceInOut : public CurveEase<EaseBounceInOut, EaseBounceInOut, tween::bounceInOut> {};

// create(action, period); the period defaults to 0.3.
class EaseElasticIn : public ParamEase<EaseElasticIn, EaseElasticOut, tween::elasticIn, 300> {};
class EaseElasticOut : public ParamEase<EaseElasticOut, EaseElasticIn, tween::elasticOut, 300> {};
class EaseElasticInOut
    : public ParamEase<EaseElasticInOut, EaseElasticInOut, tween::elasticInOut, 300> {};

}  // namespace engine
