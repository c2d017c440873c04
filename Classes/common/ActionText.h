#pragma once
#include <string>

#include "engine/actions/Action.h"

// Counts the number a text node shows from the value it shows when the action starts up to a
// target, rewriting the text at every step: prefix + number + suffix. The number is whole
// (truncated toward zero) or has two decimals. Targets: a label, a UI text or a bitmap-font text.
class ActionText : public engine::ActionInterval {
public:
    static ActionText* create(float duration, float to, bool asInt, const std::string& prefix,
                              const std::string& suffix);
    bool init(float duration, float to, bool asInt, const std::string& prefix,
              const std::string& suffix);

    ActionText* clone() const override;
    ActionText* reverse() const override;  // counts back to where this one started
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    bool asInt = false;
    float from = 0;
    float to = 0;
    std::string prefix;
    std::string suffix;
};
