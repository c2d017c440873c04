/*
 * Drives the game loop in fixed steps of 1/60 second, queues finger touches from a tap list by
 * frame number and reads the result back from the scene tree. start and takeContinue put a new
 * layer in _layer and clear the state of the run, so setTaps has to come after them. playOut then
 * alternates outcome and step, and step ends in observe, which checks the world's lists against
 * _countedDead so that a pick-up or kill enters _stats once. playTapList chains these for a list
 * of runs.
 */
#include "levelplay/LevelRunner.h"

#include <algorithm>
#include <memory>

#include "common/VisibleRect.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TmxMap.h"
#include "levelplay/ContinueOffer.h"
#include "play/Enemy.h"
#include "play/GameLayer.h"
#include "play/Hud.h"
#include "play/MItem.h"
#include "play/Player.h"
#include "play/TerrainMapData.h"
#include "play/TmxGidData.h"
#include "play/WorldGame.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"

namespace {

const engine::Vec2 kTapPoint(640, 300);

bool isDeadly(const std::string& kind) {
    return kind.rfind("die", 0) == 0;
}

// The hero's contacts on the side that a deadly kind kills from.
std::vector<engine::PhysicsShape*> killingSide(Player* hero, const std::string& kind) {
    // Sides are mirrored: the top of a segment meets the hero's bottom contacts. A deadly kind
    // without one of these four names counts a touch on any side.
    if (kind == "die_top") return hero->getShapeCollisionBot();
    if (kind == "die_bot") return hero->getShapeCollisionTop();
    if (kind == "die_left") return hero->getShapeCollisionRight();
    if (kind == "die_right") return hero->getShapeCollisionLeft();
    return hero->getAllShapeCollision();
}

bool contains(const std::vector<engine::PhysicsShape*>& shapes, engine::PhysicsShape* shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

}  // namespace

int LevelRunner::RunStats::killCount() const {
    int count = 0;
    for (const auto& kind : kills) count += kind.second;
    return count;
}

void LevelRunner::setUpHeadless(const std::string& resources, const std::string& writable) {
    engine::Director::resetForTest();
    engine::FileUtils::resetForTest();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resources);
    files->setWritablePath(writable);
    engine::setClock(std::make_unique<engine::ManualClock>());
    engine::setRandomSeed(12345);
    engine::Director::getInstance()->setOpenGLView(engine::GLView::create("level"));
    // Has to come last: its files are named without a directory, so the resource root must already
    // be set.
    loadContent();
}

void LevelRunner::loadContent() {
    TmxGidData::share()->load("tmx_data.xml");
    Sound::share()->PreloadSound("sound.json");
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
}

GameLayer* LevelRunner::makeLayer() {
    GameLayer* layer = GameLayer::create();
    if (_sceneFactory)
        layer->replaceScenePhysics(_sceneFactory());
    else
        layer->replaceScenePhysics();
    return layer;
}

// Needs _layer to point at the new layer already, as hud() searches it for the starting coin
// count. The finger flag is cleared without queueing a touch end, so releaseFinger has to run
// before this.
void LevelRunner::resetRun(int startScore) {
    _frame = 0;
    _taps.clear();
    _nextTap = 0;
    _fingerDown = false;
    _deathSeen = false;
    _countedDead.clear();
    _stats = RunStats();
    _stats.startScore = startScore;
    _stats.startCoinCounter = hud() ? hud()->getCoinValue() : 0;
    _lastScore = startScore;
}

void LevelRunner::releaseFinger() {
    if (_fingerDown) engine::Director::getInstance()->queueTouchEnded(1, kTapPoint);
    _fingerDown = false;
}

void LevelRunner::start(int level) {
    releaseFinger();
    _layer = makeLayer();
    _layer->newGame(level, 0, {}, {}, engine::Rect::ZERO);
    resetRun(0);
}

GameLayer* LevelRunner::runningLayer() const {
    // Looks in the director's running scene rather than in _layer, which is how takeContinue
    // notices that a new layer has taken over.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
}

