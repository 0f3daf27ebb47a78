// console: a run as a terminal shows it when the input is typed one line at a
// time, each line when the program waits for it. The run hands the program at
// most one line per read (run.js, `lines`), so a read is that moment: the
// console shows what the program had written up to it, then the line typed,
// with its line end. The exact bytes of standard output stay in #output; here
// the typed lines are marked (class "typed") but are text like the rest.
//
// A very long session is shown up to LIMIT characters, and says so.

const LIMIT = 1 << 18;
const LINES = new TextDecoder('utf-8');

export class ConsoleView {
  constructor(pre, note) {
    this.pre = pre;
    this.note = note;
    this.clear();
  }

  clear() {
    this.decoder = new TextDecoder('utf-8');
    this.pieces = [];      // [typed, text] not yet in the page
    this.length = 0;
    this.full = false;
    this.pre.textContent = '';
    this.note.hidden = true;
    this.last = null;      // the text node the next piece of the same kind is appended to
    this.lastTyped = false;
  }

  // The program wrote `bytes` (to either stream: a terminal shows both).
  write(bytes) {
    if (!this.full) this.add(false, this.decoder.decode(bytes, { stream: true }));
  }

  // The program read `line` (bytes of standard input) while waiting for input.
  typed(line) {
    if (!this.full) this.add(true, LINES.decode(line));
  }

  finish() {
    this.add(false, this.decoder.decode());
    this.flush();
  }

  add(typed, text) {
    if (!text || this.full) return;
    if (this.length + text.length > LIMIT) {
      text = text.slice(0, LIMIT - this.length);
      this.full = true;
    }
    this.length += text.length;
    this.pieces.push([typed, text]);
    if (!this.scheduled) {
      this.scheduled = true;
      requestAnimationFrame(() => this.flush());
    }
  }

  flush() {
    this.scheduled = false;
    // Lines typed one after another, with no output between them, share one span.
    for (const [typed, text] of this.pieces) {
      if (this.last && this.lastTyped === typed) {
        this.last.appendData(text);
      } else if (typed) {
        const span = this.pre.appendChild(document.createElement('span'));
        span.className = 'typed';
        this.last = span.appendChild(document.createTextNode(text));
      } else {
        this.last = this.pre.appendChild(document.createTextNode(text));
      }
      this.lastTyped = typed;
    }
    this.pieces = [];
    if (this.full) {
      this.note.textContent = `The console shows the first ${LIMIT.toLocaleString('en')} characters of the session; ` +
        'the whole of standard output is below.';
      this.note.hidden = false;
    }
  }
}
