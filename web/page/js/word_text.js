// A player's word file as text: which encoding its bytes are in (named by
// a byte-order mark, else as the character-set detector finds it, or as the
// player chooses), and its text decoded piece by piece, for the program's
// preparation to take. The page turns bytes into text and nothing more:
// what the words are is the program's to say.

import chardet from '../../vendor/chardet/lib/index.js';
import { sizeOf } from './page_files.js';
import { kPcEncoding } from './program.js';

// How much of a file is read and decoded at a time: a file of any size is
// never held whole.
export const kPieceBytes = 1 << 20;

// The encodings a player can choose among, as decoders know them (`label`)
// and as the account names them (`name`). The PC set's own is the game's:
// no browser decodes it, so the page does, through the glyph table.
export const kEncodings = [
  { label: 'utf-8', name: 'UTF-8' },
  { label: 'utf-16le', name: 'UTF-16LE' },
  { label: 'utf-16be', name: 'UTF-16BE' },
  { label: 'utf-32le', name: 'UTF-32LE' },
  { label: 'utf-32be', name: 'UTF-32BE' },
  { label: kPcEncoding, name: kPcEncoding },
  { label: 'us-ascii', name: 'US-ASCII' },
  { label: 'windows-1252', name: 'windows-1252' },
  { label: 'iso-8859-1', name: 'ISO-8859-1' },
  { label: 'iso-8859-15', name: 'ISO-8859-15' },
  { label: 'macintosh', name: 'macintosh' },
  { label: 'windows-1250', name: 'windows-1250' },
  { label: 'iso-8859-2', name: 'ISO-8859-2' },
  { label: 'windows-1251', name: 'windows-1251' },
  { label: 'iso-8859-5', name: 'ISO-8859-5' },
  { label: 'koi8-r', name: 'KOI8-R' },
  { label: 'koi8-u', name: 'KOI8-U' },
  { label: 'ibm866', name: 'IBM866' },
  { label: 'windows-1253', name: 'windows-1253' },
  { label: 'iso-8859-7', name: 'ISO-8859-7' },
  { label: 'windows-1254', name: 'windows-1254' },
  { label: 'iso-8859-9', name: 'ISO-8859-9' },
  { label: 'windows-1255', name: 'windows-1255' },
  { label: 'iso-8859-8', name: 'ISO-8859-8' },
  { label: 'windows-1256', name: 'windows-1256' },
  { label: 'iso-8859-6', name: 'ISO-8859-6' },
  { label: 'windows-1257', name: 'windows-1257' },
  { label: 'windows-1258', name: 'windows-1258' },
  { label: 'windows-874', name: 'windows-874' },
  { label: 'shift_jis', name: 'Shift_JIS' },
  { label: 'euc-jp', name: 'EUC-JP' },
  { label: 'iso-2022-jp', name: 'ISO-2022-JP' },
  { label: 'gb18030', name: 'GB18030' },
  { label: 'big5', name: 'Big5' },
  { label: 'euc-kr', name: 'EUC-KR' },
];
const kByLabel = new Map(kEncodings.map((encoding) => [encoding.label, encoding]));
export const encodingNamed = (label) => kByLabel.get(label);

// The marks that name an encoding by the file's first bytes, the longer
// first: UTF-32LE's begins as UTF-16LE's does.
const kByteOrderMarks = [
  { bytes: [0x00, 0x00, 0xfe, 0xff], label: 'utf-32be' },
  { bytes: [0xff, 0xfe, 0x00, 0x00], label: 'utf-32le' },
  { bytes: [0xef, 0xbb, 0xbf], label: 'utf-8' },
  { bytes: [0xfe, 0xff], label: 'utf-16be' },
  { bytes: [0xff, 0xfe], label: 'utf-16le' },
];

// A file changed or gone since the player chose it: the browser no longer
// reads it.
export class FileChangedError extends Error {
  constructor() {
    super('the file changed after it was chosen');
    this.name = 'FileChangedError';
  }
}

// The bytes of `source` (bytes or a Blob) from `at`, at most kPieceBytes.
async function pieceAt(source, at) {
  if (!(source instanceof Blob)) return source.subarray(at, at + kPieceBytes);
  try {
    return new Uint8Array(await source.slice(at, at + kPieceBytes).arrayBuffer());
  } catch {
    throw new FileChangedError();
  }
}

// Throws FileChangedError when `source` (bytes or a Blob) can no longer be
// read as it was chosen.
export async function checkReadable(source) {
  if (sizeOf(source) > 0) await pieceAt(source, 0);
}

// The pieces of `source`, one after another.
async function* piecesOf(source) {
  for (let at = 0; at < sizeOf(source); at += kPieceBytes) yield pieceAt(source, at);
}

// How the detector names an encoding, as a decoder's label; null for one
// the page cannot decode.
function labelOfDetected(name) {
  if (name === 'ASCII') return 'us-ascii';
  const label = name.toLowerCase();
  return kByLabel.has(label) ? label : null;
}

// Where the zero bytes of text in two or four bytes a character stand: in
// text of characters mostly below U+0100, as word lists in Latin letters
// are, at least this share of a code unit's places that are zero for such
// characters hold zero bytes.
const kMostlyZero = 0.75;
const kZeroPlaces = [
  { label: 'utf-32le', places: [1, 2, 3] },
  { label: 'utf-32be', places: [0, 1, 2] },
  { label: 'utf-16le', places: [1, 3] },
  { label: 'utf-16be', places: [0, 2] },
];
const isUnitEncoding = (label) => label.startsWith('utf-16') || label.startsWith('utf-32');

