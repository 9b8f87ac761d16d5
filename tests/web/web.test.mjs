// The web edition in a real browser: whole games typed with real key
// events, each screen compared cell for cell (glyph, colours, blink, cursor,
// end) with what the native game shows for the same keys.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, oracle, programConstants, test } from './harness.mjs';
import { listText, madeWords, writeList } from './made_lists.mjs';
import { decodePng, encodePng } from './png.mjs';

const kGoldenDir = path.join(path.dirname(new URL(import.meta.url).pathname), 'golden');
// The pixels of border that the screenshots keep around the screen.
const kBorderStrip = 8;
// The words the shipped list deals in the first game, and in every game after.
const kRightAnswers = ['ceiling', 'cheese', 'movie', 'jungle', 'child'];

let game;
// The word list files these tests write; removed with them at the end.
let listFolder;
before(async () => {
  listFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-web-'));
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
  fs.rmSync(listFolder, { recursive: true, force: true });
});

// Plays `script` from a fresh page and compares every screen with the
// oracle's for the same keys and word list; returns the screens.
async function playAndCompare(script, wordList) {
  await game.open();
  const screens = await game.play(script);
  assert.deepEqual(screens, oracle(script, wordList));
  assert.deepEqual(game.errors, []);
  return screens;
}

function rowsMatching(screen, pattern) {
  return screen.rows.filter((row) => pattern.test(row)).map((row) => row.trimEnd());
}

// A word list file of `count` made-up words, one per line, CR LF ends.
function writeWordList(count) {
  return writeList(listFolder, 'WORDS.TXT', listText(madeWords(count)));
}

test('the title screen', async () => {
  const [title] = await playAndCompare('');
  assert.match(title.rows[7], /ANAGRAMOPHONE II/);
  assert.equal(title.ended, null);
});

test('a whole game from the title to menu 2, with one miss', async () => {
  const [first, second, missed, ...rest] = kRightAnswers;
  const script = `x pat{Enter}y|${first}{Enter}| ${second}{Enter} ${missed.slice(0, -1)}{Enter}|` +
    rest.map((word) => ` ${word}{Enter}`).join('') + ' | |2';
  const [turn, right, miss, summary, menu, end] = await playAndCompare(script);
  assert.match(turn.rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/);
  assert.deepEqual(turn.cursor, { row: 20, col: 41, visible: true, shape: 'underline' });
  assert.match(right.rows[13], /THAT'S RIGHT!/);
  assert.match(miss.rows[13], /THE CORRECT ANSWER IS: MOVIE/);
  assert.deepEqual(rowsMatching(summary, /\*/).map((row) => row.trim()),
    ['VOMIE               * MOVIE             MOVI', 'THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.']);
  assert.match(menu.rows[3], /2\) STOP/);
  assert.equal(menu.ended, null);
  assert.deepEqual(end.ended, { status: 0 });
});

test('letters arrive as capitals without Shift and small with it', async () => {
  const [name] = await playAndCompare('x {Shift+P}a{Shift+T}');
  assert.deepEqual(rowsMatching(name, /pAt/), [' pAt']);
});

// With the keyboard's Caps Lock on, the system reports a letter key without
// Shift as a capital, and with Shift as a small letter or a capital,
// whichever it likes; the game's letters still follow Shift alone.
test('letters follow Shift alone with Caps Lock on', async () => {
  await game.open();
  await game.play('x ');
  await game.page.evaluate(() => {
    const input = document.getElementById('key-input');
    for (const [key, shiftKey] of [['P', false], ['a', true], ['T', false], ['I', true]]) {
      const init = { key, code: `Key${key.toUpperCase()}`, shiftKey, modifierCapsLock: true, bubbles: true, cancelable: true };
      input.dispatchEvent(new KeyboardEvent('keydown', init));
      input.dispatchEvent(new KeyboardEvent('keyup', init));
    }
  });
  assert.deepEqual(await game.screen(), oracle('x p{Shift+A}t{Shift+I}')[0]);
  assert.deepEqual(rowsMatching(await game.screen(), /PaTi/), [' PaTi']);
});

