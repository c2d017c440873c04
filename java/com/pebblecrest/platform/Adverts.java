package com.pebblecrest.platform;

import com.korvane.ndkwrapper.AndroidNDKHelper;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The simulated ad networks: one banner, one interstitial slot and one rewarded-video slot,
 * shared by both networks. A load fills its slot in the next frame (when fill is on); showing a
 * ready advert empties the slot and reports its end in a later frame: the interstitial's
 * dismissal, or the rewarded video's outcome. Showing a rewarded video that is not ready
 * reports it as not completed, so the caller's callback still runs.
 */
public final class Adverts {
    private static final Map<String, Object> ids = new LinkedHashMap<>();
    private static boolean bannerVisible;
    private static boolean bannerLoaded;
    private static boolean intersReady;
    private static boolean rewardReady;
    private static boolean intersFill = true;
    private static boolean rewardFill = true;
    private static boolean rewardComplete = true;
    private static long rewardValue = 5;
    private static int intersShown;
    private static int rewardShown;

    private Adverts() {}

    static synchronized void setIds(Object params) {
        if (!(params instanceof Map)) return;
        for (Map.Entry<?, ?> e : ((Map<?, ?>) params).entrySet()) ids.put(String.valueOf(e.getKey()), e.getValue());
    }

    static synchronized void setBannerVisible(boolean visible) {
        bannerVisible = visible;
    }

    static synchronized void loadBanner() {
        bannerLoaded = true;
    }

    // The fills are plain classes, not lambdas: a lambda's first run links it, which costs the
    // frame that first loads an advert milliseconds.
    private static final class IntersFilled implements Runnable {
        @Override
        public void run() {
            synchronized (Adverts.class) {
                if (intersFill) intersReady = true;
            }
        }
    }

    private static final class RewardFilled implements Runnable {
        @Override
        public void run() {
            synchronized (Adverts.class) {
                if (rewardFill) rewardReady = true;
            }
        }
    }

    static void loadInters() {
        GameThread.post(new IntersFilled());
    }

    static void loadReward() {
        GameThread.post(new RewardFilled());
    }

    static void showInters() {
        synchronized (Adverts.class) {
            if (!intersReady) return;
            intersReady = false;
            intersShown++;
        }
        AndroidNDKHelper.SendMessageToNative("interstitialDidDismissScreenComplete", null);
    }

    static void showReward() {
        Map<String, Object> outcome = new LinkedHashMap<>();
        synchronized (Adverts.class) {
            boolean shown = rewardReady;
            rewardReady = false;
            if (shown) rewardShown++;
            outcome.put("isComplete", shown && rewardComplete);
            outcome.put("rewardValue", shown ? rewardValue : 0L);
        }
        AndroidNDKHelper.SendMessageToNative("showRewardAdComplete", outcome);
    }

    public static synchronized boolean isIntersReady() {
        return intersReady;
    }

    public static synchronized boolean isRewardReady() {
        return rewardReady;
    }

    static synchronized void setIntersReady(boolean ready) {
        intersReady = ready;
    }

    static synchronized void setRewardReady(boolean ready) {
        rewardReady = ready;
    }

    static synchronized void setFill(boolean inters, boolean reward) {
        intersFill = inters;
        rewardFill = reward;
    }

    static synchronized void setRewardOutcome(boolean complete, int value) {
        rewardComplete = complete;
        rewardValue = value;
    }

    static synchronized void reset() {
        ids.clear();
        bannerVisible = bannerLoaded = intersReady = rewardReady = false;
        intersFill = rewardFill = rewardComplete = true;
        rewardValue = 5;
        intersShown = rewardShown = 0;
    }

    static synchronized void addTo(Map<String, Object> state) {
        Map<String, Object> ads = new LinkedHashMap<>();
        ads.put("ids", new LinkedHashMap<>(ids));
        ads.put("bannerVisible", bannerVisible);
        ads.put("bannerLoaded", bannerLoaded);
        ads.put("intersReady", intersReady);
        ads.put("rewardReady", rewardReady);
        ads.put("intersShown", (long) intersShown);
        ads.put("rewardShown", (long) rewardShown);
        state.put("adverts", ads);
    }
}
