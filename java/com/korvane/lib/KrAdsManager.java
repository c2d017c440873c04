package com.korvane.lib;

import com.pebblecrest.platform.Adverts;
import com.pebblecrest.platform.TestHooks;

/** Advert readiness, asked synchronously; the adverts themselves are driven by bridge messages. */
public class KrAdsManager {
    public static boolean isIntersReady() {
        TestHooks.enter("isIntersReady");
        return Adverts.isIntersReady();
    }
}
