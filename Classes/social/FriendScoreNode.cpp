#include "social/FriendScoreNode.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

FriendScoreNode* FriendScoreNode::create() {
    return engine::createAutoreleased<FriendScoreNode>();
}

bool FriendScoreNode::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("FriendScoreNode");
}
