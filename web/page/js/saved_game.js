// Keeps an unfinished game across a reload, a closed tab brought back, or a
// tab the browser discarded in the background. The program is deterministic:
// from its start, the same keys and breaks in the same order, the same word
// lists and the same values from outside give the same screens. So the page
// keeps only that journal, as the game goes, and a page that comes back to an
// unfinished game replays it.
//
// It is kept in the tab's session storage: the browser keeps that for a
// reload, a discarded tab and a closed tab brought back, writes it at once,
// and gives each tab its own, so two tabs play two games. Word lists the
// player chose are kept there too, as far as they are small enough.

const kGameKey = 'anagramophone-game';
const kListKeyPrefix = 'anagramophone-list-';
// The word list the page ships with, which every build fetches afresh.
export const kShippedListId = 'shipped';
// The largest chosen word list kept: far more than 350 words take, while a
// file of any size may be chosen. A game on a larger list is not kept.
const kLargestKeptList = 1024 * 1024;
// Bytes turned into text a run at a time: a call takes only so many arguments.
const kBytesPerRun = 8192;

// Bytes as text of one character per byte, which storage holds.
function textOfBytes(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += kBytesPerRun) {
    text += String.fromCharCode(...bytes.subarray(at, at + kBytesPerRun));
  }
  return text;
}

function bytesOfText(text) {
  return Uint8Array.from(text, (character) => character.charCodeAt(0));
}

// The journal of one run: its entries, in the order the program took them,
// are a key text (a string of byte-valued characters), null (no more keys
// this time), {break: true}, {file: list id} (a word list opened) or
// {value: number} (a value from outside). The entries it starts with are
// replayed first; whatever the program takes after is recorded.
export class Journal {
  constructor(entries = [], onChange = () => {}) {
    this.entries = entries;
    this.replayed = 0; // how many of the entries the replay has given
    this.onChange = onChange;
  }

  get replaying() {
    return this.replayed < this.entries.length;
  }

  // The next entry of the replay, if it satisfies `isKind`; it is then used up.
  take(isKind) {
    if (!this.replaying || !isKind(this.entries[this.replayed])) return undefined;
    return this.entries[this.replayed++];
  }

  // The next entry of the replay, which must satisfy `isKind`. An entry of
  // another kind shows a journal this program did not write: the rest is
  // dropped, which ends the replay where it fitted, rather than leave the
  // program asking for ever.
  expect(isKind) {
    const entry = this.take(isKind);
    if (entry === undefined) this.entries.length = this.replayed;
    return entry;
  }

  record(entry) {
    this.entries.push(entry);
    this.replayed = this.entries.length;
    this.onChange();
  }
}

// The ids of the chosen word lists that `entries` name.
function listIdsOf(entries) {
  return [...new Set(entries.filter((entry) => entry?.file).map((entry) => entry.file))]
    .filter((id) => id !== kShippedListId);
}

// The game the page keeps for `build`: a build of the page other than the one
// that started a game does not replay it, since its program may differ.
// Storage that is refused or full keeps nothing; the game plays on.
export class SavedGame {
  constructor(build) {
    this.build = build;
    this.journal = null;
    this.currentList = { id: kShippedListId, name: null };
    this.saveScheduled = false;
    // A page about to go writes at once what it has not written yet.
    const saveNow = () => this.write();
    window.addEventListener('pagehide', saveNow);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') saveNow();
    });
  }

  // What the page kept of an unfinished game of this build, as {entries,
  // currentList, listIds (the chosen lists it names)}, or null.
  read() {
    try {
      const kept = JSON.parse(sessionStorage.getItem(kGameKey));
      if (!kept || kept.build !== this.build || !Array.isArray(kept.entries)) return null;
      const listIds = listIdsOf([...kept.entries, { file: kept.currentList.id }]);
      return { entries: kept.entries, currentList: kept.currentList, listIds };
    } catch {
      return null;
    }
  }

  // The bytes of the chosen word list `id`; throws when they were not kept.
  readList(id) {
    const text = sessionStorage.getItem(kListKeyPrefix + id);
    if (text === null) throw new Error(`the word list ${id} was not kept`);
    return bytesOfText(text);
  }

  // Keeps `journal` from now on, for the run it belongs to.
  keep(journal) {
    this.journal = journal;
    journal.onChange = () => this.scheduleSave();
    this.dropUnusedLists();
    this.scheduleSave();
  }

  // The word list the next game start reads (bytes or a Blob); a chosen one
  // is kept as well.
  async chooseList(id, name, data) {
    this.currentList = { id, name };
    this.scheduleSave();
    const size = data instanceof Blob ? data.size : data.length;
    if (id === kShippedListId || size > kLargestKeptList) return;
    const bytes = data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
    this.store(kListKeyPrefix + id, textOfBytes(bytes));
    this.dropUnusedLists();
  }

  // Drops the game: it ended. The list chosen for the next start stays.
  forget() {
    this.journal = null;
    this.remove(kGameKey);
    this.dropUnusedLists();
  }

  // Drops every kept list that neither the journal nor the next start reads.
  dropUnusedLists() {
    const used = listIdsOf([...(this.journal?.entries ?? []), { file: this.currentList.id }]);
    try {
      const keys = Array.from({ length: sessionStorage.length }, (_, i) => sessionStorage.key(i));
      for (const key of keys) {
        if (key.startsWith(kListKeyPrefix) && !used.includes(key.slice(kListKeyPrefix.length))) this.remove(key);
      }
    } catch {
      // storage refused: nothing was kept
    }
  }

  // Writes the journal once the keys coming in together have all been taken.
  scheduleSave() {
    if (this.saveScheduled) return;
    this.saveScheduled = true;
    setTimeout(() => this.write());
  }

  write() {
    this.saveScheduled = false;
    if (!this.journal) return;
    const kept = { build: this.build, entries: this.journal.entries, currentList: this.currentList };
    this.store(kGameKey, JSON.stringify(kept));
  }

  store(key, text) {
    try {
      sessionStorage.setItem(key, text);
    } catch {
      // Storage full or refused: the game plays on, without a way back.
    }
  }

  remove(key) {
    try {
      sessionStorage.removeItem(key);
    } catch {
      // storage refused: nothing was kept
    }
  }
}
