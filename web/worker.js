// worker: one run of one program. The page starts a fresh worker for every run
// and ends it with terminate(), so a run that never ends costs the page nothing.
//
// The page posts { script, module, input, lines, trace }: the URL of the
// program's runtime script (bin/<deliverable>.js, or bin/trace/<deliverable>.js
// for the traced build), its compiled WebAssembly.Module, the bytes of standard
// input (an ArrayBuffer), and two switches. The worker answers with
//   { kind: 'output', items }         the program's writes and reads in the
//                                     order they happened: [1 or 2, bytes] for
//                                     what it wrote to that stream (successive
//                                     writes to one stream joined), and, given
//                                     `lines`, [0, reads] for its reads of
//                                     standard input, each handed at most one
//                                     line as a terminal would, as
//                                     [from, length, written]: the bytes
//                                     input[from, from + length) and how many
//                                     bytes the program had written (both
//                                     streams) before;
//   { kind: 'trace', text }           given `trace`, for every batch of events
//                                     the traced build reports (Module.traceBatch);
//   { kind: 'end', status, ms, crash } once: the exit status, the time from the
//                                     start of main to the end, and for a run
//                                     that crashed (status 134) the reason.
//
// Output is posted at a write once 64 KiB have gathered or 16 ms have passed
// since the last post, and at the end: a million short lines cost the page a
// few hundred messages, not a million. A read of standard input posts what is
// pending too, so that a dialogue's prompt shows before the program goes on
// (as a terminal shows it), as long as such posts average at most one a
// millisecond after the first 64: a program that reads a line and writes one,
// a hundred thousand times, is then batched like the rest. A run ended from
// outside (Stop, the time limit) loses what it wrote since the last post, at
// most 16 ms of its writing.
'use strict';

const POST_BYTES = 1 << 16;
const POST_MS = 16;
const READ_POSTS_FREE = 64;

self.onmessage = (event) => {
  const { script, module, input, lines, trace } = event.data;
  let started = 0;
  let written = 0;
  let ended = false;

  // What is not yet posted: `items` in order, the last of them possibly still
  // open as `pieces` of one stream, `reads` not yet closed into an item.
  let items = [], transfer = [], pieces = [], piecesFd = 0, piecesBytes = 0, reads = null;
  let gathered = 0, lastPost = -Infinity, readPosts = 0;

  function closePieces() {
    if (!pieces.length) return;
    let bytes = pieces[0];
    if (pieces.length > 1) {
      bytes = new Uint8Array(piecesBytes);
      let at = 0;
      for (const piece of pieces) { bytes.set(piece, at); at += piece.length; }
    }
    items.push([piecesFd, bytes]);
    transfer.push(bytes.buffer);
    pieces = [];
    piecesBytes = 0;
  }

  function post() {
    closePieces();
    reads = null;
    if (items.length) postMessage({ kind: 'output', items }, transfer);
    items = [];
    transfer = [];
    gathered = 0;
    lastPost = performance.now();
  }

  function write(fd, bytes) {
    reads = null;
    if (pieces.length && piecesFd !== fd) closePieces();
    piecesFd = fd;
    pieces.push(bytes);
    piecesBytes += bytes.length;
    written += bytes.length;
    gathered += bytes.length;
    if (gathered >= POST_BYTES || performance.now() - lastPost >= POST_MS) post();
  }

  function end(status, crash) {
    if (ended) return;
    ended = true;
    post();
    postMessage({ kind: 'end', status, ms: performance.now() - started, crash });
  }

  self.Module = {
    stdinBytes: new Uint8Array(input),
    stdinLines: Boolean(lines),
    onStdinRead(from, length) {
      if (lines) {
        if (!reads) {
          closePieces();
          reads = [];
          items.push([0, reads]);
        }
        reads.push([from, length, written]);
      }
      if (gathered && readPosts < READ_POSTS_FREE + (performance.now() - started)) {
        readPosts += 1;
        post();
      }
    },
    writeBytes(fd, bytes) {
      write(fd, bytes);
      return 0;
    },
    printErr(text) {
      write(2, new TextEncoder().encode(text + '\n'));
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
  self.onerror = (message) => end(134, String(message));

  importScripts(script);
};
