package com.korvane.lib;

import com.pebblecrest.platform.Records;
import com.pebblecrest.platform.TestHooks;

/** Local notifications; a later one with the same id replaces the earlier. */
public class KrNotification {
    public static void showNotification(String text, int delaySeconds, int id) {
        TestHooks.enter("showNotification");
        Records.notification(text, delaySeconds, id);
    }
}
