// What the page says of a word list a player brings, checked against what
// the native game does with the same bytes: the page's own modules and its
// program under Node.js beside the native game's reading of the file (the
// oracle's --word-file), for the list as it stands and as the page
// prepares it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { before, test } from 'node:test';
import { kShippedWordList, loadProgramInNode, wordFileReading } from './harness.mjs';
import { listText, madeWords } from './made_lists.mjs';

let characters;
let examineWordList;
let prepareWordList;
let findingsOf;
before(async () => {
  characters = loadProgramInNode();
  ({ examineWordList, prepareWordList } = await import('../../web/page/js/word_file.js'));
  // The help's sentences need no page until they are shown.
  ({ findingsOf } = await import('../../web/page/js/word_list_help.js'));
});

const latin1 = (text) => Buffer.from(text, 'latin1');
const utf8 = (text) => Buffer.from(text, 'utf8');
const utf16le = (text) => Buffer.from(text, 'utf16le');
const utf16be = (text) => Buffer.from(text, 'utf16le').swap16();
const asText = (bytes) => Buffer.from(bytes).toString('latin1');

// A list whose byte 1 MiB - 1 is a CR and whose byte 1 MiB is its LF: a
// 7-letter word, then 8-byte lines.
function crossingTheMebibyte() {
  const bytes = latin1(listText(['WEBSTER', ...madeWords(140_000)]));
  assert.deepEqual([bytes[2 ** 20 - 1], bytes[2 ** 20]], [13, 10]);
  return bytes;
}

// What the game makes of the words of a list read two bytes a letter
// follows from that alone: the page says nothing else of them.
const kTwoBytesALetter = [/runs the lines together/, /small letters/, /no key types/];

const kPng = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 1, 0);

