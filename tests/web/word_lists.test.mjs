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
import { accentedWords, listText, madeWords, utf32, writeList } from './made_lists.mjs';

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
const isVisible = (selector) => game.page.isVisible(selector);
const kHeading = '#word-list-help-heading';

// Chooses `file` with the file control and waits until the help says what
// came of it, past saying that it reads a large file.
async function choose(file) {
  await game.page.setInputFiles('#word-file', file);
  await game.page.locator(kHeading).filter({ hasText: /^(?!Reading )\S/ }).waitFor();
}

// The sentences of the help's account, one a line.
const account = () => visibleText('#word-list-findings');

test('a list the game cannot use as it stands gets its report, the reason in plain words, and the shipped list back', async () => {
  const cases = [
    // Played as it stands from the help, though preparing mends it.
    { name: 'LF-only.txt', bytes: listText(words(350), '\n'), asItStands: true, finding: /LF alone/ },
    { name: 'ten.txt', bytes: listText(words(10)), asItStands: true, finding: /fewer than the 350 words/ },
    // Nothing of it plays: the file stays in place as it stands.
    { name: 'empty.txt', bytes: Buffer.alloc(0), finding: /^Your list holds no words\./ },
    { name: 'noise.bin', bytes: noiseBytes(3000),
      finding: /^Your list holds no words\.\nIt is not a text file \(it holds bytes no text holds, such as NUL\): the game cannot use it\.$/ },
  ];
  for (const { name, bytes, asItStands, finding } of cases) {
    const file = listFile(name, bytes);
    await game.open();
    await choose(file);
    if (asItStands) {
      assert.equal(await visibleText(kHeading), `Your word list ${name}, prepared for the game`, name);
      assert.equal(await visibleText('#word-list-name'), `Word list: ${name}, prepared`, name);
      await game.page.click('#as-it-stands-button');
      assert.equal(await isVisible('#word-list-help'), false, name);
    } else {
      assert.equal(await visibleText(kHeading), `Your word list ${name} cannot be prepared`, name);
    }
    assert.equal(await visibleText('#word-list-name'), `Word list: ${name}`, name);
    await game.page.focus('#key-input');
    const screens = await game.play(kToFirstTurn);
    // The game's own report, as the native game gives it.
    assert.deepEqual(screens, oracle(kToFirstTurn, file), name);
    assert.match(screens.at(-1).rows[4], /^Input past end at address/, name);
    // Beside it, why and what a list needs, and what preparing would do.
    await game.page.locator(kHeading).filter({ hasText: 'could not use' }).waitFor();
    assert.equal(await visibleText('#word-list-note'),
      `It cannot use ${name}: it holds fewer than 350 words; ${kNeeds}. The next game plays the shipped list.`, name);
    assert.match(await account(), finding, name);
    assert.equal(await isVisible('#prepare-button'), Boolean(asItStands), name);
    // The next start reads the shipped list, and says so.
    assert.equal(await visibleText('#word-list-name'), 'Shipped word list', name);
    await game.page.click('#restart-button');
    assert.equal(await isVisible('#word-list-help'), false, name);
    assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn), `${name}: the shipped list after Start again`);
    assert.deepEqual(game.errors, []);
  }
});

test("the failure's own buttons prepare the list or start with the shipped one, and keys typed in the help stay out of the game", async () => {
  const file = listFile('TEN.LST', listText(words(10)));
  await game.open();
  await choose(file);
  // A key typed on the help's buttons leaves the title waiting, and closing
  // the help gives the keys back.
  await game.page.focus('#as-it-stands-button');
  await game.page.keyboard.press('x');
  assert.deepEqual(await game.screen(), oracle('')[0]);
  await game.page.keyboard.press('Enter');
  assert.equal(await isVisible('#word-list-help'), false);
  await game.play(kToFirstTurn);
  // The help takes the focus; the offer to prepare comes first.
  await game.page.locator('#prepare-button').waitFor();
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'prepare-button');
  await game.page.keyboard.press('Tab');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'shipped-button');
  await game.page.keyboard.press('Shift+Tab');
  await game.page.keyboard.press('Enter');
  // Prepared, it plays at once: its ten words repeated in turn.
  assert.equal(await visibleText('#word-list-name'), 'Word list: TEN.LST, prepared');
  await game.page.focus('#key-input');
  const turn = (await game.play(kToFirstTurn)).at(-1);
  assert.match(turn.rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/);
});

