// The hosted site as a club's or a school's meets it: a new build unpacked
// under a running nginx (the same version, the same file times and sizes),
// an administrator's rules kept from an older build, an upload caught half
// way or mixing two builds, two copies of the game at two paths of one
// site, and a server that sends no headers at all. A returning player is
// never left with a page that does not play.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { WebGame, eventually, filesOf, kChromium, kPageDir, kPagePath, kProgramDir, kRules, kShippedWordList, kTop, oracle, test }
  from './harness.mjs';
import { pageLocation, serve } from '../../web/tools/nginx.mjs';
import { datePageFiles } from '../../web/tools/date_page_files.mjs';
import { listText, madeWords } from './made_lists.mjs';

let scratch;
let browser;
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-site-'));
  browser = await chromium.launch({ executablePath: kChromium });
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

let made = 0;
const scratchPath = (name) => path.join(scratch, `${name}-${++made}`);

// What tells the second build from the first: one letter of a text in the
// page's scripts, which keeps every file's size.
const kFirstText = 'Offline play is off in this browser';
const kSecondText = 'Offline play is OFF in this browser';

// Writes a build of the page into a new folder, as the build writes it:
// the page assembled from the page's sources (with `text` in place of
// kFirstText), the program and the files beside it, and its service worker;
// then, as the site's package does, every file given the one time of the
// changelog and dated by its contents. Gives the folder and the server's
// rules written with it.
function build(text = kFirstText) {
  // The page's sources, beside what they import from outside their folder.
  const web = scratchPath('web');
  const sources = path.join(web, 'page');
  fs.cpSync(path.join(kTop, 'web/page'), sources, { recursive: true });
  for (const beside of fs.readdirSync(path.join(kTop, 'web'))) {
    if (beside !== 'page') fs.symlinkSync(path.join(kTop, 'web', beside), path.join(web, beside));
  }
  const offline = path.join(sources, 'js/offline.js');
  const script = fs.readFileSync(offline, 'utf8');
  assert.ok(script.includes(kFirstText), 'the text that tells the builds apart is in the page');
  fs.writeFileSync(offline, script.replace(kFirstText, text));
  const folder = scratchPath('build');
  for (const file of filesOf(kPageDir).filter((name) => !['index.html', 'sw.js'].includes(name))) {
    const from = file === 'anagramophone.wasm' ? path.join(kProgramDir, file) : path.join(kPageDir, file);
    fs.mkdirSync(path.dirname(path.join(folder, file)), { recursive: true });
    fs.copyFileSync(from, path.join(folder, file));
  }
  const rules = `${folder}.conf`;
  execFileSync('node', [path.join(kTop, 'web/tools/assemble_page.mjs'), path.join(sources, 'index.html'),
    path.join(folder, 'index.html'), path.join(kProgramDir, 'anagramophone.js'), path.join(kProgramDir, 'first_screen.json'),
    path.join(kProgramDir, 'anagramophone.wasm'), kShippedWordList, path.join(kTop, 'web/nginx/files.conf.in'), rules]);
  const files = filesOf(folder).sort();
  execFileSync('cmake', [`-DPAGE_DIR=${folder}`, `-DPAGE_FILES=${files.join(',')}`,
    `-DTEMPLATE=${path.join(kTop, 'web/service_worker.js.in')}`,
    `-DOUTPUT=${path.join(folder, 'sw.js')}`, '-P', path.join(kTop, 'web/service_worker.cmake')]);
  const changelogTime = new Date('2026-12-16T12:00:00Z');
  for (const file of filesOf(folder)) fs.utimesSync(path.join(folder, file), changelogTime, changelogTime);
  datePageFiles(folder);
  return { folder, rules: fs.readFileSync(rules, 'utf8') };
}

// Puts the build in `from` in the place of what `folder` holds, as a
// package's upgrade does, with the times it carries.
function unpack(from, folder) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.cpSync(from, folder, { recursive: true, preserveTimestamps: true });
}

