package com.wyrmwing.jvmtest;

import static com.wyrmwing.jvmtest.Checks.check;
import static com.wyrmwing.jvmtest.Checks.checkEqual;
import static com.wyrmwing.jvmtest.Checks.passed;

import com.wyrmwing.GameBridge;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * Drives the game as a GL surface view would, in an EGL pbuffer context the probe makes current on
 * this thread: surface created, surface changed, frames; reads the pixels back. A machine where
 * EGL cannot make a context fails here. Arguments: libwyrmwing, the probe, the content root.
 */
public final class GlDriver {
    // Taller than the design: the game letterboxes its 1067 × 640 into bars above and below.
    private static final int WIDTH = 1280, HEIGHT = 1000;
    private final List<String> log = Collections.synchronizedList(new ArrayList<>());

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: GlDriver LIBWYRMWING LIBJVMPROBE CONTENT_ROOT");
            System.exit(2);
        }
        Path scratch = Files.createTempDirectory("wyrmwing-gl");
        GlDriver driver = new GlDriver();
        boolean ok = false;
        try {
            driver.run(args[0], args[1], args[2], scratch);
            ok = true;
        } catch (Checks.Failure failure) {
            System.err.println("FAILED: " + failure.getMessage());
            for (String line : driver.log) System.err.println("log: " + line);
        } finally {
            Checks.deleteTree(scratch);
        }
        if (!ok) System.exit(1);
        System.out.println("all GL surface checks passed");
    }

    private void run(String library, String probe, String content, Path scratch) throws Exception {
        GameBridge.logListener = log::add;
        GameBridge.soundOn = false;
        Checks.load(library, probe);
        String why = JvmProbe.makeGlContext(WIDTH, HEIGHT);
        check(why.isEmpty(), "an EGL pbuffer context is current (" + why + ")");

        GameBridge.nativeSetContentRoot(content);
        check(GameBridge.nativeSetSaveDirectory(scratch.toAbsolutePath().toString()), "the save store opens");
        GameBridge.nativeRendererInit(WIDTH, HEIGHT);
        GameBridge.nativeSurfaceChanged(WIDTH, HEIGHT);
        checkGl("the first surface");
        check(log.stream().anyMatch(l -> l.contains("drawing with OpenGL ES")), "the library draws with GL ES");
        for (int i = 0; i < 600 && JvmProbe.collectButton() == null; i++) GameBridge.nativeFrame(Checks.FRAME);
        float[] box = JvmProbe.collectButton();
        check(box != null, "the daily dialog opens on the main menu of a new player");
        Checks.frames(120);  // the dialog's arrival is over
        checkGl("the menu's frames");

        // A frame of no time: the same picture every time it is drawn.
        GameBridge.nativeFrame(0);
        int[] menu = JvmProbe.readPixels(WIDTH, HEIGHT);
        checkGl("reading the pixels");
        checkBars(menu);
        int[] button = surfaceRect(JvmProbe.collectButton());
        int lit = litPixels(menu, button);
        check(lit > button[2] * button[3] / 2,
                "the collect button is drawn where the dump puts it: " + lit + " of " + button[2] * button[3]
                        + " pixels lit in " + Arrays.toString(button));
        passed("the main menu and its daily dialog are drawn, letterboxed into " + WIDTH + " x " + HEIGHT);

        // The context goes with the app in the background; a new surface comes with a new one.
        GameBridge.nativePause();
        why = JvmProbe.recreateGlContext();
        check(why.isEmpty(), "a new EGL context is current (" + why + ")");
        GameBridge.nativeResume();
        GameBridge.nativeRendererInit(WIDTH, HEIGHT);
        GameBridge.nativeSurfaceChanged(WIDTH, HEIGHT);
        GameBridge.nativeFrame(0);
        checkGl("the second surface");
        int[] again = JvmProbe.readPixels(WIDTH, HEIGHT);
        int differing = 0;
        for (int i = 0; i < menu.length; i++) differing += menu[i] == again[i] ? 0 : 1;
        checkEqual(0, differing, "pixels that differ after the context was made again");
        passed("a second surface-created call after a new context draws the same pixels");

        // A tap in the middle of the button collects; the dialog goes and its pixels with it.
        float x = button[0] + button[2] / 2f, y = button[1] + button[3] / 2f;
        GameBridge.nativeTouchDown(x, y);
        GameBridge.nativeFrame(Checks.FRAME);
        GameBridge.nativeTouchUp(x, y);
        for (int i = 0; i < 300 && JvmProbe.collectButton() != null; i++) GameBridge.nativeFrame(Checks.FRAME);
        check(JvmProbe.collectButton() == null, "a tap on the drawn button collects and closes the dialog");
        Checks.frames(60);
        int[] after = JvmProbe.readPixels(WIDTH, HEIGHT);
        int changed = 0;
        for (int row = button[1]; row < button[1] + button[3]; row++)
            for (int col = button[0]; col < button[0] + button[2]; col++)
                changed += after[row * WIDTH + col] == menu[row * WIDTH + col] ? 0 : 1;
        check(changed > button[2] * button[3] / 4, "the button's pixels went with the dialog (" + changed + ")");
        checkGl("the last frames");
        passed("the collect button was where the pixels showed it");
    }

    private static void checkGl(String when) {
        checkEqual(0, JvmProbe.glError(), "GL error after " + when);
    }

    /** A design-point box {x, y, w, h} (origin bottom left) as surface pixels (origin top left). */
    private static int[] surfaceRect(float[] box) {
        float scale = Math.min(WIDTH / 1067f, HEIGHT / 640f);
        float left = (WIDTH - 1067 * scale) / 2, top = (HEIGHT - 640 * scale) / 2;
        int x0 = Math.round(left + box[0] * scale), x1 = Math.round(left + (box[0] + box[2]) * scale);
        int y0 = Math.round(top + (640 - box[1] - box[3]) * scale), y1 = Math.round(top + (640 - box[1]) * scale);
        return new int[] {x0, y0, x1 - x0, y1 - y0};
    }

    private static int litPixels(int[] pixels, int[] rect) {
        int lit = 0;
        for (int row = rect[1]; row < rect[1] + rect[3]; row++)
            for (int col = rect[0]; col < rect[0] + rect[2]; col++) lit += pixels[row * WIDTH + col] != 0 ? 1 : 0;
        return lit;
    }

    /** Nothing of the game paints the bars above and below the letterbox. */
    private static void checkBars(int[] pixels) {
        int bar = Math.round((HEIGHT - 640 * (WIDTH / 1067f)) / 2) - 1;
        check(bar > 10, "the surface has bars");
        int painted = litPixels(pixels, new int[] {0, 0, WIDTH, bar}) + litPixels(pixels, new int[] {0, HEIGHT - bar, WIDTH, bar});
        checkEqual(0, painted, "pixels painted in the bars");
        check(litPixels(pixels, new int[] {0, bar + 2, WIDTH, HEIGHT - 2 * bar - 4}) > WIDTH * (HEIGHT - 2 * bar) / 2,
                "the letterboxed area is drawn");
    }
}
