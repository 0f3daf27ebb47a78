// Browser test of the code editor (web/editor.js), in the chromium on PATH,
// driven by playwright-core: a harness page (harness/editor.html, handed to
// the page from here) mounts it in the site served by web/serve.js, under the
// practice page's own Content-Security-Policy sent as a header. Two loads:
// one with the site's CodeMirror bundle, one with vendor/ withheld, as a site
// built with -DSITE_LIBRARIES=OFF serves it.
//
//   node --test web/test/editor.test.js      (after the wasm preset's build)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const { CHROMIUM } = require('./browser.js');
const HARNESS = path.join(__dirname, 'harness');
const BUNDLE = path.join(SITE, 'vendor', 'codemirror', 'editor-bundle.js');

let server, browser, page, origin;
const requests = [];
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'editor.js')), `no editor in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  const policy = /http-equiv="Content-Security-Policy"\s+content="([^"]+)"/.exec(fs.readFileSync(path.join(SITE, 'index.html'), 'utf8'))[1];
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.route(`${origin}/harness/*`, (route) => {
    const file = path.join(HARNESS, path.basename(new URL(route.request().url()).pathname));
    const html = file.endsWith('.html');
    route.fulfill({
      status: 200, body: fs.readFileSync(file),
      headers: { 'Content-Type': html ? 'text/html; charset=utf-8' : 'text/javascript; charset=utf-8',
                 ...(html ? { 'Content-Security-Policy': policy } : {}) },
    });
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function load() {
  await page.goto(`${origin}/harness/editor.html`);
  await page.waitForFunction(() => typeof window.mountEditor === 'function');
}

const mount = (options) => page.evaluate((given) => window.mountEditor(given), options);
const value = () => page.evaluate(() => window.editor.getValue());
const lastChange = () => page.evaluate(() => window.changes[window.changes.length - 1]);

// The highlighting class of each token of `tokens` as the editor shows it
// (the classes of the innermost span holding exactly that text), and the
// colour it is drawn in.
function tokensShown(tokens) {
  return page.evaluate((words) => {
    const content = document.querySelector('#box .code-editor').shadowRoot.querySelector('.cm-content');
    const spans = [...content.querySelectorAll('span')];
    return words.map((word) => {
      const span = spans.find((node) => node.textContent === word && !node.querySelector('span'));
      return span ? { word, class: span.className, color: getComputedStyle(span).color } : { word, class: null };
    });
  }, tokens);
}

const PYTHON = 'import sys\n# read the words\ndef count(words):\n    return len(words) + 42  # all of them\nprint(count(sys.stdin.read().split()), "words")\n';
const CPP = '#include <iostream>\n// the sum\nint main() {\n    long long total = 0;\n    std::cout << "total " << total + 7;\n    return 0;\n}\n';

// What each language's tokens are lit as, by @lezer/highlight's class names.
const HIGHLIGHTS = {
  python: [['import', 'tok-keyword'], ['def', 'tok-keyword'], ['return', 'tok-keyword'], ['42', 'tok-number'],
           ['"words"', 'tok-string'], ['# read the words', 'tok-comment'], ['count', 'tok-variableName tok-definition']],
  cpp: [['#include', 'tok-meta'], ['int', 'tok-typeName'], ['return', 'tok-keyword'], ['7', 'tok-number'],
        ['"total "', 'tok-string'], ['// the sum', 'tok-comment']],
};

test('the CodeMirror editor: Python and C++ lit, typed into, set, under the page policy', async (t) => {
  if (!fs.existsSync(BUNDLE)) {
    if (process.env.CI === 'true') assert.fail(`no ${BUNDLE}`);
    t.skip(`no ${BUNDLE}: the site was built without its libraries`);
    return;
  }
  await load();
  await mount({ language: 'python', value: PYTHON });
  const box = await page.evaluate(() => {
    const root = document.querySelector('#box .code-editor').shadowRoot;
    return { editor: !!root.querySelector('.cm-editor'), textarea: !!root.querySelector('textarea'),
             notice: !!document.querySelector('#box [data-missing]'), adopted: root.adoptedStyleSheets.length };
  });
  assert.deepEqual({ ...box, adopted: box.adopted >= 2 }, { editor: true, textarea: false, notice: false, adopted: true });
  assert.equal(await value(), PYTHON);

  const plain = await page.evaluate(() =>
    getComputedStyle(document.querySelector('#box .code-editor').shadowRoot.querySelector('.cm-line')).color);
  for (const [language, code] of [['python', PYTHON], ['cpp', CPP]]) {
    if (language === 'cpp') {
      await page.evaluate((text) => { window.editor.setLanguage('cpp'); window.editor.setValue(text); }, code);
      assert.equal(await value(), code);
    }
    const shown = await tokensShown(HIGHLIGHTS[language].map(([word]) => word));
    assert.deepEqual(shown.map(({ word, class: name }) => [word, name]), HIGHLIGHTS[language], language);
    // The theme's colours apply (its sheet was adopted, not blocked).
    for (const { word, color } of shown) assert.notEqual(color, plain, `${language}: ${word} drawn in the text's colour`);
  }
  assert.deepEqual(await page.evaluate(() => window.changes), [], 'setValue is no edit of the learner');

  // Typing: at the end of the first line, then a new indented line under `{`.
  await page.evaluate(() => window.editor.focus());
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('End');
  await page.keyboard.type(' // io');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('x');
  const typed = CPP.replace('<iostream>', '<iostream> // io') + 'x';
  assert.equal(await value(), typed);
  assert.equal(await lastChange(), typed);
  await page.keyboard.press('Control+z');
  assert.equal(await value(), typed.slice(0, -1), 'undo');

  // Back to Python: the C++ classes go, the Python ones come.
  await page.evaluate((text) => { window.editor.setLanguage('python'); window.editor.setValue(text); }, PYTHON);
  assert.deepEqual((await tokensShown(['def'])).map((token) => token.class), ['tok-keyword']);
  await assert.rejects(page.evaluate(() => window.editor.setLanguage('c++')), /language is one of python, cpp/);

  await page.evaluate(() => window.editor.destroy());
  assert.equal(await page.$('#box .code-editor'), null, 'destroy takes the editor away');
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  const bytes = fs.statSync(BUNDLE).size;
  console.log(`# editor bundle: ${(bytes / 1024).toFixed(0)} KiB`);
});

test('without the bundle: a plain text box with the same interface, and a line naming the library', async () => {
  await page.route('**/vendor/**', (route) => route.fulfill({ status: 404, body: '' }));
  try {
    await load();
    await mount({ language: 'cpp', value: 'int main() {\n}\n' });
    const box = await page.evaluate(() => {
      const area = document.querySelector('#box .code-editor').shadowRoot.querySelector('textarea');
      return { spellcheck: area.spellcheck, font: getComputedStyle(area).fontFamily,
               notice: document.querySelector('#box .code-editor + [data-missing]')?.textContent };
    });
    assert.equal(box.spellcheck, false);
    assert.match(box.font, /monospace/);
    assert.match(box.notice, /^The code editor needs the library CodeMirror, which this site was built without: `npm ci` in web\/ brings it/);

    // Tab indents to the next multiple of four columns; Escape, then Tab, leaves the box.
    await page.evaluate(() => window.editor.focus());
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.type('return 0;');
    await page.keyboard.press('Home');
    await page.keyboard.type('x');
    await page.keyboard.press('Tab');
    const typed = 'int main() {\nx       return 0;\n}\n';
    assert.equal(await value(), typed);
    assert.equal(await lastChange(), typed);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement === document.querySelector('#box .code-editor')), false,
                 'Tab after Escape moves the focus on');

    await page.evaluate(() => { window.editor.setLanguage('python'); window.editor.setValue('print(1)\n'); });
    assert.equal(await value(), 'print(1)\n');
    await page.evaluate(() => window.editor.destroy());
    assert.equal(await page.evaluate(() => document.getElementById('box').children.length), 0, 'destroy takes box and line away');
    assert.deepEqual(await page.evaluate(() => window.violations), []);
  } finally {
    await page.unroute('**/vendor/**');
  }
});

test('nothing beyond the origin, no page error', () => {
  assert.deepEqual(requests.filter((url) => !url.startsWith(`${origin}/`)), []);
  assert.deepEqual(pageErrors, []);
});
