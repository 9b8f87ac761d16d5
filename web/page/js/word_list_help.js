// The page's help with a word list of the player's, under the screen: what
// preparing a chosen list did, in the program's own sentences, with the
// encoding it was read in and the column it took as choices, the way to
// play the file exactly as it stands and to save the prepared list; why
// the game could not use a list (the program's own explanation), with the
// way back to the shipped list; and a list that changed after it was
// chosen, or was not kept across a reload, with the way to choose it again.

import { sizeOf } from './page_files.js';
import { kWordFile } from './program.js';
import { examineWordList, kFoundBy, plays } from './word_file.js';
import { FileChangedError, checkReadable, kEncodings } from './word_text.js';

// A column as the choice names it: its number, its header's cell, and its
// first word.
function columnName({ name, example }, index) {
  return [`${index + 1}`, name && `"${name}"`, example && `(${example})`].filter(Boolean).join(' ');
}

// Files larger than this are far larger than any word list: reading one
// through takes long enough to say so.
const kLargeFileBytes = 16 * 2 ** 20;

// What the page says of a file that changed after it was chosen.
const changedSentence = (name) => `Your word list ${name} changed after you chose it, so the browser no longer ` +
  'reads it. Choose the file again to play it as it is now.';

export class WordListHelp {
  // `parts` are the panel's elements; `characters` the Unicode character of
  // every code; `usePrepared(bytes, name)` puts a prepared list in place,
  // `useAsItStands(list)` the player's file as it stands, `useShipped()` the
  // shipped one; `chooseAgain()` opens the file choice, `startAgain()`
  // starts a new game, and `returnFocus()` gives the keys back to the game.
  constructor(parts, { characters, usePrepared, useAsItStands, useShipped, chooseAgain, startAgain, returnFocus }) {
    Object.assign(this, { parts, characters, usePrepared, useAsItStands, useShipped, chooseAgain, startAgain, returnFocus });
    this.list = null; // {source, name, examined}: the player's list the panel is about
    this.examining = null; // the list being examined, which the panel will be about
    this.failed = false; // whether the panel says why the game could not use it
    this.savedUrl = null;
    parts.encoding.replaceChildren(...kEncodings.map(({ label, name }) => new Option(name, label)));
    parts.encoding.addEventListener('change', () => this.examineAgain({ label: parts.encoding.value }));
    parts.column.addEventListener('change', () => this.examineAgain({ column: Number(parts.column.value) }));
    parts.prepareButton.addEventListener('click', () => this.playPrepared());
    parts.asItStandsButton.addEventListener('click', () => {
      const { list } = this;
      this.hide();
      this.useAsItStands(list);
      this.returnFocus();
    });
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
    parts.chooseAgainButton.addEventListener('click', () => {
      this.hide();
      this.chooseAgain();
    });
    parts.closeButton.addEventListener('click', () => {
      this.hide();
      this.returnFocus();
    });
  }

  // Looks at a list the player chose, `list` ({source: bytes or a Blob,
  // name}); one not in the game's form is prepared and put in place when it
  // plays, and the help says what preparing did. `choices` are the
  // player's choices of encoding and column ({label, column}), when made.
  async examine(list, choices = {}) {
    this.examining = list;
    // A file far larger than word lists are takes a moment to read through:
    // the help says it is at it.
    if (sizeOf(list.source) > kLargeFileBytes) {
      this.list = null;
      this.show(`Reading your word list ${list.name}…`, 'The next game reads it as it stands until it is prepared.', {});
    }
    let examined;
    try {
      examined = await examineWordList(list.source, this.characters, choices);
    } catch (error) {
      if (this.examining !== list) return;
      this.examining = null;
      this.list = null;
      if (error instanceof FileChangedError) {
        this.show(`Your word list ${list.name} changed`, changedSentence(list.name), { chooseAgain: true });
      } else {
        console.warn(error);
        this.show(`Your word list ${list.name} could not be prepared`, 'The page could not read it through ' +
          `(${error.message || error}). The next game reads it as it stands unless you keep the shipped list.`, { shipped: true });
      }
      return;
    }
    if (this.examining !== list) return; // another list was chosen meanwhile
    this.examining = null;
    this.list = { ...list, examined, choices };
    if (examined.inForm) {
      this.hide();
      return;
    }
    const { prepared } = examined;
    if (plays(prepared)) {
      this.usePrepared(prepared.bytes, list.name);
      this.show(`Your word list ${list.name}, prepared for the game`,
        'The next game plays it as prepared here.', { asItStands: true, shipped: true, save: true });
    } else {
      // Read again in another encoding or column, the list prepared before
      // gives way to the file as it stands, as the help says.
      if (Object.keys(choices).length > 0) this.useAsItStands(list);
      this.show(`Your word list ${list.name} cannot be prepared`,
        'The next game reads it as it stands unless you keep the shipped list.', { shipped: true });
    }
  }

