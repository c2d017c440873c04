/*
 * Shows an occasional prompt over the current scene: Facebook login, an invitation of friends, a
 * name change or a rating. ask checks the win number, rolls a number and hands it with the
 * player's state to choose, which only decides and changes nothing. The matching method then adds
 * the prompt, unless its class reports one already.
 */
#include "front/LayerAsk.h"

#include "engine/base/Random.h"
#include "front/LayerRate.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"
#include "social/AskChangeName.h"
#include "social/AskInvite.h"
#include "social/AskLoginFacebook.h"
#include "social/FacebookAgent.h"

LayerAsk* LayerAsk::m_sInstance = nullptr;

LayerAsk* LayerAsk::getInstance() {
    if (!m_sInstance) m_sInstance = new LayerAsk();
    return m_sInstance;
}

LayerAsk::LayerAsk() {
    SdkboxAgent::getInstance()->pushClassName(this);
}

LayerAsk::~LayerAsk() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

LayerAsk::Prompt LayerAsk::choose(int r, bool loggedIn, bool pressedRate, bool closedLogin) {
    // Logged in, a roll of 6 to 8 goes to rating only while the player has not pressed rate; from
    // 9 up it goes there either way.
    if (loggedIn) return r < (pressedRate ? 9 : 6) ? Prompt::INVITE : Prompt::RATE;
    // Login is the answer until the player has closed that prompt; after that only rolls from 8 up
    // bring it back.
    if (!closedLogin || r >= 8) return Prompt::LOGIN;
    // Rolls below 8 remain: 0 to 3 give the name prompt, 4 to 7 the rating.
    if (!pressedRate) return r <= 3 ? Prompt::NAME : Prompt::RATE;
    if (r <= 6) return Prompt::NAME;
    return r == 7 ? Prompt::RATE : Prompt::NONE;
}

void LayerAsk::ask(int n) {
    UserData* data = UserData::share();
    // The win number must reach 9, and a negative n leaves without touching it.
    if (n < 0 || data->getWinNumber() <= 8) return;
    // Reset before the choice, so the count restarts even when no prompt appears.
    data->setWinNumber(0);
    int r = engine::random(0, 10);
    switch (choose(r, FacebookAgent::getInstance()->isLoggedIn(), data->isPressedRate(),
                   data->isPressCloseWhenAskFaceBook())) {
        case Prompt::LOGIN:
            askLoginFacebook();
            break;
        case Prompt::INVITE:
            askInviteFriend();
            break;
        case Prompt::NAME:
            if (!data->getNameFacebook().empty()) askChangeName();
            break;
        case Prompt::RATE:
            askRate();
            break;
        case Prompt::NONE:
            break;
    }
}

void LayerAsk::askLoginFacebook() {
    if (AskLoginFacebook::have()) return;
    if (AskLoginFacebook* prompt = AskLoginFacebook::create()) prompt->addToCurrentScene();
}

void LayerAsk::askInviteFriend() {
    if (AskInvite::have()) return;
    if (AskInvite* prompt = AskInvite::create()) prompt->addToCurrentScene();
}

void LayerAsk::askChangeName() {
    if (AskChangeName::have()) return;
    if (AskChangeName* prompt = AskChangeName::create()) prompt->addToCurrentScene();
}

void LayerAsk::askRate() {
    if (LayerRate::have()) return;
    if (LayerRate* prompt = LayerRate::create()) prompt->addToCurrentScene();
}
