#!/usr/bin/env node
// Names the program: appends to the wasm a custom section that holds the
// SHA-256 digest of its bytes so far, in hex. The page is built with the
// same name (assemble_page.mjs reads it back with programName()) and checks
// the program it compiles against it.
//
//   node name_program.mjs WASM
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { kProgramSection, programNameOf } from '../page/js/program_name.js';

// The name the program in `bytes` carries, or null.
export function programName(bytes) {
  return programNameOf(new WebAssembly.Module(bytes));
}

// `value` as an unsigned LEB128 number, as wasm writes sizes.
function leb128(value) {
  const bytes = [];
  do {
    let byte = value & 0x7f;
    value >>>= 7;
    if (value) byte |= 0x80;
    bytes.push(byte);
  } while (value);
  return bytes;
}

// The program in `bytes` with its name appended.
export function named(bytes) {
  const name = Buffer.from(kProgramSection);
  const digest = Buffer.from(crypto.createHash('sha256').update(bytes).digest('hex'));
  const payload = Buffer.concat([Buffer.from(leb128(name.length)), name, digest]);
  const kCustomSection = 0;
  return Buffer.concat([bytes, Buffer.from([kCustomSection, ...leb128(payload.length)]), payload]);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [wasm] = process.argv.slice(2);
  if (!wasm) {
    console.error('usage: name_program.mjs WASM');
    process.exit(2);
  }
  const bytes = fs.readFileSync(wasm);
  // The linker writes the wasm afresh: one named already is left as it is.
  if (programName(bytes) === null) fs.writeFileSync(wasm, named(bytes));
}