// One GET of `url` on a connection of its own (nginx closes the ones it had
// when it reads its rules again): { status, headers }.
function head(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { agent: false }, (response) => {
      response.resume();
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers }));
    }).on('error', reject);
  });
}

// A tab of `context` on the page at `url`, as a WebGame, with the page's
// errors and refusals; every tab of the context tells in `workerSettled`
// how the worker its page registered ended up: 'activated', 'redundant'
// (its install failed) or 'refused'.
async function openTab(context, url) {
  const game = new WebGame();
  game.url = url;
  game.page = await context.newPage();
  game.errors = [];
  game.page.on('pageerror', (error) => game.errors.push(error.message));
  game.page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) game.errors.push(message.text());
  });
  await game.page.goto(url);
  return game;
}

async function newContext() {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    if (!('serviceWorker' in navigator)) return;
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    window.workerSettled = new Promise((resolve) => {
      navigator.serviceWorker.register = async (...rest) => {
        try {
          const registration = await register(...rest);
          const worker = registration.installing ?? registration.waiting ?? registration.active;
          await new Promise((done) => {
            const check = () => ['activated', 'redundant'].includes(worker.state) && done();
            worker.addEventListener('statechange', check);
            check();
          });
          resolve(worker.state);
          return registration;
        } catch (error) {
          resolve('refused');
          throw error;
        }
      };
    });
  });
  return context;
}

// Waits until the page in `game` runs the build its worker keeps, no newer
// one on its way (a new build's worker that takes over reloads the page),
// and tells whether that is the second build.
async function settledBuild(game) {
  return (await eventually(game, async (second) => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return null;
    await registration.update().catch(() => {});
    const coming = registration.installing ?? registration.waiting;
    if (coming) {
      await new Promise((done) => {
        const check = () => ['activated', 'redundant'].includes(coming.state) && done();
        coming.addEventListener('statechange', check);
        check();
      });
      // A worker that takes over reloads the page, unless a game is in play there.
      if (coming.state === 'activated') return null;
    }
    if (navigator.serviceWorker.controller?.scriptURL !== registration.active?.scriptURL) return null;
    return { second: [...document.scripts].some((script) => script.text.includes(second)) };
  }, kSecondText)).second;
}

// The page in `game` plays: opened with no game kept (unless `forget` is
// false), the program's title waits for a key, and a key brings the
// instructions.
async function checkPlays(game, what, { forget = true } = {}) {
  if (forget) {
    await game.forgetGame();
    await game.page.goto(game.url);
  }
  const [title, instructions] = oracle('|x');
  assert.deepEqual((await game.screen()).rows, title.rows, `${what}: the title`);
  await game.page.keyboard.press('x');
  assert.deepEqual((await game.screen()).rows, instructions.rows, `${what}: the instructions`);
  assert.deepEqual(game.errors, [], what);
}

// The names of the browser's caches, and for each the paths of the pages it holds.
const cachedPages = (game) => game.page.evaluate(async () => Object.fromEntries(await Promise.all(
  (await caches.keys()).map(async (name) => [name, (await (await caches.open(name)).keys())
    .map((request) => new URL(request.url).pathname).filter((pathname) => pathname.endsWith('/'))]))));

// The header's policy in `rules` changed by `change(policy)`.
const withPolicy = (rules, change) =>
  rules.replace(/add_header Content-Security-Policy "([^"]*)"/, (_, policy) => `add_header Content-Security-Policy "${change(policy)}"`);

// The site's rules with the policy header an older build wrote: the page's
// own policy, naming its scripts by digest (and `more` beside them), as an
// administrator who kept an edited copy of them has.
function rulesNamingDigests(rules, page, more = '') {
  const html = fs.readFileSync(path.join(page, 'index.html'), 'utf8');
  const [, policy] = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/);
  return withPolicy(rules, () => `${policy.replace("'wasm-unsafe-eval'", `'wasm-unsafe-eval'${more}`)}; frame-ancestors 'self'`);
}

