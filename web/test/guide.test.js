// The guide's pages as the site holds them (web/guide/render.mjs, run by the
// wasm build): each Markdown page has its HTML page, its tables are tables,
// its figures images of SVG files of the site, its sessions the console text
// of the program, and every link inside the site leads to a file and anchor
// that exist.
//
//   node --test web/test/guide.test.js      (after the wasm preset's build)
//
// SITE_DIR (default build-wasm/site) is the site, NATIVE_BIN_DIR (default
// build/bin) the native build whose terminal sessions the consoles must equal; GUIDE_SECTIONS lists the
// programs of each guide page, "dp_menu=a,b;graphs=c,..." (the build's own
// subsystems), for the practice page's links guide/<subsystem>.html#<program>.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const RENDER = path.join(ROOT, 'web', 'guide', 'render.mjs');
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const noNative = fs.existsSync(path.join(NATIVE, 'char_overlap')) ? false
  : `no native build in ${NATIVE}: build the default preset first`;
if (noNative && process.env.CI === 'true') throw new Error(noNative);

const unescape = (html) => html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
  .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');

// The site's HTML pages, as paths relative to the site.
function sitePages() {
  const pages = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(path.join(SITE, dir), { withFileTypes: true })) {
      const rel = path.posix.join(dir, entry.name);
      if (entry.isDirectory()) walk(rel);
      else if (entry.name.endsWith('.html') && rel !== 'index.html') pages.push(rel);
    }
  };
  walk('.');
  return pages.map((p) => path.posix.normalize(p)).filter((p) => !p.startsWith('bin/')).sort();
}

