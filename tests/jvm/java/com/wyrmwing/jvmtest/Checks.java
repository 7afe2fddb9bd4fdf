package com.wyrmwing.jvmtest;

import com.wyrmwing.GameBridge;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;

/** What both drivers share: loading the libraries, frames, other threads, and failing clearly. */
final class Checks {
    static final double FRAME = 1 / 60.0;

    static final class Failure extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Failure(String message) {
            super(message);
        }
    }

    private Checks() {}

    static void check(boolean ok, String what) {
        if (!ok) throw new Failure(what);
    }

    static void checkEqual(long expected, long actual, String what) {
        if (expected != actual) throw new Failure(what + ": expected " + expected + ", got " + actual);
    }

    static void passed(String what) {
        System.out.println("ok: " + what);
    }

    /** Loads libwyrmwing, whose JNI_OnLoad registers GameBridge's natives, then the probe. */
    static void load(String wyrmwing, String probe) {
        try {
            System.load(wyrmwing);
        } catch (UnsatisfiedLinkError e) {
            throw new Failure("libwyrmwing did not load (JNI_OnLoad refused it or a symbol is missing): "
                    + e.getMessage());
        }
        try {
            System.load(probe);
        } catch (UnsatisfiedLinkError e) {
            throw new Failure("the test probe did not load: " + e.getMessage());
        }
    }

    static void frames(int count) {
        for (int i = 0; i < count; i++) GameBridge.nativeFrame(FRAME);
    }

    /** Runs the work on a new thread and waits for it; returns that thread's probe token. */
    static long onOtherThread(Runnable work) throws InterruptedException {
        AtomicLong token = new AtomicLong();
        AtomicReference<Throwable> thrown = new AtomicReference<>();
        Thread thread = new Thread(() -> {
            token.set(JvmProbe.threadToken());
            work.run();
        });
        thread.setUncaughtExceptionHandler((t, e) -> thrown.set(e));
        thread.start();
        thread.join();
        if (thrown.get() != null) throw new Failure("the other thread threw " + thrown.get());
        return token.get();
    }

    /** For answers that come on a thread the test does not own: a bound, not a timing. */
    static void waitUntil(BooleanSupplier done, String what) throws InterruptedException {
        for (int i = 0; i < 2000 && !done.getAsBoolean(); i++) Thread.sleep(5);
        check(done.getAsBoolean(), what);
    }

    /**
     * Runs main in a child JVM (with -Xcheck:jni and this class path) and gives its standard output
     * and error together, for what the game writes where this JVM cannot catch it. A child that
     * ends with a status other than 0 is a failure.
     */
    static String runChild(Class<?> main, String mode, String... args) throws Exception {
        return runChild(List.of(), main, mode, args);
    }

    /** The same, with more options for the child JVM. */
    static String runChild(List<String> options, Class<?> main, String mode, String... args) throws Exception {
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        List<String> command = new ArrayList<>(List.of(java, "-Xcheck:jni"));
        command.addAll(options);
        command.addAll(List.of("-cp", System.getProperty("java.class.path"), main.getName(), mode));
        command.addAll(List.of(args));
        Process child = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = child.waitFor();
        if (status != 0) throw new Failure("the child JVM ended with status " + status + "\n" + output);
        return output;
    }

    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
