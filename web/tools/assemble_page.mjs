#!/usr/bin/env node
// Writes the page as one file, and the web server's rules for serving it: the stylesheet, the program's glue script and
// the page's modules (bundled together with the font they import) go inline
// into index.html, minified. The browser then needs one request for the
// first screen and two more for the game (the wasm, the word list) where
// separate files took fifteen, which a browser asks for six at a time from
// one server.
//
//   node assemble_page.mjs TEMPLATE OUTPUT GLUE FIRST_SCREEN WASM WORD_LIST \
//     SERVER_TEMPLATE SERVER_OUTPUT
//
// TEMPLATE is web/page/index.html. It names its stylesheet with
// <link rel="stylesheet" href="...">, the glue with <script defer src="...">
// and the page's entry module with <script type="module" src="...">. Paths in
// the template are relative to its folder, except the glue's, which is GLUE.
// FIRST_SCREEN is the JSON that record_first_screen.mjs wrote; the modules
// read its constants as ANAGRAMOPHONE_CONSTANTS and the rest as
// ANAGRAMOPHONE_FIRST_SCREEN. WASM and WORD_LIST are the program and the
// shipped word list: with the glue and the page's scripts they make the
// build's name, ANAGRAMOPHONE_BUILD, by which the page tells a game kept by
// another build, which it cannot replay.
//
// The page carries its content security policy in a meta element at the top
// of its head: nothing but the page's own files may load, and of the inline
// scripts and styles only those the page was built with may run, each named
// by the digest of its text. SERVER_TEMPLATE (web/nginx/files.conf.in) is
// the web server's rules for the page's files, written to SERVER_OUTPUT
// with the policy as a header in place of @ANAGRAMOPHONE_POLICY@: the same
// directives, and what a meta element cannot carry, but inline scripts and
// styles allowed in place of the digests. The header thus stays the same
// from build to build, so a site's rules (a package's conffile) need no
// change with a new build, and a new page is never shown under an old
// build's list of digests; the browser holds a page to both policies, so
// the meta element's digests still decide what runs.
//
// The program carries its own name, the digest of its bytes, in a custom
// section (web/tools/name_program.mjs); the page's script is built with it
// as ANAGRAMOPHONE_PROGRAM, so that a page meeting another build's program
// says so.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { programName } from './name_program.mjs';

const kEsbuild = process.env.ESBUILD || 'esbuild';

const [template, output, glue, firstScreen, wasm, wordList, serverTemplate, serverOutput] = process.argv.slice(2);
if (!template || !output || !glue || !firstScreen || !wasm || !wordList || !serverTemplate || !serverOutput) {
  console.error('usage: assemble_page.mjs TEMPLATE OUTPUT GLUE FIRST_SCREEN WASM WORD_LIST SERVER_TEMPLATE SERVER_OUTPUT');
  process.exit(2);
}
const pageFolder = path.dirname(template);

// The digest of everything that decides what the page's game does.
function buildName() {
  const scripts = fs.readdirSync(path.join(pageFolder, 'js')).sort().map((name) => path.join(pageFolder, 'js', name));
  const digest = crypto.createHash('sha256');
  for (const file of [glue, wasm, wordList, firstScreen, ...scripts]) digest.update(fs.readFileSync(file));
  return digest.digest('hex').slice(0, 16);
}

// esbuild's output for `file` with `options`, as text.
function esbuild(file, options) {
  return execFileSync(kEsbuild, [file, '--minify', '--log-level=warning', ...options], {
    encoding: 'utf8',
    maxBuffer: 64 << 20,
  });
}

// Text that may stand inside a <script> or <style> element: nothing in it
// may read as that element's end tag.
function inlinable(text, element) {
  return text.replace(new RegExp(`</(${element})`, 'gi'), '<\\/$1');
}

