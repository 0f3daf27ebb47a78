// The runner of the practice page, where the judge is a WebAssembly module in
// a worker and a run is no process: each run is handed to the host, the
// JavaScript that loaded the module (Module.runCommand), which runs the
// collection's program (traced or not) in a worker of its own or the learner's
// solution through the learner's runtime, and answers with a promise. The
// module waits for it asynchronously (Asyncify): the page has no cross-origin
// isolation, so nothing here may block on shared memory, and nothing here
// starts a thread.
//
// The host answers { status, stdout (bytes), stderr, timedOut, outputCut,
// memoryExceeded, runtimeError, trace, cpuMs, wallMs, startError }; a run
// asked for with `trace` gets the trace it reported written to the file that
// EXERCISE_TRACE_FILE names, as a native run writes it. Processor time is not
// measured there: every figure is one of wall time.

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/system/process.h"

namespace exercise_check {
namespace {

// Hands the run to the host and keeps its answer as Module.lastRun.
EM_ASYNC_JS(void, web_run, (const char* request, int request_length, const char* input, int input_length), {
    const asked = JSON.parse(UTF8ToString(request, request_length));
    const bytes = HEAPU8.slice(input, input + input_length);
    let answer;
    try {
        answer = await Module['runCommand'](asked, bytes);
    } catch (error) {
        answer = { startError: String((error && error.message) || error) };
    }
    Module['lastRun'] = answer || {};
});

// A number or a switch of the answer (0 when it is absent).
EM_JS(double, web_run_number, (const char* key), {
    const value = Module['lastRun'][UTF8ToString(key)];
    return typeof value === 'number' && isFinite(value) ? value : value ? 1 : 0;
});

EM_JS(int, web_run_has, (const char* key), {
    return typeof Module['lastRun'][UTF8ToString(key)] === 'number' ? 1 : 0;
});

// The bytes of a text or byte field of the answer (a string is taken as UTF-8).
EM_JS(int, web_run_size, (const char* key), {
    const name = UTF8ToString(key);
    let value = Module['lastRun'][name];
    if (value === null || value === undefined) return 0;
    if (typeof value === 'string') value = new TextEncoder().encode(value);
    if (!(value instanceof Uint8Array)) value = new Uint8Array(value);
    Module['lastRun'][name] = value;
    return value.length;
});

EM_JS(void, web_run_copy, (const char* key, char* into), {
    HEAPU8.set(Module['lastRun'][UTF8ToString(key)], into);
});

std::string field_bytes(const char* key, std::size_t most) {
    const std::size_t size = static_cast<std::size_t>(web_run_size(key));
    if (size == 0) return "";
    std::string bytes(size, '\0');
    web_run_copy(key, &bytes[0]);
    if (bytes.size() > most) bytes.resize(most);
    return bytes;
}

std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::chrono::nanoseconds from_ms(double ms) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ms > 0 ? ms * 1e6 : 0));
}

}  // namespace

Outcome run_command(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                    const Environment& environment) {
    std::string trace_file;
    for (const auto& [name, value] : environment)
        if (name == "EXERCISE_TRACE_FILE") trace_file = value;
    // The page measures wall time only: the limit of a run is its processor-time
    // limit where it has one (the learner's --time-limit), else its wall limit.
    const auto time_limit = limits.cpu.count() > 0 ? limits.cpu : limits.wall;
    std::string request = "{\"argv\":[";
    for (std::size_t k = 0; k < argv.size(); ++k) request += (k ? "," : "") + json_text(argv[k]);
    request += "],\"timeLimitMs\":" + std::to_string(time_limit.count()) +
               ",\"outputCap\":" + std::to_string(limits.output_cap) +
               ",\"traced\":" + (trace_file.empty() ? "false" : "true") + "}";
    web_run(request.data(), static_cast<int>(request.size()), input.data(), static_cast<int>(input.size()));

    Outcome o;
    o.start_error = field_bytes("startError", kErrorBytes);
    if (!o.start_error.empty()) return o;
    o.exit_status = static_cast<int>(web_run_number("status"));
    o.out = field_bytes("stdout", limits.output_cap ? limits.output_cap : std::string().max_size());
    o.err = field_bytes("stderr", kErrorBytes);
    o.timed_out = web_run_number("timedOut") != 0;
    o.output_capped = web_run_number("outputCut") != 0;
    o.memory_exceeded = web_run_number("memoryExceeded") != 0;
    o.fault = field_bytes("runtimeError", 1000);
    // The program's own time where the runtime tells it (cpuMs: from its start to its end, which a
    // browser measures in wall time too), else the time from the request to the answer.
    o.elapsed = from_ms(web_run_number(web_run_has("cpuMs") ? "cpuMs" : "wallMs"));
    o.cpu = o.elapsed;
    o.cpu_measured = false;
    if (!trace_file.empty()) {
        // The file a native run would have written, cut where a file-size limit cuts it.
        std::string trace = field_bytes("trace", limits.file_size ? limits.file_size : std::string().max_size());
        if (std::FILE* file = std::fopen(trace_file.c_str(), "wb")) {
            if (!trace.empty()) std::fwrite(trace.data(), 1, trace.size(), file);
            std::fclose(file);
        }
    }
    return o;
}

// The page stops a check by ending the judge's worker: nothing is left to end.
void prepare_runs() {}

int interruption() { return 0; }

std::string interruption_name(int interruption) { return "signal " + std::to_string(interruption); }

void end_by_interruption(int interruption) { std::exit(128 + interruption); }

std::string signal_name(int signal) { return "signal " + std::to_string(signal); }

// The page's runtimes fix a solution's stack: 8 MiB for a compiled one, the
// interpreter's own for Python.
std::string stack_note() {
    return "in the page a solution's stack is its runtime's own (8 MiB for C++, the interpreter's for Python), not as "
           "large as the memory limit as natively";
}

}  // namespace exercise_check
