// The page without a network: the service worker caches every file on the
// first visit, the game then starts and plays offline, and a new build's
// files take the old ones' place on the next visit.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, eventually, filesOf, kPageDir, kTop, oracle, test } from './harness.mjs';

let served; // the folder the server serves: one build, then the next
let game;
before(async () => {
  served = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-page-'));
  game = await WebGame.launch({ pageDir: served });
});
after(async () => {
  await game?.close();
  fs.rmSync(served, { recursive: true, force: true });
});

// Puts a build in `served`: the built page, or (with `name`) the same page
// marked as another build, less the file `dropped` if one is named, with its
// service worker written as the build writes it.
let builds = 0;
function install(name, dropped) {
  fs.rmSync(served, { recursive: true, force: true });
  fs.cpSync(kPageDir, served, { recursive: true });
  if (!name) return;
  if (dropped) fs.rmSync(path.join(served, dropped));
  const index = path.join(served, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head>\n<meta name="build" content="${name}">`));
  const files = filesOf(served).filter((file) => file !== 'sw.js').sort();
  execFileSync('cmake', [`-DPAGE_DIR=${served}`, `-DPAGE_FILES=${files.join(',')}`,
    `-DTEMPLATE=${path.join(kTop, 'web/service_worker.js.in')}`,
    `-DOUTPUT=${path.join(served, 'sw.js')}`, '-P', path.join(kTop, 'web/service_worker.cmake')]);
  // A server tells files apart by their size and time to the second, so two
  // builds written within one second would look the same: date each later.
  builds += 1;
  const written = new Date(Date.now() + builds * 2000);
  for (const file of [index, path.join(served, 'sw.js')]) fs.utimesSync(file, written, written);
}

// The paths the page's cache holds, relative to the page, and its name.
const cached = () => eventually(game, async () => {
  const names = await caches.keys();
  if (names.length !== 1 || !navigator.serviceWorker.controller) return null;
  const requests = await (await caches.open(names[0])).keys();
  const folder = new URL('./', location.href).href;
  return { name: names[0], paths: requests.map((request) => request.url.slice(folder.length) || './').sort() };
});

// Addresses a returning visitor may open beside the page, and what each must
// come back as: the file itself (its bytes, its type), or the server's
// answer. A file that a browser does not show is saved as a download.
const kAddresses = [
  { address: 'fonts/GPL-2.txt', type: 'text/plain' },
  { address: 'fonts/README.txt', type: 'text/plain' },
  { address: 'icons/icon-192.png', type: 'image/png' },
  { address: 'manifest.webmanifest', type: 'application/manifest+json' },
  { address: 'WORD.LST', download: true },
  { address: 'no/such/page.html', status: 404 },
];

// Opens each of kAddresses in the tab the worker controls and checks it.
async function checkAddresses(offline) {
  for (const { address, type, download, status = 200 } of kAddresses) {
    if (offline && status !== 200) continue; // no server to answer
    const expected = status === 200 ? fs.readFileSync(path.join(served, address)) : null;
    if (download) {
      const [saved] = await Promise.all([game.page.waitForEvent('download'), game.page.goto(game.url + address).catch(() => {})]);
      assert.deepEqual(fs.readFileSync(await saved.path()), expected, address);
      continue;
    }
    const response = await game.page.goto(game.url + address);
    assert.equal(response.status(), status, address);
    assert.ok(response.fromServiceWorker(), `${address} went past the worker`);
    if (status !== 200) continue;
    assert.equal(response.headers()['content-type'], type, address);
    assert.deepEqual(await response.body(), expected, address);
  }
}

test('cached on the first visit, played offline, replaced by the next build', async () => {
  install();
  await game.open();
  const first = await cached();
  // The page once, under its folder's address.
  const files = filesOf(served).filter((file) => !['sw.js', 'index.html'].includes(file));
  assert.deepEqual(first.paths, ['./', ...files].sort());
  await checkAddresses(false);
  // The page itself, by either of its addresses and with a query.
  for (const address of ['', 'index.html', '?from=home']) {
    const response = await game.page.goto(game.url + address);
    assert.ok(response.fromServiceWorker(), address);
    assert.match(await response.text(), /<title>Anagramophone II<\/title>/, address);
  }

  await game.page.context().setOffline(true);
  await game.open();
  const script = 'x pat{Enter}yq{Enter}|q| |2';
  assert.deepEqual(await game.play(script), oracle(script));
  assert.equal(await game.page.isHidden('#offline-note'), true, 'the page says offline play is off');
  await checkAddresses(true);

  await game.page.context().setOffline(false);
  install('second');
  await game.open();
  const second = await eventually(game, async (old) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] !== old && document.querySelector('meta[name="build"]') ? names[0] : null;
  }, first.name);
  assert.notEqual(second, first.name);

  await game.page.context().setOffline(true);
  await game.open();
  assert.equal(await game.page.evaluate(() => document.querySelector('meta[name="build"]')?.content), 'second');
  assert.match((await game.screen()).rows[18], /PRESS ANY KEY TO CONTINUE/);
  await game.page.context().setOffline(false);
});

const builtAs = () => game.page.evaluate(() => document.querySelector('meta[name="build"]')?.content);

test("a new build reaches a returning player once, and the old build's files go", async () => {
  install();
  await game.open();
  const first = await cached();
  install('next', 'fonts/GPL-2.txt');
  const loads = [];
  const counted = () => loads.push(game.page.url());
  game.page.on('load', counted);
  try {
    await game.page.goto(game.url);
    await eventually(game, async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old && document.querySelector('meta[name="build"]');
    }, first.name);
    await game.idle();
    // Time for another reload, were the page to make one.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    assert.deepEqual(loads, [game.url, game.url], 'the old build, then the new one once');
    assert.equal(await builtAs(), 'next');
    assert.ok(!(await cached()).paths.includes('fonts/GPL-2.txt'));
    assert.equal((await game.page.goto(`${game.url}fonts/GPL-2.txt`)).status(), 404);
  } finally {
    game.page.off('load', counted);
  }
});

test('with no service worker, the visit after a new build gets the new page', async () => {
  const plain = await WebGame.launch({ pageDir: served, context: { serviceWorkers: 'block' } });
  try {
    for (const name of ['one', 'two']) {
      install(name);
      await plain.page.goto(plain.url);
      await plain.idle();
      assert.equal(await plain.page.evaluate(() => document.querySelector('meta[name="build"]')?.content), name);
    }
  } finally {
    await plain.close();
  }
});

// A game the page brings back after a reload is play in progress: a new
// build's worker taking over meanwhile does not reload the page under it.
test('a restored game stays when a new build takes over', async () => {
  install();
  await game.open();
  const first = await cached();
  const [before] = await game.play('x pa');
  install('newer');
  await game.page.reload();
  await game.idle();
  assert.deepEqual(await game.read(), before);
  await game.page.evaluate(() => {
    window.sameDocument = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      window.tookOver = true;
    });
  });
  // The new build's worker takes over once it has cached its files and
  // removed the old ones (perhaps before the listener above was there).
  await eventually(game, async (old) => {
    const names = await caches.keys();
    return window.tookOver || !window.sameDocument || (names.length === 1 && names[0] !== old);
  }, first.name);
  // A reload it causes comes as it takes over.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await game.page.evaluate(() => window.sameDocument), true);
  assert.deepEqual(await game.read(), before);
});
