// render: the learner's guide as static pages of the practice site.
//
//   node web/guide/render.mjs --source <repository> --site <site folder> --programs <wasm bin folder>
//                             [--page-url <address>] [--web-view <folder>]
//
// Renders docs/guide/*.md and every Markdown file they link to, in turn, into
// HTML: docs/guide/<page>.md becomes guide/<page>.html, docs/<page>.md becomes
// <page>.html and README.md readme.html, all inside the site folder. Links
// between Markdown files become links between the pages (anchors kept), a
// linked or shown file (a figure, a plot, its data) is copied beside its page,
// and a "try it" link to the practice page (…/index.html?program=…, or one
// starting with --page-url) points at the site's own index.html. A session
// block is shown as a terminal shows it: the program's output with each input
// line typed where the program waits for it, which a run of the WebAssembly
// build under Node finds out (console_run.cjs), and a link that opens the
// practice page on that input.
//
// --web-view writes, besides, a copy of the Markdown pages whose "try it" links
// use --page-url, for a repository's web view where the site is served there.
//
// Without the renderer (markdown-it, `npm ci` in web/) it names the pages it
// skips and ends with status 0, so that the programs' build goes on.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));

// The practice page's own Content-Security-Policy: no script runs on a guide page.
export const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
  "object-src 'none'; base-uri 'none'; form-action 'none'";

// ---- Where each file of the repository lands in the site --------------------

// The site path (relative to the site folder) of a repository path.
export function sitePath(repoPath) {
  let out = repoPath;
  if (out.startsWith('docs/guide/')) out = 'guide/' + out.slice('docs/guide/'.length);
  else if (out.startsWith('docs/')) out = out.slice('docs/'.length);
  else if (out === 'README.md') out = 'readme.md';
  else out = 'files/' + out;
  return out.endsWith('.md') ? out.slice(0, -3) + '.html' : out;
}

// The path from the folder of site file `from` to site file `to`.
function relative(from, to) {
  const rel = path.posix.relative(path.posix.dirname(from), to);
  return rel === '' ? path.posix.basename(to) : rel;
}

// ---- Session blocks -----------------------------------------------------------

const NEWLINE = '\u23CE', NO_NEWLINE = '\u220E', GOES_ON = '\u2026', TAB = '\u2192';

// The input and output bytes of a session block (its lines, as written), or
// null when a line is malformed (the guide's own test names the fault).
export function parseSession(body) {
  const streams = { '<': [], '>': [] };
  for (let line of body.split('\n')) {
    line = line.replace(/[ \t]+$/, '');
    if (line === '') continue;
    const stream = streams[line[0]];
    if (!stream || line[1] !== ' ') return null;
    const marker = [NEWLINE, NO_NEWLINE, GOES_ON].find((m) => line.endsWith(m));
    if (!marker) return null;
    const text = line.slice(2, line.length - marker.length);
    const bytes = [];
    for (let at = 0; at < text.length;) {
      if (text.startsWith(TAB, at)) { bytes.push(9); at += TAB.length; continue; }
      if (text.startsWith('\\\\', at)) { bytes.push(92); at += 2; continue; }
      const hex = /^\\x([0-9A-Fa-f]{2})/.exec(text.slice(at, at + 4));
      if (hex) { bytes.push(parseInt(hex[1], 16)); at += 4; continue; }
      const code = text.codePointAt(at);
      const char = String.fromCodePoint(code);
      bytes.push(...Buffer.from(char, 'utf8'));
      at += char.length;
    }
    if (marker === NEWLINE) bytes.push(10);
    stream.push(...bytes);
  }
  return { input: Buffer.from(streams['<']), output: Buffer.from(streams['>']) };
}

// Where each input line is typed into the output: [[outputOffset, line bytes], ...]
// from a run of the program, mapped onto the block's own output (which may
// differ from this build's where the dialogue leaves a figure open: the
// offsets are then carried over by line and column).
function typedLines(program, session, programs, warn) {
  const script = path.join(programs, `${program}.js`);
  const fallback = [[0, session.input]];
  if (!fs.existsSync(script)) {
    warn(`no ${script}: the session of ${program} is shown with its input first`);
    return fallback;
  }
  const inputFile = path.join(fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'guide-')), 'input');
  fs.writeFileSync(inputFile, session.input);
  const run = spawnSync(process.execPath, [path.join(HERE, 'console_run.cjs'), script, inputFile],
    { timeout: 60000, maxBuffer: 1 << 28 });
  fs.rmSync(path.dirname(inputFile), { recursive: true, force: true });
  let result;
  try {
    result = JSON.parse(run.stdout.toString('utf8'));
  } catch {
    warn(`${program} did not run under Node: its session is shown with its input first`);
    return fallback;
  }
  const ran = Buffer.from(result.output, 'latin1');
  const shown = session.output;
  const mapOffset = (offset) => {
    if (ran.equals(shown)) return offset;
    const before = ran.subarray(0, offset);
    const line = before.filter((b) => b === 10).length;
    const column = offset - (before.lastIndexOf(10) + 1);
    let start = 0;
    for (let k = 0; k < line && start < shown.length; ++k) {
      const newline = shown.indexOf(10, start);
      start = newline < 0 ? shown.length : newline + 1;
    }
    const end = shown.indexOf(10, start);
    return Math.min(start + column, end < 0 ? shown.length : end);
  };
  const typed = [];
  const reads = result.reads;
  for (let k = 0; k < reads.length; ++k) {
    const from = reads[k][1];
    const to = k + 1 < reads.length ? reads[k + 1][1] : lineEnd(session.input, from);
    typed.push([mapOffset(reads[k][0]), session.input.subarray(from, to)]);
  }
  return typed;
}

