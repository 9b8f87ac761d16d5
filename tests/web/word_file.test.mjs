// What the page makes of a word list a player brings, checked against what
// the native game does with the same bytes: the page's own modules and its
// program under Node.js, beside the native game's reading (the oracle's
// --word-file) of the file as it stands and of the list the page prepares
// from it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { before, test } from 'node:test';
import path from 'node:path';
import zlib from 'node:zlib';
import { kProgramDir, kShippedWordList, kTop, loadProgramInNode, terminalAccount, wordFileReading } from './harness.mjs';
import { accentedWords, listText, madeWords, utf32 } from './made_lists.mjs';

let characters;
let examineWordList;
before(async () => {
  characters = loadProgramInNode();
  ({ examineWordList } = await import('../../web/page/js/word_file.js'));
});

const latin1 = (text) => Buffer.from(text, 'latin1');
const utf8 = (text) => Buffer.from(text, 'utf8');
const utf16le = (text) => Buffer.from(text, 'utf16le');
const utf16be = (text) => Buffer.from(text, 'utf16le').swap16();
// Single-byte encodings: Latin-1 but for the characters named.
const singleByte = (special) => (text) => Buffer.from(Array.from(text, (character) => special[character] ?? character.charCodeAt(0)));
const windows1252 = singleByte({ 'Š': 0x8a, 'Ž': 0x8e, '€': 0x80 });
const iso885915 = singleByte({ 'Š': 0xa6, 'Ž': 0xb4, '€': 0xa4 });

// The words of a list in the PC set as the game reads them, as text of
// their Unicode characters.
const shown = (codes) => Array.from(Buffer.from(codes, 'latin1'), (code) => Array.from(characters)[code]).join('');

const lfList = (words) => listText(words, '\n');
// French and Swedish words, more of them in a UTF-8 list than the
// detector alone tells from Windows-1252 once a stray byte is among them.
const kFrench = ['CAFÉ', 'ÅNGSTRÖM', 'NAÏVE', 'CRÈME', 'BRÛLÉE', 'SMÖRGÅSBORD', 'FAÇADE', 'ÉCOLE', 'GARÇON', 'PÂTÉ', 'ZÜRICH'];
const french = Array.from({ length: 400 }, (_, i) => `${kFrench[i % kFrench.length]}${i % 3 ? 'S' : ''}`);
const kFourHundred = accentedWords(400);

// A UTF-8 list whose É of CAFÉ is cut by the 1 MiB piece boundary: its
// first byte is the last of the first piece.
function acrossTheMebibyte() {
  const head = `${madeWords(1)[0]}\n${'FILLER\n'.repeat(Math.floor(2 ** 20 / 7) - 2)}`;
  const pad = 2 ** 20 - 1 - head.length - 'CAF'.length;
  const text = utf8(`${head}${'B'.repeat(pad - 1)}\nCAFÉ\n${lfList(kFourHundred)}`);
  assert.deepEqual([text[2 ** 20 - 1], text[2 ** 20]], [0xc3, 0x89]);
  return text;
}

// `bytes` in a gzip archive as gzip writes a file named `name` (its
// trailer aside): a header with the time and the name, and the compressed
// bytes.
const gzipped = (name, bytes) => Buffer.concat([Buffer.of(0x1f, 0x8b, 8, 8, 0x5f, 0x2c, 0x6a, 0x67, 0, 3),
  Buffer.from(`${name}\0`, 'latin1'), zlib.deflateRawSync(bytes)]);

// A spreadsheet's export: a header row, a quoted meaning holding a comma,
// and a number.
const kCsv = utf8(`Word,Meaning,Level\r\n${kFourHundred.map((word, i) => `${word},"a word, number ${i}",${i % 5}`).join('\r\n')}\r\n`);

