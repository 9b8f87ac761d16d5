// The page's help with a word list of the player's, over the lower part of
// the screen: what a chosen file holds when it is not in the game's form,
// with an offer to prepare it (and to save the prepared list as the word
// file for the terminal edition); and when the game could not use a list,
// why in plain words (the program's own explanation), with the way back to
// the shipped list.

import { kWordCount, kWordFile } from './program.js';
import { examineWordList, prepareWordList } from './word_file.js';

// How much of a chosen file is examined: far more than a list of the
// game's words takes, so that only a file that is no list is cut short.
const kExaminedBytes = 1 << 20;
// How many of the words the game cannot use are named.
const kNamedWords = 8;

async function bytesOf(source) {
  if (!(source instanceof Blob)) return source;
  return new Uint8Array(await source.slice(0, kExaminedBytes).arrayBuffer());
}

function plural(count, one, many = `${one}s`) {
  return `${count} ${count === 1 ? one : many}`;
}

// A character as the game would show the bytes of its UTF-8 form.
function shownAsBytes(character, characters) {
  return Array.from(new TextEncoder().encode(character), (byte) => characters[byte]).join('');
}

function lineEndFinding({ crlf, lf, cr }) {
  const alone = [lf > 0 ? 'LF' : null, cr > 0 ? 'CR' : null].filter(Boolean).join(' or ');
  if (!alone) return null;
  const which = crlf > 0 ? 'Some of its lines end' : 'Its lines end';
  return `${which} in ${alone} alone: the game ends a line only at CR LF, and reads such lines as one long word.`;
}

// What a file holds against the game's form, as sentences.
export function findingsOf(examined, characters) {
  if (examined.kind === 'binary') return ['It is not a text file: it holds control bytes that no word list has.'];
  if (examined.kind === 'none') return ['It holds no words.'];
  const findings = [];
  const count = examined.words.length;
  findings.push(count < kWordCount
    ? `It holds ${plural(count, 'word')}, fewer than the ${kWordCount} the game reads.`
    : `It holds ${plural(count, 'word')}.`);
  const lineEnds = lineEndFinding(examined.lineEnds);
  if (lineEnds) findings.push(lineEnds);
  if (examined.smallLetters > 0) {
    findings.push(`${plural(examined.smallLetters, 'word has', 'words have')} small letters: the game's words are capitals, as the player types them.`);
  }
  if (examined.kind === 'utf8') {
    const sample = examined.words.flatMap((word) => Array.from(word.written)).find((character) => character > '\u007f');
    findings.push(`It is UTF-8 text: the game reads one byte a character in the PC character set, so ${sample} shows as ${shownAsBytes(sample, characters)}.`);
  }
  if (examined.unshown.length > 0) {
    findings.push(`Characters the game cannot show: ${examined.unshown.map((character) => JSON.stringify(character)).join(', ')}.`);
  }
  const unusable = examined.words.filter((word) => word.why);
  if (unusable.length > 0) {
    const named = unusable.slice(0, kNamedWords).map((word) => `${word.written} (${word.why})`);
    const more = unusable.length > kNamedWords ? `, and ${unusable.length - kNamedWords} more` : '';
    findings.push(`Words the game cannot use: ${named.join('; ')}${more}.`);
  }
  return findings;
}

// What preparing did, as a sentence.
function preparedSentence(prepared, examined) {
  const left = examined.words.length - prepared.words;
  return `Prepared: ${plural(prepared.words, 'word')} in capitals, one a line, each line ended by CR LF` +
    (prepared.repeated ? `, repeated in turn to fill the ${kWordCount} the game reads` : '') +
    (left > 0 ? `; ${plural(left, 'word')} the game cannot use left out` : '') +
    '. The next game plays it.';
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
    const examined = examineWordList(await bytesOf(list.source), this.characters);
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
    this.list = list && { ...list, examined: known ?? examineWordList(await bytesOf(list.source), this.characters) };
    this.failed = true;
    const name = list ? list.name : 'the shipped list';
    this.show('The game could not use the word list',
      `It cannot use ${name}: ${reason}. The next game plays the shipped list.`,
      { prepare: list !== null, shipped: true });
    (this.parts.prepareButton.hidden ? this.parts.shippedButton : this.parts.prepareButton).focus({ preventScroll: true });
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
    parts.prepareButton.hidden = !prepare || !this.list || this.list.examined.usable.length === 0;
    parts.prepareButton.textContent = this.failed ? 'Prepare it and start again' : 'Prepare it for the game';
    parts.shippedButton.textContent = this.failed ? 'Start again with the shipped list' : 'Keep the shipped list';
    parts.shippedButton.hidden = !shipped;
    parts.panel.hidden = false;
  }

  // Prepares the list the panel is about and puts it in place; offers it
  // for saving as the word file.
  prepare() {
    const { parts, list } = this;
    const prepared = prepareWordList(list.examined);
    const { failed } = this;
    this.failed = false;
    this.usePrepared(prepared.bytes, list.name);
    parts.prepared.textContent = preparedSentence(prepared, list.examined);
    parts.prepared.hidden = false;
    parts.note.hidden = true; // what it said would come of the list no longer holds
    parts.prepareButton.hidden = true;
    parts.shippedButton.hidden = true;
    if (this.savedUrl) URL.revokeObjectURL(this.savedUrl);
    this.savedUrl = URL.createObjectURL(new Blob([prepared.bytes], { type: 'application/octet-stream' }));
    parts.saveLink.href = this.savedUrl;
    parts.saveLink.download = kWordFile;
    parts.saveLink.textContent = `Save it as ${kWordFile} for the terminal edition`;
    parts.saveLink.hidden = false;
    parts.saveLink.focus({ preventScroll: true });
    if (failed) this.startAgain();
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
