// Draws the game's frames on a canvas: each cell's glyph from the page's
// font in the 16 colours of the PC palette, blinking cells, the cursor in
// its shape, and the border colour around the screen. It repaints only
// what changed, in the next animation frame, and runs timers only while
// something blinks, so an unchanging screen costs nothing. Its work for a
// frame is the rows the frame marks as changed: a typed key costs a row.

import {
  changedRowsOf, kAllRows, kBorder, kCellCount, kColumns, kCursorColumn, kCursorRow, kCursorShape, kFrameSize, kRows,
} from './frame.js';

export const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
export const kGlyphWidth = 8;
export const kGlyphHeight = 16;
// The PC's rates: blinking text turns every 16 frames of 70 Hz, the cursor
// every 8.
const kTextBlinkMs = 229;
const kCursorBlinkMs = 114;
// With the system's "reduce motion" set, nothing blinks: blinking cells and
// the cursor are shown steadily.
const kReduceMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
// The pixel rows of each cursor shape, counted from the top of the cell.
const kCursorRows = { 1: [14, 15], 2: [8, 15] };

// How long nextPaint waits for a frame that may never come: a hidden page
// paints none.
const kPaintWaitMs = 100;

// Resolves in a task after the next frame has been painted: for work that
// must not hold up drawing the screen.
export function nextPaint() {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, kPaintWaitMs);
    requestAnimationFrame(() => setTimeout(() => {
      clearTimeout(timer);
      resolve();
    }));
  });
}

function cssColour(rgb) {
  return `#${rgb.toString(16).padStart(6, '0')}`;
}

const kPaletteCss = kPalette.map(cssColour);

