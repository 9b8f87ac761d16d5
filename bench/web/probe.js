// Runs in the measured page before any of its own scripts (an init script).
// It finds the animation frame that first shows something: a watch holds a
// test on the screen's text; each paint of the page (a canvas or WebGL draw
// for the web edition, a change of the terminal's rows for the web terminal)
// runs the test, and the frame that paint goes out with is the one recorded.
// A paint inside an animation-frame callback goes out with that frame; one
// made in any other task goes out with the next frame.
//
// window.__benchKind is set before this script: 'web', 'term' or 'blank'
// (an empty page, measured only while idle).
(() => {
  'use strict';
  const kind = window.__benchKind;
  const nativeRaf = window.requestAnimationFrame.bind(window);
  const probe = {
    frame: 0,        // animation frames counted since the loop first ran
    stamp: -1,       // the timestamp of the last counted frame
    inFrame: 0,      // the frame whose callbacks run now, 0 between frames
    looping: false,
    watch: null,
    paints: 0,       // paint calls seen, at any time
    pageFrames: 0,   // animation frames the page itself asked for
    firstScreen: null,
    ready: null,     // web edition: resolves with the time its game first waits
  };
  window.__bench = probe;

  // The screen's text, 25 rows: the model for the web edition, the drawn
  // rows for the web terminal.
  probe.rows = () => {
    if (kind === 'web') {
      try {
        return window.anagramophone ? window.anagramophone.rows() : [];
      } catch {
        return [];
      }
    }
    const rows = document.querySelector('.xterm-rows');
    return rows ? Array.from(rows.children, (row) => row.textContent.replace(/\u00a0/g, ' ')) : [];
  };

  function tick(stamp) {
    probe.frame += 1;
    probe.stamp = stamp;
    const watch = probe.watch;
    if (watch && watch.nextFrame) finish(watch, probe.frame);
    // A paint whose test failed only because the page's automation interface
    // was not there yet: the frame after it is the one that shows it.
    else if (watch && watch.retestAfterPaint && watch.paintedSince && watch.test(probe.rows())) finish(watch, probe.frame);
    if (probe.watch) nativeRaf(tick);
    else probe.looping = false;
  }

  function startLoop() {
    if (probe.looping) return;
    probe.looping = true;
    nativeRaf(tick);
  }

  function finish(watch, frame) {
    probe.watch = null;
    watch.resolve({ frame, time: performance.now(), keyTime: watch.keyTime, keyFrame: watch.keyFrame });
  }

  // Every paint comes here; the test runs once per task, not per draw call.
  let testedThisTask = false;
  function painted() {
    probe.paints += 1;
    const watch = probe.watch;
    if (!watch || watch.nextFrame || testedThisTask) return;
    watch.paintedSince = true;
    testedThisTask = true;
    queueMicrotask(() => {
      testedThisTask = false;
    });
    if (!watch.test(probe.rows())) return;
    if (probe.inFrame) finish(watch, probe.inFrame);
    else watch.nextFrame = true;
  }

  // Callbacks the page asks for run inside our bookkeeping: all callbacks of
  // one frame get the same timestamp, so a page callback that runs before our
  // own in a frame still counts as that frame.
  window.requestAnimationFrame = function requestAnimationFrame(callback) {
    probe.pageFrames += 1;
    return nativeRaf((stamp) => {
      probe.inFrame = stamp === probe.stamp ? probe.frame : probe.frame + 1;
      try {
        callback(stamp);
      } finally {
        queueMicrotask(() => {
          probe.inFrame = 0;
        });
      }
    });
  };

  if (kind === 'web') {
    // When the game first waits for a key: the web edition's title may be up
    // before that, drawn from the build's recording while the program loads.
    // Read through the automation interface as soon as the page sets it.
    let api;
    Object.defineProperty(window, 'anagramophone', {
      configurable: true,
      enumerable: true,
      get: () => api,
      set: (value) => {
        api = value;
        if (value && typeof value.idle === 'function' && !probe.ready) {
          probe.ready = value.idle().then(() => performance.now());
        }
      },
    });
    const hook = (prototype, names) => {
      if (!prototype) return;
      for (const name of names) {
        const original = prototype[name];
        if (typeof original !== 'function') continue;
        prototype[name] = function (...args) {
          painted();
          return original.apply(this, args);
        };
      }
    };
    const draws2d = ['drawImage', 'fillRect', 'fillText', 'putImageData', 'clearRect', 'fill', 'stroke'];
    hook(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, draws2d);
    hook(window.OffscreenCanvasRenderingContext2D && OffscreenCanvasRenderingContext2D.prototype, draws2d);
    for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      hook(gl && gl.prototype, ['drawArrays', 'drawElements']);
    }
  } else {
    new MutationObserver(painted).observe(document, { childList: true, subtree: true, characterData: true });
  }

  window.addEventListener(
    'keydown',
    (event) => {
      const watch = probe.watch;
      if (watch && watch.keyTime === null) {
        watch.keyTime = event.timeStamp;
        watch.keyFrame = probe.frame;
      }
    },
    true,
  );

  // Arms a watch for `test(rows)`; the promise resolves with the frame that
  // first shows it.
  probe.watchFor = (test, retestAfterPaint = false) =>
    new Promise((resolve) => {
      probe.watch = { test, resolve, retestAfterPaint, nextFrame: false, keyTime: null, keyFrame: null };
      startLoop();
    });

  // The row `index` (0-based) reads `text`, blanks at its end aside.
  probe.watchRow = (index, text) => {
    probe.result = probe.watchFor((rows) => rows.length > index && rows[index].trimEnd() === text);
  };

  // The title screen is whole once its last line, the prompt, is there.
  if (kind === 'blank') return;
  probe.firstScreen = probe.watchFor(
    (rows) => rows.some((row) => row.includes('PRESS ANY KEY TO CONTINUE')),
    true,
  );
})();
