// What the browser tests share: the system Chromium on a new empty profile, a phone's screen,
// touch gestures through the DevTools protocol, and a check that a screenshot shows a drawing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

// 390 x 844 CSS pixels at device pixel ratio 3, touch: a current phone in portrait.
export const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/156.0.0.0 Mobile Safari/537.36',
};

// The browser: SHARDFIT_CHROMIUM, else chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.SHARDFIT_CHROMIUM) return process.env.SHARDFIT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (scripts/setup installs it; SHARDFIT_CHROMIUM names another)');
}

// A headless Chromium on a profile of its own. The same profile may be opened again (relaunch).
export async function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // WebGL on the CPU (SwiftShader) without the warning that it is used as a fallback.
    '--enable-unsafe-swiftshader'];
  // Chromium's sandbox cannot start as root; everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
}

export function temporaryFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `shardfit-${name}-`));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Touches through the protocol, as a finger on the phone's screen (CSS pixels).
export async function touch(cdp, type, x, y) {
  const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

// Performs a gesture the game offers (window.shardfit.gesture), one move per frame or so.
export async function perform(cdp, gesture, frameMs = 17) {
  const [fx, fy] = gesture.from;
  const [tx, ty] = gesture.to;
  await touch(cdp, 'touchStart', fx, fy);
  await sleep(frameMs * 2);
  if (gesture.kind === 'drag') {
    const moves = Math.max(1, gesture.moves);
    for (let i = 1; i <= moves; i++) {
      await touch(cdp, 'touchMove', fx + (tx - fx) * (i / moves), fy + (ty - fy) * (i / moves));
      await sleep(frameMs);
    }
  }
  await touch(cdp, 'touchEnd', tx, ty);
  await sleep(frameMs);
}

// The pixels of a PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes them).
export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0) throw new Error('unsupported PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How much a screenshot shows: its size, the number of distinct colours (at 4 bits a channel)
// and the share of the most common one. A blank or single-colour page has a handful of colours
// and one that covers nearly everything.
export function drawnStats(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const counts = new Map();
  for (let i = 0; i < pixels.length; i += channels * 7) {
    const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let top = 0, total = 0;
  for (const n of counts.values()) {
    total += n;
    top = Math.max(top, n);
  }
  // The top right of the home screen, where the star and coin counters are: a digest of it.
  let starCounter = 0;
  for (let y = Math.floor(height * 0.015); y < Math.floor(height * 0.05); y++)
    for (let x = Math.floor(width * 0.55); x < Math.floor(width * 0.74); x++) {
      const i = (y * width + x) * channels;
      starCounter = (starCounter * 31 + (pixels[i] >> 3) + (pixels[i + 1] >> 3) * 7 + (pixels[i + 2] >> 3) * 13) >>> 0;
    }
  return { width, height, colours: counts.size, topShare: top / total, starCounter };
}

export function isDrawn(stats) {
  return stats.colours >= 40 && stats.topShare < 0.9;
}

// The save file's text, as the game's SaveManager scrambles it (each character's code XORed with
// its key, 0x6B unless the scene sets another): the same function reads and writes it.
export const saveKey = 0x6b;
export function scrambleSave(text, key = saveKey) {
  let out = '';
  for (const ch of text) out += String.fromCodePoint(ch.codePointAt(0) ^ key);
  return out;
}
