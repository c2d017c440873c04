// A level-sized physics world: 300 terrain edge segments on a scrolling map, 40 dynamic bodies
// (circles and boxes) falling onto and rolling over it, a contact listener, speed 5 and 10
// substeps per frame as in play. Each iteration steps 600 frames; "per_frame" is the time of one.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShapeEdgeChain.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// 300 segments of 40 units make ground from x = 0 to 12000; the bodies start between x = 100 and
// 2440, well inside it.
constexpr int kSegments = 300;
constexpr int kBodies = 40;
constexpr int kFrames = 600;
constexpr float kSegmentLength = 40;

// Bumpy ground: every segment a two-point chain, as the level's terrain is built.
void addTerrain(Node* map) {
    Node* holder = Node::create();
    auto* body = PhysicsBody::create();
    body->setDynamic(false);
    holder->setPhysicsBody(body);
    map->addChild(holder);
    for (int i = 0; i < kSegments; ++i) {
        // Each segment ends where the next begins, because the end point uses the same formula
        // with i + 1. Heights climb -10, -6, -2, 2, 6 and then fall back: segment 4 runs from
        // (160, 6) to (200, -10), a steep drop in every fifth segment.
        Vec2 points[] = {Vec2(i * kSegmentLength, (i % 5) * 4.0f - 10),
                         Vec2((i + 1) * kSegmentLength, ((i + 1) % 5) * 4.0f - 10)};
        auto* shape = PhysicsShapeEdgeChain::create(points, 2, PhysicsMaterial(0, 0, 1), 10);
        shape->setGroup(-2);
        body->addShape(shape);
    }
}

void addBodies(Node* map) {
    for (int i = 0; i < kBodies; ++i) {
        PhysicsBody* body = i % 2
                                ? PhysicsBody::createCircle(10, PhysicsMaterial(0, 0.05f, 1))
                                : PhysicsBody::createBox(Size(20, 40), PhysicsMaterial(0, 0, 0.5f));
        body->setRotationEnable(i % 2 == 1);
        // The groups cycle through -3, -4 and -5, so no body shares the terrain's -2.
        body->setGroup(-3 - i % 3);
        Node* node = Node::create();
        node->setPosition(100 + i * 60.0f, 60 + (i % 4) * 30.0f);
        node->setPhysicsBody(body);
        map->addChild(node);
    }
}

void PhysicsLevelWorld(benchmark::State& state) {
    long contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The world is rebuilt for each iteration with the clock stopped, so every run of 600
        // frames starts from the same positions and not from where the last one ended.
        Director::resetForTest();
        Director* director = Director::getInstance();
        PhysicsScene* scene = PhysicsScene::create();
        PhysicsWorld* world = scene->getPhysicsWorld();
        world->setSpeed(5);
        world->setSubsteps(10);
        Node* map = Node::create();
        scene->addChild(map);
        addTerrain(map);
        addBodies(map);
        auto* listener = EventListenerPhysicsContact::create();
        // The callback counts into a local by reference, so it must not be called once this
        // function has returned.
        listener->onContactBegin = [&](PhysicsContact&) {
            ++contacts;
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        // Emptied after the scene has been handed to the director, since the frames below still
        // use scene and map, and before the clock restarts, so the setup's leftovers are not
        // timed.
        AutoreleasePool::current().clear();
        state.ResumeTiming();

        for (int frame = 0; frame < kFrames; ++frame) {
            map->setPositionX(map->getPositionX() - 2);  // the camera follows the run
            // The spin is set again each frame, so contacts cannot wear it down. The terrain
            // holder is a child of the map too; the isDynamic test skips it.
            for (Node* child : map->getChildren())
                if (PhysicsBody* body = child->getPhysicsBody(); body && body->isDynamic())
                    body->setAngularVelocity(-9);
            scene->stepPhysics(1.0f / 60.0f);
        }
    }
    Director::resetForTest();
    // A rate divides by the elapsed time and the inversion turns it over, giving time /
    // (iterations x 600): one iteration of 3 s reads as 5 ms per frame.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["contacts"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(PhysicsLevelWorld)->Unit(benchmark::kMillisecond);

}  // namespace
