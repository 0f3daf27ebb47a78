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
