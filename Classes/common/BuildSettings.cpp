/*
 * Builds the settings in two passes, the lines of a text file first and environment variables
 * second, both feeding set(), which stores a value by its name. A later call overwrites an earlier
 * one, so the environment wins, and so does the last of two file lines with the same name. The
 * path comes from file(), which reads a process-wide choice made by setFile(), so setFile() has to
 * run before file() is asked.
 */
#include "common/BuildSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"

namespace {

struct Setting {
    const char* name;
    const char* variable;
};

// Each name must match a branch of set(): load() ignores the result for these entries, so an
// unmatched one would be dropped without a warning.
constexpr Setting kSettings[] = {
    {"facebook_app_id", "PEBBLECREST_FACEBOOK_APP_ID"},
    {"facebook_app_secret", "PEBBLECREST_FACEBOOK_APP_SECRET"},
    {"score_api_key", "PEBBLECREST_SCORE_API_KEY"},
    {"texture_key", "PEBBLECREST_TEXTURE_KEY"},
};

const std::string kByteOrderMark = "\xEF\xBB\xBF";

std::string& chosenFile() {
    static std::string file;
    return file;
}

std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

// Collects into a local array and copies it out only at the end, so a failed parse leaves parts
// untouched. Digits shift in from the right, eight to a part: "0000001f" gives 1, then 1 * 16 + 15
// = 31.
bool BuildSettings::parseTextureKey(const std::string& text, std::array<uint32_t, 4>& parts) {
    if (text.size() != 32) return false;
    std::array<uint32_t, 4> read{};
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        uint32_t digit = std::isdigit(static_cast<unsigned char>(c))
                             ? uint32_t(c - '0')
                             : uint32_t(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        read[i / 8] = (read[i / 8] << 4) | digit;
    }
    parts = read;
    return true;
}

bool BuildSettings::set(const std::string& name, const std::string& value) {
    if (name == "facebook_app_id") {
        facebookAppId = value;
    } else if (name == "facebook_app_secret") {
        facebookAppSecret = value;
    } else if (name == "score_api_key") {
        scoreApiKey = value;
    } else if (name == "texture_key") {
        if (!parseTextureKey(value, textureKey)) {
            // Drops a key stored by the earlier pass, so a malformed variable does not leave the
            // file's key in force. The name itself is known, so the result is still true.
            textureKey.fill(0);
            engine::logWarning("build settings: texture_key is not 32 hexadecimal digits");
        }
    } else {
        return false;
    }
    return true;
}

BuildSettings BuildSettings::load(const std::string& file) {
    BuildSettings settings;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; in && std::getline(in, line); ++number) {
        // Editors that save with a byte order mark put it before the first name.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, kByteOrderMark.size());
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        // Only the first sign splits the line, so a value may itself contain "=".
        size_t equals = text.find('=');
        if (equals == std::string::npos) {
            engine::logWarning("build settings: line %d is not name = value", number);
            continue;
        }
        // A mistyped line may hold a secret on either side: only its number is named.
        if (!settings.set(trim(text.substr(0, equals)), trim(text.substr(equals + 1))))
            engine::logWarning("build settings: line %d names no known setting", number);
    }
    for (const Setting& setting : kSettings) {
        const char* value = std::getenv(setting.variable);
        // A variable that is set but empty still counts and replaces what the file gave.
        if (value) settings.set(setting.name, trim(value));
    }
    return settings;
}

void BuildSettings::setFile(const std::string& file) {
    chosenFile() = file;
}

std::string BuildSettings::file() {
    // An empty path counts as no choice, so setFile("") goes back to the environment or the
    // default.
    if (!chosenFile().empty()) return chosenFile();
    const char* fromEnvironment = std::getenv(FILE_VARIABLE);
    return fromEnvironment && *fromEnvironment ? fromEnvironment : DEFAULT_FILE;
}
