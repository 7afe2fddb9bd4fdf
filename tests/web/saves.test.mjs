// Saves in the browser: the daily gold survives a reload, and a page whose process is killed at a
// battle's end, or a moment before or after, shows after a reload all of that end or none of it.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { GamePage, findDrawn, kDesktop, openBrowser, serveSite } from "./harness.mjs";

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.server.close());

test("the gold collected survives a reload", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin);
    await game.tapNode({ frame: "ui_day1.png" });
    await game.waitFor(async () => (await game.savedRows()).info_total_gold === 2300, "the daily gold in the save");
    await game.reload();
    await game.waitForScreen("QM_Menu");
    assert.equal((await game.savedRows()).info_total_gold, 2300);
    assert.equal(findDrawn(await game.tree(), { frame: "ui_day1.png" }).length, 0, "the reward is not offered again");
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});

// What the end of a battle writes together: the battle counted, its coins credited, its distance.
function endOf(rows) {
  return { games: rows.info_total_game_count ?? 0, gold: rows.info_total_gold, move: rows.info_total_move ?? 0 };
}

// Milliseconds after the page hears that the end's batch is being written (its log line comes from
// inside the batch, before the commit): a kill then falls before the batch is handed over, while
// it is in flight, or after it is in.
const kKillMoments = [0, 2, 10, 40, 400];

for (const moment of kKillMoments) {
  test(`a page killed ${moment} ms into a battle's end keeps all of the end or none of it`, async (t) => {
    const browser = await openBrowser(kDesktop);
    try {
      // Straight into level 1, eight times as fast: the unsteered heroine's battle ends in seconds.
      const game = await GamePage.open(browser, site.origin, "?battle=1&speed=8");
      const before = endOf(await game.savedRows());
      await game.waitFor(() => game.lines.some((line) => line.startsWith("game_pet_get_exp")), "the battle's end", 60000);
      if (moment > 0) await game.page.waitForTimeout(moment);
      await game.kill();
      const again = await game.reopen(game.url.replace("?battle=1&speed=8", ""));
      const now = endOf(await again.savedRows());
      const none = now.games === before.games && now.gold === before.gold && now.move === before.move;
      const all = now.games === before.games + 1 && now.gold >= before.gold && now.move > before.move;
      t.diagnostic(all ? "the end was kept whole" : "none of the end was kept");
      assert.ok(none || all, `after the kill the save holds ${JSON.stringify(now)}, before the end ${JSON.stringify(before)}`);
      assert.deepEqual(again.problems, []);
    } finally {
      await browser.close();
    }
  });
}
