// What the browser tests share: the build served on a free local port, Debian's Chromium started
// by playwright-core, a phone, and ways to reach the game in the page (its state by the play
// scripts' paths, its buttons by touch).
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');
export const buildDir = process.env.FM_WEB_BUILD || path.join(sourceDir, 'build-web');
export const shotsDir = process.env.FM_WEB_SHOTS || path.join(buildDir, 'screenshots');

export function fail(message) {
  console.error('FAIL: ' + message);
  process.exit(1);
}

export function check(condition, message) {
  if (!condition) fail(message);
  console.log('ok: ' + message);
}

// Serves the build (web/serve.py) on a port the system picks; resolves to its address.
export async function serve() {
  if (!existsSync(path.join(buildDir, 'faremeter.wasm'))) fail(`no browser build in ${buildDir}: run make web`);
  const server = spawn('python3', [path.join(sourceDir, 'web', 'serve.py'), '--port', '0', '--dir', buildDir],
                       { env: { ...process.env, FM_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => server.kill());
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /:(\d+)\//.exec(text);
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  return { url, server };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  fail('no Chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // Nothing on this machine answers Chromium's own background traffic.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

// A landscape phone: 844 x 390 CSS pixels at three device pixels to each, touch only.
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('page console: ' + m.text()); });
  await page.goto(url + query);
  await page.waitForFunction(() => window.Module && Module.fmPerf && Module.fmPerf.frames > 5, null, { timeout: 60000 });
  return page;
}

export async function query(page, p) {
  const text = await page.evaluate((q) => Module.ccall('fm_page_query', 'string', ['string'], [q]), p);
  return JSON.parse(text);
}

export async function waitFor(page, p, test, what, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  let value;
  while (Date.now() < until) {
    value = await query(page, p);
    if (test(value)) return value;
    await page.waitForTimeout(100);
  }
  fail(`${what}: ${p} was ${JSON.stringify(value)} after ${seconds} s`);
}

// The middle of a drawn UI element, in CSS pixels.
export async function centreOf(page, name) {
  const rect = await waitFor(page, 'rect.' + name, (r) => Array.isArray(r), `${name} drawn`);
  const ratio = await page.evaluate(() => canvas.width / canvas.clientWidth);
  return { x: (rect[0] + rect[2] / 2) / ratio, y: (rect[1] + rect[3] / 2) / ratio };
}

export async function tap(page, name) {
  const c = await centreOf(page, name);
  await page.touchscreen.tap(c.x, c.y);
  await page.waitForTimeout(150);
}

// Touch points held down together (several fingers), through the DevTools protocol.
export async function touches(page, names) {
  const cdp = await page.context().newCDPSession(page);
  const points = [];
  for (const n of names) points.push(await centreOf(page, n));
  const list = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: list });
  return async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  };
}

export async function screenshot(page, name) {
  mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, name + '.png');
  await page.screenshot({ path: file });
  console.log('screenshot: ' + file);
}

const overlaysAre = (name) => (o) => JSON.stringify(o) === JSON.stringify([name]);

// From the main menu through the mode selection to the garage of `mode` ('OffroadMode' or
// 'CityMode'); then, for offroad, Next to the level selection and Level1; for the city, Next.
// Resolves once the scene's pedals are drawn.
export async function enterGameplay(page, mode, { inGarage } = {}) {
  await tap(page, 'Play');
  await waitFor(page, 'state.overlays', overlaysAre('ModeMenu'), 'the mode selection');
  await tap(page, mode);
  await waitFor(page, 'state.overlays', overlaysAre('PlayerSelection'), 'the garage');
  if (inGarage) await inGarage();
  await tap(page, 'Next');
  if (mode === 'OffroadMode') {
    await waitFor(page, 'state.overlays', overlaysAre('LevelSelection'), 'the level selection');
    await tap(page, 'Level1');
  }
  await waitFor(page, 'state.scene', (s) => s === (mode === 'OffroadMode' ? 2 : 1), 'the scene loaded', 120);
  await waitFor(page, 'rect.Throttle', (r) => Array.isArray(r), 'the pedals shown', 120);
}
