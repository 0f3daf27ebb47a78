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

// Watches `page` for what a page test forbids, into `errors`: a page error or
// crash, the console's word of a content security policy, a request beyond
// `origin`; every request goes into `requests` with its body, and the page
// collects its securitypolicyviolation events in window.violations.
async function watchPage(page, origin, errors, requests) {
  await page.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('crash', () => errors.push('the page crashed'));
  page.on('console', (message) => { if (/Content Security Policy/.test(message.text())) errors.push(message.text()); });
  page.on('request', (request) => {
    if (!request.url().startsWith(origin)) errors.push(`a request beyond the page's origin: ${request.url()}`);
    requests.push(`${request.url()} ${request.postData() || ''}`);
  });
}

module.exports = { CHROMIUM, watchPage };