// Replaces the one tag that `pattern` matches with what `make(match)` gives.
function replaceTag(html, pattern, make) {
  const matches = html.match(new RegExp(pattern.source, 'g')) || [];
  if (matches.length !== 1) throw new Error(`${template}: expected one tag matching ${pattern}, found ${matches.length}`);
  return html.replace(pattern, (...match) => make(match));
}

let html = fs.readFileSync(template, 'utf8');
html = replaceTag(html, /<link rel="stylesheet" href="([^"]+)">/, ([, href]) => {
  const css = esbuild(path.join(pageFolder, href), []).trim();
  return `<style>${inlinable(css, 'style')}</style>`;
});
// Inline, the glue runs where its tag stands, as the page is read.
html = replaceTag(html, /<script defer src="[^"]+"><\/script>/, () => {
  const script = esbuild(glue, []).trim();
  return `<script>${inlinable(script, 'script')}</script>`;
});
html = replaceTag(html, /<script type="module" src="([^"]+)"><\/script>/, ([, src]) => {
  // The page's modules as one classic script, in the order their imports
  // give, which runs where its tag stands, as the page is read (a module
  // would wait for the whole page); the font comes in as base64 text.
  const { constants, ...screen } = JSON.parse(fs.readFileSync(firstScreen, 'utf8'));
  const script = esbuild(path.join(pageFolder, src), [
    '--bundle', '--format=iife', '--loader:.bin=base64',
    `--define:ANAGRAMOPHONE_FIRST_SCREEN=${JSON.stringify(screen)}`,
    `--define:ANAGRAMOPHONE_CONSTANTS=${JSON.stringify(constants)}`,
    `--define:ANAGRAMOPHONE_BUILD="${buildName()}"`,
    `--define:ANAGRAMOPHONE_PROGRAM=${JSON.stringify(programName(fs.readFileSync(wasm)))}`,
  ]).trim();
  return `<script>${inlinable(script, 'script')}</script>`;
});
// The policy, directive by directive; the inline elements' digests join the
// sources of script-src and style-src. Compiling the program is what
// 'wasm-unsafe-eval' allows: it allows no script evaluation. The page asks
// its own folder for the program and the word list (connect), registers its
// service worker from there, and its icons are there too; the favicon is an
// empty data: address, which keeps the browser from asking for one.
const kPolicy = [
  ["default-src", "'none'"],
  ["script-src", "'wasm-unsafe-eval'"],
  ["style-src"],
  ["connect-src", "'self'"],
  ["img-src", "'self'", 'data:'],
  ["manifest-src", "'self'"],
  ["worker-src", "'self'"],
  ["base-uri", "'none'"],
  ["form-action", "'none'"],
];
// What only the header may carry (a browser ignores it in a meta element,
// and says so): only the page's own site may show it in a frame.
const kHeaderPolicy = [
  ["frame-ancestors", "'self'"],
];

// The policy's source for the inline `element`s of `html`: the SHA-256
// digest of each one's text, exactly as it stands between its tags.
function inlineDigests(html, element) {
  const pattern = new RegExp(`<${element}(?:\\s[^>]*)?>([\\s\\S]*?)</${element}>`, 'g');
  return Array.from(html.matchAll(pattern), ([, text]) =>
    `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`);
}

// The policy of `directives`, the sources of script-src and style-src
// completed by `inline(element)`.
function policyOf(directives, inline) {
  const added = { 'script-src': inline('script'), 'style-src': inline('style') };
  return directives.map(([name, ...sources]) => [name, ...sources, ...(added[name] ?? [])].join(' ')).join('; ');
}

const serverRules = fs.readFileSync(serverTemplate, 'utf8')
  .replaceAll('@ANAGRAMOPHONE_POLICY@', policyOf([...kPolicy, ...kHeaderPolicy], () => ["'unsafe-inline'"]));
html = replaceTag(html, /<meta charset="utf-8">/, ([tag]) =>
  `${tag}\n<meta http-equiv="Content-Security-Policy" content="${policyOf(kPolicy, (element) => inlineDigests(html, element))}">`);
for (const [file, text] of [[output, html], [serverOutput, serverRules]]) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}
