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
    ['Esc', 'Left', 'Right', 'Ins', 'Del', 'End', 'Ctrl+End', 'Ctrl+Break']);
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
  await tap('Ctrl+Break');
  assert.notEqual((await game.screen()).ended, null);
});