// Each list: its bytes, the encoding the page finds (null: it is in the
// game's form, played as it stands), what the account says (a pattern for
// each sentence that must be there), and the first words of the list the
// page prepares from it (in PC codes), or none when no word plays.
const kLists = [
  { name: 'the shipped list', bytes: fs.readFileSync(kShippedWordList), encoding: null },
  { name: 'the game\'s form with "GAR,DEN"', bytes: latin1(listText(['"GAR,DEN"', ...madeWords(349)])), encoding: null },
  { name: 'the game\'s form in the PC set, with É', bytes: latin1(listText(['CAF\x90', ...madeWords(349)])), encoding: null },
  { name: 'UTF-8 with LF line ends', bytes: utf8(lfList(kFourHundred)), encoding: 'utf-8',
    says: [/^Your list: 400 words; the game plays 350 of them\.$/, /LF alone/], first: ['CAF\x90AAA', '\x8FNGSTR\x99MAAB'] },
  { name: 'UTF-8 with one stray bad byte', bytes: Buffer.concat([utf8(lfList(kFourHundred.slice(0, 3))), Buffer.of(0xff), utf8(lfList(kFourHundred.slice(3)))]),
    encoding: 'utf-8', says: [/^1 word is left out, .*: \uFFFDCR\u00C8MEAAD, it holds bytes that are not UTF-8 text\.$/],
    first: ['CAF\x90AAA', '\x8FNGSTR\x99MAAB', 'NA\x8BVEAAC', 'FA\x80ADEAAE'] },
  { name: 'UTF-8 with one stray bad byte, which the detector alone calls Windows-1252',
    bytes: Buffer.concat([utf8(lfList(french.slice(0, 3))), Buffer.of(0xff), utf8(lfList(french.slice(3)))]),
    encoding: 'utf-8', says: [/^1 word is left out, .*: \uFFFDCR\u00C8ME, it holds bytes that are not UTF-8 text\.$/],
    first: ['CAF\x90', '\x8FNGSTR\x99MS', 'NA\x8BVES', 'BR\x96L\x90ES'] },
  { name: 'UTF-16LE with its mark, CR LF', bytes: utf16le(`\uFEFF${listText(kFourHundred)}`), encoding: 'utf-16le',
    says: [/UTF-16LE/, /byte-order mark/], first: ['CAF\x90AAA'] },
  { name: 'UTF-16BE with its mark', bytes: utf16be(`\uFEFF${lfList(kFourHundred)}`), encoding: 'utf-16be', says: [/UTF-16BE/], first: ['CAF\x90AAA'] },
  { name: 'UTF-16LE without a mark', bytes: utf16le(lfList(kFourHundred)), encoding: 'utf-16le', says: [/UTF-16LE/], first: ['CAF\x90AAA'] },
  { name: 'UTF-16BE without a mark', bytes: utf16be(lfList(kFourHundred)), encoding: 'utf-16be', says: [/UTF-16BE/], first: ['CAF\x90AAA'] },
  { name: 'UTF-32LE with its mark', bytes: utf32(`\uFEFF${lfList(kFourHundred)}`, true), encoding: 'utf-32le', says: [/UTF-32LE/], first: ['CAF\x90AAA'] },
  { name: 'UTF-32BE without a mark', bytes: utf32(lfList(kFourHundred), false), encoding: 'utf-32be', says: [/UTF-32BE/], first: ['CAF\x90AAA'] },
  { name: 'Windows-1252', bytes: windows1252(lfList(['ŠKODA', ...kFourHundred])), encoding: 'windows-1252',
    says: [/^Nothing in it tells its encoding: it is read as windows-1252, which may not be/], first: ['SKODA', 'CAF\x90AAA'] },
  { name: 'ISO-8859-15, which reads as ISO-8859-1 unless chosen', bytes: iso885915(lfList(['ŠKODA', '€URO', ...kFourHundred])),
    encoding: 'iso-8859-1', says: [/¦KODA, ¦ has no PC letter/, /read as ISO-8859-1, which may not be/], first: ['CAF\x90AAA'] },
  { name: 'ISO-8859-15 as the player chose it', bytes: iso885915(lfList(['ŠKODA', '€URO', ...kFourHundred])),
    label: 'iso-8859-15', encoding: 'iso-8859-15', says: [/€URO, € has no PC letter/, /^It is written in ISO-8859-15/],
    first: ['SKODA', 'CAF\x90AAA'] },
  { name: 'EUC-JP, whose words the PC set cannot write', bytes: Buffer.from(madeWords(400).map((word, i) =>
    [...[[0xc6, 0xfc, 0xcb, 0xdc], [0xa5, 0xab, 0xa5, 0xd5, 0xa5, 0xa7]][i % 2], ...Buffer.from(`${word}\n`)]).flat()),
    encoding: 'euc-jp', says: [/^Your list: 400 words; the game can play none of them\.$/, /日本WEBAAA, 日 has no PC letter/], first: [] },
  { name: 'Mac Roman as the player chose it', bytes: singleByte({ 'É': 0x83, 'Ö': 0x85 })(lfList(['CAFÉ', 'ÖL', ...madeWords(349)])),
    label: 'macintosh', encoding: 'macintosh', first: ['CAF\x90', '\x99L', 'WEBAAA'] },
  { name: 'the PC set with LF ends, read as the PC set when chosen', bytes: latin1(lfList(['CAF\x90', 'NI\xA4O', ...madeWords(349)])),
    label: 'IBM437', encoding: 'IBM437', says: [/LF alone/], first: ['CAF\x90', 'NI\xA5O', 'WEBAAA'] },
  { name: 'a CSV with a header', bytes: kCsv, encoding: 'utf-8',
    says: [/^Your list: 400 words/, /table of 3 columns separated by commas: the game plays the words of column 1, Word\./, /first row names the columns/],
    first: ['CAF\x90AAA', '\x8FNGSTR\x99MAAB'] },
  { name: 'a CSV with a header, its third column chosen', bytes: kCsv, column: 2, encoding: 'utf-8',
    says: [/plays the words of column 3, Level\./], first: ['0', '1', '2'] },
  { name: 'a UTF-8 character across the 1 MiB piece boundary', bytes: acrossTheMebibyte(), blob: true, encoding: 'utf-8',
    says: [/^Your list: \d+ words; the game plays 350 of them\.$/], unsaid: [/left out/], first: ['WEBAAA', 'FILLER'] },
  { name: 'a one-line file of 100 MB', bytes: Buffer.alloc(100 * 2 ** 20, 'A'), blob: true, encoding: 'us-ascii',
    says: [/^Your list holds no words\.$/, /lines are too long to be a word list/], first: [] },
  { name: 'an empty file', bytes: Buffer.alloc(0), encoding: 'us-ascii', says: [/^Your list holds no words\.$/], first: [] },
  // Files of no text renamed, read in the detector's guess, which for such
  // bytes is a single-byte set that depends on the bytes (an archive's differ
  // with the compressor's version): never UTF-16 or UTF-32, which the
  // detector alone calls the archive's bytes and where their zero bytes
  // stand rules out.
  ...[['a picture renamed', fs.readFileSync(path.join(kTop, 'web/page/icons/icon-192.png'))],
    ['a program renamed', fs.readFileSync(path.join(kProgramDir, 'anagramophone.wasm'))],
    ['an archive renamed', gzipped('words.txt', fs.readFileSync(kShippedWordList))]]
    .map(([name, bytes]) => ({ name, bytes, encoding: /^(?!utf-)/, first: [],
      says: [/^Your list holds no words\.$/, /^It is not a text file \(it holds bytes no text holds, such as NUL\): the game cannot use it\.$/],
      unsaid: [/left out|encoding|read as|written in/] })),
];