bool LevelRunner::takeContinue() {
    if (outcome() != Outcome::CONTINUE || !world()) return false;
    // Read now, because the world it comes from belongs to the layer that is about to be replaced.
    const int score = world()->getScoreSavePoint();
    releaseFinger();
    auto* director = engine::Director::getInstance();
    GameLayer* old = _layer;
    for (int i = 0; i < kContinueLookFrames; ++i) director->mainLoop(1.0f / 60.0f);
    for (int tries = 0; tries < kContinueTries; ++tries) {
        ContinueTap tap;
        if (!findContinueTap(director->getRunningScene(), tap)) return false;
        director->queueTouchBegan(kContinueTouch, tap.point);
        director->mainLoop(1.0f / 60.0f);
        director->queueTouchEnded(kContinueTouch, tap.point);
        // A try lasts up to 121 frames, one with the finger down and 120 after its release is
        // queued, with a check for the new layer after each of the 120. These frames bypass step,
        // so they neither advance _frame nor reach observe.
        for (int i = 0; i < kContinueTapWaitFrames; ++i) {
            director->mainLoop(1.0f / 60.0f);
            GameLayer* now = runningLayer();
            if (now && now != old) {
                _layer = now;
                resetRun(score);
                // The loop pass that brought in the new layer stands for frame 0. A tap listed for
                // frame 0 is still sent, in the step for frame 1, since step compares with >=.
                _frame = 1;
                return true;
            }
        }
    }
    return false;
}

WorldGame* LevelRunner::world() const {
    if (!_layer) return nullptr;
    for (engine::Node* child : _layer->getChildren())
        if (auto* found = dynamic_cast<WorldGame*>(child)) return found;
    return nullptr;
}

Hud* LevelRunner::hud() const {
    if (!_layer) return nullptr;
    for (engine::Node* child : _layer->getChildren())
        if (auto* found = dynamic_cast<Hud*>(child)) return found;
    return nullptr;
}

float LevelRunner::heroX() const {
    WorldGame* w = world();
    Player* hero = w ? w->getPlayer() : nullptr;
    return hero && hero->getSpineNode() ? hero->getSpineNode()->getPositionX() : 0;
}

bool LevelRunner::checkpointTaken() const {
    WorldGame* w = world();
    return w && w->getRectSavePoint().size.width > 0;
}

LevelRunner::Outcome LevelRunner::outcome() const {
    // The overlays are found by name in the run's own scene: until a new run's scene has taken
    // the running place, the overlay of the last one is still on screen.
    engine::Node* scene = _layer ? _layer->getParent() : nullptr;
    if (!scene) return Outcome::RUNNING;
    // The overlays are tested before the win flag, so WON covers just the stretch between passing
    // the line and a screen opening.
    if (scene->getChildByName("GameWin")) return Outcome::COMPLETE;
    if (scene->getChildByName("GameOver")) return Outcome::LOST;
    if (scene->getChildByName("PlayContinue")) return Outcome::CONTINUE;
    WorldGame* w = world();
    if (w && w->getWinGame()) return Outcome::WON;
    return Outcome::RUNNING;
}

void LevelRunner::step() {
    auto* director = engine::Director::getInstance();
    // Release is tested before press, so a tap due in the very frame the last one ends can still
    // begin. For a tap at frame 10 held 5, the touch begins at _frame 10 and ends at 15; held 0
    // still lasts one frame. _nextTap was checked against the size when the finger went down, so
    // the list must not be swapped for a shorter one in the middle of a tap.
    if (_fingerDown && _frame >= _taps[_nextTap].frame + _taps[_nextTap].held) {
        director->queueTouchEnded(1, kTapPoint);
        _fingerDown = false;
        ++_nextTap;
    }
    if (!_fingerDown && _nextTap < _taps.size() && _frame >= _taps[_nextTap].frame) {
        director->queueTouchBegan(1, kTapPoint);
        _fingerDown = true;
    }
    director->mainLoop(1.0f / 60.0f);
    ++_frame;
    if (_observing) observe();
}

LevelRunner::Outcome LevelRunner::playOut(int maxFrames, bool untilWon) {
    for (int i = 0; i < maxFrames; ++i) {
        Outcome now = outcome();
        if (now == Outcome::COMPLETE || now == Outcome::LOST || now == Outcome::CONTINUE ||
            (untilWon && now == Outcome::WON))
            return now;
        step();
    }
    return outcome();
}

