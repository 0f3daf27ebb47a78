// The traced modules (site/bin/trace/) in a Chromium worker, the page's own
// worker.js: the deepest input each traced recursion budget serves runs on the
// worker's engine stack, smaller than Node's, with every batch of the trace
// handed to Module.traceBatch; and a traced run gives the ordinary module's
// output. Driven by playwright-core against web/serve.js, like page.test.js.
//
//   node --test web/test/trace_page.test.js   (after the wasm preset's build)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { CASES: DEEPEST, servedDepth } = require('./deepest_recursion.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const { CHROMIUM } = require('./browser.js');

let server, browser, page;

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'bin', 'trace', 'subsequence_menu.js')), `no traced modules in ${SITE}`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// One run of bin/<folder>/<program>.js in a fresh worker of the page's
// worker.js: its standard output, status, and the text of its trace batches.
function runInWorker(folder, program, input) {
  return page.evaluate(async ({ folder, program, input }) => {
    const module = await WebAssembly.compileStreaming(fetch(`bin/${folder}${program}.wasm`));
    const worker = new Worker('worker.js');
    const bytes = [];
    let trace = '';
    const ended = new Promise((resolve) => {
      worker.onmessage = ({ data }) => {
        if (data.kind === 'output') for (const [fd, what] of data.items) if (fd === 1) bytes.push(...what);
        if (data.kind === 'trace') trace += data.text;
        if (data.kind === 'end') resolve(data);
      };
    });
    worker.postMessage({ script: `bin/${folder}${program}.js`, module, input: new TextEncoder().encode(input).buffer,
                         trace: true });
    const end = await ended;
    worker.terminate();
    return { out: new TextDecoder('latin1').decode(new Uint8Array(bytes)), status: end.status, crash: end.crash || '',
             trace };
  }, { folder, program, input });
}

test('a traced run in a worker prints what the ordinary module prints', async () => {
  const input = fs.readFileSync(path.join(ROOT, 'examples', 'knapsack_menu.txt'), 'latin1');
  const traced = await runInWorker('trace/', 'knapsack_menu', input);
  const ordinary = await runInWorker('', 'knapsack_menu', input);
  assert.equal(traced.status, 0);
  assert.equal(traced.out, ordinary.out);
});

test('the deepest recursion each traced budget serves runs in a worker', async (t) => {
  for (const { program, strategy, over, served } of DEEPEST) {
    const refused = await runInWorker('trace/', program, over);
    const depth = servedDepth(refused.out);
    assert.ok(depth > 0, `${program}: a refusal naming the deepest input`);
    const result = await runInWorker('trace/', program, served(depth));
    assert.equal(result.status, 0, `${program} at depth ${depth}: ${result.crash}`);
    assert.doesNotMatch(result.out, /Refused/);
    t.diagnostic(`${strategy}: ${depth}`);
  }
});
