#pragma once
#include <cstdint>
#include <vector>

// The registry of live objects that accept asynchronous replies (score server, social network).
// Screens register when built and unregister when destroyed or closed; a reply is delivered
// only while its owner is registered.
//
// An address alone cannot tell a destroyed object from a new one built at the same place, so
// each registration also gets a serial. A request captures its owner's ticket when it is made
// and the reply tests the ticket: a new object at a reused address has another serial and never
// receives the old object's reply.
class SdkboxAgent {
public:
    struct Ticket {
        const void* object = nullptr;
        uint64_t serial = 0;  // 0: not registered when the ticket was taken
    };

    static SdkboxAgent* getInstance();
    static void resetForTest();  // forgets every registration

    // Registers the object unless it already is; a registered object keeps its serial.
    void pushClassName(const void* object);
    void eraseClassName(const void* object);
    bool haveClassName(const void* object) const;

    // The object's current registration, to be captured by a request.
    Ticket ticketFor(const void* object) const;
    // Whether the registration the ticket was taken from still stands.
    bool haveClassName(const Ticket& ticket) const;

private:
    struct Entry {
        const void* object;
        uint64_t serial;
    };
    const Entry* find(const void* object) const;

    std::vector<Entry> _objects;  // registration order
};
