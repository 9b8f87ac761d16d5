// A game survives the page going: after a reload the page replays the game
// it kept to where it stood, without a sound, says so once, and plays on as
// if nothing had happened. A game that ended, a new start and another build
// of the page start afresh.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, axeViolations, fillStorage, oracle, test } from './harness.mjs';
import { listText, madeWords } from './made_lists.mjs';
import { storageKeys } from '../../web/page/js/saved_game.js';

let game;
let listFolder;
before(async () => {
  listFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-restore-'));
  game = await WebGame.launch();
  // Sound is allowed from the start (as after a touch), and every audio
  // context the page opens for a tone is counted.
  await game.page.addInitScript(() => {
    window.audioContextsOpened = 0;
    window.AudioContext = class extends AudioContext {
      constructor(...rest) {
        super(...rest);
        window.audioContextsOpened++;
      }
    };
    document.addEventListener('DOMContentLoaded', () => window.dispatchEvent(new PointerEvent('pointerdown')));
  });
});
after(async () => {
  await game?.close();
  fs.rmSync(listFolder, { recursive: true, force: true });
});

// A word list file of 350 made-up words of `letters`, CR LF ends.
function writeWordList(name, letters) {
  const file = path.join(listFolder, name);
  fs.writeFileSync(file, listText(madeWords(350, letters)));
  return file;
}

// Leaves the page for a file beside it, where `work(keys)` may change what
// the page kept under its storage keys ({game, listPrefix}): the page writes
// what it has not kept yet as it goes.
async function besidePage(work = () => {}) {
  await game.page.goto(`${game.url}fonts/README.txt`);
  await game.page.evaluate(work, storageKeys(new URL(game.url).pathname));
}



async function reload() {
  await game.page.reload();
  await game.idle();
}

const restoredNote = () => game.page.textContent('#restored-note');
const tonesOpened = () => game.page.evaluate(() => window.audioContextsOpened);

// Where a game may stand when the page goes: the keys that bring it there
// (with a refusal and a beep on the way, which the replay must not sound),
// the keys it goes on with, and the word lists chosen before and during it.
const kStands = [
  { at: 'a key wait after a word', keys: 'x pa{Home}t{Enter}yq{Enter}', then: 'q ' },
  { at: 'line entry with half a line typed', keys: 'x pat{Enter}yche{Control+g}ese{ArrowLeft}{ArrowLeft}{Insert}', then: 'x{Enter}q' },
  { at: 'the name entry after a break at a key wait', keys: 'x{Control+Pause} p{Home}a', then: 't{Enter}y' },
  { at: 'the menu', keys: 'x pa{Home}t{Enter}yq{Enter}q ', then: '1 ' },
  { at: 'a turn dealt from a chosen list', list: 'FIRST.LST', keys: 'x pat{Enter}y{Home}AB', then: '{Backspace}{Enter}' },
  // A list chosen between two parts of the keys.
  { at: 'a second game on a list chosen during the first', between: 'SECOND.LST', keys: ['x pat{Enter}yq{Enter}q ', '1 pat{Enter}y{Home}'], then: 'A{Enter}' },
  { at: 'the menu, with the next game\'s list chosen during a turn', between: 'THIRD.LST', keys: ['x pa{Home}t{Enter}y', 'q{Enter}q '], then: '1 pat{Enter}y' },
];

// Plays `keys` of a stand from a fresh page, choosing its lists on the way,
// and returns the last screen.
async function playStand({ list, between }, keys) {
  await game.open();
  if (list) await game.page.setInputFiles('#word-file', writeWordList(list, 'AB'));
  if (!between) return (await game.play(keys)).at(-1);
  const [before, after] = keys;
  await game.play(before);
  await game.page.setInputFiles('#word-file', writeWordList(between, 'CD'));
  return (await game.play(after)).at(-1);
}

