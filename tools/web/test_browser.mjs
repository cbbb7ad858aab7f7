// Plays levels 1-3 of the browser build in headless chromium, once by touch and once with the
// mouse (each in a fresh profile), through real input events: every level must be won, the
// page reloaded after each win must carry on at the next level (progress kept in IndexedDB),
// and the loading bar, play and the win popup are saved as screenshots that must not be blank.
// The touch session downloads at a phone's pace, hides the tab (play and sound must pause),
// checks that chromium finds the page installable and, with the server gone, that a reload plays
// on from the offline copy. Then the drawn test ad shows and closes, and the video sandbox
// (?sandbox=video) plays its clip through the page's own video element.
//   node test_browser.mjs SITE-FOLDER SCREENSHOT-FOLDER
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';
import { pngColors } from './png_colors.mjs';

const [site, shots] = process.argv.slice(2).map((p) => resolve(p));
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const VIEW = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const DRAG_MS = 600, GAP_MS = 1400, PAUSE_MS = 800, SETTLE_MS = 1000;
const GIFT_MS = 600;  // after the settle: the gift offer is up and takes a decline (1.0 s after the load)
mkdirSync(shots, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const results = [];
function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

async function waitFor(page, what, fn, arg, timeout = 30000) {
  try {
    return await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  } catch (e) {
    // What the game did last says why.
    const last = await page.evaluate(() => (window.longreachTrace || []).filter((l) => l.ev !== 'anim').slice(-6))
      .catch(() => []);
    throw new Error(`timed out waiting for ${what}; the game's last lines:\n${last.map((l) => '    ' + JSON.stringify(l).slice(0, 160)).join('\n')}`);
  }
}

// The level load line of level n in the page's trace.
const loadOf = (page, n) => waitFor(page, `level ${n} to load`,
  (n) => (window.longreachTrace || []).find((l) => l.ev === 'level' && l.what === 'load' && l.n === n), n)
  .then((h) => h.jsonValue());

async function screenshot(page, name) {
  const file = join(shots, `${name}.png`);
  const png = await page.screenshot({ path: file });
  const c = pngColors(Buffer.from(png));
  check(`screenshot ${name} is not blank`, c.distinct > 30 && c.commonest < 0.9,
    `${c.distinct} colours, the commonest on ${(100 * c.commonest).toFixed(0)}% of it`);
}

// World units to the page's CSS pixels through the game's main camera, over the canvas's box.
async function toPage(page) {
  return async ([x, y]) => page.evaluate(([x, y]) => {
    const canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect();
    const scale = r.width / canvas.width;  // drawable pixels to CSS pixels
    return { x: r.left + Module._lr_world_to_screen(x, y, 0) * scale,
             y: r.top + r.height - Module._lr_world_to_screen(x, y, 1) * scale };
  }, [x, y]);
}

async function drag(page, how, from, to) {
  const steps = Math.round(DRAG_MS / 16);
  const at = (k) => ({ x: from.x + (to.x - from.x) * k / steps, y: from.y + (to.y - from.y) * k / steps });
  if (how === 'touch') {
    await page.touchscreen.touchStart(from.x, from.y);
    for (let k = 1; k <= steps; k++) { await sleep(16); await page.touchscreen.touchMove(at(k).x, at(k).y); }
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let k = 1; k <= steps; k++) { await sleep(16); await page.mouse.move(at(k).x, at(k).y); }
    await page.mouse.up();
  }
}

async function playLevel(page, how, n) {
  const load = await loadOf(page, n);
  await sleep(SETTLE_MS);
  if ((n + 2) % 5 === 0) {
    // Levels 3, 8, 13, ... offer a gift as they start: once it takes a decline, Esc turns it down.
    await sleep(GIFT_MS);
    await page.keyboard.press('Escape');
    await sleep(PAUSE_MS);
  }
  const map = await toPage(page);
  const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await screenshot(page, `play_level${n}_${how}`);
  for (const [i, hint] of load.hints.entries()) {
    const started = Date.now();
    await drag(page, how, await map(hint[0]), await map(hint.at(-1)));
    if (i === 0) {
      // Browsers let a page make sound once the player has touched it (headless chromium even
      // before, so only the "after" can be seen here).
      if (n === 1) check(`sound plays after the first ${how}`, (await audio()) === 'running', await audio());
    }
    // The hand travels to its node before the board takes the next drag; real input can be
    // slower than planned, so the pause never shrinks below that.
    await sleep(Math.max(PAUSE_MS, GAP_MS - (Date.now() - started)));
  }
  const outcome = await waitFor(page, `level ${n} to end`,
    () => (window.longreachTrace || []).find((l) => l.ev === 'level' && (l.what === 'win' || l.what === 'lose')), null, 20000)
    .then((h) => h.jsonValue());
  check(`level ${n} by ${how} is won`, outcome.what === 'win', JSON.stringify(outcome));
  // The popup slides in after the win jingle starts.
  await sleep(2500);
  if (how === 'touch') await screenshot(page, `win_level${n}`);
}

