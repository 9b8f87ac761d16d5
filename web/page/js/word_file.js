// Word lists as players have them. What the game makes of a file is the
// program's own reading (word_reader.js); what only the page can judge is
// here: which text encoding the file is in, which of the game's words a
// player can type and which have small letters, and the same words
// prepared in the game's form (capitals in the PC character set, one a
// line, each line ended by CR LF), with the glyph table's characters.

import { kSlotCount, kTypedCodes, kWordCount } from './program.js';
import { readAsTheGame } from './word_reader.js';

const kCR = 13;
const kLF = 10;
const kTab = 9;
const kQuote = 34;
const kComma = 44;
const kBlank = 32;
// The game stops reading a file at its first Ctrl+Z.
const kEndOfText = 26;
// A file with more control bytes than this share is no text.
const kMostControlShare = 0.01;
// How much of a file is looked at in one piece, when its encoding is judged
// and when it is prepared.
const kPieceBytes = 1 << 20;
// The most of a file the page examines: far more than any list of words,
// and little enough to read while the game goes on. A larger file is
// examined this far, and the page says so.
export const kMostExaminedBytes = 64 * 2 ** 20;
// What stands in for a character the PC set lacks while a list is prepared:
// a control byte no word of a prepared list keeps.
const kStandIn = 1;

// The encodings a list may be in, as the page tells them apart: the name
// players know each by, and the decoder's label.
export const kEncodings = {
  ascii: { name: 'plain ASCII', label: null },
  pc: { name: 'the PC character set', label: null },
  utf8: { name: 'UTF-8', label: 'utf-8' },
  utf16le: { name: 'UTF-16 (little-endian)', label: 'utf-16le' },
  utf16be: { name: 'UTF-16 (big-endian)', label: 'utf-16be' },
  windows1252: { name: 'Windows-1252', label: 'windows-1252' },
  binary: { name: 'no text encoding', label: null },
};

// What the game's code page holds, from the glyph table: `characters` has
// the Unicode character of every code (as the build hands the page). Gives
// characterOf(code), and codeOf(character), the code of a character or
// undefined, as the program's key table reads it: printable ASCII is
// itself, every other character as the program's table of typed codes says.
export function codePage(characters) {
  const glyphs = Array.from(characters);
  const codes = new Map(kTypedCodes.map(([unicode, code]) => [String.fromCodePoint(unicode), code]));
  for (let code = 0x20; code < 0x7f; code++) codes.set(String.fromCharCode(code), code);
  return {
    characterOf: (code) => (code >= 0x20 && code < 0x7f ? String.fromCharCode(code) : glyphs[code]),
    codeOf: (character) => codes.get(character),
  };
}

// The codes a key types: printable ASCII, and the codes of the program's
// table of typed characters but the control codes, never typed as text.
const kTypedCodeSet = new Set([
  ...Array.from({ length: 0x7f - 0x20 }, (_, i) => 0x20 + i),
  ...kTypedCodes.map(([, code]) => code).filter((code) => code >= 0x20),
]);
const isTyped = (code) => kTypedCodeSet.has(code);

// The capital of `character` where the PC set has it, else undefined.
function capitalCode(character, page) {
  const capital = character.toUpperCase();
  if (capital === character || Array.from(capital).length !== 1) return undefined;
  return page.codeOf(capital);
}

// The code of `character` in the PC set as a capital where the set has one,
// else as it is; or undefined.
const pcCode = (character, page) => capitalCode(character, page) ?? page.codeOf(character);

// A letter the PC set lacks without its accents, where the set has that:
// {plain (the letter without them), code}, or null.
function unaccented(character, page) {
  const plain = character.normalize('NFD').replace(/\p{M}/gu, '');
  if (plain === character || Array.from(plain).length !== 1) return null;
  const code = pcCode(plain, page);
  return code === undefined ? null : { plain, code };
}

function isControl(byte) {
  return byte < 0x20 && byte !== kTab && byte !== kLF && byte !== kCR && byte !== kEndOfText;
}

// The pieces of `source` (bytes or a Blob), one after another.
async function* piecesOf(source) {
  const size = source instanceof Blob ? source.size : source.length;
  for (let at = 0; at < size; at += kPieceBytes) {
    yield source instanceof Blob
      ? new Uint8Array(await source.slice(at, at + kPieceBytes).arrayBuffer())
      : source.subarray(at, at + kPieceBytes);
  }
}

// The letters a byte above ASCII stands for in the PC set and in
// Windows-1252, told by whether each decoder makes a letter of it.
const isLetter = (character) => /\p{L}/u.test(character);
const kWindowsLetters = (() => {
  const decoder = new TextDecoder('windows-1252');
  return Array.from({ length: 256 }, (_, byte) => isLetter(decoder.decode(Uint8Array.of(byte))));
})();