// The rules nginx has when the new build is unpacked, and which build a
// returning player gets until nginx reads the site's own rules again. The
// first build's first visit is under the site's rules, which nginx reads
// again with the row's at the upgrade (`reload`), or has from the start.
const kUpgrades = [
  { how: "the site's rules as the package writes them", rules: (rules) => rules, beforeReload: 'second' },
  {
    how: "an administrator's rules kept from a build whose header named its digests",
    rules: rulesNamingDigests, reload: true, beforeReload: 'first',
  },
  {
    how: "kept rules that name the old digests and allow inline scripts, which a browser then ignores",
    rules: (rules, page) => rulesNamingDigests(rules, page, " 'unsafe-inline'"), reload: true, beforeReload: 'first',
  },
  {
    how: 'rules that let no program compile',
    rules: (rules) => withPolicy(rules, (policy) => policy.replace(" 'wasm-unsafe-eval'", '')), reload: true, beforeReload: 'first',
  },
  {
    how: 'rules that send the page as text',
    rules: (rules) => rules.replace(/text\/html html;/, 'text/plain html;'), reload: true, beforeReload: 'first',
  },
];

test('an upgrade under a running nginx: a returning player gets a page that plays, then the new build', async () => {
  const first = build();
  const second = build(kSecondText);
  // The rules are the same for every build, and the ones in use here.
  assert.equal(second.rules, first.rules, 'the rules change with the build');
  assert.equal(first.rules, fs.readFileSync(kRules, 'utf8'));
  for (const file of filesOf(first.folder)) {
    assert.equal(fs.statSync(path.join(second.folder, file)).size, fs.statSync(path.join(first.folder, file)).size, file);
  }
  for (const { how, rules: rulesAtUpgrade, reload, beforeReload } of kUpgrades) {
    const site = scratchPath('site');
    unpack(first.folder, site);
    const rules = `${site}.conf`;
    const upgradeRules = rulesAtUpgrade(first.rules, first.folder);
    fs.writeFileSync(rules, reload ? first.rules : upgradeRules);
    const server = await serve([[pageLocation(kPagePath, site, rules)]]);
    const url = new URL(kPagePath, server.urls[0]).href;
    const context = await newContext();
    // nginx reads `text` as its rules, and has done once it answers the page
    // with their policy and type.
    const readRules = async (text) => {
      fs.writeFileSync(rules, text);
      await server.reload();
      const policy = /Content-Security-Policy "([^"]+)"/.exec(text)[1];
      const type = /(\S+) html;/.exec(text)[1];
      for (let tries = 0; ; tries++) {
        const { headers } = await head(url);
        if (headers['content-security-policy'] === policy && headers['content-type'] === type) break;
        if (tries > 100) throw new Error(`${how}: nginx did not read its rules again`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    };
    try {
      const visit = await openTab(context, url);
      assert.equal(await visit.page.evaluate(() => window.workerSettled), 'activated', how);
      assert.equal(await settledBuild(visit), false, how);
      await checkPlays(visit, `${how}: the first visit`);
      await visit.forgetGame();
      const validators = {};
      for (const file of ['', 'sw.js', 'anagramophone.wasm']) validators[file] = (await head(url + file)).headers.etag;

      if (reload) await readRules(upgradeRules);
      unpack(second.folder, site);
      // A changed file never looks unchanged; an unchanged one does.
      for (const [file, etag] of Object.entries(validators)) {
        const now = (await head(url + file)).headers.etag;
        if (file === 'anagramophone.wasm') assert.equal(now, etag, `${how}: ${file}`);
        else assert.notEqual(now, etag, `${how}: ${file || 'the page'}`);
      }
      // Two visits and a new tab, before nginx reads its rules again.
      for (const at of ['a return', 'a second return', 'a new tab']) {
        const tab = at === 'a new tab' ? await openTab(context, url) : visit;
        if (tab === visit) await visit.page.goto(url);
        assert.equal(await settledBuild(tab), beforeReload === 'second', `${how}: ${at}`);
        await checkPlays(tab, `${how}: ${at}`);
        await tab.forgetGame();
        if (tab !== visit) await tab.page.close();
      }

      await readRules(first.rules);
      const later = await openTab(context, url);
      assert.equal(await settledBuild(later), true, `${how}: after nginx reads its rules again`);
      await checkPlays(later, `${how}: after nginx reads its rules again`);
      assert.deepEqual(Object.values(await cachedPages(later)), [[kPagePath]], `${how}: one cache, the new build's`);
    } finally {
      await context.close();
      await server.stop();
    }
  }
});