const wordsOf = (bytes) => wordFileReading(bytes).words;

test('the page reads each list in its encoding, and the list it prepares is what the native game then plays', async () => {
  for (const { name, bytes, blob, label, column, encoding, says = [], unsaid = [], first } of kLists) {
    const source = blob ? new Blob([bytes]) : new Uint8Array(bytes);
    const examined = await examineWordList(source, characters, { label, column });
    const native = wordFileReading(bytes);
    // The game's own reading of the file as it stands.
    assert.equal(examined.game.wordCount, native.wordCount, name);
    assert.deepEqual(examined.game.words.map((word) => Buffer.from(word).toString('latin1')), native.words, name);
    assert.equal(examined.inForm, encoding === null, name);
    if (encoding === null) continue;
    if (encoding instanceof RegExp) assert.match(examined.encoding.label, encoding, name);
    else assert.equal(examined.encoding.label, encoding, name);
    const { account, bytes: prepared } = examined.prepared;
    for (const pattern of says) assert.ok(account.some((sentence) => pattern.test(sentence)), `${name}: ${pattern} in\n${account.join('\n')}`);
    for (const pattern of unsaid) assert.ok(!account.some((sentence) => pattern.test(sentence)), `${name}: no ${pattern} in\n${account.join('\n')}`);
    if (first.length === 0) {
      assert.equal(prepared.length, 0, name);
      continue;
    }
    // The native game plays the prepared list, from its first words on.
    const played = wordsOf(prepared);
    assert.deepEqual(played.slice(0, first.length).map(shown), first.map(shown), name);
  }
});

// Lists whose encoding both editions tell by the bytes alone (the terminal
// takes a single-byte encoding from the locale, the page from its
// detector), and files of no text, whose account names no encoding.
const kSameInBoth = /^(UTF-|the game's form|a CSV with a header$|an empty|a one-line|a picture|a program|an archive)/;

test('the page gives the same account of a list as the terminal edition\'s --check-words', async () => {
  for (const { name, bytes, blob } of kLists.filter((list) => kSameInBoth.test(list.name))) {
    const examined = await examineWordList(blob ? new Blob([bytes]) : new Uint8Array(bytes), characters);
    const terminal = terminalAccount(bytes);
    const page = examined.inForm ? null : examined.prepared.account;
    if (page) assert.deepEqual(page, terminal.sentences, name);
    else assert.match(terminal.sentences.join('\n'), /^Your list: 350 words; the game plays them all\.$/, name);
    assert.equal(terminal.status === 0, examined.inForm || examined.prepared.bytes.length > 0, name);
  }
});
