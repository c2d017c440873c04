package com.korvane.ndkwrapper;

import com.pebblecrest.platform.GameThread;
import com.pebblecrest.platform.Json;
import com.pebblecrest.platform.MessageRouter;
import com.pebblecrest.platform.Records;
import com.pebblecrest.platform.TestHooks;
import java.util.LinkedHashMap;
import java.util.Map;

/** The Java end of the message bridge. */
public class AndroidNDKHelper {
    private static final String METHOD = "calling_method_name";
    private static final String PARAMS = "calling_method_params";

    /** One message of native code: {"calling_method_name": text, "calling_method_params": any}. */
    public static void ReceiveCppMessage(String json) {
        TestHooks.enter("ReceiveCppMessage");
        Object parsed = Json.parse(json);
        if (!(parsed instanceof Map)) return;
        Map<?, ?> message = (Map<?, ?>) parsed;
        Records.message(message);
        Object method = message.get(METHOD);
        if (method instanceof String) MessageRouter.route((String) method, message.get(PARAMS));
    }

    /**
     * Reports to the selector `method` of native code on the game thread in a later frame;
     * null params leave the member out.
     */
    public static void SendMessageToNative(String method, Object params) {
        Map<String, Object> message = new LinkedHashMap<>();
        message.put(METHOD, method);
        if (params != null) message.put(PARAMS, params);
        GameThread.post(new Report(Json.write(message)));
    }

    // A plain class rather than a lambda, whose first run would cost the frame of the first
    // report milliseconds to link it.
    private static final class Report implements Runnable {
        private final String text;

        Report(String text) {
            this.text = text;
        }

        @Override
        public void run() {
            CPPNativeCallHandler(text);
        }
    }

    public static native void CPPNativeCallHandler(String json);
}