test('a list prepared when chosen can be turned down for the shipped list before any game reads it', async () => {
  await game.open();
  await choose(listFile('lf.txt', words(350).join('\n')));
  assert.equal(await visibleText('#word-list-name'), 'Word list: lf.txt, prepared');
  assert.equal(await visibleText('#word-list-note'), 'The next game plays it as prepared here.');
  await game.page.click('#shipped-button');
  assert.equal(await isVisible('#word-list-help'), false);
  assert.equal(await visibleText('#word-list-name'), 'Shipped word list');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'key-input');
  assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn));
});

// Chooses `file`, which is prepared at once, saves the prepared list, and
// plays to the first turn; returns what the help said, the saved file's
// path and the screens.
async function prepareAndPlay(file, script = kToFirstTurn) {
  await game.open();
  await choose(file);
  const heading = await visibleText(kHeading);
  const findings = await account();
  const choices = {
    encoding: await game.page.inputValue('#word-list-encoding'),
    found: await visibleText('#word-list-encoding-found'),
    column: await isVisible('#word-list-column') ? await game.page.inputValue('#word-list-column') : undefined,
  };
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-prepared')]);
  assert.equal(download.suggestedFilename(), 'WORD.LST');
  const saved = path.join(path.dirname(file), 'WORD.LST');
  await download.saveAs(saved);
  await game.page.click('#close-help-button');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'key-input');
  return { heading, findings, choices, saved, screens: await game.play(script) };
}

test('a list not in the game\'s form is prepared when chosen, and played as the native game plays its saved form', async () => {
  const cases = [
    { name: 'lf.txt', text: words(350).join('\n'), says: [/^Your list: 350 words; the game plays them all\.$/m, /LF alone/] },
    { name: 'small.txt', text: words(350).join('\r\n').toLowerCase(), says: [/350 words have small letters/] },
    { name: 'short.txt', text: words(40).join('\r\n'), says: [/^Your list: 40 words/m, /repeated in turn/] },
  ];
  for (const { name, text, says } of cases) {
    const file = listFile(name, Buffer.from(text));
    const result = await prepareAndPlay(file);
    assert.equal(result.heading, `Your word list ${name}, prepared for the game`, name);
    for (const pattern of says) assert.match(result.findings, pattern, name);
    assert.equal(await visibleText('#word-list-name'), `Word list: ${name}, prepared`, name);
    // The saved list is what the game played, and the native game plays it so.
    assert.deepEqual(result.screens, oracle(kToFirstTurn, result.saved), name);
    assert.match(result.screens.at(-1).rows[19], /^TYPE THE WORD THAT IS SCRAMBLED ABOVE:/, name);
  }
});

