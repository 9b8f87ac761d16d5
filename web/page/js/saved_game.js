// Keeps an unfinished game across a reload, a closed tab brought back, or a
// tab the browser discarded in the background. The program is deterministic:
// from its start, the same keys and breaks in the same order, the same word
// lists and the same values from outside give the same screens. So the page
// keeps only that journal, in the browser's storage as the game goes, and a
// page that comes back to an unfinished game replays it.
//
// The journal is in local storage, which is written at once, so a tab that
// is discarded without warning keeps it; word lists the player chose, which
// may be large, are in IndexedDB, written when chosen.

const kGameKey = 'anagramophone-game';
const kDatabaseName = 'anagramophone';
const kListStore = 'word-lists';
// The word list the page ships with, which every build fetches afresh.
export const kShippedListId = 'shipped';
// The largest chosen word list kept: far more than 350 words take, while a
// file of any size may be chosen. A game on a larger list is not kept.
const kLargestKeptList = 4 * 1024 * 1024;

// The journal of one run: its entries, in the order the program took them,
// are a key text (a string of byte-valued characters), null (no more keys
// queued), {break: true}, {file: list id} (a word list opened) or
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

  record(entry) {
    this.entries.push(entry);
    this.replayed = this.entries.length;
    this.onChange();
  }
}

// Runs `work` on the word list store; resolves with the request's result.
function withListStore(mode, work) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(kDatabaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(kListStore);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const database = opening.result;
      const transaction = database.transaction(kListStore, mode);
      const request = work(transaction.objectStore(kListStore));
      transaction.oncomplete = () => {
        database.close();
        resolve(request.result);
      };
      transaction.onerror = () => {
        database.close();
        reject(transaction.error);
      };
    };
  });
}

// The game the page keeps for `build`: a build of the page other than the one
// that started a game does not replay it, since its program may differ.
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

  // What the page kept of an unfinished game of this build, as
  // {entries, currentList, listIds}, or null.
  read() {
    try {
      const kept = JSON.parse(localStorage.getItem(kGameKey));
      if (!kept || kept.build !== this.build || !Array.isArray(kept.entries)) return null;
      const listIds = new Set(kept.entries.filter((entry) => entry?.file).map((entry) => entry.file));
      listIds.add(kept.currentList.id);
      listIds.delete(kShippedListId);
      return { entries: kept.entries, currentList: kept.currentList, listIds: [...listIds] };
    } catch {
      return null;
    }
  }

  // Keeps `journal` from now on, for the run it belongs to.
  keep(journal) {
    this.journal = journal;
    journal.onChange = () => this.scheduleSave();
    this.scheduleSave();
  }

  // The word list the next game start reads; a chosen one goes to the store.
  async chooseList(id, name, data) {
    this.currentList = { id, name };
    this.scheduleSave();
    const size = data instanceof Blob ? data.size : data.length;
    if (id !== kShippedListId && size <= kLargestKeptList) {
      await withListStore('readwrite', (store) => store.put(data, id));
    }
  }

  async readList(id) {
    const data = await withListStore('readonly', (store) => store.get(id));
    if (data === undefined) throw new Error(`the word list ${id} was not kept`);
    return data;
  }

  // Drops the game: it ended, or a new one starts.
  forget() {
    this.journal = null;
    try {
      localStorage.removeItem(kGameKey);
    } catch {
      // storage refused: nothing was kept either
    }
  }

  // Drops every chosen word list but those of `keepIds`.
  async dropListsBut(keepIds) {
    const ids = await withListStore('readonly', (store) => store.getAllKeys());
    const unused = ids.filter((id) => !keepIds.includes(id));
    if (unused.length === 0) return;
    await withListStore('readwrite', (store) => unused.map((id) => store.delete(id)).at(-1));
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
    try {
      localStorage.setItem(kGameKey, JSON.stringify(kept));
    } catch {
      // Storage full or refused: the game plays on, without a way back.
    }
  }
}
