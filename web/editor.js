// editor: the code editor a learner writes a solution in, Python or C++ with
// its syntax lit, from CodeMirror as the build bundles it into
// vendor/codemirror/editor-bundle.js (web/codemirror/).
//
// The editor lives in a shadow root of its own host element. CodeMirror puts
// its styles in generated style sheets: in a document it would add <style>
// elements, which the page's policy (style-src 'self', no 'unsafe-inline')
// blocks; in a shadow root it adopts constructed style sheets instead, which
// no policy governs. Our own rules (the tokens' colours, the fallback) are
// adopted the same way.
//
// A site built without the bundle (-DSITE_LIBRARIES=OFF, or no `npm ci` in
// web/) gets a plain text box with the same interface, monospace, spelling
// off, Tab inserting spaces, and one line beside it naming what is missing.
import { missingNotice } from './views/libraries.js';

const BUNDLE = new URL('vendor/codemirror/editor-bundle.js', import.meta.url).href;
const LANGUAGES = ['python', 'cpp'];
const INDENT = 4;

// The bundle is loaded once, when the first editor is made; null when the
// site has none (or the browser cannot run it).
let bundle;
function loadBundle() {
  bundle ??= import(BUNDLE).catch(() => null);
  return bundle;
}

// The colours of the tokens (the classes of @lezer/highlight's class
// highlighter) and the text box of the fallback, in the page's colours (its
// custom properties reach into a shadow root), light and dark.
const RULES = `
:host { display: block; --code-keyword: #7a1fa2; --code-string: #1e7a1e; --code-number: #a34700; --code-comment: #6b6b6b;
  --code-type: #0b5394; --code-name: #004c7a; --code-meta: #8a4b08; --code-invalid: #b3261e; }
@media (prefers-color-scheme: dark) {
  :host { --code-keyword: #d7aefb; --code-string: #a8dab5; --code-number: #fcc58f; --code-comment: #a0a0a0;
    --code-type: #8ab4f8; --code-name: #9fc6e8; --code-meta: #f0c36a; --code-invalid: #f2b8b5; }
}
.tok-keyword, .tok-operatorKeyword, .tok-controlKeyword, .tok-definitionKeyword, .tok-moduleKeyword { color: var(--code-keyword); }
.tok-bool, .tok-null, .tok-atom { color: var(--code-keyword); }
.tok-string, .tok-string2, .tok-character, .tok-escape { color: var(--code-string); }
.tok-number, .tok-integer, .tok-float { color: var(--code-number); }
.tok-comment, .tok-lineComment, .tok-blockComment, .tok-docComment { color: var(--code-comment); font-style: italic; }
.tok-typeName, .tok-className, .tok-namespace { color: var(--code-type); }
.tok-variableName.tok-definition, .tok-function, .tok-propertyName.tok-definition { color: var(--code-name); }
.tok-meta, .tok-processingInstruction { color: var(--code-meta); }
.tok-invalid { color: var(--code-invalid); }
textarea { box-sizing: border-box; width: 100%; min-height: 14em; resize: vertical; margin: 0; padding: 0.4rem;
  font: inherit; font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 0.95rem; tab-size: ${INDENT};
  color: var(--ink, inherit); background: var(--paper, transparent); border: 1px solid var(--line, #b8b8b8); }
`;
let sheet;
function ownRules() {
  if (!sheet && typeof CSSStyleSheet === 'function' && 'replaceSync' in CSSStyleSheet.prototype) {
    sheet = new CSSStyleSheet();
    sheet.replaceSync(RULES);
  }
  return sheet;
}

function checkLanguage(language) {
  if (!LANGUAGES.includes(language)) throw new RangeError(`editor: language is one of ${LANGUAGES.join(', ')}, not ${language}`);
  return language;
}

// Mounts an editor at the end of `container`: `language` 'python' or 'cpp',
// `value` the text it starts with, `onChange(text)` called after each edit
// the learner makes (not after setValue). Resolves to the editor's handle.
export async function createEditor(container, { language = 'python', value = '', onChange = () => {}, label = 'Your solution' } = {}) {
  checkLanguage(language);
  const host = document.createElement('div');
  host.className = 'code-editor';
  const root = host.attachShadow({ mode: 'open' });
  const rules = ownRules();
  if (rules && 'adoptedStyleSheets' in root) root.adoptedStyleSheets = [rules];
  container.append(host);
  const library = await loadBundle();
  const editor = library ? codeMirror(library, root, { language, value, onChange, label })
                         : textBox(root, { value, onChange, label });
  const notice = library ? null : missingNotice('code editor', ['CodeMirror']);
  if (notice) host.after(notice);
  return {
    getValue: editor.getValue,
    setValue: editor.setValue,
    setLanguage: (next) => editor.setLanguage(checkLanguage(next)),
    focus: editor.focus,
    destroy() {
      editor.destroy();
      host.remove();
      if (notice) notice.remove();
    },
  };
}

