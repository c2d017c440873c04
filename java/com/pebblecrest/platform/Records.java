package com.pebblecrest.platform;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * What the simulated platform was asked to do: messages, logs, analytics, leaderboards,
 * notifications. Each record keeps the latest CAP entries and drops the oldest, so a long run
 * cannot grow the heap without end.
 */
public final class Records {
    public static final int CAP = 1000;

    /** The latest CAP entries, oldest first. */
    private static final class Latest {
        private final ArrayDeque<Object> entries = new ArrayDeque<>();

        void add(Object entry) {
            if (entries.size() == CAP) entries.removeFirst();
            entries.addLast(entry);
        }

        void clear() {
            entries.clear();
        }

        List<Object> copy() {
            return new ArrayList<>(entries);
        }
    }

    private static final Latest messages = new Latest();
    private static final Latest logs = new Latest();
    private static final Latest events = new Latest();
    private static final Latest scores = new Latest();
    private static final Latest leaderboardsShown = new Latest();
    // By id: a later notification with the same id replaces the earlier one.
    private static final Map<Integer, Object> notifications = new LinkedHashMap<>();
    private static Boolean analyticsEnabled = null;

    private Records() {}

    public static synchronized void message(Object message) {
        messages.add(message);
    }

    public static synchronized void log(String type, String message) {
        logs.add(entry("logType", type, "logMessage", message));
    }

    static synchronized void event(Object name, Object params, Object timed) {
        events.add(entry("eventName", name, "vMap", params, "eventDuration", timed));
    }

    static synchronized void score(Object board, Object score) {
        scores.add(entry("leaderBoardName", board, "score", score));
    }

    static synchronized void leaderboardShown(Object board) {
        leaderboardsShown.add(board);
    }

    static synchronized void analytics(Object enabled) {
        analyticsEnabled = Boolean.TRUE.equals(enabled);
    }

    public static synchronized void notification(String text, int delaySeconds, int id) {
        notifications.remove(id);
        if (notifications.size() == CAP) notifications.remove(notifications.keySet().iterator().next());
        notifications.put(id, entry("text", text, "delay", (long) delaySeconds, "id", (long) id));
    }

    static synchronized void reset() {
        messages.clear();
        logs.clear();
        events.clear();
        scores.clear();
        leaderboardsShown.clear();
        notifications.clear();
        analyticsEnabled = null;
    }

    static synchronized void addTo(Map<String, Object> state) {
        state.put("messages", messages.copy());
        state.put("logs", logs.copy());
        state.put("events", events.copy());
        state.put("scores", scores.copy());
        state.put("leaderboardsShown", leaderboardsShown.copy());
        state.put("notifications", new ArrayList<>(notifications.values()));
        state.put("analyticsEnabled", analyticsEnabled);
    }

    static Map<String, Object> entry(Object... keysAndValues) {
        Map<String, Object> map = new LinkedHashMap<>();
        for (int i = 0; i + 1 < keysAndValues.length; i += 2) map.put((String) keysAndValues[i], keysAndValues[i + 1]);
        return map;
    }
}