test('line entry edits with the arrows, Ins, Del, Backspace, Escape and Ctrl+End', async () => {
  const screens = await playAndCompare(
    'x abcdef{ArrowLeft}{ArrowLeft}{ArrowLeft}{Insert}xy|{Delete}{End}{Backspace}{Home}|{Escape}quiz{ArrowLeft}{ArrowLeft}{Control+End}{Tab}k|');
  const [inserting, edited, cut] = screens;
  assert.equal(inserting.cursor.shape, 'half-block');
  assert.deepEqual(rowsMatching(inserting, /ABC/), [' ABCXYDEF']);
  assert.deepEqual(rowsMatching(edited, /ABC/), [' ABCXYE']);
  assert.equal(edited.cursor.shape, 'underline');
  assert.match(cut.rows[2], /^ QU {4}K /);
});

test('pasted text and text from an input method arrive as typed keys', async () => {
  await game.open();
  await game.play('x ');
  await game.page.evaluate(() => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', 'pat\r\n');
    document.getElementById('key-input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true }));
  });
  // What an input method or an on-screen keyboard commits, without key events.
  await game.page.keyboard.insertText('n');
  await game.page.keyboard.insertText('al');
  assert.deepEqual(await game.screen(), oracle('x pat{Enter}nal').at(-1));
  assert.equal(await game.page.inputValue('#key-input'), '');
});

// Pasted text is typed only as far as line entry keeps a line: a character
// more would be refused with a tone, which no screen shows.
test('a paste longer than a line types the line and sounds no refusal', async () => {
  const { longestLine } = programConstants();
  const text = 'ab'.repeat(longestLine);
  await game.open();
  await game.play('x ');
  await game.page.evaluate((pasted) => {
    window.audioOpened = 0;
    window.AudioContext = class extends AudioContext {
      constructor(...rest) {
        super(...rest);
        window.audioOpened++;
      }
    };
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', pasted);
    document.getElementById('key-input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true }));
  }, text);
  assert.deepEqual(await game.screen(), oracle(`x ${text.slice(0, longestLine)}`).at(-1));
  assert.equal(await game.page.evaluate(() => window.audioOpened), 0);
});

test('the refusal and the beep sound as tones, only after the first key, and free the audio once quiet', async () => {
  await game.page.addInitScript(() => {
    window.tonesStarted = [];
    window.OscillatorNode = class extends OscillatorNode {
      constructor(context, options) {
        super(context, options);
        window.tonesStarted.push(options.frequency);
      }
    };
    window.audioContexts = { opened: 0, open: 0 };
    window.AudioContext = class extends AudioContext {
      constructor(...rest) {
        super(...rest);
        window.audioContexts.opened++;
        window.audioContexts.open++;
      }
      close() {
        window.audioContexts.open--;
        return super.close();
      }
    };
  });
  await game.open();
  // Keys that sound nothing open no audio.
  await game.play('x ');
  assert.deepEqual(await game.page.evaluate(() => window.audioContexts), { opened: 0, open: 0 });
  // Home is refused in line entry; Ctrl+G types the bell, which beeps.
  await game.play('{Home}{Control+g}');
  await game.page.waitForFunction(() => window.tonesStarted.length === 2);
  assert.deepEqual(await game.page.evaluate(() => window.tonesStarted), [400, 800]);
  // Both tones shared one context, closed once they had been quiet a while.
  await game.page.waitForFunction(() => window.audioContexts.open === 0);
  assert.equal(await game.page.evaluate(() => window.audioContexts.opened), 1);
  await game.play('{Home}');
  await game.page.waitForFunction(() => window.tonesStarted.length === 3);
});

test('Ctrl+C in line entry stops the program', async () => {
  const screens = await playAndCompare('x ab{Control+c}');
  assert.deepEqual(screens.at(-1).ended, { status: 0 });
  assert.deepEqual(rowsMatching(screens.at(-1), /Break/), ['*Break*']);
});

test('Ctrl+Break waits at a key wait and stops the program at line entry', async () => {
  const [atKeyWait, atLineEntry] = await playAndCompare('x{Control+Pause}| pat{Control+Pause}');
  assert.equal(atKeyWait.ended, null);
  assert.deepEqual(atLineEntry.ended, { status: 0 });
  assert.deepEqual(rowsMatching(atLineEntry, /Break/), ['*Break*']);
});

test("the page's Ctrl+Break button is the break", async () => {
  await game.open();
  await game.play('x pa');
  await game.page.click('#break-button');
  assert.deepEqual(await game.screen(), oracle('x pa{Control+Pause}').at(-1));
});

test('a word list of your own, chosen with the file picker, deals its words', async () => {
  const list = writeWordList(350);
  await game.open();
  await game.page.setInputFiles('#word-file', list);
  const script = 'x pat{Enter}y|';
  const [turn] = await game.play(script);
  assert.deepEqual(turn, oracle(script, list)[0]);
  assert.match(turn.rows.join('\n'), /║  [A-Z]{6} +║/);
  assert.equal(await game.page.textContent('#word-list-name'), 'Word list: WORDS.TXT');
});

test('a chosen word list is read only as far as the game needs: one too large to hold deals its words', async () => {
  const list = writeWordList(350);
  const huge = path.join(path.dirname(list), 'HUGE.LST');
  fs.copyFileSync(list, huge);
  fs.truncateSync(huge, 4.5 * 2 ** 30); // the same words, then a sparse tail
  await game.open();
  await game.page.setInputFiles('#word-file', huge);
  const script = 'x pat{Enter}y|';
  const [turn] = await game.play(script);
  assert.deepEqual(turn, oracle(script, list)[0]);
});

test('a chosen word list that changed before the game read it ends the game with the device error report', async () => {
  const list = writeWordList(350);
  await game.open();
  await game.page.setInputFiles('#word-file', list);
  fs.appendFileSync(list, 'CHANGED\r\n');
  const later = new Date(Date.now() + 60_000);
  fs.utimesSync(list, later, later);
  const end = (await game.play('x pat{Enter}y')).at(-1);
  assert.match(end.rows.join('\n'), /^Disk Media Error at address [0-9A-F]{4}:[0-9A-F]{4} *$/m);
  assert.deepEqual(end.ended, { status: 1 });
});

test('a short word list dropped onto the screen is prepared, and plays its words repeated in turn', async () => {
  const list = writeWordList(20);
  await game.open();
  await game.page.evaluate((bytes) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], 'SHORT.LST'));
    document.getElementById('key-input').dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
  }, [...fs.readFileSync(list)]);
  await game.page.waitForFunction(() => document.getElementById('word-list-name').textContent.includes('SHORT.LST, prepared'));
  // The first 20 words, then the same again: the native game plays them so.
  const prepared = listText(Array.from({ length: 350 }, (_, i) => madeWords(20)[i % 20]));
  await game.page.focus('#key-input');
  const script = 'x pat{Enter}y';
  assert.deepEqual(await game.play(script), oracle(script, writeList(listFolder, 'PREPARED.LST', prepared)));
});

