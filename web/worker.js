// worker: one run of one program. The page starts a fresh worker for every run
// and ends it with terminate(), so a run that never ends costs the page nothing.
//
// The page posts { script, module, input, lines, trace }: the URL of the
// program's runtime script (bin/<deliverable>.js, or bin/trace/<deliverable>.js
// for the traced build), its compiled WebAssembly.Module, the bytes of standard
// input (an ArrayBuffer), and two switches. The worker answers with
//   { kind: 'write', fd, bytes }      for every write of the program, as it
//                                     happens, so what was written before a
//                                     stop stays with the page;
//   { kind: 'reads', reads }          given `lines`: the reads of standard input
//                                     since the last message, each handed at
//                                     most one line as a terminal would, as
//                                     [from, length, written]: the bytes
//                                     input[from, from + length) and how many
//                                     bytes the program had written (both
//                                     streams) before. Posted before the next
//                                     write and before the end, so that the
//                                     order of reads and writes is kept while a
//                                     program reading many lines costs the page
//                                     few messages;
//   { kind: 'trace', text }           given `trace`, for every batch of events
//                                     the traced build reports (Module.traceBatch);
//   { kind: 'end', status, ms, crash } once: the exit status, the time from the
//                                     start of main to the end, and for a run
//                                     that crashed (status 134) the reason.
'use strict';

self.onmessage = (event) => {
  const { script, module, input, lines, trace } = event.data;
  let started = 0;
  let written = 0;
  let reads = [];
  let ended = false;

  function postReads() {
    if (reads.length) postMessage({ kind: 'reads', reads });
    reads = [];
  }

  function end(status, crash) {
    if (ended) return;
    ended = true;
    postReads();
    postMessage({ kind: 'end', status, ms: performance.now() - started, crash });
  }

  self.Module = {
    stdinBytes: new Uint8Array(input),
    stdinLines: Boolean(lines),
    onStdinRead(from, length) {
      reads.push([from, length, written]);
    },
    writeBytes(fd, bytes) {
      postReads();
      written += bytes.length;
      postMessage({ kind: 'write', fd, bytes }, [bytes.buffer]);
      return 0;
    },
    printErr(text) {
      const bytes = new TextEncoder().encode(text + '\n');
      postReads();
      written += bytes.length;
      postMessage({ kind: 'write', fd: 2, bytes }, [bytes.buffer]);
    },
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then(
        (instance) => receive(instance),
        (error) => end(134, 'the program could not be started: ' + error));
      return {};
    },
    preRun: [() => { started = performance.now(); }],
    // exit() and the return from main arrive here with an ExitStatus, which is
    // thrown on so that the runtime unwinds; anything else (an abort, the
    // engine's stack exhausted) is a crash.
    quit(status, thrown) {
      if (thrown && thrown.name === 'ExitStatus') {
        end(status);
        throw thrown;
      }
      end(134, String((thrown && thrown.message) || thrown));
    },
  };
  if (trace) self.Module.traceBatch = (text) => { postMessage({ kind: 'trace', text: String(text) }); };
  if (!lines) delete self.Module.onStdinRead;
  self.onerror = (message) => end(134, String(message));

  importScripts(script);
};
