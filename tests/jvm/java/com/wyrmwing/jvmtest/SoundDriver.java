package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.checkEqual;
import static com.wyrmwing.jvmtest.Checks.passed;

import com.wyrmwing.GameBridge;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * The game's sound as the Java side hears it: GameBridge's sound methods with a recording player,
 * through the menu music, a tap, the background and the way back. Arguments: the path of
 * libwyrmwing, of the test probe, and the content root.
 */
public final class SoundDriver {
    // A surface of the design size: a design point (origin bottom left) is one pixel.
    private static final int WIDTH = 1067;
    private static final int HEIGHT = 640;
    private static final String MENU_MUSIC = "playMusic sound/game_bg0.wav loop";
    private static final String CLICK = "playEffect sound/click.wav";

    private final List<String> log = Collections.synchronizedList(new ArrayList<>());
    private final List<String> heard = Collections.synchronizedList(new ArrayList<>());

    /** Writes down every sound request that reaches the Java side. */
    private class Recorder implements GameBridge.Sound {
        @Override
        public void preloadEffect(String name) {
            heard.add("preloadEffect " + name);
        }

        @Override
        public void playEffect(String name) {
            heard.add("playEffect " + name);
        }

        @Override
        public void stopEffects() {
            heard.add("stopEffects");
        }

        @Override
        public void playMusic(String name, boolean loop) {
            heard.add("playMusic " + name + (loop ? " loop" : " once"));
        }

        @Override
        public void stopMusic(boolean release) {
            heard.add(release ? "stopMusic release" : "stopMusic keep");
        }

        @Override
        public void pauseMusic() {
            heard.add("pauseMusic");
        }

        @Override
        public void resumeMusic() {
            heard.add("resumeMusic");
        }

        @Override
        public void setMusicVolume(float volume) {
            heard.add("setMusicVolume " + volume);
        }

        @Override
        public void setEffectsVolume(float volume) {
            heard.add("setEffectsVolume " + volume);
        }
    }

