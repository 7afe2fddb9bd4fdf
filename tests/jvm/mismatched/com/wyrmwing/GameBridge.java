package com.wyrmwing;

/**
 * A Java side one of whose native methods does not match the library: nativeKeyMenu returns a
 * value. The library must refuse to load, naming the method, and keep nothing.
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

    public static native boolean nativeKeyMenu();

    public static native void nativePause();

    public static native void nativeResume();
}
