/*
 * Builds a message box from a layout file and plays it once. init finds the three parts that run
 * works with, so run needs a node whose init succeeded.
 */
#include "services/AlertNode.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "services/Factory.h"

namespace {
const char* const kLayout = "cos/alert.csb";
constexpr int kLayoutZOrder = 1;
constexpr float kPanelExtraWidth = 100;
constexpr float kPanelExtraHeight = 20;
}  // namespace

AlertNode* AlertNode::create() {
    return engine::createAutoreleased<AlertNode>();
}

bool AlertNode::init() {
    if (!Node::init()) return false;
    engine::Node* layout = Factory::share()->getNodeCSB(kLayout);
    if (!layout) return false;
    addChild(layout, kLayoutZOrder);
    engine::Node* box = layout->getChildByName("node");
    timeline = dynamic_cast<engine::Timeline*>(layout->getUserObject());
    text = box ? box->getChildByName<engine::ui::Text*>("text") : nullptr;
    panel = box ? box->getChildByName<engine::ui::Layout*>("panel") : nullptr;
    // A layout without one of these parts fails init here, which is why run can use the three
    // pointers unchecked.
    return timeline && text && panel;
}

void AlertNode::run(const std::string& message) {
    text->setString(message);
    // Read after the text is set, so that the panel follows the new message: a text of 200 by 30
    // gives a panel of 300 by 50.
    engine::Size size = text->getContentSize();
    panel->setContentSize(
        engine::Size(size.width + kPanelExtraWidth, size.height + kPanelExtraHeight));
    engine::AnimationInfo in = timeline->getAnimationInfo("in");
    timeline->gotoFrameAndPlay(in.startIndex, in.endIndex, false);
    float seconds = (in.endIndex - in.startIndex) / engine::Timeline::FRAMES_PER_SECOND;
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::RemoveSelf::create(true)));
}
