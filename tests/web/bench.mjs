// The browser host's figures, written as JSON (argument: the file) in the benchmark programs' form,
// for scripts/bench's table:
//   - what a player downloads to reach the title (page, scripts, WebAssembly, the pack), gzip as
//     the server sends it;
//   - the time from opening the page to its title on the screen, served locally (median of 5);
//   - a level-1 battle's frames from the page's own frame timestamps: the share longer than 1/30 s;
//   - the benchmarks' worst battle (bench/web: the field the desktop's GL ES frame benchmark draws),
//     400 frames each updated, drawn and waited for, in the browser: median and 99th percentile,
//     which scripts/bench sets against that benchmark's median of the same run;
//   - a level-1 battle, straight in, 600 frames each updated, drawn and waited for, in
//     the browser (WebGL on SwiftShader) and in the desktop program (GL ES on llvmpipe, one thread),
//     in one run: the mean frame of each and their ratio.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

import { GamePage, kDesktop, kSite, openBrowser, serveSite } from "./harness.mjs";

const kProgram = resolve(process.env.WYRMWING_DESKTOP ||
  new URL("../../build/default/hosts/desktop/wyrmwing", import.meta.url).pathname);
const kDownload = ["index.html", "browser-save.js", "java-side.js", "page.js", "wyrmwing.js", "wyrmwing.wasm", "wyrmwing.data"];
const kFrames = 600;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function downloadBytes() {
  let total = 0;
  for (const name of kDownload) total += gzipSync(readFileSync(join(kSite, name)), { level: 9 }).length;
  return total;
}

async function titleMs(site) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const browser = await openBrowser(kDesktop);
    try {
      const game = await GamePage.open(browser, site.origin);
      times.push(await game.waitFor(() => game.page.evaluate(() => window.wyrmwingShownAt), "the title on the screen"));
    } finally {
      await browser.close();
    }
  }
  return median(times);
}

async function levelOneFrames(site) {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin, "?battle=1");
    await game.page.waitForTimeout(1000);
    const stamps = await game.page.evaluate(() => new Promise((done) => {
      const seen = [];
      const step = (t) => {
        seen.push(t);
        if (seen.length < 1201) requestAnimationFrame(step);
        else done(seen);
      };
      requestAnimationFrame(step);
    }));
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
    return { frames: gaps.length, late: gaps.filter((g) => g > 1000 / 30).length };
  } finally {
    await browser.close();
  }
}

async function worstBattleFrame(site) {
  const browser = await openBrowser(kDesktop);
  try {
    const page = browser.context.pages()[0];
    await page.goto(`${site.origin}/bench/bench.html`);
    await page.waitForFunction(() => window.wyrmwingBench, null, { timeout: 180000 });
    const figures = await page.evaluate(() => window.wyrmwingBench);
    if (figures.error) throw new Error(`the worst battle's page: ${figures.error}`);
    return figures;
  } finally {
    await browser.close();
  }
}

async function browserFrame(site) {
  const browser = await openBrowser(kDesktop);
  try {
    const game = await GamePage.open(browser, site.origin, "?battle=1&frame-times");
    await game.page.waitForTimeout(1000);  // past the screen change and the first pictures' upload
    await game.page.evaluate(() => { Module.frameTimes = []; });
    const times = await game.waitFor(() => game.page.evaluate((n) => Module.frameTimes.length >= n && Module.frameTimes.slice(0, n), kFrames),
      "the battle's frames", 120000);
    return { mean: times.reduce((a, b) => a + b, 0) / times.length, median: median(times) };
  } finally {
    await browser.close();
  }
}

// The desktop program flat out on its virtual clock: the frames' time is the difference between a
// long run and a short one of the same battle, so the start and the end drop out.
function desktopFrame() {
  const run = (frames) => {
    const work = mkdtempSync(join(tmpdir(), "wyrmwing-bench-"));
    try {
      const started = process.hrtime.bigint();
      execFileSync(kProgram, ["--headless", "--renderer", "gles", "--battle", "1", "--speed", "1000", "--frame-stats", "--frames", String(frames),
        "--save-dir", join(work, "save")], { stdio: "pipe", env: { ...process.env, LP_NUM_THREADS: "1" }, timeout: 120000 });
      return Number(process.hrtime.bigint() - started) / 1e6;
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  };
  const short = [], long = [];
  for (let i = 0; i < 3; ++i) {
    short.push(run(60));
    long.push(run(60 + kFrames));
  }
  return (median(long) - median(short)) / kFrames;
}

const out = process.argv[2];
if (!out) {
  console.error("usage: node bench.mjs RESULT.json");
  process.exit(2);
}
const site = await serveSite();
try {
  const worst = await worstBattleFrame(site);
  const levelOne = await levelOneFrames(site);
  const browser = await browserFrame(site);
  const desktop = desktopFrame();
  const benchmarks = [
    { name: "WEB_Download", mb: downloadBytes() / 1e6 },
    { name: "WEB_Title", median_ms: await titleMs(site) },
    { name: "WEB_WorstBattleFrame", median_ms: worst.median, p99_ms: worst.p99, frames: worst.frames },
    { name: "WEB_LevelOneFrames", late_percent: (100 * levelOne.late) / levelOne.frames, frames: levelOne.frames },
    { name: "WEB_BattleFrame", browser_ms: browser.mean, browser_median_ms: browser.median, desktop_ms: desktop,
      ratio: browser.mean / desktop },
  ];
  writeFileSync(out, JSON.stringify({ benchmarks }, null, 2) + "\n");
  console.log(JSON.stringify(benchmarks));
} finally {
  site.server.close();
}
