/*
 * Delivers the listed taps on their frames and carries play from one run to the next. beforeFrame
 * works through the sorted list with _next; once the next tap belongs to a later run, it taps the
 * continue offer. sceneChanged starts the clock at the first level, and moves _run on when a level
 * follows a tapped offer.
 */
#include "HostTapPlayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "levelplay/ContinueOffer.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

bool isLevel(engine::Scene* scene) {
    return scene && scene->getChildByName("GameLayer");
}

}  // namespace

HostTapPlayer::HostTapPlayer(std::vector<HostEvent> taps) : _taps(std::move(taps)) {
    // Stable, so events with equal run and time keep the list's order.
    std::stable_sort(_taps.begin(), _taps.end(), [](const HostEvent& a, const HostEvent& b) {
        return a.run != b.run ? a.run < b.run : a.time < b.time;
    });
}

bool HostTapPlayer::laterRunWaits() const {
    return _next < _taps.size() && _taps[_next].run > _run;
}

void HostTapPlayer::beforeFrame(long frame, engine::Scene* running, const Deliver& deliver) {
    if (_runStart < 0) return;
    const double runTime = (frame - _runStart) * kFrameSeconds;
    // The 1e-9 absorbs rounding: a tap's frame / 60.0 and the frame count times kFrameSeconds may
    // differ in the last bits, and the tap would then come a frame late.
    while (_next < _taps.size() && _taps[_next].run == _run && _taps[_next].time <= runTime + 1e-9)
        deliver(_taps[_next++]);
    // The run's own taps are done once the next one belongs to a later run.
    if (laterRunWaits() || _offerFingerDown) tapOffer(frame, running, deliver);
}

void HostTapPlayer::tapOffer(long frame, engine::Scene* running, const Deliver& deliver) {
    // The release comes on the call after the press, even if the offer is gone by then.
    if (_offerFingerDown) {
        deliver({0, HostEvent::Kind::TOUCH_UP, kContinueTouch, _offerPoint});
        _offerFingerDown = false;
        return;
    }
    ContinueTap tap;
    if (!findContinueTap(running, tap)) {
        _offerSeen = -1;
        return;
    }
    if (_offerSeen < 0) {
        _offerSeen = frame;
        _nextOfferTap = frame + kContinueLookFrames;
        _offerTaps = 0;
        _offerGivenUp = false;
    }
    if (frame < _nextOfferTap || _offerGivenUp) return;
    if (_offerTaps == kContinueTries) {
        // The last tap has had its time to go on as well.
        engine::logWarning("host: the continue offer does not go on");
        _offerGivenUp = true;
        return;
    }
    ++_offerTaps;
    engine::logInfo("host: continue offer: tap on %s", tap.button.c_str());
    _offerPoint = tap.point;
    deliver({0, HostEvent::Kind::TOUCH_DOWN, kContinueTouch, _offerPoint});
    _offerFingerDown = true;
    _continuing = true;
    _nextOfferTap = frame + kContinueTapWaitFrames;
}

void HostTapPlayer::sceneChanged(long frame, engine::Scene* running) {
    if (!isLevel(running)) return;
    if (_runStart < 0) {
        _runStart = frame;
        return;
    }
    if (!_continuing) return;
    // The continued run: its taps count from here.
    _continuing = false;
    _offerSeen = -1;
    _runStart = frame;
    // If this run has no taps, the next tap still belongs to a later run, so its continue offer is
    // tapped as well.
    ++_run;
}
