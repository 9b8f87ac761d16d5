// The screen as text, read from the frame it shows: for the automation
// interface and for the screen-reader text, which catches up with the
// screen once the frame is painted, so that it never holds up drawing.

import { nextPaint } from './display.js';
import { cellOf, codeAt, cursorOf, kAllRows, kColumns, kRows } from './frame.js';
import { kModifier } from './program.js';
import { kInsertLetter, kRepeatKey } from './screen_text.js';

// What the key table answers for a key that gives the game nothing.
const kNoGameKey = Object.freeze({ text: '', isBreak: false, keepDefault: false });

function checkPosition(row, col) {
  if (!Number.isInteger(row) || !Number.isInteger(col) || row < 1 || row > kRows || col < 1 || col > kColumns) {
    throw new RangeError(`no cell at row ${row}, column ${col}`);
  }
}

export class ScreenReading {
  // `characters` is the Unicode character of every code (the blank codes
  // as blanks); `shownFrame()` the frame on the screen.
  constructor(characters, shownFrame) {
    this.characters = Array.from(characters);
    this.shownFrame = shownFrame;
    // The rows as text, kept from one reading to the next: a reading makes
    // again only the rows that changed since the last, so that reading the
    // screen after a key costs the row it changed.
    this.frame = null; // the frame the rows were read from
    this.staleRows = kAllRows; // the rows changed since, as a mask
    this.rowTexts = new Array(kRows).fill('');
    this.screenText = null;
    this.textPending = false;
    this.textUpdated = Promise.resolve(); // settles once the screen-reader text has caught up
  }

  // Rows and columns count from 1.
  rows() {
    const frame = this.shownFrame();
    if (frame !== this.frame) this.staleRows = kAllRows;
    this.frame = frame;
    for (let row = 0; row < kRows; row++) {
      if (this.staleRows & (1 << row)) this.rowTexts[row] = this.rowText(frame, row);
    }
    this.staleRows = 0;
    return this.rowTexts.slice();
  }

  rowText(frame, row) {
    let text = '';
    for (let at = row * kColumns; at < (row + 1) * kColumns; at++) text += this.characters[codeAt(frame, at)];
    return text;
  }

  cell(row, col) {
    checkPosition(row, col);
    return cellOf(this.shownFrame(), (row - 1) * kColumns + col - 1);
  }

  cursor() {
    return cursorOf(this.shownFrame());
  }

  // The page's keys for a player with a screen reader, before the game's
  // key table (`gameKeyAction(key, code, modifiers)`, which answers the
  // rest): F2 says the screen again and gives the game nothing; Alt+I is
  // Ins, which a screen reader may take as its own key.
  keyAction(key, code, modifiers, gameKeyAction) {
    const alone = (modifiers & ~kModifier.capsLock) === 0;
    if (key === kRepeatKey && alone) {
      this.screenText?.repeat();
      return kNoGameKey;
    }
    const onlyAlt = (modifiers & ~kModifier.capsLock) === kModifier.alt;
    if (onlyAlt && (key.toLowerCase() === kInsertLetter || code === `Key${kInsertLetter.toUpperCase()}`)) {
      return gameKeyAction('Insert', 'Insert', modifiers & ~kModifier.alt);
    }
    return gameKeyAction(key, code, modifiers);
  }

  // From now on the screen-reader text `screenText` (ScreenText) follows the
  // screen, once `ready` (a promise) has settled too.
  follow(screenText, ready) {
    this.screenText = screenText;
    this.changed(0, ready);
  }

  // `changedRows` (a mask) of the shown frame changed; the screen-reader
  // text catches up after the next paint, and once `ready` has settled.
  changed(changedRows, ready) {
    this.staleRows |= changedRows;
    if (this.textPending || !this.screenText) return;
    this.textPending = true;
    this.textUpdated = Promise.all([ready, nextPaint()]).then(() => {
      this.textPending = false;
      this.screenText.show(this.rows(), this.cursor());
    }, () => {
      this.textPending = false;
    });
  }
}
