/*
 * Plays small sketched levels frame by frame and checks what touching, killing, falling and dying
 * do to the score, the coins, the stars and the end screens. Most tests build a level, start it,
 * let the hero run and step a fixed number of frames before they read the HUD, the world and the
 * overlays. Pointers to items, enemies or their skeleton nodes are fetched before the frame that
 * takes those objects out of the world's lists. Frame counts stand for time at 60 frames a second,
 * so a changed animation length or speed can shift what a test sees.
 */
#include <fstream>

#include "LevelSketch.h"
#include "engine/ui/Text.h"
#include "play/Enemy.h"
#include "play/EnemyData.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/MItem.h"
#include "play/PauseLayer.h"
#include "play/PlayContinue.h"
#include "play/SavePointData.h"
#include "services/UserData.h"

// What a run turns into results: coins, score, stars, deaths, checkpoints, gates, the end.
class ScoringTest : public SketchTest {
protected:
    // A parked node of the pool is handed out again first.
    static bool parked(engine::SkeletonAnimation* node, const std::string& name) {
        // The cache hands out a node with a reference that the caller must give back, so asking
        // for one takes it out of the pool until the release below.
        engine::SkeletonAnimation* next =
            SkeletonRendererCache::share()->getSkeletonAnimation(name);
        // Only the address of the node is compared, and before the release. A different address
        // means the node was not the next one in the pool.
        bool same = next == node;
        next->release();
        return same;
    }
};

TEST_F(ScoringTest, ACoinScoresTenAtOnceAndCountsOneWhenItReachesTheCounter) {
    // In the tile right of the sleeping hero's feet: it is touched on the first frame.
    start(flat().tile("items", LevelSketch::COIN, 208, 100));
    // The counter need not start at zero, so the test compares against the value it had before the
    // run.
    int coins = hud()->getCoinValue();
    run();
    frames(1);
    EXPECT_EQ(hud()->getScoreValue(), 10);
    EXPECT_TRUE(world()->getItems().empty());
    ASSERT_EQ(world()->getFlyingCoins().size(), 1u);
    EXPECT_EQ(hud()->getCoinValue(), coins);
    int frame = 0;
    // The limit of 120 frames, two seconds, keeps a coin that never arrives from hanging the test;
    // the counter check below then fails instead.
    while (!world()->getFlyingCoins().empty() && frame < 120) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(hud()->getCoinValue(), coins + 1);
    // Ten frames at 1000 points a second cover about 167 points, so a coin that was counted
    // without its flight would fail here.
    EXPECT_GT(frame, 10);  // it flies at 1000 points a second across the screen
}

TEST_F(ScoringTest, AnAbilityItemGivesItsAbilityAndPausesPlayForTheTransform) {
    start(flat().tile("items", LevelSketch::TAIL, 208, 100));
    ASSERT_EQ(world()->getItems().size(), 1u);
    // The item leaves the list on the first frame, so its node has to be remembered now to find
    // out later whether it went back to the pool.
    engine::SkeletonAnimation* node = world()->getItems()[0]->getSpineNode();
    run();
    frames(1);
    EXPECT_TRUE(hero()->getTail());
    EXPECT_TRUE(world()->getItems().empty());
    EXPECT_EQ(hud()->getScoreValue(), 0);
    EXPECT_FALSE(physics()->isAutoStep());
    EXPECT_TRUE(parked(node, "item_tail"));
    // 45 frames are 0.75 s, longer than the 0.6 s of the transform, so physics must be stepping by
    // itself again.
    frames(45);
    EXPECT_TRUE(physics()->isAutoStep());
}

// Both coins start at the same point and so reach the counter together. If they landed in one
// frame, the first recorded count would be 2 and the loop would stop with a single entry, which
// fails the size check.
TEST_F(ScoringTest, CoinsArrivingTogetherLandOnePerFrame) {
    start(flat());
    int coins = hud()->getCoinValue();
    for (int i = 0; i < 2; ++i) {
        engine::SkeletonAnimation* coin =
            SkeletonRendererCache::share()->getSkeletonAnimation("tien");
        coin->setPosition(600, 300);
        world()->getMapNode()->addChild(coin);
        world()->addGolds("tien", coin);
    }
    std::vector<int> counts;
    for (int i = 0; i < 90 && hud()->getCoinValue() < coins + 2; ++i) {
        frames(1);
        // Frames before the first landing are left out, so the entries are the counter's gain in
        // successive frames from then on.
        if (hud()->getCoinValue() > coins) counts.push_back(hud()->getCoinValue() - coins);
    }
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
}

