// Word lists as players bring them, in the page: a list the game cannot use
// ends the game with its own report, beside which the page says why in the
// program's plain words and puts the shipped list back; a list in another
// form is found out, prepared, played and saved; and the random deal, a
// choice the page remembers, deals games that do not come round again.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, oracle, test } from './harness.mjs';
import { listText, madeWords, writeList } from './made_lists.mjs';

let game;
let listFolder;
before(async () => {
  listFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-lists-'));
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
  fs.rmSync(listFolder, { recursive: true, force: true });
});

// Writes `bytes` to a file named `name` and returns its path.
const listFile = (name, bytes) => writeList(listFolder, name, bytes);

// Bytes that are no text, the same at every run.
function noiseBytes(count) {
  let state = 99;
  return Buffer.from(Array.from({ length: count }, () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state >>> 16 & 0xff;
  }));
}

const words = (count) => madeWords(count);

const kToFirstTurn = 'x pat{Enter}y';
// What the program says on every failing list of the game's reading:
// the words of web_host's end, from the same place as the terminal's.
const kNeeds = 'a word list needs at least 350 words, one a line, each line ended by CR LF';

const visibleText = (selector) => game.page.locator(selector).innerText();

test('a list the game cannot use gets its report, the reason in plain words, and the shipped list back', async () => {
  const cases = [
    { name: 'LF-only.txt', bytes: listText(words(350), '\n'), finding: /runs the lines together into long words/ },
    { name: 'empty.txt', bytes: Buffer.alloc(0), finding: /holds no words/ },
    { name: 'ten.txt', bytes: listText(words(10)), finding: /10 words, fewer than the 350/ },
    { name: 'noise.bin', bytes: noiseBytes(3000), finding: /not a text file/ },
  ];
  for (const { name, bytes, finding } of cases) {
    const file = listFile(name, bytes);
    await game.open();
    await game.page.setInputFiles('#word-file', file);
    const screens = await game.play(kToFirstTurn);
    // The game's own report, as the native game gives it.
    assert.deepEqual(screens, oracle(kToFirstTurn, file), name);
    assert.match(screens.at(-1).rows[4], /^Input past end at address/, name);
    // Beside it, why and what a list needs, and what the file holds.
    assert.equal(await game.page.isVisible('#word-list-help'), true, name);
    assert.equal(await visibleText('#word-list-note'),
      `It cannot use ${name}: it holds fewer than 350 words; ${kNeeds}. The next game plays the shipped list.`, name);
    assert.match(await visibleText('#word-list-findings'), finding, name);
    // The next start reads the shipped list, and says so.
    assert.equal(await visibleText('#word-list-name'), 'Shipped word list', name);
    await game.page.click('#restart-button');
    assert.equal(await game.page.isVisible('#word-list-help'), false, name);
    assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn), `${name}: the shipped list after Start again`);
    assert.deepEqual(game.errors, []);
  }
});

test("the failure's own button starts again with the shipped list, and keys typed in the help stay out of the game", async () => {
  const file = listFile('TEN.LST', listText(words(10)));
  await game.open();
  await game.page.setInputFiles('#word-file', file);
  // What the list holds shows at once; a key typed on the help's buttons
  // leaves the title waiting, and closing the help gives the keys back.
  await game.page.locator('#prepare-button').waitFor();
  await game.page.focus('#close-help-button');
  await game.page.keyboard.press('x');
  assert.deepEqual(await game.screen(), oracle('')[0]);
  await game.page.keyboard.press('Enter');
  assert.equal(await game.page.isVisible('#word-list-help'), false);
  await game.play(kToFirstTurn);
  // The help takes the focus; the offer to prepare comes first.
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'prepare-button');
  await game.page.keyboard.press('Tab');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'shipped-button');
  await game.page.keyboard.press('Enter');
  assert.equal(await game.page.isVisible('#word-list-help'), false);
  assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn));
});

test('a list not in the game\'s form can be turned down for the shipped list before any game reads it', async () => {
  await game.open();
  await game.page.setInputFiles('#word-file', listFile('lf.txt', words(350).join('\n')));
  assert.equal(await visibleText('#word-list-name'), 'Word list: lf.txt');
  assert.match(await visibleText('#word-list-note'), /^The next game reads it as it stands unless you prepare it/);
  await game.page.click('#shipped-button');
  assert.equal(await game.page.isVisible('#word-list-help'), false);
  assert.equal(await visibleText('#word-list-name'), 'Shipped word list');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'key-input');
  assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn));
});

// Chooses `file`, prepares it from the help, saves the prepared list, and
// plays to the first turn; returns the saved file's path and the screens.
async function prepareAndPlay(file, script = kToFirstTurn) {
  await game.open();
  await game.page.setInputFiles('#word-file', file);
  await game.page.locator('#prepare-button').waitFor();
  const findings = await visibleText('#word-list-findings');
  await game.page.click('#prepare-button');
  // Preparing runs the game's reader over the list first, which takes a while.
  await game.page.locator('#word-list-prepared').waitFor({ state: 'visible' });
  const prepared = await visibleText('#word-list-prepared');
  // The keys go back to the game at once.
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'key-input');
  assert.equal(await game.page.isVisible('#word-list-note'), false);
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-prepared')]);
  assert.equal(download.suggestedFilename(), 'WORD.LST');
  const saved = path.join(path.dirname(file), 'WORD.LST');
  await download.saveAs(saved);
  await game.page.click('#close-help-button');
  return { findings, prepared, saved, screens: await game.play(script) };
}

