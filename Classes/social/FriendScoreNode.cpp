#include "social/FriendScoreNode.h"

#include "engine/base/Director.h"
#include "services/SdkboxAgent.h"

namespace {
const char* const kName = "FriendScoreNode";
const int kZOrder = 4;
}  // namespace

FriendScoreNode* FriendScoreNode::create() {
    return engine::createAutoreleased<FriendScoreNode>();
}

bool FriendScoreNode::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(kName);
}

FriendScoreNode::~FriendScoreNode() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool FriendScoreNode::init() {
    if (!Layer::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    return true;
}

void FriendScoreNode::addToCurrentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, kZOrder, kName);
}

void FriendScoreNode::load(int level) {
    _level = level;
}

void FriendScoreNode::out() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}