function lineEnd(bytes, from) {
  const newline = bytes.indexOf(10, from);
  return newline < 0 ? bytes.length : newline + 1;
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

const decoder = new TextDecoder('utf-8');

// The console text of a session as HTML: output in <samp>, typed lines in <kbd>.
function consoleHtml(session, typed) {
  const parts = [];
  let at = 0;
  const samp = (bytes) => { if (bytes.length) parts.push(`<samp>${escapeHtml(decoder.decode(bytes))}</samp>`); };
  for (const [offset, line] of typed) {
    samp(session.output.subarray(at, Math.max(at, offset)));
    at = Math.max(at, offset);
    parts.push(`<kbd>${escapeHtml(decoder.decode(line))}</kbd>`);
  }
  samp(session.output.subarray(at));
  return parts.join('');
}

// The practice page's address for a program and its input, from a site page.
export function tryItHref(fromSitePath, program, input) {
  return `${relative(fromSitePath, 'index.html')}?program=${encodeURIComponent(program)}` +
    `&input=${encodeURIComponent(input.toString('latin1'))}`;
}

// ---- Headings: the ids a repository's web view gives them ----------------------

export function slug(text) {
  return text.trim().toLowerCase().replace(/[^\p{L}\p{N}\s_-]/gu, '').replace(/\s/g, '-');
}

// ---- Rendering ------------------------------------------------------------------

// The pages rendered besides the guide's, and with them every page they link to.
const LINKED = ['docs/robustness.md', 'docs/performance.md', 'README.md'];

function guidePages(source) {
  return fs.readdirSync(path.join(source, 'docs', 'guide')).filter((f) => f.endsWith('.md')).sort()
    .map((f) => `docs/guide/${f}`);
}

function pageTitle(tokens) {
  const open = tokens.findIndex((t) => t.type === 'heading_open' && t.tag === 'h1');
  return open >= 0 ? tokens[open + 1].content.replace(/`/g, '') : 'Guide';
}

function stripMarkdown(inline) {
  return (inline.children || []).filter((t) => t.type === 'text' || t.type === 'code_inline')
    .map((t) => t.content).join('');
}

export function render({ source, site, programs, pageUrl = '', webView = '', MarkdownIt }) {
  const warnings = [];
  const warn = (text) => warnings.push(text);
  const pages = new Map();  // repository path -> site path
  const assets = new Map(); // repository path -> site path
  const queue = [...guidePages(source), ...LINKED];
  for (const page of queue) pages.set(page, sitePath(page));

  const md = new MarkdownIt({ html: true, linkify: false, typographer: false });
  let current = '';  // repository path of the page being rendered

  // A link or image target as the site has it; queues Markdown pages and files.
  // The practice page: the site's own index.html as seen from the page's place in the site
  // (../index.html from a guide page, with or without ?program=…&input=…), or its published address.
  const isPracticePage = (target) => {
    if (pageUrl !== '' && target.startsWith(pageUrl)) return true;
    const file = target.split(/[?#]/)[0];
    return path.posix.normalize(path.posix.join(path.posix.dirname(sitePath(current)), file)) === 'index.html';
  };
  const retarget = (target) => {
    if (/^[a-z][a-z0-9+.-]*:/i.test(target) && !(pageUrl !== '' && target.startsWith(pageUrl))) return target;
    if (target.startsWith('#')) return target;
    const here = sitePath(current);
    if (isPracticePage(target)) {
      const rest = target.search(/[?#]/);
      return relative(here, 'index.html') + (rest < 0 ? '' : target.slice(rest));
    }
    const hashAt = target.indexOf('#');
    const file = hashAt < 0 ? target : target.slice(0, hashAt);
    const hash = hashAt < 0 ? '' : target.slice(hashAt);
    const repoPath = path.posix.normalize(path.posix.join(path.posix.dirname(current), decodeURI(file)));
    const full = path.join(source, repoPath);
    if (!fs.existsSync(full) || !fs.statSync(full).isFile()) {
      warn(`${current}: the link to ${target} names no file of the repository`);
      return target;
    }
    if (repoPath.endsWith('.md')) {
      if (!pages.has(repoPath)) { pages.set(repoPath, sitePath(repoPath)); queue.push(repoPath); }
    } else {
      assets.set(repoPath, sitePath(repoPath));
    }
    return encodeURI(relative(here, sitePath(repoPath))) + hash;
  };

  md.core.ruler.push('site_links_and_ids', (state) => {
    const seen = new Map();
    for (let k = 0; k < state.tokens.length; ++k) {
      const token = state.tokens[k];
      if (token.type === 'heading_open') {
        let id = slug(stripMarkdown(state.tokens[k + 1]));
        const count = seen.get(id) || 0;
        seen.set(id, count + 1);
        if (count) id = `${id}-${count}`;
        token.attrSet('id', id);
      }
      for (const child of token.children || []) {
        if (child.type === 'link_open') child.attrSet('href', retarget(child.attrGet('href')));
        if (child.type === 'image') child.attrSet('src', retarget(child.attrGet('src')));
      }
    }
  });

  const defaultFence = md.renderer.rules.fence;
  md.renderer.rules.fence = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    const [kind, program] = token.info.trim().split(/\s+/);
    if (kind !== 'session' || !program) return defaultFence(tokens, idx, options, env, self);
    const session = parseSession(token.content);
    if (!session) {
      warn(`${current}:${token.map[0] + 1}: a malformed session block, shown as written`);
      return defaultFence(tokens, idx, options, env, self);
    }
    const typed = typedLines(program, session, programs, warn);
    const href = tryItHref(sitePath(current), program, session.input);
    return `<figure class="session" data-program="${escapeHtml(program)}">` +
      `<figcaption><code>${escapeHtml(program)}</code> ` +
      `<a class="try-it" href="${escapeHtml(href)}">Try it on the practice page</a></figcaption>` +
      `<pre class="console">${consoleHtml(session, typed)}</pre></figure>\n`;
  };

  const written = [];
  while (queue.length) {
    current = queue.shift();
    const text = fs.readFileSync(path.join(source, current), 'utf8');
    const tokens = md.parse(text, {});
    const body = md.renderer.render(tokens, md.options, {});
    const out = pages.get(current);
    const style = relative(out, 'guide/guide.css');
    const html = `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="${CSP}">
<title>${escapeHtml(pageTitle(tokens))}</title>
<link rel="stylesheet" href="${style}">
<link rel="icon" href="${relative(out, 'icon.svg')}" type="image/svg+xml">
</head>
<body class="guide">
<nav class="site"><a href="${relative(out, 'index.html')}">Practice page</a> · <a href="${relative(out, 'guide/index.html')}">Guide</a></nav>
<main>
${body}</main>
</body>
</html>
`;
    fs.mkdirSync(path.dirname(path.join(site, out)), { recursive: true });
    fs.writeFileSync(path.join(site, out), html);
    written.push(out);
  }
  for (const [repoPath, out] of [...assets].sort()) {
    fs.mkdirSync(path.dirname(path.join(site, out)), { recursive: true });
    fs.copyFileSync(path.join(source, repoPath), path.join(site, out));
  }
  fs.mkdirSync(path.join(site, 'guide'), { recursive: true });
  fs.copyFileSync(path.join(HERE, 'guide.css'), path.join(site, 'guide', 'guide.css'));

  if (webView !== '' && pageUrl !== '') {
    for (const repoPath of pages.keys()) {
      const text = fs.readFileSync(path.join(source, repoPath), 'utf8')
        .replace(/\]\((?:\.\.\/)*index\.html(?=[?#)])/g, `](${pageUrl}`);
      fs.mkdirSync(path.dirname(path.join(webView, repoPath)), { recursive: true });
      fs.writeFileSync(path.join(webView, repoPath), text);
    }
  }
  return { written: written.sort(), assets: [...assets.values()].sort(), warnings };
}

function option(args, name, fallback = '') {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const source = path.resolve(option(args, '--source', path.join(HERE, '..', '..')));
  const site = path.resolve(option(args, '--site', 'site'));
  const programs = path.resolve(option(args, '--programs', 'bin'));
  let MarkdownIt;
  try {
    ({ default: MarkdownIt } = await import('markdown-it'));
  } catch {
    console.log(`guide: markdown-it is missing (npm ci in web/): skipped ${[...guidePages(source), ...LINKED]
      .join(', ')} and the pages they link to`);
    process.exit(0);
  }
  const result = render({ source, site, programs, MarkdownIt,
    pageUrl: option(args, '--page-url'), webView: option(args, '--web-view') });
  for (const warning of result.warnings) console.log(`guide: ${warning}`);
  console.log(`guide: ${result.written.length} pages in ${site}`);
}
