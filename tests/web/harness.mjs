// What the browser tests share: nginx serving the built page,
// one Debian chromium driven by playwright-core, a player that types key
// scripts into the page, and the headless oracle that tells which screens
// the same keys give in the native build.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test as nodeTest } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { chromium } from 'playwright-core';
import { pageLocation, rulesBeside, serve } from '../../web/tools/nginx.mjs';

export const kTop = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const kPageDir = process.env.ANAGRAMOPHONE_PAGE_DIR ?? path.join(kTop, 'build-web/page');
const kOracle = process.env.ANAGRAMOPHONE_ORACLE ?? path.join(kTop, 'build-test/tests/screen_oracle');
export const kChromium = process.env.ANAGRAMOPHONE_CHROMIUM ?? '/usr/lib/chromium/chromium';
// Where the build keeps the program beside the page; an installed page has
// none beside it, and takes the build's from the same source.
export const kProgramDir = process.env.ANAGRAMOPHONE_PROGRAM_DIR ?? path.join(kPageDir, '../program');
// The program's constants as the build recorded them for the page
// (web/page/js/program.js): a page that runs the page's modules from their
// sources defines them as ANAGRAMOPHONE_CONSTANTS first.
export function programConstants() {
  const record = path.join(kProgramDir, 'first_screen.json');
  return JSON.parse(fs.readFileSync(record, 'utf8')).constants;
}

export const kShippedWordList = path.join(kTop, 'data/WORD.LST');
// A browser test that hangs fails after this long instead of holding up the
// run. The limit goes on each test, as Node.js 18's runner takes none on its
// command line.
const kBrowserTestTimeoutMs = 120_000;

// `test` of node:test, with the browser tests' time limit unless the options
// give another: every test file that opens the page takes `test` from here.
export function test(name, optionsOrBody, body) {
  const [options, run] = body ? [optionsOrBody, body] : [{}, optionsOrBody];
  return nodeTest(name, { timeout: kBrowserTestTimeoutMs, ...options }, run);
}

// The page is served by nginx, as a site serves it, under a path of its
// own: every address the page uses must be relative to it.
export const kRules = process.env.ANAGRAMOPHONE_NGINX_RULES ?? rulesBeside(kPageDir);
// With the page installed, the installed site's snippet serves it.
const kSite = process.env.ANAGRAMOPHONE_NGINX_SITE;
export const kPagePath = '/games/anagramophone/';

// The content security policy the built page carries in its meta element.
export function builtPolicy() {
  const html = fs.readFileSync(path.join(kPageDir, 'index.html'), 'utf8');
  return html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/)[1];
}

// Every file under `folder`, as paths relative to it.
export function filesOf(folder, prefix = '') {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesOf(path.join(folder, entry.name), `${prefix}${entry.name}/`) : [`${prefix}${entry.name}`]);
}

