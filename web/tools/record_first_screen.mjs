#!/usr/bin/env node
// Runs the program as the page runs it (its glue, its wasm, the page's own
// side of the host) until it first waits for a key, and writes what it
// showed then as JSON: the frame, in base64, and the Unicode character of
// every code of the character set. The page draws that frame the moment it
// is read, so the title stands on the screen while the page's own copy of
// the program is still on its way; the program then draws the same title
// over it and takes the keys. With them goes which keys the program's key
// table leaves to the browser, for the keys pressed before the page's own
// copy of the program is ready. Beside them go the program's constants that
// the page's modules need (web/page_constants.h), which they read as
// ANAGRAMOPHONE_CONSTANTS.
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

// The program's constants, from an instance of the program that plays no
// game; the page's modules read them as they load.
async function programConstants() {
  const probe = await globalThis.createAnagramophone({
    noInitialRun: true,
    instantiateWasm: (imports, receiveInstance) => {
      window.anagramophoneCompiling
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receiveInstance(instance));
      return {};
    },
    print: () => {},
    printErr: (text) => console.error(text),
  });
  return JSON.parse(probe.UTF8ToString(probe._web_page_constants()));
}
globalThis.ANAGRAMOPHONE_CONSTANTS = await programConstants();

const { GameRun } = await import('../page/js/game_run.js');
const { kShippedListId } = await import('../page/js/saved_game.js');
const run = await new GameRun({
  // The first screen comes before the word list.
  wordList: () => ({ id: kShippedListId, source: new Uint8Array(0) }),
  onFrame: () => {},
  onSound: () => {},
  onEnd: () => {},
}).start();
await run.idle();
if (run.ended) {
  console.error(`record_first_screen: the program ended (status ${run.status}) before it waited for a key`);
  process.exit(1);
}

const kPrintableAscii = Array.from({ length: 0x7f - 0x20 }, (_, i) => String.fromCharCode(0x20 + i));
// A key that the key table does not name and that types no character:
// every such key has the answer this one has.
const kUnnamedKey = 'Shift';

// Where the key table leaves a key to the browser, as a mask: bit m is set
// when the table keeps the browser's own action for the key under the
// modifier bits m.
function maskLeftToBrowser(key, allModifiers) {
  let mask = 0;
  for (let modifiers = 0; modifiers <= allModifiers; modifiers++) {
    if ((modifiers & ~allModifiers) === 0 && run.mapKey(key, '', modifiers).keepDefault) mask += 2 ** modifiers;
  }
  return mask;
}

// The keys the key table leaves to the browser: {keys: {mask: [key, ...]},
// otherKeys: mask} for every key the table names and every printable ASCII
// character, and for the keys that are neither and type no character.
function keysLeftToBrowser(constants) {
  const allModifiers = Object.values(constants.modifier).reduce((all, bit) => all | bit, 0);
  const keys = {};
  for (const key of [...constants.namedKeys, ...kPrintableAscii]) {
    (keys[maskLeftToBrowser(key, allModifiers)] ??= []).push(key);
  }
  return { keys, otherKeys: maskLeftToBrowser(kUnnamedKey, allModifiers) };
}

const firstScreen = {
  frame: Buffer.from(run.frame).toString('base64'),
  characters: run.unicodeTable().join(''),
  leftToBrowser: keysLeftToBrowser(globalThis.ANAGRAMOPHONE_CONSTANTS),
  constants: globalThis.ANAGRAMOPHONE_CONSTANTS,
};
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, `${JSON.stringify(firstScreen)}\n`);