test('a reload at each kind of wait brings back the same screen, silently, and the game plays on', async () => {
  for (const stand of kStands) {
    const { at, list, between, keys, then } = stand;
    const listFile = list && writeWordList(list, 'AB');
    // The oracle cannot change lists in a run: that stand is played through
    // without a reload to give the screen to go on to.
    const goesOnTo = between ? await playStand(stand, [keys[0], keys[1] + then]) : oracle(keys + then, listFile).at(-1);
    const before = await playStand(stand, keys);
    if (!between) assert.deepEqual(before, oracle(keys, listFile).at(-1), at);
    assert.ok(await tonesOpened() > 0, `${at}: the keys sounded nothing`);
    assert.equal(await restoredNote(), '', at);

    await reload();
    assert.deepEqual(await game.read(), before, at);
    assert.equal(await restoredNote(), 'Your game was restored', at);
    assert.deepEqual(await axeViolations(game.page), [], at);
    assert.equal(await tonesOpened(), 0, `${at}: the replay sounded`);
    if (list || between) assert.equal(await game.page.textContent('#word-list-name'), `Word list: ${list ?? between}`, at);

    const [goneOn] = await game.play(then);
    assert.equal(await restoredNote(), '', `${at}: the note stayed after a key`);
    assert.deepEqual(goneOn, goesOnTo, at);
  }
  assert.deepEqual(game.errors, []);
});

// Ways a kept game is left behind, each from the game standing at the name
// entry: what is done on the page, then beside it.
const kFreshStarts = [
  { how: 'the game ended', onPage: () => game.play('pat{Control+c}') },
  {
    how: 'another build of the page',
    beside: (keys) => {
      const kept = JSON.parse(sessionStorage.getItem(keys.game));
      sessionStorage.setItem(keys.game, JSON.stringify({ ...kept, build: 'an older build' }));
    },
  },
  {
    how: 'a word list too large to keep',
    onPage: async () => {
      const list = writeWordList('LARGE.LST', 'GH');
      fs.appendFileSync(list, 'GHOST\r\n'.repeat(200_000));
      await game.page.setInputFiles('#word-file', list);
      await game.play('pat{Enter}y');
    },
    says: 'This game is not kept across a reload: its word list is too large to keep',
  },
  {
    how: 'a word list it read is gone',
    onPage: async () => {
      await game.page.setInputFiles('#word-file', writeWordList('GONE.LST', 'EF'));
      await game.play('pat{Enter}y');
    },
    beside: (keys) => {
      const lists = Array.from({ length: sessionStorage.length }, (_, i) => sessionStorage.key(i))
        .filter((key) => key.startsWith(keys.listPrefix));
      if (lists.length !== 1) throw new Error(`${lists.length} lists kept, not 1`);
      sessionStorage.removeItem(lists[0]);
    },
  },
];

test('a game that ended, another build or a lost list starts afresh', async () => {
  for (const { how, onPage = () => {}, beside, says = '' } of kFreshStarts) {
    await game.open();
    await game.play('x ');
    await onPage();
    assert.equal(await restoredNote(), says, how);
    await besidePage(beside);
    await game.open();
    assert.deepEqual(await game.read(), oracle('').at(-1), how);
    assert.equal(await restoredNote(), '', how);
  }
});

test('Start again keeps the new game, not the one that ended', async () => {
  await game.open();
  await game.play('x pa{Control+c}');
  await game.page.click('#restart-button');
  const [before] = await game.play('x p');
  await reload();
  assert.deepEqual(await game.read(), before);
  assert.deepEqual(before, oracle('x p').at(-1));
  assert.deepEqual(game.errors, []);
});

test('each tab plays a game of its own', async () => {
  await game.open();
  const [first] = await game.play('x pa');
  // A tab opened apart from this one, as from a bookmark.
  const [other] = await Promise.all([game.page.context().waitForEvent('page'),
    game.page.evaluate((url) => window.open(url, '_blank', 'noopener'), game.url)]);
  try {
    await other.waitForLoadState();
    await other.evaluate(() => window.anagramophone.idle());
    assert.match((await other.evaluate(() => window.anagramophone.rows()))[7], /ANAGRAMOPHONE II/);
    await other.keyboard.press('x');
    await other.evaluate(() => window.anagramophone.idle());
  } finally {
    await other.close();
  }
  await reload();
  assert.deepEqual(await game.read(), first);
});

test('a kept game that does not fit the program is replayed as far as it fits', async () => {
  await game.open();
  await game.play('x pa');
  await besidePage((keys) => {
    const kept = JSON.parse(sessionStorage.getItem(keys.game));
    // In place of the space that leaves the instructions, something no key.
    const space = kept.entries.indexOf(' ');
    kept.entries[space] = { value: 5 };
    sessionStorage.setItem(keys.game, JSON.stringify(kept));
  });
  await game.page.goto(game.url);
  await game.idle();
  assert.deepEqual(await game.read(), oracle('x').at(-1));
  const [goneOn] = await game.play(' p');
  assert.deepEqual(goneOn, oracle('x p').at(-1));
  // What was cut stays cut: the next reload comes back to the same game.
  await reload();
  assert.deepEqual(await game.read(), goneOn);
});

