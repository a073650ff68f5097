// The browser build's figures, each beside the native game's on this machine, as a phone's CPU
// would see them (Chromium's CPU throttled 4x through the DevTools protocol) and unthrottled:
//   - the download, compressed as the server sends it;
//   - navigation to the first drawn frame (median of 5 loads);
//   - the game's own work per frame in the page (update and GL calls), offroad level 1 with the
//     throttle held: median and p95;
//   - the longest frame while a level loads;
//   - the offroad and city frame time against the native game's (Xvfb, llvmpipe) at 1280 x 720.
// node web/bench/page-figures.mjs [--runs N]
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import { buildDir, enterGameplay, launch, openGame, query, serve, sourceDir, tap, touches, waitFor } from '../tests/lib.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
const ms = (x) => x.toFixed(2);

let total = 0;
console.log('download (gzip):');
for (const f of ['index.html', 'faremeter.js', 'faremeter.wasm', 'faremeter.data']) {
  const raw = readFileSync(path.join(buildDir, f));
  const packed = gzipSync(raw, { level: 6 }).length;
  total += packed;
  console.log(`  ${f.padEnd(16)} ${(raw.length / 1e6).toFixed(2)} MB -> ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`  total            ${(total / 1e6).toFixed(2)} MB`);

const { url } = await serve();
const browser = await launch();
const desktop = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true };

async function throttled(page, rate) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return cdp;
}

async function measure(rate) {
  const firsts = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext(desktop);
    const page = await context.newPage();
    await throttled(page, rate);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.fmPerf && Module.fmPerf.firstFrameAt > 0, null, { timeout: 120000 });
    firsts.push(await page.evaluate(() => Module.fmPerf.firstFrameAt));
    await context.close();
  }
  const context = await browser.newContext(desktop);
  const page = await openGame(context, url, '?quality=high');
  await throttled(page, rate);
  await tap(page, 'Accept');
  await enterGameplay(page, 'OffroadMode', { inGarage: () => page.evaluate(() => { Module.fmPerf.gaps = []; }) });
  const loadGaps = await page.evaluate(() => Module.fmPerf.gaps.slice());
  const lift = await touches(page, ['Throttle']);
  await page.evaluate(() => { Module.fmPerf.work = []; Module.fmPerf.gaps = []; });
  await page.waitForTimeout(6000);
  const drive = await page.evaluate(() => ({ work: Module.fmPerf.work.slice(), gaps: Module.fmPerf.gaps.slice() }));
  await lift();
  await context.close();

  const city = await browser.newContext(desktop);
  const cpage = await openGame(city, url, '?quality=high');
  await throttled(cpage, rate);
  await tap(cpage, 'Accept');
  await enterGameplay(cpage, 'CityMode');
  await cpage.waitForTimeout(1000);
  const clift = await touches(cpage, ['Throttle']);
  await cpage.evaluate(() => { Module.fmPerf.work = []; Module.fmPerf.gaps = []; });
  await cpage.waitForTimeout(4000);
  const cdrive = await cpage.evaluate(() => ({ work: Module.fmPerf.work.slice(), gaps: Module.fmPerf.gaps.slice() }));
  await clift();
  await city.close();
  return { firsts, loadGaps, drive, cdrive };
}

// The native game's frame, the same drive, under Xvfb.
function nativeFrame(scene) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fm-native-'));
  const script = path.join(dir, 'drive.fms');
  const setup = scene === 2 ? 'set-int Mode 2\nset currentlevel 1\nscene 2\n' : 'set-int Mode 1\nscene 1\n';
  writeFileSync(script, `${setup}frames 30\npress Throttle\nseconds 4\nrelease Throttle\n`);
  const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', path.join(sourceDir, 'build', 'faremeter'),
    '--script', script, '--data-dir', path.join(dir, 'data'), '--stats', '--no-vsync', '--quality', 'high'],
    { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
  const m = /buffer swaps.*?median ([\d.]+).*?p95 ([\d.]+)/.exec(out) || /buffer swaps (.*)/.exec(out);
  return m ? m.slice(1).join(' / ') : out.trim().split('\n').pop();
}

for (const rate of [1, 4]) {
  const r = await measure(rate);
  console.log(`\nChromium, CPU ${rate === 1 ? 'unthrottled' : 'throttled 4x'}:`);
  console.log(`  navigation to first frame: median ${ms(quantile(r.firsts, 0.5))} ms (${r.firsts.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`  game work per frame, offroad driving: median ${ms(quantile(r.drive.work, 0.5))} ms, p95 ${ms(quantile(r.drive.work, 0.95))} ms`);
  console.log(`  game work per frame, city driving: median ${ms(quantile(r.cdrive.work, 0.5))} ms, p95 ${ms(quantile(r.cdrive.work, 0.95))} ms`);
  console.log(`  longest frame while offroad level 1 loads: ${ms(Math.max(...r.loadGaps))} ms`);
  console.log(`  frame time offroad: median ${ms(quantile(r.drive.gaps, 0.5))} ms, p95 ${ms(quantile(r.drive.gaps, 0.95))} ms`);
  console.log(`  frame time city: median ${ms(quantile(r.cdrive.gaps, 0.5))} ms, p95 ${ms(quantile(r.cdrive.gaps, 0.95))} ms`);
}
console.log('\nnative (Xvfb, llvmpipe, 1280 x 720, high), buffer swaps:');
console.log('  offroad: ' + nativeFrame(2));
console.log('  city: ' + nativeFrame(1));
await browser.close();
process.exit(0);
