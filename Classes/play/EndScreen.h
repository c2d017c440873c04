#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/Timelines.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "play/ChallengeMap.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// What the screens that end or interrupt a run share: their buttons, their animations, the ways
// out (curtain, level map, a new run), the leaderboard panel, adverts and promotion icons, and
// the hand-over of a finished challenge.

using ButtonHandler = std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType)>;

// The buttons of one screen. Leaving the screen is a one-way step: the first button that leaves
// stops every button of the screen from taking taps, so a second tap starts no second curtain,
// payment or continue.
class ScreenButtons {
public:
    // The widget named `name` under `parent` with the handler attached; null when missing.
    engine::ui::Widget* bind(engine::Node* parent, const std::string& name,
                             const ButtonHandler& handler);
    // False when the screen is already being left; otherwise stops every button and is true.
    bool leave();
    bool left() const { return _left; }

    // Registers the bound button of that name with the key-focus registry on the track, with
    // its handler; gives the button (null when none is bound under the name).
    engine::ui::Widget* pushKey(int track, const std::string& name) const;

private:
    struct Bound {
        std::string name;
        engine::ui::Widget* button;  // a child of the screen
        ButtonHandler handler;
    };
    std::vector<Bound> _buttons;
    bool _left = false;
};

// Makes the screen's key-focus group current and empty, on track 0, with a click pressing the
// focused button on each of the tracks.
void selectFocusGroup(int group, std::initializer_list<int> clickTracks);

// Takes the named skeleton from the cache, puts it under `holder` and loops "show" on it.
void addLoopingSkeleton(engine::Node* holder, const std::string& name);

// Closes a transition curtain added to `parent` at `zOrder`, then runs `change`.
void leaveThroughCurtain(engine::Node* parent, int zOrder, const std::function<void()>& change);
// The way out of an end screen: a curtain over the whole running scene, closed before `change`,
// while the leaderboard panel slides out.
void leaveEndScreen(const std::function<void()>& change);
void openLevelMap();  // the level map of the stored map index
void startRun(int level, int score, const ChallengeMap& challenge,
              const std::vector<std::string>& stars, const engine::Rect& checkpoint);
// Slides out a leaderboard panel of the running scene, if one is there.
void leaderboardOut();
// Opens the level's leaderboard panel after `delay` seconds, unless one is there by then.
void openLeaderboardLater(engine::Node* owner, float delay, int level);

// A full-screen advert when one is ready (the next one is loaded when it closes), else a load.
void showOrLoadInterstitial();
// After `delay` seconds, the promotion icon list at the middle of the screen's left edge.
void addPromotionIconsLater(engine::Node* overlay, float delay);
// Submits the player's totals to the platform leaderboards.
void submitTotals();

// The outcome of a challenge: 1 when the run's score beats the rival's, -1 below it, 0 equal.
int challengeOutcome(const ChallengeMap& challenge, int runScore);

// One panel of the challenge result, in the order the two are filled: the player's first.
struct ChallengePanel {
    int panel = 0;
    std::string avatar;
    std::string name;
    int score = 0;
    int amount = 0;  // the stake on the player's panel, the rank on the rival's
    int outcome = 0;
};
std::vector<ChallengePanel> challengePanels(const ChallengeMap& challenge, int runScore,
                                            int outcome);
// Hands a finished challenge to the challenge result popup, unless one is already there.
void openChallengeResult(const ChallengeMap& challenge, int level, int runScore, int outcome);