TEST_F(ScoringTest, TheBalanceFollowsTheCounterOnlyUpward) {
    start(flat());
    // The balance is put back to 100 for each pair. A counter of 120 lifts it to 120, while a
    // counter of 90 leaves it at 100.
    for (auto [counter, expected] : {std::pair{120, 120}, std::pair{90, 100}}) {
        UserData::share()->setCoin(100);
        hud()->setCoinValue(counter);
        frames(1);
        EXPECT_EQ(UserData::share()->getCoin(), expected) << "counter " << counter;
    }
}

TEST_F(ScoringTest, AStarScoresOnceLightsItsSlotAndNeverGetsABodyAgain) {
    // Slot 0 far to the left and high, slot 1 at the hero.
    start(flat()
              .tile("items", LevelSketch::STAR, 64, 400)
              .tile("items", LevelSketch::STAR, 208, 100));
    ASSERT_EQ(world()->getStars().size(), 2u);
    // Unlike a coin, a touched star stays in the world's list, which is why this pointer can still
    // be used after the run.
    MItem* star = world()->getStars()[1];
    engine::SkeletonAnimation* node = star->getSpineNode();
    run();
    frames(1);
    EXPECT_EQ(hud()->getScoreValue(), 200);
    EXPECT_EQ(hud()->getStars()[1], "enable");
    EXPECT_NE(hud()->getStars()[0], "enable");
    EXPECT_TRUE(star->getAttribute("destroy", false));
    EXPECT_EQ(timesPlayed("map_2stars"), 1);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "blink");
    // It stays listed in its slot; nothing more is counted and no body comes back.
    world()->matchAddShapeItems(engine::Rect(0, 0, 2000, 700));
    // 40 frames give the blink time to end and give a second touch the chance to score, which
    // would raise the 200.
    frames(40);
    EXPECT_EQ(hud()->getScoreValue(), 200);
    ASSERT_EQ(world()->getStars().size(), 2u);
    EXPECT_FALSE(star->havePhysics());
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_TRUE(parked(node, "bao_cake"));  // after its blink
}

TEST_F(ScoringTest, AKilledEnemyScoresThirtyOnceAndNeverComesBack) {
    start(flat().enemy(LevelSketch::ENE2, 900, 64));
    ASSERT_EQ(world()->getGroundEnemies().size(), 1u);
    Enemy* enemy = world()->getGroundEnemies()[0];
    engine::SkeletonAnimation* node = enemy->getSpineNode();
    // The kill is set by hand through the attributes, without a fight: the first frame finds the
    // dead enemy, and the type "sword" goes with the slice sound checked below.
    enemy->pushAttribute("dead", true);
    enemy->pushAttribute("dead_type", "sword");
    run();
    frames(1);
    EXPECT_EQ(hud()->getScoreValue(), 30);
    EXPECT_TRUE(world()->getGroundEnemies().empty());
    // An enemy that merely leaves the view goes back to a record and can be built again from it.
    // No record here means that this one cannot return.
    EXPECT_TRUE(world()->getEnemyRecords().empty());
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "dead");
    auto* popup = dynamic_cast<engine::ui::Text*>(
        world()->getEnemyContainer()->findChildByName("score_text"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getString(), "30");
    EXPECT_EQ(timesPlayed("ene_dead_slice"), 1);
    // One second is enough for the popup to remove itself, so it is looked up again by name and
    // the old pointer is not touched.
    frames(60);
    EXPECT_EQ(hud()->getScoreValue(), 30);
    EXPECT_EQ(world()->getEnemyContainer()->findChildByName("score_text"), nullptr);
    EXPECT_TRUE(world()->getGroundEnemies().empty());
    EXPECT_TRUE(parked(node, "ene2"));  // once its death played, with the enemy long gone
}

// One row of the terrain table: which kind of segment the hero meets, from which side, and whether
// that kills it.
struct DeathCase {
    const char* kind;
    bool wall;  // a wall the running hero meets, else the floor it stands on
    bool dies;
};

class DeathTable : public ScoringTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTable, DeadlyTerrainKillsFromItsSide) {
    const DeathCase& c = GetParam();
    LevelSketch level;
    level.player(200, 64);
    if (c.wall) {
        // The wall stands at x = 400 on plain ground, 200 points ahead of the hero, so whatever
        // kills the hero in this case is the wall and not the floor.
        level.terrain("ground", {{0, 64}, {1900, 64}}).terrain(c.kind, {{400, 64}, {400, 400}});
    } else {
        level.terrain(c.kind, {{0, 64}, {1900, 64}});
    }
    start(level);
    run();
    frames(60);
    EXPECT_EQ(hero()->isDead(), c.dies);
    // These levels have no checkpoint, so a death must bring up the lost screen, and a survivor
    // must not see it.
    EXPECT_EQ(GameOver::have(), c.dies);
    if (c.wall && !c.dies) {
        EXPECT_LT(heroNode()->getPositionX(), 400);  // held by the wall
    }
}