export class Display {
  // `canvas` shows the cells; `surround` is the element around it that
  // takes the border colour; `glyphs` is the font, 16 bytes per code.
  constructor(canvas, surround, glyphs) {
    this.canvas = canvas;
    this.surround = surround;
    this.glyphs = glyphs;
    this.context = canvas.getContext('2d', { alpha: false });
    // One row of cells is drawn here at a time, then put on the canvas.
    this.rowImage = this.context.createImageData(kColumns * kGlyphWidth, kGlyphHeight);
    this.pixels = new Uint32Array(this.rowImage.data.buffer);
    // Palette entries as the pixels' byte order stores them (RGBA in memory),
    // as signed 32-bit numbers, which the engine keeps unboxed.
    this.colours = kPalette.map((rgb) => 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16));
    // For each code, whether its glyph has no pixel set; found out the first
    // time the code is drawn, so the page's start reads only the glyphs shown.
    this.blankGlyphs = new Array(256).fill(null);
    this.frame = new Uint8Array(kFrameSize);
    this.blinkRows = 0; // the rows with a blinking cell, as a mask
    this.dirty = new Uint8Array(kCellCount).fill(1);
    this.dirtyRows = kAllRows; // the rows with a cell to repaint, as a mask
    this.textOn = true;
    this.cursorOn = true;
    this.cursorHidden = false;
    this.border = -1;
    this.paintRequested = false;
    this.textTimer = 0;
    this.cursorTimer = 0;
    // Also sizes the screen at the first layout, without forcing one now.
    new ResizeObserver(() => this.resize()).observe(surround);
    kReduceMotion.addEventListener('change', () => {
      this.updateTimers();
      this.markCursor();
      this.requestPaint();
    });
    // Zooming changes the device pixel ratio, and fires resize.
    window.addEventListener('resize', () => this.resize());
  }

  // Takes a new frame; marks the cells that differ from the shown one, in
  // the rows `changedRows` names (a mask; the frame's own by default, which
  // holds when this display showed the frame before it).
  show(frame, changedRows = changedRowsOf(frame)) {
    const old = this.frame;
    for (let row = 0; row < kRows; row++) {
      if (!(changedRows & (1 << row))) continue;
      let blinks = false;
      for (let i = row * kColumns; i < (row + 1) * kColumns; i++) {
        if (old[i * 2] !== frame[i * 2] || old[i * 2 + 1] !== frame[i * 2 + 1]) this.markCell(i);
        if (frame[i * 2 + 1] & 0x80) blinks = true;
      }
      this.blinkRows = blinks ? this.blinkRows | (1 << row) : this.blinkRows & ~(1 << row);
    }
    const cursorMoved = old[kCursorRow] !== frame[kCursorRow] || old[kCursorColumn] !== frame[kCursorColumn] ||
      old[kCursorShape] !== frame[kCursorShape];
    if (cursorMoved) {
      this.markCursor();
      this.cursorOn = true; // a moved cursor shows at once
    }
    this.frame.set(frame);
    if (cursorMoved) this.markCursor();
    if (frame[kBorder] !== this.border) {
      this.border = frame[kBorder];
      this.surround.style.backgroundColor = kPaletteCss[this.border & 0x0f];
    }
    this.updateTimers();
    this.requestPaint();
  }

  markCell(index) {
    this.dirty[index] = 1;
    this.dirtyRows |= 1 << Math.floor(index / kColumns);
  }

  markCursor() {
    const row = this.frame[kCursorRow];
    const column = this.frame[kCursorColumn];
    if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns) this.markCell((row - 1) * kColumns + column - 1);
  }

  cursorVisible() {
    return this.frame[kCursorShape] !== 0 && !this.cursorHidden;
  }

  // Shows the cursor as the frame has it, or (`hidden`) not at all: a screen
  // whose program has ended waits for no key.
  hideCursor(hidden) {
    if (this.cursorHidden === hidden) return;
    this.markCursor();
    this.cursorHidden = hidden;
    this.updateTimers();
    this.requestPaint();
  }

  // Runs each blink timer only while something on the screen blinks.
  updateTimers() {
    const steady = kReduceMotion.matches;
    const textBlinks = !steady && this.blinkRows !== 0;
    if (textBlinks && !this.textTimer) {
      this.textTimer = setInterval(() => this.toggleText(), kTextBlinkMs);
    } else if (!textBlinks && this.textTimer) {
      clearInterval(this.textTimer);
      this.textTimer = 0;
      if (!this.textOn) this.toggleText();
    }
    const cursorBlinks = !steady && this.cursorVisible();
    if (cursorBlinks && !this.cursorTimer) {
      this.cursorTimer = setInterval(() => this.toggleCursor(), kCursorBlinkMs);
    } else if (!cursorBlinks && this.cursorTimer) {
      clearInterval(this.cursorTimer);
      this.cursorTimer = 0;
      this.cursorOn = true;
    }
  }

  toggleText() {
    this.textOn = !this.textOn;
    for (let row = 0; row < kRows; row++) {
      if (!(this.blinkRows & (1 << row))) continue;
      for (let i = row * kColumns; i < (row + 1) * kColumns; i++) if (this.frame[i * 2 + 1] & 0x80) this.markCell(i);
    }
    this.requestPaint();
  }

  toggleCursor() {
    this.cursorOn = !this.cursorOn;
    this.markCursor();
    this.requestPaint();
  }

  requestPaint() {
    if (this.paintRequested || this.dirtyRows === 0) return;
    this.paintRequested = true;
    requestAnimationFrame(() => this.paint());
  }

  // Draws, row by row, the cells from the first marked one to the last. The
  // cells at either end of that span that show only their background are
  // filled on the canvas itself; those between are drawn into the row image
  // and put on the canvas: most of a screen is blank, and pixels put on the
  // canvas cost far more than a filled rectangle.
  paint() {
    this.paintRequested = false;
    const dirtyRows = this.dirtyRows;
    this.dirtyRows = 0;
    for (let row = 0; row < kRows; row++) {
      if (!(dirtyRows & (1 << row))) continue;
      const first = row * kColumns;
      let left = 0;
      while (left < kColumns && !this.dirty[first + left]) left++;
      if (left === kColumns) continue;
      let right = kColumns - 1;
      while (!this.dirty[first + right]) right--;
      this.dirty.fill(0, first + left, first + right + 1);
      let drawnLeft = left;
      while (drawnLeft <= right && this.fillColour(row, drawnLeft) >= 0) drawnLeft++;
      let drawnRight = right;
      while (drawnRight >= drawnLeft && this.fillColour(row, drawnRight) >= 0) drawnRight--;
      this.fillCells(row, left, drawnLeft - 1);
      this.fillCells(row, drawnRight + 1, right);
      if (drawnLeft > drawnRight) continue;
      this.drawCells(row, drawnLeft, drawnRight);
      this.context.putImageData(this.rowImage, 0, row * kGlyphHeight, drawnLeft * kGlyphWidth, 0,
        (drawnRight - drawnLeft + 1) * kGlyphWidth, kGlyphHeight);
    }
  }

  // The palette index of the colour the cell shows alone, when it can be
  // filled on the canvas (it shows only its background, and not the cursor
  // either), or -1.
  fillColour(row, column) {
    return this.cursorDrawnAt(row, column) ? -1 : this.backgroundOnly(row, column);
  }

  // Fills the cells `left` to `right` of `row`, each showing only its
  // background, on the canvas: one rectangle for each run of one colour.
  fillCells(row, left, right) {
    for (let column = left; column <= right;) {
      const colour = this.fillColour(row, column);
      let end = column + 1;
      while (end <= right && this.fillColour(row, end) === colour) end++;
      this.context.fillStyle = kPaletteCss[colour];
      this.context.fillRect(column * kGlyphWidth, row * kGlyphHeight, (end - column) * kGlyphWidth, kGlyphHeight);
      column = end;
    }
  }

  // Tells whether the cursor, in its shape, is drawn over the cell.
  cursorDrawnAt(row, column) {
    return this.cursorOn && !this.cursorHidden && kCursorRows[this.frame[kCursorShape]] !== undefined &&
      this.frame[kCursorRow] === row + 1 && this.frame[kCursorColumn] === column + 1;
  }

  // Draws the cells `left` to `right` of `row` into the row image. A run of
  // cells that show only their background (a blank glyph, or blinking text
  // while hidden) is filled at once, one pixel row at a time: most of a
  // screen is blank.
  drawCells(row, left, right) {
    const width = kColumns * kGlyphWidth;
    for (let column = left; column <= right;) {
      const colour = this.backgroundOnly(row, column);
      if (colour < 0) {
        this.drawCell(row, column);
        column++;
        continue;
      }
      let end = column + 1;
      while (end <= right && this.backgroundOnly(row, end) === colour) end++;
      const background = this.colours[colour];
      for (let at = column * kGlyphWidth; at < width * kGlyphHeight; at += width) {
        this.pixels.fill(background, at, at + (end - column) * kGlyphWidth);
      }
      column = end;
    }
    const cursorColumn = this.frame[kCursorColumn] - 1;
    if (cursorColumn >= left && cursorColumn <= right && this.cursorDrawnAt(row, cursorColumn)) {
      const attribute = this.frame[(row * kColumns + cursorColumn) * 2 + 1];
      this.drawCursorOn(cursorColumn, this.colours[attribute & 0x0f]);
    }
  }

  // The palette index of the cell's background when the cell shows nothing
  // else (a blank glyph, or blinking text while hidden), or -1.
  backgroundOnly(row, column) {
    const index = row * kColumns + column;
    const attribute = this.frame[index * 2 + 1];
    const hidden = (attribute & 0x80) !== 0 && !this.textOn;
    return hidden || this.isBlank(this.frame[index * 2]) ? (attribute >> 4) & 0x07 : -1;
  }

  isBlank(code) {
    this.blankGlyphs[code] ??=
      this.glyphs.subarray(code * kGlyphHeight, (code + 1) * kGlyphHeight).every((bits) => bits === 0);
    return this.blankGlyphs[code];
  }

  // Draws the cell's glyph into the row image.
  drawCell(row, column) {
    const index = row * kColumns + column;
    const code = this.frame[index * 2];
    const attribute = this.frame[index * 2 + 1];
    const foreground = this.colours[attribute & 0x0f];
    const background = this.colours[(attribute >> 4) & 0x07];
    const width = kColumns * kGlyphWidth;
    let at = column * kGlyphWidth;
    for (let y = 0; y < kGlyphHeight; y++, at += width) {
      const bits = this.glyphs[code * kGlyphHeight + y];
      if (bits === 0) {
        this.pixels.fill(background, at, at + kGlyphWidth);
        continue;
      }
      for (let x = 0; x < kGlyphWidth; x++) {
        this.pixels[at + x] = bits & (0x80 >> x) ? foreground : background;
      }
    }
  }

  // Draws the cursor, in its shape, over the cell in `column` of the row
  // image; only where cursorDrawnAt holds.
  drawCursorOn(column, colour) {
    const rows = kCursorRows[this.frame[kCursorShape]];
    const width = kColumns * kGlyphWidth;
    for (let y = rows[0]; y <= rows[1]; y++) {
      const at = y * width + column * kGlyphWidth;
      this.pixels.fill(colour, at, at + kGlyphWidth);
    }
  }

  // Sizes the canvas to the largest whole number of device pixels per font
  // pixel that fits, so every pixel stays sharp and the aspect stays; a
  // window smaller than the screen shrinks it evenly. The screen is centred
  // on whole device pixels.
  resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = this.surround.clientWidth * ratio;
    const height = this.surround.clientHeight * ratio;
    const fit = Math.min(width / this.canvas.width, height / this.canvas.height);
    const scale = fit >= 1 ? Math.floor(fit) : fit;
    const shownWidth = Math.round(this.canvas.width * scale);
    const shownHeight = Math.round(this.canvas.height * scale);
    const style = this.canvas.style;
    style.width = `${shownWidth / ratio}px`;
    style.height = `${shownHeight / ratio}px`;
    style.left = `${Math.floor((width - shownWidth) / 2) / ratio}px`;
    style.top = `${Math.floor((height - shownHeight) / 2) / ratio}px`;
  }
}
