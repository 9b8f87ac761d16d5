// The page for a player who cannot see the screen, uses the keyboard alone
// or wants no motion: what the live region announces, read through the
// accessibility tree at each step of a whole game; every control reached
// and left by keyboard; no violation that axe-core finds, on a desktop or
// a phone; and a cursor that stops blinking when the system asks for
// reduced motion.

import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { WebGame, axeViolations, oracle, screenLayer, test } from './harness.mjs';
import { sameWordList } from './made_lists.mjs';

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
const kWordList = sameWordList('APPLE', 350);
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
// and whether it is an underline at the cursor's cell, in white.
async function cursorLayer() {
  const { cursor } = await game.screen();
  const layer = await screenLayer(game.page, 'screen-cursor');
  const underline = { x: (cursor.col - 1) * 8, y: (cursor.row - 1) * 16 + 14, width: 8, height: 2 };
  return {
    shown: layer.shown,
    blinks: layer.animations.length,
    underline: JSON.stringify(layer.area) === JSON.stringify(underline) && layer.colours.join() === 'ffffffff',
  };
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

// The id (or the text) of the element that has the focus.
function focused() {
  return game.page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
}

test('every control is reached and left by keyboard; Tab keeps its meaning in a typed line', async () => {
  await game.open();
  const press = async (key) => {
    await game.page.keyboard.press(key);
    await game.idle();
  };
  assert.equal(await focused(), 'key-input', 'the game has the keys from the start');
  // Asked for well before it comes: the browser takes the chooser over only
  // once it is asked for.
  const chooser = game.page.waitForEvent('filechooser');
  // At the title Tab leaves the game for the controls, and takes no key.
  const kControls = ['break-button', 'word-file-button', 'random-deal'];
  const order = [];
  for (const _ of kControls) {
    await press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order, kControls);
  await press('Shift+Tab');
  await press('Enter');
  await chooser;
  await press('Shift+Tab');
  await press('Shift+Tab');
  assert.equal(await focused(), 'key-input', 'Shift+Tab goes back to the game');
  assert.deepEqual(await game.screen(), oracle('')[0]);

  // In a typed line Tab types its blanks, and Shift+Tab still leaves.
  // (Once the line is up: a Tab that overtakes the keys bringing it moves on.)
  await game.play('x j');
  await press('Tab');
  assert.equal(await focused(), 'key-input');
  assert.deepEqual(await game.screen(), oracle('x j{Tab}')[0]);
  await press('Shift+Tab');
  assert.equal(await focused(), kControls.at(-1), 'Shift+Tab goes to the last control');
  assert.deepEqual(await game.screen(), oracle('x j{Tab}')[0]);
  for (const _ of kControls) await press('Shift+Tab');
  assert.equal(await focused(), 'key-input');
  await game.play('o');
  assert.deepEqual(await game.screen(), oracle('x j{Tab}o')[0]);

  // The page says how, beside the screen.
  const hint = game.page.locator('#keyboard-hint');
  assert.equal(await hint.isVisible(), true);
  assert.match(await hint.textContent(), /Shift\+Tab/);
  // And how letter case goes: capitals without Shift, small letters with
  // it, and text typed with no key held in capitals.
  assert.match(await game.page.locator('#case-hint').textContent(),
    /^Capitals without Shift \(é as É\), small with it; pasted or phone text in capitals\.$/);
});

// The title, a line being typed, the end with its button to start again,
// and the help with a word list, on a desktop window and on a phone held
// either way.
test('axe-core finds no violation on any screen, desktop and phone', async () => {
  const kPhone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const windows = [
    ['desktop', null],
    ['phone upright', { viewport: { width: 390, height: 844 }, ...kPhone }],
    ['phone sideways', { viewport: { width: 844, height: 390 }, ...kPhone }],
  ];
  for (const [name, context] of windows) {
    const page = context ? await WebGame.launch({ context }) : game;
    try {
      await page.open();
      for (const [screen, keys] of [['title', ''], ['typing a line', 'x jo'], ['the end', '{Control+Pause}']]) {
        await page.play(keys);
        assert.deepEqual(await axeViolations(page.page), [], `${name}, ${screen}`);
      }
      assert.equal(await page.page.isVisible('#restart-button'), true);
      // A chosen list not in the game's form brings the help beside the screen.
      await page.page.setInputFiles('#word-file', { name: 'mine.txt', mimeType: 'text/plain', buffer: Buffer.from('cat\ndog\n') });
      await page.page.waitForSelector('#word-list-help', { state: 'visible' });
      assert.deepEqual(await axeViolations(page.page), [], `${name}, the help with a word list`);
    } finally {
      if (page !== game) await page.close();
    }
  }
});
