#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

// The client of the score and user-data server, as far as the player data needs it today:
// uploads of a game record and of a player record. A completion runs on the game thread, and
// only while its owner is still registered as a live object.
class ProtocolUser : public engine::Ref {
public:
    using Fields = std::map<std::string, std::string>;
    using Completion = std::function<void(bool succeeded)>;
    using Rows = std::vector<std::map<std::string, std::string>>;
    using RowsCompletion = std::function<void(bool succeeded, const Rows& rows)>;

    static ProtocolUser* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(ProtocolUser* client);

    virtual void sendDataGame(void* owner, const std::string& playerId, const Fields& fields,
                              Completion completion);
    virtual void sendDataUser(void* owner, const std::string& playerId, const Fields& fields,
                              Completion completion);
    // The player's record (rows of "id", "name", ...).
    virtual void getDataUser(void* owner, const std::string& playerId, RowsCompletion completion);
    // Changes fields of the player's record.
    virtual void updateDataUser(void* owner, const std::string& playerId, const Fields& fields,
                                Completion completion);

protected:
    ProtocolUser();
    ~ProtocolUser() override;

private:
    // Without a server connection every upload fails, reported in a later frame.
    void reportFailure(void* owner, Completion completion);
};
