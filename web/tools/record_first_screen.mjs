#!/usr/bin/env node
// Runs the program as the page runs it (its glue, its wasm, the page's own
// side of the host) until it first waits for a key, and writes what it
// showed then as JSON: the frame, in base64, and the Unicode character of
// every code of the character set. The page draws that frame the moment it
// is read, so the title stands on the screen while the page's own copy of
// the program is still on its way; the program then draws the same title
// over it and takes the keys.
//
//   node record_first_screen.mjs GLUE WASM OUTPUT
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const [glue, wasm, output] = process.argv.slice(2);
if (!glue || !wasm || !output) {
  console.error('usage: record_first_screen.mjs GLUE WASM OUTPUT');
  process.exit(2);
}

// The page's run of the program looks for these on the window.
globalThis.window = globalThis;
window.anagramophoneCompiling = WebAssembly.compile(fs.readFileSync(wasm));
vm.runInThisContext(fs.readFileSync(glue, 'utf8'), { filename: glue });

const { GameRun } = await import('../page/js/game_run.js');
const run = await new GameRun({
  wordList: new Uint8Array(0), // the first screen comes before the word list
  onFrame: () => {},
  onSound: () => {},
  onEnd: () => {},
}).start();
await run.idle();
if (run.ended) {
  console.error(`record_first_screen: the program ended (status ${run.status}) before it waited for a key`);
  process.exit(1);
}

const firstScreen = {
  frame: Buffer.from(run.frame).toString('base64'),
  characters: run.unicodeTable().join(''),
};
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, `${JSON.stringify(firstScreen)}\n`);
