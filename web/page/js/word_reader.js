// The game's own reading of a word file: the program reads the bytes as a
// game reads its word list and says what it made of them
// (web/word_file_account.h). It runs on an instance of the program of its
// own that plays no game, since the reading waits while the page fetches
// the next part of a file the player chose.

import { instantiator } from './game_run.js';
import { PageFiles } from './page_files.js';

// Reading a list for what it holds keeps every field's value, for
// preparing it: no list the page prepares keeps more words than this.
const kAllFields = 0x7fffffff;

// A string whose characters' codes are the bytes, as bytes.
function bytesOfCodes(text) {
  return Uint8Array.from(text, (character) => character.charCodeAt(0));
}

// What the game makes of `source` (bytes or a Blob) as its word file,
// keeping the values of its first `keep` fields: {fieldCount, wordCount,
// fields, words (each bytes), listEnd, streamEnd, endedAtMark, joinedLines,
// failure ({code, message, reason}, or null)}.
export async function readAsTheGame(source, keep = kAllFields) {
  const files = new PageFiles(() => source);
  let failed;
  const failure = new Promise((_, reject) => { failed = reject; });
  const program = await Promise.race([failure, globalThis.createAnagramophone({
    noInitialRun: true,
    webHost: {
      openFile: (name) => files.open(name),
      readFile: (handle, capacity) => files.read(handle, capacity),
      fetchFile: (handle) => files.fetch(handle),
      closeFile: (handle) => files.close(handle),
    },
    instantiateWasm: instantiator(failed),
    print: () => {},
    printErr: (text) => console.warn(text),
  })]);
  const json = await program.ccall('web_examine_word_file', 'string', ['number'], [keep], { async: true });
  const account = JSON.parse(json);
  return { ...account, fields: account.fields.map(bytesOfCodes), words: account.words.map(bytesOfCodes) };
}
