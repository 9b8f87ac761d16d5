// The page on a phone held sideways: the 80 x 25 screen fits in the
// palette's colours, finger-sized buttons beside it give the keys a phone
// keyboard lacks, each named as it reads, and what the on-screen keyboard
// types arrives as keys.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { decodePng } from './png.mjs';
import { WebGame, test } from './harness.mjs';

const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const kFingerPx = 44; // the least a finger hits reliably, in CSS pixels

let game;
before(async () => {
  game = await WebGame.launch({ context: kPhone });
});
after(async () => {
  await game?.close();
});

test('the screen fits a phone held sideways, in the palette, with the keys beside it', async () => {
  await game.open();
  const layout = await game.page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      screen: box(document.getElementById('screen')),
      buttons: Array.from(document.querySelectorAll('#touch-keys button'), (button) =>
        ({ name: button.getAttribute('aria-label') ?? button.textContent, ...box(button) })),
      width: window.innerWidth,
      height: window.innerHeight,
    };
  });
  assert.deepEqual(layout.buttons.map((button) => button.name),
    ['Esc', 'Left', 'Right', 'Ins', 'Del', 'End', 'Ctrl+End']);
  const inside = (box) => box.left >= 0 && box.top >= 0 && box.right <= layout.width && box.bottom <= layout.height;
  for (const button of layout.buttons) {
    assert.ok(button.width >= kFingerPx && button.height >= kFingerPx, `${button.name} is finger-sized`);
    assert.ok(inside(button), `${button.name} is on the screen`);
    const apart = button.top >= layout.screen.bottom || button.bottom <= layout.screen.top ||
      button.left >= layout.screen.right || button.right <= layout.screen.left;
    assert.ok(apart, `${button.name} is off the game's screen`);
  }
  assert.ok(inside(layout.screen), 'the game screen is within the window');
  assert.ok(Math.abs(layout.screen.width / layout.screen.height - 640 / 400) < 0.01, 'the aspect is kept');

  // In the screenshot the game's screen holds the palette's colours, and
  // where the scale smooths an edge, a blend of one with the black behind
  // the title: never a colour of another hue.
  const image = await game.page.screenshot();
  if (process.env.ANAGRAMOPHONE_SCREENSHOTS) fs.writeFileSync(path.join(process.env.ANAGRAMOPHONE_SCREENSHOTS, 'phone.png'), image);
  const shot = decodePng(image);
  const scale = shot.width / layout.width;
  const colours = new Set();
  for (let y = Math.ceil(layout.screen.top * scale); y < Math.floor(layout.screen.bottom * scale); y++) {
    for (let x = Math.ceil(layout.screen.left * scale); x < Math.floor(layout.screen.right * scale); x++) {
      const at = (y * shot.width + x) * 4;
      colours.add((shot.rgba[at] << 16) | (shot.rgba[at + 1] << 8) | shot.rgba[at + 2]);
    }
  }
  const channels = (rgb) => [rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff];
  const hueOf = (rgb) => channels(rgb).map((value) => value / Math.max(...channels(rgb)));
  const blendOfPalette = (colour) => colour === 0 || kPalette.some((entry) =>
    entry !== 0 && hueOf(entry).every((value, index) => Math.abs(value - hueOf(colour)[index]) < 0.05));
  assert.deepEqual([...colours].filter((colour) => !blendOfPalette(colour)), []);
  assert.ok(colours.size >= 2, 'the title shows');
});