// Programs that an upload may leave for a while: each of the same size as
// the whole one, so that only its bytes tell.
const kDamagedPrograms = [
  {
    what: 'a program written half way',
    damage: (bytes) => Buffer.concat([bytes.subarray(0, bytes.length / 2), Buffer.alloc(bytes.length - bytes.length / 2)]),
    says: /Its program arrived damaged/,
  },
  {
    what: "another build's program",
    // The same program under another name: the last letter of its digest changed.
    damage: (bytes) => Buffer.concat([bytes.subarray(0, -1), Buffer.from(bytes.at(-1) === 0x30 ? '1' : '0')]),
    says: /two different builds/,
  },
];

test('a program damaged or of another build is never kept, and trying again once it is whole plays', async () => {
  const whole = build();
  const program = path.join(whole.folder, 'anagramophone.wasm');
  const bytes = fs.readFileSync(program);
  const { mtime } = fs.statSync(program);
  for (const { what, damage, says } of kDamagedPrograms) {
    const site = scratchPath('site');
    unpack(whole.folder, site);
    const served = path.join(site, 'anagramophone.wasm');
    // The same time and size as the whole one: only past the browser's cache
    // does the whole one come.
    const putProgram = (contents) => {
      fs.writeFileSync(served, contents);
      fs.utimesSync(served, mtime, mtime);
    };
    putProgram(damage(bytes));
    const server = await serve([[pageLocation(kPagePath, site, kRules)]]);
    const url = new URL(kPagePath, server.urls[0]).href;
    const context = await newContext();
    try {
      const visit = await openTab(context, url);
      await visit.page.locator('#load-failure').waitFor();
      assert.match(await visit.page.textContent('#load-failure-reason'), says, what);
      assert.equal(await visit.page.evaluate(() => window.workerSettled), 'redundant', `${what}: the worker took it`);
      assert.deepEqual(await cachedPages(visit), {}, `${what}: kept`);

      putProgram(bytes);
      await visit.page.click('#retry-button');
      // Where the page may be what is stale, trying again loads it again.
      await eventually(visit, () => window.anagramophone.idle().then(() => true));
      await checkPlays(visit, `${what}: tried again`, { forget: false });
      const later = await openTab(context, url);
      assert.equal(await settledBuild(later), false, what);
      assert.deepEqual(Object.values(await cachedPages(later)), [[kPagePath]], what);
      const kept = await later.page.evaluate(async () => {
        const [name] = await caches.keys();
        const response = await (await caches.open(name)).match('anagramophone.wasm');
        return Array.from(new Uint8Array(await response.arrayBuffer()));
      });
      assert.ok(Buffer.from(kept).equals(bytes), `${what}: the kept program is not the whole one`);
      await context.setOffline(true);
      const offline = await openTab(context, url);
      await checkPlays(offline, `${what}: offline`);
    } finally {
      await context.close();
      await server.stop();
    }
  }
});

