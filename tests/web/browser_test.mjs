// The page build in headless Chromium: `node browser_test.mjs SITE_FOLDER`.
//
// Plays through the page as a player would (mouse, then touch only), checks what is on
// screen through the page's state dump, and that progress outlives a reload. Each case runs
// in a fresh browser profile; the whole run is bounded by a few minutes.
import * as h from './harness.mjs';
import { resolve } from 'node:path';
import { strict as assert } from 'node:assert';
import { execFileSync, spawn } from 'node:child_process';
import http from 'node:http';
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The test page (with the hooks ?test reads), and the release page beside it.
const site = resolve(process.argv[2] || '../../build/web/site-test');
const release = resolve(process.argv[3] || site);
const root = resolve(new URL('../..', import.meta.url).pathname);
// The desktop program, to compare the page with: the same progress file must read the same.
const desktop = resolve(process.env.SHOAL_DESKTOP_PROGRAM || '../../build/default/app/shoal');
const progressFile = '/data/\\gameInfo.txt';
// Fixed, so that a failure replays; any seed must pass.
const seed = 20261224;

async function click(page, point) {
  const [x, y] = await h.toPage(page, point);
  await page.mouse.click(x, y);
}

async function tapButton(page, name) {
  const d = await h.dump(page);
  assert.ok(d.places[name], `${name} is shown on ${d.screen}`);
  await click(page, d.places[name]);
}

// Drags from one cell to its neighbour as a finger or the mouse would, over a few frames.
async function mouseSwap(page, move) {
  await page.mouse.move(...move.from);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 60));
  await page.mouse.move(...move.to, { steps: 3 });
  await page.mouse.up();
}

async function touchSwap(cdp, move) {
  const point = ([x, y]) => [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(move.from) });
  await new Promise((r) => setTimeout(r, 60));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(move.to) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function touchTap(cdp, [x, y]) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// What a browser does when its tab goes to the back (or comes to the front again).