test('the on-screen keyboard types and the buttons edit the line and break', async () => {
  await game.open();
  const page = game.page;
  await page.tap('#screen-area');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'key-input', 'a tap raises the keyboard');
  const type = async (text) => {
    await page.keyboard.insertText(text);
    await game.idle();
  };
  const tap = async (name) => {
    await page.getByRole('button', { name, exact: true }).tap();
    await game.idle();
  };
  const line = async () => (await game.screen()).rows[2].trimEnd();
  await type('x');
  await type(' ');
  // Small letters, as a phone keyboard gives them: they arrive as capitals.
  await type('john');
  assert.equal(await line(), ' JOHN');
  const steps = [
    // [button, the line after it, the cursor's column after it]
    ['Left', ' JOHN', 5],
    ['Left', ' JOHN', 4],
    ['Del', ' JON', 4],
    ['End', ' JON', 5],
    ['Left', ' JON', 4],
    ['Right', ' JON', 5],
    ['Esc', '', 2],
  ];
  for (const [name, text, col] of steps) {
    await tap(name);
    assert.equal(await line(), text, name);
    assert.equal((await game.screen()).cursor.col, col, name);
  }
  await type('jon');
  await tap('Left');
  await tap('Ins');
  assert.equal((await game.screen()).cursor.shape, 'half-block', 'Insert switches to insert mode');
  await type('h');
  assert.equal(await line(), ' JOHN');
  await tap('Left');
  await tap('Ctrl+End');
  assert.equal(await line(), ' JO');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'key-input', 'the keyboard stays up');
  // The break button asks once; anything else tapped meanwhile takes the
  // question back.
  await tap('Ctrl+Break');
  assert.equal((await game.screen()).ended, null, 'one tap asks');
  await tap('End');
  assert.equal(await line(), ' JO');
  await tap('Ctrl+Break');
  assert.equal((await game.screen()).ended, null, 'one tap after another key asks again');
  await tap('Tap again to stop the game');
  assert.notEqual((await game.screen()).ended, null);
  assert.equal(await page.getByRole('button', { name: 'Ctrl+Break', exact: true }).isDisabled(), true);
});

// The break button asks on a tap wherever on it the finger lands, its stop
// sign as well as its label, and acts on the second; a key on the focused
// button (Enter or the space bar, from a keyboard paired with the phone)
// breaks at once, even after a tap that asked was taken back.
test('a tap anywhere on the break button asks first, and a key on it breaks at once', async () => {
  const page = game.page;
  const tap = (selector) => async () => {
    await page.tap(selector);
    await game.idle();
  };
  const key = (name) => async () => {
    await page.focus('#break-button');
    await page.keyboard.press(name);
    await game.idle();
  };
  const tapSign = tap('#break-button .stop-sign');
  const tapLabel = async () => {
    const box = await page.locator('#break-button').boundingBox();
    await page.touchscreen.tap(box.x + box.width - 8, box.y + box.height / 2); // on the label's end
    await game.idle();
  };
  const kWays = [
    // [how, what is done before, what breaks]
    ['a tap on its stop sign, then another', [tapSign], tapSign],
    ['a tap on its stop sign, then on its label', [tapSign], tapLabel],
    ['Enter on it', [], key('Enter')],
    ['the space bar on it', [], key(' ')],
    ['Enter on it after a tap that asked was taken back', [tap('#break-button'), tap('#touch-keys [data-key=End]')], key('Enter')],
  ];
  for (const [how, before, breaks] of kWays) {
    await game.open();
    await game.play('x pa');
    for (const step of before) await step();
    assert.equal((await game.screen()).ended, null, `${how}: not before`);
    await breaks();
    const { ended, rows } = await game.screen();
    assert.notEqual(ended, null, how);
    assert.match(rows.join('\n'), /\*Break\*/, how);
  }
});

// The break ends a game where a line is typed: its button stands apart
// from the keys that edit the line, below them with room between, where
// no finger aiming at them lands on it.
test('the break button stands apart from the editing keys', async () => {
  await game.open();
  const { breakButton, keys } = await game.page.evaluate(() => ({
    breakButton: document.getElementById('break-button').getBoundingClientRect().toJSON(),
    keys: Array.from(document.querySelectorAll('#touch-keys button'), (key) => key.getBoundingClientRect().toJSON()),
  }));
  const kApartPx = 12;
  for (const key of keys) {
    const gap = Math.max(breakButton.top - key.bottom, key.top - breakButton.bottom,
      breakButton.left - key.right, key.left - breakButton.right);
    assert.ok(gap >= kApartPx, `${gap} pixels from a key`);
  }
  assert.equal(await game.page.locator('#touch-keys #break-button').count(), 0);
});

