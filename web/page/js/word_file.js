// Word lists as players have them: what a chosen file holds, against the
// form the game reads (at least 350 words, one a line, each line ended by
// CR LF, in capitals, in the PC character set), and the same words prepared
// in that form. The game itself reads only that form; this is the page's
// help for a list in another.

import { kLongestWord, kTypedCodes, kWordCount } from './program.js';

const kCR = 13;
const kLF = 10;
const kTab = 9;
// The game stops reading a file at its first Ctrl+Z.
const kEndOfText = 26;
// A file with more control bytes than this share is no text.
const kMostControlShare = 0.01;
// The character that marks a letter already shown in a scramble.
const kShownMark = '0';
const kQuote = '"';
const kByteOrderMark = '\uFEFF';

// What the game's code page holds, from the glyph table: `characters` has
// the Unicode character of every code (as the build hands the page). Gives
// codeOf(character), the code of a character or undefined, as the program's
// key table reads it: printable ASCII is itself, every other character as
// the program's table of typed codes says.
export function codePage(characters) {
  const glyphs = Array.from(characters);
  const codes = new Map(kTypedCodes.map(([unicode, code]) => [String.fromCodePoint(unicode), code]));
  for (let code = 0x20; code < 0x7f; code++) codes.set(String.fromCharCode(code), code);
  return { characterOf: (code) => glyphs[code], codeOf: (character) => codes.get(character) };
}

// The line ends of `bytes`, counted: CR LF, LF alone and CR alone.
function lineEndsOf(bytes) {
  const ends = { crlf: 0, lf: 0, cr: 0 };
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === kCR && bytes[at + 1] === kLF) {
      ends.crlf++;
      at++;
    } else if (bytes[at] === kLF) {
      ends.lf++;
    } else if (bytes[at] === kCR) {
      ends.cr++;
    }
  }
  return ends;
}

function isControl(byte) {
  return byte < 0x20 && byte !== kTab && byte !== kLF && byte !== kCR && byte !== kEndOfText;
}

// How `bytes` read as text: 'none' (nothing but blanks), 'binary' (no
// text), 'utf8' (UTF-8 with more than ASCII in it) or 'pc' (one character a
// byte, as the game reads them); with the text itself.
function textOf(bytes, page) {
  const controls = bytes.reduce((count, byte) => count + (isControl(byte) ? 1 : 0), 0);
  if (bytes.includes(0) || controls > bytes.length * kMostControlShare) return { kind: 'binary', text: '' };
  let text = null;
  if (bytes.some((byte) => byte >= 0x80)) {
    try {
      text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch {
      text = null; // not UTF-8: the PC characters that the bytes are
    }
  }
  const kind = text === null ? 'pc' : 'utf8';
  if (text === null) text = Array.from(bytes, (byte) => (byte < 0x80 ? String.fromCharCode(byte) : page.characterOf(byte))).join('');
  if (text.startsWith(kByteOrderMark)) text = text.slice(1);
  return { kind: text.trim() === '' ? 'none' : kind, text };
}

// One word as the game would have it: its codes in capitals (where the PC
// set has the capital), whether it had small letters that have one, and
// why the game cannot use it (null when it can).
function wordOf(written, page, unshown) {
  const codes = [];
  let small = false;
  let why = null;
  for (const character of written) {
    const capital = character.toUpperCase();
    // A small letter whose capital the PC set lacks stays as it is.
    const capitalCode = Array.from(capital).length === 1 ? page.codeOf(capital) : undefined;
    if (capital !== character && capitalCode !== undefined) small = true;
    const code = capitalCode ?? page.codeOf(character);
    if (code === undefined || character < ' ') {
      unshown.add(character);
      why ??= `it holds ${describe(character)}, which the game cannot show`;
    } else {
      codes.push(code);
    }
  }
  if (!why && codes.length > kLongestWord) why = `it is longer than ${kLongestWord} letters`;
  const text = String.fromCharCode(...codes);
  if (!why && text.includes(kShownMark)) why = 'it holds a 0, which the game uses to mark a letter already shown';
  if (!why && text.includes(kQuote)) why = 'it holds a double quote';
  return { written, codes, small, why };
}

// A character as the page names it: itself, or its code point when it is
// invisible.
function describe(character) {
  const point = character.codePointAt(0);
  const hex = point.toString(16).toUpperCase().padStart(4, '0');
  return /[\p{L}\p{N}\p{P}\p{S}]/u.test(character) ? `"${character}"` : `the character U+${hex}`;
}

// What `bytes` (the start of a chosen file, or all of it) hold, against the
// game's form; `characters` as codePage takes them. Gives {kind, size,
// lineEnds, words (each {written, codes, small, why}), usable (the words
// the game can use), smallLetters (how many words have them), unshown (the
// characters the game cannot show), inForm}.
export function examineWordList(bytes, characters) {
  const page = codePage(characters);
  const end = bytes.indexOf(kEndOfText);
  const read = end >= 0 ? bytes.subarray(0, end) : bytes;
  const { kind, text } = textOf(read, page);
  const unshown = new Set();
  const words = kind === 'binary' ? [] : text.split(/\r\n|\n|\r|,/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .map((line) => wordOf(line, page, unshown));
  const lineEnds = lineEndsOf(read);
  const usable = words.filter((word) => !word.why);
  const smallLetters = words.filter((word) => word.small).length;
  const inForm = kind === 'pc' && lineEnds.lf === 0 && lineEnds.cr === 0 && smallLetters === 0 &&
    usable.length === words.length && words.length >= kWordCount;
  return { kind, size: bytes.length, lineEnds, words, usable, smallLetters, unshown: [...unshown], inForm };
}

// The usable words of `examined` in the game's form: capitals in the PC
// character set, one a line, each line ended by CR LF, repeated in turn
// until there are kWordCount when there are fewer. Gives {bytes, words (how
// many different lines), repeated (whether they were)}, or null when the
// list has no word the game can use.
export function prepareWordList(examined) {
  const words = examined.usable;
  if (words.length === 0) return null;
  const lines = Math.max(words.length, kWordCount);
  const bytes = [];
  for (let line = 0; line < lines; line++) bytes.push(...words[line % words.length].codes, kCR, kLF);
  return { bytes: Uint8Array.from(bytes), words: words.length, repeated: words.length < kWordCount };
}