test('menu 1 starts a second game at the instructions, with the word list loaded meanwhile', async () => {
  const [menu, instructions] = await playAndCompare('x pat{Enter}yq{Enter}q |1|');
  assert.match(menu.rows[2], /1\) UNSCRAMBLE MORE WORDS/);
  assert.match(instructions.rows.join('\n'), /Press the <SPACE BAR> to start/);
  // The game reads the list at every start: the second game deals from the
  // list loaded during the first.
  const list = writeWordList(350);
  await game.page.evaluate((bytes) => window.anagramophone.loadWordList(bytes), [...fs.readFileSync(list)]);
  const [secondTurn] = await game.play(' pat{Enter}y');
  const scrambled = secondTurn.rows[13].match(/║ {2}([A-Z]+) +║/)[1];
  const sorted = (word) => [...word].sort().join('');
  const words = fs.readFileSync(list, 'latin1').split('\r\n');
  assert.ok(words.some((word) => sorted(word) === sorted(scrambled)), `${scrambled} is no word of the loaded list scrambled`);
});

// The program is fetched and compiled once; each start only instantiates it.
test('after the end the page starts the game again without reloading', async () => {
  const programRequests = [];
  const countProgram = (request) => {
    if (new URL(request.url()).pathname.endsWith('/anagramophone.wasm')) programRequests.push(request.url());
  };
  game.page.on('request', countProgram);
  await playAndCompare('x pat{Enter}yq{Enter}q 2');
  assert.equal(await game.page.isVisible('#restart-button'), true);
  await game.page.evaluate(() => { window.notReloaded = true; });
  await game.page.click('#restart-button');
  await game.idle();
  const [title] = oracle('');
  assert.deepEqual(await game.screen(), title);
  // Drawn whole over the last run's screen, not only where the text says so.
  await game.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assertLooksAsStored(await screenshotOfScreen(game.page), 'title');
  assert.equal(await game.page.evaluate(() => window.notReloaded), true);
  assert.equal(await game.page.isVisible('#restart-button'), false);
  assert.deepEqual(await game.play('x|'), oracle('x|'));
  game.page.off('request', countProgram);
  assert.equal(programRequests.length, 1);
});

