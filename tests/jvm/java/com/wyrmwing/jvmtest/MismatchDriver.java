package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.passed;

/**
 * Loads libwyrmwing against a GameBridge whose nativeKeyMenu does not match it. The load runs in a
 * child JVM: a refused library has no log sink yet, so its reason goes to standard error.
 * Argument: the path of libwyrmwing.
 */
public final class MismatchDriver {
    private MismatchDriver() {}

    public static void main(String[] args) throws Exception {
        if (args.length == 2 && args[0].equals("--load")) {
            load(args[1]);
            return;
        }
        if (args.length != 1) {
            System.err.println("usage: MismatchDriver LIBWYRMWING");
            System.exit(2);
        }
        String output = "";
        try {
            output = Checks.runChild(MismatchDriver.class, "--load", args[0]);
            check(output.contains("ok: the load was refused"), "the load was not refused");
            check(output.contains("JNI_OnLoad: com/wyrmwing/GameBridge does not match the library"),
                    "no line saying GameBridge does not match");
            check(output.contains("nativeKeyMenu"), "the line does not name nativeKeyMenu");
            System.out.print(output);
            passed("a GameBridge that does not match was refused with the method named");
        } catch (Checks.Failure failure) {
            System.err.println("--- the child's run ---");
            System.err.print(output);
            System.err.println("FAILED: " + failure.getMessage());
            System.exit(1);
        }
    }

    private static void load(String library) {
        try {
            System.load(library);
        } catch (UnsatisfiedLinkError expected) {
            System.out.println("ok: the load was refused: " + expected.getMessage());
            return;
        }
        System.out.println("FAILED: libwyrmwing loaded against a GameBridge that does not match");
    }
}
