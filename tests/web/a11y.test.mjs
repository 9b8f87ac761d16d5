// The page for a player who cannot see the screen, uses the keyboard alone
// or wants no motion: what the live element announces at each step of a
// whole game, one announcement a screen, and the page's keys for a screen
// reader's player; every control reached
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

// Records every announcement from now on: each text put into the live
// element that differs from the one before (a screen reader hears no
// change of the same text).
function recordAnnouncements() {
  return game.page.evaluate(() => {
    const element = document.getElementById('announcements');
    let last = element.textContent;
    window.announced = [];
    new MutationObserver((records) => {
      for (const record of records) {
        const text = Array.from(record.addedNodes, (node) => node.textContent).join('');
        if (record.addedNodes.length === 0 || text === last) continue;
        last = text;
        window.announced.push(text);
      }
    }).observe(element, { childList: true, characterData: true, subtree: true });
  });
}

// The announcements made since the last call.
async function announced() {
  return game.page.evaluate(() => window.announced.splice(0));
}

// The paragraphs of the visually hidden text of the whole screen.
function screenText() {
  return game.page.locator('#screen-text p').allTextContents();
}

// Presses `keys`: a key name alone, or each character of a text as its key.
async function press(keys) {
  const named = /^[A-Z][A-Za-z0-9+]+$/.test(keys);
  for (const key of named ? [keys] : Array.from(keys, (c) => (c === ' ' ? 'Space' : c))) {
    await game.page.keyboard.press(key);
  }
  await game.idle();
}

// Every word is APPLE, so the answers are known before the letters show
// (the summary lists the words of the turns not played too).
const kWordList = sameWordList('APPLE', 350);
const kLetters = '[APLE] [APLE] [APLE] [APLE] [APLE]';

// What one announcement says: its lines, each a text or a pattern, ending
// as sentences, in one text.
function oneAnnouncement(lines) {
  const line = (part) => (part instanceof RegExp ? part.source : part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${lines.map((part) => `${line(part)}${/[.!?:;,]$/.test(part) ? '' : '\\.'}`).join('\n')}$`);
}

test('each screen is one announcement, whole and in reading order, with no name said before it', async () => {
  await game.open();
  await game.page.evaluate((text) => window.anagramophone.loadWordList(new TextEncoder().encode(text)), kWordList);
  // The title, as the page starts.
  assert.match(await game.page.locator('#announcements').textContent(), oneAnnouncement(['ANAGRAMOPHONE II',
    'Revised and Distributed by', 'The Anagramophone II team', "for today's terminals, 2026", 'PRESS ANY KEY TO CONTINUE']));
  await recordAnnouncements();
  // The live element holds one text, the announcement, and is not named.
  const region = await game.page.locator('#announcements').evaluate((element) => ({
    name: element.getAttribute('aria-label') ?? element.getAttribute('aria-labelledby'),
    atomic: element.getAttribute('aria-atomic'), live: element.getAttribute('aria-live'), elements: element.childElementCount,
  }));
  assert.deepEqual(region, { name: null, atomic: 'true', live: 'polite', elements: 0 });
  // [keys, the one announcement after them (null: none), whether the
  // screen's text holds just those lines]; a RegExp stands for a part that
  // depends on the draw.
  const kScreen = true;
  const steps = [
    ['x', ['ANAGRAMOPHONE', 'This program will select certain words from its built-in',
      'lists and will scramble the letters.', 'You should try to type in the correct word.',
      'Press the <SPACE BAR> to start.'], kScreen],
    [' ', ['Type your name and press the <ENTER> key:'], kScreen],
    // Typed letters are the screen reader's to echo; deletions are said.
    ['jx', null],
    ['Backspace', ['deleted X']],
    ['o', null],
    ['Enter', ['Did you type your name correctly?', 'Press Y for YES or N for NO.']],
    ['y', ['JO, type the word that is scrambled below.', "Be sure to press the <ENTER> key after you've typed it.",
      new RegExp(kLetters), 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:'], kScreen],
    ['apple', null],
    ['Enter', ["THAT'S RIGHT!", 'Press <SPACE BAR> for the next word.', 'Press <Q> to quit'], kScreen],
    [' ', ['JO, type the word that is scrambled below.', "Be sure to press the <ENTER> key after you've typed it.",
      new RegExp(kLetters), 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:'], kScreen],
    // A small letter says its case beside the key's echo.
    ['Shift+P', ['small']],
    ['Enter', [new RegExp(kLetters), 'JO, THE CORRECT ANSWER IS: APPLE', 'Press <SPACE BAR> for the next word.',
      'Press <Q> to quit'], kScreen],
    ['q', ['THE GAME IS OVER.', 'JO, YOU DID THE FOLLOWING WORDS:', 'MIXED WORD RIGHT WORD YOUR WORD',
      new RegExp(`${kLetters}, APPLE, APPLE`), new RegExp(`${kLetters}, missed APPLE, small p`), 'APPLE', 'APPLE', 'APPLE',
      'THE WORDS MARKED WITH STARS (star) WERE NOT CORRECT.', 'Press the <SPACE BAR> to go on.'], kScreen],
    [' ', ['What would you like to do now?', '1) UNSCRAMBLE MORE WORDS', '2) STOP',
      'Press the number for your choice.'], kScreen],
  ];
  for (const [keys, expected, wholeScreen] of steps) {
    await press(keys);
    const now = await announced();
    if (expected === null) {
      assert.deepEqual(now, [], `after ${keys}: nothing`);
      continue;
    }
    assert.equal(now.length, 1, `after ${keys}: one announcement, not ${JSON.stringify(now)}`);
    assert.match(now[0], oneAnnouncement(expected), `after ${keys}`);
    // A new screen's announcement is the screen's text, all of it.
    const sentences = (await screenText()).map((line) => (/[.!?:;,]$/.test(line) ? line : `${line}.`));
    if (wholeScreen) assert.equal(now[0], sentences.join('\n'), `after ${keys}: the screen's text`);
  }
  await press('2');
  assert.deepEqual(await game.page.evaluate(() => window.anagramophone.ended()), { status: 0 });
});

test('F2 says the screen again, also after the same announcement; Alt+I is Ins, and the mode is said', async () => {
  await game.open();
  await recordAnnouncements();
  await press('x');
  const [instructions] = await announced();
  await press('F2');
  await press('F2');
  assert.deepEqual((await announced()).map((text) => text.trim()), [instructions, instructions]);
  await press(' ');
  await announced();
  await press('Alt+i');
  assert.equal((await game.screen()).cursor.shape, 'half-block');
  await press('Alt+i');
  assert.equal((await game.screen()).cursor.shape, 'underline');
  assert.deepEqual(await announced(), ['insert.', 'overwrite.']);
  // The key field names both keys to the screen reader.
  assert.match(await game.page.locator('#key-input').evaluate((field) =>
    document.getElementById(field.getAttribute('aria-describedby')).textContent), /F2 .*Alt\+I is Ins/);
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
