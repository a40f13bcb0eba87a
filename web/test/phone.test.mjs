// The browser game on a phone, in headless Chromium against the site served on loopback: the home
// screen appears; a level is played to completion by touch drags through the page (the game's
// autoplay offers each gesture, the test performs it by real touches); the page goes to the
// background and is reloaded, and the star and the completed level are still there; the
// completion reached the dev server's rewards record, and its token is in no console line. Each
// step's screenshot must show a drawing, and is kept for a person to look at. The first download
// (wasm and the preloaded data) fits a phone's budget; the other level pictures arrive after the
// first frame, and the level played after the reload (the pack's second) shows its own.
//
//   node web/test/phone.test.mjs --site build/web/site --devserver PATH [--shots DIR]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { drawnStats, isDrawn, launch, perform, phone, scrambleSave, temporaryFolder } from './browser.mjs';

function parseArgs(argv) {
  const out = { site: null, devserver: null, shots: null };
  for (let i = 0; i < argv.length; i++) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in out) || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    out[key] = argv[++i];
  }
  if (!out.site || !out.devserver) throw new Error('--site DIR and --devserver PATH are needed');
  return out;
}

const args = parseArgs(process.argv.slice(2));
const work = temporaryFolder('web-test');
const shots = args.shots || path.join(work, 'shots');
fs.mkdirSync(shots, { recursive: true });
const cleanups = [];
const log = (line) => console.log(`web test: ${line}`);

// The dev server on loopback, with a record for a device id it makes; the settings it writes
// point the game at it.
async function startDevServer() {
  const gameData = path.join(work, 'game-data');
  fs.mkdirSync(gameData);
  const settings = path.join(work, 'remote.json');
  const db = path.join(work, 'db.json');
  const child = spawn(args.devserver, ['--port', '0', '--game-data-dir', gameData, '--coins', '100',
    '--write-config', settings, '--db', db], { stdio: ['ignore', 'pipe', 'inherit'] });
  cleanups.push(() => child.kill('SIGTERM'));
  const lines = [];
  const base = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      lines.push(...chunk.toString().split('\n').filter(Boolean));
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(text);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`the dev server ended (${code})`)));
    setTimeout(() => reject(new Error('the dev server did not start')), 10000);
  });
  const deviceId = fs.readFileSync(path.join(gameData, 'device_id'), 'utf8').trim();
  return { base, deviceId, settings: JSON.parse(fs.readFileSync(settings, 'utf8')), db, lines };
}

function coinsOf(dbFile, id) {
  const db = JSON.parse(fs.readFileSync(dbFile, 'utf8'));
  return db.Users && db.Users[id] ? db.Users[id].coinCount : undefined;
}

