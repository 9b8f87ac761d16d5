// Starts the page. This script stands at the end of the page's body, before
// the program's glue, and runs while that is still being read: it puts up at
// once the first screen the build recorded from the program (the title), so
// the title is there while the program itself still loads, and offers the
// automation interface window.anagramophone from then on. Keys pressed
// meanwhile wait for the program. Once the page is read and the title
// painted, it wires the controls and the sound, loads the shipped word list
// and runs the game, in a fresh module for each start.

import { Display, nextPaint } from './display.js';
import { cellOf, changedRowsOf, codeAt, cursorOf, kAllRows, kColumns, kRows } from './frame.js';
import { GameRun, MissingFileError, compileOnce, fetchFile } from './game_run.js';
import { HeldKeys, browserKeeps } from './held_keys.js';
import { KeyInput } from './keys.js';
import { keepPageOffline } from './offline.js';
import { kWordFile } from './program.js';
import { Journal, SavedGame, kShippedListId } from './saved_game.js';
import { ScreenText } from './screen_text.js';
import { Sound } from './sound.js';
import { wireTouchKeys } from './touch_keys.js';
import { WordListHelp } from './word_list_help.js';
// The font's bytes, 16 per code, built into the page's script in base64.
import fontBase64 from '../fonts/unifont-cp437-8x16.bin';

// What the program showed when it first waited for a key, the Unicode
// character of every code, and the keys its key table leaves to the
// browser, as the build recorded them from the program
// (web/tools/record_first_screen.mjs): {frame (base64), characters,
// leftToBrowser}.
/* global ANAGRAMOPHONE_FIRST_SCREEN */
// The build's name: a game kept by another build is not replayed.
/* global ANAGRAMOPHONE_BUILD */