// As a floor only "die_top" and "die" kill; as a wall met while running right only "die_left" and
// "die" do. The remaining rows show that the other sides merely carry or hold the hero, as plain
// ground does.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeathTable,
    ::testing::Values(DeathCase{"die_top", false, true}, DeathCase{"die", false, true},
                      DeathCase{"die_bot", false, false}, DeathCase{"die_left", false, false},
                      DeathCase{"die_right", false, false}, DeathCase{"ground", false, false},
                      DeathCase{"die_left", true, true}, DeathCase{"die", true, true},
                      DeathCase{"die_right", true, false}, DeathCase{"die_top", true, false},
                      DeathCase{"die_bot", true, false}, DeathCase{"ground", true, false}),
    [](const auto& info) {
        // Each kind appears once as floor and once as wall, so the suffix is what keeps the test
        // names unique, as in "die_leftWall" and "die_leftFloor".
        return std::string(info.param.kind) + (info.param.wall ? "Wall" : "Floor");
    });

TEST_F(ScoringTest, AWalkerMeetingTheHeroSideOnKillsIt) {
    start(flat().enemy(LevelSketch::ENE2, 700, 64));
    run();
    frames(90);
    EXPECT_TRUE(hero()->isDead());
    EXPECT_TRUE(GameOver::have());
}

TEST_F(ScoringTest, ACheckpointIsTakenWithTheScoreAndStarsAndOnePassedIsDropped) {
    LevelSketch level = flat();
    level.area("save_point", -200, 64, 64, 128).area("save_point", 170, 64, 64, 128);
    start(level, 0, {"enable", "disable", "disable"});
    // The first frame dropped the checkpoint left of the screen and gave its flag back.
    ASSERT_EQ(world()->getSavePoints().size(), 1u);
    // A width of zero means that no checkpoint has been taken yet.
    EXPECT_EQ(world()->getRectSavePoint().size.width, 0);
    engine::SkeletonAnimation* passed =
        SkeletonRendererCache::share()->getSkeletonAnimation("flag");
    EXPECT_EQ(passed->getParent(), nullptr);
    // The flag stands in the middle of its area: -200 plus half of 64 is -168. This shows that the
    // node from the pool is the dropped checkpoint's flag.
    EXPECT_FLOAT_EQ(passed->getPositionX(), -168);
    passed->release();

    // The next frame empties the list of checkpoints, so the flag is remembered first. The score
    // is also raised before that frame, because the checkpoint stores the score it finds when it
    // is taken.
    engine::SkeletonAnimation* flag = world()->getSavePoints()[0]->flag;
    hud()->plusScore(1500);
    frames(1);
    EXPECT_TRUE(world()->getSavePoints().empty());
    EXPECT_EQ(world()->getRectSavePoint(), engine::Rect(170, 64, 64, 128));
    EXPECT_EQ(world()->getScoreSavePoint(), 1500);
    EXPECT_EQ(world()->getStarSavePoint(),
              (std::vector<std::string>{"enable", "disable", "disable"}));
    EXPECT_EQ(flag->getCurrent(0)->getAnimationName(), "drag");
    EXPECT_EQ(timesPlayed("checkpoint"), 1);
    EXPECT_NE(flag->getParent(), nullptr);  // it stays in the map
    // A death now offers the continue, at once.
    hero()->pushAttribute("dead", true);
    frames(1);
    ASSERT_TRUE(PlayContinue::have());
    EXPECT_FALSE(GameOver::have());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    EXPECT_TRUE(static_cast<PlayContinue*>(scene->getChildByName("PlayContinue"))->isShown());
}

TEST_F(ScoringTest, ADeathWithoutACheckpointShowsTheLostScreenTwoSecondsLater) {
    start(flat());
    hero()->pushAttribute("dead", true);
    frames(1);
    ASSERT_TRUE(GameOver::have());
    engine::Node* banner = engine::Director::getInstance()
                               ->getRunningScene()
                               ->getChildByName("GameOver")
                               ->getChildByName("csb");
    ASSERT_NE(banner, nullptr);
    // With the frame of the death this makes 111 frames, or 1.85 s, so the banner is still hidden.
    // The 15 frames below bring it to 2.1 s, past the two seconds.
    frames(110);
    EXPECT_FALSE(banner->isVisible());
    frames(15);
    EXPECT_TRUE(banner->isVisible());
}

