/*
 * Puts one run of a level on stage. The physics world made with the scene is kept twice, in the
 * shared pointer that other code reads and in the layer's own copy, and newGame hands the shared
 * one to the level world. The head-up display comes first because the level world is given it
 * before loading; the display gets the world back afterwards, for its own setup. Whether the level
 * could be read is known only after that load, and a failure ends in the level map.
 */
#include "play/GameLayer.h"

#include "KrAdsManager.h"
#include "common/Kit.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "front/LevelMapLayer.h"
#include "front/TranScene.h"
#include "play/ControllGame.h"
#include "play/ControllTivi.h"
#include "play/Hud.h"
#include "play/PlayContinue.h"
#include "play/WorldGame.h"
#include "services/UserData.h"

engine::PhysicsWorld* GameLayer::_physicsWorld = nullptr;

GameLayer* GameLayer::create() {
    return engine::createAutoreleased<GameLayer>();
}

GameLayer::~GameLayer() {
    // By the time this layer dies, a newer play scene may already have put its own world in the
    // shared pointer, so it is cleared only while it still names this layer's world.
    if (_physicsWorld == _ownWorld) _physicsWorld = nullptr;
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    ControllTivi::share()->clearGroups();
    TranScene* curtain = TranScene::create();
    addChild(curtain, 10);
    curtain->goIn(nullptr);
    return true;
}

void GameLayer::replaceScenePhysics() {
    replaceScenePhysics(engine::PhysicsScene::create());
}

void GameLayer::replaceScenePhysics(engine::PhysicsScene* scene) {
    _ownWorld = scene->getPhysicsWorld();
    _physicsWorld = _ownWorld;
    _physicsWorld->setSpeed(5.0f);
    _physicsWorld->setSubsteps(10);
    scene->addChild(this, 0, "GameLayer");
    if (!UserData::share()->getLoadTut()) UserData::share()->setLoadTut(true);
    engine::Director::getInstance()->replaceScene(scene);
}

bool GameLayer::newGame(int level, int score, ChallengeMap challenge,
                        std::vector<std::string> stars, const engine::Rect& checkpoint) {
    KrAdsManager::getInstance()->setBannerVisible(false);

    Hud* hud = Hud::create();
    hud->setChalenge(challenge);
    hud->setLevelMap(level);
    addChild(hud, 2);
    hud->plusScore(score);

    // A run that carries a score over, say 120, leaves both flags as they were, so a continue
    // already used up stays used up.
    if (score == 0) {
        // A run that starts from nothing offers the video and invite continues again.
        PlayContinue::_canWatch = true;
        PlayContinue::_canInvited = true;
    }
    // An empty list means the caller brings no stars, so the ones stored for the level are taken.
    // With "enable" at positions 0 and 2, the display is told of stars 0 and 2.
    if (stars.empty())
        stars = Kit::convertJsonArrayStrToList(UserData::share()->getNumberStar(level));
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i] == "enable") hud->eatStar(int(i), "enable");

    WorldGame* world = WorldGame::create();
    world->setPhysicsWorld(_physicsWorld);
    addChild(world, 1);
    world->setHud(hud);
    world->newGame(level, checkpoint);
    // The hero serves as the sign of success: no player after newGame means the level was not
    // loaded.
    bool loaded = world->getPlayer() != nullptr;
    world->getHud()->setLevel(world->getLevelMap());

    ControllGame* pad = ControllGame::share();
    // The pad is one shared node that may still hang in an earlier play scene, and a node can have
    // only one parent.
    pad->removeFromParentAndCleanup(false);
    addChild(pad, 2);
    pad->setVisible(false);

    hud->setWorldGame(world);
    hud->setup();

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        onKeyPressed(code, e);
    };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        onKeyReleased(code, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
    if (!loaded) {
        // A level that cannot be read cannot be played: back to the level map before the play
        // scene ever shows, with the coins staked on it.
        engine::logError("level: level %d cannot be played", level);
        giveBackStake(challenge);
        LevelMapLayer* map = LevelMapLayer::create();
        map->replaceScene();
        map->loadDataXml(UserData::share()->getMapIndex());
        map->setup();
    }
    return loaded;
}

void GameLayer::giveBackStake(const ChallengeMap& challenge) {
    // An empty challenge is a plain game and counts as stake 0, which changes and saves nothing.
    // With a bet of 50, a balance of 200 becomes 250.
    int stake = challenge.empty() ? 0 : engine::valueAt(challenge, "bet").asInt();
    if (stake <= 0) return;
    UserData* data = UserData::share();
    data->setCoin(data->getCoin() + stake);
    data->save();
    engine::logInfo("level: the challenge's stake of %d coins is given back", stake);
}

void GameLayer::onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event*) {
    ControllTivi::share()->pressKey(code);
}

void GameLayer::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}
