// libraries: the bundled libraries a view draws with, loaded from the site's
// vendor/ folder (web/site_libraries.cmake puts them there from web/node_modules).
// A site built without them (-DSITE_LIBRARIES=OFF) has no such folder: a view
// that needs one then says so in its own place, naming the library and how to
// bring it, and the rest of the page goes on.
import { element } from '../dom.js';

// Loads `names` in order (a later one may use the globals of an earlier one);
// resolves to { d3, missing }: the namespace they fill and the names that
// could not be loaded.
export async function loadLibraries(names) {
  const missing = [];
  for (const name of names) {
    try {
      await import(new URL(`../vendor/${name}/${name}.min.js`, import.meta.url).href);
    } catch {
      missing.push(name);
    }
  }
  return { d3: globalThis.d3, missing };
}

// The notice a view shows instead of its drawing when `missing` libraries are.
export function missingNotice(view, missing) {
  const one = missing.length === 1;
  const list = one ? missing[0] : `${missing.slice(0, -1).join(', ')} and ${missing[missing.length - 1]}`;
  return element('p', { class: 'watch-notice', 'data-missing': missing.join(' ') },
    `The ${view} needs the ${one ? 'library' : 'libraries'} ${list}, which this site was built without: ` +
    `\`npm ci\` in web/ brings ${one ? 'it' : 'them'}, then build the site again.`);
}
