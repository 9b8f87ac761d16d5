// The page's two ends: a program that has ended leaves a still screen whose
// buttons for the game's keys are off, and a program that cannot load is
// explained in plain words, with a way to try again that works once the
// file is there.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, axeViolations, kPageDir, oracle, test } from './harness.mjs';
import { sameWordList } from './made_lists.mjs';

let served; // a copy of the built page, which the tests may spoil
let game;
before(async () => {
  served = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-ends-'));
  fs.cpSync(kPageDir, served, { recursive: true });
  // No service worker: it would keep the program that the tests take away.
  game = await WebGame.launch({ pageDir: served, context: { serviceWorkers: 'block' } });
});
after(async () => {
  await game?.close();
  fs.rmSync(served, { recursive: true, force: true });
});

// Pictures of the screen area, `count` of them over longer than two of the
// cursor's blinks, each as bytes.
async function screenPictures(count) {
  const pictures = [];
  for (let i = 0; i < count; i++) {
    pictures.push(await game.page.locator('#screen-area').screenshot());
    await new Promise((resolve) => setTimeout(resolve, 90));
  }
  return pictures;
}

// Whether the screen area shows a change within 24 pictures. The pauses
// between pictures vary, so that a busy machine's slow pictures cannot fall
// on the same phase of the blink each time.
async function screenChanges() {
  const first = await game.page.locator('#screen-area').screenshot();
  for (let i = 0; i < 24; i++) {
    await new Promise((resolve) => setTimeout(resolve, 40 + ((i * 97) % 230)));
    if (!(await game.page.locator('#screen-area').screenshot()).equals(first)) return true;
  }
  return false;
}

// How the element `selector` looks: its colours.
function looks(selector) {
  return game.page.$eval(selector, (element) => {
    const { color, backgroundColor, borderColor } = getComputedStyle(element);
    return { color, backgroundColor, borderColor };
  });
}

// Ways a program ends with the cursor up at line entry, and the status each gives.
const kEnds = [
  { how: 'the error report of a word list too short', list: sameWordList('SHORT', 20), script: 'x pat{Enter}y', status: 1 },
  { how: 'Ctrl+C at line entry', script: 'x pa{Control+c}', status: 0 },
];

test('an ended program leaves a still screen, and its game keys off until the next start', async () => {
  for (const { how, list, script, status } of kEnds) {
    await game.open();
    if (list) await game.page.evaluate((text) => window.anagramophone.loadWordList(new TextEncoder().encode(text)), list);
    const screens = await game.play(script);
    if (!list) assert.deepEqual(screens, oracle(script), how);
    assert.deepEqual(screens.at(-1).ended, { status }, how);
    const pictures = await screenPictures(5);
    assert.ok(pictures.every((picture) => picture.equals(pictures[0])), `${how}: the screen still changes`);
    assert.equal(await game.page.isDisabled('#break-button'), true, how);
    assert.equal(await game.page.locator('#touch-keys button:not([disabled])').count(), 0, how);
    const stopped = await looks('#break-button');

    await game.page.click('#restart-button');
    await game.play('x ');
    assert.equal(await game.page.isDisabled('#break-button'), false, how);
    // What a stopped game's buttons no longer do, they look it.
    assert.notDeepEqual(stopped, await looks('#break-button'), `${how}: the disabled break button looks it`);
    assert.ok(await screenChanges(), `${how}: the cursor no longer blinks after a new start`);
  }
  assert.deepEqual(game.errors, []);
});

// Ways the program's file can fail to come, each as what is done to it.
const kSpoiled = {
  missing: (file) => fs.rmSync(file),
  damaged: (file) => fs.writeFileSync(file, 'not a program\n'),
  cut: (file) => fs.truncateSync(file, 1000),
};

test('a program that cannot load is explained, and loads on trying again', async () => {
  const wasm = path.join(served, 'anagramophone.wasm');
  const good = fs.readFileSync(wasm);
  for (const [how, spoil] of Object.entries(kSpoiled)) {
    spoil(wasm);
    await game.forgetGame();
    await game.page.goto(game.url);
    const failure = game.page.locator('#load-failure');
    await failure.waitFor({ state: 'visible' });
    const text = await failure.innerText();
    assert.match(text, /The game could not load\./, how);
    assert.doesNotMatch(text, /WebAssembly|magic|compile/i, how);
    assert.equal(await game.page.getAttribute('#load-failure', 'role'), 'alert', how);
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'retry-button', how);
    // The title behind it is neither shown nor read out.
    assert.equal(await game.page.locator('#screen-text').isHidden(), true, how);
    assert.deepEqual(await axeViolations(game.page), [], how);

    fs.writeFileSync(wasm, good);
    await game.page.click('#retry-button');
    await game.idle();
    assert.equal(await failure.isHidden(), true, how);
    const script = 'x pat{Enter}';
    assert.deepEqual(await game.play(script), oracle(script), how);
  }
  assert.deepEqual(game.errors, []);
});
