#!/usr/bin/env node
// page_timing: the practice page's worker on bench/run.py's inputs, in headless Chromium.
//
//   node bench/page_timing.js [--runs N] [--only TEXT...] [--site DIR]
//
// Needs the wasm preset's site (build-wasm/site, or DIR), the inputs bench/run.py
// wrote (bench/out/inputs/) and playwright-core (`cd web/test && npm ci`);
// Chromium from PATH or $CHROMIUM. Serves the site with web/serve.js on a
// loopback port, opens the page, and for every benchmark runs the program as
// the page's Run runs it: the module compiled once, then for each run a fresh
// worker.js given the module and the input bytes, handed one line per read, its
// output posted back to the page. Beside it, the same module under Node
// (`node bin/<program>.js < input > /dev/null`, its wall time, Node's start
// included), run alternately with the page. Reports medians in milliseconds as
// a Markdown table: Node's time, the worker's own time (from the start of main
// to the end, as the page shows it), the page's wall time from posting the
// input to the worker's end, and the page's time over Node's. The inputs are
// handed to the page by an intercepted request of its own origin.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..');
const { chromium } = require(path.join(ROOT, 'web', 'test', 'node_modules', 'playwright-core'));
const { serve } = require(path.join(ROOT, 'web', 'serve.js'));

const { spawnSync } = require('node:child_process');

let SITE = path.join(ROOT, 'build-wasm', 'site');
const INPUTS = path.join(ROOT, 'bench', 'out', 'inputs');

// The rows of bench/run.py that read at least 10^5 tokens, with its input file names.
const BENCHES = [
  ['breadth_walk', 'breadth_walk', 'graph_1000000_2000000.txt'],
  ['depth_walk', 'depth_walk', 'graph_1000000_2000000.txt'],
  ['breadth_walk/chain', 'breadth_walk', 'chain_1000000.txt'],
  ['depth_walk/chain', 'depth_walk', 'chain_1000000.txt'],
  ['hop_distance', 'hop_distance', 'graph_1000000_2000000_then_0.txt'],
  ['hop_distance/chain', 'hop_distance', 'chain_1000000_then_0.txt'],
  ['job_deadlines', 'job_deadlines', 'jobs_1000000_1000000.txt'],
  ['job_deadlines/far', 'job_deadlines', 'jobs_1000000_2000000000.txt'],
  ['fraction_fill', 'fraction_fill', 'items_1000000.txt'],
  ['activity_pick', 'activity_pick', 'activities_1000000.txt'],
  ['tie_ranks', 'tie_ranks', 'values_1000000_0_499999.txt'],
  ['frog_hops', 'frog_hops', 'values_1000000_0_1000.txt'],
  ['least_number', 'least_number', 'digitsums_100000_30.txt'],
  ['char_overlap', 'char_overlap', 'words_10000000_10000000_33_126.txt'],
  // Reads nothing: the cost of a worker's start and the module's instantiation.
  ['string_ops', 'string_ops', null],
];

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const args = process.argv.slice(2);
  let runs = 3;
  const only = [];
  for (let k = 0; k < args.length; k++) {
    if (args[k] === '--runs') runs = Number(args[++k]);
    else if (args[k] === '--only') while (k + 1 < args.length && !args[k + 1].startsWith('--')) only.push(args[++k]);
    else if (args[k] === '--site') SITE = path.resolve(args[++k]);
    else throw new Error(`unknown argument ${args[k]}`);
  }
  const chromiumPath = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser', 'google-chrome']);
  if (!chromiumPath) throw new Error('no chromium on PATH');
  const server = await serve(SITE, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage();
    await page.route(`${origin}/bench-input/*`, (route) => {
      const name = decodeURIComponent(route.request().url().split('/').pop());
      return route.fulfill({ status: 200, contentType: 'application/octet-stream',
                             body: name === 'none' ? Buffer.alloc(0) : fs.readFileSync(path.join(INPUTS, name)) });
    });
    await page.goto(`${origin}/`);
    console.log('| program | input bytes | Node ms | worker ms (main to end) | page ms (post to end) | page / Node |');
    console.log('|---|---|---|---|---|---|');
    for (const [name, program, input] of BENCHES) {
      if (only.length && !only.some((text) => name.includes(text))) continue;
      if (input && !fs.existsSync(path.join(INPUTS, input))) {
        console.log(`| ${name} | | | | | no input: run bench/run.py first |`);
        continue;
      }
      // One warm-up run of each, then the timed ones, the page's each in a fresh worker.
      const times = [], nodeTimes = [];
      let size = 0, error = null;
      for (let run = 0; run <= runs && !error; run++) {
        const result = await page.evaluate(async ({ program, input }) => {
          const bytes = await (await fetch(`bench-input/${encodeURIComponent(input || 'none')}`)).arrayBuffer();
          const module = await WebAssembly.compileStreaming(fetch(`bin/${program}.wasm`));
          const posted = performance.now();
          const worker = new Worker('worker.js');
          const end = await new Promise((resolve) => {
            worker.onmessage = (event) => { if (event.data.kind === 'end') resolve(event.data); };
            worker.postMessage({ script: `bin/${program}.js`, module, input: bytes, lines: true }, [bytes]);
          });
          const wall = performance.now() - posted;
          worker.terminate();
          if (end.status !== 0) return { error: `exit ${end.status} ${end.crash || ''}` };
          return { ms: end.ms, wall };
        }, { program, input });
        if (result.error) { error = result.error; break; }
        size = input ? fs.statSync(path.join(INPUTS, input)).size : 0;
        const stdin = input ? fs.openSync(path.join(INPUTS, input), 'r') : 'ignore';
        const started = process.hrtime.bigint();
        const node = spawnSync(process.execPath, [path.join(SITE, 'bin', `${program}.js`)], { stdio: [stdin, 'ignore', 'inherit'] });
        const nodeMs = Number(process.hrtime.bigint() - started) / 1e6;
        if (input) fs.closeSync(stdin);
        if (node.status !== 0) { error = `under Node: exit ${node.status}`; break; }
        if (run > 0) { times.push(result); nodeTimes.push(nodeMs); }
      }
      if (error) {
        console.log(`| ${name} | | | | | ${error} |`);
        continue;
      }
      const node = median(nodeTimes);
      const worker = median(times.map((t) => t.ms));
      const wall = median(times.map((t) => t.wall));
      console.log(`| ${name} | ${size} | ${node.toFixed(0)} | ${worker.toFixed(0)} | ${wall.toFixed(0)} | ${(wall / node).toFixed(2)} |`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(`page_timing: ${error.message}`);
  process.exit(1);
});
