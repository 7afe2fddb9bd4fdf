package com.wyrmwing.jvmtest;

/** Test-only: one request to the game's audio, as a screen would make it (libjvmprobe). */
final class SoundProbe {
    private SoundProbe() {}

    /** False when the audio has no such operation. The name, flag and volume go where the operation takes them. */
    static native boolean request(String op, String name, boolean flag, float volume);

    /** Plays the effect this many times within one native call, as a frame full of hits does. */
    static native void burst(String name, int times);
}
