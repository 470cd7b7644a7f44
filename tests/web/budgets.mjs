// The page build's budgets, measured and printed: `node budgets.mjs SITE_FOLDER [ASSETS_FOLDER]`.
//
//   program   shoal.wasm + shoal.js, before compression           budget 1.5 MB
//   pack      shoal.data and the largest language package, against
//             the asset folder they were made from                   no larger
//   start     first frame of the splash after the page's load began  budget 2 s
//   frame     main-thread time of a frame in busy play on level 1    budget 6 ms (95th percentile)
//
// Exits 1 when a budget is missed. A measurement, not a test: it is not part of ./run.sh test.
import * as h from './harness.mjs';
import { readdir, stat } from 'node:fs/promises';
import { readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const site = resolve(process.argv[2] || '../../build/web/site');
const assets = resolve(process.argv[3] || join(site, '../assets'));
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
const wasm = size('shoal.wasm'), js = size('shoal.js'), data = size('shoal.data');
const program = wasm + js;
const pack = await folderBytes(assets);
console.log(`program  wasm ${wasm} + js ${js} = ${program} bytes (${(program / MB).toFixed(2)} MB; ` +
            `gzip ${gz('shoal.wasm') + gz('shoal.js')})  ${budget('program', program <= 1.5 * MB)}`);
// A page loads the common pack and at most one language's pictures.
const languages = readdirSync(site).filter((f) => /^lang-.*\.data$/.test(f));
const largest = Math.max(0, ...languages.map(size));
console.log(`pack     shoal.data ${data} bytes (gzip ${gz('shoal.data')}) + largest of ` +
            `${languages.length} language packages ${largest} = ${data + largest} bytes shipped at most; ` +
            `asset folder ${pack} bytes  ${budget('pack', data + largest <= pack)}`);

const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

const { server, url } = await h.serve(site);
const browser = await h.launch();
try {
  // Every start in a fresh profile: nothing cached, no progress.
  const starts = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${i + 1}`);
    await h.firstFrame(page);
    starts.push(await page.evaluate(() => window.shoalFirstFrameMs));
    await context.close();
  }
  const worst = Math.max(...starts);
  console.log(`start    first frame after ${starts.map((s) => s.toFixed(0)).join(', ')} ms ` +
              `(median ${percentile(starts, 50).toFixed(0)}, worst ${worst.toFixed(0)})  ` +
              budget('start', worst <= 2000));

  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, `${url}?test&seed=7`);
  await h.firstFrame(page);
  await h.screenIs(page, 'MainMenu', 12);
  for (const name of ['playButton', 'levelsButton', 'levelTiles[0]']) {
    await h.until(name, async () => (await h.dump(page)).places[name], 10);
    const [x, y] = await h.toPage(page, (await h.dump(page)).places[name]);
    await page.mouse.click(x, y);
  }
  await h.screenIs(page, 'GameScene', 10);
  // Twelve seconds of moves as fast as the board takes them: lines, falls, fly-outs and
  // blasts all the time. The page keeps the costs of its last 240 frames.
  const costs = [];
  const end = Date.now() + 12000;
  let moves = 0, busy = 0;
  while (Date.now() < end) {
    const move = await h.bestMove(page);
    if (move && !move.pinata) {
      await page.mouse.move(...move.from);
      await page.mouse.down();
      await page.mouse.move(...move.to, { steps: 2 });
      await page.mouse.up();
      moves++;
    } else if (move) {
      await page.mouse.click(...move.from);
      await page.mouse.click(...move.to);
      moves++;
    }
    const d = await h.dump(page);
    if (d.game && (d.game.cascadeDepth > 0 || d.game.flyOuts > 0)) busy++;
    await new Promise((r) => setTimeout(r, 150));
    if ((await h.dump(page)).screen !== 'GameScene') break;
  }
  costs.push(...(await page.evaluate(() => window.shoalTest.frameCosts())));
  const draws = await page.evaluate(() => window.shoalTest.drawStats());
  const mean = costs.reduce((a, b) => a + b, 0) / costs.length;
  const p95 = percentile(costs, 95);
  console.log(`frame    ${costs.length} frames over ${moves} moves (${busy} looks at a busy board): ` +
              `mean ${mean.toFixed(2)} ms, median ${percentile(costs, 50).toFixed(2)}, ` +
              `95th ${p95.toFixed(2)}, worst ${Math.max(...costs).toFixed(2)}  ${budget('frame', p95 <= 6)}`);
  console.log(`         the last frame drew ${draws.items} items in ${draws.drawCalls} draw calls`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
if (missed.length) {
  console.log(`over budget: ${missed.join(', ')}`);
  process.exit(1);
}