// ---- CodeMirror -----------------------------------------------------------------

function codeMirror(cm, root, { language, value, onChange, label }) {
  const { EditorView, EditorState, Compartment } = cm;
  const languages = { python: cm.python, cpp: cm.cpp };
  const mode = new Compartment();
  let quiet = false;
  const theme = EditorView.theme({
    '&': { color: 'var(--ink, inherit)', backgroundColor: 'var(--paper, transparent)', border: '1px solid var(--line, #b8b8b8)',
           fontSize: '0.95rem', maxHeight: '36em' },
    '&.cm-focused': { outline: '2px solid var(--accent, #0b57d0)', outlineOffset: '-1px' },
    '.cm-scroller': { fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', overflow: 'auto' },
    '.cm-content, .cm-gutter': { minHeight: '14em' },
    '.cm-gutters': { backgroundColor: 'var(--box, #f4f4f4)', color: 'var(--muted, #555555)', borderRight: '1px solid var(--line, #b8b8b8)' },
    '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'color-mix(in srgb, var(--accent, #0b57d0) 8%, transparent)' },
    '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--ink, #1b1b1b)' },
    '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
      { backgroundColor: 'color-mix(in srgb, var(--accent, #0b57d0) 30%, transparent)' },
  });
  const view = new EditorView({
    root,
    parent: root,
    state: EditorState.create({
      doc: value,
      extensions: [
        cm.lineNumbers(), cm.highlightActiveLineGutter(), cm.highlightSpecialChars(), cm.history(), cm.drawSelection(),
        cm.indentOnInput(), cm.bracketMatching(), cm.highlightActiveLine(),
        cm.syntaxHighlighting(cm.classHighlighter),
        cm.indentUnit.of(' '.repeat(INDENT)), EditorState.tabSize.of(INDENT),
        cm.keymap.of([...cm.defaultKeymap, ...cm.historyKeymap, cm.indentWithTab]),
        mode.of(languages[language]()),
        theme,
        EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged && !quiet) onChange(update.state.doc.toString());
        }),
      ],
    }),
  });
  return {
    getValue: () => view.state.doc.toString(),
    setValue(text) {
      quiet = true;
      try {
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: String(text) }, selection: { anchor: 0 } });
      } finally {
        quiet = false;
      }
    },
    setLanguage: (next) => view.dispatch({ effects: mode.reconfigure(languages[next]()) }),
    focus: () => view.focus(),
    destroy: () => view.destroy(),
  };
}

// ---- The fallback: a plain text box ---------------------------------------------

function textBox(root, { value, onChange, label }) {
  const box = document.createElement('textarea');
  box.value = value;
  box.spellcheck = false;
  for (const [name, text] of [['autocapitalize', 'off'], ['autocomplete', 'off'], ['autocorrect', 'off'], ['aria-label', label]])
    box.setAttribute(name, text);
  // Where the shadow root cannot adopt the rules, the box is styled through
  // its style object (which the policy allows, unlike a style attribute).
  if (!('adoptedStyleSheets' in root) || !root.adoptedStyleSheets.length) {
    Object.assign(box.style, { fontFamily: 'monospace', width: '100%', minHeight: '14em', tabSize: String(INDENT) });
  }
  const onInput = () => onChange(box.value);
  // Tab indents to the next multiple of INDENT columns, as the editor does.
  // Escape first lets the next Tab leave the box, so the keyboard is never
  // caught in it.
  let tabLeaves = false;
  const onKey = (event) => {
    if (event.key === 'Escape') {
      tabLeaves = true;
      return;
    }
    const leave = tabLeaves;
    tabLeaves = false;
    if (event.key !== 'Tab' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey || leave) return;
    event.preventDefault();
    const start = box.selectionStart;
    const column = start - (box.value.lastIndexOf('\n', start - 1) + 1);
    const spaces = ' '.repeat(INDENT - (column % INDENT));
    // insertText keeps the browser's undo; where it is refused, setRangeText.
    if (!document.execCommand('insertText', false, spaces)) {
      box.setRangeText(spaces, start, box.selectionEnd, 'end');
      onInput();
    }
  };
  box.addEventListener('input', onInput);
  box.addEventListener('keydown', onKey);
  root.append(box);
  return {
    getValue: () => box.value,
    setValue(text) {
      box.value = String(text);
    },
    setLanguage() {},
    focus: () => box.focus(),
    destroy() {
      box.removeEventListener('input', onInput);
      box.removeEventListener('keydown', onKey);
    },
  };
}
