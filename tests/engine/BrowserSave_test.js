// The page side of the browser store (hosts/web/js/browser-save.js) against a stand-in IndexedDB
// and Web Locks: each tab is a script context of its own over one origin's databases and locks.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const vm = require("node:vm");

const SCRIPT = fs.readFileSync(path.join(__dirname, "../../hosts/web/js/browser-save.js"), "utf8");

// One origin: its databases (name -> Map of object stores) and the locks its tabs hold.
function makeOrigin() {
  return { databases: new Map(), locks: new Set(), transactions: 0, failNext: 0, refuseOpen: false, refuseRead: false, persists: 0 };
}

const later = (fn) => setTimeout(fn, 0);
const settle = () => new Promise((resolve) => setTimeout(resolve, 5));

function fakeIndexedDB(origin) {
  function transaction(stores, names, mode) {
    const puts = [];
    const tx = { error: null, oncomplete: null, onabort: null, aborted: false };
    if (mode === "readwrite") origin.transactions += 1;
    tx.abort = () => {
      tx.aborted = true;
    };
    tx.objectStore = (name) => {
      if (!stores.has(name)) throw Object.assign(new Error("no store"), { name: "NotFoundError" });
      const rows = stores.get(name);
      return {
        put(row) {
          if (typeof row.key !== "string") throw Object.assign(new Error("no key"), { name: "DataError" });
          puts.push(structuredClone(row));
        },
        getAll() {
          const request = {};
          later(() => {
            if (origin.refuseRead) {
              request.onerror({ preventDefault() {} });
              return;
            }
            request.result = [...rows.values()].map((row) => structuredClone(row));
            request.onsuccess();
          });
          return request;
        },
      };
    };
    // Transactions finish in the order they began, each whole or not at all.
    later(() => {
      if (tx.aborted) return;
      if (mode === "readwrite" && origin.failNext > 0) {
        origin.failNext -= 1;
        tx.error = { name: "QuotaExceededError" };
        if (tx.onabort) tx.onabort();
        return;
      }
      for (const row of puts) stores.get(names).set(row.key, row);
      if (tx.oncomplete) tx.oncomplete();
    });
    return tx;
  }
  return {
    open(name) {
      const request = {};
      later(() => {
        if (origin.refuseOpen) {
          request.onerror({ preventDefault() {} });
          return;
        }
        const fresh = !origin.databases.has(name);
        if (fresh) origin.databases.set(name, new Map());
        const stores = origin.databases.get(name);
        const db = {
          objectStoreNames: { contains: (store) => stores.has(store) },
          createObjectStore: (store) => stores.set(store, new Map()),
          transaction: (store, mode) => transaction(stores, store, mode),
        };
        request.result = db;
        if (fresh) request.onupgradeneeded();
        request.onsuccess();
      });
      return request;
    },
  };
}

// A tab of the origin, with what the browser offers it.
function openTab(origin, { indexedDB = true, locks = true } = {}) {
  const navigator = {
    storage: { persist: () => ((origin.persists += 1), Promise.resolve(true)) },
  };
  if (locks) {
    navigator.locks = {
      request(name, options, callback) {
        assert.equal(options.ifAvailable, true);
        const free = !origin.locks.has(name);
        if (free) origin.locks.add(name);
        return Promise.resolve(callback(free ? { name } : null));
      },
    };
  }
  const context = { navigator, console: { warn() {} }, Promise, Map, Array, Error };
  if (indexedDB) context.indexedDB = fakeIndexedDB(origin);
  vm.createContext(context);
  vm.runInContext(SCRIPT, context);
  return context.WyrmwingSave;
}

const fields = (origin) => Object.fromEntries(origin.databases.get("wyrmwing").get("fields"));
const row = (key, type, value) => ({ key, type, value });
// What a tab hands back, in this context's own terms (its arrays are of another realm).
const plain = (value) => JSON.parse(JSON.stringify(value));

