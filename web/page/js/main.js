// Starts the page: loads the font and the shipped word list, runs the game
// in a fresh module for each start, wires the keys, the controls and the
// sound, and offers the automation interface window.anagramophone.

import { Display, nextPaint } from './display.js';
import { cellOf, cursorOf, kColumns, kRows } from './frame.js';
import { GameRun, compileOnce } from './game_run.js';
import { KeyInput } from './keys.js';
import { keepPageOffline } from './offline.js';
import { ScreenText } from './screen_text.js';
import { Sound } from './sound.js';
import { addTouchKeys } from './touch_keys.js';
// The font's bytes, 16 per code, built into the page's script.
import fontGlyphs from '../fonts/unifont-cp437-8x16.bin';

const kWordListUrl = 'WORD.LST';
// Codes that show as blanks when the screen is read as text.
const kBlankCodes = [0, 32, 255];

const page = {
  area: document.getElementById('screen-area'),
  canvas: document.getElementById('screen'),
  keyInput: document.getElementById('key-input'),
  breakButton: document.getElementById('break-button'),
  wordFile: document.getElementById('word-file'),
  wordListName: document.getElementById('word-list-name'),
  restartButton: document.getElementById('restart-button'),
  screenText: document.getElementById('screen-text'),
  announcements: document.getElementById('announcements'),
  touchKeys: document.getElementById('touch-keys'),
  message: document.getElementById('page-message'),
};

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

function bytesOf(data) {
  if (data instanceof Uint8Array) return Uint8Array.from(data);
  if (data instanceof ArrayBuffer || ArrayBuffer.isView(data)) {
    return new Uint8Array(data instanceof ArrayBuffer ? data.slice(0) : data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
  }
  if (Array.isArray(data)) return Uint8Array.from(data);
  throw new TypeError('a word list is bytes: a Uint8Array, an ArrayBuffer or an array of numbers');
}

const sound = new Sound();
const screenText = new ScreenText(page.screenText, page.announcements);
let display = null;
let wordList = null; // the bytes the next game start reads as WORD.LST
let run = null; // the run whose module is ready, which takes the keys
let latest = null; // the run started last, perhaps still loading
let unicode = null;
let started = null; // resolves with the run once its module is ready

// The screen-reader text catches up with the screen once the frame is
// painted, so that it never holds up drawing; this settles when it has.
let screenTextUpdated = Promise.resolve();
let screenTextPending = false;
function updateScreenText() {
  if (screenTextPending) return;
  screenTextPending = true;
  // Read through the automation interface, which knows the glyphs once the
  // module is ready.
  screenTextUpdated = Promise.all([started, nextPaint()]).then(() => {
    screenTextPending = false;
    screenText.show(window.anagramophone.rows(), window.anagramophone.cursor());
  }, () => {
    screenTextPending = false;
  });
}

function showError(error) {
  page.message.textContent = `The game could not start: ${error.message ?? error}`;
  page.message.hidden = false;
}

function startRun() {
  page.restartButton.hidden = true;
  screenText.reset();
  const next = new GameRun({
    wordList,
    onFrame: (frame) => {
      display.show(frame);
      updateScreenText();
    },
    onSound: (tone) => sound.play(tone),
    onEnd: () => {
      page.restartButton.hidden = false;
      page.restartButton.focus();
    },
  });
  latest = next;
  started = next.start().then(() => {
    run = next;
    unicode ??= run.unicodeTable().map((character, code) => (kBlankCodes.includes(code) ? ' ' : character));
    return run;
  });
  started.catch(showError);
  return started;
}

function loadWordList(data, name = 'your word list') {
  wordList = bytesOf(data);
  if (latest) latest.replaceWordList(wordList);
  page.wordListName.textContent = `Word list: ${name}`;
}

new KeyInput(page.keyInput, {
  mapKey: (key, code, modifiers) => (run ? run.mapKey(key, code, modifiers) : null),
  onKey: (text) => run && run.pushKey(text),
  onBreak: () => run && run.pushBreak(),
  onFirstInput: () => sound.unlock(),
});

addTouchKeys(page.touchKeys, {
  mapKey: (key, code, modifiers) => (run ? run.mapKey(key, code, modifiers) : null),
  onKey: (text) => run && run.pushKey(text),
  onBreak: () => run && run.pushBreak(),
});

page.breakButton.addEventListener('click', () => {
  if (run) run.pushBreak();
  // Keys go on to the game, not to the button.
  page.keyInput.focus({ preventScroll: true });
});
page.restartButton.addEventListener('click', () => {
  startRun();
  page.keyInput.focus({ preventScroll: true });
});
page.wordFile.addEventListener('change', async () => {
  const file = page.wordFile.files[0];
  if (file) loadWordList(new Uint8Array(await file.arrayBuffer()), file.name);
  page.wordFile.value = '';
});
// A file dropped beside the screen must not replace the page.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
page.area.addEventListener('dragover', (event) => {
  event.preventDefault();
  page.area.classList.add('dropping');
});
page.area.addEventListener('dragleave', () => page.area.classList.remove('dropping'));
page.area.addEventListener('drop', async (event) => {
  event.preventDefault();
  page.area.classList.remove('dropping');
  const file = event.dataTransfer.files[0];
  if (file) loadWordList(new Uint8Array(await file.arrayBuffer()), file.name);
});

function checkPosition(row, col) {
  if (!Number.isInteger(row) || !Number.isInteger(col) || row < 1 || row > kRows || col < 1 || col > kColumns) {
    throw new RangeError(`no cell at row ${row}, column ${col}`);
  }
}

// The read-only interface for automation; rows and columns count from 1.
window.anagramophone = Object.freeze({
  rows() {
    if (!run) return Array(kRows).fill(' '.repeat(kColumns));
    return Array.from({ length: kRows }, (_, row) =>
      Array.from({ length: kColumns }, (_, col) => unicode[run.frame[(row * kColumns + col) * 2]]).join(''));
  },
  cell(row, col) {
    checkPosition(row, col);
    return run ? cellOf(run.frame, (row - 1) * kColumns + col - 1) : { code: 0, fg: 0, bg: 0, blink: false };
  },
  cursor() {
    return run ? cursorOf(run.frame) : { row: 1, col: 1, visible: false, shape: null };
  },
  ended() {
    return run && run.ended ? { status: run.status } : null;
  },
  async idle() {
    const current = await started;
    await current.idle();
    await screenTextUpdated;
  },
  loadWordList(bytes) {
    loadWordList(bytes);
  },
});

// Loads the shipped word list (unless a list of the player's came first),
// then starts the first game.
async function boot() {
  compileOnce().catch(() => {}); // compiles while the list arrives; a failure shows later
  display = new Display(page.canvas, page.area, fontGlyphs);
  const shippedWordList = await fetchBytes(kWordListUrl);
  wordList ??= shippedWordList;
  return startRun();
}

started = boot();
keepPageOffline(started.then((run) => run.idle()).then(nextPaint));
started.catch(showError);
// The key field has the focus from the start through its autofocus, which
// the browser gives at its next rendering, without a layout here and now.
