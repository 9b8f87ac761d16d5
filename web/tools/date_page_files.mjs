#!/usr/bin/env node
// Dates each file of the page by its contents: its time is one its bytes'
// digest gives, between 2000 and 2008. A web server tells a changed file by
// its time and size (nginx's validators are made of them), and a package
// gives every file its changelog's time, so two builds of one version would
// otherwise look the same to the server and a changed page, service worker
// or word list of the same size be answered as unchanged. A later time
// than the changelog's would be cut back to it when the package is built;
// these come before any.
//
//   node date_page_files.mjs FOLDER           dates every file under FOLDER
//   node date_page_files.mjs --check FOLDER   fails unless each is so dated
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kEarliest = Date.UTC(2000, 0, 1) / 1000;
// Seconds after kEarliest, from this many bits of the digest: some eight years.
const kDigestBits = 28;

// The time, in seconds since the epoch, that the file `file` is dated.
export function contentTime(file) {
  const digest = crypto.createHash('sha256').update(fs.readFileSync(file)).digest();
  return kEarliest + (digest.readUInt32BE(0) >>> (32 - kDigestBits));
}

// Every file under `folder`, as paths.
function filesUnder(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const at = path.join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(at) : [at];
  });
}

export function datePageFiles(folder) {
  for (const file of filesUnder(folder)) {
    const time = contentTime(file);
    fs.utimesSync(file, time, time);
  }
}

// The files under `folder` not dated by their contents.
export function undatedFiles(folder) {
  return filesUnder(folder).filter((file) => Math.floor(fs.statSync(file).mtimeMs / 1000) !== contentTime(file));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const check = process.argv[2] === '--check';
  const [folder, ...rest] = process.argv.slice(check ? 3 : 2);
  if (!folder || rest.length > 0) {
    console.error('usage: date_page_files.mjs [--check] FOLDER');
    process.exit(2);
  }
  if (!check) {
    datePageFiles(folder);
  } else {
    const undated = undatedFiles(folder);
    for (const file of undated) console.error(`${file}: not dated by its contents`);
    process.exitCode = undated.length > 0 ? 1 : 0;
  }
}
