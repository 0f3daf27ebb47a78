// editor harness: mounts the site's code editor (editor.js) in #box for the
// browser test of the editor, which serves this page with the practice
// page's own Content-Security-Policy as a header. It records every policy
// violation and every onChange call for the test to read.
import { createEditor } from '../editor.js';

window.violations = [];
document.addEventListener('securitypolicyviolation', (event) => {
  window.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
}, true);

window.changes = [];
window.mountEditor = async (options) => {
  if (window.editor) window.editor.destroy();
  window.changes = [];
  window.editor = await createEditor(document.getElementById('box'),
    { ...options, onChange: (text) => window.changes.push(text) });
};
