// Draws the game's frames on a canvas: each cell's glyph from the page's
// font in the 16 colours of the PC palette, blinking cells, the cursor in
// its shape, and the border colour around the screen. It repaints only
// what changed, in the next animation frame. Its work for a frame is the
// rows the frame marks as changed: a typed key costs a row.
//
// What blinks is drawn once on two small layers over the canvas, which the
// stylesheet's animations turn on and off at the PC's rates: the cursor's,
// as large as the cursor, and one that covers the blinking cells with their
// background, as large as the rectangle around them. The browser's
// compositor runs those animations, so a waiting screen costs the page no
// work even while its cursor blinks, and each turn of a layer costs the
// compositor and the memory what the layer's size costs, not the screen's.
// While the page is hidden nothing blinks. With the system's "reduce
// motion" set, the stylesheet shows both steadily: the cursor, and blinking
// text.

import {
  attributeAt, backgroundOf, blinksIn, changedRowsOf, codeAt, foregroundOf, kAllRows, kBorder, kCellBytes, kCellCount,
  kColumns, kCursorColumn, kCursorRow, kCursorShape, kFrameSize, kRows,
} from './frame.js';
import { kCursorShapeNumber, kPalette } from './program.js';

const kGlyphWidth = 8;
const kGlyphHeight = 16;
// The pixel rows of each cursor shape, counted from the top of the cell.
const kCursorRows = { [kCursorShapeNumber.underline]: [14, 15], [kCursorShapeNumber.halfBlock]: [8, 15] };
// The layers' ids, which the stylesheet animates.
const kBlinkLayerId = 'screen-blink';
const kCursorLayerId = 'screen-cursor';
// The class of the screen's surroundings while the page is hidden, which
// stops the stylesheet's animations.
const kPageHiddenClass = 'page-hidden';

// Whole device pixels per font pixel are used when they fill at least this
// much of what a scale by any number would.
const kWholePixelsFill = 0.9;
// The browser lays out lengths in steps of this many CSS pixels: a length
// between them is rounded, and a screen at whole device pixels per font
// pixel would then be shown a device pixel larger or smaller.
const kLayoutStep = 1 / 64;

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

// A canvas over a rectangle of the screen and no larger: it holds that
// rectangle in font pixels, as the screen's canvas holds the screen, and
// lies where the screen shows it, its edges on the nearest device pixels.
class ScreenLayer {
  constructor(id, screen) {
    this.canvas = document.createElement('canvas');
    this.canvas.id = id;
    this.canvas.className = 'screen-layer';
    this.canvas.setAttribute('aria-hidden', 'true');
    this.clear();
    screen.after(this.canvas);
    this.context = this.canvas.getContext('2d');
  }

  // Hides the layer and lets go of its pixels.
  clear() {
    this.canvas.hidden = true;
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.area = null; // {x, y, width, height} of the screen held, in font pixels
  }

  // Makes the layer hold the screen's rectangle `rect` ({x, y, width,
  // height} in font pixels), cleared, and shows it where `shown` says the
  // screen is shown; returns its context, which draws in the screen's font
  // pixels.
  cover(rect, shown) {
    this.area = rect;
    this.canvas.width = rect.width;
    this.canvas.height = rect.height;
    this.context.setTransform(1, 0, 0, 1, -rect.x, -rect.y);
    this.place(shown);
    this.canvas.hidden = false;
    return this.context;
  }

  // Lays the layer on the screen as `shown` ({left, top, xScale, yScale,
  // rendering}: the screen's corner, CSS pixels per font pixel, and how the
  // browser scales its pixels) shows it.
  place(shown) {
    if (!this.area || !shown) return;
    const { style } = this.canvas;
    style.imageRendering = shown.rendering;
    style.left = `${shown.left + this.area.x * shown.xScale}px`;
    style.top = `${shown.top + this.area.y * shown.yScale}px`;
    style.width = `${this.area.width * shown.xScale}px`;
    style.height = `${this.area.height * shown.yScale}px`;
  }
}

