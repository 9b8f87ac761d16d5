// The page for a player who cannot see the screen or wants no motion: what
// the live region announces, read through the accessibility tree at each
// step of a whole game, and a cursor that stops blinking when the system
// asks for reduced motion.

import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { WebGame, test } from './harness.mjs';

let game;
before(async () => {
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
});

// The paragraphs of the live region, as the accessibility tree has them.
async function announced() {
  const snapshot = await game.page.locator('#announcements').ariaSnapshot();
  return [...snapshot.matchAll(/^\s*- paragraph: (.*)$/gm)].map(([, text]) => {
    if (text.startsWith('"')) return JSON.parse(text);
    if (text.startsWith("'")) return text.slice(1, -1).replaceAll("''", "'");
    return text;
  });
}

// The paragraphs of the visually hidden text of the whole screen.
function screenText() {
  return game.page.locator('#screen-text p').allTextContents();
}

// Marks a step whose keys bring a new screen.
const kNewScreen = true;

// Every word is APPLE, so the answers are known before the letters show
// (the summary lists the words of the turns not played too).
const kWordList = 'APPLE\r\n'.repeat(350);
const kLetters = /^[APLE] [APLE] [APLE] [APLE] [APLE]$/;
const kScrambled = /^[APLE]{5}$/;

test('a whole game is announced, each thing once, from the screens', async () => {
  await game.open();
  await game.page.evaluate((text) => window.anagramophone.loadWordList(new TextEncoder().encode(text)), kWordList);
  // [keys, what is announced after them]; a RegExp stands for a line that
  // depends on the draw.
  const steps = [
    ['', ['ANAGRAMOPHONE II', 'Revised and Distributed by', 'The Anagramophone II team',
      "for today's terminals, 2026", 'PRESS ANY KEY TO CONTINUE'], kNewScreen],
    ['x', ['ANAGRAMOPHONE', 'This program will select certain words from its built-in',
      'lists and will scramble the letters.', 'You should try to type in the correct word.',
      'Press the <SPACE BAR> to start.'], kNewScreen],
    [' ', ['Type your name and press the <ENTER> key:']],
    ['j', ['J']],
    ['x', ['X']],
    ['Backspace', ['deleted X']],
    ['o', ['O']],
    ['Enter', ['Did you type your name correctly?', 'Press Y for YES or N for NO.']],
    ['y', ['JO, type the word that is scrambled below.', "Be sure to press the <ENTER> key after you've typed it.",
      kLetters, 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:']],
    ['a', ['A']],
    ['p', ['P']],
    ['p', ['P']],
    ['l', ['L']],
    ['e', ['E']],
    ['Enter', ["THAT'S RIGHT!", 'Press <SPACE BAR> for the next word.', 'Press <Q> to quit']],
    [' ', ['JO, type the word that is scrambled below.', "Be sure to press the <ENTER> key after you've typed it.",
      kLetters, 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:']],
    ['p', ['P']],
    ['Enter', [kScrambled, 'JO, THE CORRECT ANSWER IS: APPLE', 'Press <SPACE BAR> for the next word.',
      'Press <Q> to quit']],
    ['q', ['THE GAME IS OVER.', 'JO, YOU DID THE FOLLOWING WORDS:', 'MIXED WORD RIGHT WORD YOUR WORD',
      /^[APLE]{5} APPLE APPLE$/, /^[APLE]{5} \* APPLE P$/, 'APPLE', 'APPLE', 'APPLE', 'THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.',
      'Press the <SPACE BAR> to go on.'], kNewScreen],
    [' ', ['What would you like to do now?', '1) UNSCRAMBLE MORE WORDS', '2) STOP',
      'Press the number for your choice.'], kNewScreen],
    ['2', []],
  ];
  let before = [];
  for (const [keys, expected, newScreen] of steps) {
    for (const key of keys === 'Backspace' || keys === 'Enter' ? [keys] : Array.from(keys, (c) => (c === ' ' ? 'Space' : c))) {
      await game.page.keyboard.press(key);
    }
    await game.idle();
    const now = await announced();
    assert.deepEqual(now.slice(0, before.length), before, `after ${keys}: earlier announcements stay as they were`);
    const added = now.slice(before.length);
    assert.equal(added.length, expected.length, `after ${keys}: ${JSON.stringify(added)}`);
    expected.forEach((line, index) => {
      if (line instanceof RegExp) assert.match(added[index], line, `after ${keys}`);
      else assert.equal(added[index], line, `after ${keys}`);
    });
    // A new screen is announced whole, and the screen's text holds just it.
    if (newScreen) assert.deepEqual(await screenText(), added, `after ${keys}: the screen's text`);
    before = now;
  }
  assert.deepEqual(await game.page.evaluate(() => window.anagramophone.ended()), { status: 0 });
});

// The cursor's layer over the screen: whether it shows, what animates it,
// and whether its pixels at the cursor's cell are those of an underline.
function cursorLayer() {
  return game.page.evaluate(() => {
    const layer = document.getElementById('screen-cursor');
    const cell = window.anagramophone.cursor();
    const pixels = layer.getContext('2d').getImageData((cell.col - 1) * 8, (cell.row - 1) * 16 + 14, 8, 2).data;
    return {
      shown: getComputedStyle(layer).display !== 'none' && getComputedStyle(layer).opacity === '1',
      blinks: layer.getAnimations().filter((animation) => animation.playState === 'running').length,
      underline: pixels.every((value) => value === 0xff),
    };
  });
}

test('with reduced motion the cursor stands still, and blinks again without', async () => {
  await game.page.emulateMedia({ reducedMotion: 'reduce' });
  await game.open();
  await game.play('x{Space}');
  assert.equal((await game.screen()).cursor.visible, true);
  await game.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.deepEqual(await cursorLayer(), { shown: true, blinks: 0, underline: true });
  await game.page.emulateMedia({ reducedMotion: 'no-preference' });
  await game.page.waitForFunction(() => document.getElementById('screen-cursor').getAnimations().length === 1);
  assert.equal((await cursorLayer()).blinks, 1);
  await game.page.emulateMedia({ reducedMotion: 'reduce' });
  await game.page.waitForFunction(() => document.getElementById('screen-cursor').getAnimations().length === 0);
  assert.deepEqual(await cursorLayer(), { shown: true, blinks: 0, underline: true });
});
