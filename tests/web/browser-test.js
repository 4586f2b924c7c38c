// The browser build in a real Chromium (headless, WebGL on SwiftShader): replays of recorded
// scripts give the native game's state dump byte for byte, a tap on PLAY reaches the world map,
// stored progress survives a reload, and the title looks like the native one.
//
//   node tests/web/browser-test.js  (scripts/web-test.sh sets it up)
// Env: BONBON_WEB (build-web), BONBON_NATIVE (build/bonbon), CHROMIUM (/usr/bin/chromium).
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const webDir = path.resolve(process.env.BONBON_WEB || path.join(root, 'build-web'));
const native = path.resolve(process.env.BONBON_NATIVE || path.join(root, 'build', 'bonbon'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const scripts = path.join(root, 'tests', 'fixtures', 'scripts');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bonbon-web-'));

// Serves the build at / and the recorded scripts at /scripts/, nothing else.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream', '.txt': 'text/plain' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname);
    const base = name.startsWith('/scripts/') ? scripts : webDir;
    const rel = name.startsWith('/scripts/') ? name.slice('/scripts/'.length) : name.slice(1);
    const file = path.join(base, rel);
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function nativeRun(flags, extra = []) {
  const dataDir = fs.mkdtempSync(path.join(work, 'native-'));
  const dump = path.join(dataDir, 'dump.json');
  execFileSync(native, [...flags, '--data-dir', dataDir, '--dump', dump, ...extra],
               { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'offscreen' }, stdio: 'pipe' });
  return fs.readFileSync(dump, 'utf8').replace(/\n+$/, '');
}

// Opens the game with `flags` (and an input script) in `page`; resolves with the dump line's
// text once the run ends.
async function webRun(page, base, flags, script) {
  let query = '?args=' + encodeURIComponent(flags.join(' '));
  if (script) query += '&input=' + encodeURIComponent('/scripts/' + script);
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
async function test(name, fn) {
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

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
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
    const expected = nativeRun(flags, ['--input', path.join(scripts, 'win-level1.txt')]);
    const page = await freshPage();
    const actual = await webRun(page, base, flags, 'win-level1.txt');
    expectEqual(actual, expected, 'the state dump');
    await page.browserContext().close();
  });

  await test('stored progress survives a reload', async () => {
    const page = await freshPage();
    const won = JSON.parse(await webRun(page, base, [...win, '--headless'], 'win-level1.txt'));
    if (won.progress.unlock < 2) throw new Error('level 2 is not unlocked by the win: ' + JSON.stringify(won.progress));
    const after = JSON.parse(await webRun(page, base, ['--seed', '5', '--no-ads', '--fast', '--headless', '--frames', '130']));
    expectEqual(JSON.stringify(after.progress), JSON.stringify(won.progress), 'the progress after the reload');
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
  // game does in a window of that size.
  for (const [width, height] of [[480, 800], [390, 844], [900, 600]]) {
    await test(`the title in a ${width}x${height} window looks like the native one`, async () => {
      const flags = ['--seed', '5', '--no-ads', '--fast', '--frames', '200'];
      const nativePng = path.join(work, `title-native-${width}x${height}.png`);
      nativeRun(['--offscreen', '--size', `${width}x${height}`, ...flags], ['--screenshot', nativePng]);
      const page = await freshPage();
      await page.setViewport({ width, height });
      // The page reads the frame back from WebGL itself, as the native game does from GLES.
      const state = JSON.parse(await webRun(page, base, [...flags, '--screenshot', '/tmp/title.png']));
      expectEqual(state.screen, 'MainPage', 'the screen');
      const webPng = path.join(work, `title-web-${width}x${height}.png`);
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

  await browser.close();
  server.close();
  if (!process.env.BONBON_KEEP) fs.rmSync(work, { recursive: true, force: true });
  const failed = results.filter((r) => !r).length;
  console.log(failed ? `${failed} of ${results.length} browser tests failed` : `all ${results.length} browser tests passed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