async function waitFor(what, predicate, timeoutMs = 30000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

let shotCount = 0;
async function screenshot(page, name) {
  const file = path.join(shots, `${String(++shotCount).padStart(2, '0')}-${name}.png`);
  const png = await page.screenshot({ path: file });
  const stats = drawnStats(png);
  log(`screenshot ${file}: ${stats.width}x${stats.height}, ${stats.colours} colours, top ${(stats.topShare * 100).toFixed(1)}%`);
  assert.ok(isDrawn(stats), `${file} shows no drawing`);
  assert.equal(stats.width, phone.viewport.width * phone.viewport.deviceScaleFactor);
  return stats;
}

// Plays offered gestures by touch until `until` holds after one; returns how many were played.
async function playGestures(page, cdp, until, timeoutMs = 90000, before = async () => {}) {
  let played = 0;
  const end = Date.now() + timeoutMs;
  while (!(await until())) {
    if (Date.now() > end) throw new Error('the game stopped offering gestures');
    const gesture = await page.evaluate(() => window.shardfit.gesture);
    if (!gesture) {
      await new Promise((r) => setTimeout(r, 30));
      continue;
    }
    await before(gesture);
    await perform(cdp, gesture);
    await page.evaluate((id) => window.shardfit.gestureDone(id), gesture.id);
    await waitFor('the game to take the gesture', () =>
      page.evaluate((id) => !window.shardfit.gesture || window.shardfit.gesture.id !== id, gesture.id));
    played++;
  }
  return played;
}

// What the page downloads before the first frame: the wasm and the preloaded data; the other
// level pictures come after it.
const firstDownloadLimit = 12 * 1000 * 1000;
function checkDownloadSizes() {
  const size = (name) => fs.statSync(path.join(args.site, name)).size;
  const first = size('shardfit.wasm') + size('shardfit.data');
  log(`first download: shardfit.wasm ${size('shardfit.wasm')} + shardfit.data ${size('shardfit.data')} = ${first} bytes; ` +
    `after the first frame: shardfit-pictures.data ${size('shardfit-pictures.data')} bytes`);
  assert.ok(first <= firstDownloadLimit, `the first download is ${first} bytes, over ${firstDownloadLimit}`);
}

// A level picture of the background package, as the page's file system holds it once loaded, is
// the shipped file byte for byte.
const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
async function checkPicturesArrived(page, picture) {
  await waitFor('the level pictures', () => page.evaluate(() => window.shardfit.pictures !== 'waiting' &&
    window.shardfit.pictures !== 'loading'), 30000);
  const [state, atMs, bytes] = await page.evaluate((file) => {
    const s = window.shardfit;
    const found = window.Module.FS.analyzePath(file);
    if (!found.exists) return [s.pictures, s.picturesMs, null];
    let text = '';
    for (const b of window.Module.FS.readFile(file)) text += String.fromCharCode(b);
    return [s.pictures, s.picturesMs, btoa(text)];
  }, `/assets/${picture}`);
  assert.equal(state, 'loaded', 'the level pictures did not load');
  log(`level pictures loaded ${atMs.toFixed(0)} ms after navigation`);
  assert.ok(bytes !== null, `no /assets/${picture} after the pictures loaded`);
  assert.ok(Buffer.from(bytes, 'base64').equals(fs.readFileSync(path.join(repoRoot, 'assets', picture))),
    `/assets/${picture} is not the shipped picture`);
}

async function main() {
  checkDownloadSizes();
  const dev = await startDevServer();
  const token = dev.settings.remote.auth;
  assert.ok(token && token.length >= 8, 'the dev server wrote no token');
  const coinsBefore = coinsOf(dev.db, dev.deviceId);

  // The page reaches the dev server through its own origin (the dev server sends no CORS headers).
  const site = await serve({ root: args.site, proxies: [{ prefix: '/devserver', target: dev.base }] });
  cleanups.push(() => site.server.close());
  const proxied = JSON.stringify(dev.settings).split(dev.base).join(`${site.url}devserver`);

  const profile = path.join(work, 'profile');
  const browser = await launch(profile);
  cleanups.push(() => browser.close());
  const page = await browser.newPage();
  const consoleLines = [];
  page.on("console", (m) => { consoleLines.push(m.text()); if (process.env.SHARDFIT_WEB_CONSOLE) console.log("page: " + m.text()); });
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  await page.emulate(phone);
  // Before the game starts: the settings that point it at the dev server, the device id the dev
  // server has a record for (only when the folder has none yet), and the page drives gestures.
  await page.evaluateOnNewDocument((settings, deviceId) => {
    window.shardfitBeforeStart = (FS, root) => {
      window.shardfit.drivesGestures = true;
      FS.writeFile('/remote.json', settings);
      const folder = `${root}/Orvane/Shardfit`;
      let made = '';
      for (const part of folder.split('/').slice(1)) {
        made += `/${part}`;
        try { FS.mkdir(made); } catch { /* there */ }
      }
      try { FS.stat(`${folder}/device_id`); } catch { FS.writeFile(`${folder}/device_id`, deviceId); }
    };
  }, proxied, dev.deviceId);
  const address = `${site.url}?arg=--autoplay&arg=--config&arg=/remote.json`;
  const cdp = await page.createCDPSession();

  // 1. The home screen.
  await page.goto(address);
  await waitFor('the first frame', () => page.evaluate(() => window.shardfit.firstFrameMs !== null), 30000);
  const firstFrame = await page.evaluate(() => window.shardfit.firstFrameMs);
  log(`first frame ${firstFrame.toFixed(0)} ms after navigation`);
  await waitFor('the first gesture', () => page.evaluate(() => !!window.shardfit.gesture));
  const firstHome = await screenshot(page, 'home');
  const canvas = await page.evaluate(() => [canvas.width, canvas.height, innerWidth, innerHeight,
    document.scrollingElement.scrollHeight]);
  assert.deepEqual(canvas, [1170, 2532, 390, 844, 844], 'the canvas is not at device pixels or the page scrolls');

  // 2. A level played by touch to its completion popup; sound runs after it.
  const audioState = () => page.evaluate(() => {
    const context = window.Module.SDL2 && window.Module.SDL2.audioContext;
    return context ? context.state : 'none';
  });
  const audioBefore = await audioState();
  const completed = () => consoleLines.some((l) => /\[Autoplay\] Completed /.test(l));
  const played = await playGestures(page, cdp, completed);
  const audioAfter = await audioState();
  log(`audio ${audioBefore} before the first touch, ${audioAfter} after`);
  // Headless Chromium runs audio before any gesture too, so only the state after is checked.
  assert.equal(audioAfter, 'running', 'no sound after the first touch');
  const completedLine = consoleLines.find((l) => /\[Autoplay\] Completed /.test(l));
  const level = /Completed (\S+)/.exec(completedLine)[1];
  log(`${played} gestures played; ${completedLine}`);
  await new Promise((r) => setTimeout(r, 700));
  await screenshot(page, 'level-complete');

  // 3. The completion reached the rewards record, and no console line holds the token.
  await waitFor('the coins in the rewards record', () => coinsOf(dev.db, dev.deviceId) === coinsBefore + 5, 15000);
  log(`rewards record of ${dev.deviceId}: ${coinsBefore} -> ${coinsOf(dev.db, dev.deviceId)} coins`);
  assert.ok(dev.lines.some((l) => / PATCH /.test(l) || /PATCH/.test(l)), 'the dev server logged no update');

  // 4. The page goes to the background (the game saves), then is reloaded.
  const syncsBefore = await page.evaluate(() => window.shardfit.syncs);
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor('the page to be hidden', () => page.evaluate(() => document.visibilityState === 'hidden'), 5000);
  await waitFor('the save to reach IndexedDB', () =>
    page.evaluate((n) => window.shardfit.syncs > n && !window.shardfit.syncing, syncsBefore), 10000);
  await other.close();
  await page.bringToFront();
  consoleLines.push('--- reload');
  await page.reload();
  await waitFor('the first frame after the reload', () => page.evaluate(() => window.shardfit.firstFrameMs !== null), 30000);
  await waitFor('the first gesture after the reload', () => page.evaluate(() => !!window.shardfit.gesture));
  // The level autoplay plays next (the pack's second) has its picture in the background package.
  await checkPicturesArrived(page, 'textures/first_steps/02.png');
  const home = await screenshot(page, 'home-after-reload');
  // The star counter (top right) shows one star now, where the first start showed none.
  assert.notEqual(home.starCounter, firstHome.starCounter, 'the star counter is as before the level');
  // And the save the game read back from IndexedDB holds the star and the completed level.
  const saved = JSON.parse(scrambleSave(await page.evaluate(
    () => new TextDecoder().decode(window.Module.FS.readFile('/persistent/Orvane/Shardfit/save.txt')))));
  assert.equal(saved.currency_manager.amounts.stars, 1, 'the save after the reload has not one star');
  const [pack, index] = /^(.*)_(\d+)$/.exec(level).slice(1);
  assert.deepEqual(saved.game.last_completed, [{ pack_id: pack, last_completed_level: Number(index) }],
    'the save after the reload does not hold the completed level');
  log(`the save read back holds 1 star and ${level} completed`);

  // 5. Autoplay goes for the first level not completed: the next one, as the completed level was
  // kept. Each tap on the way is looked at (the level list shows the completed level).
  const reloadAt = consoleLines.indexOf('--- reload');
  const completedAfter = () => consoleLines.slice(reloadAt).find((l) => /\[Autoplay\] Completed /.test(l));
  let taps = 0, drags = 0;
  await playGestures(page, cdp, () => completedAfter(), 90000, async (gesture) => {
    if (gesture.kind === 'tap' && taps < 4) await screenshot(page, `after-reload-tap-${++taps}`);
    if (gesture.kind === 'drag' && drags++ === 1) await screenshot(page, 'level-being-played');
  });
  const next = /Completed (\S+)/.exec(completedAfter())[1];
  log(`after the reload autoplay completed ${next}`);
  assert.notEqual(next, level, 'the level completed before the reload was played again');
  await new Promise((r) => setTimeout(r, 700));
  await screenshot(page, 'second-level-complete');

  const withToken = consoleLines.filter((l) => l.includes(token));
  assert.deepEqual(withToken, [], 'a console line holds the token');
  const errors = consoleLines.filter((l) => l.startsWith('pageerror'));
  assert.deepEqual(errors, [], 'the page threw');
  log(args.shots ? `passed; screenshots in ${shots}` : 'passed');
}

main().then(() => 0, (e) => {
  console.error(`web test: FAILED: ${e.stack || e}`);
  return 1;
}).then(async (code) => {
  for (const f of cleanups.reverse()) {
    try { await f(); } catch { /* already gone */ }
  }
  if (!args.shots) fs.rmSync(work, { recursive: true, force: true });
  process.exit(code);
});
