// The game's "Java side" in the browser: what the phone's Java code answers, answered by the page.
// The WebAssembly calls these through hosts/web/WebJavaSide.cpp; every method exists, so none is
// ever skipped.
//   sound:     Web Audio, started by the first touch or key (browsers allow sound only after a
//              gesture); the effects and the one music track are the content pack's own files.
//   payments:  a simulated payment service that keeps each approval it gives, in IndexedDB, until
//              the game acknowledges it (payCredited), and gives the kept ones again at the next
//              start, as a real one does. "?pay=approve|decline|none" chooses its answer.
//   language:  "?lang=" or the browser's language.
//   settings:  "?sound=off" reports the sound preference off.
"use strict";

class WyrmwingSound {
  constructor(readFile) {
    this.readFile = readFile;  // content name -> Uint8Array, or null
    this.context = null;
    this.buffers = new Map();  // name -> Promise<AudioBuffer|null>
    this.music = null;         // {name, loop, source, startedAt, offset, paused}
    this.musicVolume = 1;
    this.effectsVolume = 1;
    this.effects = new Set();
    // What the game asked, newest last, for whoever wants to know what was played and when.
    this.calls = [];
  }

  // Called on the first gesture: a context made earlier would stay suspended.
  unlock() {
    if (!this.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context();
      this.musicGain = this.context.createGain();
      this.effectsGain = this.context.createGain();
      this.musicGain.connect(this.context.destination);
      this.effectsGain.connect(this.context.destination);
      this.musicGain.gain.value = this.musicVolume;
      this.effectsGain.gain.value = this.effectsVolume;
      if (this.music && !this.music.paused) this.startMusic();
    }
    if (this.context.state === "suspended") this.context.resume();
  }

  // The page went to the background or came back, whatever the game asks meanwhile.
  suspend(hidden) {
    if (!this.context) return;
    if (hidden) this.context.suspend();
    else this.context.resume();
  }

  note(call) {
    this.calls.push(call);
    if (this.calls.length > 500) this.calls.splice(0, this.calls.length - 500);
  }

  buffer(name) {
    if (!this.buffers.has(name)) {
      const bytes = this.readFile(name);
      const decoded = !bytes || !this.context
        ? Promise.resolve(null)
        : this.context.decodeAudioData(bytes.slice().buffer).catch(() => {
            console.warn(`sound: ${name} does not decode`);
            return null;
          });
      if (this.context) this.buffers.set(name, decoded);
      return decoded;
    }
    return this.buffers.get(name);
  }

  preloadEffect(name) {
    this.note(`preloadEffect ${name}`);
    this.buffer(name);
  }

  playEffect(name) {
    this.note(`playEffect ${name}`);
    if (!this.context) return;
    this.buffer(name).then((buffer) => {
      if (!buffer || this.context.state !== "running") return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.effectsGain);
      source.onended = () => this.effects.delete(source);
      this.effects.add(source);
      source.start();
    });
  }

  stopEffects() {
    this.note("stopEffects");
    for (const source of this.effects) source.stop();
    this.effects.clear();
  }

  playMusic(name, loop) {
    this.note(`playMusic ${name}`);
    this.dropMusic();
    this.music = { name, loop, source: null, offset: 0, paused: false };
    this.startMusic();
  }

  startMusic() {
    const music = this.music;
    if (!this.context || !music) return;
    this.buffer(music.name).then((buffer) => {
      if (!buffer || this.music !== music || music.paused || music.source) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = music.loop;
      source.connect(this.musicGain);
      music.startedAt = this.context.currentTime - music.offset;
      source.start(0, music.offset % buffer.duration);
      music.source = source;
    });
  }

  dropMusic() {
    if (this.music && this.music.source) this.music.source.stop();
    this.music = null;
  }

  stopMusic(release) {
    this.note("stopMusic");
    this.dropMusic();
    if (release) this.buffers.clear();
  }

  pauseMusic() {
    this.note("pauseMusic");
    const music = this.music;
    if (!music || music.paused) return;
    music.paused = true;
    if (music.source) {
      music.offset = this.context.currentTime - music.startedAt;
      music.source.stop();
      music.source = null;
    }
  }

  resumeMusic() {
    this.note("resumeMusic");
    const music = this.music;
    if (!music || !music.paused) return;
    music.paused = false;
    this.startMusic();
  }

  setMusicVolume(volume) {
    this.musicVolume = volume;
    if (this.musicGain) this.musicGain.gain.value = volume;
  }

  setEffectsVolume(volume) {
    this.effectsVolume = volume;
    if (this.effectsGain) this.effectsGain.gain.value = volume;
  }
}