// Each list: its bytes, the encoding the page finds, whether it is in the
// game's form, what the page says of it and what it must not say, and the
// first words of the list the page prepares from it (none when it offers
// none).
const kLists = [
  { name: 'the shipped list', bytes: fs.readFileSync(kShippedWordList), encoding: 'ascii', inForm: true,
    says: [/^It holds 350 words\.$/] },
  { name: 'the game\'s form with "GAR,DEN"', bytes: latin1(listText(['"GAR,DEN"', ...madeWords(349)])),
    encoding: 'ascii', inForm: true, says: [/^It holds 350 words\.$/] },
  { name: 'a 0 in a word', bytes: latin1(listText(['B00K0', ...madeWords(349)])), encoding: 'ascii', inForm: true,
    says: [/^It holds 350 words\.$/] },
  { name: 'words of 26 letters and more', bytes: latin1(listText(['ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'L'.repeat(40), ...madeWords(348)])),
    encoding: 'ascii', inForm: false,
    says: [/^It holds 350 words\.$/, /^2 words are longer than 25 letters: the game plays only the first 25 \(ABCDEFGHIJKLMNOPQRSTUVWXY for ABCDEFGHIJKLMNOPQRSTUVWXYZ; L{25} for L{40}\)\.$/],
    prepared: ['ABCDEFGHIJKLMNOPQRSTUVWXY', 'L'.repeat(25), 'WEBAAA'] },
  { name: 'a byte-order mark', bytes: utf8(`\uFEFF${listText(madeWords(350))}`), encoding: 'utf8', inForm: false,
    says: [/byte-order mark.*the first word, which it would deal as ∩╗┐WEBAAA\./], prepared: ['WEBAAA', 'WEBAAB'] },
  { name: 'a PNG renamed', bytes: kPng, encoding: 'binary', inForm: false,
    says: [/^It is not a text file/, /^It holds 1 word, fewer than the 350 the game needs: it stops with its "Input past end" report\.$/,
      /^Its byte 7 is a Ctrl\+Z, which ends a file for the game: it never reads the 13 bytes after it\.$/] },
  { name: 'UTF-16 LE with its mark', bytes: utf16le(`\uFEFF${listText(['CAFÉ', ...madeWords(349)])}`), encoding: 'utf16le',
    inForm: false, says: [/^It is UTF-16 \(little-endian\) text/], unsaid: kTwoBytesALetter, prepared: ['CAF\x90', 'WEBAAA'] },
  { name: 'UTF-16 BE with its mark', bytes: utf16be(`\uFEFF${listText(['café', ...madeWords(349)])}`), encoding: 'utf16be',
    inForm: false, says: [/^It is UTF-16 \(big-endian\) text/], unsaid: kTwoBytesALetter, prepared: ['CAF\x90', 'WEBAAA'] },
  { name: 'Windows-1252', bytes: latin1(listText(['CRÈME', 'CAFÉ', ...madeWords(348)])), encoding: 'windows1252', inForm: false,
    says: [/^It is Windows-1252 text, .* it would deal CRÈME as CR╚ME\.$/], prepared: ['CREME', 'CAF\x90', 'WEBAAA'] },
  { name: 'over 1 MiB, CR and LF either side of the first MiB', bytes: crossingTheMebibyte(), blob: true, encoding: 'ascii',
    inForm: true, says: [/^It holds 140001 words: the game reads the first 350 and never deals the other 139651\.$/] },
  { name: 'LF line ends', bytes: latin1(listText(madeWords(350), '\n')), encoding: 'ascii', inForm: false,
    says: [/^It holds 9 words, fewer than the 350/, /runs the lines together into long words, such as WEBAAAWEBAAB/],
    prepared: ['WEBAAA', 'WEBAAB'] },
  { name: 'an empty file', bytes: new Uint8Array(0), encoding: 'ascii', inForm: false,
    says: [/^It holds no words, fewer than the 350 the game needs/] },
  { name: 'ten words', bytes: latin1(listText(madeWords(10))), encoding: 'ascii', inForm: false,
    says: [/^It holds 10 words, fewer than the 350/], prepared: ['WEBAAA', 'WEBAAB'] },
];

test('what the page says of a list is what the native game does with the same bytes', async () => {
  for (const { name, bytes, blob, encoding, inForm, says, unsaid = [] } of kLists) {
    const examined = await examineWordList(blob ? new Blob([bytes]) : new Uint8Array(bytes), characters);
    const native = wordFileReading(bytes);
    assert.equal(examined.encoding, encoding, name);
    assert.equal(examined.inForm, inForm, name);
    // How many words it holds, which the game plays, and why none when it
    // plays none.
    assert.equal(examined.game.wordCount, native.wordCount, name);
    assert.equal(examined.game.fieldCount, native.fieldCount, name);
    assert.deepEqual(examined.game.words.map(asText), native.words, name);
    assert.equal(examined.game.failure?.code ?? null, native.failure, name);
    const findings = findingsOf(examined, characters);
    for (const pattern of says) assert.ok(findings.some((finding) => pattern.test(finding)), `${name}: ${pattern} in\n${findings.join('\n')}`);
    for (const pattern of unsaid) assert.ok(!findings.some((finding) => pattern.test(finding)), `${name}: no ${pattern} in\n${findings.join('\n')}`);
  }
});

test('a prepared list is what the native game then plays, and is in the game\'s form', async () => {
  for (const { name, bytes, prepared: first } of kLists) {
    const examined = await examineWordList(new Uint8Array(bytes), characters);
    const prepared = await prepareWordList(examined, characters);
    if (!first) {
      if (examined.encoding === 'binary' || examined.game.wordCount === 0) assert.equal(prepared, null, name);
      continue;
    }
    const native = wordFileReading(prepared.bytes);
    assert.equal(native.failure, null, name);
    assert.deepEqual(native.words.slice(0, first.length), first.map((word) => word.slice(0, 25)), name);
    // Each of the prepared words comes round in turn, as many as it says.
    native.words.forEach((word, i) => assert.equal(word, native.words[i % prepared.words], name));
    assert.equal(prepared.repeated, prepared.words < 350, name);
    const again = await examineWordList(prepared.bytes, characters);
    assert.equal(again.encoding === 'ascii' || again.encoding === 'pc', true, name);
    assert.deepEqual([again.small.length, again.untyped.length, again.game.joinedLines], [0, 0, 0], name);
  }
});

test('words no answer could match are left out of a prepared list and named', async () => {
  const bytes = utf8(listText(['€uro', 'TAB\tBED', 'naïve', 'GOOD', ' SPACED ', 'ICE,CREAM', '"GAR,DEN"']));
  const prepared = await prepareWordList(await examineWordList(new Uint8Array(bytes), characters), characters);
  assert.deepEqual(wordFileReading(prepared.bytes).words.slice(0, 6), ['NA\x8BVE', 'GOOD', 'SPACED', 'ICE', 'CREAM', 'GAR,DEN']);
  assert.deepEqual(prepared.left.map(({ text, lacking }) => [text, lacking]), [['€URO', '€'], ['TAB\tBED', '\t']]);
});

test('a list without a word a key types cannot be prepared', async () => {
  for (const bytes of [utf8('€€€\r\n'), kPng]) {
    assert.equal(await prepareWordList(await examineWordList(new Uint8Array(bytes), characters), characters), null);
  }
});

test('how often a game deals a word twice from a short list repeated to fill it', async () => {
  const { chanceOfRepeat, wordsForRepeatBelow } = await import('../../web/page/js/word_file.js');
  // Five words drawn on their own from 350: from 350 different ones a word
  // comes twice in about 1 game in 36; from 20 in about 2 in 5.
  for (const [different, chance] of [[350, 0.028], [20, 0.419], [10, 0.698], [1, 1]]) {
    assert.ok(Math.abs(chanceOfRepeat(different) - chance) < 0.001, `${different}: ${chanceOfRepeat(different)}`);
  }
  assert.equal(wordsForRepeatBelow(0.1), 99);
});
