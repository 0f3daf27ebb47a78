// bundle: builds the code editor's library for the site.
//
//   node web/codemirror/bundle.mjs <out dir>
//
// Bundles web/codemirror/entry.js and the packages it imports from
// web/node_modules (versions locked in web/package-lock.json) with esbuild
// into <out dir>/editor-bundle.js, one minified ES module, and writes
// <out dir>/LICENSE: the name, version and licence text of every package the
// bundle holds, as esbuild's list of its inputs names them, so that the
// licences beside the file are exactly those of the code in it.
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.dirname(here);
const out = process.argv[2];
if (!out) {
  console.error('usage: node bundle.mjs <out dir>');
  process.exit(2);
}

const result = await build({
  entryPoints: [path.join(here, 'entry.js')],
  absWorkingDir: web,
  bundle: true,
  format: 'esm',
  minify: true,
  target: 'es2020',
  metafile: true,
  write: false,
  logLevel: 'warning',
});

// Every input lies in node_modules/<package>/ or node_modules/@scope/<package>/,
// but entry.js itself.
const packages = new Set();
for (const input of Object.keys(result.metafile.inputs)) {
  const match = /(?:^|\/)node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) packages.add(match[1]);
}
const licences = [...packages].sort().map((name) => {
  const dir = path.join(web, 'node_modules', name);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  const file = fs.readdirSync(dir).find((entry) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(entry));
  if (!file) throw new Error(`${name} ${manifest.version}: no licence file in ${dir}`);
  const text = fs.readFileSync(path.join(dir, file), 'utf8').trim();
  return `${name} ${manifest.version} (${manifest.license})\n\n${text}\n`;
});

fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'editor-bundle.js'), result.outputFiles[0].contents);
fs.writeFileSync(path.join(out, 'LICENSE'),
  `editor-bundle.js holds the following ${licences.length} packages, each under the licence that follows its name.\n\n` +
  licences.join('\n' + '-'.repeat(72) + '\n\n'));
