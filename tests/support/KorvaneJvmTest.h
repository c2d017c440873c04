#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "support/JvmTest.h"

// The fixture of the in-house library's tests against the Java part: JvmTest plus a fresh
// library, and what the Java part received, in order.
class KorvaneJvmTest : public JvmTest {
protected:
    struct Message {
        std::string name;
        engine::Value params;  // null when the message carried none
    };

    void SetUp() override;
    void TearDown() override;

    static std::vector<Message> sent();
    static std::vector<std::string> sentNames();
    // The parameters of the last message of that name; null when there was none.
    static engine::Value lastParams(const std::string& name);
    // Queues a report of the Java part to a native selector (params as JSON, "" for none).
    static void report(const std::string& selector, const std::string& paramsJson);
};