LevelRunner::Outcome LevelRunner::playTapList(
    int level, const TapList& taps, const std::function<void(size_t, Outcome)>& afterRun) {
    start(level);
    Outcome end = Outcome::RUNNING;
    for (size_t r = 0; r < taps.runs.size(); ++r) {
        setTaps(taps.runs[r]);
        end = playOut(kMaxRunFrames, false);
        // Gives coins in flight at most 300 frames (five seconds) to land. end keeps the outcome
        // from before these frames.
        for (int i = 0; i < 300 && world() && !world()->getFlyingCoins().empty(); ++i) step();
        step();
        // Has to precede takeContinue, which on success clears the stats and swaps the layer.
        if (afterRun) afterRun(r, end);
        if (r + 1 < taps.runs.size() && !takeContinue()) break;
    }
    return end;
}

void LevelRunner::observe() {
    WorldGame* w = world();
    Hud* h = hud();
    if (!w || !h || !w->getPlayer()) return;
    const int score = h->getScoreValue();
    if (score < _lastScore) _stats.scoreWentDown = true;
    _lastScore = score;

    // Pick-ups and kills are marked in the physics step (or the sword's check) and counted by
    // the world in its next step: each marked actor is counted once here.
    std::set<const void*> stillMarked;
    auto mark = [&](const void* actor) {
        stillMarked.insert(actor);
        // insert reports true for a new address alone: an item marked dead for three frames is
        // counted in the first and skipped in the next two.
        return _countedDead.insert(actor).second;
    };
    for (MItem* item : w->getItems()) {
        if (!item->getAttribute("dead", false)) continue;
        if (!mark(item)) continue;
        if (item->isCoin())
            ++_stats.coins;
        else if (!item->getAttribute("ability", "").empty())
            _stats.abilities.insert(item->getAttribute("ability", ""));
    }
    int stars = 0;
    // Recounted from the whole list each frame, so a star that stays marked is not added twice.
    for (MItem* star : w->getStars()) stars += star->getAttribute("destroy", false) ? 1 : 0;
    _stats.stars = stars;
    for (const auto* list : {&w->getGroundEnemies(), &w->getFlyEnemies()})
        for (Enemy* enemy : *list)
            if (enemy->getAttribute("dead", false) && mark(enemy)) {
                ++_stats.kills[enemy->getAttribute("name", "")];
                if (enemy->getAttribute("dead_type", "") == "sword") ++_stats.swordKills;
            }
    // Stars stay in their list: keep them counted; the others leave their lists when counted.
    for (MItem* star : w->getStars()) stillMarked.insert(star);
    // Drops addresses that have left the lists. A later actor may be allocated at the same address
    // and would go uncounted if the old entry stayed.
    for (auto it = _countedDead.begin(); it != _countedDead.end();)
        it = stillMarked.count(*it) ? std::next(it) : _countedDead.erase(it);

    Player* hero = w->getPlayer();
    _stats.jumpedInTheAir = _stats.jumpedInTheAir || hero->getAnimationState() == "jump2";
    _stats.flew = _stats.flew || (hero->getFly() && hero->getShapeCollisionBot().empty());
    const std::vector<engine::PhysicsShape*> touching = hero->getAllShapeCollision();
    for (TerrainMapData* segment : w->getSegmentsWithShape())
        if (segment->shape && contains(touching, segment->shape))
            _stats.terrainTouched.insert(segment->kind);
    if (_stats.winFrame < 0 && w->getWinGame()) _stats.winFrame = _frame;
    // The cause is worked out once, in the first observed frame of death, since contacts and
    // position can change afterwards.
    if (!_deathSeen && hero->isDead()) {
        _deathSeen = true;
        _stats.deathCause = deathCause();
    }
}

// Relies on observe having checked that the world and the player exist. Terrain is tested before
// position, so a hero dead on a die_top segment below the screen gives "die_top", not "fall".
std::string LevelRunner::deathCause() const {
    WorldGame* w = world();
    Player* hero = w->getPlayer();
    for (TerrainMapData* segment : w->getSegmentsWithShape())
        if (segment->shape && isDeadly(segment->kind) &&
            contains(killingSide(hero, segment->kind), segment->shape))
            return segment->kind;
    engine::Vec2 p = w->getMapNode()->convertToWorldSpace(hero->getSpineNode()->getPosition());
    // A height of -60 is a fall, exactly -50 is not. "enemy" is what remains when no other cause
    // fits; no enemy contact is looked up.
    if (p.y < -50) return "fall";
    if (p.x < VisibleRect::left().x) return "behind";
    return "enemy";
}
