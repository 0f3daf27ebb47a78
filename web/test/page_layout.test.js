// Browser tests of the page's layout and of what a teacher uses in class: the
// two columns with the view in front, Present, links to a step, Copy link, and
// a site built without its libraries. In the chromium on PATH, driven by
// playwright-core, against web/serve.js on a free loopback port.
//
//   node --test web/test/page_layout.test.js     (after the wasm preset's build)
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { CHROMIUM } = require('./browser.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
// Two words of five letters: a table of 6 × 6 cells.
const SIX = 'abcde fbdce 2\n';

let server, browser, context, page, origin;
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'bin', 'trace', 'subsequence_menu.wasm')), `no traced site in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const link = (name, input, extra = '') => `${origin}/?program=${name}&input=${encodeURIComponent(input)}${extra}`;

async function watchOn(name, input) {
  await page.goto(link(name, input));
  await page.waitForFunction((text) => document.getElementById('input').value === text, input);
  await page.click('#watch-button');
  await page.waitForSelector('#watch #step-count', { timeout: 60000 });
  await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) > 0 ||
                                   document.querySelector('#watch .watch-notice'));
}

// The page's own address: Playwright's page.url() learns of a replaceState only
// through a later notice, which a loaded machine may not have delivered yet.
const here = () => page.evaluate(() => location.href);

const stepIndex = async () => Number(await page.textContent('#step-index'));

// The boxes a learner must see, and whether each lies inside the viewport.
const boxes = () => page.evaluate(() => {
  const box = (selector) => {
    const { left, top, right, bottom, width } = document.querySelector(selector).getBoundingClientRect();
    return { left, top, right, bottom, width };
  };
  const inside = ({ left, top, right, bottom }) => left >= 0 && top >= 0 && right <= innerWidth && bottom <= innerHeight;
  const shown = { view: box('#watch .watch-view'), forward: box('#step-forward'), source: box('#watch .watch-source') };
  return { ...shown, outside: Object.keys(shown).filter((name) => !inside(shown[name])) };
});

test('at 1400 × 900 the view, its controls and the source stay in the window to the end of a 6 × 6 table', async () => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await watchOn('subsequence_menu', SIX);
  assert.match(await page.textContent('#watch'), /T: 6 × 6/);
  const start = await boxes();
  assert.ok(start.view.width >= 700, `the view is ${start.view.width} px wide`);
  assert.deepEqual(start.outside, [], JSON.stringify(start));
  const count = Number(await page.textContent('#step-count'));
  // Every step, each measured as it is shown.
  const outside = await page.evaluate((count) => {
    const seen = [];
    for (let k = 1; k <= count; k += 1) {
      document.getElementById('step-forward').click();
      for (const selector of ['#watch .watch-view', '#step-forward', '#watch .watch-source']) {
        const { left, top, right, bottom } = document.querySelector(selector).getBoundingClientRect();
        if (left < 0 || top < 0 || right > innerWidth || bottom > innerHeight) seen.push(`step ${k}: ${selector}`);
      }
    }
    return seen;
  }, count);
  assert.deepEqual(outside, []);
  assert.equal(await stepIndex(), count);
  assert.equal(await page.evaluate(() => scrollY), 0, 'the page did not scroll');
  // The controls are on the left, the view beside them.
  const [bench, stage] = await page.$$eval('.bench, .stage', (nodes) => nodes.map((node) => node.getBoundingClientRect().toJSON()));
  assert.ok(stage.left >= bench.right && bench.width >= 350 && bench.width <= 420, JSON.stringify({ bench, stage }));
});

test('at 1400 px the empty stage says what will show there, until Watch opens', async () => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(link('subsequence_menu', SIX));
  await page.waitForSelector('.stage-hint', { state: 'visible' });
  await watchOn('subsequence_menu', SIX);
  assert.equal(await page.isVisible('.stage-hint'), false);
});

test('below 1100 px one column, and at 390 px the page never scrolls sideways', async () => {
  try {
    await page.setViewportSize({ width: 1000, height: 900 });
    await watchOn('subsequence_menu', SIX);
    const [bench, stage] = await page.$$eval('.bench, .stage', (nodes) => nodes.map((node) => node.getBoundingClientRect().toJSON()));
    assert.ok(stage.top >= bench.bottom, 'the view is below the controls');
    await page.setViewportSize({ width: 390, height: 800 });
    for (const name of ['subsequence_menu', 'breadth_walk', 'job_deadlines']) {
      await watchOn(name, fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`), 'utf8'));
      await page.click('#step-forward');
      const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      assert.ok(scroll <= client, `${name}: the page is ${scroll} px wide in ${client}`);
    }
  } finally {
    await page.setViewportSize({ width: 1400, height: 900 });
  }
});

