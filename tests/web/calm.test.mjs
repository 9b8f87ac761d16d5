// The page at rest and under floods: a waiting screen blinks its cursor and
// its blinking text without drawing anything (layers over the screen that
// the stylesheet animates), and stands still with reduced motion; a flood
// of refused keys sounds one tone at a time; pasted text is taken only as
// far as line entry takes it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, kTop, oracle, programConstants, test } from './harness.mjs';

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

// The running animations of each layer over the screen, by layer: their
// keyframes' name and their period in ms.
function layerAnimations() {
  return game.page.evaluate(() => Object.fromEntries(['screen-cursor', 'screen-blink'].map((id) => {
    const layer = document.getElementById(id);
    const running = layer.getAnimations().filter((animation) => animation.playState === 'running');
    return [id, running.map((animation) => [animation.animationName, animation.effect.getTiming().duration])];
  })));
}

test('a waiting screen blinks its cursor over the screen without drawing anything', async () => {
  await game.page.addInitScript(countDrawing);
  await game.open();
  for (const [script, cursorBlinks] of [['', false], ['x', false], [' jo', true]]) {
    await game.play(script);
    await nextFrames();
    const before = await game.page.evaluate(() => ({ ...window.drawing }));
    // A wait long enough for several turns of the cursor.
    await game.page.waitForTimeout(1000);
    const after = await game.page.evaluate(() => ({ ...window.drawing }));
    assert.deepEqual(after, before, `after "${script}": nothing drawn, no frame asked for`);
    const animations = await layerAnimations();
    assert.deepEqual(animations['screen-cursor'], cursorBlinks ? [['cursor-blink', 228]] : [], `after "${script}"`);
    assert.deepEqual(animations['screen-blink'], [], `after "${script}": nothing blinks on the game's screens`);
  }
  // The layers lie exactly on the screen, at the screen's scale.
  const boxes = await game.page.evaluate(() => ['screen', 'screen-cursor', 'screen-blink'].map((id) => {
    const element = document.getElementById(id);
    element.hidden = false;
    const { x, y, width, height } = element.getBoundingClientRect();
    return [x, y, width, height];
  }));
  assert.deepEqual(boxes[1], boxes[0]);
  assert.deepEqual(boxes[2], boxes[0]);
});

// The cursor's cell on its layer: for each of the cell's 16 pixel rows,
// whether it is drawn whole in the cursor's colour (white), else empty.
function cursorCellRows() {
  return game.page.evaluate(() => {
    const { row, col } = window.anagramophone.cursor();
    const pixels = document.getElementById('screen-cursor').getContext('2d').getImageData((col - 1) * 8, (row - 1) * 16, 8, 16).data;
    return Array.from({ length: 16 }, (_, y) => {
      const line = pixels.subarray(y * 32, (y + 1) * 32);
      if (line.every((value) => value === 0xff)) return 'cursor';
      return line.every((value) => value === 0) ? '' : 'other';
    });
  });
}

test('the cursor shows on its layer in its shape, in its cell only', async () => {
  await game.open();
  await game.play('x jo');
  const shapes = [
    // [keys, shape, the cell's pixel rows it covers]
    ['', 'underline', [14, 15]],
    ['{Insert}', 'half-block', [8, 15]],
    ['{Insert}{ArrowLeft}', 'underline', [14, 15]],
  ];
  for (const [keys, shape, [top, bottom]] of shapes) {
    const [screen] = await game.play(keys);
    assert.equal(screen.cursor.shape, shape, keys);
    await nextFrames();
    const expected = Array.from({ length: 16 }, (_, y) => (y >= top && y <= bottom ? 'cursor' : ''));
    assert.deepEqual(await cursorCellRows(), expected, `${keys}: ${shape}`);
    // Nothing else is on the layer: the cursor's pixels are all it holds.
    const drawn = await game.page.evaluate(() => {
      const layer = document.getElementById('screen-cursor');
      return layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data.filter((_, at) => at % 4 === 3 && _ !== 0).length;
    });
    assert.equal(drawn, 8 * (bottom - top + 1), keys);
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
  // Row 1: "AB" in light grey on blue, then a blinking "C" in yellow on red.
  [[65, 0x17], [66, 0x17], [67, 0x4e | kBlinkBit]].forEach(([code, attribute], at) => frame.set([code, attribute], at * 2));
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

test('blinking text blinks on a layer that covers just its cells with their background, steady with reduced motion', async () => {
  await openFixture(game.page);
  const layer = await game.page.evaluate(() => {
    const context = document.getElementById('screen-blink').getContext('2d');
    // Each cell's pixel in its middle, as [r, g, b, a].
    return [0, 1, 2, 3].map((column) => Array.from(context.getImageData(column * 8 + 4, 8, 1, 1).data));
  });
  assert.deepEqual(layer, [[0, 0, 0, 0], [0, 0, 0, 0], [0xaa, 0, 0, 0xff], [0, 0, 0, 0]]);
  assert.deepEqual((await layerAnimations())['screen-blink'], [['text-blink', 458]]);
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
    [`${longLine}\r\nY`, 'Q'.repeat(255)],
    ['pa\tt', 'pa{Tab}t'],
  ];
  for (const [pasted, keys] of cases) {
    await game.open();
    await game.play('x ');
    await paste(pasted);
    assert.deepEqual(await game.screen(), oracle(`x ${keys}`).at(-1), `pasted ${JSON.stringify(pasted.slice(0, 20))}`);
  }
});
