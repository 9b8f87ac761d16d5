// The program's own word-list work, on an instance of the program of its
// own that plays no game: the game's reading of a word file as it stands
// (web/word_file_account.h), which waits while the page fetches the next
// part of a file the player chose; and the preparation of a player's text
// for the game (game/word_list_preparation.h), with its account.

import { instantiator } from './game_run.js';
import { PageFiles } from './page_files.js';
import { kWordCount } from './program.js';

// The most characters handed to the preparation at once: ccall puts a
// string on the program's stack, which holds little.
const kFeedCharacters = 64 * 1024;

// A string whose characters' codes are the bytes, as bytes.
function bytesOfCodes(text) {
  return Uint8Array.from(text, (character) => character.charCodeAt(0));
}

// An instance of the program that plays no game, reading `source` (bytes
// or a Blob, or nothing) as its word file.
async function listProgram(source) {
  const files = new PageFiles(() => source);
  let failed;
  const failure = new Promise((_, reject) => { failed = reject; });
  return Promise.race([failure, globalThis.createAnagramophone({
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
}

// What the game makes of `source` (bytes or a Blob) as its word file:
// {fieldCount, wordCount, fields and words (the first 350 fields and the
// words, each bytes), listEnd, streamEnd, endedAtMark, joinedLines, failure
// ({code, message, reason}, or null), inForm (whether the game deals every
// word as written)}.
export async function readAsTheGame(source) {
  const program = await listProgram(source);
  const json = await program.ccall('web_examine_word_file', 'string', ['number'], [kWordCount], { async: true });
  const account = JSON.parse(json);
  return { ...account, fields: account.fields.map(bytesOfCodes), words: account.words.map(bytesOfCodes) };
}

// The text `pieces` (an async iterable of strings) prepared for the game,
// playing column `column` (from 0) of a table, its encoding named
// `encoding` in the account (a guess of the detector's when `guessed`): the
// program's preparation (web::PreparedListJson) with its bytes as bytes.
export async function prepareText(pieces, { column = 0, encoding, guessed = false }) {
  const program = await listProgram(undefined);
  const feed = (text) => program.ccall('web_prepare_feed', null, ['string', 'number'], [text, program.lengthBytesUTF8(text)]);
  program.ccall('web_prepare_begin', null, ['number', 'string', 'number'], [column, encoding, guessed ? 1 : 0]);
  for await (const piece of pieces) {
    for (let at = 0; at < piece.length;) {
      // Never between the two halves of a character beyond the first 65536.
      let end = Math.min(at + kFeedCharacters, piece.length);
      if (end < piece.length && /[\uD800-\uDBFF]/.test(piece[end - 1])) end--;
      feed(piece.slice(at, end));
      at = end;
    }
  }
  const prepared = JSON.parse(program.ccall('web_prepare_finish', 'string', [], []));
  return { ...prepared, bytes: bytesOfCodes(prepared.bytes) };
}
