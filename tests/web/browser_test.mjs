// The browser build in headless Chromium on a 20:9 phone screen with touch: the game is driven
// by real touch and motion events and read through its report (window.Module.report()).
//
//   node tests/web/browser_test.mjs URL SHOT_DIR [CHROMIUM]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(process.env.APEX_NODE_MODULES ? path.join(process.env.APEX_NODE_MODULES, 'x.js') : import.meta.url);
const puppeteer = require('puppeteer-core');

const [url, shotDir, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
if (!url || !shotDir) {
  console.error('usage: browser_test.mjs URL SHOT_DIR [CHROMIUM]');
  process.exit(2);
}
fs.mkdirSync(shotDir, { recursive: true });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A 20:9 phone held sideways, in CSS pixels; twice that in device pixels (1600 x 720).
const W = 800, H = 360;
const viewport = { width: W, height: H, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// How far the phone is turned for a steer, in radians (at 0.6 the bike comes round).
const tiltAngle = 0.3;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A screen element's rectangle as its scene gives it, on the 1280 x 800 virtual screen.
function sceneRect(scene, type, field, where = () => true) {
  const j = JSON.parse(fs.readFileSync(path.join(root, 'content/scenes', scene + '.scene.json'), 'utf8'));
  const found = [];
  (function walk(o) {
    if (Array.isArray(o)) return o.forEach(walk);
    if (!o || typeof o !== 'object') return;
    for (const c of o.components || [])
      if (c.type === type && c.fields && c.fields[field] && where(c.fields)) found.push(c.fields[field]);
    Object.values(o).forEach((v) => typeof v === 'object' && walk(v));
  })(j);
  assert.ok(found.length > 0, `${scene}: no ${type}.${field}`);
  return found[0];
}
// The virtual screen is stretched over the real one, separately in x and y.
const centre = ([x, y, w, h]) => [((x + w / 2) / 1280) * W, ((y + h / 2) / 800) * H];

class Game {
  constructor(page) { this.page = page; this.errors = []; }
  static async open(context, query = '', sensor = false) {
    const page = await context.newPage();
    const g = new Game(page);
    page.on('console', (m) => { if (m.type() === 'error') g.errors.push(m.text()); });
    page.on('pageerror', (e) => g.errors.push(String(e)));
    await page.setViewport(viewport);
    g.cdp = await page.createCDPSession();
    if (sensor) {
      // Device motion needs its sensors overridden before the page asks for them.
      for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
        await g.cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
      await g.tilt(0);
    }
    g.started = Date.now();
    await page.goto(url + query);
    return g;
  }
  async report() {
    return this.page.evaluate(() => (window.Module && Module.calledRun && Module._apex_report ? Module.report() : null));
  }
  scene(r) { return r && r.scenes.length ? r.scenes[r.scenes.length - 1] : null; }
  async waitFor(what, test, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    let r = null;
    while (Date.now() < end) {
      r = await this.report();
      if (r && test(r)) return r;
      await sleep(200);
    }
    throw new Error(`timed out waiting for ${what}; last scenes: ${r && JSON.stringify(r.scenes)}; errors: ${this.errors.join(' | ')}`);
  }
  async waitScene(name, seconds = 60) { return this.waitFor(`scene ${name}`, (r) => this.scene(r) === name, seconds); }
  // A finger that stays down a few frames, as a person's does.
  async tap([x, y]) {
    await this.page.touchscreen.touchStart(x, y);
    await sleep(150);
    await this.page.touchscreen.touchEnd();
    await sleep(350);
  }
  async button(action) {
    // In the game's pixels (the canvas's, from the bottom-left).
    const [at, width] = await this.page.evaluate(
      (a) => [JSON.parse(Module.ccall('apex_button', 'string', ['string'], [a])), Module.canvas.width], action);
    const css = W / width;
    return at && [at[0] * css, H - at[1] * css];
  }
  // The phone held sideways (its right edge up) and turned like a wheel: `side` from -1 (left
  // end down) to 1. Readings are the push that holds it up, in its portrait axes.
  async tilt(side) {
    const g = 9.81, a = side * tiltAngle;
    // Natural (portrait) axes of a phone turned landscape (screen angle 90).
    const x = g * Math.cos(a) * 0.8, y = g * Math.sin(a), z = g * 0.6;
    await this.cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x, y, z } } });
    await this.cdp.send('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    await this.cdp.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
  }
  // What the game reads from the motion sensor: { gravity: [x, y, z] in g on the screen's
  // axes, sensor: whether a reading came }.
  async waitTilt(what, test, seconds = 10) {
    const end = Date.now() + seconds * 1000;
    let t = null;
    while (Date.now() < end) {
      t = await this.page.evaluate(() => JSON.parse(Module.ccall('apex_tilt', 'string', [], [])));
      if (t && test(t)) return t;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}; the game reads ${JSON.stringify(t)}`);
  }
  async shot(name) { await this.page.screenshot({ path: path.join(shotDir, name + '.png') }); }
  async toMenu() {
    await this.waitScene('Splash');
    await sleep(500);
    await this.tap([W / 2, H / 2]);
    await this.waitScene('Menu', 30);
    await sleep(500);
  }
  async toRace({ fromMenu = false } = {}) {
    if (!fromMenu) await this.toMenu();
    await this.tap(centre(sceneRect('Menu', 'MenuGUI', 'QuickR')));
    await this.waitScene('TrackSelection', 30);
    await sleep(500);
    await this.tap(centre(sceneRect('TrackSelection', 'TrackGUI', 'SelectR', (f) => f.TrackName === 'Track1')));
    await this.waitScene('Track1', 90);
    // The countdown runs; the throttle button is there once the race screen is.
    const end = Date.now() + 60000;
    let at = null;
    while (!at && Date.now() < end) { at = await this.button('throttle'); if (!at) await sleep(200); }
    assert.ok(at, 'no throttle button on the race screen');
    return at;
  }
  // Past the countdown: the other riders are away.
  async waitStart() {
    await this.waitFor('the start', (r) => r.race && r.race.bikes &&
      r.race.bikes.some((b) => b.name !== 'MotoPlayer' && b.average_speed > 1), 90);
  }
  player(r) {
    const race = r.race;
    assert.ok(race && race.bikes && race.bikes.length, 'no race in the report');
    const me = race.bikes.find((b) => b.name === 'MotoPlayer');
    assert.ok(me, 'no MotoPlayer in the race report');
    return me;
  }
  async close() { await this.page.close(); }
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });
const figures = {};

test('the splash opens, a tap reaches the menu and the back gesture goes back', async (browser) => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context);
  const r = await g.waitScene('Splash');
  figures.splash_seconds = (Date.now() - g.started) / 1000;
  assert.ok(r.frames > 0);
  await sleep(1500);
  await g.shot('splash');
  await g.tap([W / 2, H / 2]);
  await g.waitScene('Menu', 30);
  await sleep(1500);
  await g.shot('menu');
  // The browser's back (the phone's back gesture) is the game's back key: track selection
  // goes back to the menu, and the page stays.
  await g.tap(centre(sceneRect('Menu', 'MenuGUI', 'QuickR')));
  await g.waitScene('TrackSelection', 30);
  await sleep(500);
  await g.page.goBack();
  const back = await g.waitScene('Menu', 30);
  assert.deepEqual(back.scenes.slice(-3), ['Menu', 'TrackSelection', 'Menu']);
  assert.ok(g.page.url().endsWith('index.html'), g.page.url());
  assert.deepEqual(g.errors, []);
  await context.close();
});

test('a race from the track selection moves the bike while the throttle is held', async (browser) => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context);
  const throttle = await g.toRace();
  await g.waitStart();
  // Without a finger on the throttle the bike stays on its mark.
  const idle = g.player(await g.report());
  await sleep(1500);
  const before = g.player(await g.report());
  const drift = Math.hypot(before.at[0] - idle.at[0], before.at[2] - idle.at[2]);
  assert.ok(drift < 1, `the bike moved ${drift.toFixed(2)} m with no throttle`);
  await g.page.touchscreen.touchStart(...throttle);
  const f0 = (await g.report()).frames, t0 = Date.now();
  await sleep(5000);
  const r = await g.report();
  figures.race_fps = ((r.frames - f0) * 1000) / (Date.now() - t0);
  await g.shot('race');
  await g.page.touchscreen.touchEnd();
  const after = g.player(r);
  const moved = Math.hypot(after.at[0] - before.at[0], after.at[2] - before.at[2]);
  figures.throttle_metres = moved;
  assert.ok(moved > 5, `the bike moved ${moved.toFixed(2)} m in 5 s of throttle`);
  assert.deepEqual(g.errors, []);
  await context.close();
});

test('tilt steers once the controls are set to the sensor', async (browser) => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context, '', true);
  await g.toMenu();
  await g.tap(centre(sceneRect('Menu', 'MenuGUI', 'ControlsR')));
  await g.tap(centre(sceneRect('Menu', 'MenuGUI', 'PlayerR')));  // "Sensor"
  await g.waitFor('the sensor choice', (r) => r.store.Controls === 'Sensor', 10);
  await g.page.waitForFunction(() => Module.storeSettled(), { timeout: 20000 });
  // The same start three times at full throttle: the phone held level, turned left, turned
  // right. Each ride starts once the game reads the phone's new angle and ends 8 m from its
  // start (before the right-hand barrier), however many frames that takes.
  const rides = {};
  for (const side of [0, -1, 1]) {
    if (side !== 0) await g.page.reload();
    const throttle = await g.toRace({ fromMenu: side === 0 });
    await g.waitStart();
    await g.tilt(side);
    const want = Math.sin(side * tiltAngle);
    await g.waitTilt(`the phone turned ${side}`, (t) => t.sensor && Math.abs(t.gravity[0] - want) < 0.01);
    const r0 = await g.report();
    const start = g.player(r0).at;
    const gone = (r) => Math.hypot(g.player(r).at[0] - start[0], g.player(r).at[2] - start[2]);
    await g.page.touchscreen.touchStart(...throttle);
    const r = await g.waitFor('8 m of riding', (r) => gone(r) >= 8 || r.sim_seconds > r0.sim_seconds + 10, 90);
    await g.page.touchscreen.touchEnd();
    assert.ok(gone(r) >= 8, `ride ${side}: the bike went ${gone(r).toFixed(2)} m in 10 s of throttle`);
    rides[side] = [g.player(r).at[0] - start[0], g.player(r).at[2] - start[2]];
  }
  // How far each ride turned left of the level one's way (x right, z ahead), in degrees.
  const leftOf = (w) => {
    const a = rides[0];
    return (Math.atan2(a[0] * w[1] - a[1] * w[0], a[0] * w[0] + a[1] * w[1]) * 180) / Math.PI;
  };
  const left = leftOf(rides[-1]), right = -leftOf(rides[1]);
  figures.tilt_left_ride_turned_left_degrees = left;
  figures.tilt_right_ride_turned_right_degrees = right;
  // Held level the bike goes straight; turned 0.3 rad it turns 35-40 degrees in 8 m.
  assert.ok(left > 10, `the left-tilted ride turned ${left.toFixed(1)} degrees left of the level one`);
  assert.ok(right > 10, `the right-tilted ride turned ${right.toFixed(1)} degrees right of the level one`);
  assert.deepEqual(g.errors, []);
  await context.close();
});

test('a purchase survives a reload', async (browser) => {
  const context = await browser.createBrowserContext();
  // The store tool, run in the page, gives the new profile credits to spend.
  const setup = await Game.open(context, '?arg=store&arg=set&arg=Credits&arg=5000');
  await setup.page.waitForFunction(() => window.Module && Module.storeFlushes > 0 && Module.storeSettled(), { timeout: 60000 });
  await setup.close();

  const g = await Game.open(context);
  await g.toMenu();
  const r0 = await g.report();
  assert.equal(r0.store.Credits, 5000);
  await g.tap(centre(sceneRect('Menu', 'MenuGUI', 'CustomR')));
  await g.tap(centre(sceneRect('Menu', 'MenuGUI', 'BikeR')));
  await g.waitScene('Garage', 30);
  await sleep(1000);
  await g.tap(centre(sceneRect('Garage', 'GarageGUI', 'R_ArrowR')));
  await sleep(1000);
  await g.tap(centre(sceneRect('Garage', 'BikeLocked', 'SelectR', (f) => f.BikePrice === 1500)));
  const bought = await g.waitFor('the purchase', (r) => r.store.Credits === 3500, 20);
  const unlocked = Object.keys(bought.store).filter((k) => bought.store[k] !== r0.store[k] && k !== 'Credits');
  assert.ok(unlocked.length > 0, 'the purchase unlocked nothing');
  await g.page.waitForFunction(() => Module.storeSettled(), { timeout: 20000 });
  await g.shot('garage');
  await g.page.reload();
  const again = await g.waitScene('Splash');
  assert.equal(again.store.Credits, 3500, 'the balance after the purchase is kept');
  for (const k of unlocked) assert.equal(again.store[k], bought.store[k], `${k} is kept`);
  assert.deepEqual(g.errors, []);
  await context.close();
});

// APEX_WEB_TEST: only the tests whose names hold it; APEX_WEB_SKIP: not those.
const only = process.env.APEX_WEB_TEST, skip = process.env.APEX_WEB_SKIP;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required'],
});
let failed = 0;
for (const t of tests) {
  if ((only && !t.name.includes(only)) || (skip && t.name.includes(skip))) {
    console.log(`SKIP ${t.name}`);
    continue;
  }
  const start = Date.now();
  try {
    await t.fn(browser);
    console.log(`PASS ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name}: ${e.stack || e}`);
  }
}
await browser.close();
console.log('figures ' + JSON.stringify(figures));
fs.writeFileSync(path.join(shotDir, 'figures.json'), JSON.stringify(figures, null, 2));
process.exit(failed ? 1 : 0);
