package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.passed;

import com.wyrmwing.GameBridge;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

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
        Path thrown = Files.createTempFile("wyrmwing-jvm-bare", ".log");
        try {
            // The child JVM logs every exception it raises, to count the failed method lookups.
            output = Checks.runChild(List.of("-Xlog:exceptions=info:file=" + thrown), BareDriver.class, "--game", args);
            check(output.contains("ok: the game ran without the Java side's methods"), "the game run did not finish");
            check(output.contains("getSoundSet = 1"), "no \"getSoundSet = 1\" line on standard error");
            check(output.contains("getLanguage = en"), "no \"getLanguage = en\" line without getLanguage");
            check(output.contains("Android- KeyBackClicked!"), "no \"Android- KeyBackClicked!\" line on standard error");
            check(!output.contains("NoSuchMethodError"), "a missing method's lookup error escaped");
            check(!output.contains(" threw "), "a call to the Java side threw");
            Map<String, Integer> lookups = missingMethodLookups(Files.readAllLines(thrown));
            check(lookups.containsKey("playEffect"), "no failed lookup of playEffect in the exception log: " + lookups);
            lookups.forEach((method, times) ->
                    check(times == 1, "GameBridge." + method + " was looked up " + times + " times, not once"));
            System.out.print(output);
            passed("log lines went to standard error without GameBridge.log");
            passed("each missing method was looked up once: " + lookups.keySet());
        } catch (Checks.Failure failure) {
            System.err.println("--- the game's run ---");
            System.err.print(output);
            System.err.println("FAILED: " + failure.getMessage());
            System.exit(1);
        } finally {
            Files.deleteIfExists(thrown);
        }
    }

    // How often a lookup of each GameBridge method raised NoSuchMethodError, from the JVM's exception
    // log: "...NoSuchMethodError'{0x...}: static Lcom/wyrmwing/GameBridge;.playEffect(Ljava/lang/String;)V>"
    // or, for some lookups, the bare name "...NoSuchMethodError'{0x...}: keyExit>". The JVM's own
    // lookups of its method handles name other classes and are left out.
    private static final Pattern MISSING = Pattern.compile(
            "NoSuchMethodError'\\{[^}]*\\}: (?:static Lcom/wyrmwing/GameBridge;\\.)?([A-Za-z]+)[(>]");

    private static Map<String, Integer> missingMethodLookups(List<String> lines) {
        Map<String, Integer> times = new TreeMap<>();
        for (String line : lines) {
            Matcher m = MISSING.matcher(line);
            if (m.find()) times.merge(m.group(1), 1, Integer::sum);
        }
        return times;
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
