// One run of the game: a fresh instance of the WebAssembly module with the
// page's side of its host. Keys wait in a queue until the game takes them;
// the game's wait for a key is a promise that the next key (or a break)
// fulfils. However many keys come at once, the game works through them in
// slices of a few milliseconds, each its own task, so that the page keeps
// drawing and answering between them. Everything the program takes from the
// page goes into the run's journal; a run given a journal of an earlier run
// replays it first, without sound or drawing, and so comes to the screen
// where that run stood.

import { kAllRows, kFrameSize } from './frame.js';
import { PageFiles } from './page_files.js';
import { kKeyAnswer } from './program.js';
import { programNameOf } from './program_name.js';
import { Journal } from './saved_game.js';

export const kWasmUrl = 'anagramophone.wasm';
// How long the game may work through queued keys before the page gets its
// turn: well inside a frame, and far from a task long enough to be felt.
const kSliceMs = 8;

// A file of the page that the server did not give: its address and the
// server's answer.
export class MissingFileError extends Error {
  constructor(url, response) {
    super(`${url}: ${response.status} ${response.statusText}`);
    this.name = 'MissingFileError';
    this.url = url;
  }
}

// A program of another build than the page's: the page's name for its
// program and the name the program carries.
export class ProgramMismatchError extends Error {
  constructor(expected, found) {
    super(`the page is built for the program ${expected}, and found ${found}`);
    this.name = 'ProgramMismatchError';
  }
}

// The name of the program the page was built with, where the build gave
// the page one (not where its modules run under Node.js).
/* global ANAGRAMOPHONE_PROGRAM */
const kProgramName = typeof ANAGRAMOPHONE_PROGRAM === 'string' ? ANAGRAMOPHONE_PROGRAM : null;

// How the page's files are fetched: as the server's rules say, and after a
// failure to load past every cache, which may hold what arrived damaged.
let fetchMode = 'default';

// The server's answer for `url`, which must be the file itself.
export async function fetchFile(url) {
  const response = await fetch(url, { cache: fetchMode });
  if (!response.ok) throw new MissingFileError(url, response);
  return response;
}

// The compiled program, shared by every run: a new game only instantiates it.
let compiled = null;

// Fetches and compiles the program, once; later calls share the first, until
// it fails: the next call then tries again. Where the page's modules run
// outside a browser (the build's recording of the first screen), a compile
// already under way comes as window.anagramophoneCompiling.
export function compileOnce() {
  if (!compiled) {
    const started = window.anagramophoneCompiling ?? WebAssembly.compileStreaming(fetch(kWasmUrl, { cache: fetchMode }));
    compiled = started.catch(async () => {
      // A server that does not label the file as wasm defeats streaming.
      const response = await fetchFile(kWasmUrl);
      return WebAssembly.compile(await response.arrayBuffer());
    }).then((module) => {
      const name = programNameOf(module);
      if (kProgramName !== null && name !== kProgramName) throw new ProgramMismatchError(kProgramName, name);
      return module;
    });
    compiled.catch(() => {
      compiled = null;
      fetchMode = 'reload';
    });
  }
  return compiled;
}

// The module's hook for making its instance from the shared compiled program.
// `onError` hears why it failed.
export function instantiator(onError) {
  return (imports, receiveInstance) => {
    compileOnce()
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module)))
      .catch(onError);
    return {}; // the exports come later, through receiveInstance
  };
}

// The key table's packed answer (web::PackedKeyAction) as {text, isBreak,
// keepDefault}.
function actionOfAnswer(answer) {
  const length = (answer >>> kKeyAnswer.lengthShift) & kKeyAnswer.lengthMask;
  const byteMask = 2 ** kKeyAnswer.bitsPerByte - 1;
  const text = Array.from({ length }, (_, i) => (answer >>> (i * kKeyAnswer.bitsPerByte)) & byteMask);
  return { text, isBreak: (answer & kKeyAnswer.breakBit) !== 0, keepDefault: (answer & kKeyAnswer.keepDefaultBit) !== 0 };
}