test('a plain list is found out, prepared, played as the native game plays its saved form', async () => {
  const cases = [
    { name: 'lf.txt', text: words(350).join('\n'), finding: /runs the lines together into long words/, prepared: /^Prepared: 350 words in capitals/ },
    { name: 'small.txt', text: words(350).join('\r\n').toLowerCase(), finding: /350 words have small letters/, prepared: /^Prepared: 350 words/ },
    { name: 'short.txt', text: words(40).join('\r\n'), finding: /40 words, fewer than the 350/,
      prepared: /^Prepared: 40 words .*, repeated in turn to fill the 350 the game reads\. The next game plays it\. With 40 different words, about 2 games in 10 deal the same word twice; from 99 different words on, fewer than 1 game in 10 does\.$/ },
  ];
  for (const { name, text, finding, prepared } of cases) {
    const file = listFile(name, Buffer.from(text));
    const result = await prepareAndPlay(file);
    assert.match(result.findings, finding, name);
    assert.match(result.prepared, prepared, name);
    assert.match(await visibleText('#word-list-name'), new RegExp(`${name}, prepared`), name);
    // The saved list is what the game played, and the native game plays it so.
    assert.deepEqual(result.screens, oracle(kToFirstTurn, result.saved), name);
    assert.match(result.screens.at(-1).rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/, name);
  }
});

test('UTF-8 letters the PC set has are mapped, and such a word can be answered', async () => {
  const file = listFile('accents.txt', Buffer.from('café\nCAFÉ\nnaïve €uro\n€uro\n', 'utf8'));
  const { findings, prepared, saved, screens: [turn] } = await prepareAndPlay(file);
  assert.match(findings, /It is UTF-8 text, but the game reads one byte a letter .*: it would deal café.* as caf├⌐/);
  assert.match(prepared, /^Prepared: 2 words .* repeated .*; 2 words left out, which no answer could match: NA.VE €URO \("€" has no PC letter\); €URO \("€" has no PC letter\)\./);
  assert.equal(fs.readFileSync(saved, 'latin1').slice(0, 12), 'CAF\x90\r\nCAF\x90\r\n');
  assert.match(turn.rows[13], /║ {2}[CAFÉ]{4} +║/);
});

// Answers each of the game's turns with CAFÉ, as `ways` type it, and tells
// what the game said of each answer.
async function answerCafe(ways) {
  const inputMethod = await game.page.context().newCDPSession(game.page);
  const verdicts = [];
  for (const [name, type] of ways) {
    await type(inputMethod);
    await game.idle();
    await game.page.keyboard.press('Enter');
    await game.idle();
    verdicts.push([name, /THAT'S RIGHT!/.test((await game.screen()).rows[13])]);
    await game.play(' ');
  }
  return verdicts;
}

// An input method composes a word and commits it.
const composed = (text) => async (inputMethod) => {
  await game.page.focus('#key-input');
  await inputMethod.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await inputMethod.send('Input.insertText', { text });
};

// A desktop keyboard whose layout has the key é (a French one, where it is
// the key 2), typed without Shift.
const keyedWithoutShift = async () => {
  await game.page.keyboard.type('caf');
  await game.page.evaluate(() => {
    const input = document.getElementById('key-input');
    const init = { key: 'é', code: 'Digit2', bubbles: true, cancelable: true };
    input.dispatchEvent(new KeyboardEvent('keydown', init));
    input.dispatchEvent(new KeyboardEvent('keyup', init));
  });
};

const pasted = (text) => async () => {
  await game.page.evaluate((pastedText) => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', pastedText);
    document.getElementById('key-input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true }));
  }, text);
};

test('a word with É is answered right however it is typed: composed, pasted, or without Shift', async () => {
  const file = listFile('cafe.txt', Buffer.from('café\nCAFÉ\n', 'utf8'));
  const { screens: [turn] } = await prepareAndPlay(file);
  assert.match(turn.rows[13], /║ {2}[CAFÉ]{4} +║/);
  const ways = [
    ['CAFÉ composed', composed('CAFÉ')],
    ['café composed', composed('café')],
    ['without Shift', keyedWithoutShift],
    ['Café pasted', pasted('Café')],
    ['CAFÉ pasted', pasted('CAFÉ')],
  ];
  assert.deepEqual(await answerCafe(ways), ways.map(([name]) => [name, true]));
  assert.deepEqual(game.errors, []);
});

// Loads the page again, keeping what it remembers.
async function reload() {
  await game.page.reload();
  await game.idle();
}

// A list in the game's form of `size` bytes: the game's 350 words of
// `letters` letters each, then lines the game never reads, the last cut to
// fit.
function listOfSize(size, letters = 6) {
  const head = listText(madeWords(350, 'W'.repeat(letters - 3)));
  const rest = listText(madeWords(Math.ceil((size - head.length) / 8)));
  return Buffer.from((head + rest).slice(0, size), 'latin1');
}

const kKept = 2 ** 20; // the largest list the page keeps across a reload

test('a list chosen for the next game comes back whole after a reload, up to the size the page keeps, and one over it is said not kept', async () => {
  const cases = [
    // Over 8 KB, the size the page turns into stored text at a time.
    { name: 'long-words.lst', bytes: listOfSize(350 * 26, 24), kept: true },
    { name: 'exactly-kept.lst', bytes: listOfSize(kKept), kept: true },
    { name: 'one-over.lst', bytes: listOfSize(kKept + 1), kept: false },
  ];
  for (const { name, bytes, kept } of cases) {
    const file = listFile(name, bytes);
    await game.open();
    await game.page.setInputFiles('#word-file', file);
    assert.equal(await visibleText('#word-list-name'), `Word list: ${name}`, name);
    await game.idle();
    await reload();
    if (kept) {
      assert.equal(await visibleText('#word-list-name'), `Word list: ${name}`, name);
      assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn, file), name);
    } else {
      assert.equal(await visibleText('#word-list-name'), 'Shipped word list', name);
      assert.equal(await visibleText('#word-list-help-heading'), `Your word list ${name} was not kept`, name);
      assert.equal(await visibleText('#word-list-note'), 'It was not kept across the reload: it is larger than the 1 MB ' +
        'the page keeps. The next game plays the shipped list; choose the file again to play it.', name);
      assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn), name);
    }
  }
});

