// What the page finds in a word list a player brings, and the list it
// prepares from it, checked on the page's own module outside a browser,
// with the glyph table and the constants the build recorded.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { before, test } from 'node:test';
import { kPageDir, kShippedWordList, programConstants } from './harness.mjs';

const kCharacters = JSON.parse(fs.readFileSync(path.join(kPageDir, '../program/first_screen.json'), 'utf8')).characters;

let examineWordList;
let prepareWordList;
let findingsOf;
before(async () => {
  globalThis.ANAGRAMOPHONE_CONSTANTS = programConstants();
  ({ examineWordList, prepareWordList } = await import('../../web/page/js/word_file.js'));
  // The help's sentences need no page until they are shown.
  ({ findingsOf } = await import('../../web/page/js/word_list_help.js'));
});

const latin1 = (text) => Uint8Array.from(text, (character) => character.charCodeAt(0));
const utf8 = (text) => new TextEncoder().encode(text);
// Bytes that are no text: a fixed generator, so that the case is the same
// at every run.
function noiseBytes(count) {
  let state = 12345;
  return Uint8Array.from({ length: count }, () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state >>> 16 & 0xff;
  });
}
const words = (count, word = (i) => `WORD${String.fromCharCode(65 + (i % 26))}${String.fromCharCode(65 + Math.floor(i / 26) % 26)}`) =>
  Array.from({ length: count }, (_, i) => word(i));
// The lines of prepared bytes, as latin1 text, without their CR LF ends.
function preparedLines(prepared) {
  const text = Buffer.from(prepared.bytes).toString('latin1');
  assert.ok(text.endsWith('\r\n'), 'the last line is ended too');
  const lines = text.slice(0, -2).split('\r\n');
  assert.ok(lines.every((line) => !/[\r\n]/.test(line)), 'every line end is CR LF');
  return lines;
}

test('lists in the game\'s form are left as they are', () => {
  for (const [name, bytes] of [
    ['the shipped list', new Uint8Array(fs.readFileSync(kShippedWordList))],
    ['400 words, the last line without its end', latin1(words(400).join('\r\n'))],
    ['PC letters in capitals', latin1(words(350, () => 'CAF\x90').join('\r\n') + '\r\n')],
  ]) {
    const examined = examineWordList(bytes, kCharacters);
    assert.equal(examined.inForm, true, name);
    assert.equal(examined.kind, 'pc', name);
  }
});

test('what the page finds in each kind of list', () => {
  const cases = [
    { name: 'LF line ends', bytes: latin1(words(350).join('\n') + '\n'),
      found: { kind: 'pc', words: 350, lineEnds: { crlf: 0, lf: 350, cr: 0 }, smallLetters: 0, unshown: [] },
      says: [/350 words\./, /lines end in LF alone/] },
    { name: 'small letters', bytes: latin1(words(350, (i) => `word${i}`.replace(/\d/g, (d) => 'abcdefghij'[d])).join('\r\n')),
      found: { kind: 'pc', words: 350, smallLetters: 350 }, says: [/350 words have small letters/] },
    { name: 'UTF-8 with letters the PC set has and one it lacks', bytes: utf8('café\r\nCAFÉ\r\nstraße\r\nnaïve\r\n€uro\r\n'),
      found: { kind: 'utf8', words: 5, smallLetters: 4, unshown: ['€'] },
      says: [/5 words, fewer than the 350/, /UTF-8 text.*é shows as ├⌐/, /cannot show: "€"/, /cannot use: €uro \(it holds "€"/] },
    { name: 'ten words', bytes: latin1(words(10).join('\r\n') + '\r\n'),
      found: { kind: 'pc', words: 10, smallLetters: 0 }, says: [/10 words, fewer than the 350/] },
    { name: 'words the game cannot use', bytes: latin1(['A'.repeat(26), 'B0B', 'SAY"HI"', 'GOOD'].join('\r\n')),
      found: { kind: 'pc', words: 4, usable: 1 },
      says: [/cannot use: A{26} \(it is longer than 25 letters\); B0B \(it holds a 0.*\); SAY"HI" \(it holds a double quote\)\./] },
    { name: 'an empty file', bytes: new Uint8Array(0), found: { kind: 'none', words: 0 }, says: [/no words/] },
    { name: 'random bytes', bytes: noiseBytes(2000), found: { kind: 'binary', words: 0 }, says: [/not a text file/] },
    { name: 'words after a Ctrl+Z are never read', bytes: latin1('CAT\r\nDOG\r\n\x1aMORE\r\n'), found: { words: 2 } },
  ];
  for (const { name, bytes, found, says = [] } of cases) {
    const examined = examineWordList(bytes, kCharacters);
    const seen = { ...examined, words: examined.words.length, usable: examined.usable.length };
    for (const [key, value] of Object.entries(found)) assert.deepEqual(seen[key], value, `${name}: ${key}`);
    assert.equal(examined.inForm, false, name);
    const findings = findingsOf(examined, kCharacters).join('\n');
    for (const pattern of says) assert.match(findings, pattern, name);
  }
});

test('a prepared list is in the game\'s form: capitals, PC letters, CR LF, at least 350 words', () => {
  const cases = [
    { name: 'LF line ends', bytes: latin1(words(350).join('\n')), first: words(3), lines: 350 },
    { name: 'small letters', bytes: latin1('apple\r\nPear\r\n'.repeat(200)), first: ['APPLE', 'PEAR', 'APPLE'], lines: 400 },
    { name: 'UTF-8 letters mapped to the PC set', bytes: utf8('\uFEFFcafé\nstraße\nnaïve\n€uro\n'),
      first: ['CAF\x90', 'STRA\xE1E', 'NA\x8BVE'], lines: 350 },
    { name: 'ten words repeated to fill 350', bytes: latin1(words(10).join('\r\n')), first: words(3), lines: 350 },
    { name: 'words it cannot use left out', bytes: latin1(['A'.repeat(26), 'B0B', 'GOOD', ' SPACED ', 'ICE,CREAM'].join('\n')),
      first: ['GOOD', 'SPACED', 'ICE'], lines: 350 },
  ];
  for (const { name, bytes, first, lines } of cases) {
    const examined = examineWordList(bytes, kCharacters);
    const prepared = prepareWordList(examined);
    const written = preparedLines(prepared);
    assert.equal(written.length, lines, name);
    assert.deepEqual(written.slice(0, 3), first, name);
    assert.equal(prepared.repeated, examined.usable.length < 350, name);
    // Each word comes round in turn.
    written.forEach((line, i) => assert.equal(line, written[i % prepared.words], name));
    const again = examineWordList(prepared.bytes, kCharacters);
    assert.equal(again.inForm, true, name);
  }
});

test('a list without a word the game can use cannot be prepared', () => {
  for (const bytes of [new Uint8Array(0), noiseBytes(2000), utf8('€€€\n0000\n')]) {
    assert.equal(prepareWordList(examineWordList(bytes, kCharacters)), null);
  }
});
