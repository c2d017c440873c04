package com.korvane.lib;

import com.pebblecrest.platform.Adverts;
import com.pebblecrest.platform.Device;
import com.pebblecrest.platform.TestHooks;

/** Synchronous questions of the in-house library about the device. */
public class KrUtils {
    public static boolean isAppInstalled(String packageId) {
        TestHooks.enter("isAppInstalled");
        return Device.isAppInstalled(packageId);
    }

    public static boolean isRewardAdReady() {
        TestHooks.enter("isRewardAdReady");
        return Adverts.isRewardReady();
    }

    public static boolean isLoggedIn() {
        TestHooks.enter("isLoggedIn");
        return Device.isLoggedIn();
    }

    public static boolean isNetworkAvailable() {
        TestHooks.enter("isNetworkAvailable");
        return Device.isNetworkAvailable();
    }

    public static String getDeviceId() {
        TestHooks.enter("getDeviceId");
        return Device.deviceId();
    }
}