// The nginx locations that serve the page in `directory`, and the path of
// the site they serve it at.
export function pageLocations(directory = kPageDir) {
  if (kSite && directory === kPageDir) {
    const [, at] = fs.readFileSync(kSite, 'utf8').match(/^location (\/\S*\/) \{/m);
    return { at, locations: [`include ${kSite};`] };
  }
  return { at: kPagePath, locations: [pageLocation(kPagePath, directory, kRules)] };
}

// Serves the page in `directory`; gives { url, stop() }, `url` the page's.
async function servePage(directory) {
  const { at, locations } = pageLocations(directory);
  const served = await serve([locations]);
  return { url: new URL(at, served.urls[0]).href, stop: served.stop };
}

// A slow link in front of `url`: the page comes in two parts, the second
// `holdMs` after the first, which ends with the body's first script; a
// browser then shows what it has read so far. Everything else passes as it
// comes. Gives { url, stop() }.
function holdPage(url, holdMs) {
  const target = new URL(url);
  const link = http.createServer((request, response) => {
    const headers = { ...request.headers, 'accept-encoding': 'identity' };
    const ahead = http.request({ host: target.hostname, port: target.port, path: request.url, method: request.method, headers });
    ahead.on('response', (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      if (!/^text\/html/.test(answer.headers['content-type'] ?? '')) {
        answer.pipe(response);
        return;
      }
      const parts = [];
      answer.on('data', (part) => parts.push(part));
      answer.on('end', () => {
        const body = Buffer.concat(parts);
        const split = body.indexOf('</script>', body.indexOf('<body>')) + '</script>'.length;
        response.write(body.subarray(0, split));
        setTimeout(() => response.end(body.subarray(split)), holdMs);
      });
    });
    ahead.on('error', () => response.destroy());
    request.pipe(ahead);
  });
  return new Promise((resolve) => link.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${link.address().port}${target.pathname}`,
    stop: () => new Promise((done) => link.close(done)),
  })));
}

// The page in one browser, opened afresh by each test with open().
export class WebGame {
  // `pageDir` is the folder served, `holdPageMs` holds back the end of the
  // page (see serve); `context` adds to the browser context's options (a
  // phone's viewport, touch, reduced motion), `launch` to the browser's
  // (scroll bars shown, as a desktop shows them).
  static async launch({ pageDir = kPageDir, context = {}, holdPageMs = 0, launch = {} } = {}) {
    const game = new WebGame();
    game.servers = [await servePage(pageDir)];
    if (holdPageMs) game.servers.push(await holdPage(game.servers[0].url, holdPageMs));
    game.url = game.servers.at(-1).url;
    game.browser = await chromium.launch({ executablePath: kChromium, ...launch });
    game.page = await game.browser.newPage({ viewport: { width: 800, height: 500 }, deviceScaleFactor: 1, ...context });
    // Uncaught errors, and whatever the page's content security policy
    // refused, which the browser reports on the console.
    game.errors = [];
    game.page.on('pageerror', (error) => game.errors.push(error.message));
    game.page.on('console', (message) => {
      if (/Content Security Policy/i.test(message.text())) game.errors.push(message.text());
    });
    return game;
  }

  async close() {
    await this.browser?.close();
    for (const server of this.servers ?? []) await server.stop();
  }

  // Loads the page, with no game kept from before, and waits until the title
  // waits for a key.
  async open() {
    await this.forgetGame();
    await this.page.goto(this.url);
    await this.idle();
  }

  // Drops the game the page keeps across reloads. From a file beside the
  // page: the page itself writes its game as it goes.
  async forgetGame() {
    await this.page.goto(`${this.url}fonts/README.txt`);
    await this.page.evaluate(() => sessionStorage.clear());
  }

  idle() {
    return this.page.evaluate(() => window.anagramophone.idle());
  }

  // Holds the program's file back from the page until the returned
  // release() is called.
  async holdProgram() {
    let release;
    const arrived = new Promise((resolve) => {
      release = resolve;
    });
    await this.page.route('**/anagramophone.wasm', async (route) => {
      await arrived;
      await route.continue();
    });
    return release;
  }

  // Types `script` (the oracle's notation) with real key events and returns
  // the screen at each '|' and at the end.
  async play(script) {
    const screens = [];
    for (const token of tokens(script)) {
      if (token === '|') {
        screens.push(await this.screen());
      } else {
        // A break overtakes keys still queued, so every earlier key is taken
        // first, as in the oracle.
        if (token.includes('Pause')) await this.idle();
        await this.page.keyboard.press(token);
      }
    }
    screens.push(await this.screen());
    return screens;
  }

  // The screen through the automation interface, in the oracle's form, once
  // the game waits for a key.
  async screen() {
    await this.idle();
    return this.read();
  }

  // The screen as it stands now, whatever the game is doing.
  read() {
    return this.page.evaluate(() => {
      const game = window.anagramophone;
      const colours = [];
      for (let row = 1; row <= 25; row++) {
        let text = '';
        for (let col = 1; col <= 80; col++) {
          const cell = game.cell(row, col);
          text += cell.fg.toString(16) + cell.bg.toString(16) + (cell.blink ? '*' : ' ');
        }
        colours.push(text);
      }
      return { rows: game.rows(), colours, cursor: game.cursor(), ended: game.ended() };
    });
  }
}

// The script's keys in Playwright's names; '|' stays a token of its own.
export function tokens(script) {
  const result = [];
  for (let at = 0; at < script.length; at++) {
    const close = script.indexOf('}', at + 2);
    if (script[at] === '{' && close > 0) {
      result.push(script.slice(at + 1, close));
      at = close;
    } else {
      const character = String.fromCodePoint(script.codePointAt(at));
      result.push(character === ' ' ? 'Space' : character);
      at += character.length - 1;
    }
  }
  return result;
}

// The screens the native game shows for `script`, with `wordList` (a path)
// as its WORD.LST; the border is not part of the automation interface.
export function oracle(script, wordList = kShippedWordList) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-oracle-'));
  try {
    fs.copyFileSync(wordList, path.join(directory, 'WORD.LST'));
    const output = execFileSync(kOracle, [directory, script], { encoding: 'utf8' });
    return output.trim().split('\n').map((line) => {
      const { border, ...screen } = JSON.parse(line);
      return screen;
    });
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// What the native game makes of `bytes` as its WORD.LST (the oracle's
// --word-file): {words (the word list it loads, each a string of one
// character a byte), failure (the run-time error's code, or null),
// fieldCount, wordCount}.
export function wordFileReading(bytes) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-oracle-'));
  try {
    fs.writeFileSync(path.join(directory, 'WORD.LST'), bytes);
    return JSON.parse(execFileSync(kOracle, ['--word-file', directory], { encoding: 'utf8' }));
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// The terminal edition's account of `bytes` as a word list (the program
// built beside the oracle, with --check-words): {status, sentences}.
export function terminalAccount(bytes) {
  const program = path.join(path.dirname(kOracle), '../anagramophone');
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-check-'));
  try {
    const file = path.join(directory, 'list.txt');
    fs.writeFileSync(file, bytes);
    const run = spawnSync(program, ['--check-words', file], { encoding: 'utf8', env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: '' } });
    return { status: run.status, sentences: run.stdout.split('\n').filter(Boolean) };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// Makes the built program and the page's constants ready in this process,
// as the page has them, so that the page's own modules run under Node.js
// with the program; returns the Unicode character of every code, as the
// build recorded them.
export function loadProgramInNode() {
  const program = kProgramDir;
  globalThis.window = globalThis;
  window.anagramophoneCompiling = WebAssembly.compile(fs.readFileSync(path.join(program, 'anagramophone.wasm')));
  vm.runInThisContext(fs.readFileSync(path.join(program, 'anagramophone.js'), 'utf8'));
  globalThis.ANAGRAMOPHONE_CONSTANTS = programConstants();
  return JSON.parse(fs.readFileSync(path.join(program, 'first_screen.json'), 'utf8')).characters;
}

// Asks `game`'s page until `probe` answers truthy; the page may reload meanwhile.
export async function eventually(game, probe, argument) {
  for (let tries = 0; tries < 300; tries++) {
    try {
      const answer = await game.page.evaluate(probe, argument);
      if (answer) return answer;
    } catch {
      // the page was reloading
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the page never answered');
}

// Fills the tab's storage to the last few characters, run in the page by
// page.evaluate: the browser then refuses any write that needs more.
export function fillStorage() {
  for (let size = 1 << 22, n = 0; size > 0;) {
    try {
      sessionStorage.setItem(`filler-${n}`, 'x'.repeat(size));
      n++;
    } catch {
      size >>= 1;
    }
  }
}

const kAxeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds wrong with `page` as it stands, as "rule (impact):
// element" lines; its experimental rules too, among which is the one that a
// name must hold the label a control shows.
export async function axeViolations(page) {
  await page.evaluate(kAxeSource);
  return page.evaluate(async () => {
    const experimental = window.axe.getRules(['experimental']).map((rule) => [rule.ruleId, { enabled: true }]);
    const { violations } = await window.axe.run(document, { rules: Object.fromEntries(experimental) });
    return violations.flatMap((violation) =>
      violation.nodes.map((node) => `${violation.id} (${violation.impact}): ${node.target.join(' ')}`));
  });
}

// One of the layers over the screen (`id`) as `page` shows it: whether it
// shows, its running animations ([keyframes' name, period in ms]), where it
// lies in the screen's font pixels ({x, y, width, height}, from its box and
// the screen's), its canvas's size, and the colours on it (RGBA, as hex;
// 00000000 where it is clear).
export function screenLayer(page, id) {
  return page.evaluate((layerId) => {
    const layer = document.getElementById(layerId);
    const screen = document.getElementById('screen').getBoundingClientRect();
    const box = layer.getBoundingClientRect();
    const xScale = screen.width / 640;
    const yScale = screen.height / 400;
    const style = getComputedStyle(layer);
    const colours = new Set();
    if (layer.width > 0 && layer.height > 0) {
      const pixels = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
      for (let at = 0; at < pixels.length; at += 4) {
        colours.add(Array.from(pixels.subarray(at, at + 4), (value) => value.toString(16).padStart(2, '0')).join(''));
      }
    }
    return {
      shown: style.display !== 'none' && style.opacity === '1',
      animations: layer.getAnimations().filter((animation) => animation.playState === 'running')
        .map((animation) => [animation.animationName, animation.effect.getTiming().duration]),
      area: {
        x: Math.round((box.x - screen.x) / xScale),
        y: Math.round((box.y - screen.y) / yScale),
        width: Math.round(box.width / xScale),
        height: Math.round(box.height / yScale),
      },
      canvas: [layer.width, layer.height],
      colours: [...colours].sort(),
    };
  }, id);
}
