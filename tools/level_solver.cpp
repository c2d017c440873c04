// Finds a tap list that finishes a level, playing it headless with the real game:
//
//     level_solver --level N [--out FILE] [--continue-on KIND] [--jobs J]
//
// The search runs the level without taps until the hero dies, then tries taps (start frame and
// how long the finger stays down) in the frames before that death and keeps the one with which
// the hero gets furthest, preferring stars, coins and enemies on the way; it goes back a tap
// when no tap gets past a death. Each try is played in a forked copy of the game at the frame
// the search has reached, so a try costs only the frames it plays. With --continue-on KIND the
// run may die once after its first checkpoint, on terrain of that kind, and takes the continue.
// The list found is played once more from the start before it is written (by default next to
// the level tests, tests/fixtures/level/taps/lv_N.txt). Exit status 1: the level cannot be
// finished.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "levelplay/LevelRunner.h"
#include "levelplay/TapList.h"
#include "play/Hud.h"
#include "play/MItem.h"
#include "play/Player.h"
#include "play/WorldGame.h"

namespace {

const int kWindow = 80;    // frames before a death in which taps are tried
const int kHorizon = 900;  // frames a try is played beyond the death it has to pass
const int kMaxBacktracks = 400;

struct Options {
    int level = 0;
    std::string out;
    std::string continueOn;
    int jobs = 4;
    std::string resources = std::string(PC_SOURCE_DIR) + "/Resources";
};

// One step of a plan: a tap of the run in progress, or taking the continue offer.
struct Step {
    bool takeContinue = false;
    Tap tap;
    bool operator<(const Step& o) const {
        return std::make_tuple(takeContinue, tap.frame, tap.held) <
               std::make_tuple(o.takeContinue, o.tap.frame, o.tap.held);
    }
};
using Plan = std::vector<Step>;

TapList toTapList(const Plan& plan) {
    TapList list;
    for (const Step& s : plan) {
        if (s.takeContinue)
            list.runs.emplace_back();
        else
            list.runs.back().push_back(s.tap);
    }
    return list;
}

Plan toPlan(const TapList& list) {
    Plan plan;
    for (size_t r = 0; r < list.runs.size(); ++r) {
        if (r > 0) plan.push_back({true, {}});
        for (const Tap& t : list.runs[r]) plan.push_back({false, t});
    }
    return plan;
}

// What a try reached.
struct Result {
    int outcome = 0;  // LevelRunner::Outcome
    int endFrame = 0;
    int stars = 0, coins = 0, kills = 0;
    char cause[24] = {};
    bool checkpoint = false;
    int missFrame = -1;     // the frame the hero passed a star it did not take, or -1
    int missStar = -1;      // that star's slot
    int lastMoveFrame = 0;  // the last frame in which the hero moved on
    float endX = 0;         // where the hero got to
};

bool won(int o) {
    return o == int(LevelRunner::Outcome::WON) || o == int(LevelRunner::Outcome::COMPLETE);
}

// How good a try is: how far the hero got (in points, so that waiting at a wall gains
// nothing), with stars, coins and enemies on the way worth a detour.
double value(const Result& r) {
    return (won(r.outcome) ? 1e7 : 0) + r.endX + 1200.0 * r.stars + 15.0 * r.coins + 60.0 * r.kills;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    return text;
}

Result resultOf(const LevelRunner& runner) {
    Result r;
    r.outcome = int(runner.outcome());
    r.endFrame = runner.frame();
    r.stars = runner.stats().stars;
    r.coins = runner.stats().coins;
    r.kills = runner.stats().killCount();
    std::snprintf(r.cause, sizeof r.cause, "%s", runner.stats().deathCause.c_str());
    r.checkpoint = runner.checkpointTaken();
    r.endX = runner.heroX();
    return r;
}

// Plays until the run ends, passes the win line or reaches frame `horizon`, noting the first
// star the hero runs past without taking it (stars in `skipStars` are not looked for).
Result playWatchingStars(LevelRunner& runner, int horizon, const std::set<int>& skipStars) {
    int missFrame = -1, missStar = -1, lastMove = runner.frame();
    float x = runner.heroX();
    while (runner.frame() < horizon && runner.outcome() == LevelRunner::Outcome::RUNNING) {
        runner.step();
        if (runner.heroX() > x + 0.5f) lastMove = runner.frame();
        x = runner.heroX();
        if (missFrame >= 0) continue;
        const std::vector<MItem*>& stars = runner.world()->getStars();
        for (size_t i = 0; i < stars.size(); ++i) {
            if (skipStars.count(int(i)) || stars[i]->getAttribute("destroy", false) ||
                stars[i]->getAttribute("dead", false) || runner.hud()->haveEnableStar(int(i)))
                continue;
            if (runner.heroX() > stars[i]->getSpineNode()->getPositionX() + 60) {
                missFrame = runner.frame();
                missStar = int(i);
                break;
            }
        }
    }
    Result r = resultOf(runner);
    r.missFrame = missFrame;
    r.missStar = missStar;
    r.lastMoveFrame = lastMove;
    return r;
}

// Plays each try in a forked copy of the game as it stands, at most `jobs` at once.
std::vector<Result> tryAll(LevelRunner& runner, const std::vector<Tap>& runTaps,
                           const std::vector<Tap>& tries, bool probe, int horizon, int jobs,
                           const std::set<int>& skipStars) {
    std::vector<std::vector<Tap>> lists;
    if (probe) lists.push_back(runTaps);
    for (const Tap& t : tries) {
        lists.push_back(runTaps);
        lists.back().push_back(t);
    }
    std::vector<Result> results(lists.size());
    std::map<pid_t, std::pair<size_t, int>> running;  // pid -> try, pipe
    size_t next = 0;
    while (next < lists.size() || !running.empty()) {
        while (next < lists.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) std::abort();
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                runner.setTaps(lists[next]);
                Result r = playWatchingStars(runner, horizon, skipStars);
                writeAll(fds[1], &r, sizeof r);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        }
        int status = 0;
        pid_t done = wait(&status);
        auto it = running.find(done);
        if (it == running.end()) continue;
        Result r;
        std::string bytes = readAll(it->second.second);
        close(it->second.second);
        if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
        results[it->second.first] = r;
        running.erase(it);
    }
    return results;
}