test("a batch goes in as one transaction and the next start reads it back", async () => {
  const origin = makeOrigin();
  const save = await openTab(origin).open("wyrmwing");
  assert.equal(save.state(), "kept");
  assert.deepEqual(plain(save.rows()), []);
  const batch = [row("info_total_gold", "int", "9007199254740993"), row("gk_open1", "bool", true), row("name", "string", "竜")];
  assert.equal(save.commit(batch), true);
  assert.equal(origin.transactions, 1);
  await settle();
  assert.equal(save.state(), "kept");
  assert.equal(origin.persists, 1, "persistent storage is asked for once");

  origin.locks.clear(); // the tab closed
  const again = await openTab(origin).open("wyrmwing");
  const byKey = (rows) => [...rows].sort((a, b) => a.key.localeCompare(b.key));
  assert.deepEqual(byKey(again.rows()), byKey(batch));
});

test("a second tab shows the save and never writes", async () => {
  const origin = makeOrigin();
  const owner = await openTab(origin).open("wyrmwing");
  owner.commit([row("gold", "int", "500")]);
  await settle();
  const second = await openTab(origin).open("wyrmwing");
  assert.equal(second.state(), "in-use");
  assert.deepEqual(plain(second.rows()), [row("gold", "int", "500")]);
  const before = origin.transactions;
  assert.equal(second.commit([row("gold", "int", "900")]), false);
  assert.equal(origin.transactions, before);
  await settle();
  assert.equal(fields(origin).gold.value, "500");
  assert.equal(origin.persists, 1, "only the owner asks for persistent storage");
});

test("without IndexedDB, or when it refuses to open or read, the save is unavailable", async () => {
  for (const [what, setUp] of [
    ["no IndexedDB", (origin) => openTab(origin, { indexedDB: false })],
    ["refused open", (origin) => ((origin.refuseOpen = true), openTab(origin))],
    // Writing over a save it cannot read would take it for a first start.
    ["refused read", (origin) => ((origin.refuseRead = true), openTab(origin))],
  ]) {
    const origin = makeOrigin();
    const save = await setUp(origin).open("wyrmwing");
    assert.equal(save.state(), "unavailable", what);
    assert.deepEqual(plain(save.rows()), [], what);
    assert.equal(save.commit([row("gold", "int", "1")]), false, what);
    assert.equal(origin.transactions, 0, what);
  }
});

test("without Web Locks the tab writes", async () => {
  const origin = makeOrigin();
  const save = await openTab(origin, { locks: false }).open("wyrmwing");
  assert.equal(save.state(), "kept");
  assert.equal(save.commit([row("gold", "int", "1")]), true);
});

test("a failed transaction's rows go with the next commit, under anything written since", async () => {
  const origin = makeOrigin();
  const save = await openTab(origin).open("wyrmwing");
  origin.failNext = 1;
  assert.equal(save.commit([row("gold", "int", "100"), row("day", "int", "2")]), true);
  // Begun before the first one failed, so its gold is newer than the failed one's.
  assert.equal(save.commit([row("gold", "int", "200")]), true);
  await settle();
  assert.equal(save.state(), "failing");
  assert.deepEqual(fields(origin), { gold: row("gold", "int", "200") });

  assert.equal(save.commit([row("level", "int", "3")]), true);
  await settle();
  assert.equal(save.state(), "kept");
  assert.deepEqual(fields(origin), {
    gold: row("gold", "int", "200"),
    day: row("day", "int", "2"),
    level: row("level", "int", "3"),
  });
});

test("a batch that cannot start is refused whole and leaves the save failing", async () => {
  const origin = makeOrigin();
  const save = await openTab(origin).open("wyrmwing");
  assert.equal(save.commit([row("gold", "int", "1"), { type: "int", value: "2" }]), false);
  assert.equal(save.state(), "failing");
  await settle();
  assert.deepEqual(fields(origin), {}, "nothing of a refused batch is kept");
  assert.equal(save.commit([row("gold", "int", "1")]), true);
  await settle();
  assert.equal(save.state(), "kept");
});
