#pragma once
#include "NDKCallbackNode.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Value.h"

// An instant call action that hands its target node and a stored value to a function of the
// bridge's selector form.
class CallFuncNV : public engine::CallFunc {
public:
    static CallFuncNV* create(NDKSelector function);  // autoreleased, null when init fails
    bool init(NDKSelector function);
    void setValue(const engine::Value& value) { _value = value; }
    // Calls the function, if one is set, with the target and a copy of the value.
    void execute();
    void update(float t) override;
    CallFuncNV* clone() const override;  // the same function, a null value
    CallFuncNV* reverse() const override;

private:
    NDKSelector _function;
    engine::Value _value;
};
