#pragma once
#include "engine/base/Value.h"

// A friend challenge: "score" (the rival's score to beat), "bet" (coins staked), "ava" (the
// rival's avatar), "name" and "no" (the rival's rank). Empty for a plain game.
using ChallengeMap = engine::ValueMap;

// A won challenge pays this many times the bet on top of returning it.
constexpr int CHALLENGE_WIN_FACTOR = 5;