// Which encoding the whole of `source` is in: a byte-order mark names
// UTF-8 or UTF-16; a file with NULs or many other control bytes is none;
// plain ASCII reads the same in every one; valid UTF-8 is UTF-8; otherwise
// the bytes above ASCII are read as PC characters unless more of them are
// letters in Windows-1252. Gives {encoding, byteOrderMark, size}.
export async function encodingOf(source, characters) {
  const glyphs = Array.from(characters);
  const pcLetters = glyphs.map(isLetter);
  const utf8 = new TextDecoder('utf-8', { fatal: true });
  let head = null;
  let size = 0;
  let controls = 0;
  let nul = false;
  let high = 0;
  let validUtf8 = true;
  let letterBalance = 0; // Windows-1252 letters less PC letters
  for await (const piece of piecesOf(source)) {
    head ??= piece.subarray(0, 3);
    size += piece.length;
    for (const byte of piece) {
      if (byte === 0) nul = true;
      else if (isControl(byte)) controls++;
      else if (byte >= 0x80) {
        high++;
        letterBalance += kWindowsLetters[byte] - pcLetters[byte];
      }
    }
    if (validUtf8 && high > 0) {
      try {
        utf8.decode(piece, { stream: true });
      } catch {
        validUtf8 = false;
      }
    }
  }
  const starts = (...bytes) => head !== null && bytes.every((byte, i) => head[i] === byte);
  const found = (encoding, byteOrderMark = false) => ({ encoding, byteOrderMark, size });
  if (starts(0xff, 0xfe)) return found('utf16le', true);
  if (starts(0xfe, 0xff)) return found('utf16be', true);
  if (nul || controls > size * kMostControlShare) return found('binary');
  if (starts(0xef, 0xbb, 0xbf)) return found('utf8', true);
  if (high === 0) return found('ascii');
  if (validUtf8) {
    try {
      utf8.decode();
      return found('utf8');
    } catch {
      // cut short inside a character: not UTF-8
    }
  }
  return found(letterBalance > 0 ? 'windows1252' : 'pc');
}

// `bytes` as text in `encoding`, without a byte-order mark; the PC set's
// characters for 'pc' and 'ascii'.
function decode(bytes, encoding, page, decoder) {
  if (decoder) return decoder.decode(bytes, { stream: true });
  return Array.from(bytes, (byte) => (byte < 0x80 ? String.fromCharCode(byte) : page.characterOf(byte))).join('');
}

// What the page judges of each of the game's words: which have small
// letters, and which hold a character no key types, which no answer can
// match (with the first such character).
function judgeWords(words, page) {
  const small = [];
  const untyped = [];
  for (const word of words) {
    const characters = Array.from(word, (code) => page.characterOf(code));
    if (characters.some((character) => capitalCode(character, page) !== undefined)) small.push(word);
    const at = word.findIndex((code) => !isTyped(code));
    if (at >= 0) untyped.push({ word, code: word[at] });
  }
  return { small, untyped };
}

// What `source` (bytes or a Blob, a list the player chose) holds: its
// size, whether it was examined whole (else its first kMostExaminedBytes),
// its encoding (encodingOf) and the game's own reading of it (readAsTheGame,
// with the values of the fields the game reads), the game's words with
// small letters, those no key can type, how many are empty, those cut short
// ([word, field] pairs), and whether it is in the game's form. `characters` as codePage takes them.
export async function examineWordList(source, characters) {
  const page = codePage(characters);
  const size = source instanceof Blob ? source.size : source.length;
  const whole = size <= kMostExaminedBytes;
  const examined = whole ? source : source.slice(0, kMostExaminedBytes);
  const [encoding, game] = await Promise.all([encodingOf(examined, characters), readAsTheGame(examined, kWordCount)]);
  // The words the game reads: its list, or when it cannot read one, the
  // fields it read before it stopped.
  const words = game.failure ? game.fields : game.words;
  const { small, untyped } = judgeWords(words, page);
  const empty = game.words.filter((word) => word.length === 0).length;
  // The words the game plays cut short, with the fields they come from.
  const cut = game.words.map((word, i) => [word, game.fields[i]]).filter(([word, field]) => word.length < field.length);
  const inForm = (encoding.encoding === 'ascii' || encoding.encoding === 'pc') && !encoding.byteOrderMark &&
    game.failure === null && game.joinedLines === 0 && small.length === 0 && untyped.length === 0 && empty === 0 && cut.length === 0;
  return { ...encoding, size, whole, source: examined, game, small, untyped, empty, cut, inForm: inForm && whole };
}

