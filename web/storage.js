// What the page keeps between visits. The player's files (weapon, haste,
// profile and inventory files, as their bytes) are kept in IndexedDB, in the
// database "hiltmark", store "files", by kind; the choices of the form and the
// career reference are kept in localStorage. Nothing leaves the browser.

const databaseName = 'hiltmark';
const storeName = 'files';

function open() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(databaseName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(storeName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function inStore(mode, work) {
  const db = await open();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction(storeName, mode);
      const request = work(transaction.objectStore(storeName));
      transaction.oncomplete = () => resolve(request?.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

// file: {name, bytes (Uint8Array)}.
export function keepFile(kind, file) {
  return inStore('readwrite', (store) => store.put(file, kind));
}

export function forgetFile(kind) {
  return inStore('readwrite', (store) => store.delete(kind));
}

// Every kept file: {kind: {name, bytes}}.
export async function keptFiles() {
  const kinds = await inStore('readonly', (store) => store.getAllKeys());
  const files = await inStore('readonly', (store) => store.getAll());
  const kept = {};
  kinds.forEach((kind, i) => { kept[kind] = files[i]; });
  return kept;
}

const settingsKey = 'hiltmark.settings';

export function loadSettings() {
  try {
    return JSON.parse(localStorage.getItem(settingsKey)) ?? {};
  } catch {
    return {};
  }
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(settingsKey, JSON.stringify(settings));
  } catch {
    // Storage full or turned off: the page works on without keeping them.
  }
}