test('two copies at two paths of one site keep their own offline copies and their own games', async () => {
  const first = build();
  const second = build(kSecondText);
  const [a, b] = [scratchPath('a'), scratchPath('b')];
  unpack(first.folder, a);
  unpack(first.folder, b);
  const server = await serve([[pageLocation('/a/', a, kRules), pageLocation('/b/', b, kRules)]]);
  const [urlA, urlB] = ['/a/', '/b/'].map((at) => new URL(at, server.urls[0]).href);
  const context = await newContext();
  try {
    const game = await openTab(context, urlA);
    await settledBuild(game);
    // A list chosen at /a/ for its next game, which /b/ must leave alone.
    const list = path.join(scratch, 'CLUB.LST');
    fs.writeFileSync(list, listText(madeWords(350, 'AB')));
    await game.page.setInputFiles('#word-file', list);
    const [atA] = await game.play('x pa');
    game.url = urlB;
    await game.page.goto(urlB);
    await settledBuild(game);
    const [title, atB] = await game.play('|x ca');
    assert.deepEqual(title, oracle('').at(0), "the copy at /b/ came back to /a/'s game");
    const copies = await cachedPages(game);
    assert.deepEqual(Object.values(copies).sort(), [['/a/'], ['/b/']], 'each copy keeps its own cache');

    for (const [url, screen] of [[urlA, atA], [urlB, atB], [urlA, atA]]) {
      await game.page.goto(url);
      assert.deepEqual(await game.screen(), screen, url);
      assert.equal(await game.page.textContent('#restored-note'), 'Your game was restored', url);
      assert.equal(await game.page.textContent('#word-list-name'), url === urlA ? 'Word list: CLUB.LST' : 'Shipped word list', url);
    }

    unpack(second.folder, b);
    // The game kept at /b/ stays while the new build takes over; the next
    // visit runs it.
    await game.page.goto(urlB);
    await settledBuild(game);
    await game.page.reload();
    assert.equal(await settledBuild(game), true);
    const [nameA] = Object.keys(copies).filter((name) => copies[name][0] === '/a/');
    const upgraded = await cachedPages(game);
    assert.deepEqual(upgraded[nameA], ['/a/'], "/b/'s new build removed /a/'s cache");
    assert.equal(Object.keys(upgraded).length, 2);

    await context.setOffline(true);
    await game.page.goto(urlA);
    assert.deepEqual(await game.screen(), atA, '/a/ offline');
  } finally {
    await context.close();
    await server.stop();
  }
});

test('over plain HTTP the game plays, and the page says offline play is off there', async () => {
  const server = await serve([[pageLocation(kPagePath, kPageDir, kRules)]]);
  // A site's own name, not this machine's loopback: no secure origin.
  const port = new URL(server.urls[0]).port;
  const insecure = await chromium.launch({ executablePath: kChromium, args: ['--host-resolver-rules=MAP club.example 127.0.0.1'] });
  try {
    const context = await insecure.newContext({ viewport: { width: 800, height: 500 } });
    const game = await openTab(context, `http://club.example:${port}${kPagePath}`);
    await checkPlays(game, 'plain HTTP');
    assert.equal(await game.page.textContent('#offline-note'), 'Offline play is off here: this site is not served over HTTPS');
    assert.equal(await game.page.isVisible('#offline-note'), true);
  } finally {
    await insecure.close();
    await server.stop();
  }
});

test('a server that sends no headers: the game plays, and the page says offline play is off there', async () => {
  // The page's files and nothing more: no type, no header of any kind.
  const bare = http.createServer((request, response) => {
    const file = path.join(kPageDir, new URL(request.url, 'http://x/').pathname.replace(/\/$/, '/index.html'));
    if (!file.startsWith(`${kPageDir}/`) || !fs.existsSync(file)) {
      response.socket.end('HTTP/1.0 404 Not Found\r\n\r\n');
      return;
    }
    response.socket.end(Buffer.concat([Buffer.from('HTTP/1.0 200 OK\r\n\r\n'), fs.readFileSync(file)]));
  });
  await new Promise((resolve) => bare.listen(0, '127.0.0.1', resolve));
  const context = await newContext();
  try {
    const game = await openTab(context, `http://127.0.0.1:${bare.address().port}/`);
    await checkPlays(game, 'no headers', { forget: false });
    assert.equal(await game.page.evaluate(() => window.workerSettled), 'refused');
    const note = game.page.locator('#offline-note');
    await note.waitFor();
    assert.match(await note.textContent(), /^Offline play is off here: the site's server does not send the game's files with their types$/);
  } finally {
    await context.close();
    await new Promise((resolve) => bare.close(resolve));
  }
});
