// What the browser draws: the title under the daily dialog against the desktop's GL ES picture of
// the same frame, and a battle whose WebGL context is lost and given back.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { GamePage, findDrawn, kDesktop, openBrowser, serveSite } from "./harness.mjs";

const kProgram = resolve(process.env.WYRMWING_DESKTOP ||
  new URL("../../build/default/hosts/desktop/wyrmwing", import.meta.url).pathname);

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.server.close());

async function canvasShot(game) {
  const box = await game.page.locator("#game").boundingBox();
  return game.page.screenshot({ clip: box });
}

// The renderer tests' tolerance: a pixel matches when it is within 3 per channel of the other
// picture's pixel there or of one of its eight neighbours, and at most 0.3 % may match nowhere.
// Returns the unmatched pixels and the pixels compared. The browser decodes both pictures.
async function comparePictures(page, a, b) {
  return page.evaluate(async ({ a, b }) => {
    const pixels = async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.width !== q.width || p.height !== q.height) return { size: [p.width, p.height, q.width, q.height] };
    let unmatched = 0, compared = 0;
    for (let y = 0; y < p.height; ++y)
      for (let x = 0; x < p.width; ++x) {
        ++compared;
        const i = (y * p.width + x) * 4;
        let found = false;
        for (let dy = -1; dy <= 1 && !found; ++dy)
          for (let dx = -1; dx <= 1 && !found; ++dx) {
            const nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= q.width || ny >= q.height) continue;
            const j = (ny * q.width + nx) * 4;
            found = Math.max(Math.abs(p.data[i] - q.data[j]), Math.abs(p.data[i + 1] - q.data[j + 1]),
              Math.abs(p.data[i + 2] - q.data[j + 2])) <= 3;
          }
        if (!found) ++unmatched;
      }
    return { unmatched, compared };
  }, { a: a.toString("base64"), b: b.toString("base64") });
}

test("the title under the daily dialog matches the desktop's GL ES picture", async (t) => {
  const work = mkdtempSync(join(tmpdir(), "wyrmwing-desktop-"));
  const browser = await openBrowser(kDesktop);
  try {
    writeFileSync(join(work, "shot.txt"), "wait 2\nscreenshot desktop.png\n");
    execFileSync(kProgram, ["--headless", "--renderer", "gles", "--save-dir", join(work, "save"), "--script", "shot.txt"],
      { cwd: work, stdio: "pipe", timeout: 60000 });
    const desktop = readFileSync(join(work, "desktop.png"));

    const game = await GamePage.open(browser, site.origin);
    await game.node({ frame: "ui_day1.png" });
    await game.page.waitForTimeout(2000);  // the dialog's arrival has settled, as in the desktop's frame
    // The dialog's words are the pack's pictures, so no text of either rasteriser is in this frame.
    assert.equal(findDrawn(await game.tree(), { class: "TextLabel" }).length, 0);
    const result = await comparePictures(game.page, await canvasShot(game), desktop);
    t.diagnostic(`${result.unmatched} of ${result.compared} pixels match nowhere`);
    assert.ok(result.compared > 0, `the pictures differ in size: ${JSON.stringify(result)}`);
    assert.ok(result.unmatched <= 0.003 * result.compared, `${result.unmatched} of ${result.compared} pixels match nowhere`);
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
});

test("a battle whose WebGL context is lost comes back with every texture and goes on", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin);
    await game.playIntoBattle();
    // Paused, the battle's picture holds still, so before and after can be compared.
    await game.tapNode({ frame: "btn_pause.png" });
    await game.node({ frame: "pause3.png" });
    await game.page.waitForTimeout(300);
    const beforeLoss = await canvasShot(game);
    await game.page.evaluate(() => {
      window.lostContext = document.getElementById("game").getContext("webgl").getExtension("WEBGL_lose_context");
      window.lostContext.loseContext();
    });
    await game.waitFor(() => game.lines.includes("web: the WebGL context was lost"), "the loss to reach the game");
    await game.page.evaluate(() => window.lostContext.restoreContext());
    await game.waitFor(() => game.lines.includes("web: the WebGL context is back"), "the context to come back");
    await game.page.waitForTimeout(500);
    const result = await comparePictures(game.page, await canvasShot(game), beforeLoss);
    assert.ok(result.unmatched <= 0.003 * result.compared,
      `${result.unmatched} of ${result.compared} pixels changed across the lost context`);
    // Resumed, she flies on.
    await game.tapNode({ frame: "pause1.png" });
    const start = (await game.node({ class: "QM_Fj" })).position;
    await game.drag({ x: 500, y: 320 }, { x: 600, y: 320 });
    const moved = (await game.node({ class: "QM_Fj" })).position;
    assert.ok(moved.x > start.x + 80, `she moved from ${start.x} to ${moved.x}`);
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});
