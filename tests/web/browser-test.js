// The browser build in a real Chromium (headless, WebGL on SwiftShader): replays of recorded
// scripts give the native game's state dump byte for byte, a tap on PLAY reaches the world map,
// the title looks like the native one; a crafted address cannot touch stored progress, stored
// progress survives reloads and second tabs in any order, a blocked store is said on screen;
// headful (needs a display: scripts/web-test.sh runs it under xvfb-run), the first tap of a
// touch-only phone starts the sound.
//
//   node tests/web/browser-test.js  (scripts/web-test.sh sets it up)
// Env: BONBON_WEB (build-web/site), BONBON_NATIVE (build/bonbon), CHROMIUM (/usr/bin/chromium).
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const webDir = path.resolve(process.env.BONBON_WEB || path.join(root, 'build-web', 'site'));
const native = path.resolve(process.env.BONBON_NATIVE || path.join(root, 'build', 'bonbon'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const scripts = path.join(root, 'tests', 'fixtures', 'scripts');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bonbon-web-'));

// Serves the build at /, the recorded scripts at /scripts/, this folder's scripts at /web/ and
// an empty page at /blank.html (to look into the site's storage without starting the game),
// nothing else. Every answer allows any origin to read it, as a careless host would.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream', '.txt': 'text/plain', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  const roots = [['/scripts/', scripts], ['/web/', __dirname], ['/', webDir]];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname);
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (name === '/blank.html') {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end('<!doctype html><title>blank</title>');
      return;
    }
    const [prefix, base] = roots.find(([p]) => name.startsWith(p));
    const file = path.join(base, name.slice(prefix.length));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    // The gzip copy beside a file, as scripts/web-serve.py sends it.
    const packed = /gzip/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz');
    const head = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (packed) head['Content-Encoding'] = 'gzip';
    res.writeHead(200, head);
    fs.createReadStream(packed ? file + '.gz' : file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function nativeRun(flags, extra = [], dataDir = fs.mkdtempSync(path.join(work, 'native-'))) {
  const dump = path.join(dataDir, 'dump.json');
  execFileSync(native, [...flags, '--data-dir', dataDir, '--dump', dump, ...extra],
               { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'offscreen' }, stdio: 'pipe' });
  return fs.readFileSync(dump, 'utf8').replace(/\n+$/, '');
}

// Opens the game with `flags` (and an input script) in `page`; resolves with the dump line's
// text once the run ends.
async function webRun(page, base, flags, script) {
  let query = '?args=' + encodeURIComponent(flags.join(' '));
  if (script) query += '&input=' + encodeURIComponent(/[/:]/.test(script) ? script : '/scripts/' + script);
  const errors = [];
  const done = new Promise((resolve, reject) => {
    const onConsole = (msg) => {
      const text = msg.text();
      if (text.startsWith('BONBON-DUMP ')) {
        page.off('console', onConsole);
        resolve(text.slice('BONBON-DUMP '.length));
      } else if (text.startsWith('BONBON-ABORT') || text.startsWith('BONBON-EXIT ') && text !== 'BONBON-EXIT 0') {
        page.off('console', onConsole);
        reject(new Error(text + '\n' + errors.join('\n')));
      } else if (msg.type() === 'error') {
        errors.push(text);
      }
    };
    page.on('console', onConsole);
    page.on('pageerror', (e) => reject(e));
  });
  await page.goto(base + '/bonbon.html' + query);
  return done;
}

const results = [];
let pageBase = null;
// BONBON_ONLY=<regular expression>: run only the tests whose names match.
const only = process.env.BONBON_ONLY ? new RegExp(process.env.BONBON_ONLY) : null;
async function test(name, fn) {
  if (only && !only.test(name)) return;
  const t0 = Date.now();
  try {
    await fn();
    results.push(true);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e && e.stack || e}`);
  }
}

function expectEqual(actual, expected, what) {
  if (actual === expected) return;
  throw new Error(`${what} differs:\n  browser: ${actual}\n  native:  ${expected}`);
}

// A page without flags: the player's own game on the site's store. Resolves once the game
// runs (unless wait is false: a second tab waits for the first).
async function storePage(context, { wait = true } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: 480, height: 800 });
  page.on('pageerror', (e) => console.log('     page error: ' + e));
  await page.goto(pageBase + '/bonbon.html');
  if (wait) await started(page);
  return page;
}

// Plays, or waits for another tab with its note up.
function settled(page) {
  return page.waitForFunction(() => window.bonbonStore === 'waiting' || (window.Module && Module.calledRun),
                              { timeout: 60000, polling: 100 });
}

function started(page) {
  return page.waitForFunction(() => window.Module && Module.calledRun && window.bonbonState(), { timeout: 60000, polling: 100 });
}

// What the win panel's save does: the record into the data dir, then the page's copy to the
// store. Resolves with whether the store took it.
function save(page, record) {
  return page.evaluate((text) => {
    FS.writeFile('/data/bonbon/settings.json', text);
    return Module.bonbonPersist();
  }, record);
}

// A hidden tab as the browser tells it to the page; resolves once its save is done.
function hide(page) {
  return page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    return window.Module && Module.bonbonPersist ? Module.bonbonPersist() : null;
  });
}

// The stored record as the site's IndexedDB holds it (null: none), read by an empty page of
// the same site: what the next visit will load.
async function storedRecord(context) {
  const page = await context.newPage();
  await page.goto(pageBase + '/blank.html');
  const text = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        return resolve(null);
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/bonbon/settings.json');
      get.onsuccess = () => {
        db.close();
        resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }));
  await page.close();
  return text;
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  pageBase = base;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  // Each test gets a fresh profile: its own IndexedDB.
  const freshPage = async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 480, height: 800 });
    return page;
  };

  const win = ['--seed', '5', '--no-ads', '--fast', '--frames', '5100'];

  await test('level-1 win replay: the dump equals the native one', async () => {
    // Headless on both sides: the page runs the same steps without drawing them.
    const flags = [...win, '--headless'];
    // The page shows a back button on screen; the native game does with --back-button.
    const expected = nativeRun([...flags, '--back-button'], ['--input', path.join(scripts, 'win-level1.txt')]);
    const page = await freshPage();
    const actual = await webRun(page, base, flags, 'win-level1.txt');
    expectEqual(actual, expected, 'the state dump');
    await page.browserContext().close();
  });

  // --- stored progress ------------------------------------------------------------------
  // The record of a level-1 win, written by the native game: what a player has stored.
  const wonDir = fs.mkdtempSync(path.join(work, 'won-'));
  const wonState = JSON.parse(nativeRun([...win, '--headless'], ['--input', path.join(scripts, 'win-level1.txt')], wonDir));
  const wonRecord = fs.readFileSync(path.join(wonDir, 'settings.json'), 'utf8');
  if (wonState.progress.unlock < 2) throw new Error('the native win unlocks no level: ' + JSON.stringify(wonState.progress));

  await test('a page with flags plays on a store of its own: crafted links leave a stored win as it was', async () => {
    const context = await browser.createBrowserContext();
    const player = await storePage(context);
    await save(player, wonRecord);
    await player.close();
    expectEqual(await storedRecord(context), wonRecord, 'the stored record after the win');
    const other = await serve();  // another origin that lets anyone read its files
    const elsewhere = `http://127.0.0.1:${other.address().port}/web/reset-progress.txt`;
    const reset = 'data:text/plain,' + encodeURIComponent(fs.readFileSync(path.join(__dirname, 'reset-progress.txt'), 'utf8'));
    const fast = ['--seed', '5', '--no-ads', '--fast', '--frames', '420'];
    // [query flags, input script, expected exit: 0 played (on its own store), 2 refused]
    const links = [
      [fast, '/web/reset-progress.txt', 0],
      [fast, reset, 2],
      [fast, elsewhere, 2],
      [['--fast', '--headless', '--frames', '10', '--dump', '/data/bonbon/settings.json'], null, 2],
      [['--fast', '--headless', '--frames', '10', '--dump=/data/bonbon/settings.json'], null, 2],
      [['--fast', '--headless', '--frames', '10', '--dump', 'tmp/../data/./bonbon/settings.json'], null, 2],
      [['--fast', '--frames', '10', '--screenshot', '/data/bonbon/settings.json'], null, 2],
      [['--fast', '--headless', '--frames', '10', '--data-dir', '/data/bonbon'], null, 2],
      [['--fast', '--headless', '--frames', '10', '--data-dir=/data'], null, 2],
    ];
    try {
      for (const [flags, script, expected] of links) {
        const page = await context.newPage();
        await page.setViewport({ width: 480, height: 800 });
        let query = '?args=' + encodeURIComponent(flags.join(' '));
        if (script) query += '&input=' + encodeURIComponent(script.startsWith('/') ? base + script : script);
        await page.goto(base + '/bonbon.html' + query);
        const code = (await (await page.waitForFunction(() => window.bonbonExit !== undefined && { code: window.bonbonExit },
                                                        { timeout: 60000 })).jsonValue()).code;
        const what = `${flags.join(' ')} ${script || ''}`.slice(0, 90);
        expectEqual(code, expected, `the exit of ${what}`);
        if (expected === 2 && !(await page.evaluate(() => window.bonbonNote()))) throw new Error(`${what}: refused without a note`);
        if (expected === 0) {
          // It did reset a store: its own.
          const state = await page.evaluate(() => window.bonbonState());
          expectEqual(state.progress.unlock, 1, 'the throwaway store after the reset script');
        }
        await hide(page);
        await page.close();
        expectEqual(await storedRecord(context), wonRecord, `the stored record after ${what}`);
      }
      // The player's next visit still finds the win.
      const back = await storePage(context);
      expectEqual(JSON.stringify((await back.evaluate(() => window.bonbonState())).progress),
                  JSON.stringify(wonState.progress), 'the progress the next visit shows');
    } finally {
      other.close();
      await context.close();
    }
  });

  await test('stored progress survives reloads and is known on the title', async () => {
    const context = await browser.createBrowserContext();
    try {
      let page = await storePage(context);
      await save(page, wonRecord);
      await page.reload();
      await started(page);
      const state = await page.evaluate(() => window.bonbonState());
      expectEqual(state.screen === 'MainPage' || state.screen === 'Loading', true, 'the screen at start (' + state.screen + ')');
      expectEqual(JSON.stringify(state.progress), JSON.stringify(wonState.progress), 'the progress after the reload');
      // The game's own save: the title's sound button stores the switch with the progress.
      await page.waitForFunction(() => window.bonbonState().screen === 'MainPage', { timeout: 60000 });
      await page.waitForFunction(() => false, { timeout: 1500 }).catch(() => {});
      await page.touchscreen.tap(86, 615);
      await page.waitForFunction(() => {
        try { return FS.readFile('/data/bonbon/settings.json', { encoding: 'utf8' }).includes('"soundOn": 0'); } catch (e) { return false; }
      }, { timeout: 20000 }).catch(() => { throw new Error('the sound button stored nothing'); });
      await page.evaluate(() => Module.bonbonPersist());
      await page.close();
      const stored = await storedRecord(context);
      if (!stored || !stored.includes('"soundOn": 0')) throw new Error('the sound switch is not in the store: ' + stored);
      page = await storePage(context);
      expectEqual(JSON.stringify((await page.evaluate(() => window.bonbonState())).progress),
                  JSON.stringify(wonState.progress), 'the progress after the game saved and the page was reopened');
    } finally {
      await context.close();
    }
  });

  // Two pages of one browser: each step is [page, action]; "win" is a save by the page
  // that plays (what the win panel's save does to the store).
  const tabOrders = [
    ['A open', 'B open', 'A win', 'A hide', 'A close', 'B hide', 'B close'],
    ['A open', 'A win', 'B open', 'B close', 'A hide', 'A close'],
    ['A open', 'B open', 'A win', 'A reload', 'B hide', 'B close', 'A hide'],
    ['A open', 'A win', 'A hide', 'B open', 'A close', 'B reload', 'B hide'],
    ['A open', 'B open', 'B hide', 'A close', 'B win', 'B close', 'A open'],
    ['A open', 'B open', 'A win', 'B reload', 'B close', 'A reload', 'A close'],
  ];
  for (const order of tabOrders) {
    await test(`two tabs: ${order.join(', ')}: no star is lost`, async () => {
      const context = await browser.createBrowserContext();
      const pages = {};
      const playing = (name) => pages[name].evaluate(() => !!(window.Module && Module.calledRun));
      try {
        for (const stepText of order) {
          const [name, action] = stepText.split(' ');
          if (action === 'open') {
            pages[name] = await storePage(context, { wait: false });
          } else if (action === 'win') {
            await pages[name].waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
            await save(pages[name], wonRecord);
          } else if (action === 'hide') {
            await hide(pages[name]);
          } else if (action === 'close') {
            await pages[name].close();
            delete pages[name];
          } else if (action === 'reload') {
            await pages[name].reload();
          }
          // One page plays at a time; the other says why it waits.
          for (const [n, page] of Object.entries(pages)) {
            await settled(page);
            const now = await page.evaluate(() => ({ playing: !!Module.calledRun, store: window.bonbonStore, note: window.bonbonNote() }));
            if (now.playing) continue;
            if (now.store === 'held') continue;  // has just been given the store and is starting
            if (!/open in another tab/.test(now.note)) throw new Error(`after "${stepText}" ${n} waits without a note: "${now.note}"`);
            if (await page.evaluate(() => Module.bonbonPersist())) throw new Error(`${n} saved while waiting`);
          }
          const states = await Promise.all(Object.keys(pages).map(playing));
          if (states.filter(Boolean).length > 1) throw new Error(`after "${stepText}" two pages play`);
        }
        // Each page that plays, in turn, and the store itself know the win.
        for (let tries = 0; Object.keys(pages).length; ++tries) {
          if (tries > 300) throw new Error('no page plays: ' + Object.keys(pages).join(', '));
          let name = null;
          for (const n of Object.keys(pages)) if (await playing(n)) name = n;
          if (!name) {
            await new Promise((r) => setTimeout(r, 200));
            continue;
          }
          await started(pages[name]);
          expectEqual(JSON.stringify((await pages[name].evaluate(() => window.bonbonState())).progress),
                      JSON.stringify(wonState.progress), `the progress ${name} shows`);
          await pages[name].close();
          delete pages[name];
          for (const n of Object.keys(pages)) await settled(pages[n]);
        }
        expectEqual(await storedRecord(context), wonRecord, 'the stored record');
      } finally {
        await context.close();
      }
    });
  }

  // Old browsers and plain http on a LAN address have no Web Locks: two tabs play at once, and
  // a stale one's save keeps what the other stored. A's own record has 3 stars on level 6.
  for (const aSaves of [false, true]) {
    await test(`without Web Locks a stale tab${aSaves ? ' with a star of its own' : ''} keeps the other's newer win`, async () => {
      const context = await browser.createBrowserContext();
      const won = JSON.parse(wonRecord);
      const own = { ...won, unlockValue: 1, StarValues: won.StarValues.split(',').map((v, i) => (i === 5 ? '3' : '0')).join(',') };
      try {
        const open = async () => {
          const page = await context.newPage();
          await page.setViewport({ width: 480, height: 800 });
          await page.evaluateOnNewDocument(() => {
            Object.defineProperty(Navigator.prototype, 'locks', { configurable: true, get: () => undefined });
          });
          await page.goto(pageBase + '/bonbon.html');
          await started(page);
          return page;
        };
        const a = await open();
        const b = await open();
        expectEqual(await a.evaluate(() => window.bonbonStore), 'unshared', 'the store without locks');
        if (aSaves) await save(a, JSON.stringify(own, null, 4));
        await save(b, wonRecord);
        await b.close();
        await hide(a);
        await a.close();
        const text = await storedRecord(context);
        if (!text) throw new Error('nothing is stored any more');
        const stored = JSON.parse(text);
        const stars = won.StarValues.split(',');
        if (aSaves) stars[5] = '3';
        expectEqual(stored.unlockValue, won.unlockValue, 'the stored unlocked level');
        expectEqual(stored.StarValues, stars.join(','), 'the stored stars');
        expectEqual(stored.BestScores, won.BestScores, 'the stored best scores');
      } finally {
        await context.close();
      }
    });
  }

  await test('the store closed under an open page (site data cleared): its next save is kept', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await storePage(context);
      await save(page, wonRecord);
      // What clearing the site's data does to an open page: its connection is closed under
      // it, and the database is gone.
      // What the browser's "clear site data" does to an open page: its database connection
      // is closed under it (and the data gone, which the save must write anew).
      await page.evaluate(() => Object.values(IDBFS.dbs).forEach((db) => db.close()));
      expectEqual(await save(page, wonRecord), true, 'the save after the clearing');
      expectEqual(await storedRecord(context), wonRecord, 'the stored record');
      expectEqual(await page.evaluate(() => window.bonbonNote()), '', 'the note');
    } finally {
      await context.close();
    }
  });

  await test('with storage blocked the page says so on screen, once, and plays', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 480, height: 800 });
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get: () => undefined });
      });
      await page.goto(base + '/bonbon.html');
      await started(page);
      const note = await page.evaluate(() => window.bonbonNote());
      if (!/Progress cannot be kept/.test(note)) throw new Error('no note on screen: "' + note + '"');
      expectEqual(await page.evaluate(() => Module.bonbonPersist()), false, 'a save without a store');
    } finally {
      await context.close();
    }
  });

  await test('on a Fast 4G line the page shows a progress bar while it loads (times are figures)', async () => {
    const page = await freshPage();
    const session = await page.createCDPSession();
    // Chromium's "Fast 4G": 9 Mbit/s down, 1.5 up, 60 ms (the page's files are uncompressed here).
    await session.send('Network.emulateNetworkConditions',
                       { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 });
    const t0 = Date.now();
    await page.goto(base + '/bonbon.html', { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.bonbonLoaded > 0 && !document.getElementById('loading').hidden,
                               { timeout: 20000, polling: 50 });
    const firstProgress = (Date.now() - t0) / 1000;
    // Figures, not checks: the page's first paint and the first bytes counted on the bar.
    const paint = await page.evaluate(() => {
      const e = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
      return e ? (e.startTime / 1000).toFixed(2) + ' s' : 'not reported';
    });
    await page.waitForFunction(() => window.Module && Module.calledRun && window.bonbonState(), { timeout: 60000, polling: 100 });
    console.log(`     loading screen painted at ${paint}, the bar moves at ${firstProgress.toFixed(2)} s,` +
                ` the game runs at ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    await page.browserContext().close();
  });

  await test('without WebGL the page says so and does not start', async () => {
    const page = await freshPage();
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : get.call(this, type, ...rest);
      };
    });
    await page.goto(base + '/bonbon.html');
    await page.waitForFunction(() => window.bonbonExit !== undefined, { timeout: 30000 });
    const text = await page.evaluate(() => !document.getElementById('loading').hidden && document.getElementById('status').textContent);
    if (!/needs WebGL/.test(text || '')) throw new Error('no message on screen: ' + text);
    expectEqual(await page.evaluate(() => !!Module.bonbonBack), false, 'whether the game started');
    await page.browserContext().close();
  });

  await test('a lost WebGL context is said on screen; once restored the game starts again with its progress', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await storePage(context);
      await save(page, wonRecord);
      await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl') || canvas.getContext('webgl2');
        window.lose = gl.getExtension('WEBGL_lose_context');
        window.lose.loseContext();
      });
      await page.waitForFunction(() => window.bonbonContextLost && /graphics were lost/.test(window.bonbonCannotPlay || ''),
                                 { timeout: 10000 });
      await Promise.all([page.waitForNavigation({ timeout: 20000 }), page.evaluate(() => window.lose.restoreContext())]);
      await started(page);
      expectEqual(JSON.stringify((await page.evaluate(() => window.bonbonState())).progress),
                  JSON.stringify(wonState.progress), 'the progress after the restart');
    } finally {
      await context.close();
    }
  });

  await test('installable (Chromium finds no fault), and an offline reload reaches the title', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 480, height: 800 });
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      page.on('requestfailed', (r) => errors.push('failed: ' + r.url()));
      page.on('response', (r) => { if (r.status() >= 400) errors.push(r.status() + ' ' + r.url()); });
      await page.goto(base + '/bonbon.html');
      await started(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 60000, polling: 100 });
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      // The test's own profile is a private one; anything else is the site's fault.
      const faults = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
      expectEqual(JSON.stringify(faults), '[]', 'the installability errors');
      const manifest = await page.evaluate(() => fetch('bonbon.webmanifest').then((r) => r.json()));
      if (!manifest.icons.some((i) => i.sizes === '512x512')) throw new Error('no 512 px icon in the manifest');
      // A normal start says nothing as an error (its info lines are info).
      expectEqual(errors.join('\n'), '', 'the errors of a normal start');
      await page.setOfflineMode(true);
      await page.reload();
      await started(page);
      await page.waitForFunction(() => window.bonbonState().screen === 'MainPage', { timeout: 60000, polling: 100 });
    } finally {
      await context.close();
    }
  });

  await test('on a phone the first tap on the title makes the page fullscreen; a landscape phone is asked to turn', async () => {
    const page = await freshPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(base + '/bonbon.html?args=' + encodeURIComponent('--seed 5 --no-ads'));
    await started(page);
    await page.waitForFunction(() => window.bonbonState().screen === 'MainPage', { timeout: 60000, polling: 100 });
    expectEqual(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'none', 'the rotate hint upright');
    await page.touchscreen.tap(195, 330);
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000, polling: 100 })
      .catch(() => { throw new Error('the page did not go fullscreen'); });
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    expectEqual(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'flex', 'the rotate hint sideways');
    await page.browserContext().close();
  });

  await test('browser keys reach the browser, not the game', async () => {
    const page = await freshPage();
    await page.goto(base + '/bonbon.html?args=' + encodeURIComponent('--seed 5 --no-ads'));
    await started(page);
    // Did the game's key handling cancel the browser's own action?
    const cancelled = await page.evaluate(() => ['F5', 'r', 'f', '+', '-', '0'].map((key) => {
      const e = new KeyboardEvent('keydown', { key, code: key === 'F5' ? 'F5' : 'Key' + key.toUpperCase(),
                                              ctrlKey: key !== 'F5', bubbles: true, cancelable: true });
      document.getElementById('canvas').dispatchEvent(e);
      return e.defaultPrevented ? key : null;
    }).filter(Boolean));
    expectEqual(cancelled.join(' '), '', 'the browser keys the page cancelled');
    // The game still takes its own keys (and keeps the browser from scrolling with them).
    const arrow = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37, bubbles: true, cancelable: true });
      document.getElementById('canvas').dispatchEvent(e);
      return e.defaultPrevented;
    });
    expectEqual(arrow, true, 'whether the game took the left arrow');
    await page.browserContext().close();
  });

  await test('a touch on PLAY reaches the world map', async () => {
    const page = await freshPage();
    // Real time: the title is up well before frame 240, the map by frame 480.
    const dump = webRun(page, base, ['--seed', '5', '--no-ads', '--frames', '480']);
    await page.waitForFunction(() => window.Module && window.Module.calledRun, { timeout: 30000 });
    await page.waitForFunction(() => false, { timeout: 4000 }).catch(() => {});
    // The design is 480 x 800 with y up; the viewport is the same size.
    await page.touchscreen.tap(240, 800 - 320);
    const state = JSON.parse(await dump);
    expectEqual(state.screen, 'IslandPageView', 'the screen after the tap');
    await page.browserContext().close();
  });

  await test('the back button and the back gesture go one screen back; on the title the game stays', async () => {
    const page = await freshPage();
    await page.goto(base + '/bonbon.html?args=' + encodeURIComponent('--seed 5 --no-ads'));
    // Polled from here: the history steps below reset what puppeteer waits on in the page.
    const on = async (name) => {
      let state = null;
      for (const t0 = Date.now(); Date.now() - t0 < 30000; await new Promise((r) => setTimeout(r, 100))) {
        state = await page.evaluate(() => window.bonbonState && window.bonbonState()).catch(() => null);
        if (state && state.screen === name) return;
      }
      throw new Error(`not on ${name} but on ${state && state.screen} (${page.url()})`);
    };
    const settle = () => new Promise((r) => setTimeout(r, 1500));  // the fade between screens
    await on('MainPage');
    await settle();
    // Design 480 x 800 with y up: PLAY at (240, 320), world 0 at (240, 400), the back button
    // 26 units from the top left corner.
    await page.touchscreen.tap(240, 800 - 320);
    await on('IslandPageView');
    await settle();
    await page.touchscreen.tap(26, 26);
    await on('MainPage');
    await settle();
    await page.touchscreen.tap(240, 800 - 320);
    await on('IslandPageView');
    await settle();
    await page.touchscreen.tap(240, 800 - 400);
    await on('LevelPageView');
    await settle();
    const address = page.url();
    await page.goBack({ timeout: 5000 });
    await on('IslandPageView');
    await settle();
    await page.goBack({ timeout: 5000 });
    await on('MainPage');
    await settle();
    await page.goBack({ timeout: 5000 }).catch(() => {});
    await settle();
    await on('MainPage');
    expectEqual(page.url(), address, 'the address after a back on the title');
    await page.browserContext().close();
  });

  await test('the title is up by frame 100 of real time', async () => {
    const page = await freshPage();
    const t0 = Date.now();
    const state = JSON.parse(await webRun(page, base, ['--seed', '5', '--no-ads', '--frames', '100']));
    expectEqual(state.screen, 'MainPage', 'the screen at frame 100');
    // A figure for the record, not a check: wall-clock times vary with the machine.
    console.log(`     page load to the title's frame 100: ${((Date.now() - t0) / 1000).toFixed(2)} s` +
                ' (100 steps of 1/60 s are 1.67 s)');
    await page.browserContext().close();
  });

  // The page's canvas fills the window; the game lays the design out in it as the native
  // game does in a window of that size. Drawn at a pinned density, the canvas has that many
  // pixels a CSS pixel, laid out as a native window of that many pixels.
  for (const [width, height, scale, density] of [[480, 800, 1], [390, 844, 1], [900, 600, 1], [390, 844, 3, 1.5]]) {
    const pixels = density ? `${Math.round(width * density)}x${Math.round(height * density)}` : `${width}x${height}`;
    const name = density ? `${width}x${height} ${scale}x window drawn at density ${density}` : `${width}x${height} window`;
    await test(`the title in a ${name} looks like the native one`, async () => {
      const flags = ['--seed', '5', '--no-ads', '--fast', '--frames', '200'];
      const nativePng = path.join(work, `title-native-${pixels}.png`);
      nativeRun(['--offscreen', '--size', pixels, ...flags], ['--screenshot', nativePng]);
      const page = await freshPage();
      await page.setViewport({ width, height, deviceScaleFactor: scale });
      // The page reads the frame back from WebGL itself, as the native game does from GLES.
      const pin = density ? ['--density', String(density)] : [];
      const state = JSON.parse(await webRun(page, base, [...flags, ...pin, '--screenshot', '/tmp/title.png']));
      expectEqual(state.screen, 'MainPage', 'the screen');
      const webPng = path.join(work, `title-web-${width}x${height}-${scale}x.png`);
      const png = await page.waitForFunction(() => window.bonbonScreenshot, { timeout: 10000 });
      fs.writeFileSync(webPng, Buffer.from(await png.jsonValue(), 'base64'));
      let psnr;
      try {
        psnr = execFileSync('compare', ['-metric', 'PSNR', webPng, nativePng, 'null:'], { stdio: 'pipe' }).toString();
      } catch (e) {
        psnr = (e.stderr || '').toString();  // compare exits 1 when the pictures differ at all
      }
      psnr = /^\s*inf/.test(psnr) ? Infinity : parseFloat(psnr);  // identical pictures: inf
      if (Number.isNaN(psnr)) throw new Error('compare gave no PSNR (pictures of different sizes?)');
      if (psnr < 30) throw new Error(`the title differs from the native one: PSNR ${psnr} dB`);
      console.log(`     title PSNR against the native frame: ${psnr.toFixed(1)} dB`);
      await page.browserContext().close();
    });
  }

  // At 3x SwiftShader cannot fill the canvas 60 times a second: the page draws at a lower
  // density instead, and game time keeps up. How often a frame runs no step or two is the
  // hitch rate. BONBON_PACING="390x844x3 412x915x3 ..." measures other phones, and
  // BONBON_DENSITY=R pins the density (the figures without adapting).
  const phones = (process.env.BONBON_PACING || '390x844x3 390x844x1').split(/\s+/).filter(Boolean)
    .map((p) => p.split('x').map(Number));
  for (const [width, height, scale] of phones) {
    await test(`frame pacing of a replay in real time at ${width}x${height}, ${scale}x (figures, not checks)`, async () => {
      const page = await freshPage();
      await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
      const t0 = Date.now();
      const pin = process.env.BONBON_DENSITY ? ['--density', process.env.BONBON_DENSITY] : [];
      await webRun(page, base, ['--seed', '5', '--no-ads', '--frames', '1500', ...pin], 'win-level1.txt');
      const p = await page.evaluate(() => Module.bonbonPacing);
      const log = await page.evaluate(() => Module.bonbonDensityLog || []);
      const seconds = p.ms / 1000;
      console.log(`     1,500 game frames in ${seconds.toFixed(1)} s (page load to exit ${((Date.now() - t0) / 1000).toFixed(1)} s);` +
                  ` ${p.frames} animation frames (${(p.frames / seconds).toFixed(1)} a second, ${p.drawn} drawn), ${p.idle} without a step,` +
                  ` ${p.doubled} with several: ${((p.idle + p.doubled) / seconds).toFixed(2)} hitches a second;` +
                  ` density ${p.density} at the end (${[scale, ...log].join(' -> ')});` +
                  ` drawn steps' own time ${(p.workMs / Math.max(1, p.drawn)).toFixed(1)} ms on average, ${p.longWork} longer than a frame;` +
                  ` load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
      await page.browserContext().close();
    });
  }

  // Made-up frame times (a GPU that takes 9 ms per squared density: 81 ms at 3x, 36 at 2x,
  // 20 at 1.5x), so the steps do not hang on the machine's speed.
  await test('drawing density: late frames lower it, frames on time raise it again; the picture fills the page and a tap lands', async () => {
    const page = await freshPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(() => { window.bonbonFrameTime = (ratio) => 9 * ratio * ratio; });
    await page.goto(base + '/bonbon.html?args=' + encodeURIComponent('--seed 5 --no-ads'));
    const density = () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { ...Module.bonbonDensity, log: Module.bonbonDensityLog || [], canvas: [c.width, c.height, c.clientWidth, c.clientHeight],
               screen: window.bonbonState && Module.calledRun ? window.bonbonState().screen : null };
    });
    await page.waitForFunction(() => window.Module && Module.bonbonDensity && Module.bonbonDensity.ratio === 1.5, { timeout: 60000 })
      .catch(async () => { throw new Error('the density did not come down to 1.5: ' + JSON.stringify(await density())); });
    let d = await density();
    expectEqual(d.log.join(' '), '2 1.5', 'the densities stepped through');
    // The canvas has 1.5 pixels a CSS pixel, the game draws on all of them, the page shows it whole.
    expectEqual(d.canvas.join(' '), '585 1266 390 844', 'the canvas (pixels, then CSS pixels)');
    expectEqual(`${d.width} ${d.height}`, '585 1266', "the game's frame");
    fs.writeFileSync(path.join(work, 'density-1.5.png'), await page.screenshot());
    // On time from here: a long calm run steps it up once (not straight back to 3).
    await page.evaluate(() => { window.bonbonFrameTime = () => 1000 / 60; });
    await page.waitForFunction(() => Module.bonbonDensity.ratio === 2, { timeout: 90000 })
      .catch(async () => { throw new Error('the density did not go back up to 2: ' + JSON.stringify(await density())); });
    d = await density();
    expectEqual(d.log.join(' '), '2 1.5 2', 'the densities stepped through');
    expectEqual(d.canvas.join(' '), '780 1688 390 844', 'the canvas (pixels, then CSS pixels)');
    expectEqual(d.screen, 'MainPage', 'the screen');
    // Design 480 x 800, y up, laid out in 390 x 844: PLAY at (240, 320) is 487 CSS pixels down.
    await page.touchscreen.tap(195, 487);
    await page.waitForFunction(() => window.bonbonState().screen === 'IslandPageView', { timeout: 10000 })
      .catch(async () => { throw new Error('the tap on PLAY at density 2 missed: ' + JSON.stringify(await density())); });
    await page.browserContext().close();
  });

  await test('?density= pins the density on the player\'s own page; a bad one is said and the page adapts', async () => {
    for (const [value, ratio, pinned, said] of [['1.5', 1.5, true, ''], ['9', 3, false, 'density=9 is not a ratio from 1 to 4'],
                                                ['2;x', 3, false, 'is not a ratio']]) {
      const page = await freshPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.goto(base + '/bonbon.html?density=' + encodeURIComponent(value));
      await page.waitForFunction(() => window.Module && Module.bonbonDensity && window.bonbonStore === 'held', { timeout: 30000 });
      const d = await page.evaluate(() => ({ ...Module.bonbonDensity, note: window.bonbonNote() }));
      // An adapting page may have stepped down already: its device ratio is the one to see.
      expectEqual(`${pinned ? d.ratio : d.device} ${d.pinned}`, `${ratio} ${pinned}`, `the density for ?density=${value}`);
      if (said ? !d.note.includes(said) : d.note !== '') throw new Error(`?density=${value}: the note says "${d.note}"`);
      await page.browserContext().close();
    }
  });

  await browser.close();

  // Headful: headless Chromium plays sound without a gesture, so it cannot see this fault.
  await test('headful, touch only: the first tap starts the sound', async () => {
    if (!process.env.DISPLAY) throw new Error('no display: run under xvfb-run (scripts/web-test.sh does)');
    const headful = await puppeteer.launch({
      executablePath: chromium,
      headless: false,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
             '--window-size=480,960'],
    });
    try {
      const page = await headful.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      // Nothing may run script in the page before the tap: puppeteer's evaluate counts as a
      // gesture and would start the sound itself. The page reports on the console instead.
      const lines = [];
      const seen = (re) => new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no "${re}" on the console; last: ${lines.slice(-3).join(' | ')}`)), 60000);
        const look = () => {
          const line = lines.find((l) => re.test(l));
          if (line) { clearTimeout(timer); resolve(line); } else setTimeout(look, 50);
        };
        look();
      });
      page.on('console', (m) => lines.push(m.text()));
      await page.evaluateOnNewDocument(() => {
        let said = '';
        setInterval(() => {
          const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
          const state = window.bonbonState && window.bonbonState();
          if (!ctx || !state || state.screen !== 'MainPage') return;
          const a = window.bonbonAudio;
          const line = ctx.state === 'running' && a.running !== null
            ? `BONBON-AUDIO running ${(a.running - a.tap).toFixed(1)}` : `BONBON-AUDIO ${ctx.state}`;
          if (line !== said) console.log((said = line) + " activation " + navigator.userActivation.hasBeenActive);
        }, 50);
      });
      await page.goto(base + '/bonbon.html?args=' + encodeURIComponent('--seed 5 --no-ads'));
      const first = await seen(/^BONBON-AUDIO /);
      const before = first.split(' ')[1];
      if (before === 'running') throw new Error(`the sound runs before any gesture (${first}): this browser cannot show the fault`);
      // Above PLAY, below the title: a tap on nothing.
      await page.touchscreen.tap(195, 330);
      const line = await seen(/^BONBON-AUDIO running/).catch(() => {
        throw new Error('after the tap the sound is still ' + lines.filter((l) => l.startsWith('BONBON-AUDIO')).pop());
      });
      // The state can read "running" a poll before its statechange event records the time.
      await new Promise((r) => setTimeout(r, 500));
      const timed = lines.find((l) => /^BONBON-AUDIO running [0-9]/.test(l));
      console.log(`     sound ${before} before the tap, running ` +
                  (timed ? `${timed.split(' ')[2]} ms after the tap's touchend` : `after it (${line})`));
    } finally {
      await headful.close();
    }
  });

  server.close();
  if (!process.env.BONBON_KEEP) fs.rmSync(work, { recursive: true, force: true });
  const failed = results.filter((r) => !r).length;
  console.log(failed ? `${failed} of ${results.length} browser tests failed` : `all ${results.length} browser tests passed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
