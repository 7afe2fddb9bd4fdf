package com.wyrmwing;

/**
 * The Java side of the game's native library, libwyrmwing.
 *
 * <p>The activity loads the library ({@code System.loadLibrary("wyrmwing")}), sets the fields below
 * and drives the game through the native methods from its GL thread. The library calls back the
 * static methods {@code getSoundSet}, {@code getLanguage}, {@code doPay}, {@code payCredited}, {@code payRestore},
 * {@code keyExit}, {@code log} and the sound methods on that same thread.
 */
public final class GameBridge {
    /**
     * Takes payment for a pack (0 to 9). Like every real payment service it keeps an approval until
     * the game has credited it: answer later, from any thread, with {@link #nativePaySucceeded(int)}
     * or {@link #nativePayFailed(int)}, and consume the purchase only in {@link #credited}. An
     * approval not yet credited when the app ends is delivered again, with nativePaySucceeded(pack),
     * at the next start. A service that never answers leaves the shop waiting.
     */
    public interface PaymentService {
        void pay(int pack);

        /**
         * The game has credited the approval of the pack and saved it: consume the purchase now.
         * Until this call the approval must survive the app's death and come again at the next start.
         */
        default void credited(int pack) {}

        /**
         * The game asked for this pack in an earlier run and heard no answer. Answer it once more:
         * nativePaySucceeded(pack) for a purchase you hold unconsumed, nativePayFailed(pack) when there
         * is no such purchase. A service that keeps no approvals has none, so this one declines.
         */
        default void restore(int pack) {
            answerLater(() -> nativePayFailed(pack));
        }
    }

    /** Receives every line the game logs. It runs under the game's log lock: no calls back into the game. */
    public interface LogListener {
        void line(String text);
    }

    /**
     * Plays the game's sound. Names are content names ("sound/click.wav"), inside the content pack's
     * "hd" folder; volumes run from 0 to 1. {@code PlatformSound} is the app's, on the platform's
     * sound pool and media player.
     */
    public interface Sound {
        void preloadEffect(String name);

        void playEffect(String name);

        /** Cuts every effect that is playing. */
        void stopEffects();

        /** Replaces whatever music plays. */
        void playMusic(String name, boolean loop);

        /** Release: the track is not wanted again soon, so its player can go. */
        void stopMusic(boolean release);

        void pauseMusic();

        /** Carries on with paused music; stopped music stays stopped. */
        void resumeMusic();

        void setMusicVolume(float volume);

        void setEffectsVolume(float volume);
    }

    /** The player's sound preference, read once when the game starts: music and effects together. */
    public static volatile boolean soundOn = true;

    /**
     * The player's language for the game's texts, read once when the game starts: "zh" (or a Chinese
     * locale such as "zh_CN") for Chinese, anything else for English. With none, the device's own.
     */
    public static volatile String language;

    /** Where payments go; with none, every payment fails. */
    public static volatile PaymentService paymentService;

    /** Handed the Back key on the main menu and the character screen; the app decides about leaving. */
    public static volatile Runnable exitHandler;

    /** Where the game's log lines go (logcat, say); with none, standard error. */
    public static volatile LogListener logListener;

    /** What plays the game's sound; with none, the game is silent. */
    public static volatile Sound sound;

    private GameBridge() {}

    // Called by the library, which finds them by name and signature: keep them when shrinking the app.

    static boolean getSoundSet() {
        return soundOn;
    }

    static String getLanguage() {
        String chosen = language;
        return chosen != null ? chosen : java.util.Locale.getDefault().toString();
    }

    static void doPay(int pack) {
        PaymentService service = paymentService;
        if (service != null) service.pay(pack);
        else answerLater(() -> nativePayFailed(pack));
    }

    static void payCredited(int pack) {
        PaymentService service = paymentService;
        if (service != null) service.credited(pack);
    }

