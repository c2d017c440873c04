#pragma once

// Picks which prompt, if any, the level map shows after a number of finished games: the
// Facebook login, the friend invitation, the display-name choice or the rate prompt, from the
// finished-game counter, the login state, two stored flags and a random draw. One instance for
// the whole process, registered as a live object.
class LayerAsk {
public:
    static LayerAsk* getInstance();

    // Nothing for a negative n or 8 finished games or fewer; otherwise the counter starts again
    // from 0 and at most one prompt opens.
    void ask(int n);
    void askLoginFacebook();
    void askInviteFriend();
    void askChangeName();
    void askRate();

    enum class Prompt { NONE, LOGIN, INVITE, NAME, RATE };
    // The prompt for a draw r (0 to 10) in a given state; NAME stands for "the name prompt if a
    // display name is stored".
    static Prompt choose(int r, bool loggedIn, bool pressedRate, bool closedLogin);

    static LayerAsk* m_sInstance;

private:
    LayerAsk();
    ~LayerAsk();
};
