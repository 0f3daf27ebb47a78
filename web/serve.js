#!/usr/bin/env node
// serve: a static file server for the practice page, on this machine only.
//
//   node web/serve.js [FOLDER] [--port N]
//
// Serves FOLDER (default build-wasm/site) on 127.0.0.1, port N (default 8080;
// 0 picks a free one), and prints the page's address as its first line. It
// answers GET and HEAD for files inside the folder, nothing else; a path that
// leaves the folder, a folder or a missing file is a 404. Every file goes out
// with the page's content security policy as a header.

'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// The page's content security policy, as its index.html states it in a
// <meta>: sent as a header with every file too, since a <meta> policy does
// not govern the page's workers.
function policyOf(root) {
  try {
    const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
    const found = /http-equiv="Content-Security-Policy"\s+content="([^"]+)"/.exec(html);
    return found ? found[1] : null;
  } catch {
    return null;
  }
}

function serve(root, port, host = '127.0.0.1') {
  root = path.resolve(root);
  const policy = policyOf(root);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || name.includes('\0')) {
      response.writeHead(404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      };
      if (policy) headers['Content-Security-Policy'] = policy;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let port = 8080;
  const at = args.indexOf('--port');
  if (at >= 0) {
    port = Number(args[at + 1]);
    args.splice(at, 2);
  }
  const root = args[0] || path.join(__dirname, '..', 'build-wasm', 'site');
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: ${root} holds no index.html; build the site first: cmake --workflow --preset wasm`);
    process.exit(1);
  }
  serve(root, port).then(
    (server) => console.log(`Practice page: http://127.0.0.1:${server.address().port}/  (Ctrl-C ends it)`),
    (error) => {
      console.error(`serve: ${error.message}`);
      process.exit(1);
    });
}
