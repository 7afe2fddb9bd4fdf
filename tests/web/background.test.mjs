// The page going to the background in a battle: the music stops, and the battle waits in its pause
// menu when the player comes back, the music going on.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { GamePage, findDrawn, kDesktop, openBrowser, serveSite } from "./harness.mjs";

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.server.close());

test("a battle whose page was hidden waits in its pause menu when shown again, the music paused and resumed", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin);
    await game.playIntoBattle();
    assert.equal(findDrawn(await game.tree(), { frame: "pause3.png" }).length, 0, "the battle runs");
    const callsBefore = (await game.soundCalls()).length;
    // A key held as the page goes: its key-up never comes, so the page lets go of it.
    await game.page.keyboard.down("ArrowUp");

    // A headless Chromium never hides a page (tabs, windows and minimising all leave it visible), so
    // the test plays the browser's part: the page's visibility as the browser reports it, and the
    // browser's own event. The page's handler and the game do the rest.
    const setVisibility = (state) => game.page.evaluate((state) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
      document.dispatchEvent(new Event("visibilitychange"));
    }, state);
    await setVisibility("hidden");
    await game.page.waitForTimeout(500);
    await setVisibility("visible");
    await game.node({ frame: "pause3.png" });

    await game.tapNode({ frame: "pause1.png" });
    const resumed = findDrawn(await game.tree(), { class: "QM_Fj" })[0].position;
    await game.page.waitForTimeout(400);
    assert.deepEqual(findDrawn(await game.tree(), { class: "QM_Fj" })[0].position, resumed, "she does not fly on by herself");
    await game.page.keyboard.up("ArrowUp");

    const calls = (await game.soundCalls()).slice(callsBefore);
    const paused = calls.indexOf("pauseMusic");
    assert.ok(paused >= 0, `the music was paused: ${calls.join(", ")}`);
    assert.ok(calls.indexOf("resumeMusic", paused) > paused, `and resumed: ${calls.join(", ")}`);
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});
