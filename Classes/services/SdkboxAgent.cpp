/*
 * Keeps a list of object addresses, each with a serial from a counter that only goes up, and
 * answers whether a registration still stands. An owner is pushed first, ticketFor then copies its
 * address and serial, and haveClassName later compares that copy with the current entry. The
 * counter lives outside the registry, so resetForTest does not start it over.
 */
#include "services/SdkboxAgent.h"

#include <algorithm>

namespace {
// Never destroyed, so that objects released at exit can still unregister.
SdkboxAgent* agent = nullptr;
// Process-wide, so that not even a registry made afresh hands out a serial twice.
uint64_t nextSerial = 1;
}  // namespace

SdkboxAgent* SdkboxAgent::getInstance() {
    if (!agent) agent = new SdkboxAgent();
    return agent;
}

void SdkboxAgent::resetForTest() {
    delete agent;
    agent = nullptr;
}

const SdkboxAgent::Entry* SdkboxAgent::find(const void* object) const {
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [object](const Entry& e) { return e.object == object; });
    return it == _objects.end() ? nullptr : &*it;
}

void SdkboxAgent::pushClassName(const void* object) {
    if (!find(object)) _objects.push_back({object, nextSerial++});
}

void SdkboxAgent::eraseClassName(const void* object) {
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [object](const Entry& e) { return e.object == object; });
    if (it != _objects.end()) _objects.erase(it);
}

bool SdkboxAgent::haveClassName(const void* object) const {
    return find(object) != nullptr;
}

SdkboxAgent::Ticket SdkboxAgent::ticketFor(const void* object) const {
    const Entry* entry = find(object);
    return entry ? Ticket{object, entry->serial} : Ticket{object, 0};
}

// If an object gets serial 5, is erased and is pushed again as 6, a ticket with 5 fails here
// although the address matches.
bool SdkboxAgent::haveClassName(const Ticket& ticket) const {
    const Entry* entry = find(ticket.object);
    return entry && ticket.serial != 0 && entry->serial == ticket.serial;
}
