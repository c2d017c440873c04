#pragma once
#include <array>
#include <cstdint>
#include <string>

// The values each build supplies for itself: the Facebook application id and secret, the score
// server's API key and the key of the compressed texture archives. They never live in the code
// or the repository: a build gives them in the environment or in a settings file of
// "name = value" lines ("#" starts a comment):
//
//   facebook_app_id       PEBBLECREST_FACEBOOK_APP_ID       16 decimal digits
//   facebook_app_secret   PEBBLECREST_FACEBOOK_APP_SECRET   32 hexadecimal digits
//   score_api_key         PEBBLECREST_SCORE_API_KEY         32 hexadecimal digits
//   texture_key           PEBBLECREST_TEXTURE_KEY           32 hexadecimal digits (128 bits)
//
// The environment wins over the file. A value left unset is empty (the key all zero): the
// desktop's stand-ins accept that. Warnings name a known setting or a line number, never what a
// line holds. A byte order mark at the start of the file is skipped.
struct BuildSettings {
    static constexpr const char* FILE_VARIABLE = "PEBBLECREST_BUILD_SETTINGS";
    static constexpr const char* DEFAULT_FILE = "build-settings.txt";

    std::string facebookAppId;
    std::string facebookAppSecret;
    std::string scoreApiKey;
    std::array<uint32_t, 4> textureKey{};  // part 0 holds the first eight digits

    // Reads the file (a missing file is no error) and then the environment.
    static BuildSettings load(const std::string& file);
    // The file the launch reads: the one set last, else PEBBLECREST_BUILD_SETTINGS, else
    // "build-settings.txt" in the working directory.
    static void setFile(const std::string& file);
    static std::string file();

    // Four 32-bit parts from 32 hexadecimal digits; false for any other text.
    static bool parseTextureKey(const std::string& text, std::array<uint32_t, 4>& parts);

private:
    bool set(const std::string& name, const std::string& value);  // false for an unknown name
};
