#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "levelplay/RewardedVideoStandIn.h"
#include "levelplay/TapList.h"

namespace engine {
class PhysicsScene;
}

class GameLayer;
class Hud;
class WorldGame;

// Plays one level headless with the real game, a frame at a time, the way the player's taps
// would: every run starts the way the game starts one (a fresh start, or the continue from the
// checkpoint the last run took), and what happens in it is counted as it happens.
class LevelRunner {
public:
    enum class Outcome {
        RUNNING,
        WON,       // the hero passed the win line and can no longer die
        COMPLETE,  // the level complete screen is open
        LOST,      // the level lost screen is open
        CONTINUE,  // the continue offer is open (the hero died after a checkpoint)
    };

    // Frames after which a run is taken to go nowhere: five minutes of play.
    static constexpr int kMaxRunFrames = 60 * 60 * 5;

    // What one run did.
    struct RunStats {
        int startScore = 0;
        int startCoinCounter = 0;
        int coins = 0;                         // coins the hero took
        int stars = 0;                         // stars the hero took in this run
        std::map<std::string, int> kills;      // enemies killed, by kind
        std::set<std::string> abilities;       // ability items taken
        bool jumpedInTheAir = false;           // the tail\'s jump was made
        bool flew = false;                     // the cloud carried the hero
        int swordKills = 0;                    // enemies the sword slew
        std::set<std::string> terrainTouched;  // kinds of the terrain the hero touched
        std::string deathCause;                // a terrain kind, "enemy", "fall" or "behind"
        bool scoreWentDown = false;
        int winFrame = -1;      // the frame of the win line, or -1
        int killCount() const;  // the number of enemies killed
    };

    // For tools outside the test fixtures: a fresh director with a 1280 x 720 view, the bundled
    // resources, a manual clock, a fixed random seed and the given writable directory.
    static void setUpHeadless(const std::string& resources, const std::string& writable);
    // The tile table, sounds and skeletons every level needs.
    static void loadContent();

    // Runs are played on physics scenes from this factory (the default makes the engine's).
    void setSceneFactory(std::function<engine::PhysicsScene*()> factory) {
        _sceneFactory = std::move(factory);
    }
    // Whether each step counts what happened (on by default; off, a step is only the game's).
    void setObserving(bool observing) { _observing = observing; }

    // A fresh start of the level; the next step is frame 0 of the run.
    void start(int level);
    // Takes the continue offer that the last death opened as a player does: a tap on its video
    // button while the video is offered, else on its 200-coin button; the next step is frame 1
    // of the continued run (its frame 0 is the one in which its scene took over). False when
    // no offer is open or it does not go on.
    bool takeContinue();
    // Taps for the run in progress, by frame of the run.
    void setTaps(const std::vector<Tap>& taps) { _taps = taps; }
    // One frame of the game.
    void step();
    // Steps until the run ends (or has passed the win line, when `untilWon`), or `maxFrames`.
    Outcome playOut(int maxFrames, bool untilWon);
    // Plays a whole tap list from a fresh start of the level, taking the continue offer
    // between its runs. After each run has ended and its coins have reached the counter,
    // `afterRun` sees it (run index, how it ended). Returns how the last run played ended.
    Outcome playTapList(int level, const TapList& taps,
                        const std::function<void(size_t, Outcome)>& afterRun);

    Outcome outcome() const;
    int frame() const { return _frame; }  // frames stepped in this run
    const RunStats& stats() const { return _stats; }
    WorldGame* world() const;
    Hud* hud() const;
    float heroX() const;
    bool fingerDown() const { return _fingerDown; }
    bool checkpointTaken() const;
    int videosWatched() const { return _video->videosShown(); }  // rewarded videos shown

private:
    void observe();
    std::string deathCause() const;
    GameLayer* makeLayer();
    void resetRun(int startScore);
    void releaseFinger();
    GameLayer* runningLayer() const;

    GameLayer* _layer = nullptr;  // held by its scene
    std::vector<Tap> _taps;
    size_t _nextTap = 0;
    bool _fingerDown = false;
    int _frame = 0;
    int _lastScore = 0;
    bool _deathSeen = false;
    RunStats _stats;
    std::set<const void*> _countedDead;  // actors whose death or pick-up was counted
    std::function<engine::PhysicsScene*()> _sceneFactory;
    bool _observing = true;
    // Without a JVM the offer's video comes from this stand-in.
    std::unique_ptr<RewardedVideoStandIn> _video = std::make_unique<RewardedVideoStandIn>();
};
