// A new player in a browser: the daily reward collected by a touch, Start to the character screen,
// a level started from the level map, the heroine steered by a drag, the pause button; on a desktop
// with a mouse and on a phone with touches, turned sideways after the page asked for it.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { GamePage, findDrawn, kDesktop, kPhone, openBrowser, serveSite } from "./harness.mjs";

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.server.close());

async function heroine(game) {
  return (await game.node({ class: "QM_Fj" })).position;
}

async function steerAndPause(game) {
  const start = await heroine(game);
  const to = { x: start.x + 150, y: start.y - 120 };
  await game.drag({ x: 500, y: 320 }, { x: 500 + (to.x - start.x), y: 320 + (to.y - start.y) });
  const moved = await heroine(game);
  assert.ok(Math.abs(moved.x - to.x) < 12 && Math.abs(moved.y - to.y) < 12,
    `the heroine followed the drag to (${to.x}, ${to.y}): she is at (${moved.x}, ${moved.y})`);
  await game.tapNode({ frame: "btn_pause.png" });
  await game.node({ frame: "pause3.png" });
}

for (const [name, device] of [["desktop, mouse", kDesktop], ["phone, touch", kPhone]]) {
  test(`a fresh profile plays into a battle and pauses it (${name})`, async () => {
    const browser = await openBrowser(device);
    try {
      const game = await GamePage.open(browser, site.origin);
      await game.playIntoBattle();
      await steerAndPause(game);
      assert.deepEqual(game.problems, []);
    } finally {
      await browser.close();
    }
  });
}

test("the keyboard plays as on the desktop: the arrows steer, P pauses, Escape is Back", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin);
    await game.page.keyboard.press("Escape");
    await game.waitFor(() => game.lines.some((line) => line.startsWith("java side: keyExit")), "Back to reach the Java side");
    await game.playIntoBattle();
    const start = await heroine(game);
    await game.page.keyboard.down("ArrowUp");
    await game.page.waitForTimeout(300);
    await game.page.keyboard.up("ArrowUp");
    const moved = await heroine(game);
    assert.ok(moved.y > start.y + 40 && Math.abs(moved.x - start.x) < 1, `up moved her from ${start.y} to ${moved.y}`);
    await game.page.keyboard.press("KeyP");
    await game.node({ frame: "pause3.png" });
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});

test("an upright phone is asked to turn, plays letterboxed when the player does not, and fills the screen when turned", async () => {
  const upright = { ...kPhone, viewport: { width: 412, height: 915 } };
  const browser = await openBrowser(upright);
  try {
    const game = await GamePage.open(browser, site.origin);
    const prompt = game.page.locator("#turn");
    await prompt.waitFor({ state: "visible" });
    const box = await prompt.boundingBox();
    await game.finger("touchStart", { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await game.finger("touchEnd", { x: 0, y: 0 });
    await prompt.waitFor({ state: "hidden" });
    // The daily dialog still takes its touch in the letterboxed picture.
    await game.tapNode({ frame: "ui_day1.png" });
    await game.waitFor(async () => findDrawn(await game.tree(), { frame: "ui_day1.png" }).length === 0,
      "the daily dialog to close under an upright phone");
    await game.page.setViewportSize(kPhone.viewport);
    await game.waitFor(() => game.page.evaluate(() => document.getElementById("game").width === Math.round(915 * 2.6)),
      "the canvas to take the turned screen's device pixels");
    await game.tapNode({ frame: "enter_game.png" });
    await game.waitForScreen("QM_MeiZi");
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});

test("the build with emscripten's assertions on plays the same way", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin, "", "checked.html");
    await game.playIntoBattle();
    await steerAndPause(game);
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});