export class Display {
  // `canvas` shows the cells; `surround` is the element around it that
  // takes the border colour; `glyphs` is the font, 16 bytes per code.
  constructor(canvas, surround, glyphs) {
    this.canvas = canvas;
    this.surround = surround;
    this.glyphs = glyphs;
    // The cells are drawn at one pixel per font pixel; the browser scales
    // the canvas to the size it is shown at.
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
    this.border = -1;
    this.paintRequested = false;
    this.blinkLayer = new ScreenLayer(kBlinkLayerId, canvas);
    this.cursorLayer = new ScreenLayer(kCursorLayerId, canvas);
    this.blinkDrawnRows = 0; // the rows with something on the blink layer
    this.cursorShownAt = ''; // where and how the cursor layer shows it
    this.cursorHidden = false;
    this.shown = null; // where and how the screen is shown (see resize)
    document.addEventListener('visibilitychange', () => this.followVisibility());
    this.followVisibility();
    // Also sizes the screen at the first layout, without forcing one now.
    new ResizeObserver(() => this.resize()).observe(surround);
    // Zooming changes the device pixel ratio, and fires resize.
    window.addEventListener('resize', () => this.resize());
    this.followPixelRatio();
  }

  // Sizes the screen again whenever the device pixel ratio changes, as when
  // the window moves to another monitor, which fires no resize.
  followPixelRatio() {
    const ratio = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratio.addEventListener('change', () => {
      this.resize();
      this.followPixelRatio();
    }, { once: true });
  }