test('a game the tab has no room to keep says so, and a reload does not go back to where it last fitted', async () => {
  await game.open();
  await game.play('x pa');
  await game.page.evaluate(fillStorage);
  await game.play('tch');
  assert.match(await restoredNote(), /^This game is not kept across a reload: the browser refused to store it/);
  await reload();
  assert.deepEqual(await game.read(), oracle('').at(-1));
  assert.equal(await restoredNote(), '');
});

// The note that a game is not kept is said for as long as that holds: each
// key the game takes leaves it, and the game's end, after which nothing is
// to be kept, takes it back. (The note that a game was restored goes with
// the next key.)
test('the note that a game is not kept stays through its keys and goes at its end', async () => {
  const large = writeWordList('HUGE.LST', 'KL');
  fs.appendFileSync(large, 'KLOWN\r\n'.repeat(200_000));
  const kCases = [
    // [why, what is done first, the keys to where it is said, what it says]
    ['its list too large', () => game.page.setInputFiles('#word-file', large), 'x pat{Enter}y', /its word list is too large to keep$/],
    ['the storage full', () => game.page.evaluate(fillStorage), 'x pa', /the browser refused to store it/],
  ];
  for (const [why, setUp, keys, says] of kCases) {
    await game.open();
    await setUp();
    await game.play(keys);
    assert.match(await restoredNote(), says, why);
    for (const key of ['b', '{Backspace}', '{ArrowLeft}', '{Insert}', 'c']) {
      await game.play(key);
      assert.match(await restoredNote(), says, `${why}: after ${key}`);
    }
    await game.play('{Control+c}');
    assert.equal(await restoredNote(), '', `${why}: after the end`);
  }
});

test('a list too large to keep, chosen for the next game, loses only itself at a reload', async () => {
  await game.open();
  const [before] = await game.play('x pat{Enter}y');
  const large = writeWordList('NEXT.LST', 'IJ');
  fs.appendFileSync(large, 'IJOLE\r\n'.repeat(200_000));
  await game.page.setInputFiles('#word-file', large);
  await reload();
  assert.deepEqual(await game.read(), before);
  assert.equal(await restoredNote(), 'Your game was restored');
  assert.equal(await game.page.textContent('#word-list-name'), 'Shipped word list');
});

// The word list chosen for the next game, where a reload must keep it: each
// case chooses it on the page and checks the page after the reload.
const kNextLists = [
  {
    how: 'a list not in the game\'s form, prepared when chosen',
    choose: async () => {
      await game.page.setInputFiles('#word-file', writeLfList('PLAIN.TXT'));
      await game.page.locator('#word-list-help-heading').filter({ hasText: 'prepared for the game' }).waitFor();
    },
    check: async () => {
      assert.equal(await game.page.textContent('#word-list-name'), 'Word list: PLAIN.TXT, prepared');
      const script = 'x pat{Enter}y';
      assert.deepEqual(await game.play(script), oracle(script, writeWordList('PREPARED.LST', 'MN')));
    },
  },
  {
    how: 'a list chosen after the game ended',
    choose: async () => {
      await game.play('x pa{Control+c}');
      await game.page.setInputFiles('#word-file', writeWordList('AFTER.LST', 'KL'));
    },
    check: async () => {
      assert.equal(await game.page.textContent('#word-list-name'), 'Word list: AFTER.LST');
      const script = 'x pat{Enter}y';
      assert.deepEqual(await game.play(script), oracle(script, path.join(listFolder, 'AFTER.LST')));
    },
  },
];

// A word list of 350 words with LF alone at each line's end.
function writeLfList(name) {
  const file = writeWordList(name, 'MN');
  fs.writeFileSync(file, fs.readFileSync(file, 'latin1').replaceAll('\r\n', '\n'));
  return file;
}

test('the list chosen for the next game comes back after a reload', async () => {
  for (const { how, choose, check } of kNextLists) {
    await game.open();
    await choose();
    await reload();
    await check().catch((error) => {
      error.message = `${how}: ${error.message}`;
      throw error;
    });
  }
});

