package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.checkEqual;
import static com.wyrmwing.jvmtest.Checks.passed;

import com.wyrmwing.GameBridge;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.BooleanSupplier;

/**
 * Starts the game in this JVM through GameBridge, as an activity would, and checks what crosses
 * JNI. Arguments: the path of libwyrmwing, of the test probe, and the content root.
 */
public final class Driver {
    private final List<String> log = Collections.synchronizedList(new ArrayList<>());
    private final AtomicInteger exits = new AtomicInteger();
    private final List<Integer> packs = Collections.synchronizedList(new ArrayList<>());

    private record Answer(String note, String entry, Runnable call) {}

    private record Thrower(String method, Runnable install, BooleanSupplier call) {}

    /** A call the game takes only on its own thread. */
    private record GameThreadCall(String entry, Runnable call) {}

    /** Where a payment answer comes from once the surface lives on a new GL thread. */
    private enum Payer { OLD_GL_THREAD, FRESH_THREAD, NEW_GL_THREAD }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: Driver LIBWYRMWING LIBJVMPROBE CONTENT_ROOT");
            System.exit(2);
        }
        Path scratch = Files.createTempDirectory("wyrmwing-jvm");
        Driver driver = new Driver();
        boolean ok = false;
        try {
            driver.run(args[0], args[1], args[2], scratch);
            ok = true;
        } catch (Checks.Failure failure) {
            System.err.println("FAILED: " + failure.getMessage());
            driver.printLog();
        } finally {
            Checks.deleteTree(scratch);
        }
        if (!ok) System.exit(1);
        System.out.println("all JVM bridge checks passed");
    }

    private void run(String library, String probe, String content, Path scratch) throws Exception {
        GameBridge.logListener = log::add;
        GameBridge.exitHandler = exits::incrementAndGet;
        GameBridge.soundOn = false;
        GameBridge.language = "zh_CN";

        Checks.load(library, probe);
        check(JvmProbe.application() == 0, "the application object exists before the first renderer init");

        launches(content, scratch);
        survivesASecondRendererInit();
        backOnTheMainMenuReachesKeyExit();
        paymentAnswersReachTheMainThreadAtTheNextFrame();
        doPayReachesThePaymentService();
        throwsFromJavaAreClearedAndLogged();
        theBackgroundHoldsNotifications();

        // Bound like every other native; a tap where the main menu has nothing.
        GameBridge.nativeTouchDown(1, 1);
        GameBridge.nativeTouchMove(2, 2);
        GameBridge.nativeTouchUp(2, 2);
        Checks.frames(30);
        checkEqual(0, count("QM_Menu:exit"), "times the main menu was left (its exit line)");
        check("QM_Menu".equals(JvmProbe.runningScreen()), "the running screen is " + JvmProbe.runningScreen());
        passed("the main menu ran throughout");

        paymentAnswersFollowTheNewGlThread();
        theShopsPaymentGoesOutThroughDoPayAndTheGoldIsSaved();
        callsFromAnotherThreadAreRefused();
        foldersGivenAfterTheStartAreRefused(content, scratch);
    }

    private void launches(String content, Path scratch) {
        check(!GameBridge.nativeSetSaveDirectory(null), "a null save directory was accepted");
        checkEqual(1, count("nativeSetSaveDirectory: no folder given"), "lines for the null save directory");
        // Empty or relative: the saves would land wherever the process happens to run.
        for (String refused : List.of("", "saves", "./saves", "../saves")) {
            check(!GameBridge.nativeSetSaveDirectory(refused), "the save directory \"" + refused + "\" was accepted");
            checkEqual(1, count("save directory refused, not an absolute path: \"" + refused + "\""),
                    "lines naming the refused save directory \"" + refused + "\"");
        }
        check(!Files.exists(Path.of("wyrmwing.db")) && !Files.exists(Path.of("saves")),
                "a refused save directory left a store in the current directory");

        // Paths and log lines cross as UTF-8, characters beyond 16 bits included.
        boolean utf8Names = "UTF-8".equalsIgnoreCase(System.getProperty("sun.jnu.encoding"));
        String name = utf8Names ? "saves \uD83D\uDC09 é" : "saves";
        Path blocked = scratch.resolve("blocker");
        try {
            Files.writeString(blocked, "a file where a folder is wanted", StandardCharsets.UTF_8);
        } catch (java.io.IOException e) {
            throw new Checks.Failure("cannot write " + blocked + ": " + e);
        }
        String unusable = blocked.resolve("\uD83D\uDC09").toString();
        check(!GameBridge.nativeSetSaveDirectory(unusable), "a save directory inside a file was accepted");
        checkEqual(1, count("no save store at " + unusable + "/wyrmwing.db"), "log lines naming the unusable folder");

        // A NUL byte would cut the path short where it is handed on: the store would open elsewhere.
        String cut = scratch.resolve("cut").toString();
        check(!GameBridge.nativeSetSaveDirectory(cut + "\u0000/saves"), "a save directory holding a NUL was accepted");
        checkEqual(1, count("save directory refused, it holds a NUL byte: \"" + cut + "\""),
                "lines for the save directory holding a NUL");
        GameBridge.nativeSetContentRoot(content + "\u0000/elsewhere");
        checkEqual(1, count("content root refused, it holds a NUL byte: \"" + content + "\""),
                "lines for the content root holding a NUL");
        check(!Files.exists(Path.of(cut)), "a save directory holding a NUL made a store at " + cut);

        // A folder holding none of the pack's files is not the game's pack: the start is refused, and
        // the right folder can still be given.
        Path strange = scratch.resolve("strange");
        try {
            Files.createDirectories(strange.resolve("hd"));
            Files.copy(Path.of(content, "hd", "manifest.json"), strange.resolve("hd/manifest.json"));
        } catch (java.io.IOException e) {
            throw new Checks.Failure("cannot make the strange pack: " + e);
        }
        GameBridge.nativeSetContentRoot(strange.toString());
        GameBridge.nativeRendererInit(1280, 720);
        check(!JvmProbe.launched(), "the game started on a folder holding none of the pack's files");
        checkEqual(1, count("content pack refused: " + strange.resolve("hd") + " holds none of the"),
                "lines refusing the strange pack");

        Path saves = scratch.resolve(name);
        GameBridge.nativeSetContentRoot(content);
        check(GameBridge.nativeSetSaveDirectory(saves.toString()), "no save store in " + saves);
        GameBridge.nativeRendererInit(1280, 720);
        check(JvmProbe.launched(), "the first renderer init did not launch the game");
        check(JvmProbe.application() != 0, "no application object after the first renderer init");
        checkEqual(1, count("getSoundSet = 0"), "\"getSoundSet = 0\" lines with the sound preference off");
        checkEqual(1, count("getSoundSet ="), "\"getSoundSet\" lines (one per game-state record)");
        checkEqual(1, count("getLanguage = zh"), "\"getLanguage = zh\" lines with a Chinese locale");
        check(!JvmProbe.soundOn() && !JvmProbe.musicOn(), "sound or music is on with the preference off");
        check("QM_Menu".equals(JvmProbe.runningScreen()), "the first screen is " + JvmProbe.runningScreen());
        Checks.frames(30);
        check(Files.exists(saves.resolve("wyrmwing.db")), "no wyrmwing.db in " + saves);
        passed("the first renderer init launched the main menu with the Java side's sound preference");
    }

    private void survivesASecondRendererInit() {
        long app = JvmProbe.application();
        long record = JvmProbe.gameRecord();
        long scene = JvmProbe.runningScene();
        JvmProbe.observe("event_come_to_foreground");

        GameBridge.nativeRendererInit(1280, 720);
        checkEqual(1, JvmProbe.heardCount("event_come_to_foreground"), "\"event_come_to_foreground\" posts");
        Checks.frames(30);
        checkEqual(app, JvmProbe.application(), "the application object after a second renderer init");
        checkEqual(record, JvmProbe.gameRecord(), "the game-state record after a second renderer init");
        checkEqual(1, count("getSoundSet ="), "\"getSoundSet\" lines (one per game-state record)");
        checkEqual(scene, JvmProbe.runningScene(), "the running scene after a second renderer init");
        passed("a second renderer init kept the application, the record and the screen");
    }

    private void backOnTheMainMenuReachesKeyExit() {
        Checks.frames(60);
        GameBridge.nativeKeyBack();
        checkEqual(1, count("Android- KeyBackClicked!"), "\"Android- KeyBackClicked!\" lines after Back");
        checkEqual(1, exits.get(), "GameBridge.keyExit calls after Back on the main menu");
        GameBridge.nativeKeyMenu();
        checkEqual(1, count("Android- keyMenuClicked!"), "\"Android- keyMenuClicked!\" lines after Menu");
        checkEqual(1, exits.get(), "GameBridge.keyExit calls after Menu");
        passed("Back on the main menu reached GameBridge.keyExit");
    }

    private void paymentAnswersReachTheMainThreadAtTheNextFrame() throws InterruptedException {
        long game = JvmProbe.threadToken();
        List<Answer> answers = List.of(new Answer("Fuc0", "nativePaySucceeded", GameBridge::nativePaySucceeded),
                new Answer("Fuc1", "nativePayFailed", GameBridge::nativePayFailed));
        for (Answer a : answers) JvmProbe.observe(a.note());
        for (Answer a : answers) {
            long payer = Checks.onOtherThread(a.call());
            check(payer != game, "the payment thread has the game thread's token");
            checkEqual(0, JvmProbe.heardCount(a.note()), a.note() + " heard before the next frame after " + a.entry());
            GameBridge.nativeFrame(Checks.FRAME);
            checkEqual(1, JvmProbe.heardCount(a.note()), a.note() + " heard at the next frame after " + a.entry());
            checkEqual(game, JvmProbe.heardOnThread(a.note()), a.note() + " heard on a thread other than the game's");
        }
        checkEqual(1, JvmProbe.heardCount("Fuc0"), "Fuc0 heard after both answers");
        passed("payment answers from another thread reached the game thread at the next frame");
    }

    private void doPayReachesThePaymentService() throws InterruptedException {
        GameBridge.paymentService = packs::add;
        check(JvmProbe.callDoPay(7), "GameBridge.doPay was not found");
        check(packs.equals(List.of(7)), "the payment service got packs " + packs + ", not [7]");

        // Without a service the payment fails, answered from another thread.
        GameBridge.paymentService = null;
        int failed = JvmProbe.heardCount("Fuc1");
        check(JvmProbe.callDoPay(2), "GameBridge.doPay was not found");
        Checks.waitUntil(() -> JvmProbe.pendingMainThreadWork() > 0, "no answer to a payment without a service");
        checkEqual(failed, JvmProbe.heardCount("Fuc1"), "Fuc1 heard before the next frame");
        GameBridge.nativeFrame(Checks.FRAME);
        checkEqual(failed + 1, JvmProbe.heardCount("Fuc1"), "Fuc1 heard after a payment without a service");
        checkEqual(1, JvmProbe.heardCount("Fuc0"), "Fuc0 heard after a payment without a service");
        passed("GameBridge.doPay reached the payment service, and failed without one");
    }

    private void throwsFromJavaAreClearedAndLogged() {
        List<Thrower> throwers = List.of(
                new Thrower("doPay", () -> GameBridge.paymentService = pack -> {
                    throw new IllegalStateException("payments closed");
                }, () -> JvmProbe.callDoPay(1)),
                new Thrower("keyExit", () -> GameBridge.exitHandler = () -> {
                    throw new IllegalStateException("exit refused");
                }, JvmProbe::callKeyExit));
        for (Thrower t : throwers) {
            t.install().run();
            // Returning at all shows the exception was cleared: a pending one would surface here.
            check(t.call().getAsBoolean(), "GameBridge." + t.method() + " was not found");
            checkEqual(1, count("GameBridge." + t.method() + " threw java.lang.IllegalStateException"),
                    "lines for the exception GameBridge." + t.method() + " threw");
        }
        GameBridge.paymentService = packs::add;
        GameBridge.exitHandler = exits::incrementAndGet;
        Checks.frames(5);
        passed("exceptions thrown by Java-side methods were cleared and logged");
    }

    private void theBackgroundHoldsNotifications() throws InterruptedException {
        int heard = JvmProbe.heardCount("Fuc0");
        GameBridge.nativePause();
        // A thread that ends in the background may hand its id on: none is the main thread meanwhile.
        check(!JvmProbe.onMainThread(), "the paused GL thread is still taken for the main thread");
        Checks.onOtherThread(GameBridge::nativePaySucceeded);
        GameBridge.nativePaySucceeded();
        Checks.frames(5);
        checkEqual(heard, JvmProbe.heardCount("Fuc0"), "Fuc0 heard while the game is in the background");
        GameBridge.nativeResume();
        check(JvmProbe.onMainThread(), "the resuming thread is not the main thread");
        GameBridge.nativeFrame(Checks.FRAME);
        checkEqual(heard + 2, JvmProbe.heardCount("Fuc0"), "Fuc0 heard at the first frame back");
        passed("the background held the frames, and the answer came at the first frame back");
    }

    /**
     * An activity recreated in the background gives the game a new GL thread: from its renderer init
     * on, that thread is the main thread, whoever answers a payment. The old GL thread (this one)
     * is just another thread then, and the frames it no longer runs must not hear anything.
     */
    private void paymentAnswersFollowTheNewGlThread() throws Exception {
        long oldGl = JvmProbe.threadToken();
        long scene = JvmProbe.runningScene();
        ExecutorService gl = Executors.newSingleThreadExecutor(work -> new Thread(work, "wyrmwing-new-gl"));
        try {
            long newGl = onThread(gl, JvmProbe::threadToken);
            check(newGl != oldGl, "the new GL thread has the old one's token");
            runOn(gl, () -> GameBridge.nativeRendererInit(1280, 720));
            check(onThread(gl, JvmProbe::onMainThread), "the new GL thread is not the main thread");
            check(!JvmProbe.onMainThread(), "the old GL thread is still taken for the main thread");
            checkEqual(scene, JvmProbe.runningScene(), "the running scene after a renderer init on a new thread");

            for (Payer payer : Payer.values()) {
                int heard = JvmProbe.heardCount("Fuc0");
                switch (payer) {
                    case OLD_GL_THREAD -> GameBridge.nativePaySucceeded();
                    case FRESH_THREAD -> Checks.onOtherThread(GameBridge::nativePaySucceeded);
                    case NEW_GL_THREAD -> runOn(gl, GameBridge::nativePaySucceeded);
                }
                // On the main thread itself the answer is heard at once, elsewhere at its next frame.
                if (payer != Payer.NEW_GL_THREAD) {
                    checkEqual(heard, JvmProbe.heardCount("Fuc0"), "Fuc0 heard before the next frame, paid from " + payer);
                    runOn(gl, () -> GameBridge.nativeFrame(Checks.FRAME));
                }
                checkEqual(heard + 1, JvmProbe.heardCount("Fuc0"), "Fuc0 heard after a payment from " + payer);
                checkEqual(newGl, JvmProbe.heardOnThread("Fuc0"), "the thread Fuc0 was heard on, paid from " + payer);
            }
        } finally {
            gl.shutdown();
        }

        // The activity recreated once more, on the first thread: it takes the main thread back.
        GameBridge.nativeRendererInit(1280, 720);
        check(JvmProbe.onMainThread(), "the first thread did not take the main thread back");
        int heard = JvmProbe.heardCount("Fuc0");
        Checks.onOtherThread(GameBridge::nativePaySucceeded);
        GameBridge.nativeFrame(Checks.FRAME);
        checkEqual(heard + 1, JvmProbe.heardCount("Fuc0"), "Fuc0 heard after the first thread took over again");
        checkEqual(oldGl, JvmProbe.heardOnThread("Fuc0"), "the thread Fuc0 was heard on after the first took over");
        check("QM_Menu".equals(JvmProbe.runningScreen()), "the running screen is " + JvmProbe.runningScreen());
        passed("payment answers reached whichever thread the last renderer init ran on");
    }

    /**
     * A payment service as the app's would be: it takes the pack on the game's thread and answers
     * later from a thread of its own, through the real entry point.
     */
    private void theShopsPaymentGoesOutThroughDoPayAndTheGoldIsSaved() throws InterruptedException {
        List<Long> answeredFrom = Collections.synchronizedList(new ArrayList<>());
        packs.clear();
        GameBridge.paymentService = pack -> {
            packs.add(pack);
            Thread answer = new Thread(() -> {
                answeredFrom.add(JvmProbe.threadToken());
                GameBridge.nativePaySucceeded();
            }, "wyrmwing-test-payment");
            answer.setDaemon(true);
            answer.start();
        };
        long game = JvmProbe.threadToken();
        int gold = JvmProbe.gold();
        check(JvmProbe.openGoldShop(), "the gold shop could not be opened");
        float[] pack = JvmProbe.goldShopButton(203);
        check(pack != null, "the gold shop has no pack 3");
        GameBridge.nativeTouchDown(pack[0], pack[1]);
        GameBridge.nativeTouchUp(pack[0], pack[1]);
        check(packs.equals(List.of(3)), "the payment service got packs " + packs + ", not [3]");

        Checks.waitUntil(() -> JvmProbe.pendingMainThreadWork() > 0, "no answer from the payment service's thread");
        check(answeredFrom.size() == 1 && answeredFrom.get(0) != game, "the answer came from the game's thread");
        checkEqual(gold, JvmProbe.gold(), "gold before the next frame");
        Checks.frames(3);
        checkEqual(gold + 23000, JvmProbe.gold(), "gold after the answer to pack 3");
        checkEqual(gold + 23000, JvmProbe.savedInt("info_total_gold"), "gold in the store after the answer");
        checkEqual(1, count("QM_Gold::BuyGoldY"), "\"QM_Gold::BuyGoldY\" lines");

        float[] close = JvmProbe.goldShopButton(100);
        check(close != null, "the gold shop has no close button");
        GameBridge.nativeTouchDown(close[0], close[1]);
        GameBridge.nativeTouchUp(close[0], close[1]);
        Checks.frames(3);
        check(JvmProbe.goldShopButton(203) == null, "the gold shop is still open after its close button");
        checkEqual(gold + 23000, JvmProbe.savedInt("info_total_gold"), "gold in the store after closing the shop");
        GameBridge.paymentService = packs::add;
        passed("a pack of the gold shop went out through GameBridge.doPay and its gold reached the store");
    }

    /**
     * A touch, key, frame or lifecycle call from a thread other than the game's would race the frame
     * that walks the scene: each is refused with one line, and changes nothing.
     */
    private void callsFromAnotherThreadAreRefused() throws InterruptedException {
        check(JvmProbe.openGoldShop(), "the gold shop could not be opened");
        float[] close = JvmProbe.goldShopButton(100);
        check(close != null, "the gold shop has no close button");
        // A payment answer from another thread waits for a frame of the game's own thread.
        int failed = JvmProbe.heardCount("Fuc1");
        Checks.onOtherThread(GameBridge::nativePayFailed);
        int backs = count("Android- KeyBackClicked!");
        int menus = count("Android- keyMenuClicked!");
        int quits = exits.get();

        List<GameThreadCall> calls = List.of(
                new GameThreadCall("nativeTouchDown", () -> GameBridge.nativeTouchDown(close[0], close[1])),
                new GameThreadCall("nativeTouchMove", () -> GameBridge.nativeTouchMove(close[0], close[1])),
                new GameThreadCall("nativeTouchUp", () -> GameBridge.nativeTouchUp(close[0], close[1])),
                new GameThreadCall("nativeKeyBack", GameBridge::nativeKeyBack),
                new GameThreadCall("nativeKeyMenu", GameBridge::nativeKeyMenu),
                new GameThreadCall("nativeFrame", () -> GameBridge.nativeFrame(Checks.FRAME)),
                new GameThreadCall("nativeSurfaceChanged", () -> GameBridge.nativeSurfaceChanged(640, 480)),
                new GameThreadCall("nativePause", GameBridge::nativePause));
        for (GameThreadCall c : calls) {
            Checks.onOtherThread(c.call());
            checkEqual(1, count("GameBridge." + c.entry() + " refused: called on a thread other than the game's"),
                    "lines refusing " + c.entry() + " from another thread");
        }
        check(JvmProbe.goldShopButton(203) != null, "a tap from another thread closed the gold shop");
        float[] after = JvmProbe.goldShopButton(100);
        check(after[0] == close[0] && after[1] == close[1], "a surface size from another thread moved the letterbox");
        checkEqual(backs, count("Android- KeyBackClicked!"), "Back keys heard from another thread");
        checkEqual(menus, count("Android- keyMenuClicked!"), "Menu keys heard from another thread");
        checkEqual(quits, exits.get(), "GameBridge.keyExit calls after Back from another thread");
        check(JvmProbe.onMainThread(), "a pause from another thread took the main thread away");
        checkEqual(failed, JvmProbe.heardCount("Fuc1"), "Fuc1 heard after a frame from another thread");

        // The same calls on the game's own thread still do what they did.
        GameBridge.nativeFrame(Checks.FRAME);
        checkEqual(failed + 1, JvmProbe.heardCount("Fuc1"), "Fuc1 heard at the game thread's frame");
        GameBridge.nativeTouchDown(close[0], close[1]);
        GameBridge.nativeTouchUp(close[0], close[1]);
        Checks.frames(3);
        check(JvmProbe.goldShopButton(203) == null, "the gold shop is still open after its close button");
        check("QM_Menu".equals(JvmProbe.runningScreen()), "the running screen is " + JvmProbe.runningScreen());
        passed("touches, keys, frames and lifecycle calls from another thread were refused");
    }

    /** The store and the content stay what the game started with. */
    private void foldersGivenAfterTheStartAreRefused(String content, Path scratch) {
        int gold = JvmProbe.savedInt("info_total_gold");
        Path other = scratch.resolve("other saves");
        check(!GameBridge.nativeSetSaveDirectory(other.toString()), "a save directory after the start was accepted");
        checkEqual(1, count("save directory refused, the game has started: \"" + other + "\""),
                "lines refusing the save directory after the start");
        check(!Files.exists(other), "a save directory given after the start was made: " + other);
        checkEqual(gold, JvmProbe.savedInt("info_total_gold"), "gold in the store after another save directory");

        String root = scratch.toString();
        GameBridge.nativeSetContentRoot(root);
        checkEqual(1, count("content root refused, the game has started: \"" + root + "\""),
                "lines refusing the content root after the start");
        check(content.equals(JvmProbe.contentRoot()), "the content root after the start is " + JvmProbe.contentRoot());
        Checks.frames(3);
        passed("a save directory and a content root given after the start were refused");
    }

    private static <T> T onThread(ExecutorService thread, Callable<T> work) throws InterruptedException {
        try {
            return thread.submit(work).get();
        } catch (ExecutionException e) {
            throw new Checks.Failure("the GL thread threw " + e.getCause());
        }
    }

    private static void runOn(ExecutorService thread, Runnable work) throws InterruptedException {
        onThread(thread, () -> {
            work.run();
            return null;
        });
    }

    private int count(String text) {
        synchronized (log) {
            return (int) log.stream().filter(line -> line.contains(text)).count();
        }
    }

    private void printLog() {
        synchronized (log) {
            System.err.println("--- the game's log (" + log.size() + " lines) ---");
            for (String line : log) System.err.println(line);
        }
    }
}
