#pragma once
#include "support/EngineTest.h"

namespace engine {
class Scene;
}  // namespace engine

// The shared fixture of the game's tests: everything EngineTest gives (fresh director at
// 1280 x 720, writable directory, bundled resources, manual clock, seeded random source), with
// every game singleton forgotten before and after each test.
class GameTest : public EngineTest {
public:
    // Forgets the game's singletons, as a fresh start of the process would.
    static void resetGameSingletons();

protected:
    void SetUp() override;
    void TearDown() override;
    // A restart of the game: the settings store is written and read back, the singletons made
    // anew; the writable directory and the clock stay.
    void restart();
    // A new empty scene, made the running one (one frame is stepped for the swap).
    engine::Scene* runEmptyScene();
};
