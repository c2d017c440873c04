package com.pebblecrest.platform;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.UUID;

/**
 * Runs once when the Java part starts, before the first frame: the first call of a kind costs
 * the JVM milliseconds (classes read from the jar and the runtime, the secure random source
 * seeded), and during play that happens inside a frame, as when the level complete screen asks
 * for its adverts and the first score upload asks for the device id. This takes those costs at
 * start and changes nothing the calls later see: no advert, record, id or file of the app is
 * touched.
 */
public final class WarmUp {
    private static final String[] CLASSES = {
        "com.korvane.lib.KrAdsManager",
        "com.korvane.lib.KrFacebook",
        "com.korvane.lib.KrNotification",
        "com.korvane.lib.KrUtils",
        "com.korvane.ndkwrapper.AndroidNDKHelper",
        "com.korvane.ndkwrapper.AndroidNDKHelper$Report",
        "com.pebblecrest.platform.Adverts",
        "com.pebblecrest.platform.Adverts$IntersFilled",
        "com.pebblecrest.platform.Adverts$RewardFilled",
        "com.pebblecrest.platform.Device",
        "com.pebblecrest.platform.GameThread",
        "com.pebblecrest.platform.MessageRouter",
        "com.pebblecrest.platform.Records",
    };

    private WarmUp() {}

    public static void run() {
        for (String name : CLASSES) {
            try {
                Class.forName(name, true, WarmUp.class.getClassLoader());
            } catch (ClassNotFoundException | LinkageError missing) {
                // the call that needs it reports it
            }
        }
        UUID.randomUUID();  // seeds the source a new device id is drawn from
        storeAndReadBack();
        Map<String, Object> message = new LinkedHashMap<>();
        message.put("calling_method_name", "warmUp");
        message.put("calling_method_params", Json.parse("{\"a\":[1,2.5,true,null,\"\\u00e9\"]}"));
        Json.parse(Json.write(message));
    }

    // The file calls the device id's store makes (a read of a file not made yet, write, atomic
    // rename, read), on files of the system's temporary directory that are removed again.
    private static void storeAndReadBack() {
        Path written = null;
        Path moved = null;
        try {
            readMissing();
            written = Files.createTempFile(temporaryDirectory(), "pebblecrest-warm-up", ".tmp");
            moved = Files.createTempFile(temporaryDirectory(), "pebblecrest-warm-up", ".txt");
            Files.write(written, "warm".getBytes(StandardCharsets.UTF_8));
            Files.move(written, moved, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            new String(Files.readAllBytes(moved), StandardCharsets.UTF_8).trim();
        } catch (IOException | RuntimeException ignored) {
            // a read-only temporary directory only leaves the first real store slower
        } finally {
            deleteQuietly(written);
            deleteQuietly(moved);
        }
    }

    private static Path temporaryDirectory() {
        return Paths.get(System.getProperty("java.io.tmpdir"));
    }

    private static void readMissing() throws IOException {
        Path missing = Files.createTempFile(temporaryDirectory(), "pebblecrest-warm-up", ".txt");
        Files.delete(missing);
        try {
            Files.readAllBytes(missing);
        } catch (NoSuchFileException expected) {
            // what the first start of an install meets
        }
    }

    private static void deleteQuietly(Path path) {
        if (path == null) return;
        try {
            Files.deleteIfExists(path);
        } catch (IOException ignored) {
            // left for the system to clear
        }
    }
}
