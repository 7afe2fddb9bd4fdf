package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.passed;

import com.wyrmwing.GameBridge;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The game against a Java side without getSoundSet, doPay, keyExit, log and the sound methods. The game itself runs in
 * a child JVM so that its log, which has nowhere to go but standard error, can be read here.
 * Arguments: the path of libwyrmwing, of the test probe, and the content root.
 */
public final class BareDriver {
    private static final List<String> SOUND_REQUESTS = List.of("preloadEffect", "playEffect", "stopEffects",
            "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "setMusicVolume", "setEffectsVolume");

    private BareDriver() {}

    public static void main(String[] args) throws Exception {
        if (args.length == 4 && args[0].equals("--game")) {
            runGame(args[1], args[2], args[3]);
            return;
        }
        if (args.length != 3) {
            System.err.println("usage: BareDriver LIBWYRMWING LIBJVMPROBE CONTENT_ROOT");
            System.exit(2);
        }
        String output = "";
        try {
            output = Checks.runChild(BareDriver.class, "--game", args);
            check(output.contains("ok: the game ran without the Java side's methods"), "the game run did not finish");
            check(output.contains("getSoundSet = 1"), "no \"getSoundSet = 1\" line on standard error");
            check(output.contains("Android- KeyBackClicked!"), "no \"Android- KeyBackClicked!\" line on standard error");
            check(!output.contains("NoSuchMethodError"), "a missing method's lookup error escaped");
            check(!output.contains(" threw "), "a call to the Java side threw");
            System.out.print(output);
            passed("log lines went to standard error without GameBridge.log");
        } catch (Checks.Failure failure) {
            System.err.println("--- the game's run ---");
            System.err.print(output);
            System.err.println("FAILED: " + failure.getMessage());
            System.exit(1);
        }
    }

    private static void runGame(String library, String probe, String content) throws Exception {
        Path saves = Files.createTempDirectory("wyrmwing-jvm-bare");
        boolean ok = false;
        try {
            Checks.load(library, probe);
            GameBridge.nativeSetContentRoot(content);
            check(GameBridge.nativeSetSaveDirectory(saves.toString()), "no save store in " + saves);
            GameBridge.nativeRendererInit(1067, 640);
            check(JvmProbe.launched(), "the first renderer init did not launch the game");
            check(JvmProbe.soundOn() && JvmProbe.musicOn(), "sound or music is off without getSoundSet");
            check(!JvmProbe.callDoPay(4), "doPay was reported found");
            check(!JvmProbe.callKeyExit(), "keyExit was reported found");
            Checks.frames(60);
            GameBridge.nativeKeyBack();
            Checks.frames(60);
            // The sound methods are missing too: the menu music, every other request, the background
            // and the way back pass in silence.
            for (String op : SOUND_REQUESTS)
                check(SoundProbe.request(op, "sound/click.wav", true, 0.5f), "the audio has no " + op);
            SoundProbe.burst("sound/mon_die.wav", 200);
            GameBridge.nativePause();
            GameBridge.nativeResume();
            Checks.frames(10);
            check("QM_Menu".equals(JvmProbe.runningScreen()), "the running screen is " + JvmProbe.runningScreen());
            System.out.println("ok: the game ran without the Java side's methods");
            ok = true;
        } catch (Checks.Failure failure) {
            System.out.println("FAILED: " + failure.getMessage());
        } finally {
            Checks.deleteTree(saves);
        }
        if (!ok) System.exit(1);
    }
}
