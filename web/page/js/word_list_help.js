// The page's help with a word list of the player's, over the lower part of
// the screen: what a chosen file holds when it is not in the game's form,
// with an offer to prepare it (and to save the prepared list as the word
// file for the terminal edition); and when the game could not use a list,
// why in plain words (the program's own explanation), with the way back to
// the shipped list.

import { kLongestWord, kWordCount, kWordFile } from './program.js';
import {
  chanceOfRepeat, codePage, examineWordList, kEncodings, kMostExaminedBytes, prepareWordList, wordsForRepeatBelow,
} from './word_file.js';

// How many of the words the game cannot use are named.
const kNamedWords = 8;
// A word repeated in fewer games than this share is rare.
const kRareRepeat = 0.1;

function plural(count, one, many = `${one}s`) {
  return `${count} ${count === 1 ? one : many}`;
}

// A character as the page names it: itself, or its code point when it is
// invisible.
function describe(character) {
  const point = character.codePointAt(0);
  const hex = point.toString(16).toUpperCase().padStart(4, '0');
  return /[\p{L}\p{N}\p{P}\p{S}]/u.test(character) ? `"${character}"` : `the character U+${hex}`;
}

// The first `kNamedWords` different ones of `items` as `name(item)`, and
// how many more.
function named(items, name) {
  const different = [...new Set(items.map(name))];
  const more = different.length > kNamedWords ? `, and ${different.length - kNamedWords} more` : '';
  return different.slice(0, kNamedWords).join('; ') + more;
}

// The most characters of a word shown as an example.
const kLongestExample = 40;
const example = (text) => (text.length > kLongestExample ? `${text.slice(0, kLongestExample)}…` : text);

// What the game does with the file's encoding, as a sentence, or null.
function encodingFinding(examined, shown) {
  const { encoding, byteOrderMark, game } = examined;
  const decoder = kEncodings[encoding].label && new TextDecoder(kEncodings[encoding].label);
  const first = game.fields[0];
  switch (encoding) {
    case 'binary':
      return 'It is not a text file: it holds bytes that no word list has, so it cannot be prepared.';
    case 'utf16le':
    case 'utf16be':
      return `It is ${kEncodings[encoding].name} text, two bytes a letter, but the game reads one byte a letter: ` +
        `none of its words comes out as written${first ? ` (the first would be ${shown(first)})` : ''}.`;
    default:
      break;
  }
  const findings = [];
  if (byteOrderMark) {
    findings.push('It starts with a UTF-8 byte-order mark, an invisible mark some editors write first: the game reads it ' +
      `as part of the first word, which it would deal as ${shown(first)}.`);
  }
  const sample = decoder && game.fields.find((field, i) => field.slice(i === 0 && byteOrderMark ? 3 : 0).some((code) => code >= 0x80));
  if (sample) {
    const written = decoder.decode(sample).replace(/^\uFEFF/, '');
    findings.push(`It is ${kEncodings[encoding].name} text, but the game reads one byte a letter in the PC character set: ` +
      `it would deal ${example(written)} as ${example(shown(sample).replace(/^\u2229\u2557\u2510/, ''))}.`);
  }
  return findings.length > 0 ? findings.join(' ') : null;
}

// How many words the file holds and how many the game reads, as a sentence.
function countFinding({ game, whole }) {
  const some = game.wordCount === 0 ? 'no words' : plural(game.wordCount, 'word');
  const holds = whole ? `It holds ${some}` : `Its first ${kMostExaminedBytes / 2 ** 20} MB (the page looks no further) hold ${some}`;
  if (game.failure === null) {
    const dealt = game.words.filter((word) => word.length > 0).length;
    const rest = game.wordCount - dealt;
    const other = whole ? `the other ${rest}` : 'the rest';
    return rest > 0 || !whole ? `${holds}: the game reads the first ${kWordCount} and never deals ${other}.` : `${holds}.`;
  }
  if (!whole && game.failure.ranOut) {
    return `${holds}, fewer than the ${kWordCount} the game needs: the page cannot tell whether the game finds them further on.`;
  }
  if (game.failure.ranOut) {
    return `${holds}, fewer than the ${kWordCount} the game needs: it stops with its "${game.failure.message}" report.`;
  }
  return `${holds}. The game cannot use it: ${game.failure.reason}.`;
}

// Where the game stops reading before the file's end, as a sentence, or null.
function markFinding({ game, size }) {
  const after = size - game.streamEnd - 1;
  if (!game.endedAtMark || after <= 0) return null;
  return `Its byte ${game.streamEnd + 1} is a Ctrl+Z, which ends a file for the game: it never reads the ` +
    `${plural(after, 'byte')} after it.`;
}

