// What the browser test and the budgets script share: a static server for the page's folder,
// the machine's own Chromium started headless with WebGL 2 in software, and helpers that read
// the page's test hooks.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize, delimiter } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves `folder` on 127.0.0.1 at a free port; resolves to { server, url }.
export async function serve(folder) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(folder, path === '/' ? 'index.html' : path);
    if (!file.startsWith(folder)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The Chromium to drive: $SHOAL_CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  if (process.env.SHOAL_CHROMIUM) return process.env.SHOAL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (Debian: chromium; or set SHOAL_CHROMIUM)');
}

// A headless browser with its own empty profile; `extraArgs` go on its command line.
export async function launch(extraArgs = []) {
  const profile = await mkdtemp(join(tmpdir(), 'shoal-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    // A page in a background tab would be throttled: the test's tabs are all in front.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    // As a desktop or phone browser has it: no sound until the player does something.
    '--autoplay-policy=user-gesture-required',
    ...extraArgs,
  ];
  // Chromium will not start as root with its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    // A muted browser lets any page play: the unlock on the first click would go untested.
    ignoreDefaultArgs: ['--mute-audio'],
    userDataDir: profile,
    args,
    defaultViewport: { width: 540, height: 960, deviceScaleFactor: 1 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page; every error the page throws or logs is collected in page.shoalErrors.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.shoalErrors = [];
  page.shoalConsole = [];
  page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
  page.on('console', (m) => {
    page.shoalConsole.push(m.text());
    if (m.type() === 'error') page.shoalErrors.push(m.text());
  });
  await page.goto(url);
  return page;
}

export async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let value;
    try {
      value = await test();
    } catch (e) {
      // A page that is navigating (a reload the page made itself) has nothing to read yet.
      if (!/context was destroyed|navigation/i.test(String(e))) throw e;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function firstFrame(page, seconds = 30) {
  await until('the first frame', () => page.evaluate(() => window.shoalTest?.ready()), seconds);
}

export const dump = (page) => page.evaluate(() => window.shoalTest.dump());
export const toPage = (page, [x, y]) => page.evaluate((x, y) => window.shoalTest.toPage(x, y), x, y);
export const bestMove = (page) => page.evaluate(() => window.shoalTest.bestMove());

export async function screenIs(page, name, seconds) {
  await until(`the ${name} screen`, async () => (await dump(page)).screen === name, seconds);
}

// Counts the screenshot's colours in the browser itself (it decodes PNG); resolves to
// { distinct, dominant: [r, g, b], share, lit } with colours quantised to 32 levels, where
// `lit` is the dominant colour among the pixels that are not near black.
export async function colours(browser, png) {
  const page = await browser.newPage();
  try {
    const data = 'data:image/png;base64,' + Buffer.from(png).toString('base64');
    return await page.evaluate(async (data) => {
      const img = new Image();
      img.src = data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4) {
        const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const q = (v) => (v << 3) + 4;
      const rgb = (k) => [q(k >> 10), q((k >> 5) & 31), q(k & 31)];
      let best = 0, bestCount = 0, lit = 0, litCount = 0;
      for (const [k, n] of counts) {
        if (n > bestCount) (best = k), (bestCount = n);
        if (Math.max(...rgb(k)) > 48 && n > litCount) (lit = k), (litCount = n);
      }
      return {
        distinct: counts.size,
        dominant: rgb(best),
        share: bestCount / (px.length / 4),
        lit: rgb(lit),
      };
    }, data);
  } finally {
    await page.close();
  }
}

// Compares two screenshots of the same size in the browser itself: resolves to
// { differing, total, largest }, pixels whose channels differ by more than `tolerance`.
export async function difference(browser, pngA, pngB, tolerance = 8) {
  const page = await browser.newPage();
  try {
    const urls = [pngA, pngB].map((p) => 'data:image/png;base64,' + Buffer.from(p).toString('base64'));
    return await page.evaluate(async ([a, b], tolerance) => {
      const read = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, c.width, c.height).data;
      };
      const [x, y] = [await read(a), await read(b)];
      if (x.length !== y.length) return { differing: Infinity, total: 0, largest: 255 };
      let differing = 0, largest = 0;
      for (let i = 0; i < x.length; i += 4) {
        const d = Math.max(Math.abs(x[i] - y[i]), Math.abs(x[i + 1] - y[i + 1]), Math.abs(x[i + 2] - y[i + 2]));
        largest = Math.max(largest, d);
        if (d > tolerance) differing++;
      }
      return { differing, total: x.length / 4, largest };
    }, urls, tolerance);
  } finally {
    await page.close();
  }
}
