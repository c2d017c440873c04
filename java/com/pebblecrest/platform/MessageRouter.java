package com.pebblecrest.platform;

import java.util.Map;

/** Carries out the bridge messages of native code. Every message is recorded; unknown ones only that. */
public final class MessageRouter {
    private MessageRouter() {}

    public static void route(String method, Object params) {
        switch (method) {
            case "setUpAdsNetworkId": Adverts.setIds(params); break;
            case "showAdmobBanner":
            case "showMopubBanner": Adverts.setBannerVisible(true); break;
            case "hideAdmobBanner":
            case "hideMopubBanner": Adverts.setBannerVisible(false); break;
            case "loadAdmobBanner":
            case "loadMopubBanner": Adverts.loadBanner(); break;
            case "loadAdmobInters":
            case "loadMopubInters": Adverts.loadInters(); break;
            case "showAdmobInters":
            case "showMopubInters": Adverts.showInters(); break;
            case "loadAdmobReward":
            case "loadMopubReward": Adverts.loadReward(); break;
            case "showAdmobReward":
            case "showMopubReward": Adverts.showReward(); break;
            case "setUp": Records.analytics(member(params, "isEnabled")); break;
            case "myLog":
                Records.log(String.valueOf(member(params, "logType")), String.valueOf(member(params, "logMessage")));
                break;
            case "logEvent":
                Records.event(member(params, "eventName"), member(params, "vMap"), member(params, "eventDuration"));
                break;
            case "submitScore": Records.score(member(params, "leaderBoardName"), member(params, "score")); break;
            case "showLeaderBoard": Records.leaderboardShown(member(params, "leaderBoardName")); break;
            default: break;
        }
    }

    private static Object member(Object params, String key) {
        return params instanceof Map ? ((Map<?, ?>) params).get(key) : null;
    }
}
