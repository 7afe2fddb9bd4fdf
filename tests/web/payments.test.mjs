// A payment in the browser: gold pack 0 bought from the shop is credited once and acknowledged,
// and a page killed between the payment service's approval and the credit gets the approval again
// at the next start, credited exactly once.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { GamePage, findDrawn, kDesktop, openBrowser, serveSite } from "./harness.mjs";

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.server.close());

const kPackZeroGold = 500;

// The approvals the simulated payment service still holds, as the page's IndexedDB keeps them.
function keptApprovals(game) {
  return game.page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open("wyrmwing-payments");
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains("approvals")) {
        db.close();
        done([]);
        return;
      }
      const all = db.transaction("approvals").objectStore("approvals").getAll();
      all.onsuccess = () => {
        db.close();
        done(all.result.map((row) => row.pack));
      };
    };
    request.onerror = () => done(null);
  }));
}

// From a fresh profile's title to the gold shop, the daily gold collected; the gold saved then.
async function intoTheShop(game) {
  await game.node({ frame: "ui_day1.png" });
  await game.tapNode({ frame: "ui_day1.png" });
  await game.waitFor(async () => findDrawn(await game.tree(), { frame: "ui_day1.png" }).length === 0, "the dialog to close");
  await game.tapNode({ frame: "enter_game.png" });
  await game.waitForScreen("QM_MeiZi");
  await game.tapNode({ frame: "game_ui1.png" });
  await game.node({ frame: "buy_gold0.png" });
  await game.page.waitForTimeout(300);
  return (await game.savedRows()).info_total_gold;
}

test("gold pack 0 bought in the shop is credited once and acknowledged", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin, "?pay=approve");
    const gold = await intoTheShop(game);
    await game.tapNode({ frame: "buy_gold1.png" });
    await game.waitFor(() => game.lines.some((line) => line.startsWith("java side: payCredited(0)")), "the acknowledgement");
    assert.equal((await game.savedRows()).info_total_gold, gold + kPackZeroGold);
    assert.deepEqual(await keptApprovals(game), []);
    assert.deepEqual(game.problems, []);
  } finally {
    await browser.close();
  }
});

for (const moment of [0, 30]) {
  test(`a page killed ${moment} ms after the approval is credited exactly once at the next start`, async (t) => {
    const browser = await openBrowser(kDesktop);
    try {
      const game = await GamePage.open(browser, site.origin, "?pay=approve");
      const gold = await intoTheShop(game);
      await game.tapNode({ frame: "buy_gold1.png" });
      await game.waitFor(() => game.lines.some((line) => line.includes("payment for pack 0 approved")), "the approval");
      if (moment > 0) await game.page.waitForTimeout(moment);
      await game.kill();
      const again = await game.reopen();
      await again.waitFor(async () => (await keptApprovals(again)).length === 0, "the approval to be acknowledged", 20000);
      await again.page.waitForTimeout(1000);  // a second credit, were there one, would be in by now
      t.diagnostic(again.lines.some((line) => line.includes("given again")) ? "the approval came again" : "it was in before the kill");
      assert.equal((await again.savedRows()).info_total_gold, gold + kPackZeroGold);
      assert.deepEqual(again.problems, []);
    } finally {
      await browser.close();
    }
  });
}

// The moment between the service's word and the credit is too short to hit from outside, so the
// test leaves the page as such a kill would: the request saved, the approval kept, no credit.
test("an approval kept across a kill before its credit is credited once at the next start, and only once", async () => {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin, "?pay=none");
    const gold = (await game.savedRows()).info_total_gold;
    await game.page.evaluate(() => Promise.all([
      new Promise((done) => {
        const request = indexedDB.open("wyrmwing-payments");
        request.onsuccess = () => {
          const t = request.result.transaction("approvals", "readwrite");
          t.objectStore("approvals").put({ pack: 0 });
          t.oncomplete = done;
        };
      }),
      new Promise((done) => {
        const request = indexedDB.open("wyrmwing");
        request.onsuccess = () => {
          const t = request.result.transaction("fields", "readwrite");
          t.objectStore("fields").put({ key: "pay_request", type: "int", value: "1" });
          t.oncomplete = done;
        };
      }),
    ]));
    await game.kill();

    for (const run of ["the start after the kill", "the start after that"]) {
      const again = await game.reopen();
      await again.waitFor(async () => (await keptApprovals(again)).length === 0, `the approval acknowledged at ${run}`);
      await again.page.waitForTimeout(1000);
      assert.equal((await again.savedRows()).info_total_gold, gold + kPackZeroGold, run);
      assert.deepEqual(again.problems, []);
      await again.page.close();
    }
  } finally {
    await browser.close();
  }
});