test('a list still being stored when the game reads it is kept with the game', async () => {
  const file = listFile('slow.lst', listOfSize(100_000));
  await game.open();
  // The file's bytes come back to be stored only after the game has read it.
  await game.page.evaluate(() => {
    const { arrayBuffer } = Blob.prototype;
    window.storedListRead = new Promise((resolve) => { window.readStoredList = resolve; });
    File.prototype.arrayBuffer = async function delayed() {
      await window.storedListRead;
      return arrayBuffer.call(this);
    };
  });
  await game.page.setInputFiles('#word-file', file);
  const [turn] = await game.play(kToFirstTurn);
  assert.deepEqual(turn, oracle(kToFirstTurn, file).at(-1));
  await game.page.evaluate(() => window.readStoredList());
  await game.page.waitForFunction(() => Object.keys(sessionStorage).some((key) => key.includes('-list-')));
  await reload();
  assert.deepEqual(await game.screen(), turn);
  assert.deepEqual(game.errors, []);
});

// The scrambled word of the first turn of each of `games` games, one after
// another in one run, each quit after its first answer.
async function firstWordOfEachGame(games) {
  const scrambled = [];
  let script = kToFirstTurn;
  for (let played = 0; played < games; played++) {
    const [turn] = await game.play(script);
    scrambled.push(turn.rows[13].trim());
    await game.play('x{Enter}q ');
    script = '1 pat{Enter}y';
  }
  return scrambled;
}

test('the random deal is a choice the page remembers, and its games do not come round', async () => {
  await game.open();
  const choice = () => game.page.getByLabel('Random deal');
  assert.equal(await choice().isVisible(), true);
  assert.equal(await choice().isChecked(), false);
  const fixed = await firstWordOfEachGame(2);
  // The fixed deal: the first game of every visit is the same.
  assert.match(fixed[0], /INILCGE/);

  await game.open();
  await choice().check();
  await reload();
  assert.equal(await choice().isChecked(), true);
  const kGames = 12;
  const random = await firstWordOfEachGame(kGames);
  // Each game deals from the clock: the first game dealing the fixed one's
  // word, or the last game an earlier one's, would be chance, once in many
  // thousand visits, and so would as few as ten different ones in twelve.
  assert.notEqual(random[0], fixed[0]);
  assert.equal(random.slice(0, -1).includes(random.at(-1)), false, random.join(' / '));
  assert.ok(new Set(random).size >= kGames - 2, random.join(' / '));

  await choice().uncheck();
  await reload();
  assert.equal(await choice().isChecked(), false);
  await game.open();
  assert.deepEqual(await firstWordOfEachGame(2), fixed);
  assert.deepEqual(game.errors, []);
});

test('a game of the random deal comes back dealt as it was after a reload', async () => {
  await game.open();
  await game.page.getByLabel('Random deal').check();
  await game.page.focus('#key-input');
  const [turn] = await game.play(kToFirstTurn);
  assert.match(turn.rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/);
  await reload();
  assert.deepEqual(await game.screen(), turn);
  // And it plays on from there as it would have.
  const [verdict] = await game.play('x{Enter}');
  assert.match(verdict.rows.join('\n'), /THE CORRECT ANSWER IS/);
});
