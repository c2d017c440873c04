package com.pebblecrest.platform;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * Reports of the Java part wait here until native code pumps them on the game thread, at the
 * start of a later frame. Each post asks native code for a pump; a pump runs what was queued
 * before it began, so a report posted by a running report waits for the next frame.
 */
public final class GameThread {
    private static final ArrayDeque<Runnable> queue = new ArrayDeque<>();

    private GameThread() {}

    public static void post(Runnable report) {
        synchronized (queue) {
            queue.add(report);
        }
        try {
            requestPump();
        } catch (UnsatisfiedLinkError unbound) {
            Records.log("warning", "no native pump: reports wait");
        }
    }

    public static void pump() {
        List<Runnable> batch;
        synchronized (queue) {
            batch = new ArrayList<>(queue);
            queue.clear();
        }
        for (Runnable report : batch) {
            try {
                report.run();
            } catch (RuntimeException failed) {
                Records.log("error", "report failed: " + failed);
            }
        }
    }

    public static int pending() {
        synchronized (queue) {
            return queue.size();
        }
    }

    static void reset() {
        synchronized (queue) {
            queue.clear();
        }
    }

    private static native void requestPump();
}
