// The page around the game: the canvas that fills it, sharp on dense screens; the finger (pointer
// and touch events, one finger as on a phone), the keys, the page going to the background, a lost
// WebGL context; the saves and the payment service's approvals read before the game starts; the
// Chinese face fetched only for a Chinese player.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const build = document.querySelector('meta[name="wyrmwing-build"]').content;
  const canvas = document.getElementById("game");
  const turn = document.getElementById("turn");
  const javaSide = new WyrmwingJavaSide(params, (line) => console.log(line));
  const chinese = /^zh/i.test(javaSide.getLanguage());
  const cjkFolder = "/usr/share/fonts/truetype/wqy";
  let running = false;

  for (const text of turn.querySelectorAll("[lang]")) text.hidden = (text.lang === "zh") !== chinese;

  // The backing store in device pixels; the game letterboxes its design inside.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    if (running) Module._ww_resize(width, height);
  }

  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) * (canvas.width / box.width),
            (event.clientY - box.top) * (canvas.height / box.height)];
  }

  // One finger: the first pointer down is the finger until it lifts; others are ignored.
  let finger = null;
  function onPointer(phase) {
    return (event) => {
      if (!running) return;
      if (phase === 0) {
        javaSide.sound.unlock();
        if (finger !== null) return;
        finger = event.pointerId;
        canvas.setPointerCapture(event.pointerId);
      } else if (event.pointerId !== finger) {
        return;
      }
      event.preventDefault();
      const [x, y] = canvasPoint(event);
      Module._ww_touch(phase, x, y);
      if (phase >= 2) finger = null;
    };
  }
  canvas.addEventListener("pointerdown", onPointer(0));
  canvas.addEventListener("pointermove", onPointer(1));
  canvas.addEventListener("pointerup", onPointer(2));
  canvas.addEventListener("pointercancel", onPointer(3));
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  // The keys held down: let go when the page loses the keyboard, whose key-ups then never come.
  const held = new Set();
  function sendKey(code, down) {
    const size = lengthBytesUTF8(code) + 1;
    const text = _malloc(size);
    stringToUTF8(code, text, size);
    Module._ww_key(text, down ? 1 : 0);
    _free(text);
  }
  function onKey(down) {
    return (event) => {
      if (!running || event.repeat || event.ctrlKey || event.metaKey || event.altKey) return;
      javaSide.sound.unlock();
      const code = event.code;
      if (down) held.add(code);
      else if (!held.delete(code)) return;
      sendKey(code, down);
      if (["Escape", "Space", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "F1"].includes(code))
        event.preventDefault();
    };
  }
  function letGo() {
    for (const code of held) sendKey(code, false);
    held.clear();
  }
  window.addEventListener("keydown", onKey(true));
  window.addEventListener("keyup", onKey(false));
  window.addEventListener("blur", () => running && letGo());

  // Hidden or shown, the page is the app going to the background and coming back.
  let hidden = false;
  function setHidden(now) {
    if (!running || now === hidden) return;
    hidden = now;
    if (now) letGo();
    javaSide.sound.suspend(now);
    Module._ww_background(now ? 1 : 0);
  }
  document.addEventListener("visibilitychange", () => setHidden(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => setHidden(true));
  window.addEventListener("pageshow", () => setHidden(document.visibilityState === "hidden"));

  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();  // asks the browser to give it back
    if (running) Module._ww_context_lost();
  });
  canvas.addEventListener("webglcontextrestored", () => {
    if (running) Module._ww_context_restored();
  });

  // Turned upright on a phone, the page asks to turn it; a touch plays letterboxed as it is.
  turn.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    turn.classList.add("dismissed");
  });

  function fetchChineseFace() {
    if (!chinese) return Promise.resolve();
    return fetch(`fonts/wqy-microhei.ttc?v=${build}`)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status}`);
        return response.arrayBuffer();
      })
      .then((bytes) => {
        FS.createPath("/", cjkFolder.slice(1), true, true);
        FS.writeFile(`${cjkFolder}/wqy-microhei.ttc`, new Uint8Array(bytes));
      })
      .catch((why) => console.warn(`web: the Chinese face did not load (${why})`));
  }

  window.Module = {
    canvas,
    javaSide,
    locateFile: (path) => `${path}?v=${build}`,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      addRunDependency("wyrmwing-start");
      Promise.all([
        WyrmwingSave.open("wyrmwing").then((save) => { Module.wyrmwingSave = save; }),
        KeptApprovals.open().then((approvals) => { javaSide.approvals = approvals; }),
        fetchChineseFace(),
      ]).then(() => {
        fitCanvas();
        removeRunDependency("wyrmwing-start");
      });
    }],
    gameStarted: (launched) => {
      if (!launched) {
        console.warn("web: the game did not start");
        return;
      }
      running = true;
      document.body.classList.add("running");
      // The title is drawn by the first frame; the one after it is on the screen.
      requestAnimationFrame(() => requestAnimationFrame(() => { window.wyrmwingShownAt = performance.now(); }));
      javaSide.answer = (pack, approved) => Module._ww_pay_answer(pack, approved ? 1 : 0);
      javaSide.deliverKeptApprovals();
      setHidden(document.visibilityState === "hidden");
    },
  };
  javaSide.sound = new WyrmwingSound((name) => {
    try {
      return FS.readFile(`/content/hd/${name}`);
    } catch (e) {
      return null;
    }
  });
  // What the page shows, for whoever drives it (the browser tests): the running scene's tree.
  window.wyrmwingTree = () => {
    if (!running) return null;
    const text = Module._ww_tree();
    const tree = JSON.parse(UTF8ToString(text));
    _free(text);
    return tree;
  };
  new ResizeObserver(fitCanvas).observe(canvas);
  window.addEventListener("resize", fitCanvas);
})();
