/*
 * Runs callback actions on a node in a running scene and records each call as a pair of node and
 * value, so that an action, its clone and an action without a function can be told apart by what
 * they deliver.
 */
#include <gtest/gtest.h>

#include "CallFuncNV.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using engine::Value;

class CallFuncNVTest : public EngineTest {};

TEST_F(CallFuncNVTest, CallsWithItsTargetAndTheStoredValueAndClonesWithoutTheValue) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    std::vector<std::pair<engine::Node*, Value>> calls;
    CallFuncNV* action =
        CallFuncNV::create([&](engine::Node* n, const Value& v) { calls.emplace_back(n, v); });
    ASSERT_NE(action, nullptr);
    action->setValue(Value(7));
    // Cloned after setValue(), so the null value in the second call shows that clone() leaves the
    // value behind.
    CallFuncNV* copy = action->clone();
    node->runAction(action);
    node->runAction(copy);
    frames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, node);
    EXPECT_EQ(calls[0].second, Value(7));
    EXPECT_EQ(calls[1].first, node);
    EXPECT_TRUE(calls[1].second.isNull());

    CallFuncNV* empty = CallFuncNV::create(nullptr);  // no function: runs and does nothing
    ASSERT_NE(empty, nullptr);
    node->runAction(empty);
    frames(1);
    EXPECT_EQ(calls.size(), 2u);
}