    private record Request(String op, String name, boolean flag, float volume, String expected) {}

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: SoundDriver LIBWYRMWING LIBJVMPROBE CONTENT_ROOT");
            System.exit(2);
        }
        Path saves = Files.createTempDirectory("wyrmwing-jvm-sound");
        SoundDriver driver = new SoundDriver();
        boolean ok = false;
        try {
            driver.run(args[0], args[1], args[2], saves);
            ok = true;
        } catch (Checks.Failure failure) {
            System.err.println("FAILED: " + failure.getMessage());
            driver.printRecords();
        } finally {
            Checks.deleteTree(saves);
        }
        if (!ok) System.exit(1);
        System.out.println("all JVM sound checks passed");
    }

    private void run(String library, String probe, String content, Path saves) {
        GameBridge.logListener = log::add;
        GameBridge.soundOn = true;
        GameBridge.sound = new Recorder();
        Checks.load(library, probe);
        GameBridge.nativeSetContentRoot(content);
        check(GameBridge.nativeSetSaveDirectory(saves.toString()), "no save store in " + saves);

        theMenuMusicStartsWithTheGame();
        aTapOnStartClicks();
        theBackgroundSilencesTheGame();
        everyRequestCrosses();
        whatTheSoundPlayerThrowsIsLogged();
    }

    private void theMenuMusicStartsWithTheGame() {
        GameBridge.nativeRendererInit(WIDTH, HEIGHT);
        check(JvmProbe.launched(), "the first renderer init did not launch the game");
        checkEqual(1, heard(MENU_MUSIC), "\"" + MENU_MUSIC + "\" requests at launch");
        checkEqual(1, heard("preloadEffect sound/click.wav"), "preloads of the click");
        synchronized (heard) {
            for (String request : heard) {
                check(request.equals(MENU_MUSIC) || request.startsWith("preloadEffect sound/"),
                        "unexpected at launch: " + request);
            }
        }
        passed("the main menu started its music, looping, and preloaded its effects");
    }

    private void aTapOnStartClicks() {
        Checks.frames(30);
        // The first day's reward covers the menu: collect it first (its button's middle, in design points).
        tap(539, 175);
        Checks.frames(5);
        checkEqual(1, count("getReward"), "\"getReward\" lines after the tap on the collect button");
        checkEqual(0, heard(CLICK), "clicks before the tap on Start");
        tap(533, 56);
        checkEqual(1, count("menuRole"), "\"menuRole\" lines after the tap on Start");
        checkEqual(1, heard(CLICK), "\"" + CLICK + "\" requests after the tap on Start");
        Checks.frames(60);
        passed("the tap on Start played the click");
    }

    private void theBackgroundSilencesTheGame() {
        int mark = heard.size();
        GameBridge.nativePause();
        check(since(mark).equals(List.of("pauseMusic", "stopEffects")),
                "in the background the Java side heard " + since(mark));
        mark = heard.size();
        GameBridge.nativeResume();
        check(since(mark).equals(List.of("resumeMusic")), "back in the foreground the Java side heard " + since(mark));
        Checks.frames(5);
        passed("the music paused and the effects stopped in the background; the music resumed on return");
    }

    private void everyRequestCrosses() {
        List<Request> requests = List.of(
                new Request("preloadEffect", "sound/get_coin.wav", false, 0, "preloadEffect sound/get_coin.wav"),
                new Request("playEffect", "sound/caf\u00e9.wav", false, 0, "playEffect sound/caf\u00e9.wav"),
                new Request("stopEffects", "", false, 0, "stopEffects"),
                new Request("playMusic", "sound/result.wav", false, 0, "playMusic sound/result.wav once"),
                new Request("playMusic", "sound/game_bg1.wav", true, 0, "playMusic sound/game_bg1.wav loop"),
                new Request("pauseMusic", "", false, 0, "pauseMusic"),
                new Request("resumeMusic", "", false, 0, "resumeMusic"),
                new Request("stopMusic", "", false, 0, "stopMusic keep"),
                new Request("stopMusic", "", true, 0, "stopMusic release"),
                new Request("setMusicVolume", "", false, 0.25f, "setMusicVolume 0.25"),
                new Request("setEffectsVolume", "", false, 0.75f, "setEffectsVolume 0.75"),
                new Request("setEffectsVolume", "", false, 2f, "setEffectsVolume 1.0"));
        for (Request r : requests) {
            int mark = heard.size();
            check(SoundProbe.request(r.op(), r.name(), r.flag(), r.volume()), "the audio has no " + r.op());
            check(since(mark).equals(List.of(r.expected())),
                    r.op() + " reached the Java side as " + since(mark) + ", not [" + r.expected() + "]");
        }
        // A frame full of hits: every effect arrives, and nothing piles up in the native frame.
        SoundProbe.burst("sound/mon_die.wav", 200);
        checkEqual(200, heard("playEffect sound/mon_die.wav"), "effects heard from one burst of 200");
        // A path from outside the content never reaches the Java side.
        int mark = heard.size();
        check(SoundProbe.request("playEffect", "/etc/hosts", false, 0), "the audio has no playEffect");
        check(since(mark).isEmpty(), "a path reached the Java side: " + since(mark));
        checkEqual(1, count("not a content name"), "lines refusing the path");
        passed("every kind of sound request reached the Java side with its name, flag or volume");
    }

    private void whatTheSoundPlayerThrowsIsLogged() {
        GameBridge.sound = new Recorder() {
            @Override
            public void playEffect(String name) {
                throw new IllegalStateException("sound pool released");
            }
        };
        // Returning at all shows the exception was cleared: a pending one would surface here.
        check(SoundProbe.request("playEffect", "sound/click.wav", false, 0), "the audio has no playEffect");
        checkEqual(1, count("GameBridge.playEffect threw java.lang.IllegalStateException"),
                "lines for the exception GameBridge.playEffect threw");
        Checks.frames(5);
        GameBridge.sound = new Recorder();
        int mark = heard.size();
        check(SoundProbe.request("playEffect", "sound/click.wav", false, 0), "the audio has no playEffect");
        check(since(mark).equals(List.of(CLICK)), "after the throw the Java side heard " + since(mark));
        passed("an exception from the sound player was cleared and logged, and sound went on");
    }

    private static void tap(float x, float y) {
        GameBridge.nativeTouchDown(x, HEIGHT - y);
        GameBridge.nativeTouchUp(x, HEIGHT - y);
    }

    private List<String> since(int mark) {
        synchronized (heard) {
            return new ArrayList<>(heard.subList(mark, heard.size()));
        }
    }

    private int heard(String request) {
        synchronized (heard) {
            return Collections.frequency(heard, request);
        }
    }

    private int count(String text) {
        synchronized (log) {
            return (int) log.stream().filter(line -> line.contains(text)).count();
        }
    }

    private void printRecords() {
        synchronized (heard) {
            System.err.println("--- what the Java side heard (" + heard.size() + " requests) ---");
            for (String request : heard) System.err.println(request);
        }
        synchronized (log) {
            System.err.println("--- the game's log (" + log.size() + " lines) ---");
            for (String line : log) System.err.println(line);
        }
    }
}
