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
// player chose are kept there too, as far as they are small enough, and the
// list chosen for the next game with them, whether a game is kept or not.
//
// This module alone writes and reads what is kept, and says beside the
// screen what became of the game: restored, or not kept at all. A game that
// cannot be kept whole is not kept: a reload never goes back to an older
// point of it.
//
// What is kept is the page's at its own address: two copies of the game at
// two paths of one site share the tab's storage, and each keeps its game
// and its lists under keys of its own, named by its folder.

// The keys of the game and of the chosen lists that the page in `folder`
// (a URL path, ending in '/') keeps.
export function storageKeys(folder) {
  return { game: `anagramophone-game ${folder}`, listPrefix: `anagramophone-list ${folder} ` };
}
// The word list the page ships with, which every build fetches afresh.
export const kShippedListId = 'shipped';
// The largest chosen word list kept: far more than 350 words take, while a
// file of any size may be chosen. A game on a larger list is not kept.
const kLargestKeptList = 1024 * 1024;
// Bytes turned into text a run at a time: a call takes only so many arguments.
const kBytesPerRun = 8192;

// What the note beside the screen says.
const kRestored = 'Your game was restored';
const kNotKept = {
  tooLarge: 'This game is not kept across a reload: its word list is too large to keep',
  refused: 'This game is not kept across a reload: the browser refused to store it (its storage for this tab may be full)',
};

// Why a word list chosen for the next game was not kept across a reload,
// as the page says it.
export const kListNotKept = {
  tooLarge: `it is larger than the ${kLargestKeptList / 2 ** 20} MB the page keeps`,
  refused: 'the browser refused to store it (its storage for this tab may be full)',
  gone: 'the browser no longer holds it',
};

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

// The entries of a journal: a key text (a string of byte-valued characters),
// null (no more keys this time), {break: true}, {file: list id} (a word list
// opened) or {value: number} (a value from outside).
const isKeyEntry = (entry) => entry === null || typeof entry === 'string';
const isBreakEntry = (entry) => entry?.break === true;
const isFileEntry = (entry) => typeof entry?.file === 'string';
const isValueEntry = (entry) => typeof entry?.value === 'number';

// The ids of the chosen word lists that `entries` name.
function listIdsOf(entries) {
  return [...new Set(entries.filter(isFileEntry).map((entry) => entry.file))].filter((id) => id !== kShippedListId);
}

// The journal of one run: what the program took from the page, in order.
// The entries it starts with are replayed first; whatever the program takes
// after is recorded. `onChange()` hears of every entry recorded and of a
// replay cut short.
export class Journal {
  constructor(entries = [], onChange = () => {}) {
    this.entries = entries;
    this.replayed = 0; // how many of the entries the replay has given
    this.onChange = onChange;
  }

  get replaying() {
    return this.replayed < this.entries.length;
  }

  // The ids of the chosen word lists the run has opened.
  listIds() {
    return listIdsOf(this.entries);
  }

  // The next key text as bytes, or null (no more keys this time), from the
  // replay; undefined where the replay holds no key there.
  replayKey() {
    const entry = this.expect(isKeyEntry);
    return entry === undefined || entry === null ? entry : Uint8Array.from(entry, (character) => character.charCodeAt(0));
  }

  recordKey(bytes) {
    this.record(bytes && String.fromCharCode(...bytes));
  }

  // Whether the replay holds a break here; a break is used up.
  replayBreak() {
    return this.take(isBreakEntry) !== undefined;
  }

  recordBreak() {
    this.record({ break: true });
  }

  // The id of the word list the replayed run opened here, or undefined.
  replayFile() {
    return this.expect(isFileEntry)?.file;
  }

  recordFile(id) {
    this.record({ file: id });
  }

  // The value from outside the replayed run took here, or undefined.
  replayValue() {
    return this.expect(isValueEntry)?.value;
  }

  recordValue(value) {
    this.record({ value });
  }

  // The next entry of the replay, if it satisfies `isKind`; it is then used up.
  take(isKind) {
    if (!this.replaying || !isKind(this.entries[this.replayed])) return undefined;
    return this.entries[this.replayed++];
  }

