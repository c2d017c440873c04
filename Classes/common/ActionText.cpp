/*
 * Tweens the number in a text node: the start value is read from the node when the action begins,
 * and each step interpolates from it and rewrites the whole text. A clone carries only the
 * settings, so it reads a start value of its own when it runs.
 */
#include "common/ActionText.h"

#include "common/Helpers.h"
#include "common/StrConvert.h"
#include "engine/base/Log.h"

ActionText* ActionText::create(float duration, float to, bool asInt, const std::string& prefix,
                               const std::string& suffix) {
    return engine::createAutoreleased<ActionText>(duration, to, asInt, prefix, suffix);
}

bool ActionText::init(float duration, float target, bool whole, const std::string& before,
                      const std::string& after) {
    if (!initWithDuration(duration)) return false;
    prefix = before;
    suffix = after;
    asInt = whole;
    to = target;
    return true;
}

ActionText* ActionText::clone() const {
    return create(_duration, to, asInt, prefix, suffix);
}

ActionText* ActionText::reverse() const {
    // `from` is filled in by startWithTarget, so an action reversed before it has run counts to 0.
    return create(_duration, from, asInt, prefix, suffix);
}

void ActionText::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The whole text is read, prefix and suffix included: a text that begins with letters
    // counts from 0.
    std::string text;
    if (!getNodeString(target, text))
        engine::logError("ActionText needs a text node as its target");
    from = strTo<float>(text);
}

void ActionText::update(float t) {
    // From 10 to 20 at t = 0.25 the value is 12.5, shown as 12 when whole.
    float value = from + (to - from) * t;
    std::string number = asInt ? toStr(static_cast<int>(value)) : toStr(value);
    setNodeString(_target, prefix + number + suffix);
}
