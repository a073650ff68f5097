// Saved progress in the browser: what the game stored survives a reload (IndexedDB), also when
// the page is closed right after the commit; a damaged store is moved aside, never lost, and the
// game starts from the defaults.
import { check, fail, launch, openGame, phone, query, serve, tap, waitFor } from './lib.mjs';

const { url } = await serve();
const browser = await launch();
const context = await browser.newContext(phone);
let page = await openGame(context, url);
await tap(page, 'Accept');
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the main menu after Accept');
// A setting changed by touch: the all-sound switch.
const before = await query(page, 'settings.allsounds');
await tap(page, 'Allsounds');
const after = await waitFor(page, 'settings.allsounds', (v) => v !== before, 'the all-sound switch stored');
// Saved to the browser's storage once the commit's copy is through.
await page.waitForFunction(() => Module.fmSaves > 0 && true, null, { timeout: 10000 });
await page.waitForTimeout(300);
await page.close();

page = await openGame(context, url);
await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', 'the main menu after a reload');
check((await query(page, 'rect.Accept')) === null, 'no privacy notice after a reload');
check((await query(page, 'settings.allsounds')) === after, `the all-sound switch kept across the reload (${after})`);

// Closed between a commit and the end of its copy to the browser's storage, at several moments:
// the next start finds the old value or the new one, in a whole store (nothing moved aside).
for (const delay of [0, 2, 5, 10, 20, 40]) {
  const old = await query(page, 'settings.allsounds');
  await tap(page, 'Allsounds');
  await page.waitForTimeout(delay);
  await page.close();
  page = await openGame(context, url);
  await waitFor(page, 'state.overlays', (o) => JSON.stringify(o) === '["MainMenu"]', `the menu after a close ${delay} ms after a commit`);
  const now = await query(page, 'settings.allsounds');
  const files = await page.evaluate(() => FS.readdir('/save'));
  if (files.some((f) => f.startsWith('settings.db.bad-'))) fail(`a close ${delay} ms after a commit left a damaged store`);
  if (now !== old && now !== 1 - old) fail(`a close ${delay} ms after a commit left allsounds = ${now}`);
  console.log(`ok: closed ${delay} ms after a commit: ${now === old ? 'the old' : 'the new'} value, the store whole`);
}

// A damaged store: moved aside and kept, the defaults played, and the player told in the log.
await page.evaluate(() => {
  FS.writeFile('/save/settings.db', 'this is not a database, but it holds somebody\'s progress');
  return new Promise((resolve) => FS.syncfs(false, resolve));
});
await page.close();
page = await openGame(context, url);
await waitFor(page, 'rect.Accept', (r) => Array.isArray(r), 'the first-launch notice again after a damaged store');
const files = await page.evaluate(() => FS.readdir('/save'));
const aside = files.filter((f) => f.startsWith('settings.db.bad-'));
check(aside.length === 1, `the damaged store is kept aside as ${aside[0]}`);
const kept = await page.evaluate((f) => FS.readFile('/save/' + f, { encoding: 'utf8' }), aside[0]);
check(kept.includes("somebody's progress"), 'byte for byte');
const log = await page.evaluate(() => FS.readFile('/save/faremeter.log', { encoding: 'utf8' }));
check(/settings\.db/.test(log) && /bad-/.test(log), 'the log says where the damaged store went');
await browser.close();
process.exit(0);
