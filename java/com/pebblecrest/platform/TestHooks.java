package com.pebblecrest.platform;

import com.korvane.ndkwrapper.AndroidNDKHelper;
import java.lang.management.ManagementFactory;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;

/**
 * Static hooks for native tests: they reset the simulated platform, set readiness, outcomes and
 * ids, queue reports and read back what arrived (as one JSON object, see state()).
 */
public final class TestHooks {
    private static final Set<String> failNext = new HashSet<>();

    private TestHooks() {}

    /** Forgets everything; the Java part then stores its files in dataDir. */
    public static void reset(String dataDir) {
        synchronized (failNext) {
            failNext.clear();
        }
        GameThread.reset();
        Adverts.reset();
        Records.reset();
        Device.reset(dataDir);
    }

    /** Everything recorded and simulated, as one JSON object. */
    public static String state() {
        Map<String, Object> state = new LinkedHashMap<>();
        Records.addTo(state);
        Adverts.addTo(state);
        Device.addTo(state);
        state.put("pendingReports", (long) GameThread.pending());
        return Json.write(state);
    }

    public static void setIntersReady(boolean ready) {
        Adverts.setIntersReady(ready);
    }

    public static void setRewardReady(boolean ready) {
        Adverts.setRewardReady(ready);
    }

    /** Whether a load fills the slot (no fill: the advert stays not ready). */
    public static void setFill(boolean inters, boolean reward) {
        Adverts.setFill(inters, reward);
    }

    public static void setRewardOutcome(boolean complete, int rewardValue) {
        Adverts.setRewardOutcome(complete, rewardValue);
    }

    public static void setAppInstalled(String packageId, boolean installed) {
        Device.setInstalled(packageId, installed);
    }

    public static void setLoggedIn(boolean loggedIn) {
        Device.setLoggedIn(loggedIn);
    }

    public static void setNetworkAvailable(boolean available) {
        Device.setNetworkAvailable(available);
    }

    public static void setDeviceId(String id) {
        Device.setDeviceId(id);
    }

    /** Queues a report of the selector `method` with the parameters given as JSON ("" for none). */
    public static void queueReport(String method, String paramsJson) {
        Object params = paramsJson == null || paramsJson.isEmpty() ? null : Json.parse(paramsJson);
        AndroidNDKHelper.SendMessageToNative(method, params);
    }

    /** How many classes the JVM has loaded so far. */
    public static int loadedClasses() {
        return (int) ManagementFactory.getClassLoadingMXBean().getTotalLoadedClassCount();
    }

    /** The next call of the named static method throws an IllegalStateException. */
    public static void failNext(String method) {
        synchronized (failNext) {
            failNext.add(method);
        }
    }

    /** Called first by every static method native code reaches. */
    public static void enter(String method) {
        boolean fail;
        synchronized (failNext) {
            fail = failNext.remove(method);
        }
        if (fail) throw new IllegalStateException("failure asked for by a test: " + method);
    }
}
