// What the browser tests share: the built page served locally, Debian's Chromium driven headless
// (software WebGL) with fresh profiles, and a player's hands: taps, drags and keys sent through
// the browser's own input pipeline. The tests read what the page shows (the running scene's tree,
// the saved rows in IndexedDB, the sound calls) and never call into the game.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";

import { startServer } from "../../hosts/web/serve.mjs";

export const kDesign = { width: 1067, height: 640 };
// Milliseconds a change of screen takes, its cross-fade with some room.
const kScreenChange = 800;
export const kSite = resolve(process.env.WYRMWING_SITE || new URL("../../build/web", import.meta.url).pathname);
// A phone held sideways: 412 x 915 CSS pixels at 2.6 device pixels each, touch only.
export const kPhone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true };
export const kDesktop = { viewport: { width: 1067, height: 640 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };

// The installed Chromium: a setting, else the first on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch (e) {
      // next
    }
  }
  throw new Error("no chromium on PATH (scripts/setup installs it; CHROMIUM names another)");
}

// The page must be built: scripts/web --build-only (scripts/test does).
export async function serveSite() {
  if (!existsSync(join(kSite, "index.html"))) throw new Error(`no page in ${kSite}: run scripts/web --build-only`);
  const server = await startServer({ folder: kSite, host: "127.0.0.1", port: 0 });
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// Without the background-networking flags Chromium keeps knocking at the closed network; software
// WebGL must be asked for by name.
const kFlags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required"];

// A browser with a profile of its own (a fresh one unless given), as a player's device.
export async function openBrowser(device = kDesktop, profile = null) {
  const folder = profile || mkdtempSync(join(tmpdir(), "wyrmwing-profile-"));
  const context = await chromium.launchPersistentContext(folder, {
    executablePath: chromiumPath(),
    headless: true,
    args: kFlags,
    ...device,
  });
  return {
    context,
    profile: folder,
    touch: Boolean(device.hasTouch),
    async close(keepProfile = false) {
      await context.close().catch(() => {});
      if (!keepProfile && !profile) rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Every node drawn (visible with its ancestors) whose fields match, in tree order.
export function findDrawn(tree, match) {
  const found = [];
  const walk = (node) => {
    if (!node || !node.visible) return;
    if (Object.entries(match).every(([key, value]) => node[key] === value)) found.push(node);
    for (const child of node.children || []) walk(child);
  };
  walk(tree);
  return found;
}

export function middle(node) {
  const box = node.box;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// One page of the game with a player in front of it.
export class GamePage {
  static async open(browser, origin, query = "", page = "index.html") {
    const tab = browser.context.pages()[0] || (await browser.context.newPage());
    const game = new GamePage(tab, browser);
    await game.load(`${origin}/${page}${query}`);
    return game;
  }

  constructor(page, browser) {
    this.page = page;
    this.browser = browser;
    this.problems = [];  // console errors and uncaught exceptions
    this.lines = [];     // every console line
    page.on("console", (message) => {
      this.lines.push(message.text());
      if (message.type() === "error") this.problems.push(`console error: ${message.text()}`);
    });
    page.on("pageerror", (error) => this.problems.push(`page error: ${error.message}`));
    page.on("crash", () => this.lines.push("(the page crashed)"));
  }

  async load(url) {
    this.url = url;
    await this.page.goto(url);
    await this.waitFor(async () => (await this.tree()) !== null, "the game to start", 30000);
  }

  async reload() {
    await this.page.goto(this.url);
    await this.waitFor(async () => (await this.tree()) !== null, "the game to start again", 30000);
  }

  tree() {
    return this.page.evaluate(() => (window.wyrmwingTree ? window.wyrmwingTree() : null));
  }

  async screen() {
    const tree = await this.tree();
    return tree && tree.children && tree.children[0] ? tree.children[0].class : null;
  }

  async waitFor(check, what, timeout = 15000) {
    const until = Date.now() + timeout;
    let last;
    while (Date.now() < until) {
      last = await check();
      if (last) return last;
      await this.page.waitForTimeout(50);
    }
    throw new Error(`waited ${timeout} ms for ${what}${this.problems.length ? `; ${this.problems.join("; ")}` : ""}`);
  }

  // A new screen takes no touch while it cross-fades in, as on the phone: this waits that out too.
  async waitForScreen(name, timeout = 15000) {
    await this.waitFor(async () => (await this.screen()) === name, `the screen ${name}`, timeout);
    await this.page.waitForTimeout(kScreenChange);
  }

  // The first drawn node matching, waited for.
  async node(match, timeout = 15000) {
    return this.waitFor(async () => findDrawn(await this.tree(), match)[0], JSON.stringify(match), timeout);
  }

  // A design point (origin bottom left) as a point of the page, through the letterbox.
  async pagePoint({ x, y }) {
    const box = await this.page.locator("#game").boundingBox();
    const scale = Math.min(box.width / kDesign.width, box.height / kDesign.height);
    const left = box.x + (box.width - kDesign.width * scale) / 2;
    const top = box.y + (box.height - kDesign.height * scale) / 2;
    return { x: left + x * scale, y: top + (kDesign.height - y) * scale };
  }

  get touch() {
    return Boolean(this.browser && this.browser.touch);
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  async finger(type, point) {
    const session = await this.cdp();
    await session.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 1 }],
    });
  }

  // A touch or a click on a design point.
  async tap(designPoint) {
    const at = await this.pagePoint(designPoint);
    if (this.touch) {
      await this.finger("touchStart", at);
      await this.finger("touchEnd", at);
    } else {
      await this.page.mouse.click(at.x, at.y);
    }
  }

  async tapNode(match) {
    await this.tap(middle(await this.node(match)));
  }

  // A finger put down, moved along the design points in that many steps, and lifted.
  async drag(from, to, steps = 20) {
    const start = await this.pagePoint(from);
    const end = await this.pagePoint(to);
    const at = (i) => ({ x: start.x + ((end.x - start.x) * i) / steps, y: start.y + ((end.y - start.y) * i) / steps });
    if (this.touch) {
      await this.finger("touchStart", start);
      for (let i = 1; i <= steps; ++i) {
        await this.finger("touchMove", at(i));
        await this.page.waitForTimeout(16);
      }
      await this.finger("touchEnd", end);
    } else {
      await this.page.mouse.move(start.x, start.y);
      await this.page.mouse.down();
      for (let i = 1; i <= steps; ++i) {
        await this.page.mouse.move(at(i).x, at(i).y);
        await this.page.waitForTimeout(16);
      }
      await this.page.mouse.up();
    }
  }

  // From a fresh profile's title to a running battle of level 1, its tutorial read.
  async playIntoBattle() {
    const game = this;
    await game.waitForScreen("QM_Menu");
    await game.node({ frame: "ui_day1.png" });
    const goldBefore = (await game.savedRows()).info_total_gold;
    await game.tapNode({ frame: "ui_day1.png" });
    await game.waitFor(async () => findDrawn(await game.tree(), { frame: "ui_day1.png" }).length === 0,
      "the daily dialog to close");
    await game.waitFor(async () => (await game.savedRows()).info_total_gold === goldBefore + 300,
      "the daily gold in the save");
    await game.tapNode({ frame: "enter_game.png" });
    await game.waitForScreen("QM_MeiZi");
    await game.tapNode({ frame: "role_ui2.png" });
    await game.waitForScreen("QM_Guanka");
    await game.tapNode({ frame: "gk_ui0.png" });
    await game.tapNode({ frame: "gk_ui7.png" });
    await game.waitForScreen("QM_Game", 20000);
    await game.tapNode({ frame: "g_teach0.png" });
    await game.tapNode({ frame: "g_teach1.png" });
    await game.waitFor(async () => findDrawn(await game.tree(), { frame: "g_teach1.png" }).length === 0,
      "the tutorial to let the battle go");
  }

  // Kills the page's renderer process at once, as a crash or the system would (the command's own
  // answer never comes).
  async kill() {
    const session = await this.cdp();
    const crashed = this.page.waitForEvent("crash");
    session.send("Page.crash").catch(() => {});
    await crashed;
  }

  // The game opened again in a new page of the same browser, as a player reopens it.
  async reopen(url = this.url) {
    const again = new GamePage(await this.browser.context.newPage(), this.browser);
    await again.load(url);
    return again;
  }

  // The saved rows, as the page's IndexedDB holds them: key -> value (numbers as numbers).
  savedRows() {
    return this.page.evaluate(() => new Promise((done, fail) => {
      const request = indexedDB.open("wyrmwing");
      request.onerror = () => fail(new Error("no database"));
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains("fields")) {
          db.close();
          done({});
          return;
        }
        const all = db.transaction("fields").objectStore("fields").getAll();
        all.onsuccess = () => {
          const rows = {};
          for (const row of all.result) rows[row.key] = row.type === "int" ? Number(row.value) : row.value;
          db.close();
          done(rows);
        };
        all.onerror = () => fail(new Error("unreadable rows"));
      };
    }));
  }

  soundCalls() {
    return this.page.evaluate(() => Module.javaSide.sound.calls.slice());
  }
}