// The screen with a strip of the border around it, as the page shows it:
// as much of the strip as the screen's surroundings hold, where the screen
// reaches the edge of its room.
async function screenshotOfScreen(page) {
  const box = await page.locator('#screen').boundingBox();
  const room = await page.locator('#screen-area').boundingBox();
  const left = Math.max(box.x - kBorderStrip, room.x);
  const top = Math.max(box.y - kBorderStrip, room.y);
  const right = Math.min(box.x + box.width + kBorderStrip, room.x + room.width);
  const bottom = Math.min(box.y + box.height + kBorderStrip, room.y + room.height);
  const clip = { x: left, y: top, width: right - left, height: bottom - top };
  return decodePng(await page.screenshot({ clip }));
}

function assertLooksAsStored(shot, name) {
  const file = path.join(kGoldenDir, `${name}.png`);
  const golden = decodePng(fs.readFileSync(file));
  assert.deepEqual([shot.width, shot.height], [golden.width, golden.height], name);
  assert.ok(shot.rgba.equals(golden.rgba), `${name} differs from ${file}`);
}

// Screenshots of the screen and its border against stored images: a broken
// font, palette or scaling shows here. UPDATE_GOLDEN=1 stores new images.
test('the title, the instructions and a name being typed look as stored', async (t) => {
  await game.open();
  for (const [name, script] of [['title', ''], ['instructions', 'x'], ['name', ' jo']]) {
    // A steady cursor, so that the name's screenshot does not catch it mid-blink.
    if (name === 'name') await game.page.emulateMedia({ reducedMotion: 'reduce' });
    await game.play(script);
    // The next animation frame has drawn the screen.
    await game.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const shot = await screenshotOfScreen(game.page);
    if (process.env.UPDATE_GOLDEN) {
      const file = path.join(kGoldenDir, `${name}.png`);
      fs.mkdirSync(kGoldenDir, { recursive: true });
      fs.writeFileSync(file, encodePng(shot));
      t.diagnostic(`stored ${file}`);
      continue;
    }
    assertLooksAsStored(shot, name);
  }
  await game.page.emulateMedia({ reducedMotion: null });
});

// The screen is scaled to the room the controls leave it: they must hold
// their place from the first frame, or the screen would show at another
// scale until they came. The page arrives in two parts here, with frames
// between them.
test('the screen keeps its size from the first frame while the page is still arriving', async () => {
  const held = await WebGame.launch({ context: { viewport: { width: 1280, height: 800 } }, holdPageMs: 500 });
  try {
    await held.page.addInitScript(() => {
      window.shownSizes = new Set();
      const record = () => {
        const style = document.getElementById('screen')?.style;
        if (style?.width) window.shownSizes.add(`${style.width} by ${style.height}`);
        requestAnimationFrame(record);
      };
      requestAnimationFrame(record);
    });
    await held.open();
    const shown = await held.page.evaluate(() => {
      const style = document.getElementById('screen').style;
      return { sizes: [...window.shownSizes], last: `${style.width} by ${style.height}` };
    });
    assert.deepEqual(shown.sizes, [shown.last]);
    assert.deepEqual(held.errors, []);
  } finally {
    await held.close();
  }
});

// Opens the page with its program held back until `release()` is called, and
// waits for the recorded title, which the page shows meanwhile.
async function openWithProgramHeld(game) {
  const release = await game.holdProgram();
  await game.page.goto(game.url);
  await game.page.waitForFunction(() => window.anagramophone.rows().some((row) => row.includes('PRESS ANY KEY')));
  return release;
}

// The page puts up the title that the build recorded from the program before
// its own copy of the program has arrived; a key typed meanwhile waits for it.
// The browser here lacks a base64 decoder of its own, as older ones do.
test('the title stands, and a key waits, while the program is still on its way', async () => {
  // A browser of its own without the service worker, which would answer the
  // request for the program from its cache.
  const slow = await WebGame.launch({ context: { serviceWorkers: 'block' } });
  try {
    await slow.page.addInitScript(() => {
      delete Uint8Array.fromBase64;
    });
    const release = await openWithProgramHeld(slow);
    const [title] = oracle('');
    assert.deepEqual(await slow.read(), title);
    await slow.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assertLooksAsStored(await screenshotOfScreen(slow.page), 'title');
    await slow.page.keyboard.press('x');
    release();
    assert.deepEqual(await slow.screen(), oracle('x')[0]);
    assert.deepEqual(slow.errors, []);
  } finally {
    await slow.close();
  }
});

