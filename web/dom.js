// dom: the few ways the page and its views make elements. Attributes are set
// one by one and text goes in as a text node, never as HTML, so whatever a
// program printed stays data.

const SVG = 'http://www.w3.org/2000/svg';

// An HTML element with its attributes and, when given and not empty, its text.
export function element(tag, attributes = {}, content = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (content) node.textContent = content;
  return node;
}

// An SVG element with its attributes and, when given, its text.
export function svgElement(name, attributes = {}, content = undefined) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (content !== undefined) node.textContent = content;
  return node;
}

// Links a stylesheet of the site once (a <link> to a file of the origin, which
// the page's Content-Security-Policy allows; a <style> element it does not).
export function ensureStylesheet(href) {
  for (const link of document.querySelectorAll('link[rel="stylesheet"]')) if (link.href === href) return;
  document.head.append(Object.assign(document.createElement('link'), { rel: 'stylesheet', href }));
}
