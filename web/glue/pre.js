// Runs before the runtime starts. Under Node (`node <deliverable>.js < input`)
// it reads the whole of standard input as bytes, passes every write straight
// to file descriptor 1 or 2, hands the runtime the .wasm file that lies beside
// this script (the runtime's own loader would try fetch() on a file path,
// which Node refuses) and ends the process with the program's status. In the
// page's worker the host sets Module.stdinBytes and Module.writeBytes itself,
// and this does nothing.
(function () {
  var inNode = typeof process == 'object' && typeof process.versions == 'object' &&
               typeof process.versions.node == 'string' && typeof importScripts != 'function';
  if (!inNode || Module['writeBytes']) return;
  var fs = require('fs');

  function readAll(fd) {
    var parts = [], size = 0, buffer = Buffer.alloc(1 << 16);
    for (;;) {
      var got = 0;
      try {
        got = fs.readSync(fd, buffer, 0, buffer.length, null);
      } catch (e) {
        if (e.code === 'EAGAIN') { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10); continue; }
        if (e.code === 'EOF' || e.code === 'EBADF') break;
        throw e;
      }
      if (got === 0) break;
      parts.push(Buffer.from(buffer.subarray(0, got)));
      size += got;
    }
    return new Uint8Array(Buffer.concat(parts, size));
  }

  // WASI numbers of the errors a write to a file, pipe or terminal can meet.
  var writeErrors = { EBADF: 8, EFBIG: 22, EIO: 29, ENOSPC: 51, EPIPE: 64, EDQUOT: 19 };

  Module['stdinBytes'] = readAll(0);
  Module['writeBytes'] = function (fd, bytes) {
    for (var at = 0; at < bytes.length;) {
      try {
        at += fs.writeSync(fd, bytes, at, bytes.length - at);
      } catch (e) {
        if (e.code === 'EAGAIN') { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1); continue; }
        return writeErrors[e.code] || 29;
      }
    }
    return 0;
  };
  Module['wasmBinary'] = fs.readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module['printErr'] = function (text) { Module['writeBytes'](2, Buffer.from(text + '\n')); };
  // A run that ends in anything but exit() or a return from main (an abort, an
  // exhausted engine stack) has crashed: its status is that of a native abort.
  Module['quit'] = function (status, thrown) {
    if (thrown && thrown.name !== 'ExitStatus') {
      Module['printErr'](String(thrown && thrown.stack || thrown));
      status = 134;
    }
    process.exit(status);
  };
})();