    static void payRestore(int pack) {
        PaymentService service = paymentService;
        if (service != null) service.restore(pack);
        else answerLater(() -> nativePayFailed(pack));
    }

    // Answered from another thread, as a real service would: the game is still inside its call.
    private static void answerLater(Runnable answer) {
        Thread thread = new Thread(answer, "wyrmwing-payment-answer");
        thread.setDaemon(true);
        thread.start();
    }

    static void keyExit() {
        Runnable handler = exitHandler;
        if (handler != null) handler.run();
    }

    static void log(String text) {
        LogListener listener = logListener;
        if (listener != null) listener.line(text);
        else System.err.println(text);
    }

    static void preloadEffect(String name) {
        Sound s = sound;
        if (s != null) s.preloadEffect(name);
    }

    static void playEffect(String name) {
        Sound s = sound;
        if (s != null) s.playEffect(name);
    }

    static void stopEffects() {
        Sound s = sound;
        if (s != null) s.stopEffects();
    }

    static void playMusic(String name, boolean loop) {
        Sound s = sound;
        if (s != null) s.playMusic(name, loop);
    }

    static void stopMusic(boolean release) {
        Sound s = sound;
        if (s != null) s.stopMusic(release);
    }

    static void pauseMusic() {
        Sound s = sound;
        if (s != null) s.pauseMusic();
    }

    static void resumeMusic() {
        Sound s = sound;
        if (s != null) s.resumeMusic();
    }

    static void setMusicVolume(float volume) {
        Sound s = sound;
        if (s != null) s.setMusicVolume(volume);
    }

    static void setEffectsVolume(float volume) {
        Sound s = sound;
        if (s != null) s.setEffectsVolume(volume);
    }

    // The game. Call these on the GL thread, except the two payment answers, which any thread may give:
    // the game refuses (and logs) a call from another thread.

    /**
     * The folder that holds the content pack's "hd" folder; before the first nativeRendererInit.
     * Later, or holding a NUL character, it is refused.
     */
    public static native void nativeSetContentRoot(String folder);

    /**
     * Opens the saved progress in the folder, an absolute path; before the first nativeRendererInit.
     * False: no saves (an empty or relative folder is refused, and so is any after the start or one
     * holding a NUL character).
     */
    public static native boolean nativeSetSaveDirectory(String folder);

    /**
     * The GL surface was made, in pixels. The first call starts the game; a later one (the context was
     * lost in the background) reloads its textures and changes nothing else. The calling thread is
     * the game's thread from now on: a recreated activity may bring a new GL thread.
     */
    public static native void nativeRendererInit(int width, int height);

    /** The GL surface has this size in pixels now (after every nativeRendererInit too): the game
     * letterboxes its 1067 × 640 area into it. */
    public static native void nativeSurfaceChanged(int width, int height);

    /** The approval of the payment pending, whichever pack it is for; prefer the one that names it. */
    public static native void nativePaySucceeded();

    /** The decline or cancellation of the payment pending; prefer the one that names its pack. */
    public static native void nativePayFailed();

    /**
     * The payment of the pack was approved (again, at a start, for an approval not yet credited).
     * The game credits it once, saves it, then calls {@link PaymentService#credited}; an approval of a
     * pack it credited before is only acknowledged.
     */
    public static native void nativePaySucceeded(int pack);

    /** The payment of the pack was declined or cancelled, or there is no such purchase. */
    public static native void nativePayFailed(int pack);

    /** One frame, seconds since the last. */
    public static native void nativeFrame(double seconds);

    /** One finger, in the surface's pixels (origin top left); the game maps them into its letterboxed area. */
    public static native void nativeTouchDown(float x, float y);

    public static native void nativeTouchMove(float x, float y);

    public static native void nativeTouchUp(float x, float y);

    public static native void nativeKeyBack();

    public static native void nativeKeyMenu();

    /** The app went to the background: the game's frames stop and its sound pauses until nativeResume. */
    public static native void nativePause();

    public static native void nativeResume();
}
