package com.pebblecrest.platform;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;
import java.util.UUID;

/**
 * The simulated device: its id (made once per install and kept in a file of the data directory
 * native code names), the installed apps, the social-network session and the connection.
 */
public final class Device {
    static final String ID_FILE = "device_id.txt";

    private static String dataDir = "";
    private static String deviceId;
    private static final Set<String> installedApps = new HashSet<>();
    private static boolean loggedIn;
    private static boolean networkAvailable = true;

    private Device() {}

    /** Where the Java part keeps what it stores; native code passes its writable directory. */
    public static synchronized void setDataDir(String dir) {
        dataDir = dir == null ? "" : dir;
        deviceId = null;
    }

    public static synchronized String deviceId() {
        if (deviceId == null) deviceId = readId();
        if (deviceId == null) {
            deviceId = UUID.randomUUID().toString();
            storeId(deviceId);
        }
        return deviceId;
    }

    static synchronized void setDeviceId(String id) {
        deviceId = id;
        storeId(id);
    }

    private static String readId() {
        if (dataDir.isEmpty()) return null;
        try {
            String id = new String(Files.readAllBytes(Paths.get(dataDir, ID_FILE)), StandardCharsets.UTF_8).trim();
            return id.isEmpty() ? null : id;
        } catch (IOException missing) {
            return null;
        }
    }

    // Written to a temporary file first and renamed over the old one, so an interrupted write
    // never leaves a broken id behind.
    private static void storeId(String id) {
        if (dataDir.isEmpty()) return;
        try {
            Path target = Paths.get(dataDir, ID_FILE);
            Path temporary = Paths.get(dataDir, ID_FILE + ".tmp");
            Files.write(temporary, id.getBytes(StandardCharsets.UTF_8));
            Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException failed) {
            Records.log("warning", "device id not stored");
        }
    }

    public static synchronized boolean isAppInstalled(String packageId) {
        return packageId != null && installedApps.contains(packageId);
    }

    public static synchronized boolean isLoggedIn() {
        return loggedIn;
    }

    public static synchronized boolean isNetworkAvailable() {
        return networkAvailable;
    }

    static synchronized void setInstalled(String packageId, boolean installed) {
        if (installed) installedApps.add(packageId);
        else installedApps.remove(packageId);
    }

    static synchronized void setLoggedIn(boolean on) {
        loggedIn = on;
    }

    static synchronized void setNetworkAvailable(boolean on) {
        networkAvailable = on;
    }

    static synchronized void reset(String dir) {
        setDataDir(dir);
        installedApps.clear();
        loggedIn = false;
        networkAvailable = true;
    }

    static synchronized void addTo(Map<String, Object> state) {
        state.put("deviceId", deviceId);
        state.put("loggedIn", loggedIn);
        state.put("networkAvailable", networkAvailable);
    }
}
