package com.wyrmwing.jvmtest;

/** Test-only look into the running game (libjvmprobe, which shares libwyrmwing's engine). */
final class JvmProbe {
    private JvmProbe() {}

    static native long application();

    static native boolean launched();

    /** Only once the game has launched: asking earlier would make the record. */
    static native long gameRecord();

    static native boolean soundOn();

    static native boolean musicOn();

    static native long runningScene();

    static native String runningScreen();

    static native int pendingMainThreadWork();

    /** The folder the game looks for its content in. */
    static native String contentRoot();

    /** The game's own Java-side calls, as the shop and the screens make them. True: the method was found. */
    static native boolean callDoPay(int pack);

    static native boolean callKeyExit();

    /** Whether the game takes the calling thread for its main thread. */
    static native boolean onMainThread();

    /** Names the calling thread, as the observers record it. */
    static native long threadToken();

    /** From now on counts the notification and notes the thread it is heard on. */
    static native void observe(String name);

    static native int heardCount(String name);

    static native long heardOnThread(String name);

    /** Makes an EGL pbuffer context current on this thread; "" or why it could not. */
    static native String makeGlContext(int width, int height);

    /** Destroys the context and makes a new one current; "" or why it could not. */
    static native String recreateGlContext();

    static native int glError();

    /** The surface's pixels as 0xRRGGBB, rows from the top. */
    static native int[] readPixels(int width, int height);

    /** The daily dialog's collect button {x, y, width, height} in design points, or null. */
    static native float[] collectButton();

    /** Opens the gold shop over the running screen, as the character screen does. */
    static native boolean openGoldShop();

    /** The middle of the open shop's button of that tag, in the surface's pixels; null if none. */
    static native float[] goldShopButton(int tag);

    static native int gold();

    /** What the save store holds under the key. */
    static native int savedInt(String key);
}
