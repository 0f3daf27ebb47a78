// Standard input and output of a program built for WebAssembly, as raw bytes.
//
// These replace the runtime's own calls, which decode standard input as UTF-8
// text and hold standard output back until a line ends. The host hands the
// bytes of standard input over as Module.stdinBytes (a Uint8Array, read from
// the start, all of it there before main runs) and takes every write at once
// as Module.writeBytes(fd, bytes), which returns 0 or the WASI error number
// of a failed write; the program's own checks then see the failure as they
// would on a native build. pre.js wires both for Node; the page's worker
// passes its own.
//
// Pointers are read unsigned (>>> 0), since memory may grow past 2 GiB.
mergeInto(LibraryManager.library, {
  fd_write__sig: 'iiiii',
  fd_write: function (fd, iov, iovcnt, pnum) {
    var total = 0;
    for (var i = 0; i < iovcnt; i++) total += HEAPU32[((iov >>> 0) >>> 2) + 2 * i + 1];
    var bytes = new Uint8Array(total);
    for (var i = 0, at = 0; i < iovcnt; i++) {
      var base = HEAPU32[((iov >>> 0) >>> 2) + 2 * i], length = HEAPU32[((iov >>> 0) >>> 2) + 2 * i + 1];
      bytes.set(HEAPU8.subarray(base, base + length), at);
      at += length;
    }
    var error = total ? Module['writeBytes'](fd, bytes) : 0;
    HEAPU32[(pnum >>> 0) >>> 2] = error ? 0 : total;
    return error;
  },

  fd_read__sig: 'iiiii',
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) return 8;  // EBADF: nothing else is open for reading
    var input = Module['stdinBytes'] || new Uint8Array(0);
    var from = Module['stdinOffset'] || 0, taken = 0, end = input.length;
    if (Module['stdinLines']) {
      var lineEnd = input.indexOf(10, from);
      if (lineEnd >= 0) end = lineEnd + 1;
    }
    for (var i = 0; i < iovcnt && from + taken < end; i++) {
      var base = HEAPU32[((iov >>> 0) >>> 2) + 2 * i], length = HEAPU32[((iov >>> 0) >>> 2) + 2 * i + 1];
      var chunk = input.subarray(from + taken, Math.min(end, from + taken + length));
      HEAPU8.set(chunk, base);
      taken += chunk.length;
    }
    Module['stdinOffset'] = from + taken;
    HEAPU32[(pnum >>> 0) >>> 2] = taken;
    if (Module['onStdinRead']) Module['onStdinRead'](from, taken);
    return 0;
  },

  fd_close__sig: 'ii',
  fd_close: function (fd) { return 0; },

  // Standard input and output are streams: no position to move.
  fd_seek: function (fd, offset_low, offset_high, whence, newOffset) { return 70; },  // ESPIPE
});
