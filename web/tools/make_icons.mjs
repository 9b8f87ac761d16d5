#!/usr/bin/env node
// Makes the game's icons: the game's double-line letter frame around "A2",
// drawn with the page's own font in the game's colours, scaled by whole
// pixels so the glyphs stay sharp. The page's icons are for a home screen;
// the desktop's, in the hicolor theme's sizes, go with the terminal edition.
//
//   node web/tools/make_icons.mjs [FOLDER]
//   (writes web/page/icons/icon-192.png and icon-512.png, and
//   desktop/icons/hicolor/SIZExSIZE/apps/anagramophone.png, under FOLDER,
//   the top of the repository by default)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const kTop = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kGlyphs = fs.readFileSync(path.join(kTop, 'web/page/fonts/unifont-cp437-8x16.bin'));
const kBlue = [0x00, 0x00, 0xaa];
const kYellow = [0xff, 0xff, 0x55];
const kWhite = [0xff, 0xff, 0xff];
// Six cells by three rows of 8 x 16 pixels: 48 x 48, square.
const kCells = [
  [[201, kYellow], [205, kYellow], [205, kYellow], [205, kYellow], [205, kYellow], [187, kYellow]],
  [[186, kYellow], [32, kWhite], [65, kWhite], [50, kWhite], [32, kWhite], [186, kYellow]],
  [[200, kYellow], [205, kYellow], [205, kYellow], [205, kYellow], [205, kYellow], [188, kYellow]],
];
const kArt = 48;

function pixelAt(x, y) {
  const [code, colour] = kCells[Math.floor(y / 16)][Math.floor(x / 8)];
  return kGlyphs[code * 16 + (y % 16)] & (0x80 >> (x % 8)) ? colour : kBlue;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An opaque RGB PNG of `size` pixels, the art scaled by a whole number and
// centred on the blue.
function icon(size) {
  const scale = Math.floor(size / kArt);
  const margin = Math.floor((size - kArt * scale) / 2);
  const rows = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 3); // filter byte 0, then RGB
    for (let x = 0; x < size; x++) {
      const ax = Math.floor((x - margin) / scale);
      const ay = Math.floor((y - margin) / scale);
      const inside = x >= margin && y >= margin && ax < kArt && ay < kArt;
      Buffer.from(inside ? pixelAt(ax, ay) : kBlue).copy(row, 1 + x * 3);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const output = process.argv[2] ?? kTop;
const pageFolder = path.join(output, 'web/page/icons');
fs.mkdirSync(pageFolder, { recursive: true });
for (const size of [192, 512]) fs.writeFileSync(path.join(pageFolder, `icon-${size}.png`), icon(size));

// 48 is the art's own size; the others are the sizes software centres and
// launchers ask for, each a whole multiple of the art with a blue margin.
for (const size of [48, 64, 128, 256, 512]) {
  const folder = path.join(output, `desktop/icons/hicolor/${size}x${size}/apps`);
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'anagramophone.png'), icon(size));
}
