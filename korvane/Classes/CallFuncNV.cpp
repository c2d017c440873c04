/*
 * Turns each update of the action into one call of the stored function, whatever the time passed
 * in.
 */
#include "CallFuncNV.h"

#include <utility>

CallFuncNV* CallFuncNV::create(NDKSelector function) {
    return engine::createAutoreleased<CallFuncNV>(std::move(function));
}

bool CallFuncNV::init(NDKSelector function) {
    _function = std::move(function);
    return true;
}

void CallFuncNV::execute() {
    // Copies: the function may stop this action and so release it.
    NDKSelector function = _function;
    engine::Value value = _value;
    if (function) function(_target, value);
}

void CallFuncNV::update(float /*t*/) {
    execute();
}

CallFuncNV* CallFuncNV::clone() const {
    return create(_function);
}

// Reversing gives another forward call, so the function also runs in a reversed sequence.
CallFuncNV* CallFuncNV::reverse() const {
    return clone();
}
