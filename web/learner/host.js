// host: what the learner's runtimes need from where they run, the same in a
// browser (the page, or a worker of the page) and in Node (the tests, through
// worker_threads): starting a module worker, the port a worker talks through,
// and reading a file of the site, which in Node may be a file: URL.

const inNode = typeof process === 'object' && typeof process.versions?.node === 'string' &&
  typeof globalThis.WorkerGlobalScope === 'undefined';

// A module worker running `url` (a URL object), as { post, onMessage, onError,
// terminate }: onMessage(fn) calls fn with each message's data, onError(fn)
// with a one-line reason when the worker fails outside of its own handlers.
export async function startWorker(url) {
  if (!inNode) {
    const worker = new Worker(url, { type: 'module' });
    return {
      post: (message, transfer = []) => worker.postMessage(message, transfer),
      onMessage: (fn) => { worker.onmessage = (event) => fn(event.data); },
      onError: (fn) => {
        worker.onerror = (event) => { event.preventDefault?.(); fn(event.message || 'the worker failed to start'); };
        worker.onmessageerror = () => fn('a message from the worker could not be read');
      },
      terminate: () => worker.terminate(),
    };
  }
  const { Worker: NodeWorker } = await import('node:worker_threads');
  const worker = new NodeWorker(url);
  worker.unref();
  return {
    post: (message, transfer = []) => worker.postMessage(message, transfer),
    onMessage: (fn) => worker.on('message', fn),
    onError: (fn) => {
      worker.on('error', (error) => fn(error?.message || String(error)));
      worker.on('exit', (code) => fn(`the worker exited (${code})`));
    },
    terminate: () => { worker.removeAllListeners('exit'); worker.terminate(); },
  };
}

// Inside a worker: the port to the runner, as { post, onMessage }.
export async function workerPort() {
  if (!inNode) {
    return {
      post: (message, transfer = []) => self.postMessage(message, transfer),
      onMessage: (fn) => { self.onmessage = (event) => fn(event.data); },
    };
  }
  const { parentPort } = await import('node:worker_threads');
  return {
    post: (message, transfer = []) => parentPort.postMessage(message, transfer),
    onMessage: (fn) => parentPort.on('message', fn),
  };
}

// The bytes of the file at `url` (a string or URL), or null when there is none.
export async function readBytes(url) {
  url = new URL(url);
  if (url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    try {
      return new Uint8Array(await readFile(url));
    } catch {
      return null;
    }
  }
  const response = await fetch(url, { credentials: 'same-origin' });
  return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

// Whether the site holds the file at `url`, without fetching its body.
export async function exists(url) {
  url = new URL(url);
  if (url.protocol === 'file:') {
    const { access } = await import('node:fs/promises');
    try {
      await access(url);
      return true;
    } catch {
      return false;
    }
  }
  try {
    const response = await fetch(url, { method: 'HEAD', credentials: 'same-origin' });
    return response.ok;
  } catch {
    return false;
  }
}

// A path for Node's own loaders where `url` is a file: URL, else the URL's text.
export async function localPath(url) {
  url = new URL(url);
  if (url.protocol !== 'file:') return url.href;
  const { fileURLToPath } = await import('node:url');
  const path = fileURLToPath(url);
  return url.href.endsWith('/') && !path.endsWith('/') ? path + '/' : path;
}
