// The judge's module in the practice page, beside main: the reader of a trace
// and the comparison of two, called by the page (web/judge.js) for a learner's
// own trace, so that the page reads and compares traces with the judge's own
// code and words. Each answers a JSON text, kept until the next call.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/trace/trace_compare.h"
#include "check/trace/trace_read.h"

namespace {

using exercise_check::trace_file::Event;
using exercise_check::trace_file::Trace;

std::string answer;

void put_text(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u > 0x7E) {
            // A good trace is ASCII; anything else is kept as the byte it is (one character per byte).
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// An event as the page's views take it: { name, file, line, fields, at }, its
// source file and line from its location, `at` its line in the trace.
void put_event(std::string& out, const Event& e) {
    const std::size_t colon = e.where.rfind(':');
    out += "{\"name\":";
    put_text(out, e.name);
    out += ",\"file\":";
    put_text(out, colon == std::string::npos ? e.where : e.where.substr(0, colon));
    out += ",\"line\":" + (colon == std::string::npos ? std::string("0") : std::to_string(std::atoll(e.where.c_str() + colon + 1)));
    out += ",\"at\":" + std::to_string(e.line) + ",\"fields\":[";
    for (std::size_t k = 0; k < e.fields.size(); ++k) {
        if (k) out += ',';
        put_text(out, e.fields[k]);
    }
    out += "]}";
}

// Marks as the page takes them: {"cell":["T",2,1]}, {"call":4}, {"vertex":2}, {"row":[1,0]}, {"step":3}, {"result":1}.
void put_marks(std::string& out, const std::vector<exercise_check::trace_compare::Mark>& marks) {
    using exercise_check::trace_compare::Mark;
    out += '[';
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const Mark& m = marks[k];
        if (k) out += ',';
        switch (m.kind) {
            case Mark::cell:
                out += "{\"cell\":[";
                put_text(out, m.table);
                out += "," + std::to_string(m.a) + "," + std::to_string(m.b) + "]}";
                break;
            case Mark::row:
                out += "{\"row\":[" + std::to_string(m.a) + "," + std::to_string(m.b) + "]}";
                break;
            case Mark::call:
                out += "{\"call\":" + std::to_string(m.a) + "}";
                break;
            case Mark::vertex:
                out += "{\"vertex\":" + std::to_string(m.a) + "}";
                break;
            case Mark::step:
                out += "{\"step\":" + std::to_string(m.a) + "}";
                break;
            case Mark::result:
                out += "{\"result\":" + std::to_string(m.a) + "}";
                break;
        }
    }
    out += ']';
}

void put_trace(std::string& out, const Trace& t) {
    out += "{\"ok\":true,\"program\":";
    put_text(out, t.deliverable);
    out += ",\"total\":" + std::to_string(t.reported) + ",\"sent\":" + std::to_string(t.sent) + ",\"events\":[";
    for (std::size_t k = 0; k < t.events.size(); ++k) {
        if (k) out += ',';
        put_event(out, t.events[k]);
    }
    out += "]}";
}

bool read_or_answer(const char* bytes, int length, Trace& trace) {
    std::string error;
    if (exercise_check::trace_file::read(std::string(bytes, static_cast<std::size_t>(length)), trace, error)) return true;
    answer = "{\"ok\":false,\"error\":";
    put_text(answer, error);
    answer += "}";
    return false;
}

}  // namespace

extern "C" {

// The trace in `bytes`: {"ok":true,"program","total","sent","events":[...]},
// or {"ok":false,"error":"line 12: ..."}.
EMSCRIPTEN_KEEPALIVE const char* trace_read_json(const char* bytes, int length) {
    Trace trace;
    if (read_or_answer(bytes, length, trace)) {
        answer.clear();
        put_trace(answer, trace);
    }
    return answer.c_str();
}

// Where the learner's trace first parts from the collection's:
// {"ok":true,"notes":[...],"step":"...","compared":true,"collection":{"line",
// "last","marks"},"yours":{...}}: per side the line in its trace of the event
// at the parting (0: none; then the side stands at `last`, the last event of
// the round that parts) and what differs there; {"ok":false,"error":"line 3:
// ..."} when a trace cannot be read.
EMSCRIPTEN_KEEPALIVE const char* trace_compare_json(const char* deliverable, const char* collection_bytes,
                                                    int collection_length, const char* yours_bytes, int yours_length) {
    Trace collection, yours;
    if (!read_or_answer(collection_bytes, collection_length, collection)) return answer.c_str();
    if (!read_or_answer(yours_bytes, yours_length, yours)) return answer.c_str();
    const exercise_check::trace_compare::Parting parting =
        exercise_check::trace_compare::compare(deliverable, collection, yours);
    answer = "{\"ok\":true,\"notes\":[";
    for (std::size_t k = 0; k < parting.notes.size(); ++k) {
        if (k) answer += ',';
        put_text(answer, parting.notes[k]);
    }
    answer += "],\"step\":";
    put_text(answer, parting.step);
    answer += std::string(",\"compared\":") + (parting.compared ? "true" : "false");
    answer += ",\"collection\":{\"line\":" + std::to_string(parting.collection_line) +
              ",\"last\":" + std::to_string(parting.collection_last) + ",\"marks\":";
    put_marks(answer, parting.collection_marks);
    answer += "},\"yours\":{\"line\":" + std::to_string(parting.yours_line) +
              ",\"last\":" + std::to_string(parting.yours_last) + ",\"marks\":";
    put_marks(answer, parting.yours_marks);
    answer += "}}";
    return answer.c_str();
}

}  // extern "C"
