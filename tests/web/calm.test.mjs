// The page at rest and under floods: a waiting screen blinks its cursor and
// its blinking text without drawing anything (small layers over the screen
// that the stylesheet animates, stopped while the page is hidden), and
// stands still with reduced motion; the cursor shows wherever the game puts
// it, and again after the screen is scaled anew; a flood of refused keys
// sounds one tone at a time; pasted text is taken only as far as line entry
// takes it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, kTop, oracle, programConstants, screenLayer, test } from './harness.mjs';
import { decodePng } from './png.mjs';

let game;
before(async () => {
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
});

// Counts, from the page's start, every draw on a canvas and every animation
// frame the page asks for.
function countDrawing() {
  window.drawing = { draws: 0, frames: 0 };
  const draws = ['putImageData', 'fillRect', 'clearRect', 'drawImage', 'fillText'];
  for (const name of draws) {
    const original = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function draw(...args) {
      window.drawing.draws++;
      return original.apply(this, args);
    };
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    window.drawing.frames++;
    return request(callback);
  };
}

const nextFrames = () =>
  game.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The screen's font pixels that the cursor covers in its cell, by shape.
const kCursorRows = { underline: [14, 15], 'half-block': [8, 15] };

// The font pixels of the screen that the cursor covers where the game has
// it, as a layer's area.
function cursorArea({ row, col, shape }) {
  const [top, bottom] = kCursorRows[shape];
  return { x: (col - 1) * 8, y: (row - 1) * 16 + top, width: 8, height: bottom - top + 1 };
}

test('a waiting screen blinks its cursor on a layer of its size without drawing anything', async () => {
  await game.page.addInitScript(countDrawing);
  await game.open();
  for (const [script, cursorBlinks] of [['', false], ['x', false], [' jo', true]]) {
    const [screen] = await game.play(script);
    await nextFrames();
    const before = await game.page.evaluate(() => ({ ...window.drawing }));
    // A wait long enough for several turns of the cursor.
    await game.page.waitForTimeout(1000);
    const after = await game.page.evaluate(() => ({ ...window.drawing }));
    assert.deepEqual(after, before, `after "${script}": nothing drawn, no frame asked for`);
    const cursor = await screenLayer(game.page, 'screen-cursor');
    assert.deepEqual(cursor.animations, cursorBlinks ? [['cursor-blink', 228]] : [], `after "${script}"`);
    if (cursorBlinks) assert.deepEqual(cursor.area, cursorArea(screen.cursor), `after "${script}": the layer lies on the cursor`);
    const blink = await screenLayer(game.page, 'screen-blink');
    assert.deepEqual(blink.animations, [], `after "${script}": nothing blinks on the game's screens`);
    assert.deepEqual(blink.canvas, [0, 0], `after "${script}": the blink layer holds nothing`);
  }
});

test('the cursor shows on its layer in its shape, and the layer holds just the cursor', async () => {
  await game.open();
  await game.play('x jo');
  const white = `${programConstants().palette[15].toString(16)}ff`;
  for (const [keys, shape] of [['', 'underline'], ['{Insert}', 'half-block'], ['{Insert}{ArrowLeft}', 'underline']]) {
    const [screen] = await game.play(keys);
    assert.equal(screen.cursor.shape, shape, keys);
    await nextFrames();
    const layer = await screenLayer(game.page, 'screen-cursor');
    const area = cursorArea(screen.cursor);
    assert.deepEqual({ area: layer.area, canvas: layer.canvas, colours: layer.colours },
      { area, canvas: [area.width, area.height], colours: [white] }, `${keys}: ${shape}`);
  }
});

// A cursor that moves, or changes its shape, shows at once: its blink
// starts again from its shown half, in the frame that draws it, whatever
// point the blink had come to.
test('the cursor\'s blink starts again wherever it moves', async () => {
  await game.open();
  await game.play('x jo');
  await game.page.waitForTimeout(600); // through several turns of the blink
  const kMoves = [['a letter typed', 'h'], ['Backspace', '{Backspace}'], ['Left', '{ArrowLeft}'], ['Insert, a new shape', '{Insert}'],
    ['a letter inserted', 'a']];
  let { cursor } = await game.screen();
  for (const [what, key] of kMoves) {
    // The frame before the key: the blink's start comes in a later one.
    const before = await game.page.evaluate(() => document.timeline.currentTime);
    const [screen] = await game.play(key);
    assert.notDeepEqual(screen.cursor, cursor, `${what}: the cursor moves`);
    cursor = screen.cursor;
    await nextFrames();
    const [started] = await game.page.evaluate(() =>
      document.getElementById('screen-cursor').getAnimations().map((animation) => animation.startTime));
    assert.ok(started > before, `${what}: the blink started at ${started}, before the key at ${before}`);
  }
});

