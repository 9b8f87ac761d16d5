// Word lists made up for the tests: the one maker every suite takes its
// lists from.

import fs from 'node:fs';
import path from 'node:path';

// `count` different words: `prefix` and three capitals counting up from
// AAA (AAA, AAB, ... AAZ, ABA, ...).
export function madeWords(count, prefix = 'WEB') {
  return Array.from({ length: count }, (_, i) =>
    prefix + [26 * 26, 26, 1].map((place) => String.fromCharCode(65 + (Math.floor(i / place) % 26))).join(''));
}

// `words` as the text of a word list, each followed by `end`: CR LF, the
// game's form, unless another is asked for.
export function listText(words, end = '\r\n') {
  return words.map((word) => word + end).join('');
}

// Accented words a player's list holds (Swedish, French and German), `count`
// of them, each with letters to tell it apart.
const kAccented = ['CAFÉ', 'ÅNGSTRÖM', 'NAÏVE', 'CRÈME', 'FAÇADE', 'ÉCOLE', 'GARÇON', 'ZÜRICH', 'MÄDCHEN', 'SEÑOR'];
export function accentedWords(count) {
  return madeWords(count, '').map((letters, i) => `${kAccented[i % kAccented.length]}${letters}`);
}

// `text` in UTF-32, four bytes a character, little-endian when `littleEndian`.
export function utf32(text, littleEndian) {
  const points = Array.from(text, (character) => character.codePointAt(0));
  const bytes = Buffer.alloc(points.length * 4);
  points.forEach((point, i) => (littleEndian ? bytes.writeUInt32LE(point, i * 4) : bytes.writeUInt32BE(point, i * 4)));
  return bytes;
}

// The same word `count` times, as the text of a word list in the game's form.
export function sameWordList(word, count) {
  return listText(Array(count).fill(word));
}

// Writes `bytes` (a string is written one byte a character) to a file
// named `name` in a new folder inside `folder`; returns the file's path.
export function writeList(folder, name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(folder, 'list-')), name);
  fs.writeFileSync(file, typeof bytes === 'string' ? Buffer.from(bytes, 'latin1') : bytes);
  return file;
}
