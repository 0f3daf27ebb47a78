// entry: the parts of CodeMirror that web/editor.js mounts, gathered into one
// ES module. CodeMirror ships as npm packages without a browser bundle, so
// the build bundles this file with esbuild (web/codemirror/bundle.mjs) into
// site/vendor/codemirror/editor-bundle.js; editor.js loads that file and
// keeps the editor's own logic out of the bundle, readable in the site.
export { Compartment, EditorState } from '@codemirror/state';
export {
  EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars, keymap, lineNumbers,
} from '@codemirror/view';
export { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
export { bracketMatching, indentOnInput, indentUnit, syntaxHighlighting } from '@codemirror/language';
export { classHighlighter } from '@lezer/highlight';
export { python } from '@codemirror/lang-python';
export { cpp } from '@codemirror/lang-cpp';