// The page told that it is hidden, or shown again, as a browser tells it.
function setVisibility(state) {
  return game.page.evaluate((visibility) => {
    Object.defineProperty(document, 'visibilityState', { get: () => visibility, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

test('nothing blinks while the page is hidden, and the cursor blinks again once it is shown', async () => {
  await game.open();
  await game.play('x jo');
  for (const [state, animations] of [['hidden', []], ['visible', [['cursor-blink', 228]]]]) {
    await setVisibility(state);
    assert.deepEqual((await screenLayer(game.page, 'screen-cursor')).animations, animations, state);
  }
});

// The palette index of the colour the page shows at each font pixel [x, y]
// of the screen, from a screenshot; -1 for a colour not in the palette.
async function shownColours(points) {
  const [box, width] = await game.page.evaluate(() => [document.getElementById('screen').getBoundingClientRect().toJSON(), innerWidth]);
  const shot = decodePng(await game.page.screenshot());
  const ratio = shot.width / width;
  const palette = programConstants().palette;
  return points.map(([x, y]) => {
    const left = Math.floor((box.x + (x * box.width) / 640) * ratio);
    const top = Math.floor((box.y + (y * box.height) / 400) * ratio);
    const at = (top * shot.width + left) * 4;
    return palette.indexOf((shot.rgba[at] << 16) | (shot.rgba[at + 1] << 8) | shot.rgba[at + 2]);
  });
}

// Whether the screen shows, at the cursor's cell, the cursor in its
// foreground colour amid the cell's background; with the cursor steady.
async function cursorShown() {
  const { cursor } = await game.screen();
  await nextFrames();
  const [top, bottom] = kCursorRows[cursor.shape];
  const x = (cursor.col - 1) * 8 + 4;
  const y = (cursor.row - 1) * 16;
  const [underline, middle] = await shownColours([[x, y + (top + bottom + 1) / 2], [x, y + top / 2]]);
  const cell = await game.page.evaluate(({ row, col }) => window.anagramophone.cell(row, col), cursor);
  return { cursor: underline === cell.fg, background: middle === cell.bg };
}

const kToAnswer = 'x pat{Enter}y';
const kWindow = { width: 800, height: 500 };

test('the cursor is drawn wherever a line is typed, and again when the screen is scaled anew', async () => {
  await game.page.emulateMedia({ reducedMotion: 'reduce' });
  const cases = [
    // [what, keys, what then scales the screen anew]
    ['the name\'s first character', 'x ', null],
    ["an answer's 40th character, in column 80", `${kToAnswer}${'a'.repeat(39)}`, null],
    ['a name being typed, the window then resized', 'x jo', (page) => page.setViewportSize({ width: 1000, height: 700 })],
    ['a name being typed, the page then zoomed to 200 %', 'x jo', async (page) => {
      const session = await page.context().newCDPSession(page);
      await session.send('Emulation.setDeviceMetricsOverride', { ...kWindow, deviceScaleFactor: 2, mobile: false });
    }],
  ];
  try {
    for (const [what, keys, rescale] of cases) {
      await game.open();
      await game.play(keys);
      assert.deepEqual(await cursorShown(), { cursor: true, background: true }, what);
      if (!rescale) continue;
      await rescale(game.page);
      assert.deepEqual(await cursorShown(), { cursor: true, background: true }, `${what}: after it`);
      await game.page.setViewportSize(kWindow);
    }
  } finally {
    await game.page.emulateMedia({ reducedMotion: null });
  }
});

// A page of its own that shows a frame with blinking cells through the
// page's display, from its sources.
const kFixtureUrl = 'http://fixture.test/';
const kFixturePage = `<!doctype html>
<link rel="stylesheet" href="style.css">
<main id="screen-area"><canvas id="screen" width="640" height="400"></canvas></main>
<script>window.ANAGRAMOPHONE_CONSTANTS = ${JSON.stringify(programConstants())};</script>
<script type="module">
  import { Display } from './js/display.js';
  import { kCursorRow, kFrameSize } from './js/frame.js';
  const kBlinkBit = ANAGRAMOPHONE_CONSTANTS.attribute.blinkBit;
  const frame = new Uint8Array(kFrameSize);
  // Row 1: "AB" in light grey on blue, a blinking "C" in yellow on red, "D"
  // as "AB", and a blinking "E" in light grey on green.
  [[65, 0x17], [66, 0x17], [67, 0x4e | kBlinkBit], [68, 0x17], [69, 0x27 | kBlinkBit]]
    .forEach(([code, attribute], at) => frame.set([code, attribute], at * 2));
  frame.set([1, 1, 0, 0], kCursorRow); // the cursor hidden
  const display = new Display(document.getElementById('screen'), document.getElementById('screen-area'), new Uint8Array(256 * 16).fill(0xff));
  display.show(frame, 1);
  requestAnimationFrame(() => requestAnimationFrame(() => { window.shown = true; }));
</script>`;

async function openFixture(page) {
  await page.route(`${kFixtureUrl}**`, (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (name === '') return route.fulfill({ contentType: 'text/html', body: kFixturePage });
    const file = path.join(kTop, 'web/page', name);
    const type = name.endsWith('.css') ? 'text/css' : 'text/javascript';
    return route.fulfill({ contentType: type, body: fs.readFileSync(file) });
  });
  await page.goto(kFixtureUrl);
  await page.waitForFunction(() => window.shown);
}

test('blinking text blinks on a layer over just its cells, each covered with its background, steady with reduced motion', async () => {
  await openFixture(game.page);
  const layer = await screenLayer(game.page, 'screen-blink');
  // The pixel in the middle of each cell from C to E, as [r, g, b, a].
  const cells = await game.page.evaluate(() => {
    const context = document.getElementById('screen-blink').getContext('2d');
    return [0, 1, 2].map((column) => Array.from(context.getImageData(column * 8 + 4, 8, 1, 1).data));
  });
  assert.deepEqual({ area: layer.area, canvas: layer.canvas, cells, animations: layer.animations }, {
    area: { x: 16, y: 0, width: 24, height: 16 },
    canvas: [24, 16],
    cells: [[0xaa, 0, 0, 0xff], [0, 0, 0, 0], [0, 0xaa, 0, 0xff]],
    animations: [['text-blink', 458]],
  });
  await game.page.emulateMedia({ reducedMotion: 'reduce' });
  const steady = await game.page.evaluate(() => {
    const blink = document.getElementById('screen-blink');
    return { display: getComputedStyle(blink).display, animations: blink.getAnimations().length };
  });
  assert.deepEqual(steady, { display: 'none', animations: 0 });
  await game.page.emulateMedia({ reducedMotion: null });
});

// Records every tone the page starts, as [start, stop] in the audio
// context's seconds.
function recordTones() {
  window.tones = [];
  window.OscillatorNode = class extends OscillatorNode {
    start(when = 0) {
      this.tone = [Math.max(when, this.context.currentTime)];
      window.tones.push(this.tone);
      super.start(when);
    }

    stop(when = 0) {
      this.tone[1] = Math.max(when, this.context.currentTime);
      super.stop(when);
    }
  };
}

test('a flood of refused keys sounds one tone at a time, never a stack of them', async () => {
  await game.page.addInitScript(recordTones);
  await game.open();
  await game.play('x ');
  const kKeys = 200;
  // Home is refused in line entry: each one asks for a tone.
  for (let i = 0; i < kKeys; i++) await game.page.keyboard.press('Home');
  await game.idle();
  const tones = await game.page.evaluate(() => window.tones);
  assert.ok(tones.length >= 1 && tones.length < kKeys, `${tones.length} tones for ${kKeys} refused keys`);
  tones.sort((a, b) => a[0] - b[0]);
  for (let i = 1; i < tones.length; i++) {
    assert.ok(tones[i][0] >= tones[i - 1][1] - 1e-6, `tone ${i} starts at ${tones[i][0]} before tone ${i - 1} stops at ${tones[i - 1][1]}`);
  }
});

// Pastes `text` into the page as the browser would.
function paste(text) {
  return game.page.evaluate((pasted) => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', pasted);
    document.getElementById('key-input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true }));
  }, text);
}

test('pasted text is taken up to its first line end, and no further than line entry takes', async () => {
  const longLine = 'Q'.repeat(300);
  const cases = [
    // [pasted, the keys it stands for]
    [`pat\r\n${'more lines\n'.repeat(10000)}`, 'pat{Enter}'],
    [`pat\nnal`, 'pat{Enter}'],
    // Pasted capitals come as the keys that type them without Shift.
    [`${longLine}\r\nY`, 'q'.repeat(255)],
    ['pa\tt', 'pa{Tab}t'],
  ];
  for (const [pasted, keys] of cases) {
    await game.open();
    await game.play('x ');
    await paste(pasted);
    assert.deepEqual(await game.screen(), oracle(`x ${keys}`).at(-1), `pasted ${JSON.stringify(pasted.slice(0, 20))}`);
  }
});