// The taps of the run in progress in a plan.
std::vector<Tap> lastRun(const Plan& plan) {
    std::vector<Tap> taps;
    for (const Step& s : plan) {
        if (s.takeContinue)
            taps.clear();
        else
            taps.push_back(s.tap);
    }
    return taps;
}

// Plays the plan from the start, leaving the runner after the plan's last tap has ended.
void replay(LevelRunner& runner, int level, const Plan& plan) {
    runner.start(level);
    std::vector<Tap> taps;
    for (const Step& s : plan) {
        if (s.takeContinue) {
            runner.setTaps(taps);
            runner.playOut(LevelRunner::kMaxRunFrames, false);
            runner.takeContinue();
            taps.clear();
            continue;
        }
        taps.push_back(s.tap);
        runner.setTaps(taps);
        while (runner.frame() <= s.tap.frame + s.tap.held) runner.step();
    }
    runner.setTaps(taps);
}

std::vector<int> holdsFor(LevelRunner& runner) {
    Player* hero = runner.world()->getPlayer();
    if (hero->getFly()) return {3, 8, 16};
    if (runner.world()->getKeepJumpHigher()) return {6, 14, 30};
    return {12, 30};
}

// Extends the plan one tap at a time; returns "DONE" or "STUCK" with the plan reached.
std::string extend(const Options& o, Plan& plan, const std::map<size_t, std::set<Step>>& bans) {
    LevelRunner runner;
    replay(runner, o.level, plan);
    bool continued = false;
    for (const Step& s : plan) continued = continued || s.takeContinue;
    std::set<int> skipStars;  // stars no tap could take
    while (true) {
        std::vector<Tap> runTaps = lastRun(plan);
        const int from = runner.frame();
        Result probe =
            tryAll(runner, runTaps, {}, true, from + LevelRunner::kMaxRunFrames, 1, skipStars)[0];
        if (probe.missStar >= 0 && (probe.missFrame < probe.endFrame || won(probe.outcome))) {
            // A star the hero would run past: look for a tap that takes it and goes on.
            std::vector<Tap> tries;
            for (int held : holdsFor(runner))
                for (int t = std::max(from, probe.missFrame - kWindow); t < probe.missFrame; t += 2)
                    tries.push_back({t, held});
            std::vector<Result> results = tryAll(runner, runTaps, tries, false,
                                                 probe.missFrame + kHorizon, o.jobs, skipStars);
            int best = -1;
            for (size_t i = 0; i < results.size(); ++i)
                if (results[i].stars > probe.stars &&
                    (results[i].endFrame > probe.missFrame + 60 || won(results[i].outcome)))
                    if (best < 0 || value(results[i]) > value(results[size_t(best)])) best = int(i);
            if (best < 0) {
                std::fprintf(stderr, "level %d: star %d passed at frame %d: no tap takes it\n",
                             o.level, probe.missStar, probe.missFrame);
                skipStars.insert(probe.missStar);
                continue;
            }
            Tap tap = tries[size_t(best)];
            plan.push_back({false, tap});
            runTaps.push_back(tap);
            runner.setTaps(runTaps);
            while (runner.frame() <= tap.frame + tap.held) runner.step();
            std::fprintf(stderr, "level %d: star %d: tap %d held %d\n", o.level, probe.missStar,
                         tap.frame, tap.held);
            continue;
        }
        if (won(probe.outcome)) return "DONE";
        if (probe.outcome == int(LevelRunner::Outcome::CONTINUE) && !continued &&
            !o.continueOn.empty() && o.continueOn == probe.cause) {
            runner.playOut(LevelRunner::kMaxRunFrames, false);
            runner.takeContinue();
            plan.push_back({true, {}});
            continued = true;
            std::fprintf(stderr, "level %d: died on %s after the checkpoint, continues\n", o.level,
                         probe.cause);
            continue;
        }
        const int death = probe.endFrame;
        // A hero held up by a wall dies only when the scroll has left it behind: the taps
        // that matter come before it stopped.
        const int earliest = std::min(death, probe.lastMoveFrame + 10) - kWindow;
        std::vector<Tap> tries;
        auto banned = bans.find(plan.size());
        for (int held : holdsFor(runner))
            for (int t = std::max(from, earliest); t < death; t += 2) {
                Step s{false, {t, held}};
                if (banned == bans.end() || !banned->second.count(s)) tries.push_back(s.tap);
            }
        std::vector<Result> results =
            tryAll(runner, runTaps, tries, false, death + kHorizon, o.jobs, skipStars);
        if (std::getenv("PC_SOLVER_DEBUG"))
            for (size_t i = 0; i < results.size(); ++i)
                std::fprintf(stderr, "  try %d/%d: end %d x %.0f (%s) stars %d\n", tries[i].frame,
                             tries[i].held, results[i].endFrame, double(results[i].endX),
                             results[i].cause, results[i].stars);
        int best = -1;
        for (size_t i = 0; i < results.size(); ++i)
            if (results[i].endX > probe.endX + 8 || won(results[i].outcome))
                if (best < 0 || value(results[i]) > value(results[size_t(best)])) best = int(i);
        if (best < 0) {
            std::fprintf(stderr, "level %d: no tap passes the death at frame %d (%s, x %.0f)\n",
                         o.level, death, probe.cause, double(runner.heroX()));
            return "STUCK";
        }
        Tap tap = tries[size_t(best)];
        plan.push_back({false, tap});
        runTaps.push_back(tap);
        runner.setTaps(runTaps);
        while (runner.frame() <= tap.frame + tap.held) runner.step();
        std::fprintf(stderr, "level %d: death at frame %d (%s): tap %d held %d, x %.0f\n", o.level,
                     death, probe.cause, tap.frame, tap.held, double(runner.heroX()));
    }
}