// What a file holds and what the game does with it, as sentences in a
// player's words.
export function findingsOf(examined, characters) {
  const page = codePage(characters);
  const shown = (word) => Array.from(word, (code) => page.characterOf(code)).join('');
  const { game } = examined;
  const findings = [encodingFinding(examined, shown), countFinding(examined), markFinding(examined)];
  // Two bytes a letter, nothing else about the words reads as meant.
  if (examined.encoding.startsWith('utf16')) return findings.filter(Boolean);
  if (game.joinedLines > 0) {
    findings.push('Its lines end as Linux and Mac editors end them: the game sees a new line only where Windows ' +
      `ends one, so it runs the lines together into long words${game.fields[0] ? `, such as ${example(shown(game.fields[0]))}` : ''}.`);
  }
  if (examined.empty > 0) {
    findings.push(`${plural(examined.empty, 'of the game\'s words is', 'of the game\'s words are')} empty (a blank ` +
      'line): the game deals it as a word with no letters, which Enter alone answers.');
  }
  const { cut } = examined;
  if (cut.length > 0) {
    findings.push(`${plural(cut.length, 'word is', 'words are')} longer than ${kLongestWord} letters: the game plays ` +
      `only the first ${kLongestWord} (${named(cut, ([word, field]) => `${shown(word)} for ${shown(field)}`)}).`);
  }
  if (examined.small.length > 0) {
    findings.push(`${plural(examined.small.length, 'word has', 'words have')} small letters: in this game a letter ` +
      'typed without Shift comes as a capital, so each small letter of an answer needs Shift.');
  }
  if (examined.untyped.length > 0) {
    findings.push(`${plural(examined.untyped.length, 'word holds', 'words hold')} a character no key types, so no ` +
      `answer can match ${examined.untyped.length === 1 ? 'it' : 'them'}: ` +
      `${named(examined.untyped, ({ word, code }) => `${shown(word)} (${describe(page.characterOf(code))})`)}.`);
  }
  return findings.filter(Boolean);
}

// How often a game deals a word twice from `different` words repeated to
// fill the list, as a sentence.
function repeatSentence(different) {
  const inTen = Math.round(chanceOfRepeat(different) * 10);
  const often = inTen > 0 ? `about ${inTen} ${inTen === 1 ? 'game' : 'games'} in 10 deal` : 'fewer than 1 game in 10 deals';
  return ` With ${plural(different, 'different word')}, ${often} the same word twice; from ` +
    `${wordsForRepeatBelow(kRareRepeat)} different words on, fewer than 1 game in 10 does.`;
}

// What preparing did, as sentences.
function preparedSentence(prepared, page) {
  const why = ({ lacking, code }) => (lacking !== undefined ? `${describe(lacking)} has no PC letter`
    : `${describe(page.characterOf(code))} is typed by no key`);
  const plain = [...prepared.plain].map(([letter, as]) => `${letter} as ${as}`);
  const unaccented = plain.length > 0
    ? `; letters the PC character set lacks are written without their accents (${plain.slice(0, kNamedWords).join(', ')})`
    : '';
  const left = prepared.left.length > 0
    ? `; ${plural(prepared.left.length, 'word')} left out, which no answer could match: ` +
      `${named(prepared.left, (item) => `${item.text} (${why(item)})`)}`
    : '';
  return `Prepared: ${plural(prepared.words, 'word')} in capitals, one a line, as the game reads them` +
    (prepared.repeated ? `, repeated in turn to fill the ${kWordCount} the game reads` : '') +
    `${unaccented}${left}. The next game plays it.` + (prepared.repeated ? repeatSentence(prepared.words) : '');
}

export class WordListHelp {
  // `parts` are the panel's elements; `characters` the Unicode character of
  // every code; `usePrepared(bytes, name)` puts a prepared list in place,
  // `useShipped()` the shipped one, `startAgain()` starts a new game, and
  // `returnFocus()` gives the keys back to the game.
  constructor(parts, { characters, usePrepared, useShipped, startAgain, returnFocus }) {
    Object.assign(this, { parts, characters, usePrepared, useShipped, startAgain, returnFocus });
    this.list = null; // {source, name, examined}: the player's list the panel is about
    this.examining = null; // the list being examined, which the panel will be about
    this.failed = false; // whether the panel says why the game could not use it
    this.savedUrl = null;
    parts.prepareButton.addEventListener('click', () => this.prepare());
    // After a failure the shipped list is already in place: the button
    // starts with it; before, it only puts it back for the next start.
    parts.shippedButton.addEventListener('click', () => {
      const { failed } = this;
      this.hide();
      if (failed) {
        this.startAgain();
      } else {
        this.useShipped();
        this.returnFocus();
      }
    });
    parts.closeButton.addEventListener('click', () => {
      this.hide();
      this.returnFocus();
    });
  }

