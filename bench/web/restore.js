// How long the web edition takes to come back to a kept game after a reload,
// against a load with nothing kept, for games of several lengths: the time
// from the start of the page's load until the game waits for a key, the
// longest main-thread task meanwhile, and the size of what the tab keeps.
// Figures only: nothing is asserted.
//
//   node restore.js --web DIR [--rounds N]
'use strict';

const { chromium } = require('playwright-core');
const { readOptions } = require('./options.js');

const kChromium = process.env.ANAGRAMOPHONE_CHROMIUM || '/usr/lib/chromium/chromium';
// Games played before the reload: whole games, each to the menu and on.
const kGameCounts = [1, 5, 20];
const kWordsPerGame = 5;


// The page served by nginx by the build's rules, as a site serves it.
async function serve(folder) {
  const { pageLocation, rulesBeside, serve: serveLocations } = await import('../../web/tools/nginx.mjs');
  const served = await serveLocations([[pageLocation('/', folder, rulesBeside(folder))]]);
  return { url: served.urls[0], stop: served.stop };
}

// The keys of `count` whole games from the title: each answers every word
// wrong and goes on from the menu to the next game's instructions.
function gameKeys(count) {
  const keys = ['x'];
  for (let game = 0; game < count; game++) {
    keys.push(' ', 'p', 'a', 't', 'Enter', 'y');
    for (let word = 0; word < kWordsPerGame; word++) keys.push('x', 'Enter', ' ');
    keys.push(' ', '1');
  }
  return keys;
}

// Records the page's long tasks from its start.
function watchLongTasks() {
  window.longestTaskMs = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.longestTaskMs = Math.max(window.longestTaskMs, entry.duration);
  }).observe({ type: 'longtask', buffered: true });
}

// From the start of the page's load until the game waits for a key.
async function loadFigures(page) {
  await page.evaluate(() => window.anagramophone.idle());
  return page.evaluate(() => ({ readyMs: performance.now(), longestTaskMs: window.longestTaskMs }));
}

async function measure(browser, url, count) {
  const page = await browser.newPage();
  await page.addInitScript(watchLongTasks);
  try {
    await page.goto(url);
    await page.evaluate(() => window.anagramophone.idle());
    for (const key of gameKeys(count)) await page.keyboard.press(key);
    await page.evaluate(() => window.anagramophone.idle());
    // The page keeps its game under a key named by its folder.
    const gameKey = `anagramophone-game ${new URL('./', url).pathname}`;
    const keptBytes = await page.evaluate((key) => (sessionStorage.getItem(key) || '').length, gameKey);
    await page.reload();
    const restored = await loadFigures(page);
    // Cleared from a file beside the page, which writes its game as it goes.
    await page.goto(`${url}fonts/README.txt`);
    await page.evaluate(() => sessionStorage.clear());
    await page.goto(url);
    const fresh = await loadFigures(page);
    if (await page.evaluate((key) => JSON.parse(sessionStorage.getItem(key)).entries.length, gameKey) > 0) {
      throw new Error('the load meant to start afresh replayed the game');
    }
    return { keptBytes, restored, fresh };
  } finally {
    await page.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const options = readOptions(process.argv.slice(2), { web: null, rounds: 3 }, ['web']);
  const server = await serve(options.web);
  const { url } = server;
  const browser = await chromium.launch({ executablePath: kChromium });
  try {
    console.log(`Coming back to a kept game (median of ${options.rounds} rounds)`);
    console.log('| games played | keys | kept (KB) | ready, nothing kept (ms) | ready, replayed (ms) | longest task, nothing kept (ms) | longest task, replayed (ms) |');
    console.log('|---:|---:|---:|---:|---:|---:|---:|');
    for (const count of kGameCounts) {
      const rounds = [];
      for (let round = 0; round < options.rounds; round++) rounds.push(await measure(browser, url, count));
      const figure = (pick) => median(rounds.map(pick)).toFixed(0);
      console.log(`| ${count} | ${gameKeys(count).length} | ${(median(rounds.map((r) => r.keptBytes)) / 1024).toFixed(1)} ` +
        `| ${figure((r) => r.fresh.readyMs)} | ${figure((r) => r.restored.readyMs)} ` +
        `| ${figure((r) => r.fresh.longestTaskMs)} | ${figure((r) => r.restored.longestTaskMs)} |`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
