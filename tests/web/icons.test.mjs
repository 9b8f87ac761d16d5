// The stored icons are the ones the icon tool draws from the font, so that
// none is edited by hand or left behind when the font or the art changes.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { kTop } from './harness.mjs';

function filesUnder(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(file).map((name) => path.join(entry.name, name)) : [entry.name];
  }).sort();
}

test('the stored icons are what the icon tool draws from the font', () => {
  const drawn = fs.mkdtempSync(path.join(os.tmpdir(), 'icons-'));
  try {
    execFileSync(process.execPath, [path.join(kTop, 'web/tools/make_icons.mjs'), drawn]);
    for (const folder of ['web/page/icons', 'desktop/icons']) {
      const names = filesUnder(path.join(drawn, folder));
      assert.deepEqual(filesUnder(path.join(kTop, folder)), names, `${folder}: the same files`);
      for (const name of names) {
        const stored = fs.readFileSync(path.join(kTop, folder, name));
        assert.ok(stored.equals(fs.readFileSync(path.join(drawn, folder, name))), `${folder}/${name} differs`);
      }
    }
  } finally {
    fs.rmSync(drawn, { recursive: true, force: true });
  }
});
