// A word list as a player brings it: the game's own reading of the file as
// it stands, which tells whether the game deals every word as written; its
// encoding; and, when it is not in the game's form, its text prepared for
// the game by the program, with the account a player reads. The page finds
// the encoding in the same order as the terminal edition, so that both say
// the same of one file.

import { bytesOf, detectedEncoding, encodingNamed, textOf, unitEncodingOf } from './word_text.js';
import { prepareText, readAsTheGame } from './word_reader.js';

// How the encoding was found, as the help says it.
export const kFoundBy = {
  mark: 'named by its byte-order mark',
  bytes: 'found by its bytes',
  guess: 'a guess from its bytes',
  chosen: 'as you chose',
};

// The encoding of a file whose bytes are `found` (bytesOf), which the game
// reads as it stands when `inForm`: {label, by (a kFoundBy key)}, or null
// when the game plays the file as it stands. A byte-order mark names it;
// two or four bytes a character show in where the zero bytes stand;
// UTF-8, or nearly (a stray bad byte), is UTF-8; a file the game reads in
// its form is played as it stands; plain ASCII is ASCII; any other, zero
// bytes standing anywhere else among them (a file that may be no text,
// which the program tells), is as the detector says.
function encodingOf(found, inForm) {
  if (found.mark) return { label: found.mark, by: 'mark' };
  const units = found.zero && found.size >= found.zeros.length ? unitEncodingOf(found) : null;
  if (units) return { label: units, by: 'bytes' };
  const utf8 = found.utf8 || detectedEncoding(found.sample) === 'utf-8';
  if (!found.zero && found.high && utf8) return { label: 'utf-8', by: 'bytes' };
  if (!found.zero && inForm) return null;
  if (!found.zero && !found.high) return { label: 'us-ascii', by: 'bytes' };
  return { label: detectedEncoding(found.sample), by: 'guess' };
}

// What the page makes of `source` (bytes or a Blob, a list the player
// chose): {game (readAsTheGame), inForm (whether it is played as it
// stands), encoding ({label, name, by}, or null when it is in form),
// prepared (the program's preparation, or null when it is in form)}.
// `label` and `column` are the player's choices of encoding and column,
// when made. A file that changed since it was chosen throws
// FileChangedError.
export async function examineWordList(source, characters, { label = null, column = 0 } = {}) {
  const [game, found] = await Promise.all([readAsTheGame(source), bytesOf(source)]);
  const encoding = label ? { label, by: 'chosen' } : encodingOf(found, game.inForm);
  if (!encoding) return { game, inForm: true, encoding: null, prepared: null };
  const { name } = encodingNamed(encoding.label);
  const prepared = await prepareText(textOf(source, encoding.label, characters),
    { column, encoding: name, guessed: encoding.by === 'guess' });
  return { game, inForm: false, encoding: { ...encoding, name }, prepared };
}

// Whether a list prepared as `prepared` plays: some word of it does.
export const plays = (prepared) => prepared.bytes.length > 0;