  // Looks at a list the player chose, `list` ({source: bytes or a Blob,
  // name}), and says what it holds when it is not in the game's form. The
  // help keeps what it found, for the list it is about.
  async examine(list) {
    this.examining = list;
    this.hide();
    const examined = await examineWordList(list.source, this.characters);
    if (this.examining !== list) return; // another list was chosen meanwhile
    this.list = { ...list, examined };
    if (!examined.inForm) {
      this.show(`Your word list ${list.name} is not in the game's form`,
        'The next game reads it as it stands unless you prepare it or keep the shipped list.',
        { prepare: true, shipped: true });
    }
  }

  // The game could not use the word list: `reason` is the program's own
  // explanation. The list was the player's `list` ({source, name}), or null
  // for the shipped one.
  async showFailure(reason, list) {
    this.examining = null;
    const known = list && this.list?.source === list.source ? this.list.examined : null;
    this.list = list && { ...list, examined: known ?? await examineWordList(list.source, this.characters) };
    this.failed = true;
    const name = list ? list.name : 'the shipped list';
    this.show('The game could not use the word list',
      `It cannot use ${name}: ${reason}. The next game plays the shipped list.`,
      { prepare: list !== null, shipped: true });
    (this.parts.prepareButton.hidden ? this.parts.shippedButton : this.parts.prepareButton).focus({ preventScroll: true });
  }

  // The player's list `name`, chosen for the next game before a reload,
  // was not kept across it, `why`.
  lost(name, why) {
    this.list = null;
    this.show(`Your word list ${name} was not kept`,
      `It was not kept across the reload: ${why}. The next game plays the shipped list; choose the file again to play it.`, {});
  }

  // Shows the help: `heading`, then `note` (what comes of the list) and what
  // the list holds, and the ways on that `prepare` and `shipped` ask for.
  show(heading, note, { prepare = false, shipped = false }) {
    const { parts } = this;
    parts.heading.textContent = heading;
    parts.note.textContent = note;
    parts.note.hidden = false;
    const findings = this.list ? findingsOf(this.list.examined, this.characters) : [];
    parts.findings.replaceChildren(...findings.map((finding) => Object.assign(document.createElement('li'), { textContent: finding })));
    parts.findings.hidden = findings.length === 0;
    parts.prepared.hidden = true;
    parts.saveLink.hidden = true;
    parts.prepareButton.hidden = !prepare || !this.list || this.list.examined.encoding === 'binary';
    parts.prepareButton.textContent = this.failed ? 'Prepare it and start again' : 'Prepare it for the game';
    parts.shippedButton.textContent = this.failed ? 'Start again with the shipped list' : 'Keep the shipped list';
    parts.shippedButton.hidden = !shipped;
    parts.panel.hidden = false;
  }

  // Prepares the list the panel is about and puts it in place; offers it
  // for saving as the word file, and gives the keys back to the game.
  async prepare() {
    const { parts, list } = this;
    const prepared = await prepareWordList(list.examined, this.characters);
    if (this.list !== list) return;
    parts.prepared.hidden = false;
    parts.prepareButton.hidden = true;
    if (!prepared) {
      parts.prepared.textContent = 'None of its words can be prepared: no answer could match any of them.';
      return;
    }
    const { failed } = this;
    this.failed = false;
    this.usePrepared(prepared.bytes, list.name);
    parts.prepared.textContent = preparedSentence(prepared, codePage(this.characters));
    parts.note.hidden = true; // what it said would come of the list no longer holds
    parts.prepareButton.hidden = true;
    parts.shippedButton.hidden = true;
    if (this.savedUrl) URL.revokeObjectURL(this.savedUrl);
    this.savedUrl = URL.createObjectURL(new Blob([prepared.bytes], { type: 'application/octet-stream' }));
    parts.saveLink.href = this.savedUrl;
    parts.saveLink.download = kWordFile;
    parts.saveLink.textContent = `Save it as ${kWordFile} for the terminal edition`;
    parts.saveLink.hidden = false;
    if (failed) this.startAgain();
    else this.returnFocus();
  }

  // A new game starts: why the last could not use its list no longer holds.
  leaveFailure() {
    if (this.failed) this.hide();
  }

  hide() {
    this.failed = false;
    this.parts.panel.hidden = true;
  }
}
