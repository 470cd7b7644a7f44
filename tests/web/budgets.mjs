// The page build's budgets, measured and printed: `node budgets.mjs TEST_SITE [RELEASE_SITE]`
// (the release page's sizes and starts, the test page's frames; one folder for both when the
// build makes one page).
//
//   program   shoal.wasm + shoal.js, before compression           budget 1.5 MB
//   pack      shoal.data and the largest language package, against
//             the asset folder they were made from                   no larger
//   start     first frame of the splash after the page's load began  budget 2 s
//   frame     main-thread time of a frame in busy play on level 1    budget 6 ms (95th percentile)
//   phone     on a 390 x 844 phone at 3 device pixels, a 4G link (9 Mbit/s, 60 ms) and a 4x
//             slower CPU: the first frame (budget 2 s) and the bytes before it (1.2 MB), the
//             whole first visit (3 MB, compressed as tools/serve-web.py sends it), a second
//             visit (0 bytes, 0.5 s), an offline start, and the busy frame (6 ms, 95th)
//
// SHOAL_BUDGET_ONLY=phone (or desktop) measures one half only, =phone-frames the phone's busy
// frames only; SHOAL_BUDGET_QUERY (e.g. "&density=3") is added to the test page's address.
// Exits 1 when a budget is missed. A measurement, not a test: it is not part of ./run.sh test.
import * as h from './harness.mjs';
import { readdir, stat } from 'node:fs/promises';
import { readdirSync } from 'node:fs';
import { gzipSync, brotliCompressSync, constants as zc } from 'node:zlib';
import { readFileSync, existsSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';

const testSite = resolve(process.argv[2] || '../../build/web/site-test');
const site = resolve(process.argv[3] || testSite);
const assets = resolve(join(site, '../assets'));
const MB = 1024 * 1024;
const missed = [];
const budget = (what, ok) => {
  if (!ok) missed.push(what);
  return ok ? 'ok' : 'OVER BUDGET';
};

async function folderBytes(dir) {
  let total = 0;
  for (const e of await readdir(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    total += e.isDirectory() ? await folderBytes(p) : (await stat(p)).size;
  }
  return total;
}

const size = (f) => readFileSync(join(site, f)).length;
const gz = (f) => gzipSync(readFileSync(join(site, f)), { level: 9 }).length;
const wasm = size('shoal.wasm'), js = size('shoal.js');
// The pack in one file, or (since the page downloads it by when it is needed) in two.
const packs = existsSync(join(site, 'shoal.data')) ? ['shoal.data'] : ['start.data', 'pack.data'];
const data = packs.reduce((a, f) => a + size(f), 0);
const program = wasm + js;
const pack = await folderBytes(assets);
console.log(`program  wasm ${wasm} + js ${js} = ${program} bytes (${(program / MB).toFixed(2)} MB; ` +
            `gzip ${gz('shoal.wasm') + gz('shoal.js')})  ${budget('program', program <= 1.5 * MB)}`);
// A page loads the common pack and at most one language's pictures.
const languages = readdirSync(site).filter((f) => /^lang-.*\.data$/.test(f));
const largest = Math.max(0, ...languages.map(size));
console.log(`pack     ${packs.join(' + ')} ${data} bytes (gzip ${packs.reduce((a, f) => a + gz(f), 0)}) + largest of ` +
            `${languages.length} language packages ${largest} = ${data + largest} bytes shipped at most; ` +
            `asset folder ${pack} bytes  ${budget('pack', data + largest <= pack)}`);

const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

const { server, url } = await h.serve(site);
const tested = await h.serve(testSite);
const browser = await h.launch();
const only = process.env.SHOAL_BUDGET_ONLY;
const extra = process.env.SHOAL_BUDGET_QUERY || '';

// Twelve seconds of moves as fast as the board takes them, from the main menu: lines, falls,
// fly-outs and blasts all the time. The page keeps the costs of its last 240 frames.
async function busyPlay(page, tap) {
  await h.screenIs(page, 'MainMenu', 40);
  for (const name of ['playButton', 'levelsButton', 'levelTiles[0]']) {
    await h.until(name, async () => (await h.dump(page)).places[name], 20);
    await tap(await h.toPage(page, (await h.dump(page)).places[name]));
  }
  await h.screenIs(page, 'GameScene', 20);
  const end = Date.now() + 12000;
  let moves = 0, busy = 0;
  while (Date.now() < end) {
    const move = await h.bestMove(page);
    if (move) {
      await tap(move.from);
      await tap(move.to);
      moves++;
    }
    const d = await h.dump(page);
    if (d.game && (d.game.cascadeDepth > 0 || d.game.flyOuts > 0)) busy++;
    await new Promise((r) => setTimeout(r, 150));
    if ((await h.dump(page)).screen !== 'GameScene') break;
  }
  const costs = await page.evaluate(() => window.shoalTest.frameCosts());
  const draws = await page.evaluate(() => window.shoalTest.drawStats());
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  return { costs, draws, moves, busy, canvas };
}

function printFrames(label, { costs, draws, moves, busy, canvas }) {
  const mean = costs.reduce((a, b) => a + b, 0) / costs.length;
  const p95 = percentile(costs, 95);
  console.log(`${label}${costs.length} frames over ${moves} moves (${busy} looks at a busy board, canvas ` +
              `${canvas.join('x')}): mean ${mean.toFixed(2)} ms, median ${percentile(costs, 50).toFixed(2)}, ` +
              `95th ${p95.toFixed(2)}, worst ${Math.max(...costs).toFixed(2)}  ${budget(label.trim(), p95 <= 6)}`);
  console.log(`         the last frame drew ${draws.items} items in ${draws.drawCalls} draw calls`);
}

// A phone tab: its viewport, its link and its CPU. Every response's bytes on the wire are kept
// with the time they were all in.
async function phonePage(context, { offline = false } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8),
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const requests = new Map();
  page.shoalRequests = requests;
  cdp.on('Network.requestWillBeSent', (e) => {
    if (!requests.has(e.requestId)) requests.set(e.requestId, { url: e.request.url, sent: e.timestamp, bytes: 0 });
  });
  cdp.on('Network.responseReceived', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.cached = e.response.fromServiceWorker || e.response.fromDiskCache || e.response.fromPrefetchCache;
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) Object.assign(r, { done: e.timestamp, bytes: r.cached ? 0 : e.encodedDataLength });
  });
  cdp.on('Network.loadingFailed', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.done = e.timestamp;
  });
  page.shoalCdp = cdp;
  const tap = async ([x, y]) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  return { page, cdp, requests, tap };
}

