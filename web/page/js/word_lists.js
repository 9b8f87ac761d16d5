// The word lists: the shipped one, a list the player chooses (with the file
// control, dropped on the screen, or through the automation interface), and
// which of them the next game start reads, named beside the controls; with
// the word list help, which says what a chosen list holds and why the game
// could not use one. This module alone decides the list a game reads.

import { kListNotKept, kShippedListId } from './saved_game.js';
import { WordListHelp } from './word_list_help.js';

const kShippedListName = 'Shipped word list';

// The word list `data` as the game reads it: a Blob (a file the player
// chose) as it is, bytes copied, so that the caller's later changes do not
// reach the game.
function wordListOf(data) {
  if (data instanceof Blob) return data;
  if (data instanceof Uint8Array) return Uint8Array.from(data);
  if (data instanceof ArrayBuffer || ArrayBuffer.isView(data)) {
    return new Uint8Array(data instanceof ArrayBuffer ? data.slice(0) : data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
  }
  if (Array.isArray(data)) return Uint8Array.from(data);
  throw new TypeError('a word list is bytes: a Uint8Array, an ArrayBuffer or an array of numbers');
}

// A name for a word list the player chose, unique in this browser.
function newListId() {
  return `list-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

export class WordLists {
  // `parts` are the page's elements: {area (the screen, where a file may be
  // dropped), fileInput, fileButton, name (the label), help: the help's
  // parts}. `characters` is the Unicode character of every code.
  // `onChoose(id, name, source)` hears of every list put in place for the
  // next start (name null for the shipped one), `startAgain()` starts a new
  // game from the help, and `returnFocus()` gives the keys back to the game.
  constructor(parts, { characters, onChoose, startAgain, returnFocus }) {
    this.parts = parts;
    this.onChoose = onChoose;
    this.shipped = null; // the shipped list's bytes, once fetched
    this.next = { id: kShippedListId, name: null }; // the list the next start reads: {id, name, source}
    this.player = null; // the player's list the next start reads, {source, name}, or null
    this.opened = undefined; // the player's list the game last opened (null: the shipped one), until it ends
    this.help = new WordListHelp(parts.help, {
      characters,
      usePrepared: (bytes, name) => this.put(bytes, newListId(), `${name}, prepared`),
      useAsItStands: ({ source, name }) => this.put(source, newListId(), name),
      useShipped: () => this.useShipped(),
      chooseAgain: () => parts.fileInput.click(),
      startAgain,
      returnFocus,
    });
  }

  // Wires the file control and the drop on the screen. A file dropped beside
  // the screen must not replace the page.
  wire() {
    const { area, fileInput, fileButton } = this.parts;
    this.showName();
    fileButton.addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      const file = fileInput.files[0];
      if (file) this.choose(file, file.name);
      fileInput.value = '';
    });
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
    area.addEventListener('dragover', (event) => {
      event.preventDefault();
      area.classList.add('dropping');
    });
    area.addEventListener('dragleave', () => area.classList.remove('dropping'));
    area.addEventListener('drop', (event) => {
      event.preventDefault();
      area.classList.remove('dropping');
      const file = event.dataTransfer.files[0];
      if (file) this.choose(file, file.name);
    });
  }

  // The shipped list has arrived: it is the next unless the player has
  // chosen one.
  setShipped(bytes) {
    this.shipped = bytes;
  }

  // The list the game opens now, as the run takes it: {id, source}.
  current() {
    const { id, source } = this.next;
    this.opened = this.player;
    return { id, source: id === kShippedListId ? this.shipped : source };
  }

  // A list of the player's, in place at once as it stands; one not in the
  // game's form is prepared, put in place instead when it plays, and the
  // help says what preparing did. `asItStands` keeps the list as it stands
  // (the automation interface's), which the help looks at only when the
  // game cannot use it.
  choose(data, name = 'your word list', { asItStands = false } = {}) {
    const source = wordListOf(data);
    this.put(source, newListId(), name);
    if (!asItStands) this.examine(source, name);
  }

  // The list the page kept for the next start ({id, name, bytes}), unless
  // the player chose one meanwhile: as it was kept, prepared or not.
  restore({ id, name, bytes }) {
    if (this.next.id !== kShippedListId) return;
    this.next = { id, name, source: bytes };
    this.player = { source: bytes, name };
    this.showName();
  }

  // The list chosen for the next start before a reload, `name`, was not
  // kept, for the reason `why` (a kListNotKept key): the next start reads
  // the shipped list, and the help says so, with the way back to the list.
  lost({ name, why }) {
    this.help.lost(name, kListNotKept[why]);
  }

  useShipped() {
    this.put(null, kShippedListId, null);
  }

  // A game starts: why the last could not use its list no longer holds.
  gameStarts() {
    this.help.leaveFailure();
  }

  // The game ended; `failure` says why it could not use its word list, or
  // is null. After a failure the shipped list is put in place for the next
  // start, so that no start reads the failed list again unasked.
  gameEnded(failure) {
    if (!failure) return false;
    // The list the game read, which another may have replaced meanwhile; a
    // restored game read the list it was restored with.
    const failed = this.opened === undefined ? this.player : this.opened;
    this.opened = undefined;
    this.useShipped();
    this.help.showFailure(failure, failed).catch((error) => console.warn(error));
    return true;
  }

  examine(source, name) {
    this.help.examine({ source, name }).catch((error) => console.warn(error));
  }

  // Puts `source` (bytes or a Blob, null for the shipped list) in place as
  // the list the next start reads, as `id` named `name`.
  put(source, id, name) {
    this.next = { id, name, source };
    this.player = id === kShippedListId ? null : { source, name };
    this.onChoose(id, name, id === kShippedListId ? this.shipped : source);
    this.showName();
  }

  // Shown whole as the label's title too: where the window is narrow the
  // label may be cut short.
  showName() {
    const label = this.next.name === null ? kShippedListName : `Word list: ${this.next.name}`;
    this.parts.name.textContent = label;
    this.parts.name.title = label;
  }
}
