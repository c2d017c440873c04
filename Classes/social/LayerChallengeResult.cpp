#include "social/LayerChallengeResult.h"

#include "engine/base/Log.h"

LayerChallengeResult* LayerChallengeResult::create() {
    return engine::createAutoreleased<LayerChallengeResult>();
}

void LayerChallengeResult::setUpInfo(int panel, const std::string& /*avatar*/,
                                     const std::string& name, int score, int amount, int result) {
    engine::logInfo("challenge: panel %d, %s, score %d, %d, outcome %d", panel, name.c_str(), score,
                    amount, result);
}