// Waits for the page's first frame, then until nothing has been in flight for two seconds.
async function visit(page, requests, target) {
  const t0 = Date.now();
  await page.goto(target);
  await h.until('the first frame', () => page.evaluate(() => window.shoalFirstFrameMs !== undefined), 120);
  const firstFrame = await page.evaluate(() => window.shoalFirstFrameMs);
  const start = Math.min(...[...requests.values()].map((r) => r.sent));
  const before = [...requests.values()].filter((r) => r.done !== undefined && (r.done - start) * 1000 <= firstFrame)
    .reduce((a, r) => a + r.bytes, 0);
  let quiet = 0;
  while (quiet < 2000 && Date.now() - t0 < 120000) {
    const busy = [...requests.values()].some((r) => r.done === undefined);
    quiet = busy ? 0 : quiet + 250;
    await new Promise((r) => setTimeout(r, 250));
  }
  const all = [...requests.values()];
  return { firstFrame, before, total: all.reduce((a, r) => a + r.bytes, 0), files: all.filter((r) => r.bytes > 0) };
}

// What a compressing server sends for a file: its Brotli (the best of the precompressed
// files beside it, else Brotli at the highest quality made here).
const wire = new Map();
function compressedBytes(u) {
  const name = decodeURIComponent(new URL(u).pathname.slice(1)) || 'index.html';
  if (!wire.has(name)) {
    const f = join(site, name);
    let n;
    try {
      n = existsSync(f + '.br') ? statSync(f + '.br').size
        : brotliCompressSync(readFileSync(f), { params: { [zc.BROTLI_PARAM_QUALITY]: 11 } }).length;
    } catch {
      n = 0;
    }
    wire.set(name, n);
  }
  return wire.get(name);
}