// The bytes that `text` gives in base64: the engine's own decoder where it
// has one, else a plain loop, which costs least while the page starts.
function bytesOfBase64(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const kFirstFrame = bytesOfBase64(ANAGRAMOPHONE_FIRST_SCREEN.frame);
// The blank codes (0, 32, 255) come as blanks.
const kCharacters = Array.from(ANAGRAMOPHONE_FIRST_SCREEN.characters);

const kShippedListName = 'Shipped word list';
// Where the page remembers the player's choice of the random deal.
const kRandomDealKey = 'anagramophone.randomDeal';

// The page's parts: this script stands after all of them. Only the screen
// is put to work at once; the controls are wired once the title is up.
const page = Object.fromEntries(Object.entries({
  area: 'screen-area',
  canvas: 'screen',
  keyInput: 'key-input',
  controls: 'controls',
  breakButton: 'break-button',
  wordFile: 'word-file',
  wordFileButton: 'word-file-button',
  wordListName: 'word-list-name',
  restartButton: 'restart-button',
  screenText: 'screen-text',
  announcements: 'announcements',
  touchKeys: 'touch-keys',
  loadFailure: 'load-failure',
  loadFailureReason: 'load-failure-reason',
  retryButton: 'retry-button',
  restoredNote: 'restored-note',
  randomDeal: 'random-deal',
  help: 'word-list-help',
  helpHeading: 'word-list-help-heading',
  helpNote: 'word-list-note',
  helpFindings: 'word-list-findings',
  helpPrepared: 'word-list-prepared',
  prepareButton: 'prepare-button',
  saveLink: 'save-prepared',
  shippedButton: 'shipped-button',
  closeHelpButton: 'close-help-button',
}).map(([part, id]) => [part, document.getElementById(id)]));

const display = new Display(page.canvas, page.area, bytesOfBase64(fontBase64));
display.show(kFirstFrame, kAllRows);

const sound = new Sound();
let screenText = null; // once the page is read

// The runs of the game, one after another: the word list the next start
// reads, the run that takes the keys, and the keys held while a run loads.
const games = {
  wordList: null, // the bytes or the Blob the next start reads as the word file
  wordListId: kShippedListId, // its name in the kept game
  wordListName: kShippedListName,
  shippedWordList: null,
  playerList: null, // the player's list in place, as the word list help has it, or null
  randomDeal: rememberedRandomDeal(), // whether each game deals from the clock
  saved: new SavedGame(ANAGRAMOPHONE_BUILD), // the game kept across reloads
  run: null, // the run started last whose module is ready and held keys given
  shown: null, // the run whose frames the screen shows
  latest: null, // the run started last, perhaps still loading
  started: null, // resolves with the latest run once its module is ready
  held: new HeldKeys(browserKeeps(ANAGRAMOPHONE_FIRST_SCREEN.leftToBrowser)),
};

// The player's choice of the random deal, as the page remembers it; the
// fixed deal where the browser keeps nothing.
function rememberedRandomDeal() {
  try {
    return localStorage.getItem(kRandomDealKey) === 'on';
  } catch {
    return false;
  }
}

function rememberRandomDeal(on) {
  games.randomDeal = on;
  try {
    localStorage.setItem(kRandomDealKey, on ? 'on' : 'off');
  } catch {
    // Not remembered: the choice holds for this visit.
  }
}

// Whether the run started last takes keys now.
function ready() {
  return games.run !== null && games.run === games.latest;
}

// The frame on the screen: the recorded one until the first run shows one.
function shownFrame() {
  return games.shown ? games.shown.frame : kFirstFrame;
}

// The screen's rows as text, kept from one reading to the next: a reading
// makes again only the rows that changed since the last, so that reading
// the screen after a key costs the row it changed.
const screenRows = {
  frame: null, // the frame the rows were read from
  staleRows: kAllRows, // the rows changed since, as a mask
  rows: new Array(kRows).fill(''),
};

function rowText(frame, row) {
  let text = '';
  for (let at = row * kColumns; at < (row + 1) * kColumns; at++) text += kCharacters[codeAt(frame, at)];
  return text;
}

function readRows() {
  const frame = shownFrame();
  if (frame !== screenRows.frame) screenRows.staleRows = kAllRows;
  screenRows.frame = frame;
  for (let row = 0; row < kRows; row++) {
    if (screenRows.staleRows & (1 << row)) screenRows.rows[row] = rowText(frame, row);
  }
  screenRows.staleRows = 0;
  return screenRows.rows.slice();
}

async function fetchBytes(url) {
  const response = await fetchFile(url);
  return new Uint8Array(await response.arrayBuffer());
}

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

// The screen-reader text catches up with the screen once the frame is
// painted, so that it never holds up drawing; this settles when it has.
let screenTextUpdated = Promise.resolve();
let screenTextPending = false;
function updateScreenText() {
  if (screenTextPending || !screenText) return;
  screenTextPending = true;
  // Once the program has started, too, which comes first.
  screenTextUpdated = Promise.all([games.started, nextPaint()]).then(() => {
    screenTextPending = false;
    screenText.show(window.anagramophone.rows(), window.anagramophone.cursor());
  }, () => {
    screenTextPending = false;
  });
}

// Why the game could not load, in plain words, for the player.
function loadFailureReason(error) {
  if (error instanceof MissingFileError) {
    return `The server did not send one of its files (${error.url}). Try again in a moment.`;
  }
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    return 'Its program arrived damaged. Trying again fetches it afresh.';
  }
  if (error instanceof TypeError && !navigator.onLine) {
    return 'This device is offline. Connect it to the network, then try again.';
  }
  return 'Its files could not be fetched. Check the connection, then try again.';
}

// Puts the load failure over the screen in place of the title, which would
// promise a game that is not there, with a way to try again.
function showLoadFailure(error) {
  console.warn(error);
  page.loadFailureReason.textContent = loadFailureReason(error);
  page.loadFailure.hidden = false;
  page.screenText.hidden = true;
  page.retryButton.focus({ preventScroll: true });
}

function hideLoadFailure() {
  page.loadFailure.hidden = true;
  page.screenText.hidden = false;
}

// The page's buttons for the game's own keys, which do nothing once the
// program has ended.
function enableGameKeys(enabled) {
  for (const button of document.querySelectorAll('#break-button, #touch-keys button')) button.disabled = !enabled;
}

// The key table's answer for a key event. Until the run started last is
// ready, the event is held for it.
function keyAction(key, code, modifiers) {
  if (ready()) return games.run.mapKey(key, code, modifiers);
  return games.held.holdKey(key, code, modifiers);
}

function takeKey(text) {
  page.restoredNote.textContent = '';
  if (ready()) games.run.pushKey(text);
}

function takeBreak() {
  page.restoredNote.textContent = '';
  if (ready()) games.run.pushBreak();
  else games.held.holdBreak();
}

// Says once, beside the screen, that the game the page came back to has been
// replayed to where it stood; the player's next key takes the note away.
function showRestoredNote() {
  page.restoredNote.textContent = 'Your game was restored';
}