// Keys pressed before the program is ready go through its key table once it
// is, in order: a Ctrl key, a break from the page's button; and the browser
// keeps its own action for a key exactly where the table leaves the key to
// it (reload, developer tools, a Meta shortcut), not for a key of the game's.
test('keys pressed before the program is ready act as the key table says once it is', async () => {
  const slow = await WebGame.launch({ context: { serviceWorkers: 'block' } });
  try {
    const release = await openWithProgramHeld(slow);
    // Each key event as [key, code, modifier keys held], and whether the
    // browser keeps its action for it.
    const kept = await slow.page.evaluate(() => [
      ['F5', 'F5', {}], ['F12', 'F12', {}], ['r', 'KeyR', { ctrlKey: true }], ['x', 'KeyX', { metaKey: true }],
      ['Tab', 'Tab', { ctrlKey: true }], ['ArrowDown', 'ArrowDown', {}],
    ].map(([key, code, held]) => {
      const event = new KeyboardEvent('keydown', { key, code, ...held, bubbles: true, cancelable: true });
      return [key, window.dispatchEvent(event)];
    }));
    assert.deepEqual(kept, [['F5', true], ['F12', true], ['r', true], ['x', true], ['Tab', true], ['ArrowDown', false]]);
    // Space for the instructions, a name with its last letter taken back by
    // Ctrl+H (Backspace), then the break.
    for (const key of ['Space', 'p', 'a', 't', 'Control+h']) await slow.page.keyboard.press(key);
    await slow.page.click('#break-button');
    release();
    const [screen] = oracle('{F5}{F12}{Control+r}{Meta+x}{Control+Tab}{ArrowDown} pat{Control+h}{Control+Pause}');
    assert.deepEqual(await slow.screen(), screen);
    assert.match(screen.rows.join('\n'), / PA\s*\n\*Break\*/);
    assert.deepEqual(slow.errors, []);
  } finally {
    await slow.close();
  }
});

// How many times the name below is typed on and taken back before the
// program is ready: enough that the game takes them in many slices.
const kHeldRetypings = 30_000;

// Keys held while the program loads go into it in order, and a break among
// them, from the page's button or as Ctrl+Break, only once the game has
// taken the keys before it, as it would have had the program been ready:
// a break overtakes the keys still queued. A key pressed while the held
// keys go in waits behind them all, the break too.
test('held keys and a held break go in in order, and a key pressed meanwhile waits behind them', async () => {
  const slow = await WebGame.launch({ context: { serviceWorkers: 'block' } });
  try {
    const page = slow.page;
    const kBreaks = [['the break button', () => page.click('#break-button')], ['Ctrl+Break', () => page.keyboard.press('Control+Pause')]];
    for (const [how, pressBreak] of kBreaks) {
      await slow.forgetGame();
      await page.unroute('**/anagramophone.wasm'); // the last case's hold, long let go
      const release = await openWithProgramHeld(slow);
      // Space at the title and at the instructions, then a name typed on
      // and taken back time after time, and the break, which ends the game
      // where a line is typed: a break that overtook the keys would come
      // at the title, for a key.
      await page.evaluate((times) => {
        const press = (key, code) =>
          window.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
        press(' ', 'Space');
        press(' ', 'Space');
        for (let i = 0; i < times; i++) {
          press('b', 'KeyB');
          press('Backspace', 'Backspace');
        }
        press('p', 'KeyP');
        press('a', 'KeyA');
      }, kHeldRetypings);
      await pressBreak();
      // C, pressed as soon as the game shows it has begun on the held keys,
      // while they still go in.
      await page.evaluate(() => {
        const pressWhenBegun = () => {
          const { rows } = window.anagramophone;
          if (!rows()[0].startsWith('Type your name')) return setTimeout(pressWhenBegun);
          window.pressedMeanwhile = window.anagramophone.ended() === null;
          window.dispatchEvent(new KeyboardEvent('keydown', { key: 'c', code: 'KeyC', bubbles: true, cancelable: true }));
          return undefined;
        };
        pressWhenBegun();
      });
      release();
      const screen = await slow.screen();
      assert.equal(await page.evaluate(() => window.pressedMeanwhile), true, `${how}: C came while the held keys went in`);
      // (A letter typed and taken back leaves the line as it was.)
      assert.deepEqual(screen, oracle('  pa{Control+Pause}c').at(-1), how);
    }
    assert.deepEqual(slow.errors, []);
  } finally {
    await slow.close();
  }
});
