#pragma once
#include <functional>
#include <string>
#include <vector>

#include "HostScript.h"

namespace engine {
class Scene;
}

// Plays a tap list in the host the way a player would: the taps of the first run count from the
// frame in which the first level came on stage; when the hero dies after a checkpoint and the
// list goes on, the continue offer is tapped (its video while offered, else its 200 coins) and
// the next run's taps count from the frame in which the continued run came on stage.
class HostTapPlayer {
public:
    using Deliver = std::function<void(const HostEvent&)>;

    // `taps` as parsed from the list, sorted by run and time.
    explicit HostTapPlayer(std::vector<HostEvent> taps);

    // Before a frame's main loop: the taps due in it, and a tap on the continue offer when one
    // is due.
    void beforeFrame(long frame, engine::Scene* running, const Deliver& deliver);
    // After a frame's main loop, when the running scene changed to `running`.
    void sceneChanged(long frame, engine::Scene* running);
    // Whether the first level has come on stage.
    bool levelStarted() const { return _runStart >= 0; }

private:
    bool laterRunWaits() const;
    void tapOffer(long frame, engine::Scene* running, const Deliver& deliver);

    std::vector<HostEvent> _taps;
    size_t _next = 0;
    int _run = 0;
    long _runStart = -1;      // the frame in which the current run came on stage
    long _offerSeen = -1;     // the frame in which the open continue offer was first seen
    long _nextOfferTap = -1;  // when to tap the offer next
    int _offerTaps = 0;
    bool _offerGivenUp = false;  // the offer's taps are used up and none went on
    bool _offerFingerDown = false;
    engine::Vec2 _offerPoint;
    bool _continuing = false;  // the offer was tapped: the next play scene is the next run
};
