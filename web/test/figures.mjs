// The browser game's figures, in headless Chromium on loopback:
//   - download: the wasm and the preloaded data, uncompressed and gzip-compressed, and the level
//     pictures the page fetches after the first frame;
//   - navigation to the first frame of the home screen, on an empty cache each time (median), and
//     to the level pictures' arrival;
//   - frame time during the drags of the 28-piece level (the first of the pack "starfall"), played
//     by touch: the program's work per frame and the time between frames, median and p95.
//
//   node web/test/figures.mjs --site build/web/site [--loads 7]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../serve.mjs';
import { launch, perform, phone, scrambleSave, temporaryFolder } from './browser.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const siteDir = option('site', null);
const loads = Number(option('loads', 7));
if (!siteDir) {
  console.error('figures: --site DIR is needed');
  process.exit(2);
}

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : NaN;
};
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;

// A site of one package (an older build) has no pictures to wait for.
const laterPictures = fs.existsSync(path.join(siteDir, 'shardfit-pictures.data'));

function sizes() {
  const size = (name) => {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name}: ${mb(bytes.length)}, gzip ${mb(packed)}`);
    return [bytes.length, packed];
  };
  let raw = 0, gzip = 0;
  for (const name of ['shardfit.wasm', 'shardfit.data']) {
    const [r, g] = size(name);
    raw += r;
    gzip += g;
  }
  console.log(`download (wasm + data): ${mb(raw)} uncompressed, ${mb(gzip)} gzip`);
  if (!laterPictures) return;
  const [later, laterGzip] = size('shardfit-pictures.data');
  console.log(`after the first frame (the level pictures): ${mb(later)} uncompressed, ${mb(laterGzip)} gzip`);
}

async function firstFrames(browser, url) {
  const times = [], pictures = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();  // empty cache and storage
    const page = await context.newPage();
    await page.emulate(phone);
    await page.goto(url);
    await page.waitForFunction(() => window.shardfit.firstFrameMs !== null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.shardfit.firstFrameMs));
    if (laterPictures) {
      await page.waitForFunction(() => window.shardfit.pictures === 'loaded' || window.shardfit.pictures === 'failed',
        { timeout: 60000 });
      pictures.push(await page.evaluate(() => window.shardfit.picturesMs ?? NaN));
    }
    await context.close();
  }
  const list = (values) => values.map((t) => t.toFixed(0)).join(', ');
  console.log(`navigation to first frame: median ${quantile(times, 0.5).toFixed(0)} ms over ${loads} loads (${list(times)})`);
  if (laterPictures)
    console.log(`navigation to the level pictures loaded: median ${quantile(pictures, 0.5).toFixed(0)} ms (${list(pictures)})`);
}

// A save in which every level of the packs open from the start is completed and the last pack is
// open, so that autoplay goes to the first level of "starfall", 28 pieces.
function seededSave() {
  return JSON.stringify({
    currency_manager: { amounts: { coins: 200, stars: 0 } },
    game: {
      unlocked_packs: ['starfall'],
      last_completed: [{ pack_id: 'first_steps', last_completed_level: 29 },
        { pack_id: 'easy_pieces', last_completed_level: 29 }],
      level_save_datas: [], num_levels_till_ad: 100, last_ad_timestamp: 0, num_levels_completed: 60,
    },
  });
}

async function dragFrames(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(phone);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.evaluateOnNewDocument((save) => {
    window.shardfitBeforeStart = (FS, root) => {
      window.shardfit.drivesGestures = true;
      let made = '';
      for (const part of `${root}/Orvane/Shardfit`.split('/').slice(1)) {
        made += `/${part}`;
        try { FS.mkdir(made); } catch { /* there */ }
      }
      FS.writeFile(`${root}/Orvane/Shardfit/save.txt`, save);
    };
  }, scrambleSave(seededSave()));
  await page.goto(`${url}?arg=--autoplay`);
  const cdp = await page.createCDPSession();
  const drags = [];
  const deadline = Date.now() + 180000;
  while (!lines.some((l) => /\[Autoplay\] Completed /.test(l))) {
    if (Date.now() > deadline) throw new Error('the level did not complete');
    const gesture = await page.evaluate(() => window.shardfit.gesture);
    if (!gesture) {
      await new Promise((r) => setTimeout(r, 30));
      continue;
    }
    const onLevel = gesture.kind === 'drag' && lines.some((l) => /starfall/.test(l) || /Level started/.test(l));
    const start = await page.evaluate(() => performance.now());
    await perform(cdp, gesture);
    const end = await page.evaluate(() => performance.now());
    if (gesture.kind === 'drag') drags.push({ start, end, onLevel });
    await page.evaluate((id) => window.shardfit.gestureDone(id), gesture.id);
    await page.waitForFunction((id) => !window.shardfit.gesture || window.shardfit.gesture.id !== id, {}, gesture.id);
  }
  const completed = lines.find((l) => /\[Autoplay\] Completed /.test(l));
  const { work, ends } = await page.evaluate(() => ({ work: window.shardfit.frameWork, ends: window.shardfit.frameEnd }));
  await context.close();
  // The level's drags are the last 28 (the pack list may have been scrolled by drags before).
  const levelDrags = drags.slice(-28);
  const inDrag = (t) => levelDrags.some((d) => t >= d.start && t <= d.end);
  const workIn = [], intervals = [];
  for (let i = 0; i < ends.length; i++) {
    if (!inDrag(ends[i])) continue;
    workIn.push(work[i]);
    if (i > 0) intervals.push(ends[i] - ends[i - 1]);
  }
  console.log(`drag frames on the 28-piece level (${completed}): ${workIn.length} frames in ${levelDrags.length} drags`);
  console.log(`  work per frame: median ${quantile(workIn, 0.5).toFixed(2)} ms, p95 ${quantile(workIn, 0.95).toFixed(2)} ms`);
  console.log(`  time between frames: median ${quantile(intervals, 0.5).toFixed(2)} ms, p95 ${quantile(intervals, 0.95).toFixed(2)} ms`);
}

const site = await serve({ root: siteDir });
const browser = await launch(path.join(temporaryFolder('figures'), 'profile'));
try {
  sizes();
  await firstFrames(browser, site.url);
  await dragFrames(browser, site.url);
} finally {
  await browser.close();
  site.server.close();
}
