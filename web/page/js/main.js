// Starts the page. This script stands at the end of the page's body, before
// the program's glue, and runs while that is still being read: it puts up at
// once the first screen the build recorded from the program (the title), or
// nothing where the page came back to a kept game, which shows once it is
// restored; and it offers the automation interface window.anagramophone
// from then on. Keys pressed meanwhile wait for the program. Once the page is
// read and the screen painted, it wires the controls and the sound, loads
// the shipped word list and runs the game, in a fresh module for each start.
//
// Each piece of the page's state has one module that owns it; this script
// only makes them and wires what each reports to the others.

import { offerAutomation } from './automation.js';
import { Display, nextPaint } from './display.js';
import { cursorOf, kAllRows, kFrameSize, kRows } from './frame.js';
import { compileOnce, fetchFile } from './game_run.js';
import { Runs } from './game_runs.js';
import { HeldKeys, browserKeeps } from './held_keys.js';
import { KeyInput } from './keys.js';
import { LoadFailure } from './load_failure.js';
import { keepPageOffline } from './offline.js';
import { PageControls } from './page_controls.js';
import { kWordFile } from './program.js';
import { RandomDeal } from './random_deal.js';
import { SavedGame } from './saved_game.js';
import { ScreenReading } from './screen_reading.js';
import { ScreenText } from './screen_text.js';
import { Sound } from './sound.js';
import { VisibleArea } from './visible_area.js';
import { WordLists } from './word_lists.js';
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
  offlineNote: 'offline-note',
  randomDeal: 'random-deal',
  help: 'word-list-help',
  helpHeading: 'word-list-help-heading',
  helpNote: 'word-list-note',
  helpFindings: 'word-list-findings',
  helpChoices: 'word-list-choices',
  helpEncoding: 'word-list-encoding',
  helpEncodingFound: 'word-list-encoding-found',
  helpColumnChoice: 'word-list-column-choice',
  helpColumn: 'word-list-column',
  prepareButton: 'prepare-button',
  asItStandsButton: 'as-it-stands-button',
  saveLink: 'save-prepared',
  shippedButton: 'shipped-button',
  chooseAgainButton: 'choose-again-button',
  closeHelpButton: 'close-help-button',
}).map(([part, id]) => [part, document.getElementById(id)]));

const saved = new SavedGame(ANAGRAMOPHONE_BUILD, page.restoredNote);
// A kept game shows nothing until it is restored: its screen is not the title.
const firstFrame = saved.restoring ? new Uint8Array(kFrameSize) : bytesOfBase64(ANAGRAMOPHONE_FIRST_SCREEN.frame);
const display = new Display(page.canvas, page.area, bytesOfBase64(fontBase64));
display.show(firstFrame, kAllRows);

const sound = new Sound();
const deal = new RandomDeal();
const controls = new PageControls(page);

const wordLists = new WordLists({
  area: page.area,
  fileInput: page.wordFile,
  fileButton: page.wordFileButton,
  name: page.wordListName,
  help: {
    panel: page.help,
    heading: page.helpHeading,
    note: page.helpNote,
    findings: page.helpFindings,
    choices: page.helpChoices,
    encoding: page.helpEncoding,
    encodingFound: page.helpEncodingFound,
    columnChoice: page.helpColumnChoice,
    column: page.helpColumn,
    prepareButton: page.prepareButton,
    asItStandsButton: page.asItStandsButton,
    saveLink: page.saveLink,
    shippedButton: page.shippedButton,
    chooseAgainButton: page.chooseAgainButton,
    closeButton: page.closeHelpButton,
  },
}, {
  characters: ANAGRAMOPHONE_FIRST_SCREEN.characters,
  onChoose: (id, name, source) => saved.chooseList(id, name, source),
  startAgain: () => {
    startGame();
    controls.focusGame();
  },
  returnFocus: () => controls.focusGame(),
});

const visibleArea = new VisibleArea(page.area, page.canvas, kRows, () => cursorOf(runs.shownFrame()).row);
const runs = new Runs({
  firstFrame,
  restoring: saved.restoring,
  held: new HeldKeys(browserKeeps(ANAGRAMOPHONE_FIRST_SCREEN.leftToBrowser)),
  wordList: () => wordLists.current(),
  randomDeal: () => deal.on,
  newJournal: () => saved.newGame(),
  onFrame: (frame, changedRows) => {
    display.show(frame, changedRows);
    visibleArea.follow();
    reading.changed(changedRows, runs.started);
  },
  onSound: (tone) => sound.play(tone),
  onRestored: () => saved.restored(),
  onStart: () => {
    controls.gameStarts();
    wordLists.gameStarts();
    display.hideCursor(false);
    screenText.reset();
  },
  onEnd: (status, wordListFailure) => {
    saved.gameEnded();
    display.hideCursor(true);
    controls.gameEnded(wordLists.gameEnded(wordListFailure));
  },
  onKey: () => saved.keyTaken(),
});

const reading = new ScreenReading(ANAGRAMOPHONE_FIRST_SCREEN.characters, () => runs.shownFrame());
const screenText = new ScreenText(page.screenText, page.announcements);
const loadFailure = new LoadFailure({
  panel: page.loadFailure,
  reason: page.loadFailureReason,
  retryButton: page.retryButton,
  screenText: page.screenText,
}, () => {
  controls.focusGame();
  runs.startAfter(load()).catch((error) => loadFailure.show(error));
});

const keys = {
  mapKey: (key, code, modifiers) => reading.keyAction(key, code, modifiers, (...gameKey) => runs.keyAction(...gameKey)),
  onKey: (text) => runs.takeKey(text),
  onBreak: () => runs.takeBreak(),
};

new KeyInput(page.keyInput, {
  ...keys,
  onInput: () => sound.unlock(),
  typesTab: () => display.cursorShown(),
  onLeave: () => controls.focusLastControl(),
});
// After the key table had the key: whether the screen reader echoed what it typed.
window.addEventListener('keydown', (event) => screenText.keyPressed(event));

function startGame() {
  runs.start().catch((error) => loadFailure.show(error));
}

// The rest of the page, once the title is up: the key field, the controls,
// the screen-reader text and the touch keys.
function wirePage() {
  controls.wire(keys, () => startGame());
  reading.follow(screenText, runs.started);
  wordLists.wire();
  deal.wire(page.randomDeal);
}

async function fetchBytes(url) {
  const response = await fetchFile(url);
  return new Uint8Array(await response.arrayBuffer());
}

// Fetches the shipped word list (unless it is here already) while the
// program compiles, once the page is `wired`; resolves with what the page
// kept, as Runs starts it, with the list chosen for the next start in place.
async function load(wired = Promise.resolve()) {
  compileOnce().catch(() => {}); // compiles while the list arrives; a failure shows later
  const [shipped] = await Promise.all([wordLists.shipped ?? fetchBytes(kWordFile), wired]);
  wordLists.setShipped(shipped);
  const restored = saved.restore(wordLists.shipped);
  if (restored.nextList) wordLists.restore(restored.nextList);
  if (restored.lostList) wordLists.lost(restored.lostList);
  return restored.journal ? restored : undefined;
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
const booted = runs.startAfter(pageRead.then(nextPaint).then(() => load(nextTask().then(wirePage))));
keepPageOffline(booted.then((run) => run.idle()).then(nextPaint), saved.restoring, page.offlineNote);
booted.catch((error) => loadFailure.show(error));

offerAutomation({ reading, runs, loadWordList: (bytes) => wordLists.choose(bytes, undefined, { asItStands: true }) });