// The text of `examined`'s file turned into the PC set's codes for
// preparing: capitals where the PC set has them, every line end CR LF, a
// letter the set lacks without its accents where the set has that (each
// such letter in `plain`, with what it became), each other character the
// set lacks as kStandIn (named in `lacking`, in order). Reads pieces until
// it has `enough` lines or the file's end.
async function pcTextOf(examined, page, enough) {
  const { label } = kEncodings[examined.encoding];
  const decoder = label ? new TextDecoder(label) : null;
  const codes = [];
  const lacking = [];
  const plain = new Map();
  let lines = 0;
  let afterCR = false;
  for await (const piece of piecesOf(examined.source)) {
    for (const character of decode(piece, examined.encoding, page, decoder)) {
      // Line ends and the end-of-text mark stay as the game reads them.
      let code = ['\r', '\n', '\x1a'].includes(character) ? character.charCodeAt(0) : pcCode(character, page);
      const bare = code === undefined ? unaccented(character, page) : null;
      if (bare) {
        plain.set(character, bare.plain.toUpperCase());
        code = bare.code;
      }
      if (character === '\n' && afterCR) {
        afterCR = false;
        continue; // the LF of a CR LF, written with its CR
      }
      afterCR = character === '\r';
      if (code === kCR || code === kLF) {
        codes.push(kCR, kLF);
        lines++;
      } else if (code === undefined || (code < 0x20 && code !== kEndOfText)) {
        codes.push(kStandIn);
        lacking.push(character);
      } else {
        codes.push(code);
      }
    }
    if (lines >= enough) {
      // The rest of the file is left unread: so is the line cut short.
      codes.length = codes.lastIndexOf(kLF) + 1;
      break;
    }
  }
  return { codes: Uint8Array.from(codes), lacking, plain };
}

// A word written as a line of the game's form: quoted where the reader
// would otherwise split or trim it.
function lineOf(word) {
  const quoted = word.includes(kComma) || [kBlank, kTab].includes(word[0]) || word.at(-1) === kBlank;
  return quoted ? [kQuote, ...word, kQuote, kCR, kLF] : [...word, kCR, kLF];
}

// The list of `examined` prepared for the game: its text in the PC set,
// read by the game's own reader, and of the words that gives, those a key
// can type, in capitals, one a line, each line ended by CR LF, at most
// kWordCount of them, repeated in turn to fill kWordCount when there are
// fewer. Gives {bytes, words (how many different lines), repeated, left
// (the words left out: {text, and lacking (a character the PC set lacks) or
// code (a code no key types)}), plain (the letters written without their
// accents, with what each became)}, or null when the list has no word the
// game can use.
export async function prepareWordList(examined, characters) {
  if (examined.encoding === 'binary') return null;
  const page = codePage(characters);
  // Far more lines than words the game reads, unless many cannot be used.
  const { codes, lacking, plain } = await pcTextOf(examined, page, 4 * kWordCount);
  const read = await readAsTheGame(codes);
  const usable = [];
  const left = [];
  let standIns = 0;
  for (const field of read.fields) {
    // The word as written, each stand-in the character it stands for.
    const text = Array.from(field, (code) => (code === kStandIn ? lacking[standIns++] : page.characterOf(code))).join('');
    const lacked = lacking[standIns - 1];
    if (field.length === 0) continue;
    if (field.includes(kStandIn)) left.push({ text, lacking: lacked });
    else if (!field.every(isTyped)) left.push({ text, code: field.find((code) => !isTyped(code)) });
    else if (usable.length < kWordCount) usable.push(field);
  }
  if (usable.length === 0) return null;
  const lines = Math.max(usable.length, kWordCount);
  const bytes = [];
  for (let line = 0; line < lines; line++) bytes.push(...lineOf(usable[line % usable.length]));
  return { bytes: Uint8Array.from(bytes), words: usable.length, repeated: usable.length < kWordCount, left, plain };
}

// How likely a game is to deal some word twice from a list of `different`
// words repeated in turn to fill kWordCount: each of a game's kSlotCount
// words is drawn from the whole list, on its own.
export function chanceOfRepeat(different) {
  const copies = (word) => Math.floor(kWordCount / different) + (word < kWordCount % different ? 1 : 0);
  // Sums of products of the chances of kSlotCount different words.
  const sums = Array(kSlotCount + 1).fill(0);
  sums[0] = 1;
  for (let word = 0; word < different; word++) {
    const chance = copies(word) / kWordCount;
    for (let taken = kSlotCount; taken >= 1; taken--) sums[taken] += sums[taken - 1] * chance;
  }
  let orders = 1;
  for (let slot = 2; slot <= kSlotCount; slot++) orders *= slot;
  return 1 - orders * sums[kSlotCount];
}

// The fewest different words with which a game deals some word twice less
// often than `chance`.
export function wordsForRepeatBelow(chance) {
  let different = 1;
  while (different < kWordCount && chanceOfRepeat(different) >= chance) different++;
  return different;
}
