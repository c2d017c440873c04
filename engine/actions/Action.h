#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action. The action manager calls `startWithTarget` the first time it steps the
// action (so an action run on a node outside the running scene starts when the node enters),
// then `step(dt)` once a frame until `isDone`, then `stop`.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float /*t*/) {}
    virtual bool isDone() const;

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned getFlags() const { return _flags; }
    void setFlags(unsigned flags) { _flags = flags; }

    // Set by the action manager when it drops the action while it runs (a callback stopped it).
    // A composite action checks it, for itself and the composites around it, after each part
    // it runs, so the parts after a stopping callback do not run in that step either.
    void requestStop() { _stopRequested = true; }
    bool isStopRequested() const;
    // The composite running this action (not retained: set when it starts this action).
    void setParentAction(Action* parent) { _parentAction = parent; }

protected:
    Action() = default;
    Action* _parentAction = nullptr;
    bool _stopRequested = false;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    unsigned _flags = 0;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float _duration = 0;
};

// Runs over its duration: `update(t)` receives the elapsed fraction from 0 to 1. The first step
// after the start counts as time 0, so an action of d seconds finishes d seconds after its first
// frame. Subclasses override `startWithTarget` (calling the base) and `update`.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    // Elapsed time is a sum of float frame times: this close to an end counts as reaching it
    // (far below one frame for any duration a game uses).
    static float endSlack(float duration);
    float _elapsed = 0;
    bool _firstTick = true;
};

// Happens at once, in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool _done = false;
};

}  // namespace engine