test('UTF-8 letters the PC set has are mapped, and such a word can be answered', async () => {
  const file = listFile('accents.txt', Buffer.from('café\nCAFÉ\nnaïve €uro\n€uro\n', 'utf8'));
  const { findings, saved, screens: [turn] } = await prepareAndPlay(file);
  assert.match(findings, /^Your list: 4 words; the game plays 2 of them\.$/m);
  assert.match(findings, /^It is written in UTF-8/m);
  assert.match(findings, /^2 words are left out, which no answer could match: naïve €uro, € has no PC letter; €uro, € has no PC letter\.$/m);
  assert.equal(await game.page.inputValue('#word-list-encoding'), 'utf-8');
  assert.equal(await visibleText('#word-list-encoding-found'), '(found by its bytes)');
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

const kFourHundred = listText(accentedWords(400), '\n');

test('lists in other encodings and a spreadsheet\'s export each get a true account and play their words', async () => {
  const csv = `Word,Meaning,Level\r\n${accentedWords(400).map((word, i) => `${word},"a word, number ${i}",${i % 5}`).join('\r\n')}\r\n`;
  const cases = [
    { name: 'utf16-mark.txt', bytes: Buffer.from(`\uFEFF${kFourHundred}`, 'utf16le'), encoding: 'utf-16le', found: 'named by its byte-order mark' },
    { name: 'utf16-bare.txt', bytes: Buffer.from(kFourHundred, 'utf16le').swap16(), encoding: 'utf-16be', found: 'found by its bytes' },
    { name: 'utf32.txt', bytes: utf32(kFourHundred, false), encoding: 'utf-32be', found: 'found by its bytes' },
    { name: 'one-bad-byte.txt', bytes: Buffer.concat([Buffer.from('CRÈME\n'), Buffer.of(0xff), Buffer.from(kFourHundred)]),
      encoding: 'utf-8', found: 'found by its bytes', says: /left out, which no answer could match: \uFFFDCAFÉAAA, it holds bytes that are not UTF-8 text/ },
    { name: 'words.csv', bytes: Buffer.from(csv), encoding: 'utf-8', found: 'found by its bytes',
      says: /the game plays the words of column 1, Word\./, column: '0' },
  ];
  for (const { name, bytes, encoding, found, says, column } of cases) {
    const file = listFile(name, bytes);
    const { findings, choices, saved, screens } = await prepareAndPlay(file);
    assert.match(findings, /^Your list: 40\d words; the game plays 350 of them\.$/m, name);
    if (says) assert.match(findings, says, name);
    assert.deepEqual(choices, { encoding, found: `(${found})`, column }, name);
    assert.deepEqual(screens, oracle(kToFirstTurn, saved), name);
  }
});

test('the player chooses the column of a table and the encoding, and the page says which it used', async () => {
  const csv = `Word;Level;Note\r\n${accentedWords(400).map((word, i) => `${word};${i % 7};"see ${i}, then"`).join('\r\n')}\r\n`;
  await game.open();
  await choose(listFile('levels.csv', Buffer.from(csv)));
  assert.deepEqual(await game.page.locator('#word-list-column option').allInnerTexts(),
    ['1 "Word" (CAFÉAAA)', '2 "Level" (0)', '3 "Note" (see 0, then)']);
  await game.page.selectOption('#word-list-column', '1');
  await game.page.locator('#word-list-findings').filter({ hasText: 'column 2, Level' }).waitFor();
  assert.equal(await game.page.inputValue('#word-list-column'), '1');
  assert.match(await account(), /^Your list: 400 words; the game plays 350 of them\.$/m);
  assert.equal(await visibleText('#word-list-name'), 'Word list: levels.csv, prepared');
  // A column no word of which plays: the file as it stands is in place again.
  await game.page.selectOption('#word-list-column', '2');
  await game.page.locator(kHeading).filter({ hasText: 'cannot be prepared' }).waitFor();
  assert.equal(await game.page.inputValue('#word-list-column'), '2');
  assert.equal(await visibleText('#word-list-name'), 'Word list: levels.csv');
  // A list the detector reads as ISO-8859-1, which is ISO-8859-15.
  const euro = Buffer.from(Array.from(`ŠKODA\n€URO\n${kFourHundred}`, (c) => ({ Š: 0xa6, '€': 0xa4 })[c] ?? c.charCodeAt(0)));
  await game.open();
  await choose(listFile('latin9.txt', euro));
  assert.equal(await game.page.inputValue('#word-list-encoding'), 'iso-8859-1');
  assert.equal(await visibleText('#word-list-encoding-found'), '(a guess from its bytes)');
  assert.match(await account(), /¦KODA, ¦ has no PC letter/);
  await game.page.selectOption('#word-list-encoding', 'iso-8859-15');
  await game.page.locator('#word-list-findings').filter({ hasText: 'ISO-8859-15' }).waitFor();
  assert.equal(await visibleText('#word-list-encoding-found'), '(as you chose)');
  assert.match(await account(), /€URO, € has no PC letter/);
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-prepared')]);
  const saved = path.join(listFolder, 'latin9.lst');
  await download.saveAs(saved);
  assert.equal(fs.readFileSync(saved, 'latin1').slice(0, 7), 'SKODA\r\n');
  assert.deepEqual(game.errors, []);
});

test('a one-line file of 100 MB is refused in words, and again when chosen a second time', async () => {
  const file = listFile('one-line.txt', Buffer.alloc(100 * 2 ** 20, 'A'));
  await game.open();
  for (const attempt of [1, 2]) {
    await game.page.evaluate(() => { document.getElementById('word-list-help-heading').textContent = ''; });
    await game.page.setInputFiles('#word-file', file);
    // While it reads the file through, the help says so.
    assert.equal(await visibleText(kHeading), 'Reading your word list one-line.txt…', `attempt ${attempt}`);
    await game.page.locator(kHeading).filter({ hasText: /^(?!Reading )\S/ }).waitFor();
    assert.equal(await visibleText(kHeading), 'Your word list one-line.txt cannot be prepared', `attempt ${attempt}`);
    assert.match(await account(), /^Its lines are too long to be a word list: no word of it can be played\.$/m, `attempt ${attempt}`);
  }
  assert.deepEqual(game.errors, []);
});

test('a file changed after it was chosen is said in plain words, with the way to choose it again', async () => {
  // Changed after preparing, before the player's choice of another encoding.
  const lf = listFile('changing.txt', listText(words(350), '\n'));
  await game.open();
  await choose(lf);
  fs.appendFileSync(lf, 'CHANGED\n');
  const later = new Date(Date.now() + 60_000);
  fs.utimesSync(lf, later, later);
  await game.page.selectOption('#word-list-encoding', 'windows-1252');
  await game.page.locator(kHeading).filter({ hasText: 'changed' }).waitFor();
  assert.equal(await visibleText('#word-list-note'), 'Your word list changing.txt changed after you chose it, so the browser ' +
    'no longer reads it. Choose the file again to play it as it is now.');
  const [chooser] = await Promise.all([game.page.waitForEvent('filechooser'), game.page.click('#choose-again-button')]);
  await chooser.setFiles(lf);
  await game.page.locator(kHeading).filter({ hasText: 'prepared for the game' }).waitFor();
  assert.match(await account(), /^Your list: 351 words; the game plays 350 of them\.$/m);

  // Changed while the game reads it: the game's own report, and beside it why.
  const inForm = listFile('in-form.lst', listText(words(350)));
  await game.open();
  await game.page.setInputFiles('#word-file', inForm);
  await game.idle();
  fs.appendFileSync(inForm, 'CHANGED\r\n');
  fs.utimesSync(inForm, later, later);
  const end = (await game.play(kToFirstTurn)).at(-1);
  assert.match(end.rows.join('\n'), /^Disk Media Error at address/m);
  await game.page.locator(kHeading).filter({ hasText: 'could not use' }).waitFor();
  assert.equal(await visibleText('#word-list-note'), 'Your word list in-form.lst changed after you chose it, so the browser ' +
    'no longer reads it. Choose the file again to play it as it is now. The next game plays the shipped list.');
  assert.equal(await isVisible('#choose-again-button'), true);
  assert.deepEqual(game.errors, []);
});

test('a failure is told of the list the game read, though another was chosen while it read it', async () => {
  const file = listFile('short.txt', listText(words(300)));
  await game.open();
  await choose(file);
  await game.page.click('#as-it-stands-button');
  // The game's reading of the file waits until another list is chosen.
  await game.page.evaluate(() => {
    const { arrayBuffer } = Blob.prototype;
    window.readsHeld = new Promise((resolve) => { window.releaseReads = resolve; });
    window.readStarted = new Promise((resolve) => { window.startRead = resolve; });
    Blob.prototype.arrayBuffer = async function held() {
      window.startRead();
      await window.readsHeld;
      return arrayBuffer.call(this);
    };
  });
  await game.page.focus('#key-input');
  await game.page.keyboard.type('x pat');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.type('y');
  await game.page.evaluate(() => window.readStarted);
  await game.page.evaluate((text) => {
    window.anagramophone.loadWordList(Uint8Array.from(text, (c) => c.charCodeAt(0)));
    window.releaseReads();
  }, listText(words(350, 'NXT')));
  await game.page.locator(kHeading).filter({ hasText: 'could not use' }).waitFor();
  assert.match(await visibleText('#word-list-note'), /^It cannot use short\.txt: it holds fewer than 350 words/);
  assert.match(await account(), /^Your list: 300 words/m);
  assert.equal(await isVisible('#prepare-button'), true);
});

test('the automation interface loads a list exactly as it stands, copied as it was given', async () => {
  const lf = listText(words(350), '\n');
  const inForm = listText(words(350, 'AUT'));
  await game.open();
  await game.page.evaluate(([asItStands, later]) => {
    const bytes = Uint8Array.from(asItStands, (c) => c.charCodeAt(0));
    window.anagramophone.loadWordList(bytes);
    // The caller's later change reaches nothing the page holds.
    bytes.set(Uint8Array.from(later, (c) => c.charCodeAt(0)).subarray(0, bytes.length));
  }, [inForm, lf]);
  assert.equal(await isVisible('#word-list-help'), false);
  assert.deepEqual(await game.play(kToFirstTurn), oracle(kToFirstTurn, listFile('AUT.LST', inForm)));
  // Not prepared: a list in LF lines fails as the game reads it.
  await game.open();
  await game.page.evaluate((text) => window.anagramophone.loadWordList(Uint8Array.from(text, (c) => c.charCodeAt(0))), lf);
  const screens = await game.play(kToFirstTurn);
  assert.deepEqual(screens, oracle(kToFirstTurn, listFile('LF.LST', lf)));
  assert.match(screens.at(-1).rows[4], /^Input past end at address/);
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
  await game.page.waitForFunction(() => Object.keys(sessionStorage).some((key) => key.startsWith('anagramophone-list')));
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
