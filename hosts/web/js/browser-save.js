// The page's side of Wyrmwing's saves: the game's rows kept in IndexedDB.
//
//   WyrmwingSave.open(name) -> Promise of a save (it always resolves; nothing here rejects)
//     Opens the IndexedDB database `name` ("wyrmwing"), object store "fields" with keyPath "key",
//     and reads every row, so the game has them before its first frame. The host hands the save to
//     the game as Module.wyrmwingSave before the game starts.
//   save.rows() -> [{key, type, value}, ...], the rows as read at open:
//     type "int"    value: decimal text (all 64 bits; a JavaScript number holds 53)
//     type "bool"   value: true or false
//     type "string" value: the text
//   save.commit(rows) -> boolean, synchronous: starts ONE readwrite transaction putting every row of
//     the batch, so the batch is kept whole or not at all (a closed tab loses at most the batch in
//     flight). false when the save keeps nothing or the transaction could not start; the game then
//     keeps the batch and hands it over again with the next.
//   save.state() -> "kept" | "failing" | "in-use" | "unavailable"
//     "failing":     the last transaction failed (quota, I/O); its rows go again with the next commit
//                    while the tab lives
//     "in-use":      another tab of this site owns the save; this one shows it and never writes
//     "unavailable": no IndexedDB here, or it refused to open or read; the game plays, and says
//                    progress cannot be kept
//
// One tab owns the save: it holds the Web Lock "wyrmwing-save" for as long as the page lives. Where
// the browser has no Web Locks every tab writes (each batch is still whole). The page asks once for
// persistent storage, best effort.
"use strict";

var WyrmwingSave = (() => {
  const FIELDS = "fields";
  const LOCK = "wyrmwing-save";

  // Resolves true when this tab owns the save, false when another does, null when it cannot tell.
  function takeLock() {
    if (typeof navigator === "undefined" || !navigator.locks) return Promise.resolve(null);
    return new Promise((resolve) => {
      navigator.locks
        .request(LOCK, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          // Held until the page goes away.
          return lock ? new Promise(() => {}) : undefined;
        })
        .catch(() => resolve(null));
    });
  }

  // Resolves the database, or null when there is none to be had.
  function openDatabase(name) {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(name, 1);
      } catch (error) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(FIELDS)) db.createObjectStore(FIELDS, { keyPath: "key" });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault();
        resolve(null);
      };
    });
  }

  // Resolves every row, or null when they cannot be read.
  function readRows(db) {
    return new Promise((resolve) => {
      try {
        const request = db.transaction(FIELDS, "readonly").objectStore(FIELDS).getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = (event) => {
          event.preventDefault();
          resolve(null);
        };
      } catch (error) {
        resolve(null);
      }
    });
  }

  function unavailable(why) {
    console.warn(`save: progress cannot be kept in this browser (${why})`);
    return { rows: () => [], commit: () => false, state: () => "unavailable" };
  }

  async function open(name) {
    const owned = await takeLock();
    if (typeof indexedDB === "undefined" || !indexedDB) return unavailable("no IndexedDB");
    const db = await openDatabase(name);
    if (!db) return unavailable("IndexedDB refused to open");
    const saved = await readRows(db);
    // A save that cannot be read is never written over: the game would take it for a first start.
    if (!saved) return unavailable("the save cannot be read");
    if (owned === false) console.warn("save: another tab owns the save; this one keeps nothing");
    else if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

    let state = owned === false ? "in-use" : "kept";
    let sequence = 0;
    const lastWrite = new Map();  // key -> the sequence number of the latest transaction that puts it
    const retry = new Map();      // key -> a row whose transaction failed, put by no later one

    function failed(batch, number, why) {
      console.warn(`save: a batch of ${batch.length} rows was not kept (${why}); it goes with the next`);
      for (const row of batch) if (lastWrite.get(row.key) === number) retry.set(row.key, row);
      state = "failing";
    }

    function commit(rows) {
      if (state === "in-use" || !Array.isArray(rows)) return false;
      const batch = new Map(retry);
      for (const row of rows) batch.set(row.key, row);
      const number = ++sequence;
      let transaction;
      try {
        transaction = db.transaction(FIELDS, "readwrite");
        const fields = transaction.objectStore(FIELDS);
        for (const row of batch.values()) fields.put(row);
      } catch (error) {
        // Nothing of it was put; the game hands the rows over again.
        try {
          if (transaction) transaction.abort();
        } catch (ignored) {
          // It ended already.
        }
        console.warn(`save: a batch could not start (${error.name})`);
        state = "failing";
        return false;
      }
      const sent = [...batch.values()];
      for (const row of sent) lastWrite.set(row.key, number);
      retry.clear();
      transaction.oncomplete = () => {
        if (retry.size === 0) state = "kept";
      };
      transaction.onabort = () => {
        const error = transaction.error;
        failed(sent, number, error ? error.name : "aborted");
      };
      return true;
    }

    return { rows: () => saved.slice(), commit, state: () => state };
  }

  return { open };
})();
