// browser: the chromium the browser tests drive, $CHROMIUM or the first
// chromium found on PATH (null when there is none).
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of names) if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return null;
}

const CHROMIUM = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser', 'google-chrome']);

module.exports = { CHROMIUM };