test('Present covers the window in large type, steps with the arrows, Page Up/Down and space, and Esc returns', async () => {
  await watchOn('subsequence_menu', SIX);
  await page.click('#present');
  const covered = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('watch').getBoundingClientRect();
    const inside = (selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth;
    };
    return { box: [left, top, width, height], window: [0, 0, innerWidth, innerHeight],
             words: parseFloat(getComputedStyle(document.getElementById('step-text')).fontSize),
             view: inside('#watch .watch-view'), source: inside('#watch .watch-source') };
  });
  assert.deepEqual(covered.box, covered.window);
  assert.ok(covered.words >= 28, `the step's words in ${covered.words} px`);
  assert.ok(covered.view && covered.source, 'the view and the source inside the window');
  for (const [key, index] of [['ArrowRight', 1], ['PageDown', 2], ['ArrowDown', 3], ['PageUp', 2], ['ArrowLeft', 1]]) {
    await page.keyboard.press(key);
    assert.equal(await stepIndex(), index, key);
  }
  await page.keyboard.press(' ');
  assert.equal(await page.getAttribute('#play', 'aria-pressed'), 'true');
  await page.keyboard.press(' ');
  assert.equal(await page.getAttribute('#play', 'aria-pressed'), 'false');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#watch', (node) => node.classList.contains('presenting')), false);
  assert.equal(await page.getAttribute('#present', 'aria-pressed'), 'false');

  // f presents, outside text fields and the terminal; typed in the input box it is an f.
  await page.focus('#console');
  await page.keyboard.press('f');
  assert.equal(await page.$eval('#watch', (node) => node.classList.contains('presenting')), false, 'f in the terminal');
  const before = await page.inputValue('#input');
  await page.focus('#input');
  await page.keyboard.press('End');
  await page.keyboard.press('f');
  assert.equal(await page.inputValue('#input'), `${before}f`);
  assert.equal(await page.$eval('#watch', (node) => node.classList.contains('presenting')), false, 'f in the input box');
  await page.$eval('#input', (node) => node.blur());
  await page.keyboard.press('f');
  assert.equal(await page.$eval('#watch', (node) => node.classList.contains('presenting')), true, 'f elsewhere');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#watch', (node) => node.classList.contains('presenting')), false);
});

test('a link to a step opens the view there, stepping replaces step in the address, editing the input drops it', async () => {
  // The words of step 14, as stepping by hand shows them.
  await watchOn('subsequence_menu', SIX);
  for (let k = 0; k < 14; k += 1) await page.click('#step-forward');
  const words = await page.textContent('#step-text');

  await page.goto(link('subsequence_menu', SIX, '&watch=1&step=14'));
  await page.waitForFunction(() => document.getElementById('step-index') &&
                                   document.getElementById('step-index').textContent === '14', null, { timeout: 60000 });
  assert.equal(await page.textContent('#step-text'), words);
  assert.equal(await page.textContent('#status'), 'exit 0', 'the traced program ran');
  const length = await page.evaluate(() => history.length);
  await page.click('#step-forward');
  await page.waitForFunction(() => new URL(location.href).searchParams.get('step') === '15');
  await page.click('#step-forward');
  await page.waitForFunction(() => new URL(location.href).searchParams.get('step') === '16');
  assert.equal(await page.evaluate(() => history.length), length, 'no history entry per step');
  const address = new URL(await here()).searchParams;
  assert.deepEqual([address.get('program'), address.get('input'), address.get('watch')], ['subsequence_menu', SIX, '1']);

  await page.focus('#input');
  await page.keyboard.press('End');
  await page.keyboard.type('x');
  const edited = new URL(await here()).searchParams;
  assert.deepEqual([edited.has('watch'), edited.has('step'), edited.has('round')], [false, false, false]);
  await page.click('#step-forward');
  await page.waitForTimeout(300);
  assert.equal(new URL(await here()).searchParams.has('step'), false, 'a view of the old input writes no step');

  // A round of a menu session: round 1 of knapsack_menu's example, not the last.
  const knapsack = fs.readFileSync(path.join(ROOT, 'examples', 'knapsack_menu.txt'), 'utf8');
  await page.goto(link('knapsack_menu', knapsack, '&watch=1&round=1&step=3'));
  await page.waitForFunction(() => document.getElementById('step-index') &&
                                   document.getElementById('step-index').textContent === '3', null, { timeout: 60000 });
  assert.equal(await page.inputValue('#round'), '1');
  assert.ok((await page.$$('#round option')).length > 1, 'the example has more than one round');
});

