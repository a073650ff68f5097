// By touch on a phone, as a player: the privacy notice, offroad level 1 with the throttle held
// (the rickshaw moves, steering with a second finger on an arrow), then the city and its first
// pickup. Screenshots of the menu, a garage, the level and the city on the way.
import { check, enterGameplay, launch, openGame, phone, query, screenshot, serve, tap, touches, waitFor } from './lib.mjs';

const { url } = await serve();
const browser = await launch();
const context = await browser.newContext(phone);
let page = await openGame(context, url);

check((await page.evaluate(() => Module.fmAudioContexts.length)) === 0, 'no sound before the first tap');
await tap(page, 'Accept');
await page.waitForFunction(() => Module.fmAudioContexts.length === 1 && Module.fmAudioContexts[0].state === 'running',
                           null, { timeout: 10000 });
check(true, 'the first tap starts the sound');
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the main menu after Accept');
await page.waitForTimeout(500);
await screenshot(page, 'phone-main-menu');
await enterGameplay(page, 'OffroadMode', {
  inGarage: async () => {
    await page.waitForTimeout(1500);
    await screenshot(page, 'phone-garage');
  },
});
const start = await query(page, 'tag.Player.position');
const lift = await touches(page, ['Throttle', 'Right']);
await page.waitForTimeout(2500);
const speed = await query(page, 'vehicle.speed');
await screenshot(page, 'phone-offroad');
await lift();
const moved = await query(page, 'tag.Player.position');
const distance = Math.hypot(moved[0] - start[0], moved[2] - start[2]);
check(speed > 2, `the throttle held by touch drives the rickshaw (${speed.toFixed(1)} m/s)`);
check(distance > 3, `the rickshaw moved ${distance.toFixed(1)} m`);

// The city: from a fresh page (the notice is not shown again: it was accepted).
await page.close();
page = await openGame(context, url);
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the main menu, no notice again');
await enterGameplay(page, 'CityMode');
const pickup = await waitFor(page, 'comp.spawner.randpickup', (n) => typeof n === 'number' && n >= 0, 'a pickup drawn');
await waitFor(page, 'ui.TimerText.text', (t) => /^\d\d:\d\d$/.test(t), 'the leg timer running', 30);
await page.waitForTimeout(1000);
await screenshot(page, 'phone-city');
check(true, `the city has its first pickup (point ${pickup}) and its timer`);
await browser.close();
process.exit(0);
