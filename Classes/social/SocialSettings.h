#pragma once
#include <string>

// Where the social features reach the network, read once from the environment on first use:
// PEBBLECREST_SCORE_SERVER_URL (the score server's base address, ending in "getapi/"),
// PEBBLECREST_FACEBOOK_PROBE_URL (the address the connectivity probe asks) and
// PEBBLECREST_PICTURE_BASE_URL (players' public pictures live at this base + id +
// "/picture?size=100x100"). Without them the score server is the loopback one on port 8127 and
// the other two point at the same server. The secrets (the Facebook application secret and the
// score server's API key) are not here: the launch hands them to FacebookAgent::init and
// ProtocolUser::setApiKey.
class SocialSettings {
public:
    struct Values {
        std::string scoreServerUrl;
        std::string probeUrl;
        std::string pictureBaseUrl;
    };

    static constexpr const char* DEFAULT_SCORE_SERVER_URL = "http://127.0.0.1:8127/getapi/";

    static const Values& get();
    // The public picture address of a player; "" for an id that is not letters, digits, "_"
    // and "-" (at most 64).
    static std::string pictureUrlFor(const std::string& userId);

    static void setForTest(const Values& values);
    static void resetForTest();  // the next `get` reads the environment again

private:
    static Values load();
};
