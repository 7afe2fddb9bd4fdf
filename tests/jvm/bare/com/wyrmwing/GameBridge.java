package com.wyrmwing;

/**
 * A Java side that declares the game's native methods and nothing else: no getSoundSet, doPay,
 * keyExit, log or sound methods. The game must run on with its defaults, silent.
 */
public final class GameBridge {
    private GameBridge() {}

    public static native void nativeSetContentRoot(String folder);

    public static native boolean nativeSetSaveDirectory(String folder);

    public static native void nativeRendererInit(int width, int height);

    public static native void nativeSurfaceChanged(int width, int height);

    public static native void nativePaySucceeded();

    public static native void nativePayFailed();

    public static native void nativePaySucceeded(int pack);

    public static native void nativePayFailed(int pack);

    public static native void nativeFrame(double seconds);

    public static native void nativeTouchDown(float x, float y);

    public static native void nativeTouchMove(float x, float y);

    public static native void nativeTouchUp(float x, float y);

    public static native void nativeKeyBack();

    public static native void nativeKeyMenu();

    public static native void nativePause();

    public static native void nativeResume();
}