export class GameRun {
  // `wordList()` is the word file the game opens now, as {id (its name in
  // the journal), source (its bytes, or a Blob, a file the player chose,
  // which is read as the game gets to it)}. `journal` holds what an earlier
  // run took, to replay, with `lists` the word lists it read, by id; the run
  // records into it what it takes. `randomDeal()` tells at each game's start
  // whether it deals from the clock. `onFrame(frame, changedRows)`,
  // `onSound(tone)` and `onEnd(status, wordListFailure)` report what the
  // game does (the failure says why the word list failed, or is null), and
  // `onRestored()` that the replay has brought the game to where it stood.
  constructor({
    wordList, journal = new Journal(), lists = new Map(),
    randomDeal = () => false, onFrame, onSound, onEnd, onRestored = () => {},
  }) {
    this.wordList = wordList;
    this.randomDeal = randomDeal;
    this.journal = journal;
    this.restoring = journal.replaying;
    this.lists = lists;
    this.onFrame = onFrame;
    this.onSound = onSound;
    this.onEnd = onEnd;
    this.onRestored = onRestored;
    this.keys = [];
    this.sliceStart = 0; // when the game's current slice of work began
    this.breakPending = false;
    this.waiting = null; // the resolver of the game's wait for a key
    this.idleWaiters = [];
    this.status = null;
    this.module = null;
    this.files = new PageFiles(() => this.openedList());
    this.frame = new Uint8Array(kFrameSize);
  }

  // Creates the module; the game starts as soon as it is ready. Rejects when
  // the program cannot be loaded. The module is built with MODULARIZE: its
  // factory is a global that emscripten's glue, inline in the page, defines.
  async start() {
    let failed;
    const failure = new Promise((_, reject) => { failed = reject; });
    this.module = await Promise.race([failure, globalThis.createAnagramophone({
      webHost: this.hostSide(),
      instantiateWasm: instantiator(failed),
      print: () => {},
      printErr: (text) => console.warn(text),
    })]);
    return this;
  }

  // The functions the web host calls (web/web_host.cpp).
  hostSide() {
    return {
      waitForKey: () => this.waitForKey(),
      takeKey: () => this.takeKey(),
      takeBreak: () => this.takeBreak(),
      // Copied into the run's one frame: a new array for each frame would
      // leave its bytes outside the engine's heap until a collection. A
      // replay draws only where it ends.
      show: (frame) => {
        this.frame.set(frame);
        if (!this.restoring) this.onFrame(this.frame);
      },
      sound: (tone) => {
        if (!this.restoring) this.onSound(tone);
      },
      // The clock a random deal starts from, in microseconds; -1 for the
      // fixed deal.
      dealClock: () => this.fromOutside(() => (this.randomDeal() ? Math.round((performance.timeOrigin + performance.now()) * 1000) : -1)),
      openFile: (name) => this.files.open(name),
      readFile: (handle, capacity) => this.files.read(handle, capacity),
      fetchFile: (handle) => this.files.fetch(handle),
      closeFile: (handle) => this.files.close(handle),
      end: (status, wordListFailure) => this.end(status, wordListFailure),
    };
  }

  // Resolves once a key or a break is at hand, and the game may go on
  // in this slice of work.
  // A replay goes on at once, in slices too.
  waitForKey() {
    return new Promise((resolve) => {
      const ready = this.replaysInput() || this.keys.length > 0;
      if (this.breakPending || (ready && !this.sliceUsed())) return resolve();
      if (ready) return this.nextSlice(resolve);
      this.waiting = resolve;
      this.settleIdle();
    });
  }

  // The next key text, or null when none is queued. Keys are handed out
  // while the slice lasts; the rest wait for the next.
  takeKey() {
    if (this.replaysInput()) return this.journal.replayKey() ?? null;
    const key = this.sliceUsed() ? null : this.keys.shift() ?? null;
    this.journal.recordKey(key);
    return key;
  }

