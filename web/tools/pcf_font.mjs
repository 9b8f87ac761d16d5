// Reads a bitmap font in the X11 PCF format, as Debian ships its bitmap
// fonts: the glyphs of chosen characters, each placed in the font's cell.
// Only what a font of fixed cells needs is read.

const kPcfMagic = 0x70636601; // "\x01fcp" read little-endian
const kGzipMagic = [0x1f, 0x8b];

// Table types in the table of contents.
const kAccelerators = 1 << 1;
const kMetrics = 1 << 2;
const kBitmaps = 1 << 3;
const kEncodings = 1 << 5;
const kBdfAccelerators = 1 << 8;

// Format bits at the start of each table.
const kCompressedMetrics = 0x100;
const kMostSignificantByteFirst = 1 << 2;
const kMostSignificantBitFirst = 1 << 3;
const kGlyphPadMask = 3;
const kNoGlyph = 0xffff;

// A reader of one table, honouring the byte order its format names.
class TableReader {
  constructor(view, offset) {
    this.view = view;
    this.format = view.getUint32(offset, true);
    this.littleEndian = (this.format & kMostSignificantByteFirst) === 0;
    this.at = offset + 4;
  }
  int32() { const v = this.view.getInt32(this.at, this.littleEndian); this.at += 4; return v; }
  int16() { const v = this.view.getInt16(this.at, this.littleEndian); this.at += 2; return v; }
  uint16() { const v = this.view.getUint16(this.at, this.littleEndian); this.at += 2; return v; }
  uint8() { return this.view.getUint8(this.at++); }
}

function tableOffsets(view) {
  if (view.getUint32(0, true) !== kPcfMagic) throw new Error('not a PCF font');
  const tables = new Map();
  const count = view.getInt32(4, true);
  for (let i = 0; i < count; i++) {
    const entry = 8 + i * 16;
    tables.set(view.getInt32(entry, true), view.getInt32(entry + 12, true));
  }
  return tables;
}

function readMetrics(view, offset) {
  const table = new TableReader(view, offset);
  const metrics = [];
  if (table.format & kCompressedMetrics) {
    const count = table.uint16(); // large fonts overflow a signed count
    for (let i = 0; i < count; i++) {
      const [left, right, width, ascent, descent] = [0, 0, 0, 0, 0].map(() => table.uint8() - 0x80);
      metrics.push({ left, right, width, ascent, descent });
    }
  } else {
    const count = table.int32();
    for (let i = 0; i < count; i++) {
      const [left, right, width, ascent, descent] = [0, 0, 0, 0, 0].map(() => table.int16());
      table.uint16(); // attributes
      metrics.push({ left, right, width, ascent, descent });
    }
  }
  return metrics;
}

function readBitmaps(view, offset) {
  const table = new TableReader(view, offset);
  const count = table.int32();
  const offsets = [];
  for (let i = 0; i < count; i++) offsets.push(table.int32());
  const sizes = [table.int32(), table.int32(), table.int32(), table.int32()];
  const pad = table.format & kGlyphPadMask;
  return {
    data: new Uint8Array(view.buffer, view.byteOffset + table.at, sizes[pad]),
    offsets,
    rowBytesOf: (width) => Math.ceil(width / (8 << pad)) * (1 << pad),
    bitFirst: (table.format & kMostSignificantBitFirst) !== 0,
    byteFirst: !table.littleEndian,
    unitBytes: 1 << ((table.format >> 4) & 3),
  };
}

// The glyph index of each character the font encodes.
function readEncodings(view, offset) {
  const table = new TableReader(view, offset);
  const [firstColumn, lastColumn, firstRow, lastRow] = [table.int16(), table.int16(), table.int16(), table.int16()];
  table.int16(); // the default character
  const indices = new Map();
  for (let row = firstRow; row <= lastRow; row++) {
    for (let column = firstColumn; column <= lastColumn; column++) {
      const index = table.uint16();
      if (index !== kNoGlyph) indices.set(row * 256 + column, index);
    }
  }
  return indices;
}

function readCell(view, tables) {
  const offset = tables.get(kBdfAccelerators) ?? tables.get(kAccelerators);
  const table = new TableReader(view, offset);
  table.at += 8; // flags
  const ascent = table.int32();
  const descent = table.int32();
  table.int32(); // italic correction
  table.int16(); table.int16(); // the smallest bounds: left and right bearing
  const width = table.int16();
  return { width, height: ascent + descent, ascent };
}

// Tells whether pixel `x` of the glyph row starting at `start` is set.
function pixelSet(bitmaps, start, x) {
  let byte = x >> 3;
  if (bitmaps.byteFirst !== bitmaps.bitFirst && bitmaps.unitBytes > 1) {
    // Bytes within each scan unit are swapped against the bit order.
    const unit = bitmaps.unitBytes;
    byte = Math.floor(byte / unit) * unit + (unit - 1 - (byte % unit));
  }
  const bits = bitmaps.data[start + byte];
  const bit = x & 7;
  return ((bitmaps.bitFirst ? bits << bit : bits >> (7 - bit)) & 0x80) !== 0;
}

// Parses PCF `bytes` and takes the glyphs of `characters` (character codes
// in the font's encoding) into {width, height, glyphs, present}: glyph i is
// width * height bytes of 0 or 1, row by row, placed in the font's cell;
// present[i] tells whether the font has a glyph for characters[i].
export function parsePcf(bytes, characters) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = tableOffsets(view);
  const metrics = readMetrics(view, tables.get(kMetrics));
  const bitmaps = readBitmaps(view, tables.get(kBitmaps));
  const encodings = readEncodings(view, tables.get(kEncodings));
  const cell = readCell(view, tables);
  const { width, height } = cell;
  const glyphs = new Uint8Array(characters.length * width * height);
  const present = characters.map((character) => encodings.has(character));
  characters.forEach((character, code) => {
    const index = encodings.get(character);
    if (index === undefined) return;
    const m = metrics[index];
    const glyphWidth = m.right - m.left;
    const rowBytes = bitmaps.rowBytesOf(glyphWidth);
    const top = cell.ascent - m.ascent;
    for (let y = 0; y < m.ascent + m.descent; y++) {
      const cellY = top + y;
      if (cellY < 0 || cellY >= height) continue;
      const start = bitmaps.offsets[index] + y * rowBytes;
      for (let x = 0; x < glyphWidth; x++) {
        const cellX = m.left + x;
        if (cellX < 0 || cellX >= width || !pixelSet(bitmaps, start, x)) continue;
        glyphs[(code * height + cellY) * width + cellX] = 1;
      }
    }
  });
  return { width, height, glyphs, present };
}

// Unpacks gzip data; data that is not gzip comes back as it is.
export async function gunzip(bytes) {
  if (bytes[0] !== kGzipMagic[0] || bytes[1] !== kGzipMagic[1]) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

