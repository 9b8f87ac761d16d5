#!/usr/bin/env node
// Makes the page's font: the 256 glyphs of the PC character set, 8 x 16
// pixels each, taken from GNU Unifont (Debian's xfonts-unifont) by the
// Unicode forms in glyphs/cp437.cpp. Writes 16 bytes per glyph, one per
// pixel row, the leftmost pixel in the top bit; the blank codes stay empty.
//
//   node web/tools/make_font_atlas.mjs [unifont.pcf.gz] > web/page/fonts/unifont-cp437-8x16.bin
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzip, parsePcf } from './pcf_font.mjs';

const kTop = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kFont = process.argv[2] ?? '/usr/share/fonts/X11/misc/unifont.pcf.gz';
const kWidth = 8;
const kHeight = 16;
const kBlankCodes = [0, 32, 255];

// The Unicode form of each code, in the order of the glyph table's rows.
function unicodeForms() {
  const source = fs.readFileSync(path.join(kTop, 'glyphs/cp437.cpp'), 'utf8');
  const forms = [...source.matchAll(/\{0x([0-9A-Fa-f]+), /g)].map((match) => parseInt(match[1], 16));
  if (forms.length !== 256) throw new Error(`expected 256 glyph rows, found ${forms.length}`);
  return forms;
}

const font = parsePcf(await gunzip(new Uint8Array(fs.readFileSync(kFont))), unicodeForms());
if (font.height !== kHeight) throw new Error(`the font's cell is ${font.height} pixels high`);
const missing = font.present.flatMap((present, code) => (present ? [] : [code]));
if (missing.length > 0) throw new Error(`no glyph for codes ${missing.join(', ')}`);

const atlas = Buffer.alloc(256 * kHeight);
for (let code = 0; code < 256; code++) {
  if (kBlankCodes.includes(code)) continue;
  for (let y = 0; y < kHeight; y++) {
    let bits = 0;
    for (let x = 0; x < kWidth; x++) {
      if (font.glyphs[(code * kHeight + y) * font.width + x]) bits |= 0x80 >> x;
    }
    atlas[code * kHeight + y] = bits;
  }
}
process.stdout.write(atlas);