// The payment service's memory: the approvals it gave and the game has not yet acknowledged. Each
// is written, and the write complete, before the game hears of it.
class KeptApprovals {
  static open() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open("wyrmwing-payments", 1);
      } catch (e) {
        resolve(new KeptApprovals(null, []));
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore("approvals", { keyPath: "pack" });
      request.onerror = () => resolve(new KeptApprovals(null, []));
      request.onsuccess = () => {
        const db = request.result;
        const read = db.transaction("approvals").objectStore("approvals").getAll();
        read.onsuccess = () => resolve(new KeptApprovals(db, read.result.map((r) => r.pack)));
        read.onerror = () => resolve(new KeptApprovals(db, []));
      };
    });
  }

  constructor(db, packs) {
    this.db = db;
    this.packs = new Set(packs);
  }

  holds(pack) {
    return this.packs.has(pack);
  }

  change(pack, keep, done) {
    if (keep) this.packs.add(pack);
    else this.packs.delete(pack);
    if (!this.db) {
      done(true);
      return;
    }
    const t = this.db.transaction("approvals", "readwrite", { durability: "strict" });
    const store = t.objectStore("approvals");
    if (keep) store.put({ pack });
    else store.delete(pack);
    t.oncomplete = () => done(true);
    t.onabort = () => done(false);
  }
}

class WyrmwingJavaSide {
  constructor(params, log) {
    this.log = log;
    this.pay = ["approve", "decline", "none"].includes(params.get("pay")) ? params.get("pay") : "approve";
    this.soundOn = params.get("sound") !== "off";
    this.language = params.get("lang") || (navigator.language || "none").replace("-", "_");
    this.payDelayMs = 500;
    this.approvals = null;  // KeptApprovals, opened before the game starts
    this.answer = null;     // (pack, approved) -> the game's payment entry points
    this.sound = null;      // WyrmwingSound
  }

  getSoundSet() {
    return this.soundOn;
  }

  getLanguage() {
    return this.language;
  }

  answerLater(pack, approve) {
    setTimeout(() => {
      const give = () => {
        this.log(`java side: payment for pack ${pack} ${approve ? "approved" : "declined"}`);
        if (this.answer) this.answer(pack, approve);
      };
      // Kept before it is given, as a real service keeps a purchase until it is consumed; an
      // approval it could not keep it does not give.
      if (approve && !this.approvals.holds(pack)) this.approvals.change(pack, true, (kept) => kept && give());
      else give();
    }, this.payDelayMs);
  }

  doPay(pack) {
    if (this.pay === "none") {
      this.log(`java side: doPay(${pack}): the payment service will not answer`);
      return;
    }
    if (this.approvals.holds(pack)) {
      this.log(`java side: doPay(${pack}): the last purchase of the pack is not yet consumed: declined`);
      this.answerLater(pack, false);
      return;
    }
    this.log(`java side: doPay(${pack}): the payment service will ${this.pay}`);
    this.answerLater(pack, this.pay === "approve");
  }

  deliverKeptApprovals() {
    for (const pack of this.approvals.packs) {
      this.log(`java side: the approval of pack ${pack} is not yet credited: given again`);
      this.answerLater(pack, true);
    }
  }

  payCredited(pack) {
    if (!this.approvals.holds(pack)) return;
    this.approvals.change(pack, false, () => {});
    this.log(`java side: payCredited(${pack}): the purchase is consumed`);
  }

  // A payment the service approved comes again with the kept approvals; one it never approved is
  // no purchase at all.
  payRestore(pack) {
    if (this.approvals.holds(pack)) return;
    if (this.pay === "none") {
      this.log(`java side: payRestore(${pack}): the payment service will not answer`);
      return;
    }
    this.log(`java side: payRestore(${pack}): there is no such purchase`);
    this.answerLater(pack, false);
  }

  // A page cannot close its own tab: Back at the title leaves the player where they are.
  keyExit() {
    this.log("java side: keyExit: a page does not close itself; the player stays");
  }
}