function hide(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', {
      configurable: true,
      get: () => (hidden ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// From the main menu to level 1's board, through the mode buttons and the level select.
async function toLevelOne(page, tap, { stillCheck = false } = {}) {
  await tap('playButton');
  await h.until('the mode buttons', async () => (await h.dump(page)).visible.includes('levelsButton'), 5);
  await tap('levelsButton');
  await h.screenIs(page, 'LevelSelect', 10);
  if (stillCheck) {
    // The level select stands still once it is in: the game runs on, the canvas is not redrawn.
    await new Promise((r) => setTimeout(r, 1000));
    const look = () => page.evaluate(() => [window.shoalTest.framesDrawn(), window.shoalTest.dump().frame]);
    const [drawn, frame] = await look();
    await new Promise((r) => setTimeout(r, 1000));
    const [drawnLater, frameLater] = await look();
    assert.ok(frameLater - frame >= 18, `the game ran (${frameLater - frame} frames)`);
    assert.equal(drawnLater, drawn, 'a still screen is not drawn again');
  }
  await tap('levelTiles[0]');
  await h.screenIs(page, 'GameScene', 10);
  await h.until('a board that takes moves', () => h.bestMove(page), 20);
}

// A progress file with level 1 won with three skulls and 5000 points, level 2 open.
function wonLevelOne() {
  const bytes = new Array(891).fill(0);
  bytes[0] = 3;
  bytes[4] = 1;
  bytes[5] = 0x88;
  bytes[6] = 0x13;
  bytes[13] = 1;
  return bytes;
}

// The first place where `got` differs from `want`, as "path: want vs got", or null. Numbers
// are the same when they are the same 32-bit float: the dump writes the game's floats to that
// precision. Fields that only `got` has are left alone, as the corpus's own comparison does:
// dumps grow fields over time. So are the places and boxes of labels: a run without a window
// estimates the width of a text, the page measures it with the font, and where a label's text
// ends is nothing the game plays by.
function firstDifference(want, got, path = '') {
  if (/^\.(places|boxes)\.\w+Label$/.test(path)) return null;
  const show = (v) => JSON.stringify(v);
  if (typeof want === 'number' && typeof got === 'number')
    return Math.fround(want) === Math.fround(got) ? null : `${path}: ${show(want)} vs ${show(got)}`;
  if (want === null || typeof want !== 'object' || got === null || typeof got !== 'object' ||
      Array.isArray(want) !== Array.isArray(got))
    return want === got ? null : `${path}: ${show(want)} vs ${show(got)}`;
  if (Array.isArray(want) && want.length !== got.length)
    return `${path}: ${want.length} items vs ${got.length}`;
  for (const key of Object.keys(want)) {
    const inner = Array.isArray(want) ? `${path}[${key}]` : `${path}.${key}`;
    if (!(key in got)) return `${inner}: missing in the second`;
    const d = firstDifference(want[key], got[key], inner);
    if (d) return d;
  }
  return null;
}

const cases = {
  async 'replay: corpus scripts played in the page give the same dumps as the desktop, field by field'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test`);
    await h.firstFrame(page);
    // The dumps the desktop gave, which the native replay corpus holds equal to today's run.
    for (const name of ['level-won', 'specials']) {
      const folder = join(root, 'tests/replays', name);
      const script = readFileSync(join(folder, 'script.txt'), 'utf8');
      const result = await page.evaluate(
        (text) => JSON.parse(Module.ccall('shoal_replay', 'string', ['string'], [text])), script);
      assert.equal(result.error, null, `${name} plays`);
      const dumps = { ...result.dumps, 'end.json': result.end };
      const expected = readdirSync(join(folder, 'expected')).filter((f) => f.endsWith('.json')).sort();
      assert.ok(expected.length >= 2, `${name} has dumps to compare`);
      for (const file of expected) {
        assert.ok(dumps[file], `${name}: the page wrote ${file}`);
        const want = JSON.parse(readFileSync(join(folder, 'expected', file), 'utf8'));
        const d = firstDifference(want, dumps[file]);
        assert.equal(d, null, `${name}/${file} (desktop vs page): ${d}`);
      }
    }
    // A script the runner refuses is refused in the page too, naming its line.
    const bad = await page.evaluate(
      () => JSON.parse(Module.ccall('shoal_replay', 'string', ['string'], ['1 tap 1 1\n0.5 tap 1 1\n'])));
    assert.match(bad.error ?? '', /^line 2: /);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'record: a game played in the page with ?record replays to the state it reached'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&record&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    await toLevelOne(page, (name) => tapButton(page, name));
    await mouseSwap(page, await h.bestMove(page));
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 1500));
    const played = await h.dump(page);
    const recording = await page.evaluate(
      () => new TextDecoder().decode(Module.FS.readFile('/recording.txt')));
    assert.match(recording, new RegExp(`^# seed ${seed}\n`));
    assert.match(recording, /\n# size 540x960\n/);
    assert.match(recording, / key left\n/);
    assert.ok(await page.$('#shoal-recording'), 'the page offers the recording');
    // The state the page showed, asked of the replay at the same moment of its clock.
    const script = `${recording}${played.time.toFixed(6)} dump played.json\n`;
    const result = await page.evaluate(
      (text) => JSON.parse(Module.ccall('shoal_replay', 'string', ['string'], [text])), script);
    assert.equal(result.error, null);
    assert.ok(played.game.score > 0, 'the recorded game scored');
    const d = firstDifference(played, result.dumps['played.json']);
    assert.equal(d, null, `played vs replayed: ${d}`);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'splash, main menu, level 1 won with the mouse, progress and settings kept over a reload'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await new Promise((r) => setTimeout(r, 1000)); // the splash's mark has faded in
    assert.equal((await h.dump(page)).screen, 'Splash');
    const shot = await h.colours(browser, await page.screenshot());
    assert.ok(shot.distinct > 40, `the splash is drawn (${shot.distinct} colours)`);
    const [r, g, b] = shot.lit;
    assert.ok(b > 2 * r && b > g, `the sea's blue leads the splash's colours (${shot.lit})`);

    await h.screenIs(page, 'MainMenu', 12);
    const tap = (name) => tapButton(page, name);
    await toLevelOne(page, tap, { stillCheck: true });

    const before = (await h.dump(page)).game.score;
    await mouseSwap(page, await h.bestMove(page));
    await h.until('points for the line', async () => (await h.dump(page)).game.score > before, 10);

    // The level is won on the board, move after move; a player's pace is not needed.
    await h.until(
      'level 1 won',
      async () => {
        const d = await h.dump(page);
        if (d.progress[1].unlocked & 1) return true;
        const move = d.screen === 'GameScene' ? await h.bestMove(page) : null;
        if (move && !move.pinata) await mouseSwap(page, move);
        else if (move) {
          await page.mouse.click(...move.from);
          await page.mouse.click(...move.to);
        }
        return false;
      },
      90,
    );
    await h.until('the progress file in IndexedDB', () => page.evaluate(() => window.shoalTest.saves > 0), 10);
    // The music switch (M) is a setting: kept as well.
    const saves = await page.evaluate(() => window.shoalTest.saves);
    await page.keyboard.press('m');
    await h.until('the music off', async () => !(await h.dump(page)).shared.music, 5);
    await h.until('the settings in IndexedDB', () => page.evaluate((n) => window.shoalTest.saves > n, saves), 10);
    const bytes = await page.evaluate((f) => window.shoalTest.files().stat(f).size, progressFile);
    assert.equal(bytes, 891, 'the progress file has the desktop\'s size');

    await page.reload();
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const d = await h.dump(page);
    assert.equal(d.progress[1].unlocked & 1, 1, 'level 2 is open after the reload');
    assert.ok(d.progress[0].rating >= 1, 'level 1 keeps its rating');
    assert.equal(d.shared.music, false, 'the music stays off');
    assert.equal(d.shared.sound, true);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'a damaged progress file reads as the desktop reads it'(browser, url) {
    assert.ok(existsSync(desktop), `the desktop program to compare with: ${desktop}`);
    // A cut-off file: the first record whole, the second cut inside its rating.
    const damaged = [2, 0, 0, 0, 1, 7, 0, 0, 0, 1, 0, 0, 255];
    const folder = mkdtempSync(join(tmpdir(), 'shoal-desktop-'));
    try {
      writeFileSync(join(folder, '\\gameInfo.txt'), Buffer.from(damaged));
      execFileSync(desktop, ['--headless', '--data-dir', folder, '--seed', '3', '--until', '8',
                             '--size', '540x960', '--dump', join(folder, 'dump.json')],
                   { stdio: 'pipe', env: { ...process.env, SDL_VIDEODRIVER: 'dummy' } });
      const expected = JSON.parse(readFileSync(join(folder, 'dump.json'), 'utf8')).progress;

      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.firstFrame(page);
      await page.evaluate((f, bytes) => {
        window.shoalTest.files().writeFile(f, new Uint8Array(bytes));
        window.shoalTest.keep();
      }, progressFile, damaged);
      await h.until('the damaged file in IndexedDB', () => page.evaluate(() => window.shoalTest.saves > 0), 10);
      await page.reload();
      await h.firstFrame(page);
      await h.screenIs(page, 'MainMenu', 12);
      assert.deepEqual((await h.dump(page)).progress, expected);
      assert.deepEqual(page.shoalErrors, []);
      await context.close();
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  },

  async 'saves of two tabs: A wins, B (opened earlier) switches the music off and wins with more points, a third tab has all'(browser, url) {
    const context = await browser.createBrowserContext();
    const b = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(b);
    await h.screenIs(b, 'MainMenu', 12);
    const a = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(a);
    // A's win as the game writes it: the file replaced in the folder, kept after the frame.
    const won = wonLevelOne();
    await a.evaluate((f, bytes) => {
      const fs = window.shoalTest.files();
      fs.writeFile(f + '.new', new Uint8Array(bytes));
      fs.rename(f + '.new', f);
    }, progressFile, won);
    await h.until('A\'s progress in IndexedDB', () => a.evaluate(() => window.shoalTest.saves > 0), 10);
    await b.bringToFront();
    await b.keyboard.press('m');
    await h.until('B\'s settings in IndexedDB', () => b.evaluate(() => window.shoalTest.saves > 0), 10);
    // B wins level 1 too, with fewer skulls and more points: both tabs' bests are kept.
    const bWon = wonLevelOne();
    [bWon[0], bWon[5], bWon[6]] = [1, 0x28, 0x23]; // 9000 points
    await b.evaluate((f, bytes) => {
      const fs = window.shoalTest.files();
      fs.writeFile(f + '.new', new Uint8Array(bytes));
      fs.rename(f + '.new', f);
    }, progressFile, bWon);
    await h.until('B\'s progress in IndexedDB', () => b.evaluate(() => window.shoalTest.saves > 1), 10);
    await h.until('the merged file back in B\'s folder', () => b.evaluate((f) => window.shoalTest.files().readFile(f)[0] === 3, progressFile), 5);
    const c = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(c);
    await h.screenIs(c, 'MainMenu', 12);
    const d = await h.dump(c);
    assert.equal(d.progress[0].rating, 3, 'A\'s rating is kept');
    assert.equal(d.progress[0].levelScore, 9000, 'B\'s score is kept');
    assert.equal(d.progress[1].unlocked & 1, 1, 'A\'s next level is open');
    assert.equal(d.shared.music, false, 'B\'s switch is kept');
    for (const p of [a, b, c]) assert.deepEqual(p.shoalErrors, []);
    await context.close();
  },

  async 'a full quota: the save fails on screen, and the next one is tried and kept'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const cdp = await page.createCDPSession();
    const origin = new URL(url).origin;
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    await page.keyboard.press('m');
    await h.until('the notice', () => page.evaluate(() => !document.getElementById('notice').hidden), 15);
    assert.equal(await page.evaluate(() => document.getElementById('notice').textContent), 'PROGRESS NOT SAVED');
    assert.ok(page.shoalConsole.some((l) => /cannot keep settings\.ini/.test(l)), 'the console says which file');
    assert.equal(await page.evaluate(() => window.shoalTest.saves), 0);
    // Room again: the next change is kept, not queued behind the failed one.
    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
    await page.keyboard.press('s');
    await h.until('the settings in IndexedDB', () => page.evaluate(() => window.shoalTest.saves > 0), 10);
    await page.reload();
    await h.firstFrame(page);
    const d = await h.dump(page);
    assert.deepEqual([d.shared.music, d.shared.sound], [false, false], 'both switches are kept');
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'no IndexedDB: the game plays, and the main menu says progress is kept for this visit only'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    await page.evaluateOnNewDocument(() => {
      delete window.indexedDB;
    });
    await page.goto(`${url}?test&seed=${seed}&lang=de`);
    await h.firstFrame(page);
    const notice = () => page.evaluate(() => {
      const n = document.getElementById('notice');
      return n.hidden ? '' : n.textContent;
    });
    assert.equal(await notice(), '', 'not over the splash');
    await h.screenIs(page, 'MainMenu', 12);
    await h.until('the notice', notice, 5);
    assert.match(await notice(), /Besuch/, 'in the player\'s language');
    await tapButton(page, 'playButton');
    await h.until('the mode buttons', async () => (await h.dump(page)).visible.includes('levelsButton'), 5);
    await tapButton(page, 'levelsButton');
    await h.screenIs(page, 'LevelSelect', 10);
    await h.until('the notice gone off the main menu', async () => (await notice()) === '', 5);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'an earlier page\'s folder comes over; a damaged record is set aside and the rest is read'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    // The way the page kept its folder before: one database named after it, a file a record.
    await page.evaluate((bytes) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
      open.onsuccess = () => {
        const tx = open.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) },
                                       '/data/\\gameInfo.txt');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = reject;
      };
    }), wonLevelOne());
    // And a record of ours that is not a file's bytes.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('shoal');
      open.onsuccess = () => {
        const tx = open.result.transaction('files', 'readwrite');
        tx.objectStore('files').put({ bytes: 'music=0' }, 'settings.ini');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = reject;
      };
    }));
    await page.reload();
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const d = await h.dump(page);
    assert.equal(d.progress[1].unlocked & 1, 1, 'the earlier page\'s progress is read');
    assert.equal(d.shared.music, true, 'the damaged settings are not');
    assert.ok(page.shoalConsole.some((l) => /damaged record \(settings\.ini\) was set aside/.test(l)));
    const kept = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('shoal');
      open.onsuccess = () => {
        const tx = open.result.transaction(['files', 'damaged'], 'readonly');
        const names = tx.objectStore('files').getAllKeys();
        const aside = tx.objectStore('damaged').getAll();
        tx.oncomplete = () => resolve({ names: names.result, aside: aside.result.map((r) => r.key) });
      };
    }));
    assert.deepEqual(kept.aside, ['settings.ini']);
    assert.ok(kept.names.includes('\\gameInfo.txt'), `the progress came over into its record (${kept.names})`);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'installable and offline: manifest and icons, and under its service worker the page starts and plays offline'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    const app = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const sizes = [];
      for (const icon of manifest.icons) {
        const img = new Image();
        img.src = icon.src;
        await img.decode();
        sizes.push(`${img.width}x${img.height}${icon.purpose === 'maskable' ? ' maskable' : ''}`);
      }
      const touch = new Image();
      touch.src = document.querySelector('link[rel=apple-touch-icon]').href;
      await touch.decode();
      return {
        sizes, touch: touch.width, display: manifest.display, orientation: manifest.orientation,
        start: manifest.start_url, theme: document.querySelector('meta[name=theme-color]').content,
        description: !!document.querySelector('meta[name=description]').content,
      };
    });
    assert.deepEqual(app.sizes, ['192x192', '512x512', '512x512 maskable']);
    assert.equal(app.touch, 180);
    assert.deepEqual([app.display, app.orientation, app.start, app.theme, app.description],
                     ['fullscreen', 'portrait', './', '#0a4084', true]);
    await h.screenIs(page, 'MainMenu', 12);
    await h.until('the service worker in charge', () => page.evaluate(() => !!navigator.serviceWorker.controller), 20);
    await page.setOfflineMode(true);
    const fetched = [];
    // Offline, a request that the worker does not answer fails: none may.
    const network = (r) => r.url().startsWith('http');
    page.on('requestfinished', (r) => network(r) && !r.response()?.fromServiceWorker() && fetched.push(r.url()));
    // (What the page before the reload still had under way is cut off, not failed.)
    page.on('requestfailed', (r) => network(r) && r.failure()?.errorText !== 'net::ERR_ABORTED' &&
                                    fetched.push(`${r.url()} failed: ${r.failure()?.errorText}`));
    await page.reload();
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    await toLevelOne(page, (name) => tapButton(page, name));
    assert.deepEqual(fetched, [], 'nothing came over the network');
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'an update: a second build is taken at the next start, never under a running game'(browser) {
    const folder = mkdtempSync(join(tmpdir(), 'shoal-site-'));
    cpSync(site, folder, { recursive: true });
    const { server, url } = await h.serve(folder);
    const context = await browser.createBrowserContext();
    try {
      const first = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.firstFrame(first);
      const old = await first.evaluate(() => window.shoalTest.build());
      await h.until('the service worker in charge', () => first.evaluate(() => !!navigator.serviceWorker.controller), 30);
      // The next build, as the site build writes it: a page and a worker with another id.
      for (const name of ['index.html', 'sw.js']) {
        const text = readFileSync(join(folder, name), 'utf8');
        assert.ok(text.includes(old), `${name} names its build`);
        writeFileSync(join(folder, name), text.replaceAll(old, 'nextbuild000'));
        for (const suffix of ['.br', '.gz']) rmSync(join(folder, name + suffix), { force: true });
      }
      const second = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.firstFrame(second);
      await h.until('the new build ready and waiting', () => second.evaluate(async () =>
        !!(await navigator.serviceWorker.getRegistration())?.waiting), 30);
      for (const p of [first, second]) assert.equal(await p.evaluate(() => window.shoalTest.build()), old, 'a running page keeps its build');
      await h.screenIs(second, 'MainMenu', 12);
      await first.close();
      await second.close();
      const third = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.until('the new build', () => third.evaluate(() => window.shoalTest?.build() === 'nextbuild000'), 30);
      await h.firstFrame(third);
      await h.screenIs(third, 'MainMenu', 12);
      assert.deepEqual(third.shoalErrors, []);
    } finally {
      await context.close();
      server.close();
      rmSync(folder, { recursive: true, force: true });
    }
  },

  async 'load failures: each shows its message in the player\'s language with a retry, and no JavaScript its own'(browser, url) {
    const noWasm = () => { delete window.WebAssembly; };
    const noWebGl2 = () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : get.call(this, type, ...rest);
      };
    };
    const cases = [
      { what: 'no WebAssembly', before: noWasm, text: 'This browser cannot run Shoal: it has no WebAssembly' },
      { what: 'no WebGL 2', before: noWebGl2, text: 'This browser cannot draw Shoal: it has no WebGL 2' },
      { what: 'a 404 for the program', fault: /shoal\.wasm/, respond: 404, text: 'Shoal could not be downloaded. Check the connection' },
      { what: 'the pack dropped during the splash', fault: /pack\.data/, lang: 'de', text: 'Shoal konnte nicht heruntergeladen werden. Prüfe die Verbindung', retry: true },
    ];
    for (const c of cases) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.shoalErrors = [];
      page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
      if (c.before) await page.evaluateOnNewDocument(c.before);
      const asked = [];
      let faulty = !!c.fault;
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        asked.push(r.url());
        if (faulty && c.fault.test(r.url())) {
          if (c.respond) r.respond({ status: c.respond, body: '' });
          else r.abort('connectionreset');
        } else {
          r.continue();
        }
      });
      await page.goto(`${url}?test&seed=${seed}${c.lang ? '&lang=' + c.lang : ''}`);
      await h.until(`the message for ${c.what}`, () => page.evaluate(() => !document.getElementById('failure').hidden), 20);
      assert.equal(await page.evaluate(() => document.getElementById('message').textContent), c.text, c.what);
      assert.ok(await page.evaluate(() => !!document.getElementById('retry').offsetParent), `a retry button for ${c.what}`);
      if (c.before) assert.ok(!asked.some((u) => /\.wasm|\.data/.test(u)), `${c.what}: found before any download`);
      if (c.retry) {
        faulty = false;
        await page.click('#retry');
        await h.firstFrame(page);
        await h.screenIs(page, 'MainMenu', 15);
      }
      assert.deepEqual(page.shoalErrors, [], c.what);
      await context.close();
    }
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(url);
    assert.match(await page.evaluate(() => document.body.innerText), /needs JavaScript/);
    await context.close();
  },

  async 'the local server: compressed copies with their encoding, hashed names kept long, the page started'(browser) {
    const server = spawn('/usr/bin/python3', [join(root, 'tools/serve-web.py'), '--site', site, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const line = await new Promise((resolve, reject) => {
        server.stdout.on('data', (d) => resolve(String(d)));
        server.on('exit', (code) => reject(new Error(`serve-web.py ended with ${code}`)));
      });
      const url = /open (http:\S+)/.exec(line)[1];
      const build = JSON.parse(/var shoalBuild = (\{.*?\});\n/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1]);
      // What goes over the wire, as sent (fetch() would undo the encoding).
      const head = (path, encoding) => new Promise((resolve, reject) => {
        http.get(url + path, { headers: { 'Accept-Encoding': encoding } }, (r) => {
          let bytes = 0;
          r.on('data', (d) => (bytes += d.length));
          r.on('end', () => resolve({ status: r.statusCode, encoding: r.headers['content-encoding'] || null,
                                      cache: r.headers['cache-control'], type: r.headers['content-type'], bytes }));
        }).on('error', reject);
      });
      const wasm = build.files['shoal.wasm'].url;
      const cases = [
        [wasm, 'br, gzip', 'br', /immutable/, statSync(join(site, 'shoal.wasm.br')).size],
        [wasm, 'gzip', 'gzip', /immutable/, statSync(join(site, 'shoal.wasm.gz')).size],
        [wasm, 'identity', null, /immutable/, statSync(join(site, 'shoal.wasm')).size],
        ['', 'br', 'br', /no-cache/, statSync(join(site, 'index.html.br')).size],
        ['sw.js', 'gzip', 'gzip', /no-cache/, statSync(join(site, 'sw.js.gz')).size],
      ];
      for (const [path, accept, encoding, cache, bytes] of cases) {
        const r = await head(path, accept);
        assert.deepEqual([r.status, r.encoding, r.bytes], [200, encoding, bytes], `${path || '/'} for ${accept}`);
        assert.match(r.cache, cache, `${path || '/'}: ${r.cache}`);
      }
      assert.equal((await head(wasm, 'br')).type, 'application/wasm');
      assert.equal((await head('no-such-file', 'br')).status, 404);
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.firstFrame(page);
      await h.screenIs(page, 'MainMenu', 12);
      assert.deepEqual(page.shoalErrors, []);
      await context.close();
    } finally {
      server.kill();
    }
  },

  async 'the release page: no test hooks, nothing on the console, and it plays'(browser) {
    if (release === site) return console.log('      (no release page beside the test page)');
    const { server, url } = await h.serve(release);
    const context = await browser.createBrowserContext();
    try {
      const page = await h.openPage(context, `${url}?test&seed=${seed}`);
      await h.until('the first frame', () => page.evaluate(() => window.shoalFirstFrameMs !== undefined), 30);
      await new Promise((r) => setTimeout(r, 8500)); // past the splash
      const hooks = await page.evaluate(() => [typeof window.shoalTest, typeof Module._shoal_state_dump,
                                               typeof Module._shoal_best_move]);
      assert.deepEqual(hooks, ['undefined', 'undefined', 'undefined']);
      assert.deepEqual(page.shoalConsole, [], 'a quiet console');
      assert.deepEqual(page.shoalErrors, []);
      // It plays: a tap on Play (a little below the middle) opens the two mode buttons there.
      // The menu moves by itself a little (bubbles, the crab): against what a second changes.
      const wait = () => new Promise((r) => setTimeout(r, 1000));
      const first = await page.screenshot();
      await wait();
      const second = await page.screenshot();
      await page.mouse.click(270, 555);
      await wait();
      const still = await h.difference(browser, first, second);
      const tapped = await h.difference(browser, second, await page.screenshot());
      assert.ok(tapped.differing > 2 * still.differing + tapped.total / 200,
                `the menu answered the tap (${tapped.differing} pixels changed, ${still.differing} by themselves)`);
    } finally {
      await context.close();
      server.close();
    }
  },

  async 'drawing: a standing level select shows its sea, and looks the same from atlas pages as from a texture per picture'(browser, url) {
    const shots = [];
    for (const query of ['', '&no-atlas']) {
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, `${url}?test&seed=${seed}${query}`);
      await h.firstFrame(page);
      await h.screenIs(page, 'MainMenu', 12);
      await tapButton(page, 'playButton');
      await h.until('the mode buttons', async () => (await h.dump(page)).visible.includes('levelsButton'), 5);
      await tapButton(page, 'levelsButton');
      await h.screenIs(page, 'LevelSelect', 10);
      await new Promise((r) => setTimeout(r, 1500));
      const shot = await page.screenshot();
      // The sea behind the tiles fills the screen: a picture drawn from the wrong texture
      // (a batch drawn after a new picture was uploaded) would show black or another picture.
      const [r, g, b] = (await h.colours(browser, shot)).dominant;
      assert.ok(b > 2 * r && b > g && b > 60, `the sea is the level select's main colour (${[r, g, b]})`);
      shots.push(shot);
      assert.deepEqual(page.shoalErrors, []);
      await context.close();
    }
    const d = await h.difference(browser, shots[0], shots[1]);
    if (process.env.SHOAL_WEB_SHOTS) shots.forEach((png, i) => writeFileSync(`${process.env.SHOAL_WEB_SHOTS}/atlas-${i}.png`, png));
    assert.ok(d.differing <= d.total / 1000, `${d.differing} of ${d.total} pixels differ (by up to ${d.largest})`);
  },

  async 'languages: ?lang=de loads the German pictures only, an English browser none'(browser, url) {
    const context = await browser.createBrowserContext();
    for (const [query, expected] of [['&lang=de', ['de']], ['', []]]) {
      const page = await context.newPage();
      page.shoalErrors = [];
      page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
      const warnings = [];
      page.on('console', (m) => /missing|cannot/.test(m.text()) && warnings.push(m.text()));
      const packages = [];
      page.on('request', (r) => {
        const m = /(lang-[^/?]*\.data)\?v=/.exec(r.url());
        if (m) packages.push(m[1]);
      });
      await page.goto(`${url}?test&seed=${seed}${query}`);
      await h.firstFrame(page);
      await h.screenIs(page, 'MainMenu', 12);
      // Every language's splash name comes first; the rest of a language's pictures only for
      // its players.
      const folders = await page.evaluate(() => {
        const fs = window.shoalTest.files();
        return fs.readdir('/assets/lang').filter((n) => n[0] !== '.' && fs.analyzePath(`/assets/lang/${n}/btn_play.png`).exists);
      });
      assert.equal(await page.evaluate(() => document.documentElement.lang), expected[0] || 'en');
      assert.deepEqual(folders, expected, `picture languages in the page for "${query}"`);
      assert.deepEqual(packages, expected.map((l) => `lang-${l}.data`));
      assert.deepEqual(warnings, []);
      assert.deepEqual(page.shoalErrors, []);
      await page.close();
    }
    await context.close();
  },

  async 'touch only, on a phone-sized screen: menus and a scoring swap by touch events'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    // A phone: a narrower, taller screen than the game's, three device pixels to a CSS pixel.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, top: r.top };
    });
    assert.equal(box.cssWidth, 390, 'the canvas is as wide as the phone');
    assert.ok(Math.abs(box.cssHeight - (390 * 960) / 540) <= 1, `at the game's shape (${box.cssHeight})`);
    assert.ok(box.top > 0, 'with bars above and below');
    assert.equal(box.width, 390 * 2, 'drawn at device pixels, at most two to a CSS pixel');
    // Turned on its side, the page fits the game into the new height.
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await h.until('the canvas refitted', () => page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return r.height === 390 && Math.abs(r.width - (390 * 540) / 960) <= 1 && r.left > 0;
    }), 5);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await h.screenIs(page, 'MainMenu', 12);
    const tap = async (name) => {
      const d = await h.dump(page);
      assert.ok(d.places[name], `${name} is shown on ${d.screen}`);
      await touchTap(cdp, await h.toPage(page, d.places[name]));
    };
    await toLevelOne(page, tap);
    const before = (await h.dump(page)).game.score;
    const move = await h.bestMove(page);
    if (move.pinata) {
      await touchTap(cdp, move.from);
      await touchTap(cdp, move.to);
    } else {
      await touchSwap(cdp, move);
    }
    await h.until('points for the line', async () => (await h.dump(page)).game.score > before, 10);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'a wide window: the game fills it side by side, the board at its full height'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    // A laptop's browser window.
    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { width: r.width, height: r.height };
    });
    assert.deepEqual(box, { width: 1366, height: 768 }, 'the canvas fills the window, no bars');
    await h.screenIs(page, 'MainMenu', 12);
    await toLevelOne(page, (name) => tapButton(page, name));
    const d = await h.dump(page);
    assert.deepEqual(d.shared.screenSize, [1366, 768]);
    const [x, y, w, hgt] = d.boxes.board;
    assert.ok(hgt >= 0.8 * 768, `the board is ${hgt} of 768 tall`);
    assert.ok(x >= 0 && y >= 0 && x + w <= 1366 && y + hgt <= 768, 'the board is on screen');
    for (const name of ['targetLabel', 'timeLabel']) assert.ok(d.boxes[name], `${name} is shown`);
    // A mouse swap on the wide board scores as on a tall one.
    const before = d.game.score;
    const move = await h.bestMove(page);
    if (move.pinata) {
      await page.mouse.click(...move.from);
      await page.mouse.click(...move.to);
    } else {
      await mouseSwap(page, move);
    }
    await h.until('points for the line', async () => (await h.dump(page)).game.score > before, 10);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'a phone on its side: side by side with no upright notice; started upright, turning it asks for upright'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    const phone = (width, height) =>
      page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const notice = () => page.evaluate(() => getComputedStyle(document.getElementById('upright')).display);
    await phone(844, 390);
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    assert.deepEqual((await h.dump(page)).shared.screenSize, [844, 390]);
    assert.equal(await notice(), 'none', 'a side-by-side page asks for nothing');
    // Loaded upright, the page keeps its tall space: on its side it asks to be turned back.
    await phone(390, 844);
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    assert.deepEqual((await h.dump(page)).shared.screenSize, [540, 960]);
    await phone(844, 390);
    await h.until('the upright notice', async () => (await notice()) !== 'none', 5);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'sound: the menu music loops and a click plays its effect'(browser, url) {
    // Headless Chromium lets a page's audio run before any gesture, so the unlock on the first
    // click cannot be seen here; what the game plays can.
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const audio = () => page.evaluate(() => window.shoalTest.audio());
    await h.until('the menu music', async () => (await audio()).music, 10);
    const before = (await audio()).started;
    await tapButton(page, 'playButton');
    await h.until('the click effect', async () => (await audio()).started > before, 5);
    assert.equal((await audio()).state, 'running');
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'a hidden page stops the game clock, shown again it runs on; a lost GPU starts the page again'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const setHidden = (hidden) => hide(page, hidden);
    await setHidden(true);
    const hiddenAt = (await h.dump(page)).time;
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal((await h.dump(page)).time, hiddenAt, 'no frame of the game while hidden');
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 1000));
    const ran = (await h.dump(page)).time - hiddenAt;
    assert.ok(ran > 0.5 && ran < 1.5, `the clock runs on from where it stopped (${ran} s in 1 s)`);
    // The GPU taken away and given back (a phone does it to pages in the background): the page
    // starts again and draws.
    await page.evaluate(() => {
      window.beforeLoss = true;
      const lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 300);
    });
    await h.until('the page started again', () => page.evaluate(() => !window.beforeLoss && window.shoalTest?.ready()), 20);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'keys and host: the focus ring, P pauses, the leaderboard opens and Escape closes it, rate is logged, a blur pauses'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await h.until('the mode buttons', async () => (await h.dump(page)).visible.includes('levelsButton'), 5);
    await tapButton(page, 'levelsButton');
    await h.screenIs(page, 'LevelSelect', 10);
    await tapButton(page, 'levelTiles[0]');
    await h.screenIs(page, 'GameScene', 10);
    await h.until('a board that takes moves', () => h.bestMove(page), 20);
    const paused = async () => (await h.dump(page)).game.dialogShown;
    await page.keyboard.press('p');
    await h.until('the pause menu', paused, 5);
    // The pause menu's trophy opens the game's own leaderboard; Escape closes it.
    const board = () => page.evaluate(() => window.shoalTest.leaderboardOpen());
    await h.until('the trophy', async () => (await h.dump(page)).places.leaderboardButton, 5);
    await tapButton(page, 'leaderboardButton');
    await h.until('the leaderboard', board, 5);
    assert.ok(page.shoalConsole.includes('host: onLeaderboard'));
    await page.keyboard.press('Escape');
    await h.until('the leaderboard closed', async () => !(await board()), 5);
    // The rating button reaches the page's host, which writes it to the console.
    await h.until('the rating button', async () => (await h.dump(page)).places.rateButton, 5);
    await tapButton(page, 'rateButton');
    await h.until('the rating call on the console', () => page.shoalConsole.includes('host: onRate'), 5);
    assert.ok((await h.dump(page)).host.some((c) => c.name === 'onRate'));
    await page.keyboard.press('Escape');
    await h.until('the level running again', async () => !(await paused()), 5);
    // Hiding the page pauses the level under its menu, as losing the window does.
    await hide(page, true);
    assert.ok(await paused(), 'a hidden level is paused');
    await hide(page, false);
    await page.keyboard.press('Escape');
    await h.until('the level running again', async () => !(await paused()), 5);
    // A window that loses the focus with the page still on screen pauses the level too, and
    // its clock stands until the focus comes back.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await h.until('the pause menu after a blur', paused, 5);
    const blurredAt = (await h.dump(page)).time;
    await new Promise((r) => setTimeout(r, 500));
    assert.equal((await h.dump(page)).time, blurredAt, 'no time passes without the focus');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await h.until('the clock running again', async () => (await h.dump(page)).time > blurredAt, 5);
    // O opens the options, as on the desktop.
    await page.keyboard.press('Escape');
    await h.until('the level running again', async () => !(await paused()), 5);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'gamepad and keys: Back and O open and close the options, Start pauses a level, B resumes it'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    // A pad in the standard layout, all buttons up, that the test presses from outside.
    await page.evaluateOnNewDocument(() => {
      const pad = {
        id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
    });
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    const push = async (button) => {
      await page.evaluate((b) => (window.testPad.buttons[b] = { pressed: true, value: 1 }), button);
      await new Promise((r) => setTimeout(r, 150));
      await page.evaluate((b) => (window.testPad.buttons[b] = { pressed: false, value: 0 }), button);
      await new Promise((r) => setTimeout(r, 150));
    };
    // Back and O open and close the options, as on the desktop.
    const options = async () => (await h.dump(page)).mainMenu.optionsOpen;
    await push(8);
    await h.until('the options open from Back', options, 5);
    await page.keyboard.press('o');
    await h.until('the options closed by O', async () => !(await options()), 5);
    await toLevelOne(page, (name) => tapButton(page, name));
    const paused = async () => (await h.dump(page)).game.dialogShown;
    await push(9);
    await h.until('the pause menu', paused, 5);
    await push(1);
    await h.until('the level running again', async () => !(await paused()), 5);
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },

  async 'no audio: a browser without Web Audio plays silently'(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
    page.shoalErrors = [];
    page.on('pageerror', (e) => page.shoalErrors.push(String(e)));
    const warnings = [];
    page.on('console', (m) => warnings.push(m.text()));
    await page.goto(`${url}?test&seed=${seed}`);
    await h.firstFrame(page);
    await h.screenIs(page, 'MainMenu', 12);
    await tapButton(page, 'playButton');
    await h.until('the mode buttons', async () => (await h.dump(page)).visible.includes('levelsButton'), 5);
    const d = await h.dump(page);
    assert.ok(d.audio.some((a) => a.file === 'ef_click.mp3'), 'the game still asks for its click');
    assert.ok(warnings.some((w) => /no Web Audio/.test(w)), 'one line says the game is silent');
    assert.deepEqual(page.shoalErrors, []);
    await context.close();
  },
};

const { server, url } = await h.serve(site);
let failed = 0;
const only = process.env.SHOAL_WEB_CASE;
// One browser for every case but the last, which starts its own with sound output off.
const browser = await h.launch();
const muted = await h.launch(['--disable-audio-output', '--mute-audio']);
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && !name.includes(only)) continue;
    const started = Date.now();
    try {
      await run(name.startsWith('no audio') ? muted : browser, url);
      console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${name}\n      ${e.stack || e}`);
    }
  }
} finally {
  await browser.close();
  await muted.close();
  server.close();
}
process.exit(failed ? 1 : 0);
