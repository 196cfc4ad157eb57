// The page's way to the core: requests to a worker that holds the module.
// Every figure the page shows comes from these answers.
//
// One worker answers the quick calls (rating, career, the selectors' lists);
// long work gets a worker of its own, so that Cancel can end it at once
// without losing the quick one.

let nextId = 1;

class CoreWorker {
  constructor() {
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    this.pending = new Map();
    this.sent = new Map(); // the files this worker has, by path
    this.worker.onmessage = ({ data }) => {
      const call = this.pending.get(data.id);
      if (!call) return;
      if (data.progress) {
        call.onProgress?.(data.progress);
        return;
      }
      this.pending.delete(data.id);
      if (data.error) call.reject(new Error(data.error));
      else call.resolve(data.answer);
    };
    this.worker.onerror = (event) => {
      for (const call of this.pending.values()) call.reject(new Error(event.message));
      this.pending.clear();
    };
  }

  call(op, request, files, onProgress) {
    const changed = {};
    for (const [path, bytes] of files) {
      if (this.sent.get(path) !== bytes) {
        changed[path] = bytes;
        this.sent.set(path, bytes);
      }
    }
    for (const path of [...this.sent.keys()]) {
      if (!files.has(path)) {
        changed[path] = null;
        this.sent.delete(path);
      }
    }
    const id = nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, op, request, files: changed });
    });
  }

  end() {
    this.worker.terminate();
    for (const call of this.pending.values()) call.reject(new CancelledError());
    this.pending.clear();
  }
}

export class CancelledError extends Error {
  constructor() {
    super('Cancelled');
    this.name = 'CancelledError';
  }
}

export class Core {
  // files: a function giving the Map of path to bytes the calls need.
  constructor(files) {
    this.files = files;
    this.quick = new CoreWorker();
    this.long = null;
  }

  // The command line's answer {code, out, err} for these arguments.
  run(args) {
    return this.quick.call('run', { args }, this.files());
  }

  // The selectors' lists for the character and data file options.
  offered(args) {
    return this.quick.call('offered', { args }, this.files());
  }

  // The same as run, in the long work's worker; cancel() ends it.
  runLong(args, onProgress, extraFiles = new Map()) {
    this.cancel();
    this.long = new CoreWorker();
    const files = new Map([...this.files(), ...extraFiles]);
    const worker = this.long;
    return worker.call('run', { args }, files, onProgress).finally(() => {
      if (this.long === worker) {
        this.long.end();
        this.long = null;
      }
    });
  }

  cancel() {
    if (this.long) {
      this.long.end();
      this.long = null;
    }
  }

  // For the benchmark page: the call repeated, timed in the worker.
  repeat(args, times) {
    return this.quick.call('repeat', { call: { args }, times }, this.files());
  }
}
