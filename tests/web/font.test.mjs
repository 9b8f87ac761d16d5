// The page's font has a glyph for every code of the PC character set.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { kTop } from './harness.mjs';

const kGlyphBytes = 16;
// The codes that show as blanks; every other glyph puts some ink down.
const kBlankCodes = [0, 32, 255];

test('the font covers all 256 codes', () => {
  const atlas = fs.readFileSync(path.join(kTop, 'web/page/fonts/unifont-cp437-8x16.bin'));
  assert.equal(atlas.length, 256 * kGlyphBytes);
  const inkless = [];
  for (let code = 0; code < 256; code++) {
    const ink = atlas.subarray(code * kGlyphBytes, (code + 1) * kGlyphBytes).some((row) => row !== 0);
    if (ink === kBlankCodes.includes(code)) inkless.push(code);
  }
  assert.deepEqual(inkless, [], 'codes whose glyph is blank where it should show, or shows where it should be blank');
  // Every visible code has a shape of its own.
  const shapes = new Map();
  for (let code = 0; code < 256; code++) {
    if (kBlankCodes.includes(code)) continue;
    const shape = atlas.subarray(code * kGlyphBytes, (code + 1) * kGlyphBytes).toString('hex');
    assert.equal(shapes.get(shape), undefined, `codes ${shapes.get(shape)} and ${code} look the same`);
    shapes.set(shape, code);
  }
});
