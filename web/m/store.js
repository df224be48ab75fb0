// What the page keeps on the phone (IndexedDB): the draft of the form, and the
// reports waiting to be sent with their photos. Never a session token.
const DB_NAME = "ncrdesk-m";
const DB_VERSION = 1;

let opened = null;

function open() {
  if (!opened) {
    opened = new Promise((resolve, reject) => {
      const request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains("draft")) db.createObjectStore("draft");
        if (!db.objectStoreNames.contains("queue")) db.createObjectStore("queue", { keyPath: "key" });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  return opened;
}

async function run(storeName, mode, work) {
  const db = await open();
  return new Promise((resolve, reject) => {
    const tx = db.transaction(storeName, mode);
    const result = work(tx.objectStore(storeName));
    tx.oncomplete = () => resolve(result && "result" in result ? result.result : undefined);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new Error("aborted"));
  });
}

export const draftStore = {
  load: () => run("draft", "readonly", (s) => s.get("current")),
  save: (draft) => run("draft", "readwrite", (s) => s.put(draft, "current")),
  clear: () => run("draft", "readwrite", (s) => s.delete("current")),
};

export const queueStore = {
  all: async () => {
    const items = (await run("queue", "readonly", (s) => s.getAll())) || [];
    return items.sort((a, b) => a.queuedAt - b.queuedAt);
  },
  put: (item) => run("queue", "readwrite", (s) => s.put(item)),
  remove: (key) => run("queue", "readwrite", (s) => s.delete(key)),
};