  // Prepares the list the panel is about again, with the player's new
  // choice of encoding or column.
  examineAgain(choice) {
    if (!this.list) return;
    const { source, name, choices } = this.list;
    this.examine({ source, name }, { ...choices, ...choice }).catch((error) => console.warn(error));
  }

  // The game could not use the word list: `reason` is the program's own
  // explanation. The list was the player's `list` ({source, name}), or null
  // for the shipped one.
  async showFailure(reason, list) {
    this.examining = null;
    const name = list ? list.name : 'the shipped list';
    let examined = list && this.list?.source === list.source ? this.list.examined : null;
    try {
      if (list) await checkReadable(list.source);
      if (list && !examined) examined = await examineWordList(list.source, this.characters);
    } catch (error) {
      if (!(error instanceof FileChangedError)) throw error;
      this.list = null;
      this.failed = true;
      this.show('The game could not use the word list', `${changedSentence(list.name)} The next game plays the shipped list.`,
        { chooseAgain: true, shipped: true });
      this.parts.chooseAgainButton.focus({ preventScroll: true });
      return;
    }
    this.list = list && { ...list, examined, choices: this.list?.choices ?? {} };
    this.failed = true;
    const prepare = examined !== null && !examined.inForm && plays(examined.prepared);
    this.show('The game could not use the word list',
      `It cannot use ${name}: ${reason}. The next game plays the shipped list.`, { prepare, shipped: true });
    (prepare ? this.parts.prepareButton : this.parts.shippedButton).focus({ preventScroll: true });
  }

  // The player's list `name`, chosen for the next game before a reload,
  // was not kept across it, `why`.
  lost(name, why) {
    this.list = null;
    this.show(`Your word list ${name} was not kept`,
      `It was not kept across the reload: ${why}. The next game plays the shipped list; choose the file again to play it.`,
      { chooseAgain: true });
  }

  // Shows the help: `heading`, then `note` (what comes of the list), what
  // preparing the list did and the choices it took, and the ways on asked
  // for.
  show(heading, note, { prepare = false, asItStands = false, shipped = false, save = false, chooseAgain = false }) {
    const { parts } = this;
    const examined = this.list?.examined;
    const prepared = examined && !examined.inForm ? examined.prepared : null;
    parts.heading.textContent = heading;
    parts.note.textContent = note;
    const account = prepared ? prepared.account : [];
    parts.findings.replaceChildren(...account.map((sentence) => Object.assign(document.createElement('li'), { textContent: sentence })));
    parts.findings.hidden = account.length === 0;
    parts.choices.hidden = !prepared;
    if (prepared) this.showChoices(examined);
    parts.prepareButton.hidden = !prepare;
    parts.asItStandsButton.hidden = !asItStands;
    parts.shippedButton.textContent = this.failed ? 'Start again with the shipped list' : 'Keep the shipped list';
    parts.shippedButton.hidden = !shipped;
    parts.chooseAgainButton.hidden = !chooseAgain;
    this.offerSave(save ? prepared.bytes : null);
    parts.panel.hidden = false;
  }

  // The encoding the text was read in and how it was found, and the column
  // played of a table, each a choice.
  showChoices({ encoding, prepared }) {
    const { parts } = this;
    parts.encoding.value = encoding.label;
    parts.encodingFound.textContent = `(${kFoundBy[encoding.by]})`;
    const { columns } = prepared;
    parts.columnChoice.hidden = columns.length === 0;
    parts.column.replaceChildren(...columns.map((column, index) => new Option(columnName(column, index), `${index}`)));
    if (columns.length > 0) parts.column.value = `${prepared.column}`;
  }

  // Offers `bytes` (or nothing, null) for saving as the word file.
  offerSave(bytes) {
    const { parts } = this;
    if (this.savedUrl) URL.revokeObjectURL(this.savedUrl);
    this.savedUrl = null;
    parts.saveLink.hidden = bytes === null;
    if (bytes === null) return;
    this.savedUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    parts.saveLink.href = this.savedUrl;
    parts.saveLink.download = kWordFile;
    parts.saveLink.textContent = `Save it as ${kWordFile}`;
  }

  // After a failure: puts the list prepared in place and starts again.
  playPrepared() {
    const { list } = this;
    this.failed = false;
    this.usePrepared(list.examined.prepared.bytes, list.name);
    this.show(`Your word list ${list.name}, prepared for the game`, 'The game plays it as prepared here.', { save: true });
    this.startAgain();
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
