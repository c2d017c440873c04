#pragma once
#include <string>
#include <vector>

#include "social/ProtocolUser.h"

// A score server that only notes the writes the game makes, one line each in the order made:
// "game player level=3 score=940" or "user player coin=34" (fields in key order). Reads go to
// the client as usual. Install it with ProtocolUser::setInstanceForTest.
class RecordingScoreServer : public ProtocolUser {
public:
    std::vector<std::string> writes;
    std::vector<Completion> completions;  // of the writes, in the same order

    void sendDataGame(void*, const std::string& id, const Fields& fields,
                      Completion completion) override {
        note("game", id, fields, std::move(completion));
    }
    void sendDataUser(void*, const std::string& id, const Fields& fields,
                      Completion completion) override {
        note("user", id, fields, std::move(completion));
    }

private:
    void note(const char* kind, const std::string& id, const Fields& fields,
              Completion completion) {
        std::string line = std::string(kind) + " " + id;
        for (const auto& [key, value] : fields) line += " " + key + "=" + value;
        writes.push_back(line);
        completions.push_back(std::move(completion));
    }
};