// Runs `work` in a forked copy of the process and gives back the text it produced; the root
// stays as it was (at the loaded content, with no level played).
std::string inChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string text = work();
        writeAll(fds[1], text.data(), text.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text = readAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

// Extends the plan in a child; its status ("DONE", "STUCK", or "CRASH" when the child gave
// nothing back) and the plan it reached.
std::string extendInChild(const Options& o, Plan& plan,
                          const std::map<size_t, std::set<Step>>& bans) {
    std::string text = inChild([&] {
        std::string status = extend(o, plan, bans);
        return status + "\n" + toTapList(plan).format("");
    });
    size_t eol = text.find('\n');
    if (eol == std::string::npos) return "CRASH";
    TapList list;
    std::string error;
    if (!TapList::parse(text.substr(eol + 1), list, error)) return "CRASH";
    plan = toPlan(list);
    return text.substr(0, eol);
}

// Plays the list from the start to the level complete screen; the summary of the runs.
bool verify(const Options& o, const Plan& plan, std::string& summary) {
    std::string text = inChild([&] {
        LevelRunner runner;
        std::ostringstream out;
        LevelRunner::Outcome end =
            runner.playTapList(o.level, toTapList(plan), [&](size_t r, LevelRunner::Outcome) {
                const LevelRunner::RunStats& s = runner.stats();
                out << "run " << r + 1 << ": " << runner.frame() << " frames, " << s.coins
                    << " coins, " << s.stars << " stars, " << s.killCount() << " enemies";
                if (!s.abilities.empty()) {
                    out << ", items";
                    for (const std::string& a : s.abilities) out << " " << a;
                }
                if (!s.deathCause.empty()) out << ", died (" << s.deathCause << ")";
                const std::vector<MItem*>& stars = runner.world()->getStars();
                for (size_t i = 0; i < stars.size(); ++i)
                    if (!runner.hud()->haveEnableStar(int(i)))
                        out << ", star at x " << int(stars[i]->getSpineNode()->getPositionX())
                            << " not taken";
                out << "\n";
            });
        return (end == LevelRunner::Outcome::COMPLETE ? "OK\n" : "FAIL\n") + out.str();
    });
    size_t eol = text.find('\n');
    summary = eol == std::string::npos ? "" : text.substr(eol + 1);
    return text.rfind("OK\n", 0) == 0;
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--level" && hasValue)
            o.level = std::atoi(argv[++i]);
        else if (a == "--out" && hasValue)
            o.out = argv[++i];
        else if (a == "--continue-on" && hasValue)
            o.continueOn = argv[++i];
        else if (a == "--jobs" && hasValue)
            o.jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--resources" && hasValue)
            o.resources = argv[++i];
        else
            return false;
    }
    if (o.out.empty())
        o.out = std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                std::to_string(o.level) + ".txt";
    return o.level > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: level_solver --level N [--out FILE] [--continue-on KIND] "
                     "[--jobs J] [--resources DIR]\n");
        return 2;
    }
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    char pattern[] = "/tmp/pc-solver-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 2;
    LevelRunner::setUpHeadless(o.resources, std::string(dir) + "/");

    Plan plan;
    std::map<size_t, std::set<Step>> bans;
    int backtracks = 0;
    while (true) {
        std::string status = extendInChild(o, plan, bans);
        if (status == "DONE") break;
        if (status != "STUCK" || plan.empty() || ++backtracks > kMaxBacktracks) {
            std::fprintf(stderr, "level %d: CANNOT BE FINISHED (%s after %d steps back)\n", o.level,
                         status.c_str(), backtracks);
            return 1;
        }
        // Go back one tap (through a continue, which the search takes again by itself).
        while (!plan.empty() && plan.back().takeContinue) plan.pop_back();
        if (plan.empty()) {
            std::fprintf(stderr, "level %d: CANNOT BE FINISHED\n", o.level);
            return 1;
        }
        const size_t at = plan.size() - 1;
        for (auto it = bans.begin(); it != bans.end();)
            it = it->first > at ? bans.erase(it) : std::next(it);
        bans[at].insert(plan.back());
        plan.pop_back();
        std::fprintf(stderr, "level %d: back to tap %zu\n", o.level, at);
    }
    std::string summary;
    if (!verify(o, plan, summary)) {
        std::fprintf(stderr, "level %d: CANNOT BE FINISHED (the list found does not replay)\n%s",
                     o.level, summary.c_str());
        return 1;
    }
    std::string header = "Level " + std::to_string(o.level) +
                         ": taps found by tools/level_solver.cpp (frame, and frames held when "
                         "not 12).\n" +
                         summary;
    if (!header.empty() && header.back() == '\n') header.pop_back();
    std::ofstream out(o.out);
    out << toTapList(plan).format(header);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 2;
    }
    std::printf("level %d: %zu taps\n%s", o.level, toTapList(plan).tapCount(), summary.c_str());
    return 0;
}