// The page may go between the program's taking an input and its end, as
// while it reads a chosen word list: the kept game then ends in its replay.
test('a kept game whose last input ended it comes back as its last screen', async () => {
  const short = writeWordList('SHORT.LST', 'OP');
  fs.writeFileSync(short, fs.readFileSync(short, 'latin1').split('\r\n').slice(0, 20).join('\r\n'));
  await game.open();
  // As it stands: a list chosen with the file control would be prepared.
  await game.page.evaluate((bytes) => window.anagramophone.loadWordList(bytes), [...fs.readFileSync(short)]);
  await game.play('x pat{Enter}');
  await besidePage((keys) => {
    const kept = JSON.parse(sessionStorage.getItem(keys.game));
    const [listKey] = Object.keys(sessionStorage).filter((key) => key.startsWith(keys.listPrefix));
    // Y, then the list opened, which ends the program with its report.
    kept.entries.push('y', null, { file: listKey.slice(keys.listPrefix.length) });
    sessionStorage.setItem(keys.game, JSON.stringify(kept));
  });
  await game.page.goto(game.url);
  await game.idle();
  const end = oracle('x pat{Enter}y', short).at(-1);
  assert.match(end.rows.join('\n'), /Input past end/);
  assert.deepEqual(await game.read(), end);
  assert.equal(await game.page.isVisible('#restart-button'), true);
});

// Marks in the page when its program has loaded: window.programLoaded.
function markProgramLoaded() {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...rest) => instantiate(...rest).then((result) => {
    window.programLoaded = true;
    return result;
  });
}

// How many times the long game below types a letter and takes it back: a
// replay of some seconds with the processor slowed (kSlowedBy).
const kRetypings = 100_000;
const kSlowedBy = 4;

// While the kept game is replayed the page shows nothing, and a key or a
// break from the page's button, pressed meanwhile, goes to no game: the
// player has not seen the screen it is for. So while the program loads,
// and, for a game long enough to take a while to replay, once it has
// loaded and replays the game.
test('a kept game being restored shows no other screen, and a key or a break meanwhile is not given to it', async () => {
  // A browser of its own without the service worker, which would answer the
  // request for the program from its cache.
  const slow = await WebGame.launch({ context: { serviceWorkers: 'block' } });
  try {
    await slow.page.addInitScript(markProgramLoaded);
    await slow.open();
    const [before] = await slow.play('x pat{Enter}ycei');
    // The answer's line typed on and taken back, time after time; written
    // beside the page, which writes its own game as it goes.
    await slow.page.goto(`${slow.url}fonts/README.txt`);
    await slow.page.evaluate(({ keys, times }) => {
      const kept = JSON.parse(sessionStorage.getItem(keys.game));
      for (let i = 0; i < times; i++) kept.entries.push('b', null, '\b', null);
      sessionStorage.setItem(keys.game, JSON.stringify(kept));
    }, { keys: storageKeys(new URL(slow.url).pathname), times: kRetypings });
    const kMeanwhile = [
      // [when, what is pressed]
      ['while the program loads', 'Enter'],
      ['while the program loads', 'the break button'],
      ['during the replay, the program loaded', 'z'],
      ['during the replay, the program loaded', 'the break button'],
    ];
    for (const [when, pressed] of kMeanwhile) {
      const name = `${pressed} ${when}`;
      await slow.page.unroute('**/anagramophone.wasm'); // the last case's hold, long let go
      const release = await slow.holdProgram();
      const during = when.startsWith('during');
      const processor = await slow.page.context().newCDPSession(slow.page);
      await processor.send('Emulation.setCPUThrottlingRate', { rate: during ? kSlowedBy : 1 });
      await slow.page.goto(slow.url);
      if (during) {
        release();
        await slow.page.waitForFunction(() => window.programLoaded);
      }
      await slow.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      if (pressed === 'the break button') await slow.page.click('#break-button');
      else await slow.page.keyboard.press(pressed);
      const meanwhile = await slow.read();
      release();
      await slow.idle();
      await processor.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      assert.deepEqual(meanwhile.rows.filter((row) => row.trim() !== ''), [], `${name}: nothing shown meanwhile`);
      assert.deepEqual(await slow.read(), before, name);
      assert.equal(await slow.page.textContent('#restored-note'), 'Your game was restored', name);
    }
    assert.deepEqual(slow.errors, []);
  } finally {
    await slow.close();
  }
});
