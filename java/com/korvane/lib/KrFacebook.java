package com.korvane.lib;

import com.pebblecrest.platform.Device;
import com.pebblecrest.platform.TestHooks;

/** The library's Facebook bridge: its session, shared with KrUtils.isLoggedIn. */
public class KrFacebook {
    public static boolean isLoggedIn() {
        TestHooks.enter("KrFacebook.isLoggedIn");
        return Device.isLoggedIn();
    }
}
