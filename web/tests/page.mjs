// The page as a phone shows it: the canvas fits the screen with nothing to scroll (its pixels
// capped), a portrait phone is asked to turn, Exit is not offered, the back button is Back, a
// hidden page stops the game and goes on where it was, a lost WebGL context comes back, tilt
// steering without a sensor falls back to the arrows with a note, and the offline copy plays
// with no network.
import { check, enterGameplay, launch, openGame, phone, query, screenshot, serve, tap, waitFor } from './lib.mjs';

const { url } = await serve();
const browser = await launch();
const context = await browser.newContext(phone);
const page = await openGame(context, url);
await tap(page, 'Accept');
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the main menu');

// The screen.
const fit = await page.evaluate(() => ({
  scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
  innerW: innerWidth, innerH: innerHeight, cssW: canvas.clientWidth, cssH: canvas.clientHeight,
  w: canvas.width, h: canvas.height, dpr: devicePixelRatio,
}));
check(fit.scrollW <= fit.innerW && fit.scrollH <= fit.innerH, `nothing to scroll (${fit.scrollW}x${fit.scrollH} in ${fit.innerW}x${fit.innerH})`);
check(fit.cssW === fit.innerW && fit.cssH === fit.innerH, `the canvas fills the screen (${fit.cssW}x${fit.cssH})`);
check(fit.w === 2 * fit.cssW && fit.h === 2 * fit.cssH, `at two pixels to a CSS pixel on a ${fit.dpr}x screen (${fit.w}x${fit.h})`);
check((await query(page, 'object.Exit.active')) === false, 'no Exit button in a page');

await page.setViewportSize({ width: 390, height: 844 });
await page.waitForTimeout(300);
check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
      'a portrait phone shows the turn-your-phone card');
await page.setViewportSize({ width: 844, height: 390 });
await page.waitForTimeout(300);
check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'),
      'gone again in landscape');
const resized = await page.evaluate(() => [canvas.width, canvas.height]);
check(resized[0] === 1688 && resized[1] === 780, `the canvas follows the rotation (${resized})`);

// The back button.
await tap(page, 'Play');
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["ModeMenu"]', 'the mode selection');
await page.goBack().catch(() => {});
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the back button is Back');

// Hidden and shown again.
const setHidden = (hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
await setHidden(true);
const frozenAt = await page.evaluate(() => Module.fmPerf.frames);
const timeAt = await page.evaluate(() => Module.ccall('fm_page_query', 'string', ['string'], ['state.time']));
await page.waitForTimeout(1500);
check((await page.evaluate(() => Module.fmPerf.frames)) === frozenAt, 'a hidden page runs no frames');
await setHidden(false);
await page.waitForTimeout(500);
const timeNow = await query(page, 'state.time');
check(timeNow - JSON.parse(timeAt) < 1.2, `shown again, the game goes on where it stopped (${(timeNow - JSON.parse(timeAt)).toFixed(2)} s later, not 1.5 + 0.5)`);

// The quality tier: the browser hides the renderer's name, so the first start measures its frames
// and stores what it picked, as the desktop does.
const tier = await waitFor(page, 'settings.fm.graphics.tier', (t) => ['high', 'medium', 'low'].includes(t),
                           'a quality tier picked by measuring frames', 40);
check(true, `the first start measured its frames and picked ${tier}`);

// A lost WebGL context.
await page.evaluate(() => {
  window.brightness = () => {
    const c = document.createElement('canvas');
    c.width = 64; c.height = 36;
    const g = c.getContext('2d');
    g.drawImage(canvas, 0, 0, 64, 36);
    const d = g.getImageData(0, 0, 64, 36).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum / (d.length / 4);
  };
});
await page.evaluate(() => {
  const gl = canvas.getContext('webgl2');
  window.fmLose = gl.getExtension('WEBGL_lose_context');
  fmLose.loseContext();
});
await page.waitForTimeout(500);
await page.evaluate(() => fmLose.restoreContext());
await page.waitForTimeout(1500);
const log = await query(page, 'log');
check(JSON.stringify(log).includes('graphics rebuilt'), 'the graphics are rebuilt on a restored context');
// Read right after a frame is drawn, before the page composites it away.
const lit = await page.evaluate(() => new Promise((resolve) => {
  const own = Module.postMainLoop;
  Module.postMainLoop = function () {
    own();
    Module.postMainLoop = own;
    resolve(brightness());
  };
}).then((v) => v));
await screenshot(page, 'phone-after-context-loss');
check(lit > 30, `and the menu draws again (mean brightness ${lit.toFixed(0)})`);

// Tilt steering with no motion sensor (a desktop Chromium has none): back to the arrows, with a note.
await enterGameplay(page, 'CityMode');
await waitFor(page, 'rect.changeControls', (r) => Array.isArray(r), 'the steering-mode button', 30);
await tap(page, 'changeControls');
await waitFor(page, 'comp.changecontrols.counter', (n) => n === 1, 'the steering-mode button pressed', 10);
await page.waitForFunction(() => /steering with the arrows/.test(document.getElementById('note').textContent), null,
                           { timeout: 10000 });
check(true, 'the page says why tilt steering is not on');
check((await query(page, 'comp.changecontrols.tiltSteering')) === false, 'and the arrows steer again');

// The offline copy.
await page.evaluate(() => navigator.serviceWorker.ready);
await page.waitForTimeout(500);
await context.setOffline(true);
const offline = await openGame(context, url);
check((await offline.evaluate(() => Module.fmPerf.frames)) > 5, 'with no network the game plays from the offline copy');
await browser.close();
process.exit(0);