// Starts a fresh game, or with `restored` ({journal, lists}) replays the
// kept one to where it stood.
function startRun(restored = { journal: new Journal(), lists: new Map() }) {
  page.restartButton.hidden = true;
  page.restoredNote.textContent = '';
  display.hideCursor(false);
  enableGameKeys(true);
  screenText.reset();
  games.saved.keep(restored.journal);
  const next = new GameRun({
    wordList: games.wordList,
    wordListId: games.wordListId,
    randomDeal: () => games.randomDeal,
    ...restored,
    onFrame: (frame, changedRows = changedRowsOf(frame)) => {
      games.shown = next;
      display.show(frame, changedRows);
      screenRows.staleRows |= changedRows;
      updateScreenText();
    },
    onSound: (tone) => sound.play(tone),
    onRestored: showRestoredNote,
    onEnd: (status, wordListFailure) => {
      games.saved.forget();
      display.hideCursor(true);
      enableGameKeys(false);
      page.restartButton.hidden = false;
      if (wordListFailure) explainWordListFailure(wordListFailure);
      else page.restartButton.focus();
    },
  });
  games.latest = next;
  games.started = next.start().then(async () => {
    await games.held.release(next);
    games.run = next;
    return next;
  });
  return games.started;
}

function showWordListName() {
  page.wordListName.textContent = games.wordListName;
}

