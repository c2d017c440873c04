#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float /*t*/) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs actions one after another. Each starts (takes its start state from the target) when the
// one before it has finished; several that end in the same frame all run in that frame, in
// order. Null entries are skipped. Time only moves forward inside a sequence: an ease that
// overshoots backwards holds the current action rather than restarting finished ones.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or, in the older form, Sequence::create(a, b, c, nullptr).
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{actions...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // the reversed actions in reverse order

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    size_t _index = 0;           // the action that runs now
    bool _indexStarted = false;  // whether it has had its startWithTarget
    float _indexStart = 0;       // its start time within the sequence
};

// Runs actions together; lasts as long as the longest. All start when the spawn starts.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{actions...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

// Runs an action a number of times back to back; each round restarts it from the target's state
// at that moment (so a repeated move-by keeps going).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _done = 0;  // rounds finished in this run
    bool _innerStarted = false;
};

// Runs an action again and again and never finishes. The time left over when a round ends
// carries into the next, so the rounds keep their period.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace engine