// The encoding of two or four bytes a character that where the zero bytes
// of `found` (bytesOf) stand tells, as the terminal edition tells it; null
// when they stand as in no such text, as in a picture's or a program's
// bytes.
export function unitEncodingOf({ zeros, size }) {
  const quarter = Math.floor(size / zeros.length);
  const mostlyZero = (place) => zeros[place] >= kMostlyZero * quarter;
  return kZeroPlaces.find(({ places }) => places.every(mostlyZero))?.label ?? null;
}

// What the detector makes of `sample`: the label of the likeliest encoding
// the page decodes, of one byte or a few a character (two or four bytes a
// character show in where the zero bytes stand, unitEncodingOf, which
// takes no guess). UTF-8 wins whenever the detector finds it at all (it
// does while valid sequences outnumber invalid ones ten to one): a UTF-8
// file with a stray bad byte stays UTF-8, the byte decoded as the
// replacement character, not read whole as a single-byte encoding that the
// detector then rates a little higher.
export function detectedEncoding(sample) {
  const matches = chardet.analyse(sample).filter((match) => {
    const label = labelOfDetected(match.name);
    return label !== null && !isUnitEncoding(label);
  });
  if (matches.some((match) => match.name === 'UTF-8')) return 'utf-8';
  return matches.length > 0 ? labelOfDetected(matches[0].name) : 'windows-1252';
}

// What the bytes of `source` (bytes or a Blob) show of their encoding, in
// one pass: {mark (the label a byte-order mark names, or null), zero
// (whether a byte is 0, which text has only in two or four bytes a
// character), zeros (how many zero bytes stand at each place of four),
// size, high (whether a byte is above ASCII), utf8 (whether the whole is
// valid UTF-8), sample (the first piece with a zero byte or one above
// ASCII, for the detector, or null)}.
export async function bytesOf(source) {
  const found = { mark: null, zero: false, zeros: [0, 0, 0, 0], size: 0, high: false, utf8: true, sample: null };
  const utf8 = new TextDecoder('utf-8', { fatal: true });
  let first = true;
  for await (const piece of piecesOf(source)) {
    if (first) found.mark = kByteOrderMarks.find(({ bytes }) => bytes.every((byte, i) => piece[i] === byte))?.label ?? null;
    first = false;
    for (let at = piece.indexOf(0); at !== -1; at = piece.indexOf(0, at + 1)) found.zeros[(found.size + at) % 4] += 1;
    found.size += piece.length;
    const zero = piece.includes(0);
    const high = piece.some((byte) => byte >= 0x80);
    if ((zero || high) && !found.sample) found.sample = piece;
    found.zero ||= zero;
    found.high ||= high;
    if (found.utf8 && found.high) {
      try {
        utf8.decode(piece, { stream: true });
      } catch {
        found.utf8 = false;
      }
    }
  }
  try {
    utf8.decode();
  } catch {
    found.utf8 = false; // cut short inside a character
  }
  return found;
}

// A decoder of UTF-32, which browsers do not decode: four bytes a
// character, in the order `littleEndian` says; a value that is no
// character, and bytes cut short at the end, as the replacement character.
class Utf32Decoder {
  constructor(littleEndian) {
    this.littleEndian = littleEndian;
    this.held = new Uint8Array(0);
  }

  decode(bytes = new Uint8Array(0), { stream = false } = {}) {
    const all = new Uint8Array(this.held.length + bytes.length);
    all.set(this.held);
    all.set(bytes, this.held.length);
    const whole = all.length - (all.length % 4);
    const view = new DataView(all.buffer, all.byteOffset, whole);
    const characters = [];
    for (let at = 0; at < whole; at += 4) {
      const value = view.getUint32(at, this.littleEndian);
      const isCharacter = value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
      characters.push(String.fromCodePoint(isCharacter ? value : 0xfffd));
    }
    this.held = all.slice(whole);
    if (!stream && this.held.length > 0) {
      characters.push('\uFFFD');
      this.held = new Uint8Array(0);
    }
    return characters.join('');
  }
}

// A decoder of the PC set, through `characters` (the Unicode character of
// every code, as the build hands the page): printable ASCII as itself, the
// line ends, the tab and the end-of-text mark as the control codes they
// are, every other code as its glyph.
class PcDecoder {
  constructor(characters) {
    const glyphs = Array.from(characters);
    const kept = new Set([9, 10, 13, 26]);
    this.table = glyphs.map((glyph, code) => (code < 0x80 && (code >= 0x20 || kept.has(code)) ? String.fromCharCode(code) : glyph));
  }

  decode(bytes = new Uint8Array(0)) {
    let text = '';
    for (const byte of bytes) text += this.table[byte];
    return text;
  }
}

// A decoder for `label`, which keeps a byte-order mark in the text (the
// preparation says what the game would make of one).
function decoderFor(label, characters) {
  if (label === kPcEncoding) return new PcDecoder(characters);
  if (label === 'utf-32le' || label === 'utf-32be') return new Utf32Decoder(label === 'utf-32le');
  return new TextDecoder(label, { ignoreBOM: true });
}

// The text of `source` decoded as `label`, piece by piece, each a string;
// a character cut between two pieces comes whole in the second.
export async function* textOf(source, label, characters) {
  const decoder = decoderFor(label, characters);
  for await (const piece of piecesOf(source)) yield decoder.decode(piece, { stream: true });
  yield decoder.decode();
}
