// The frame the game hands the page at every screen update, as the web
// host lays it out: cells of code and attribute, row by row, then the
// cursor's row, column and shape, the border colour, and the rows that
// changed since the frame before. The layout is the program's (program.js).

import { kAttribute, kCursorShapeNumber, kFrameLayout } from './program.js';

export const kRows = kFrameLayout.rows;
export const kColumns = kFrameLayout.columns;
export const kCellCount = kRows * kColumns;
export const kCellBytes = kFrameLayout.cellBytes;
export const kCursorRow = kFrameLayout.cursorRow;
export const kCursorColumn = kFrameLayout.cursorColumn;
export const kCursorShape = kFrameLayout.cursorShape;
export const kBorder = kFrameLayout.border;
export const kFrameSize = kFrameLayout.size;
// Every row, as a mask of changed rows: bit r - 1 stands for row r.
export const kAllRows = 2 ** kRows - 1;

// The cursor shapes by the number the frame gives: null for hidden.
const kCursorShapes = {
  [kCursorShapeNumber.hidden]: null,
  [kCursorShapeNumber.underline]: 'underline',
  [kCursorShapeNumber.halfBlock]: 'half-block',
};

// A cell's colours and blink, from its attribute byte.
export function foregroundOf(attribute) {
  return attribute & kAttribute.foregroundMask;
}

export function backgroundOf(attribute) {
  return (attribute >> kAttribute.backgroundShift) & kAttribute.backgroundMask;
}

export function blinksIn(attribute) {
  return (attribute & kAttribute.blinkBit) !== 0;
}

// The code and the attribute of the cell at 0-based `index`.
export function codeAt(frame, index) {
  return frame[index * kCellBytes];
}

export function attributeAt(frame, index) {
  return frame[index * kCellBytes + 1];
}

// The cell at 0-based `index`: {code, fg, bg, blink}.
export function cellOf(frame, index) {
  const attribute = attributeAt(frame, index);
  return { code: codeAt(frame, index), fg: foregroundOf(attribute), bg: backgroundOf(attribute), blink: blinksIn(attribute) };
}

// {row, col, visible, shape} with a 1-based row and column.
export function cursorOf(frame) {
  const shape = kCursorShapes[frame[kCursorShape]] ?? null;
  return { row: frame[kCursorRow], col: frame[kCursorColumn], visible: shape !== null, shape };
}

// The rows whose cells differ from the frame before, as a mask; its bytes
// come least significant first.
export function changedRowsOf(frame) {
  let rows = 0;
  for (let byte = kFrameLayout.changedRowsBytes - 1; byte >= 0; byte--) rows = rows * 256 + frame[kFrameLayout.changedRows + byte];
  return rows;
}