  // The next entry of the replay, which must satisfy `isKind`. An entry of
  // another kind shows a journal this program did not write: the rest is
  // dropped, for good, which ends the replay where it fitted, rather than
  // leave the program asking for ever.
  expect(isKind) {
    const entry = this.take(isKind);
    if (entry === undefined && this.replaying) {
      this.entries.length = this.replayed;
      this.onChange();
    }
    return entry;
  }

  record(entry) {
    this.entries.push(entry);
    this.replayed = this.entries.length;
    this.onChange();
  }
}

// The game the page keeps for `build`: a build of the page other than the one
// that started a game does not replay it, since its program may differ.
// `note` is the element beside the screen that says what became of it.
export class SavedGame {
  // `folder` is the page's own folder, whose game this is.
  constructor(build, note, folder = new URL('./', window.location.href).pathname) {
    this.build = build;
    this.note = note;
    this.keys = storageKeys(folder);
    this.journal = null; // the journal of the run kept, or null once it ended
    this.nextList = { id: kShippedListId, name: null }; // the list the next start reads
    this.keptLists = new Set(); // the chosen lists held in storage
    this.pendingLists = new Set(); // chosen lists on their way into storage
    this.unkeptLists = new Map(); // chosen lists not kept: id -> why (a kNotKept key)
    this.notKept = null; // why the game is not kept (a kNotKept key), or null
    this.saveScheduled = false;
    this.takenUp = false; // whether what was kept has been restored or replaced; nothing is written before
    this.restoring = this.hasGame(this.readRecord()); // whether the page came back to an unfinished game
    // A page about to go writes at once what it has not written yet.
    const saveNow = () => this.write();
    window.addEventListener('pagehide', saveNow);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') saveNow();
    });
  }

  // Whether `record` holds an unfinished game, which restore() brings back
  // unless a list it read is gone.
  hasGame(record) {
    return Array.isArray(record?.entries) && record.entries.length > 0;
  }

  // What this build kept, as it was written, or null.
  readRecord() {
    try {
      const kept = JSON.parse(sessionStorage.getItem(this.keys.game));
      if (!kept || kept.build !== this.build || typeof kept.nextList?.id !== 'string') return null;
      return kept;
    } catch {
      return null;
    }
  }

  // The bytes of the chosen word list `id`, or undefined when they were not kept.
  readList(id) {
    try {
      const text = sessionStorage.getItem(this.keys.listPrefix + id);
      if (text === null) return undefined;
      this.keptLists.add(id);
      return bytesOfText(text);
    } catch {
      return undefined;
    }
  }

  // What the page kept: {journal (to replay, or null for a
  // fresh start), lists (the word lists the journal names, by id, with
  // `shippedList`), nextList ({id, name, bytes} of the player's list chosen
  // for the next start unless the player has chosen one since, or null),
  // lostList ({name, why: a kListNotKept key} of such a list that was not
  // kept, or null)}. A game one of whose lists is gone cannot be replayed;
  // a next list that is gone leaves the shipped one.
  restore(shippedList) {
    const record = this.readRecord();
    this.takenUp = true;
    const restored = { journal: null, lists: new Map([[kShippedListId, shippedList]]), nextList: null, lostList: null };
    if (!record) return restored;
    const chosen = record.nextList.id !== kShippedListId && this.nextList.id === kShippedListId;
    const nextBytes = chosen ? this.readList(record.nextList.id) : undefined;
    const { notKept, ...nextList } = record.nextList;
    if (nextBytes) {
      this.nextList = nextList;
      restored.nextList = { ...nextList, bytes: nextBytes };
    } else if (chosen) {
      restored.lostList = { name: nextList.name, why: kListNotKept[notKept] ? notKept : 'gone' };
    }
    if (!this.hasGame(record)) return restored;
    for (const id of listIdsOf(record.entries)) {
      const bytes = this.readList(id);
      if (!bytes) return restored;
      restored.lists.set(id, bytes);
    }
    restored.journal = this.keep(new Journal(record.entries, () => this.scheduleSave()));
    return restored;
  }

  // A journal for a new run, kept from now on.
  newGame() {
    return this.keep(new Journal([], () => this.scheduleSave()));
  }

  keep(journal) {
    this.takenUp = true;
    this.journal = journal;
    this.setNotKept(null);
    this.dropUnusedLists();
    this.scheduleSave();
    return journal;
  }

  // The replay brought the game back to where it stood: said until the
  // player's next key.
  restored() {
    this.note.textContent = kRestored;
  }

  keyTaken() {
    if (this.note.textContent === kRestored) this.note.textContent = '';
  }

  // The word list the next game start reads: `id` in the journal, named
  // `name` (null for the shipped list); a chosen one (`data`, bytes or a
  // Blob) is kept as well, when it is small enough.
  async chooseList(id, name, data) {
    this.nextList = { id, name };
    this.scheduleSave();
    if (id === kShippedListId) return;
    if ((data instanceof Blob ? data.size : data.length) > kLargestKeptList) {
      this.unkeptLists.set(id, 'tooLarge');
      return;
    }
    this.pendingLists.add(id);
    try {
      const bytes = data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
      if (this.store(this.keys.listPrefix + id, textOfBytes(bytes))) this.keptLists.add(id);
      else this.unkeptLists.set(id, 'refused');
    } catch {
      this.unkeptLists.set(id, 'refused'); // the file could not be read again
    } finally {
      this.pendingLists.delete(id);
    }
    this.dropUnusedLists();
    this.scheduleSave();
  }

  // The game ended: nothing to replay. The list chosen for the next start stays.
  gameEnded() {
    this.journal = null;
    this.setNotKept(null);
    this.dropUnusedLists();
    this.write();
  }

  // Drops every kept list that neither the journal nor the next start reads.
  dropUnusedLists() {
    const used = listIdsOf([...(this.journal?.entries ?? []), { file: this.nextList.id }]);
    try {
      const keys = Array.from({ length: sessionStorage.length }, (_, i) => sessionStorage.key(i));
      for (const key of keys) {
        const id = key.slice(this.keys.listPrefix.length);
        if (key.startsWith(this.keys.listPrefix) && !used.includes(id)) {
          this.remove(key);
          this.keptLists.delete(id);
        }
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

  // Writes the game as it stands, or drops the one kept before when this one
  // cannot be kept whole: a list it read was not kept, or storage is full.
  // A list still on its way into storage is waited for.
  write() {
    this.saveScheduled = false;
    if (!this.takenUp) return;
    const missing = (this.journal?.listIds() ?? []).filter((id) => !this.keptLists.has(id));
    if (missing.some((id) => this.pendingLists.has(id))) return;
    const entries = missing.length > 0 ? null : this.journal?.entries ?? null;
    if (entries === null && this.nextList.id === kShippedListId) {
      this.remove(this.keys.game);
    } else if (!this.store(this.keys.game, JSON.stringify({ build: this.build, entries, nextList: this.keptNextList() }))) {
      this.remove(this.keys.game);
      this.setNotKept(this.journal ? 'refused' : null);
      return;
    }
    this.setNotKept(missing.length > 0 ? this.unkeptLists.get(missing[0]) ?? 'refused' : null);
  }

  // The list for the next start as it is written: with why it was not
  // kept, which the page says after a reload in place of its name.
  keptNextList() {
    const notKept = this.unkeptLists.get(this.nextList.id);
    return notKept ? { ...this.nextList, notKept } : this.nextList;
  }

  // Says why the game is not kept (a kNotKept key), or takes that back (null).
  setNotKept(why) {
    if (why === this.notKept) return;
    if (this.notKept && this.note.textContent === kNotKept[this.notKept]) this.note.textContent = '';
    this.notKept = why;
    if (why) this.note.textContent = kNotKept[why];
  }

  // Whether `text` went into storage under `key`.
  store(key, text) {
    try {
      sessionStorage.setItem(key, text);
      return true;
    } catch {
      return false; // storage full or refused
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