async function session(how) {
  const server = await serve(site, 0);
  // No ads in the way of play here; testAds looks at them.
  const url = `http://127.0.0.1:${server.address().port}/?trace&ads=nofill`;
  const profile = mkdtempSync(join(tmpdir(), 'lr-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.setViewport(VIEW);
    // The touch session's first visit downloads at a phone's pace, long enough to see the bar.
    const cdp = await page.createCDPSession();
    if (how === 'touch')
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 40, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
    const t0 = Date.now();
    await page.goto(url);
    if (how === 'touch') {
      await waitFor(page, 'the loading bar to move', () => {
        const w = parseFloat(document.getElementById('progress').style.width || '0');
        return w > 10 && w < 90;
      });
      await screenshot(page, 'loading');
    }
    await waitFor(page, 'the first frame', () => window.longreachFirstFrameMs !== undefined, null, 120000);
    const firstFrame = await page.evaluate(() => window.longreachFirstFrameMs);
    if (how === 'touch') await screenshot(page, 'loading_game');
    console.log(`     first frame ${(firstFrame / 1000).toFixed(1)} s after the page started (${((Date.now() - t0) / 1000).toFixed(1)} s with navigation) ${how === 'touch' ? 'at 4 Mbit/s' : 'over loopback'}`);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    for (const n of [1, 2, 3]) {
      await playLevel(page, how, n);
      // A reload starts where the player got to: the next level.
      await page.reload();
      await loadOf(page, n + 1);
      check(`after level ${n} by ${how}, a reload carries on at level ${n + 1}`, true);
    }
    const fps = await page.evaluate(() => new Promise((done) => {
      let frames = 0; const start = performance.now();
      const tick = () => { frames++; if (performance.now() - start < 2000) requestAnimationFrame(tick); else done(frames / 2); };
      requestAnimationFrame(tick);
    }));
    console.log(`     ${fps.toFixed(0)} frames a second while playing`);
    if (how === 'touch') {
      // The tab hidden (as the browser tells it), then shown again.
      const seen = await page.evaluate(async () => {
        const show = (visible) => {
          Object.defineProperty(document, 'hidden', { value: !visible, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: visible ? 'visible' : 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        };
        const wait = (ms) => new Promise((r) => setTimeout(r, ms));
        const state = () => ({ frame: Browser.mainLoop.currentFrameNumber, sound: Module.SDL2.audioContext.state });
        show(false);
        await wait(100);
        const hidden = [state()];
        await wait(500);
        hidden.push(state());
        show(true);
        await wait(500);
        return { hidden, shown: state() };
      });
      check('play and sound pause while the tab is hidden and go on when it shows',
        seen.hidden[0].frame === seen.hidden[1].frame && seen.hidden[1].sound === 'suspended' &&
        seen.shown.frame > seen.hidden[1].frame && seen.shown.sound === 'running', JSON.stringify(seen));
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check('the page can be installed to the home screen', installabilityErrors.length === 0,
        JSON.stringify(installabilityErrors));
      await waitFor(page, 'the offline copy', () => navigator.serviceWorker.controller !== null);
      await new Promise((done) => { server.close(done); server.closeAllConnections(); });
      await page.reload();
      await loadOf(page, 4);
      check('with the server gone, a reload plays on from the offline copy', true);
    }
    check(`no page errors by ${how}`, errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    server.close();
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The drawn test ads of the simulated network: the app-open ad shows as the loading bar ends,
// counts down to its close button, and the back key closes it.
async function testAds() {
  const server = await serve(site, 0);
  const profile = mkdtempSync(join(tmpdir(), 'lr-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEW);
    await page.goto(`http://127.0.0.1:${server.address().port}/?trace`);
    // Runs in the page: what it looks for comes as its argument.
    const seen = (what) => (window.longreachTrace || []).find((l) => l.ev === 'testad' && l.what === what);
    const shown = await waitFor(page, 'a test ad to show', seen, 'show', 60000).then((h) => h.jsonValue());
    check('a test ad shows', shown.kind === 'appopen' || shown.kind === 'interstitial', JSON.stringify(shown));
    await sleep(1000);
    await screenshot(page, `test_ad_${shown.kind}`);
    await waitFor(page, 'its close button', seen, 'closable', 20000);
    await page.keyboard.press('Escape');
    const closed = await waitFor(page, 'the test ad to close', seen, 'close', 5000).then((h) => h.jsonValue());
    check('the back key closes the test ad once it can be closed', closed.kind === shown.kind, JSON.stringify(closed));
  } finally {
    server.close();
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The video sandbox: the clip plays in the page's own video element, so the picture in its frame
// changes from one moment to the next, and no video error is logged.
async function testVideo() {
  const server = await serve(site, 0);
  const profile = mkdtempSync(join(tmpdir(), 'lr-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEW);
    await page.goto(`http://127.0.0.1:${server.address().port}/?trace&sandbox=video`);
    await waitFor(page, 'the sandbox to draw', () => window.longreachFirstFrameMs !== undefined, undefined, 60000);
    await sleep(2500);
    // The video's image: 848 x 477 of the 1080 x 1920 layout, 80 above the middle.
    const clip = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const w = r.width * 0.6, h = r.height * 0.18;
      return { x: r.left + (r.width - w) / 2, y: r.top + r.height / 2 - r.height * 0.04 - h / 2, width: w, height: h };
    });
    const first = Buffer.from(await page.screenshot({ clip }));
    await sleep(1200);
    const second = Buffer.from(await page.screenshot({ clip }));
    await screenshot(page, 'video_sandbox');
    const a = pngColors(first), b = pngColors(second);
    check('the video frame shows pictures of the clip', a.distinct > 3 || b.distinct > 3,
      `${a.distinct} and ${b.distinct} colours`);
    check('the clip plays: its picture changes', !first.equals(second));
    const errors = await page.evaluate(() => (window.longreachTrace || []).filter(
      (l) => l.ev === 'log' && String(l.text).startsWith('video:')).map((l) => l.text));
    check('no video error is logged', errors.length === 0, errors.join(' | '));
  } finally {
    server.close();
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

for (const how of ['touch', 'mouse']) {
  try {
    await session(how);
  } catch (e) {
    check(`the ${how} session ran to its end`, false, e.message);
  }
}
try {
  await testAds();
} catch (e) {
  check('the test ad session ran to its end', false, e.message);
}
try {
  await testVideo();
} catch (e) {
  check('the video session ran to its end', false, e.message);
}
const failed = results.filter((r) => !r).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
