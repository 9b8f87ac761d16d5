// The web edition in a real browser: whole games typed with real key
// events, each screen compared cell for cell (glyph, colours, blink, cursor,
// end) with what the native game shows for the same keys.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { WebGame, oracle } from './harness.mjs';

let game;
before(async () => {
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
});

// Plays `script` from a fresh page and compares every screen with the oracle.
async function playAndCompare(script, wordList) {
  await game.open();
  const screens = await game.play(script);
  assert.deepEqual(screens, oracle(script, wordList));
  assert.deepEqual(game.errors, []);
  return screens;
}

test('the title screen', async () => {
  const [title] = await playAndCompare('');
  assert.match(title.rows[7], /ANAGRAMOPHONE II/);
  assert.equal(title.ended, null);
});
