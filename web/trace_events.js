// trace_events: reads the text a traced program reports, one event per line
// "<name> <file:line> <field>...", into { name, file, line, fields } objects.
// Text fields are kept as written; text() decodes their %HH escapes.
export function parseTrace(text) {
  const events = [];
  for (const line of text.split('\n')) {
    if (!line) continue;
    const [name, loc = '', ...fields] = line.split(' ');
    const colon = loc.lastIndexOf(':');
    events.push({ name, file: loc.slice(0, colon), line: Number(loc.slice(colon + 1)), fields });
  }
  return events;
}

// The bytes of a text field as a string (each byte one character, as
// Latin-1), "%" alone being the empty text.
export function text(field) {
  if (field === '%') return '';
  if (!field.includes('%')) return field;
  return field.replace(/%([0-9A-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
}

// Splits events into rounds at each "round" event; a trace without one is one round.
export function rounds(events) {
  const out = [];
  let current = null;
  for (const event of events) {
    if (event.name === 'round') {
      current = { index: out.length + 1, strategy: event.fields[1], events: [] };
      out.push(current);
    } else {
      if (!current) { current = { index: 1, strategy: '', events: [] }; out.push(current); }
      current.events.push(event);
    }
  }
  return out;
}

// The rounds to show, the events the trace holds in all and those it sent.
// Declarations made before the first round (a table of the whole run, its
// headers) belong to every round; a leading part that holds only the "trace"
// line is no round of its own.
export function prepareRounds(events) {
  let total = null, sent = null;
  const kept = [];
  for (const event of events) {
    if (event.name === 'end') {
      total = Number(event.fields[0]);
      sent = Number(event.fields[1]);
    } else if (event.name !== 'trace') {
      kept.push(event);
    }
  }
  const hasRound = kept.some((event) => event.name === 'round');
  let list = rounds(kept);
  if (hasRound && kept[0].name !== 'round') {
    const prelude = list.shift().events;
    list = list.map((round, k) => ({ ...round, index: k + 1, events: prelude.concat(round.events) }));
  }
  if (!list.length) list = [{ index: 1, strategy: '', events: [] }];
  if (sent === null) sent = events.length;  // a trace without its last line: what arrived
  if (total === null) total = sent;
  return { rounds: list, total, sent };
}