try {
  if (only !== 'phone' && only !== 'phone-frames') {
    // Every start in a fresh profile: nothing cached, no progress.
    const starts = [];
    for (let i = 0; i < 5; i++) {
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, `${url}?seed=${i + 1}`);
      await h.until('the first frame', () => page.evaluate(() => window.shoalFirstFrameMs !== undefined), 30);
      starts.push(await page.evaluate(() => window.shoalFirstFrameMs));
      await context.close();
    }
    const worst = Math.max(...starts);
    console.log(`start    first frame after ${starts.map((s) => s.toFixed(0)).join(', ')} ms ` +
                `(median ${percentile(starts, 50).toFixed(0)}, worst ${worst.toFixed(0)})  ` +
                budget('start', worst <= 2000));

    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${tested.url}?test&seed=7`);
    await h.firstFrame(page);
    printFrames('frame    ', await busyPlay(page, ([x, y]) => page.mouse.click(x, y)));
    await context.close();
  }

  if (only !== 'desktop' && only !== 'phone-frames') {
    const starts = [], befores = [];
    let first = null;
    for (let i = 0; i < 3; i++) {
      const context = await browser.createBrowserContext();
      const { page, requests } = await phonePage(context);
      const v = await visit(page, requests, `${url}?seed=${i + 1}`);
      starts.push(v.firstFrame);
      befores.push(v.before);
      if (!first) {
        first = v;
        // The second visit and the offline one, in the same profile.
        requests.clear();
        const again = await visit(page, requests, `${url}?seed=9`);
        first.again = again;
        await page.close();
        const off = await phonePage(context, { offline: true });
        let offline;
        try {
          offline = await visit(off.page, off.requests, `${url}?seed=10`);
        } catch (e) {
          offline = { error: String(e).split('\n')[0] };
        }
        first.offline = offline;
      }
      await context.close();
    }
    const worst = Math.max(...starts);
    const mostBefore = Math.max(...befores);
    console.log(`phone    first frame after ${starts.map((s) => s.toFixed(0)).join(', ')} ms on 4G at 4x CPU ` +
                `(worst ${worst.toFixed(0)})  ${budget('phone start', worst <= 2000)}`);
    console.log(`         bytes before the first frame ${befores.join(', ')} (${(mostBefore / MB).toFixed(2)} MB)  ` +
                budget('phone bytes before the first frame', mostBefore <= 1.2 * MB));
    const compressed = first.files.reduce((a, r) => a + compressedBytes(r.url), 0);
    console.log(`         first visit ${first.total} bytes as sent here, ${compressed} compressed ` +
                `(${(compressed / MB).toFixed(2)} MB) over ${first.files.length} files  ` +
                budget('phone first visit', compressed <= 3 * MB));
    console.log(`         second visit ${first.again.total} bytes over the network, first frame after ` +
                `${first.again.firstFrame.toFixed(0)} ms  ` +
                budget('phone second visit', first.again.total === 0 && first.again.firstFrame <= 500));
    console.log(`         offline start: ${first.offline.error ? 'FAILED, ' + first.offline.error
                : 'first frame after ' + first.offline.firstFrame.toFixed(0) + ' ms'}  ` +
                budget('phone offline', !first.offline.error));

  }
  if (only !== 'desktop') {
    const context = await browser.createBrowserContext();
    const { page, tap } = await phonePage(context);
    await page.goto(`${tested.url}?test&seed=7${extra}`);
    await h.until('the first frame', () => page.evaluate(() => window.shoalTest?.ready()), 120);
    printFrames('phone    ', await busyPlay(page, tap));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  tested.server.close();
}
if (missed.length) {
  console.log(`over budget: ${missed.join(', ')}`);
  process.exit(1);
}