  // Tells whether a break has come since the last call.
  takeBreak() {
    if (this.replaysInput()) return this.journal.replayBreak();
    const pending = this.breakPending;
    this.breakPending = false;
    if (pending) this.journal.recordBreak();
    return pending;
  }

  // Whether the program's next input comes from the journal. The first ask
  // for input past its end ends the replay: the program has come to where
  // the earlier run stood, and the screen is drawn whole.
  replaysInput() {
    if (!this.restoring) return false;
    if (this.journal.replaying) return true;
    this.finishRestore();
    return false;
  }

  // The replay has come to where the earlier run stood: the screen is drawn
  // whole, and the game is there to play or, if its last input ended it, to see.
  finishRestore() {
    this.restoring = false;
    this.lists = new Map(); // only the replay reads the lists it was given
    this.onFrame(this.frame, kAllRows);
    this.onRestored();
  }

  // The word list the game opens now: the one it opened at this point in
  // the replayed run, else the page's.
  openedList() {
    if (this.replaysInput()) {
      const id = this.journal.replayFile();
      if (id !== undefined) return this.lists.get(id);
    }
    const { id, source } = this.wordList();
    this.journal.recordFile(id);
    return source;
  }

  // A value the program takes from outside (as the random deal's start):
  // `make()`'s, recorded, or in a replay the one the earlier run took.
  fromOutside(make) {
    if (this.replaysInput()) {
      const value = this.journal.replayValue();
      if (value !== undefined) return value;
    }
    const value = make();
    this.journal.recordValue(value);
    return value;
  }

  end(status, wordListFailure) {
    if (this.restoring) this.finishRestore();
    this.status = status;
    this.settleIdle();
    this.onEnd(status, wordListFailure);
  }

  get ended() {
    return this.status !== null;
  }

  // Tells whether the game waits for a key with none left to take.
  isIdle() {
    return this.ended || (this.waiting !== null && this.keys.length === 0 && !this.breakPending);
  }

  // Resolves when the game next waits for a key with none queued, or has ended.
  idle() {
    if (this.isIdle()) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  settleIdle() {
    if (!this.isIdle()) return;
    const waiters = this.idleWaiters;
    this.idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  sliceUsed() {
    return performance.now() - this.sliceStart >= kSliceMs;
  }

  // Lets the game go on with its queued keys in a task of their own.
  nextSlice(resolve) {
    setTimeout(() => {
      this.sliceStart = performance.now();
      resolve();
    });
  }

  // Called in the task of a key or a break: the game's slice starts now.
  wake() {
    this.sliceStart = performance.now();
    const resolve = this.waiting;
    this.waiting = null;
    if (resolve) resolve();
  }

  // Queues one key text (an array of one or two bytes).
  pushKey(text) {
    if (this.ended) return;
    this.keys.push(Uint8Array.from(text));
    this.wake();
  }

  pushBreak() {
    if (this.ended) return;
    this.breakPending = true;
    this.wake();
  }

  // The page's key table (web/browser_keys.cpp): what a browser key event
  // gives, as {text, isBreak, keepDefault}. The export is called directly:
  // the module's ccall would wrap the answer in a promise while the game
  // sleeps in its wait for a key.
  mapKey(key, code, modifiers) {
    const module = this.module;
    const stack = module.stackSave();
    const answer = module._web_key_action(this.stackString(key), this.stackString(code), modifiers) >>> 0;
    module.stackRestore(stack);
    return actionOfAnswer(answer);
  }

  // Copies `text` in UTF-8 onto the module's stack and returns its address.
  stackString(text) {
    const size = this.module.lengthBytesUTF8(text) + 1;
    const address = this.module.stackAlloc(size);
    this.module.stringToUTF8(text, address, size);
    return address;
  }

  // The Unicode character of each code page code, for reading the screen.
  unicodeTable() {
    return Array.from({ length: 256 }, (_, code) => String.fromCodePoint(this.module._web_glyph_unicode(code)));
  }
}