// An Android keyboard with suggestions holds a word as composing text until
// space or Enter, corrects it as the player goes, and capitalises a word's
// first letter by itself. The composing text shows in the game as it is
// typed and corrected, and the capitalised answer comes as the game's
// capitals, so it is marked right.
test('composing text shows as it is typed and corrected, and an auto-capitalised answer is right', async () => {
  await game.open();
  const page = game.page;
  await page.tap('#screen-area');
  const inputMethod = await page.context().newCDPSession(page);
  const compose = async (text) => {
    await inputMethod.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await game.idle();
  };
  const commit = async (text) => {
    await inputMethod.send('Input.insertText', { text });
    await game.idle();
  };
  // The line typed from `column` (from 1) of `row` (from 0) on.
  const typed = async (row, column) => (await game.screen()).rows[row].slice(column - 1).trimEnd();
  await commit('x');
  await commit(' ');
  // [what the keyboard composes, the name line after it]; € is a character
  // no key of the game's types, which nothing takes back when it goes.
  const name = [['P', 'P'], ['Pt', 'PT'], ['Pat', 'PAT'], ['Pa€t', 'PAT'], ['Pa€', 'PA'], ['Pat', 'PAT'], ['', '']];
  for (const [text, line] of name) {
    await compose(text);
    assert.equal(await typed(2, 2), line, `composing "${text}"`);
  }
  await compose('Pat');
  await commit('Pat');
  await page.keyboard.press('Enter');
  await commit('y');
  const { rows, cursor } = await game.screen();
  assert.match(rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/);
  const answer = [['C', 'C'], ['Ce', 'CE'], ['Cel', 'CEL'], ['Celi', 'CELI'], ['Celing', 'CELING'],
    ['Ceiling', 'CEILING']];
  for (const [text, line] of answer) {
    await compose(text);
    assert.equal(await typed(19, cursor.col), line, `composing "${text}"`);
  }
  await commit('Ceiling');
  assert.equal(await typed(19, cursor.col), 'CEILING', 'committed');
  await page.keyboard.press('Enter');
  assert.match((await game.screen()).rows[13], /THAT'S RIGHT!/);
  assert.deepEqual(game.errors, []);
});

// Stands in for the visible part of the window (the visual viewport), which
// here no on-screen keyboard can shrink: window.showOnly(height) leaves that
// many pixels from the top visible, as a keyboard rising from the bottom
// does, and null the whole window again.
function fakeVisualViewport() {
  const viewport = new EventTarget();
  let height = null;
  Object.defineProperties(viewport, {
    offsetTop: { value: 0 },
    offsetLeft: { value: 0 },
    scale: { value: 1 },
    width: { get: () => window.innerWidth },
    height: { get: () => height ?? window.innerHeight },
  });
  Object.defineProperty(window, 'visualViewport', { value: viewport, configurable: true });
  window.showOnly = (visible) => {
    height = visible;
    viewport.dispatchEvent(new Event('resize'));
  };
}

// Held sideways, a phone's keyboard covers the screen's lower half, where the
// scrambled word and the typed line stand: they stay in view above it, and
// the hint to tap the screen for the keyboard goes while one is up.
test('the scrambled word and the typed line stay in view above an on-screen keyboard', async () => {
  const phone = await WebGame.launch({ context: kPhone });
  try {
    await phone.page.addInitScript(fakeVisualViewport);
    await phone.open();
    await phone.play('x pat{Enter}y');
    const { rows, cursor } = await phone.screen();
    const wordRow = rows.findIndex((row) => /║ +[A-Z]+ +║/.test(row)) + 1;
    assert.ok(wordRow > 0, 'the scrambled word shows');
    // [the visible height, whether a keyboard is up]
    const kVisible = [[null, false], [300, true], [200, true], [160, true], [null, false]];
    const unmoved = await phone.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().top);
    for (const [height, keyboardUp] of kVisible) {
      const seen = await phone.page.evaluate(async ({ height, shown }) => {
        window.showOnly(height);
        await new Promise((resolve) => requestAnimationFrame(resolve));
        const box = document.getElementById('screen').getBoundingClientRect();
        const rowHeight = box.height / 25;
        const bottom = height ?? window.innerHeight;
        const inView = (row) => box.top + (row - 1) * rowHeight >= 0 && box.top + row * rowHeight <= bottom;
        const hint = document.getElementById('tap-hint');
        return { top: box.top, word: inView(shown.word), line: inView(shown.line), hint: getComputedStyle(hint).visibility };
      }, { height, shown: { word: wordRow, line: cursor.row } });
      const name = `${height ?? 'all'} pixels visible`;
      assert.ok(seen.word, `${name}: the scrambled word is in view`);
      assert.ok(seen.line, `${name}: the typed line is in view`);
      assert.equal(seen.hint, keyboardUp ? 'hidden' : 'visible', `${name}: the hint to tap the screen`);
      if (!keyboardUp) assert.equal(seen.top, unmoved, `${name}: the screen stands where it stood`);
    }
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});