TEST_F(ScoringTest, AContinueStartsAtItsCheckpointAndOffersTheContinueAgain) {
    LevelSketch level = flat();
    level.area("save_point", 600, 64, 64, 128);
    // The level is written by hand because the checkpoint is passed straight to startLevel(),
    // which needs the level in place under the same number.
    level.write(writableDir(), 950);
    engine::Rect checkpoint(600, 64, 64, 128);
    startLevel(950, 1500, {}, {"enable", "disable", "disable"}, checkpoint);
    frames(1);
    EXPECT_EQ(hud()->getScoreValue(), 1500);
    EXPECT_EQ(hud()->getStars()[0], "enable");
    // The hero starts in the middle of the checkpoint's width: 600 + 64 / 2 = 632.
    EXPECT_FLOAT_EQ(heroNode()->getPositionX(), 632);
    EXPECT_NEAR(heroNode()->getPositionY(), 74, 1);
    // The hero stands in the checkpoint again and takes it with what the continue brought.
    EXPECT_EQ(world()->getScoreSavePoint(), 1500);
    hero()->pushAttribute("dead", true);
    frames(1);
    EXPECT_TRUE(PlayContinue::have());
}

class GateTest : public ScoringTest {
protected:
    // Gives the hero both abilities with the matching skin and runs until the gate stops physics,
    // for 60 frames at most. It returns in either case, so each test must check for itself whether
    // play was paused.
    void runIntoTheGate() {
        LevelSketch level = flat();
        start(level.area("fly_point", 300, 64, 64, 128));
        hero()->setSword(true);
        hero()->setTail(true);
        heroNode()->setSkin("tail_sword");
        run();
        for (int i = 0; i < 60 && physics()->isAutoStep(); ++i) frames(1);
    }
};

TEST_F(GateTest, AGateTakesEveryAbilityAndPausesPlayForTheTransform) {
    runIntoTheGate();
    EXPECT_FALSE(physics()->isAutoStep());
    EXPECT_FALSE(hero()->getSword());
    EXPECT_FALSE(hero()->getTail());
    EXPECT_FALSE(hero()->getFly());
    EXPECT_EQ(heroNode()->getSkeleton()->getSkinName(), "average");
    float x = heroNode()->getPositionX();
    // 20 frames, a third of a second, lie well inside the transform; together with the next 30
    // they make 0.83 s.
    frames(20);
    EXPECT_FLOAT_EQ(heroNode()->getPositionX(), x);  // the world stands still
    frames(30);                                      // the transform's 0.6 s are over
    EXPECT_TRUE(physics()->isAutoStep());
}

TEST_F(GateTest, ThePauseOverlayKeepsPlayStillAfterTheTransform) {
    runIntoTheGate();
    ASSERT_FALSE(physics()->isAutoStep());
    PauseLayer* pause = PauseLayer::create();
    pause->addToCurrentScene();
    // A second outlasts the transform, so its end alone must not start physics while the overlay
    // is open. Only the resume button does that, seen one frame later.
    frames(60);
    EXPECT_FALSE(physics()->isAutoStep());
    pause->cb_resume(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    frames(1);
    EXPECT_TRUE(physics()->isAutoStep());
}

TEST_F(GateTest, WithoutItsAnimationTheTransformDoesNotPause) {
    // A transform skeleton whose only animation has another name.
    std::ifstream in(resourcesDir() + "/spine/transform.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 11 characters are the word and its two quotes. Just the first occurrence is renamed.
    json.replace(json.find("\"transform\""), 11, "\"other\"");
    engine::FileUtils::getInstance()->createDirectory(writableDir() + "/spine");
    std::ofstream(writableDir() + "/spine/transform.json") << json;
    // The skeleton data has to be loaded again after the changed copy is written and before the
    // gate is reached, or the transform would still find its animation.
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    runIntoTheGate();
    // The lost sword proves that the hero did reach the gate; physics that keeps running would
    // look the same if it had missed it.
    EXPECT_FALSE(hero()->getSword());
    EXPECT_TRUE(physics()->isAutoStep());
}

TEST_F(ScoringTest, AFallAfterTheWinLineStillEndsTheRun) {
    LevelSketch level;
    // The ground ends at x = 500, after the win line at 300 but long before the door at 1800. The
    // hero therefore falls with the win already decided, and that must give the win screen and no
    // death.
    level.terrain("ground", {{0, 64}, {500, 64}})
        .player(200, 64)
        .line("win", 300)
        .line("door", 1800);
    start(level);
    run();
    frames(400);
    EXPECT_TRUE(world()->getWinGame());
    EXPECT_TRUE(GameWin::have());
    EXPECT_FALSE(GameOver::have());
    EXPECT_FALSE(hero()->isDead());
}