  // Stops what blinks while the page is hidden: nobody sees it, and a
  // running animation has the browser make frames.
  followVisibility() {
    this.surround.classList.toggle(kPageHiddenClass, document.visibilityState === 'hidden');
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
        const at = i * kCellBytes;
        if (old[at] !== frame[at] || old[at + 1] !== frame[at + 1]) this.markCell(i);
        if (blinksIn(attributeAt(frame, i))) blinks = true;
      }
      this.blinkRows = blinks ? this.blinkRows | (1 << row) : this.blinkRows & ~(1 << row);
    }
    this.frame.set(frame);
    if (frame[kBorder] !== this.border) {
      this.border = frame[kBorder];
      this.surround.style.backgroundColor = kPaletteCss[this.border % kPaletteCss.length];
    }
    this.requestPaint();
  }

  markCell(index) {
    this.dirty[index] = 1;
    this.dirtyRows |= 1 << Math.floor(index / kColumns);
  }

  // Shows the cursor as the frame has it, or (`hidden`) not at all: a screen
  // whose program has ended waits for no key.
  hideCursor(hidden) {
    this.cursorHidden = hidden;
    this.requestPaint();
  }

  requestPaint() {
    if (this.paintRequested || (this.dirtyRows === 0 && this.cursorShownAt === this.cursorPlace())) return;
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
    this.paintCursor();
    this.paintRows(dirtyRows);
    if (dirtyRows & (this.blinkRows | this.blinkDrawnRows)) this.paintBlinkLayer();
  }

  paintRows(dirtyRows) {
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

  // Covers each blinking cell with its background on the blink layer, which
  // is made as large as the rectangle around them.
  paintBlinkLayer() {
    this.blinkDrawnRows = this.blinkRows;
    const cells = [];
    for (let row = 0; row < kRows; row++) {
      if (!(this.blinkRows & (1 << row))) continue;
      for (let column = 0; column < kColumns; column++) {
        const attribute = attributeAt(this.frame, row * kColumns + column);
        if (blinksIn(attribute)) cells.push({ row, column, colour: backgroundOf(attribute) });
      }
    }
    if (cells.length === 0) {
      this.blinkLayer.clear();
      return;
    }
    const rows = cells.map(({ row }) => row);
    const columns = cells.map(({ column }) => column);
    const left = Math.min(...columns);
    const top = Math.min(...rows);
    const rect = {
      x: left * kGlyphWidth,
      y: top * kGlyphHeight,
      width: (Math.max(...columns) - left + 1) * kGlyphWidth,
      height: (Math.max(...rows) - top + 1) * kGlyphHeight,
    };
    const context = this.blinkLayer.cover(rect, this.shown);
    for (const { row, column, colour } of cells) {
      context.fillStyle = kPaletteCss[colour];
      context.fillRect(column * kGlyphWidth, row * kGlyphHeight, kGlyphWidth, kGlyphHeight);
    }
  }

  // Whether the cursor shows: the game shows it just while a line is typed.
  cursorShown() {
    return this.cursorPlace() !== '';
  }

  // Where the cursor shows, in its shape and colour, as a key: empty when
  // it is hidden.
  cursorPlace() {
    const row = this.frame[kCursorRow];
    const column = this.frame[kCursorColumn];
    const shape = this.frame[kCursorShape];
    if (this.cursorHidden || kCursorRows[shape] === undefined || row < 1 || row > kRows || column < 1 || column > kColumns) return '';
    const attribute = attributeAt(this.frame, (row - 1) * kColumns + column - 1);
    return `${row},${column},${shape},${foregroundOf(attribute)}`;
  }

  // Draws the cursor on its layer, which is made as large as the cursor,
  // when it moved or changed, and shows it from the start of its blink: a
  // moved cursor shows at once.
  paintCursor() {
    const place = this.cursorPlace();
    if (place === this.cursorShownAt) return;
    this.cursorShownAt = place;
    if (place === '') {
      this.cursorLayer.clear();
      return;
    }
    const [row, column, shape, colour] = place.split(',').map(Number);
    const [top, bottom] = kCursorRows[shape];
    const rect = { x: (column - 1) * kGlyphWidth, y: (row - 1) * kGlyphHeight + top, width: kGlyphWidth, height: bottom - top + 1 };
    const context = this.cursorLayer.cover(rect, this.shown);
    context.fillStyle = kPaletteCss[colour];
    context.fillRect(rect.x, rect.y, rect.width, rect.height);
    for (const animation of this.cursorLayer.canvas.getAnimations()) animation.currentTime = 0;
  }

  // The palette index of the colour the cell shows alone, when it can be
  // filled on the canvas (it shows only its background), or -1.
  fillColour(row, column) {
    return this.backgroundOnly(row, column);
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

  // Draws the cells `left` to `right` of `row` into the row image. A run of
  // cells that show only their background (a blank glyph) is filled at
  // once, one pixel row at a time: most of a screen is blank.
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
  }

  // The palette index of the cell's background when the cell shows nothing
  // else (a blank glyph), or -1.
  backgroundOnly(row, column) {
    const index = row * kColumns + column;
    const attribute = attributeAt(this.frame, index);
    return this.isBlank(codeAt(this.frame, index)) ? backgroundOf(attribute) : -1;
  }

  isBlank(code) {
    this.blankGlyphs[code] ??=
      this.glyphs.subarray(code * kGlyphHeight, (code + 1) * kGlyphHeight).every((bits) => bits === 0);
    return this.blankGlyphs[code];
  }

  // Draws the cell's glyph into the row image.
  drawCell(row, column) {
    const index = row * kColumns + column;
    const code = codeAt(this.frame, index);
    const attribute = attributeAt(this.frame, index);
    const foreground = this.colours[foregroundOf(attribute)];
    const background = this.colours[backgroundOf(attribute)];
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

  // Sizes the screen to fill the room it has, keeping its aspect. Whole
  // device pixels per font pixel keep every pixel sharp, and are used where
  // they fill the room nearly as well; there the browser shows each font
  // pixel as a square of device pixels, where the screen's place and size
  // can be laid out exactly, and elsewhere smooths them, so that each stroke
  // keeps one width. The canvases hold the screen at one pixel
  // per font pixel whatever the size it is shown at: a canvas's pixels are
  // held several times over by the browser, which at the screen's shown size
  // would come to tens of megabytes. The screen is centred on whole device
  // pixels.
  resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = this.surround.clientWidth * ratio;
    const height = this.surround.clientHeight * ratio;
    const fit = Math.min(width / this.canvas.width, height / this.canvas.height);
    const whole = Math.floor(fit);
    const scale = whole >= 1 && whole >= kWholePixelsFill * fit ? whole : fit;
    const shownWidth = Math.round(this.canvas.width * scale);
    const shownHeight = Math.round(this.canvas.height * scale);
    const left = Math.floor((width - shownWidth) / 2) / ratio;
    const top = Math.floor((height - shownHeight) / 2) / ratio;
    const exact = [left, top, shownWidth / ratio, shownHeight / ratio].every((length) => Number.isInteger(length / kLayoutStep));
    this.shown = {
      left,
      top,
      xScale: shownWidth / ratio / this.canvas.width,
      yScale: shownHeight / ratio / this.canvas.height,
      rendering: scale === whole && exact ? 'pixelated' : 'auto',
    };
    const { style } = this.canvas;
    style.width = `${shownWidth / ratio}px`;
    style.height = `${shownHeight / ratio}px`;
    style.left = `${this.shown.left}px`;
    style.top = `${this.shown.top}px`;
    style.imageRendering = this.shown.rendering;
    // The layers over the screen lie exactly on their part of it.
    for (const layer of [this.blinkLayer, this.cursorLayer]) layer.place(this.shown);
  }
}