const read = (sitePath) => fs.readFileSync(path.join(SITE, sitePath), 'utf8');
const ids = (html) => new Set([...html.matchAll(/\sid="([^"]*)"/g)].map((m) => unescape(m[1])));

// The Markdown source's code fences left out, so that what looks like a table or image there is not counted.
function outsideFences(markdown) {
  const out = [];
  let fence = null;
  for (const line of markdown.split('\n')) {
    const open = /^ {0,3}(`{3,}|~{3,})/.exec(line);
    if (fence) { if (open && open[1][0] === fence[0] && open[1].length >= fence.length) fence = null; continue; }
    if (open) { fence = open[1]; continue; }
    out.push(line);
  }
  return out;
}

const guideSources = fs.readdirSync(path.join(ROOT, 'docs', 'guide')).filter((f) => f.endsWith('.md')).sort();
const sources = [
  ...guideSources.map((f) => [`docs/guide/${f}`, `guide/${f.replace(/\.md$/, '.html')}`]),
  ['docs/robustness.md', 'robustness.html'], ['docs/performance.md', 'performance.html'], ['README.md', 'readme.html'],
];

test('every page of the guide and every page it links to is rendered, under the page\'s policy', () => {
  for (const [source, page] of sources) {
    assert.ok(fs.existsSync(path.join(SITE, page)), `${source} is rendered as ${page}`);
    const html = read(page);
    assert.match(html, /<meta http-equiv="Content-Security-Policy" content="default-src 'self';/, page);
    assert.doesNotMatch(html, /<script|<style|\sstyle=/i, `${page}: no script and no inline style`);
    assert.match(html, /<link rel="stylesheet" href="[^"]*guide\.css">/, page);
  }
  assert.ok(fs.existsSync(path.join(SITE, 'guide', 'guide.css')));
});

test('tables are tables and figures are images of SVG files in the site', () => {
  for (const [source, page] of sources) {
    const markdown = outsideFences(fs.readFileSync(path.join(ROOT, source), 'utf8'));
    const html = read(page);
    const tables = markdown.filter((line) => /^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$/.test(line)).length;
    assert.equal((html.match(/<table>/g) || []).length, tables, `${page}: one <table> per table of ${source}`);
    const images = markdown.join('\n').match(/!\[[^\]]*\]\([^)]*\.svg\)/g) || [];
    const shown = [...html.matchAll(/<img src="([^"]*)" alt="([^"]*)"/g)];
    assert.equal(shown.length, images.length, `${page}: one <img> per figure of ${source}`);
    for (const [, src, alt] of shown) {
      assert.ok(alt.length > 0, `${page}: ${src} has its alt text`);
      const file = path.join(SITE, path.dirname(page), decodeURI(src));
      assert.ok(fs.existsSync(file), `${page}: the figure ${src} is in the site`);
      assert.match(fs.readFileSync(file, 'utf8'), /<svg[\s>]/, `${page}: ${src} is SVG`);
    }
  }
});

// The input and output of each session block of a page, as the guide's own test reads them.
function sessionBlocks(markdown) {
  const blocks = [];
  const lines = markdown.split('\n');
  for (let k = 0; k < lines.length; ++k) {
    const open = /^```session (\S+)\s*$/.exec(lines[k]);
    if (!open) continue;
    const block = { program: open[1], input: [], output: [] };
    for (++k; k < lines.length && !/^```\s*$/.test(lines[k]); ++k) {
      const line = lines[k].replace(/\s+$/, '');
      const mark = line.slice(-1);
      let text = line.slice(2, -1).replace(/\u2192/g, '\t').replace(/\\x([0-9A-Fa-f]{2})|\\\\/g,
        (all, hex) => (hex ? String.fromCharCode(parseInt(hex, 16)) : '\\'));
      if (mark === '\u23CE') text += '\n';
      (line[0] === '<' ? block.input : block.output).push(text);
    }
    blocks.push({ program: block.program, input: block.input.join(''), output: block.output.join('') });
  }
  return blocks;
}

test('sessions are the console text: the output as shown, each line typed where the program reads it', () => {
  let typedMidOutput = 0;
  for (const [source, page] of sources) {
    const blocks = sessionBlocks(fs.readFileSync(path.join(ROOT, source), 'utf8'));
    const shown = [...read(page).matchAll(/<figure class="session" data-program="([^"]*)">(.*?)<\/figure>/gs)];
    assert.equal(shown.length, blocks.length, `${page}: one console per session block`);
    blocks.forEach((block, k) => {
      const [, program, html] = shown[k];
      assert.equal(program, block.program);
      const pre = /<pre class="console">(.*)<\/pre>/s.exec(html)[1];
      const parts = [...pre.matchAll(/<(samp|kbd)>(.*?)<\/\1>/gs)].map(([, tag, text]) => [tag, unescape(text)]);
      const latin1 = (text) => Buffer.from(text, 'utf8').toString('latin1');
      const output = parts.filter(([tag]) => tag === 'samp').map(([, text]) => text).join('');
      const typed = parts.filter(([tag]) => tag === 'kbd').map(([, text]) => text).join('');
      assert.equal(latin1(output), block.output, `${page}, session ${k + 1} (${program}): the output as the block shows it`);
      assert.ok(block.input.startsWith(latin1(typed)) && (typed === '' || typed.endsWith('\n') || latin1(typed) === block.input),
        `${page}, session ${k + 1} (${program}): whole input lines typed, in order`);
      if (parts.length > 2 && parts[0][0] === 'samp' && parts.some(([tag], at) => tag === 'kbd' && at < parts.length - 1)) ++typedMidOutput;
      const href = /<a class="try-it" href="([^"]*)"/.exec(html)[1].replace(/&amp;/g, '&');
      const query = new URLSearchParams(href.slice(href.indexOf('?')));
      assert.equal(query.get('program'), program);
      assert.equal(latin1(query.get('input')), block.input, `${page}, session ${k + 1}: "try it" carries the input`);
    });
  }
  assert.ok(typedMidOutput > 0, 'input lines appear between outputs');
});

// The native program driven through a pseudo-terminal, one line typed each time
// it waits for input (tests/support/terminal_session.py): what a terminal shows.
test('each console is the session a terminal shows when the lines are typed as the program waits', { skip: noNative }, () => {
  let compared = 0;
  for (const [source, page] of sources) {
    const blocks = sessionBlocks(fs.readFileSync(path.join(ROOT, source), 'utf8'));
    const shown = [...read(page).matchAll(/<pre class="console">(.*?)<\/pre>/gs)].map(([, pre]) => pre);
    blocks.forEach((block, k) => {
      const terminal = spawnSync('python3', [path.join(ROOT, 'tests', 'support', 'terminal_session.py'),
        path.join(NATIVE, block.program)], { input: Buffer.from(block.input, 'latin1'), timeout: 120000 });
      assert.equal(terminal.status, 0, terminal.stderr.toString());
      const console = Buffer.from(unescape(shown[k]), 'utf8').toString('latin1');
      assert.equal(console, terminal.stdout.toString('latin1'), `${page}, session ${k + 1} (${block.program})`);
      ++compared;
    });
  }
  assert.ok(compared > 0);
});

test('every link inside the site leads to a file of the site, and to its anchor', () => {
  const checked = new Set();
  for (const page of sitePages()) {
    const html = read(page);
    for (const [, attr, raw] of html.matchAll(/\s(href|src)="([^"]*)"/g)) {
      const target = unescape(raw);
      if (/^[a-z][a-z0-9+.-]*:/i.test(target)) {
        assert.ok(/^(https?|mailto|data):/.test(target), `${page}: ${target}`);
        continue;  // addresses outside the site are only ever linked to, never loaded
      }
      const [file, hash = ''] = target.split('#');
      const pathPart = file.split('?')[0];
      const resolved = pathPart === '' ? page : path.posix.normalize(path.posix.join(path.posix.dirname(page), decodeURI(pathPart)));
      assert.ok(!resolved.startsWith('..'), `${page}: ${target} stays inside the site`);
      assert.ok(fs.existsSync(path.join(SITE, resolved)), `${page}: ${attr} ${target} -> ${resolved} exists`);
      assert.doesNotMatch(resolved, /\.md$/, `${page}: ${target} is a link to a page, not to its Markdown`);
      if (hash) assert.ok(ids(read(resolved)).has(decodeURIComponent(hash)), `${page}: ${target}: ${resolved} has id ${hash}`);
      if (resolved === 'index.html' && file.includes('?')) {
        const program = new URLSearchParams(file.slice(file.indexOf('?'))).get('program');
        assert.ok(fs.existsSync(path.join(SITE, 'bin', `${program}.js`)), `${page}: ${target} names a program of the site`);
      }
      checked.add(resolved);
    }
  }
  assert.ok(checked.has('guide/index.html') && checked.has('robustness.html'));
});

test('the practice page\'s guide links guide/<subsystem>.html#<program> lead to each program\'s section', () => {
  const sections = (process.env.GUIDE_SECTIONS || '').split(';').filter(Boolean)
    .map((entry) => entry.split('=')).map(([subsystem, names]) => [subsystem, names.split(',')]);
  assert.equal(sections.flatMap(([, names]) => names).length, 22, 'GUIDE_SECTIONS names the 22 programs');
  for (const [subsystem, names] of sections) {
    const html = read(`guide/${subsystem}.html`);
    for (const name of names) assert.ok(ids(html).has(name), `guide/${subsystem}.html#${name}`);
  }
});

// A small tree of pages: links between them, a figure, "try it" links written site-relative and with the
// published address, a link to nothing; and the copy for a repository's web view.
test('links become links between the pages, "try it" links the site\'s page, and the web view\'s copy the published one', () => {
  const tree = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-tree-'));
  try {
    const write = (file, text) => {
      fs.mkdirSync(path.dirname(path.join(tree, file)), { recursive: true });
      fs.writeFileSync(path.join(tree, file), text);
    };
    const published = 'https://example.org/practice/index.html';
    write('docs/guide/a.md', '# A\n\n[try](../index.html?program=char_overlap&input=ab%20ba%0A) ' +
      `[published](${published}?program=quirky_add&input=56%2055) [b](b.md#the-part) [gone](c.md) ` +
      '[robust](../robustness.md) [home](../../README.md#start) [page](../index.html)\n\n![a figure](figures/f.svg)\n');
    write('docs/guide/b.md', '# B\n\n## The part\n\n## The part\n');
    write('docs/guide/figures/f.svg', '<svg xmlns="http://www.w3.org/2000/svg"/>\n');
    write('docs/robustness.md', '# R\n\n[guide](guide/a.md)\n');
    write('docs/performance.md', '# P\n');
    write('README.md', '# Start\n\n[guide](docs/guide/b.md#the-part-1)\n');
    const site = path.join(tree, 'site'), view = path.join(tree, 'view');
    const run = spawnSync(process.execPath, [RENDER, '--source', tree, '--site', site, '--programs', path.join(SITE, 'bin'),
      '--page-url', published, '--web-view', view]);
    assert.equal(run.status, 0, run.stderr.toString());
    assert.match(run.stdout.toString(), /guide: docs\/guide\/a\.md: the link to c\.md names no file of the repository/);
    const a = fs.readFileSync(path.join(site, 'guide', 'a.html'), 'utf8');
    const hrefs = [...a.matchAll(/<a href="([^"]*)"/g)].map(([, href]) => href.replace(/&amp;/g, '&'));
    assert.deepEqual(hrefs.slice(2), ['../index.html?program=char_overlap&input=ab%20ba%0A',
      '../index.html?program=quirky_add&input=56%2055', 'b.html#the-part', 'c.md', '../robustness.html', '../readme.html#start', '../index.html']);
    assert.match(a, /<img src="figures\/f\.svg" alt="a figure">/);
    assert.ok(fs.existsSync(path.join(site, 'guide', 'figures', 'f.svg')));
    assert.match(fs.readFileSync(path.join(site, 'guide', 'b.html'), 'utf8'), /<h2 id="the-part">The part<\/h2>\n<h2 id="the-part-1">/);
    assert.match(fs.readFileSync(path.join(site, 'readme.html'), 'utf8'), /href="guide\/b\.html#the-part-1"/);
    assert.match(fs.readFileSync(path.join(site, 'robustness.html'), 'utf8'), /href="guide\/a\.html"/);
    const copy = fs.readFileSync(path.join(view, 'docs', 'guide', 'a.md'), 'utf8');
    assert.ok(copy.includes(`[try](${published}?program=char_overlap&input=ab%20ba%0A)`), copy);
    assert.ok(copy.includes(`[page](${published})`), copy);
  } finally {
    fs.rmSync(tree, { recursive: true, force: true });
  }
});

test('without the renderer the build names the pages it skips and goes on', () => {
  const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-render-'));
  try {
    fs.copyFileSync(RENDER, path.join(alone, 'render.mjs'));  // where no node_modules is found
    const site = path.join(alone, 'site');
    const run = spawnSync(process.execPath, [path.join(alone, 'render.mjs'), '--source', ROOT, '--site', site]);
    assert.equal(run.status, 0, run.stderr.toString());
    assert.match(run.stdout.toString(), /^guide: markdown-it is missing \(npm ci in web\/\): skipped docs\/guide\/dp_menu\.md, .*README\.md/);
    assert.ok(!fs.existsSync(site), 'no page written');
  } finally {
    fs.rmSync(alone, { recursive: true, force: true });
  }
});
