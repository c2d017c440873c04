#pragma once
#include "engine/jni/JniHelper.h"

// The app's Java part as far as a continue needs it, for runs without a JVM: a rewarded video
// is always ready and always watched to its end, its report reaching the game in the next
// frame, as the Java part's would. Other calls read as missing, as without a JVM.
class RewardedVideoStandIn : public engine::JavaStandIn {
public:
    RewardedVideoStandIn();  // stands in from now on
    ~RewardedVideoStandIn() override;
    RewardedVideoStandIn(const RewardedVideoStandIn&) = delete;
    RewardedVideoStandIn& operator=(const RewardedVideoStandIn&) = delete;

    bool answer(const std::string& className, const std::string& methodName,
                const std::string& text, bool& result) override;
    int videosShown() const { return _shown; }

private:
    int _shown = 0;
};