test('Copy link copies the address with the input, or shows it selected where the clipboard cannot be used', async () => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  await page.goto(`${origin}/?program=quirky_add`);
  await page.waitForFunction(() => document.getElementById('input').value !== '');
  await page.fill('#input', '19 28\n');
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('copy-link').textContent === 'Link copied');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, await here());
  assert.equal(new URL(copied).searchParams.get('input'), '19 28\n');

  await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new Error('not allowed')); });
  await page.click('#copy-link');
  await page.waitForSelector('#link-field', { state: 'visible' });
  const address = await here();
  const field = await page.$eval('#link-field', (node) => ({ value: node.value, start: node.selectionStart, end: node.selectionEnd,
    focused: document.activeElement === node }));
  assert.deepEqual(field, { value: address, start: 0, end: address.length, focused: true });
});

test('a site built without its libraries says in the view which one is missing, and Run still works', async () => {
  // -DSITE_LIBRARIES=OFF builds the same site without vendor/: withholding that
  // folder from this one serves what such a build serves.
  await context.route('**/vendor/**', (route) => route.fulfill({ status: 404, body: '' }));
  try {
    await watchOn('breadth_walk', fs.readFileSync(path.join(ROOT, 'examples', 'breadth_walk.txt'), 'utf8'));
    const notice = await page.textContent('#watch .watch-view .watch-notice');
    assert.match(notice, /needs the libraries d3-dispatch, d3-quadtree, d3-timer and d3-force/);
    assert.match(notice, /`npm ci` in web\/ brings them/);
    assert.equal(await page.$('#watch svg'), null, 'no drawing');
    // The steps go on in words, beside their source lines.
    assert.ok(Number(await page.textContent('#step-count')) > 0);
    await page.click('#step-forward');
    assert.match(await page.textContent('#step-text'), /vertex|edge|graph/i);
    assert.ok(await page.$('#watch .current-line'), 'the source shows the line of the step');
    await page.click('#run');
    await page.waitForFunction(() => /^exit \d+$/.test(document.getElementById('status').textContent));
    const input = fs.readFileSync(path.join(ROOT, 'examples', 'breadth_walk.txt'));
    const node = spawnSync(process.execPath, [path.join(SITE, 'bin', 'breadth_walk.js')], { input });
    assert.equal(await page.textContent('#status'), 'exit 0');
    assert.equal(await page.textContent('#output'), node.stdout.toString('utf8'));
    // The grid of island_tally needs no library.
    await watchOn('island_tally', fs.readFileSync(path.join(ROOT, 'examples', 'island_tally.txt'), 'utf8'));
    assert.equal(await page.$('#watch .watch-notice'), null);
    assert.ok(Number(await page.textContent('#step-count')) > 0);
    // A recursion is listed call by call under the notice of the tree's library.
    await watchOn('fibonacci_menu', '5\n3\n');
    assert.match(await page.textContent('#watch .watch-view .watch-notice'), /needs the library d3-hierarchy/);
    assert.equal(await page.$('#watch svg'), null, 'no drawing');
    await page.$eval('#slider', (slider) => {
      slider.value = slider.max;
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    assert.equal(await page.$$eval('#watch .calltree li', (items) => items.length), 15);
  } finally {
    await context.unrouteAll();
  }
});

test('no page error', () => {
  assert.deepEqual(pageErrors, []);
});
