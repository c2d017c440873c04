#include "social/ProtocolUser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "services/SdkboxAgent.h"

namespace {
engine::RefPtr<ProtocolUser>& instance() {
    static engine::RefPtr<ProtocolUser> client;
    return client;
}

class DefaultProtocolUser : public ProtocolUser {};
}  // namespace

ProtocolUser::ProtocolUser() {
    SdkboxAgent::getInstance()->pushClassName(this);
}

ProtocolUser::~ProtocolUser() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

ProtocolUser* ProtocolUser::getInstance() {
    if (!instance()) {
        ProtocolUser* client = new DefaultProtocolUser();
        instance() = client;
        client->release();
    }
    return instance().get();
}

void ProtocolUser::setInstanceForTest(ProtocolUser* client) {
    instance() = client;
    if (client) client->release();
}

void ProtocolUser::sendDataGame(void* owner, const std::string& /*playerId*/,
                                const Fields& /*fields*/, Completion completion) {
    reportFailure(owner, std::move(completion));
}

void ProtocolUser::sendDataUser(void* owner, const std::string& /*playerId*/,
                                const Fields& /*fields*/, Completion completion) {
    reportFailure(owner, std::move(completion));
}

void ProtocolUser::getDataUser(void* owner, const std::string& /*playerId*/,
                               RowsCompletion completion) {
    if (!completion) return;
    reportFailure(owner, [completion](bool) { completion(false, {}); });
}

void ProtocolUser::updateDataUser(void* owner, const std::string& /*playerId*/,
                                  const Fields& /*fields*/, Completion completion) {
    reportFailure(owner, std::move(completion));
}

void ProtocolUser::reportFailure(void* owner, Completion completion) {
    if (!completion) return;
    SdkboxAgent::Ticket ticket = SdkboxAgent::getInstance()->ticketFor(owner);
    engine::Director::getInstance()->getScheduler()->performFunctionInGameThread(
        [ticket, completion = std::move(completion)] {
            if (SdkboxAgent::getInstance()->haveClassName(ticket)) completion(false);
        });
}