// A name for a word list the player chose, unique in this browser.
function newListId() {
  return `list-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

// Puts `list` (bytes or a Blob) in place as the word list the next game
// start reads: `id` in the kept game, where `name` is kept with it (null
// for the shipped list), and `label` beside the controls.
function useWordList(list, id, name, label) {
  games.wordList = list;
  games.wordListId = id;
  if (games.latest) games.latest.replaceWordList(list, id);
  games.saved.chooseList(id, name, list).catch(() => {});
  games.wordListName = label;
  showWordListName();
}

// A list of the player's, used as it is; the word list help says what it
// holds when it is not in the game's form.
function loadWordList(data, name = 'your word list') {
  const list = wordListOf(data);
  useWordList(list, newListId(), name, `Word list: ${name}`);
  games.playerList = { source: list, name, examined: null };
  help.examine(games.playerList).catch((error) => console.warn(error));
}

function useShippedList() {
  games.playerList = null;
  useWordList(games.shippedWordList, kShippedListId, null, kShippedListName);
}

// The game could not use the word list: the program's reason beside its
// report, and the shipped list in place for the next start, so that no
// start reads the failed list again unasked.
function explainWordListFailure(reason) {
  const failed = games.playerList;
  if (games.shippedWordList) useShippedList();
  help.showFailure(reason, failed).catch((error) => console.warn(error));
}

const help = new WordListHelp({
  panel: page.help,
  heading: page.helpHeading,
  note: page.helpNote,
  findings: page.helpFindings,
  prepared: page.helpPrepared,
  prepareButton: page.prepareButton,
  saveLink: page.saveLink,
  shippedButton: page.shippedButton,
  closeButton: page.closeHelpButton,
}, {
  characters: ANAGRAMOPHONE_FIRST_SCREEN.characters,
  usePrepared: (bytes, name) => {
    games.playerList = null;
    useWordList(bytes, newListId(), `${name}, prepared`, `Word list: ${name}, prepared`);
  },
  useShipped: useShippedList,
  startAgain: () => {
    startRun().catch(showLoadFailure);
    page.keyInput.focus({ preventScroll: true });
  },
  returnFocus: () => page.keyInput.focus({ preventScroll: true }),
});

// Gives the focus to the last of the page's controls that can take it:
// Shift+Tab from the screen goes there.
function focusLastControl() {
  const controls = Array.from(page.controls.querySelectorAll('button, input[type=checkbox]'))
    .filter((control) => !control.disabled && control.getClientRects().length > 0);
  controls.at(-1)?.focus();
}

new KeyInput(page.keyInput, {
  mapKey: keyAction,
  onKey: takeKey,
  onBreak: takeBreak,
  onInput: () => sound.unlock(),
  typesTab: () => display.cursorShown(),
  onLeave: focusLastControl,
});

function checkPosition(row, col) {
  if (!Number.isInteger(row) || !Number.isInteger(col) || row < 1 || row > kRows || col < 1 || col > kColumns) {
    throw new RangeError(`no cell at row ${row}, column ${col}`);
  }
}

// The key field: keys come to the window from the start; the field that an
// input method or an on-screen keyboard types into comes once the title is
// painted, with the focus, unless the player has put it somewhere already.
function showKeyField() {
  page.keyInput.hidden = false;
  if (!document.activeElement || document.activeElement === document.body) {
    page.keyInput.focus({ preventScroll: true });
  }
}

// The buttons: the break, and the start of a new game once one has ended.
// Keys go on to the game, not to the button.
function wireButtons() {
  page.breakButton.addEventListener('click', () => {
    takeBreak();
    page.keyInput.focus({ preventScroll: true });
  });
  page.restartButton.addEventListener('click', () => {
    help.leaveFailure();
    startRun().catch(showLoadFailure);
    page.keyInput.focus({ preventScroll: true });
  });
  page.randomDeal.checked = games.randomDeal;
  page.randomDeal.addEventListener('change', () => rememberRandomDeal(page.randomDeal.checked));
  page.retryButton.addEventListener('click', () => {
    hideLoadFailure();
    page.keyInput.focus({ preventScroll: true });
    games.started = boot();
    games.started.catch(showLoadFailure);
  });
}

// A word list of the player's: chosen with the file control, or dropped
// on the screen. A file dropped beside the screen must not replace the page.
function wireWordListChoice() {
  page.wordFileButton.addEventListener('click', () => page.wordFile.click());
  page.wordFile.addEventListener('change', () => {
    const file = page.wordFile.files[0];
    if (file) loadWordList(file, file.name);
    page.wordFile.value = '';
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  page.area.addEventListener('dragover', (event) => {
    event.preventDefault();
    page.area.classList.add('dropping');
  });
  page.area.addEventListener('dragleave', () => page.area.classList.remove('dropping'));
  page.area.addEventListener('drop', (event) => {
    event.preventDefault();
    page.area.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file) loadWordList(file, file.name);
  });
}

// The rest of the page, once the title is up: the key field, the controls,
// the screen-reader text and the touch keys.
function wirePage() {
  showKeyField();
  page.controls.classList.remove('unwired');
  screenText = new ScreenText(page.screenText, page.announcements);
  updateScreenText();
  showWordListName();
  wireTouchKeys(page.touchKeys, { mapKey: keyAction, onKey: takeKey, onBreak: takeBreak });
  wireButtons();
  wireWordListChoice();
}

// The game this page kept, if it can be replayed, as startRun takes it:
// with every word list it read, and the list chosen for the next start
// unless the player has chosen one since.
function keptGame() {
  const kept = games.saved.read();
  if (!kept) return undefined;
  try {
    const lists = new Map([[kShippedListId, games.shippedWordList]]);
    for (const id of kept.listIds) lists.set(id, games.saved.readList(id));
    if (games.wordList === null && kept.currentList.id !== kShippedListId) {
      games.wordList = lists.get(kept.currentList.id);
      games.wordListId = kept.currentList.id;
      games.wordListName = `Word list: ${kept.currentList.name}`;
      games.playerList = { source: games.wordList, name: kept.currentList.name, examined: null };
      showWordListName();
      games.saved.currentList = kept.currentList;
    }
    return { journal: new Journal(kept.entries), lists };
  } catch {
    return undefined; // a list it read is gone: the game cannot be replayed
  }
}

// Loads the shipped word list (unless a list of the player's came first),
// then starts the first game, or the one the page kept, once the page is
// `wired`.
async function boot(wired = Promise.resolve()) {
  compileOnce().catch(() => {}); // compiles while the list arrives; a failure shows later
  const [shippedWordList] = await Promise.all([games.shippedWordList ?? fetchBytes(kWordFile), wired]);
  games.shippedWordList ??= shippedWordList;
  const kept = keptGame();
  games.wordList ??= games.shippedWordList;
  return startRun(kept);
}

// Resolves in a task of its own.
const nextTask = () => new Promise((resolve) => setTimeout(resolve));

const pageRead = new Promise((resolve) => {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
  else resolve();
});
// The title goes out first: what the rest of the page needs waits for it.
// Each step in a task of its own, so that none holds a slow phone up long:
// the program's and the word list's requests go out first, then the rest
// of the page is laid out.
games.started = pageRead.then(nextPaint).then(() => {
  const booted = boot(nextTask().then(wirePage));
  keepPageOffline(booted.then((run) => run.idle()).then(nextPaint));
  booted.catch(showLoadFailure);
  return booted;
});

// The read-only interface for automation, offered once the first run is on
// its way; rows and columns count from 1.
window.anagramophone = Object.freeze({
  rows() {
    return readRows();
  },
  cell(row, col) {
    checkPosition(row, col);
    return cellOf(shownFrame(), (row - 1) * kColumns + col - 1);
  },
  cursor() {
    return cursorOf(shownFrame());
  },
  ended() {
    return games.run && games.run.ended ? { status: games.run.status } : null;
  },
  async idle() {
    const current = await games.started;
    await current.idle();
    await screenTextUpdated;
  },
  loadWordList(bytes) {
    loadWordList(bytes);
  },
});
