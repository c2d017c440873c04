/*
 * Queues touches and keys on the director, runs a frame and checks which listeners heard them and
 * in what order. The fixture starts a scene before each test; a test then hangs nodes on it, ties
 * listeners to the nodes and queues input, which is expected to arrive once frames() has run.
 * Touch listeners append to one shared record in the order they are called, so a single vector
 * comparison shows who was reached, in which order, and who was left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class InputTest : public EngineTest {
protected:
    // The scene is set running before the test body starts, because a node outside the running
    // scene hears no touch.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    static Director* director() { return Director::getInstance(); }
    static EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // Among siblings a higher z is nearer the front, and a negative z puts the child behind its
    // own parent.
    Node* addNode(Node* parent, int z) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }
    // A one-by-one listener on `node` that notes "<name> <phase>" and claims when `claims`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims,
                                       bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // Captures by value, because the callbacks run long after listen() has returned and its
        // parameters are gone. The record itself is still shared, as it is reached through the
        // copied this pointer.
        l->onTouchBegan = [=](Touch*, Event*) {
            heard.push_back(name + " began");
            // A listener that answers false here gets neither the moved nor the ended event of
            // that touch.
            return claims;
        };
        l->onTouchMoved = [=](Touch*, Event*) { heard.push_back(name + " moved"); };
        l->onTouchEnded = [=](Touch*, Event*) { heard.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Sends one whole touch within a single frame. The shared id 1 ties the three events together,
    // and they must come out in the order they were queued.
    void tap() {
        director()->queueTouchBegan(1, Vec2(50, 50));
        director()->queueTouchMoved(1, Vec2(55, 50));
        director()->queueTouchEnded(1, Vec2(55, 50));
        frames(1);
    }

    Scene* scene = nullptr;
    std::vector<std::string> heard;
};

}  // namespace

// One row: what the front listener answers, whether it swallows, and the complete record that must
// follow. A listener that should stay silent is checked by its absence from the list.
struct SwallowCase {
    const char* name;
    bool frontClaims, frontSwallows;
    std::vector<std::string> expected;
};

class TouchSwallowing : public InputTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(TouchSwallowing, ASwallowedTouchReachesNothingBehind) {
    const SwallowCase& c = GetParam();
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 1);
    listen(back, "back", true, false);
    listen(front, "front", c.frontClaims, c.frontSwallows);
    // This listener sits on the back node and has no moved callback, which is why no row expects
    // "all moved".
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { heard.push_back("all began"); };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { heard.push_back("all ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, back);
    tap();
    EXPECT_EQ(heard, c.expected);
}

// Swallowing counts only together with a claim. In the last row the front listener swallows but
// refuses, so the back and the all-at-once listener still hear the touch, and the front one hears
// nothing after began. The middle row also fixes the order of phases: began goes through all
// listeners before moved starts.
INSTANTIATE_TEST_SUITE_P(
    All, TouchSwallowing,
    ::testing::Values(
        SwallowCase{"Swallowed", true, true, {"front began", "front moved", "front ended"}},
        SwallowCase{"ClaimedNotSwallowed",
                    true,
                    false,
                    {"front began", "back began", "all began", "front moved", "back moved",
                     "front ended", "back ended", "all ended"}},
        SwallowCase{
            "RefusedBySwallower",
            false,
            true,
            {"front began", "back began", "all began", "back moved", "back ended", "all ended"}}),
    [](const ::testing::TestParamInfo<SwallowCase>& info) { return std::string(info.param.name); });

// From back to front the nodes stand as behindA (-1 under a), a, onA (0 under a), b (2), and a
// touch goes through them in reverse. Every listener refuses, so the touch travels the whole way
// down.
TEST_F(InputTest, TouchesGoFrontMostFirst) {
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 2);
    Node* behindA = addNode(a, -1);
    Node* onA = addNode(a, 0);
    // The first element spells out its type and the braced ones after it take the same. The
    // listeners are added in an order that differs from the expected one, so an order by
    // registration would fail.
    for (auto [node, name] : {std::pair{a, "a"}, {b, "b"}, {behindA, "behindA"}, {onA, "onA"}})
        listen(node, name, false, false);
    director()->queueTouchBegan(1, Vec2(1, 1));
    frames(1);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"b began", "onA began", "a began", "behindA began"}));
}

// The hidden node is two levels above the button, while the button and its parent stay visible
// themselves, so looking only at the node or its parent is not enough. Showing the grandparent
// again restores the touches without adding the listener anew.
TEST_F(InputTest, NoTouchReachesANodeWithAHiddenAncestor) {
    Node* grandparent = addNode(scene, 0);
    Node* parent = addNode(grandparent, 0);
    Node* button = addNode(parent, 0);
    listen(button, "button", true, true);
    grandparent->setVisible(false);
    tap();
    EXPECT_TRUE(heard.empty());
    grandparent->setVisible(true);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"button began", "button moved", "button ended"}));
}

TEST_F(InputTest, NoTouchReachesANodeOutsideTheRunningScene) {
    // Held by a RefPtr because no parent holds this node. It covers the case of no scene at all;
    // the node below belongs to a scene that was created but never run.
    RefPtr<Node> loose = Node::create();
    listen(loose.get(), "loose", true, false);
    Scene* next = Scene::create();
    listen(addNode(next, 0), "next", true, false);
    tap();
    EXPECT_TRUE(heard.empty());
}

TEST_F(InputTest, ArrowAndEnterKeysReachAKeyboardListener) {
    std::vector<std::pair<int, bool>> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        keys.emplace_back(static_cast<int>(k), true);
    };
    l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        keys.emplace_back(static_cast<int>(k), false);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    std::vector<std::pair<int, bool>> expected;
    // Ten events wait in one queue and are delivered in one frame, so each press must come before
    // its release and the keys must keep their order.
    for (int code : {26, 27, 28, 29, 164}) {
        director()->queueKey(static_cast<EventKeyboard::KeyCode>(code), true);
        director()->queueKey(static_cast<EventKeyboard::KeyCode>(code), false);
        expected.emplace_back(code, true);
        expected.emplace_back(code, false);
    }
    frames(1);
    EXPECT_EQ(keys, expected);
    // The loop above would pass with any numbers, as it only gets back what it queued. These
    // checks tie the numbers to the named keys.
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_ARROW), 26);
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_ARROW), 27);
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_UP_ARROW), 28);
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_DOWN_ARROW), 29);
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_ENTER), 164);
}

TEST_F(InputTest, TheOrderFollowsTheSceneWhenItChangesBetweenTouches) {
    // Clears the record first, so each result belongs to one touch. The listeners here refuse,
    // which is why the queued ended event adds nothing.
    auto touchDown = [&] {
        heard.clear();
        director()->queueTouchBegan(1, Vec2(1, 1));
        director()->queueTouchEnded(1, Vec2(1, 1));
        frames(1);
        return heard;
    };
    using Heard = std::vector<std::string>;
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 1);
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    EXPECT_EQ(touchDown(), (Heard{"b began", "a began"}));
    // Lifts a from 0 to 2, above b at 1. No listener is added or removed, so the z change alone
    // must bring the new order.
    a->setLocalZOrder(2);
    EXPECT_EQ(touchDown(), (Heard{"a began", "b began"}));
    listen(addNode(scene, 3), "c", false, false);
    EXPECT_EQ(touchDown(), (Heard{"c began", "a began", "b began"}));
    b->removeFromParent();
    // The next scene's own order: its listeners were added front first.
    RefPtr<Scene> next = Scene::create();
    listen(addNode(next.get(), 1), "front", false, false);
    listen(addNode(next.get(), 0), "back", false, false);
    // The listeners of the next scene already exist but stay silent, since that scene is not
    // running yet. The removed b is silent too.
    EXPECT_EQ(touchDown(), (Heard{"c began", "a began"}));
    director()->replaceScene(next.get());
    frames(1);
    EXPECT_EQ(touchDown(), (Heard{"front began", "back began"}));
    // Leaving a scene that has no listeners drops none: the switch alone must renew the order.
    RefPtr<Scene> quiet = Scene::create();
    director()->replaceScene(quiet.get());
    frames(1);
    RefPtr<Scene> last = Scene::create();
    listen(addNode(last.get(), 1), "top", false, false);
    listen(addNode(last.get(), 0), "bottom", false, false);
    // The quiet scene is still running here, so the listeners just added to the last scene must
    // not hear this touch.
    EXPECT_EQ(touchDown(), Heard{});
    director()->replaceScene(last.get());
    frames(1);
    EXPECT_EQ(touchDown(), (Heard{"top began", "bottom began"}));
}
