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

test("a battle hidden behind another tab waits in its pause menu when shown again", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin);
    await game.playIntoBattle();
    assert.equal(findDrawn(await game.tree(), { frame: "pause3.png" }).length, 0, "the battle runs");
    const callsBefore = (await game.soundCalls()).length;

    const other = await browser.context.newPage();
    await other.bringToFront();
    await game.waitFor(() => game.page.evaluate(() => document.visibilityState === "hidden"), "the page to be hidden");
    await game.page.waitForTimeout(300);
    await game.page.bringToFront();
    await game.waitFor(() => game.page.evaluate(() => document.visibilityState === "visible"), "the page to be shown");
    await game.node({ frame: "pause3.png" });

    const calls = (await game.soundCalls()).slice(callsBefore);
    const paused = calls.indexOf("pauseMusic");
    assert.ok(paused >= 0, `the music was paused: ${calls.join(", ")}`);
    assert.ok(calls.indexOf("resumeMusic", paused) > paused, `and resumed: ${calls.join(", ")}`);
    await other.close();
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});
