/*
 * Lets tests look at the messages the Java part has received and queue reports in the other
 * direction. sent() takes a new snapshot of the Java state on each call, and sentNames() and
 * lastParams() are built on it. The library is reset inside the JVM fixture's setup and teardown,
 * while the JVM fixture is still in place.
 */
#include "support/KorvaneJvmTest.h"

#include "support/KorvaneTest.h"

void KorvaneJvmTest::SetUp() {
    JvmTest::SetUp();
    resetKorvane();
}

void KorvaneJvmTest::TearDown() {
    resetKorvane();
    JvmTest::TearDown();
}

std::vector<KorvaneJvmTest::Message> KorvaneJvmTest::sent() {
    std::vector<Message> messages;
    engine::Value state = javaState();
    // A state of another shape counts as no messages, so a test sees an empty list.
    if (state.getType() != engine::Value::Type::MAP) return messages;
    const engine::Value& list = engine::valueAt(state.asValueMap(), "messages");
    if (list.getType() != engine::Value::Type::VECTOR) return messages;
    for (const engine::Value& entry : list.asValueVector()) {
        if (entry.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& map = entry.asValueMap();
        messages.push_back({engine::valueAt(map, "calling_method_name").asString(),
                            engine::valueAt(map, "calling_method_params")});
    }
    return messages;
}

std::vector<std::string> KorvaneJvmTest::sentNames() {
    std::vector<std::string> names;
    for (const Message& m : sent()) names.push_back(m.name);
    return names;
}

engine::Value KorvaneJvmTest::lastParams(const std::string& name) {
    // Each match overwrites the one before, which leaves the last; without a match the value stays
    // null.
    engine::Value found;
    for (const Message& m : sent())
        if (m.name == name) found = m.params;
    return found;
}

void KorvaneJvmTest::report(const std::string& selector, const std::string& paramsJson) {
    ASSERT_TRUE(
        javaHook("queueReport", "(Ljava/lang/String;Ljava/lang/String;)V", selector, paramsJson));
}
