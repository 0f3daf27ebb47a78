// The guide in the site, in the chromium on PATH (playwright-core), served by
// web/serve.js on a free loopback port: every page of the guide reached from
// its index, every link inside the site followed to a page and anchor that
// exist, every figure loaded; a "try it" link opens the practice page on its
// program and input, and that input runs; no request leaves the origin.
//
//   node --test web/test/guide_page.test.js      (after the wasm preset's build)
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const { CHROMIUM } = require('./browser.js');

let server, browser, page, origin;
const requests = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'guide', 'index.html')), `no guide in ${SITE}: build the wasm preset first`);
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Every page reached by following the links of the guide's pages from guide/index.html.
test('every link inside the site leads to a page and anchor that exist, and every figure loads', async () => {
  const seen = new Set();
  const queue = [`${origin}/guide/index.html`];
  const anchors = [];
  let pages = 0;
  while (queue.length) {
    const address = queue.shift();
    const response = await page.goto(address);
    assert.equal(response.status(), 200, address);
    if (!address.endsWith('.html')) continue;
    ++pages;
    const found = await page.evaluate(() => ({
      links: [...document.querySelectorAll('a[href]')].map((a) => a.href),
      images: [...document.images].map((img) => ({ src: img.src, loaded: img.complete && img.naturalWidth > 0 })),
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content || '',
    }));
    assert.match(found.policy, /^default-src 'self';/, `${address}: the page's policy`);
    for (const image of found.images) assert.ok(image.loaded, `${address}: ${image.src} loads`);
    for (const link of found.links) {
      const url = new URL(link);
      if (url.origin !== origin) continue;
      if (url.hash) anchors.push([address, url]);
      const file = `${url.origin}${url.pathname}`;
      if (url.pathname === '/index.html' || url.pathname === '/') continue;  // the practice page: below
      if (!seen.has(file)) { seen.add(file); queue.push(file); }
    }
  }
  assert.ok(pages >= 9, `${pages} pages reached from the guide's index`);
  for (const [from, url] of anchors) {
    if (url.pathname === '/index.html') continue;
    await page.goto(`${url.origin}${url.pathname}`);
    const id = decodeURIComponent(url.hash.slice(1));
    assert.ok(await page.evaluate((name) => document.getElementById(name) !== null, id), `${from}: ${url.href}`);
  }
});

// "Try it" links: a session's own and, where the text has them, those written in the guide's text. Each
// opens the practice page on its program and input, and a run gives the output Node gives for that input.
test('a "try it" link opens the practice page on its input, and that input runs', async (t) => {
  const links = [['dp_menu.html', 'a.try-it'], ['graphs.html', 'a.try-it'],
                 ['dp_menu.html', 'main a[href*="index.html?program="]:not(.try-it)'],
                 ['greedy.html', 'main a[href*="index.html?program="]:not(.try-it)']];
  let ran = 0;
  for (const [guidePage, selector] of links) {
    await page.goto(`${origin}/guide/${guidePage}`);
    const link = page.locator(selector).first();
    if (await link.count() === 0) continue;
    const href = await link.getAttribute('href');
    await t.test(`${guidePage}: ${href}`, async () => {
      const query = new URLSearchParams(href.slice(href.indexOf('?')));
      const [program, input] = [query.get('program'), query.get('input')];
      await link.click();
      await page.waitForURL(/\/index\.html\?/);
      await page.waitForFunction(([name, text]) => document.getElementById('program').value === name &&
        document.getElementById('input').value === text, [program, input]);
      await page.click('#run');
      await page.waitForFunction(() => /^exit \d+$/.test(document.getElementById('status').textContent));
      const output = await page.evaluate(() => document.getElementById('output').textContent);
      const node = spawnSync(process.execPath, [path.join(SITE, 'bin', `${program}.js`)], { input, timeout: 60000 });
      assert.equal(output, node.stdout.toString('utf8'), `${program}: the page runs the link's input`);
    });
    ++ran;
  }
  assert.ok(ran >= 2, 'the sessions\' links were found');
});

// The practice page's own link to the guide: the program's section, on the same origin.
test('the practice page links each program to its section of the guide in the site', async () => {
  for (const [program, subsystem] of [['knapsack_menu', 'dp_menu'], ['island_tally', 'graphs']]) {
    await page.goto(`${origin}/index.html?program=${program}`);
    await page.waitForFunction(() => !document.getElementById('guide').hidden);
    await page.click('#guide-link');
    await page.waitForURL(`${origin}/guide/${subsystem}.html#${program}`);
    assert.ok(await page.evaluate((id) => document.getElementById(id) !== null, program), `${subsystem}.html#${program}`);
  }
});

test('no request leaves the origin', () => {
  assert.ok(requests.length > 0);
  for (const url of requests) assert.ok(url.startsWith(`${origin}/`) || url.startsWith('data:'), url);
});
