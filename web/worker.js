// The core in a Web Worker: loads the module once, keeps the page's files in
// its file system, and answers the page's requests one at a time. Long work
// (the finder over a large file, the comparison with a log) runs in a worker
// of its own, which the page ends on Cancel.
import createHiltmark from './hiltmark.js';

// Every path the page gives is absolute but a log's, which is named as the
// player's file is, in /logs.
const modulePromise = createHiltmark().then((core) => {
  core.FS.mkdirTree('/logs');
  core.FS.chdir('/logs');
  return core;
});

function writeFiles(core, files) {
  for (const [path, bytes] of Object.entries(files)) {
    const folder = path.slice(0, path.lastIndexOf('/'));
    if (folder) core.FS.mkdirTree(folder);
    if (bytes === null) {
      try { core.FS.unlink(path); } catch { /* not there */ }
    } else {
      core.FS.writeFile(path, bytes);
    }
  }
}

self.onmessage = async ({ data }) => {
  const { id, op, files, request } = data;
  try {
    const core = await modulePromise;
    if (files) writeFiles(core, files);
    let answer = null;
    if (['run', 'offered', 'profile_stored', 'profile_text'].includes(op)) {
      self.postMessage({ id, progress: 'started' });
      const started = performance.now();
      const text = core.ccall(`hiltmark_${op}`, 'string', ['string'], [JSON.stringify(request)]);
      answer = JSON.parse(text);
      answer.milliseconds = performance.now() - started;
    } else if (op === 'repeat') {
      // For the benchmark page: the same call many times, timed here.
      const text = JSON.stringify(request.call);
      const started = performance.now();
      for (let i = 0; i < request.times; i++) core.ccall('hiltmark_run', 'string', ['string'], [text]);
      answer = { milliseconds: performance.now() - started, times: request.times };
    }
    self.postMessage({ id, answer });
  } catch (error) {
    self.postMessage({ id, error: String(error?.message ?? error) });
  }
};
