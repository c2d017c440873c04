#include "services/SdkboxAgent.h"

#include <gtest/gtest.h>

#include "engine/network/HttpClient.h"
#include "social/ProtocolUser.h"
#include "support/GameTest.h"

class SdkboxAgentTest : public GameTest {
protected:
    SdkboxAgent* agent() { return SdkboxAgent::getInstance(); }
    int a = 0, b = 0;
};

TEST_F(SdkboxAgentTest, RegistersOnceAndUnregistersOnce) {
    agent()->pushClassName(&a);
    agent()->pushClassName(&a);
    EXPECT_TRUE(agent()->haveClassName(&a));
    agent()->eraseClassName(&a);
    EXPECT_FALSE(agent()->haveClassName(&a));
    agent()->eraseClassName(&b);  // never registered: nothing changes
    EXPECT_FALSE(agent()->haveClassName(&b));
}

TEST_F(SdkboxAgentTest, ATicketNamesOneRegistrationNotAnAddress) {
    agent()->pushClassName(&a);
    SdkboxAgent::Ticket request = agent()->ticketFor(&a);
    agent()->pushClassName(&a);  // registering again keeps the registration
    EXPECT_TRUE(agent()->haveClassName(request));

    // The owner goes away and a new object is registered at the same address.
    agent()->eraseClassName(&a);
    EXPECT_FALSE(agent()->haveClassName(request));
    agent()->pushClassName(&a);
    EXPECT_TRUE(agent()->haveClassName(&a));
    EXPECT_FALSE(agent()->haveClassName(request));
    EXPECT_TRUE(agent()->haveClassName(agent()->ticketFor(&a)));
}

TEST_F(SdkboxAgentTest, ATicketOfAnUnregisteredOwnerNeverMatches) {
    SdkboxAgent::Ticket request = agent()->ticketFor(&b);
    agent()->pushClassName(&b);
    EXPECT_FALSE(agent()->haveClassName(request));
}

TEST_F(SdkboxAgentTest, AReplyReachesOnlyTheOwnerThatAsked) {
    // With no server scripted, the score-server client's upload fails in a later frame.
    int replies = 0;
    auto count = [&replies](bool) { ++replies; };
    agent()->pushClassName(&a);
    ProtocolUser::getInstance()->sendDataUser(&a, "id", {}, count);
    engine::HttpClient::getInstance()->waitForIdleForTest();
    frames(1);
    EXPECT_EQ(replies, 1);

    ProtocolUser::getInstance()->sendDataUser(&a, "id", {}, count);
    agent()->eraseClassName(&a);  // the dialog closed before the reply
    agent()->pushClassName(&a);   // and a new one took its address
    engine::HttpClient::getInstance()->waitForIdleForTest();
    frames(1);
    EXPECT_EQ(replies, 1);
}
