// Measures the web edition against the terminal edition played through a web
// terminal, in one headless Chromium, and prints the tables. Each round
// measures both, one after the other, each in a fresh browser context (no
// cache), so that the machine's noise falls on both alike; per-round figures
// are medians over the rounds, key figures are pooled over all rounds.
// The start of a page varies most from one visit to the next on a busy
// machine, so each round also starts every page a few more times, in turn,
// for its first screen alone; the start figures are medians over all starts.
//
//   node measure.js --game BINARY --data DIR [--web DIR] [--rounds 5]
//                   [--starts 3] [--keys 40] [--idle-seconds 5]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawn, execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { readOptions } = require('./options.js');

const kChromium = process.env.CHROMIUM || '/usr/lib/chromium/chromium';
const kClockTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
const kSettledMs = 40000; // from the first screen to the second memory reading
const kWorkerIdleStopMs = 30000; // a browser stops a service worker this long after its last event
const kNameRow = 2; // 0-based: the name's line entry, below the question
const kWholeGames = 3; // played to the end before the last memory reading
const kTurns = 5; // the words of a game
const kPeakSampleMs = 250; // how often the renderer's memory is read for its peak
const kTyped = [
  { key: 'a', row: ' A' },
  { key: 'Backspace', row: '' },
];


// The text of the scripts written inside an HTML page, one after another.
function inlineScriptOf(response, body) {
  if (!/text\/html/.test(response.headers()['content-type'] || '')) return '';
  const scripts = body.toString('utf8').matchAll(/<script\b(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/gi);
  return Array.from(scripts, (match) => match[1]).join('');
}

// A text's size gzipped as the server sends it (level 9).
const gzipSize = (text) => (text ? zlib.gzipSync(text, { level: 9 }).length : 0);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- processes, from /proc ---------------------------------------------------

function readProcesses() {
  const table = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      table.set(Number(name), {
        pid: Number(name),
        ppid: Number(rest[1]),
        cpuTicks: Number(rest[11]) + Number(rest[12]),
      });
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

function descendants(table, root) {
  const found = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    for (const process of table.values()) {
      if (process.ppid === pid) {
        found.push(process.pid);
        stack.push(process.pid);
      }
    }
  }
  return found;
}

function cpuSeconds(table, pids) {
  return pids.reduce((sum, pid) => sum + (table.has(pid) ? table.get(pid).cpuTicks : 0), 0) / kClockTicks;
}

// Private (unshared) memory: what the process holds that no other does. RSS
// also counts the browser's shared code pages that the page happened to touch.
function privateKiB(pid) {
  try {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)[1]);
    return field('Private_Clean') + field('Private_Dirty');
  } catch {
    return 0;
  }
}

// The named fields of /proc/<pid>/status added up, in KiB.
function statusKiB(pid, names) {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    return names.reduce((sum, name) => {
      const match = new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status);
      return sum + (match ? Number(match[1]) : 0);
    }, 0);
  } catch {
    return 0;
  }
}

function rssKiB(pid) {
  return statusKiB(pid, ['VmRSS']);
}

// The memory footprint as Chromium's task manager counts it: the anonymous
// memory the process holds, resident or swapped out. Unlike the private
// figure it leaves out clean pages of the browser's code and data files,
// which the system drops under pressure and reads again when they are
// needed, and which a process holds as its own only while no other process
// of the browser happens to use them too.
function footprintKiB(pid) {
  return statusKiB(pid, ['RssAnon', 'VmSwap']);
}

// The most memory the renderer held at any moment of a visit, from the
// title screen to the end of the games, read every kPeakSampleMs. A page's
// memory comes and goes between the moments the other readings are taken:
// it grows as typing makes scripts hot enough for the engine's compilers,
// and falls when the browser purges an idle page; a reading at one moment
// can fall on either side of that.
class PeakMemory {
  constructor(pid) {
    this.pid = pid;
    this.privateKiB = 0;
    this.footprintKiB = 0;
    this.timer = null;
    this.resume();
  }

  sample() {
    this.privateKiB = Math.max(this.privateKiB, privateKiB(this.pid));
    this.footprintKiB = Math.max(this.footprintKiB, footprintKiB(this.pid));
  }

  pause() {
    clearInterval(this.timer);
    this.timer = null;
  }

  resume() {
    this.sample();
    this.timer = setInterval(() => this.sample(), kPeakSampleMs);
  }

  // Puts the peaks in `result`.
  stop(result) {
    this.pause();
    this.sample();
    result.peakRendererPrivateKiB = this.privateKiB;
    result.peakRendererFootprintKiB = this.footprintKiB;
  }
}

// --- the server --------------------------------------------------------------

async function startServer(options) {
  const args = [path.join(__dirname, 'server.js'), '--port', '0', '--game', options.game, '--data', options.data];
  if (options.web) args.push('--web', options.web);
  const server = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (data) => {
      text += data;
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (match) resolve(`http://127.0.0.1:${match[1]}`);
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  return { server, base };
}

// --- one measured visit --------------------------------------------------------

// Resolves once `test()` holds, or after `limitMs` at the latest.
async function waitFor(test, limitMs) {
  const end = Date.now() + limitMs;
  while (!test() && Date.now() < end) await sleep(20);
}

async function waitForText(page, text) {
  await page.waitForFunction((t) => window.__bench.rows().some((row) => row.includes(t)), text, {
    polling: 50,
    timeout: 30000,
  });
}

// One whole game from its name entry, every word missed, to the menu that
// offers another; each key waits for the screen that takes it.
async function playGame(page) {
  for (const key of ['p', 'a', 't', 'Enter']) await page.keyboard.press(key);
  await waitForText(page, 'Did you type your name correctly?');
  await page.keyboard.press('y');
  for (let turn = 0; turn < kTurns; turn++) {
    await waitForText(page, 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:');
    await page.keyboard.press('x');
    await page.keyboard.press('Enter');
    await waitForText(page, 'THE CORRECT ANSWER IS');
    await page.keyboard.press(' ');
  }
  await waitForText(page, 'Press the <SPACE BAR> to go on.');
  await page.keyboard.press(' ');
  await waitForText(page, 'UNSCRAMBLE MORE WORDS');
}

// The frame that first shows the whole title; a page that never shows it
// ends the run instead of holding it.
async function firstScreen(page, edition) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${edition.name}: no title screen within 60 s`)), 60000);
  });
  try {
    return await Promise.race([page.evaluate(() => window.__bench.firstScreen), limit]);
  } finally {
    clearTimeout(timer);
  }
}

async function pageMetrics(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
}

// What the browser does over `seconds` while the page waits: CPU of its
// processes and of the server side, the page's main-thread work, paints and
// animation frames; and the JavaScript heap at the end.
async function readIdle(page, cdp, seconds, browserPids, serverGamePids) {
  const counters = () => page.evaluate(() => ({ paints: window.__bench.paints, pageFrames: window.__bench.pageFrames }));
  const before = { table: readProcesses(), metrics: await pageMetrics(cdp), counters: await counters() };
  await sleep(seconds * 1000);
  const after = { table: readProcesses(), metrics: await pageMetrics(cdp), counters: await counters() };
  // A process that ends meanwhile takes its time with it: only those there
  // before and after count.
  const cpu = (pids) => {
    const lasting = pids.filter((pid) => before.table.has(pid) && after.table.has(pid));
    return (cpuSeconds(after.table, lasting) - cpuSeconds(before.table, lasting)) / seconds;
  };
  return {
    browserCpu: cpu(browserPids),
    serverCpu: cpu(serverGamePids),
    mainThreadMsPerS: ((after.metrics.TaskDuration - before.metrics.TaskDuration) * 1000) / seconds,
    paints: after.counters.paints - before.counters.paints,
    pageFrames: after.counters.pageFrames - before.counters.pageFrames,
    jsHeapKiB: after.metrics.JSHeapUsedSize / 1024,
  };
}

// The renderer that runs the page, as the browser's own trace names it. A
// trace of a moment is all it takes and leaves the page as it was; making
// the page work to see which process gets busy would not: a hot loop brings
// in the engine's optimising compiler, whose code and threads then count in
// the reading, for a page that would never have needed them.
async function findRenderer(cdp) {
  const events = [];
  const collect = ({ value }) => events.push(...value);
  cdp.on('Tracing.dataCollected', collect);
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: ['disabled-by-default-devtools.timeline'] },
    transferMode: 'ReportEvents',
  });
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', collect);
  const started = events.find((event) => event.name === 'TracingStartedInBrowser' && event.args.data?.frames);
  const main = started?.args.data.frames.find((frame) => frame.isOutermostMainFrame);
  if (!main) throw new Error("the trace does not name the page's renderer");
  return main.processId;
}

async function visit(browser, edition, options, probeSource, serverPid) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    serviceWorkers: edition.serviceWorkers ?? 'allow',
  });
  await context.addInitScript({ content: `window.__benchKind = ${JSON.stringify(edition.kind)};\n${probeSource}` });
  const page = await context.newPage();
  const responses = [];
  page.on('response', (response) => responses.push(response));
  // Requests not yet finished: the files of a start are read once these are.
  const pending = new Set();
  page.on('request', (request) => pending.add(request));
  page.on('requestfinished', (request) => pending.delete(request));
  page.on('requestfailed', (request) => pending.delete(request));
  let socketBytes = 0;
  page.on('websocket', (socket) =>
    socket.on('framereceived', ({ payload }) => {
      socketBytes += Buffer.byteLength(payload);
    }),
  );

  await page.goto(edition.url);
  const first = edition.kind === 'blank' ? { time: NaN } : await firstScreen(page, edition);
  const result = { firstScreenMs: first.time, socketBytes, files: [], keys: [], loadedAt: Date.now() };
  // The web terminal's screen comes from the game itself, waiting already.
  result.readyMs = edition.kind === 'term' ? first.time : await page.evaluate(() => window.__bench.ready ?? NaN);
  if (edition.firstScreenOnly) {
    await context.close();
    return result;
  }
  // The files of the start: all that the page asked for up to now, once
  // they have come (the word list may still be on its way).
  await waitFor(() => pending.size === 0, 10000);
  for (const response of responses.slice()) {
    const sizes = await response.request().sizes();
    const body = await response.body().catch(() => Buffer.alloc(0));
    result.files.push({
      name: new URL(response.url()).pathname,
      status: response.status(),
      raw: body.length,
      transferred: sizes.responseBodySize,
      headers: sizes.responseHeadersSize,
      inlineScript: inlineScriptOf(response, body),
    });
  }

  // Idle on the title screen: nothing blinks there and the cursor is hidden.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const renderer = await findRenderer(cdp);
  const peak = new PeakMemory(renderer);
  // A service worker caching the page after its load is start-up work too:
  // the idle time starts once it is done.
  await page.evaluate(async () => {
    if (document.readyState !== 'complete') await new Promise((resolve) => window.addEventListener('load', resolve));
    await new Promise((resolve) => setTimeout(resolve, 200));
    const registration = navigator.serviceWorker && (await navigator.serviceWorker.getRegistration());
    if (registration) await Promise.race([navigator.serviceWorker.ready, new Promise((resolve) => setTimeout(resolve, 15000))]);
  });
  await sleep(2000); // the previous context's teardown and the load settle
  const ownPids = new Set([serverPid, ...descendants(readProcesses(), serverPid)]);
  const browserPids = descendants(readProcesses(), process.pid).filter((pid) => !ownPids.has(pid));
  const serverGamePids = descendants(readProcesses(), serverPid);
  peak.pause(); // the idle readings see the browser alone
  const idle = await readIdle(page, cdp, options['idle-seconds'], browserPids, serverGamePids);
  peak.resume();
  result.idleBrowserCpu = idle.browserCpu;
  result.idleServerCpu = idle.serverCpu;
  result.idleMainThreadMsPerS = idle.mainThreadMsPerS;
  result.idlePaints = idle.paints;
  result.idlePageFrames = idle.pageFrames;
  result.jsHeapKiB = idle.jsHeapKiB;
  result.rendererRssKiB = rssKiB(renderer);
  result.rendererPrivateKiB = privateKiB(renderer);
  result.rendererFootprintKiB = footprintKiB(renderer);
  result.serverRssKiB = serverGamePids.reduce((sum, pid) => sum + rssKiB(pid), 0);

  if (edition.kind === 'blank') {
    peak.stop(result);
    await context.close();
    return result;
  }

  // Idle again once a key has been played: the screen that asks for the
  // space bar does not blink either.
  await page.keyboard.press('x');
  await waitForText(page, 'Press the <SPACE BAR> to start.');
  await sleep(1000);
  peak.pause();
  const played = await readIdle(page, cdp, options['idle-seconds'], browserPids, serverGamePids);
  peak.resume();
  result.playedIdleBrowserCpu = played.browserCpu;
  result.playedIdleMainThreadMsPerS = played.mainThreadMsPerS;
  result.playedIdlePaints = played.paints;

  // Key to paint in the name entry: a letter and Backspace in turn.
  await page.keyboard.press(' ');
  await waitForText(page, 'Type your name');
  for (let i = 0; i < options.keys; i++) {
    const { key, row } = kTyped[i % kTyped.length];
    await page.evaluate(([index, text]) => window.__bench.watchRow(index, text), [kNameRow, row]);
    await page.keyboard.press(key);
    const hit = await page.evaluate(() => window.__bench.result);
    result.keys.push({ ms: hit.time - hit.keyTime, frames: hit.frame - hit.keyFrame });
    if (process.env.BENCH_DEBUG) console.error(edition.kind, JSON.stringify(hit));
    await sleep(20 + Math.random() * 40); // keys fall at any point of a frame
  }
  // Memory again once the page has stood a while: a service worker that has
  // cached the page is stopped by the browser 30 s after its last event.
  await sleep(Math.max(0, result.loadedAt + kSettledMs - Date.now()));
  result.settledRendererRssKiB = rssKiB(renderer);
  result.settledRendererPrivateKiB = privateKiB(renderer);
  result.settledRendererFootprintKiB = footprintKiB(renderer);
  result.settledJsHeapKiB = (await pageMetrics(cdp)).JSHeapUsedSize / 1024;
  // The browser stops an idle service worker 30 s after its last event, but
  // never one that automation is attached to, as playwright is here: stop
  // it as the browser would, and read again as long after as the browser's
  // stop comes before the reading at 40 s (the worker's last event comes
  // in the page's first second).
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.stopAllWorkers');
  await sleep(kSettledMs - kWorkerIdleStopMs);
  result.workerStoppedRendererPrivateKiB = privateKiB(renderer);
  result.workerStoppedRendererFootprintKiB = footprintKiB(renderer);

  // Memory once whole games have been played, as a player plays: the name
  // entry's line is empty again after the keys, and each later game starts
  // from the menu through its instructions.
  for (let game = 0; game < kWholeGames; game++) {
    if (game > 0) {
      await page.keyboard.press('1');
      await waitForText(page, 'Press the <SPACE BAR> to start.');
      await page.keyboard.press(' ');
      await waitForText(page, 'Type your name');
    }
    await playGame(page);
  }
  await sleep(2000);
  result.gamesRendererPrivateKiB = privateKiB(renderer);
  result.gamesRendererFootprintKiB = footprintKiB(renderer);
  result.gamesJsHeapKiB = (await pageMetrics(cdp)).JSHeapUsedSize / 1024;
  peak.stop(result);
  await context.close();
  return result;
}

// A page with a service worker, started again from its cache with the network
// off: the first visit caches the page, the reload comes from the cache. Null
// when the page has no service worker.
async function offlineVisit(browser, edition, probeSource) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript({ content: `window.__benchKind = ${JSON.stringify(edition.kind)};\n${probeSource}` });
  const page = await context.newPage();
  try {
    await page.goto(edition.url);
    await firstScreen(page, edition);
    const controlled = await page.evaluate(
      () =>
        new Promise((resolve) => {
          if (!('serviceWorker' in navigator)) return resolve(false);
          const answer = () => resolve(Boolean(navigator.serviceWorker.controller));
          if (navigator.serviceWorker.controller) return answer();
          navigator.serviceWorker.addEventListener('controllerchange', answer);
          setTimeout(answer, 15000);
        }),
    );
    if (!controlled) return null;
    const cache = await page.evaluate(async () => {
      let bytes = 0;
      let files = 0;
      for (const name of await caches.keys()) {
        const store = await caches.open(name);
        for (const request of await store.keys()) {
          bytes += (await (await store.match(request)).arrayBuffer()).byteLength;
          files += 1;
        }
      }
      return { bytes, files };
    });
    await context.setOffline(true);
    await page.reload();
    const first = await firstScreen(page, edition);
    return { firstScreenMs: first.time, cacheKB: cache.bytes / 1000, cacheFiles: cache.files };
  } finally {
    await context.close();
  }
}

// --- figures -------------------------------------------------------------------

function quantile(values, q) {
  const sorted = values.slice().sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
const median = (values) => quantile(values, 0.5);
const sum = (values) => values.reduce((a, b) => a + b, 0);

// The figures a visit reads directly, summed up as their medians.
const kReadings = [
  'idleBrowserCpu', 'idleMainThreadMsPerS', 'idlePaints', 'idlePageFrames', 'idleServerCpu',
  'playedIdleBrowserCpu', 'playedIdleMainThreadMsPerS', 'playedIdlePaints',
  'jsHeapKiB', 'rendererRssKiB', 'rendererPrivateKiB', 'settledJsHeapKiB', 'settledRendererRssKiB',
  'settledRendererPrivateKiB', 'workerStoppedRendererPrivateKiB', 'serverRssKiB',
  'rendererFootprintKiB', 'settledRendererFootprintKiB', 'workerStoppedRendererFootprintKiB',
  'gamesJsHeapKiB', 'gamesRendererPrivateKiB', 'gamesRendererFootprintKiB',
  'peakRendererPrivateKiB', 'peakRendererFootprintKiB',
];

// `visits` are the whole visits, `starts` the visits for the first screen
// alone; the start figures count both.
function summarise(visits, starts) {
  const pick = (f) => median(visits.map(f));
  const everyStart = [...visits, ...starts];
  const files = (test) => (visit) => visit.files.filter((file) => file.status === 200 && test(file.name));
  const total = (select, field) => (visit) => sum(select(visit).map((file) => file[field]));
  const everything = files(() => true);
  const scripts = files((name) => /\.m?js$/.test(name));
  // Scripts written inside the pages fetched count as scripts too.
  const inline = (visit) => visit.files.map((file) => file.inlineScript || '').join('');
  const wasm = files((name) => name.endsWith('.wasm'));
  const keys = visits.flatMap((visit) => visit.keys);
  return {
    transferredKB: pick(total(everything, 'transferred')) / 1000,
    rawKB: pick(total(everything, 'raw')) / 1000,
    requests: pick((visit) => visit.files.length),
    scriptGzipKB: pick((visit) => total(scripts, 'transferred')(visit) + gzipSize(inline(visit))) / 1000,
    scriptRawKB: pick((visit) => total(scripts, 'raw')(visit) + Buffer.byteLength(inline(visit))) / 1000,
    wasmGzipKB: pick(total(wasm, 'transferred')) / 1000,
    wasmRawKB: pick(total(wasm, 'raw')) / 1000,
    socketKB: pick((visit) => visit.socketBytes) / 1000,
    firstScreenMs: median(everyStart.map((visit) => visit.firstScreenMs)),
    firstScreenMinMs: Math.min(...everyStart.map((visit) => visit.firstScreenMs)),
    firstScreenMaxMs: Math.max(...everyStart.map((visit) => visit.firstScreenMs)),
    startCount: everyStart.length,
    readyMs: median(everyStart.map((visit) => visit.readyMs)),
    keyMedianMs: median(keys.map((key) => key.ms)),
    keyP90Ms: quantile(keys.map((key) => key.ms), 0.9),
    keyMaxMs: Math.max(...keys.map((key) => key.ms)),
    keyNextFrameShare: keys.filter((key) => key.frames <= 1).length / keys.length,
    keyFramesMax: Math.max(...keys.map((key) => key.frames)),
    keyCount: keys.length,
    ...Object.fromEntries(kReadings.map((name) => [name, pick((visit) => visit[name])])),
    lastFiles: visits[visits.length - 1].files,
  };
}

function summariseOffline(visits) {
  const present = visits.filter(Boolean);
  if (!present.length) return null;
  const pick = (f) => median(present.map(f));
  return {
    firstScreenMs: pick((visit) => visit.firstScreenMs),
    firstScreenMinMs: Math.min(...present.map((visit) => visit.firstScreenMs)),
    firstScreenMaxMs: Math.max(...present.map((visit) => visit.firstScreenMs)),
    cacheKB: pick((visit) => visit.cacheKB),
    cacheFiles: pick((visit) => visit.cacheFiles),
  };
}

function format(value, digits) {
  return Number.isFinite(value) ? value.toFixed(digits) : '-';
}

function ratio(a, b) {
  if (!Number.isFinite(a) || !Number.isFinite(b)) return '-';
  if (a === 0 && b === 0) return 'both 0';
  if (b === 0) return '-';
  return (a / b).toFixed(2);
}

function printTables(figures, options, names) {
  const web = figures['web edition'];
  const term = figures['web terminal'];
  const rows = [
    ['page transferred (gzip), KB', 'transferredKB', 1],
    ['page files uncompressed, KB', 'rawKB', 1],
    ['requests', 'requests', 0],
    ['scripts, files and inline (gzip), KB', 'scriptGzipKB', 1],
    ['scripts, files and inline, uncompressed, KB', 'scriptRawKB', 1],
    ['wasm (gzip), KB', 'wasmGzipKB', 1],
    ['wasm uncompressed, KB', 'wasmRawKB', 1],
    ['WebSocket data to the first screen, KB', 'socketKB', 1],
    ['navigation to first full title screen, ms', 'firstScreenMs', 1],
    ['navigation to the game waiting for its first key, ms', 'readyMs', 1],
    ['key to paint, median, ms', 'keyMedianMs', 1],
    ['key to paint, p90, ms', 'keyP90Ms', 1],
    ['key to paint, max, ms', 'keyMaxMs', 1],
    ['keys painted in the next frame, share', 'keyNextFrameShare', 2],
    ['key to paint, most frames', 'keyFramesMax', 0],
    ['idle CPU, browser (all processes), share of a core', 'idleBrowserCpu', 4],
    ['idle main thread busy, ms per s', 'idleMainThreadMsPerS', 2],
    ['idle paints (draw calls or row changes)', 'idlePaints', 0],
    ['idle animation frames asked for by the page', 'idlePageFrames', 0],
    ['idle CPU, server side (pty + game), share of a core', 'idleServerCpu', 4],
    ['idle after the first key: CPU, browser (all processes), share of a core', 'playedIdleBrowserCpu', 4],
    ['idle after the first key: main thread busy, ms per s', 'playedIdleMainThreadMsPerS', 2],
    ['idle after the first key: paints', 'playedIdlePaints', 0],
    ['JS heap used, KiB', 'jsHeapKiB', 0],
    ['renderer RSS, KiB', 'rendererRssKiB', 0],
    ['renderer private memory (unshared), KiB', 'rendererPrivateKiB', 0],
    ['renderer memory footprint (anonymous, as the task manager counts), KiB', 'rendererFootprintKiB', 0],
    ['40 s after the first screen: JS heap used, KiB', 'settledJsHeapKiB', 0],
    ['40 s after the first screen: renderer RSS, KiB', 'settledRendererRssKiB', 0],
    ['40 s after the first screen: renderer private memory, KiB', 'settledRendererPrivateKiB', 0],
    [`the same, ${(kSettledMs - kWorkerIdleStopMs) / 1000} s after the idle service worker stopped, KiB`,
      'workerStoppedRendererPrivateKiB', 0],
    ['40 s after the first screen: renderer memory footprint, KiB', 'settledRendererFootprintKiB', 0],
    [`the footprint ${(kSettledMs - kWorkerIdleStopMs) / 1000} s after the idle service worker stopped, KiB`,
      'workerStoppedRendererFootprintKiB', 0],
    [`after ${kWholeGames} whole games (worker stopped): JS heap used, KiB`, 'gamesJsHeapKiB', 0],
    [`after ${kWholeGames} whole games (worker stopped): renderer private memory, KiB`, 'gamesRendererPrivateKiB', 0],
    [`after ${kWholeGames} whole games (worker stopped): renderer memory footprint, KiB`, 'gamesRendererFootprintKiB', 0],
    ['peak over the visit, title to the last game: renderer private memory, KiB', 'peakRendererPrivateKiB', 0],
    ['peak over the visit, title to the last game: renderer memory footprint, KiB', 'peakRendererFootprintKiB', 0],
    ['server side RSS (pty bridge + game), KiB', 'serverRssKiB', 0],
  ];
  const title = `figure (median of ${options.rounds} rounds; starts: ${term.startCount}; keys pooled: ${term.keyCount})`;
  const shown = names.filter((name) => figures[name]);
  const withRatio = Boolean(web);
  console.log(`| ${title} | ${shown.join(' | ')} |${withRatio ? ' web / terminal |' : ''}`);
  console.log(`|---|${shown.map(() => '---:|').join('')}${withRatio ? '---:|' : ''}`);
  for (const [label, key, digits] of rows) {
    const cells = shown.map((name) => format(figures[name][key], digits));
    const last = withRatio ? ` ${ratio(web[key], term[key])} |` : '';
    console.log(`| ${label} | ${cells.join(' | ')} |${last}`);
  }
  for (const name of shown) {
    if (!Number.isFinite(figures[name].firstScreenMs)) continue;
    console.log(
      `\n${name}: first screen over ${figures[name].startCount} starts from ` +
        `${format(figures[name].firstScreenMinMs, 1)} to ${format(figures[name].firstScreenMaxMs, 1)} ms`,
    );
  }
  for (const name of ['web edition', 'web terminal'].filter((name) => shown.includes(name))) {
    console.log(`\n| ${name}: file fetched (last round) | status | bytes | transferred (gzip) |`);
    console.log('|---|---:|---:|---:|');
    for (const file of figures[name].lastFiles) {
      console.log(`| ${file.name} | ${file.status} | ${file.raw} | ${file.transferred} |`);
    }
  }
}

async function main() {
  const options = readOptions(process.argv.slice(2), { game: null, data: null, web: null, rounds: 5, starts: 3, keys: 40, 'idle-seconds': 5 }, ['game', 'data']);
  const probeSource = fs.readFileSync(path.join(__dirname, 'probe.js'), 'utf8');
  const { server, base } = await startServer(options);
  const browser = await chromium.launch({ executablePath: kChromium });
  const loadBefore = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  const editions = [];
  if (options.web) {
    editions.push({ name: 'web edition', kind: 'web', url: `${base}/web/`, offline: true });
    // The page alone: what its service worker costs shows beside it.
    editions.push({ name: 'web edition, no worker', kind: 'web', url: `${base}/web/`, serviceWorkers: 'block' });
  }
  editions.push({ name: 'web terminal', kind: 'term', url: `${base}/term/` });
  editions.push({ name: 'empty page', kind: 'blank', url: `${base}/blank/` });
  // Read by the probe as the web edition is; only its first screen counts.
  editions.push({ name: 'least page', kind: 'web', url: `${base}/least/`, firstScreenOnly: true });
  const visits = Object.fromEntries(editions.map((edition) => [edition.name, []]));
  const starts = Object.fromEntries(editions.map((edition) => [edition.name, []]));
  const offline = [];
  const browserVersion = browser.version();
  try {
    for (let round = 1; round <= options.rounds; round++) {
      for (const edition of editions) {
        visits[edition.name].push(await visit(browser, edition, options, probeSource, server.pid));
        if (edition.offline) {
          offline.push(await offlineVisit(browser, edition, probeSource));
        }
      }
      for (let start = 0; start < options.starts; start++) {
        for (const edition of editions.filter((each) => each.kind !== 'blank')) {
          const startOnly = { ...edition, firstScreenOnly: true };
          starts[edition.name].push(await visit(browser, startOnly, options, probeSource, server.pid));
        }
      }
      process.stderr.write(`round ${round} of ${options.rounds} done\n`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const loadAfter = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`Chromium ${browserVersion}, headless; load average before the run ${loadBefore}, after it ${loadAfter}\n`);
  const figures = Object.fromEntries(Object.entries(visits).map(([name, list]) => [name, summarise(list, starts[name])]));
  printTables(figures, options, ['web edition', 'web edition, no worker', 'web terminal', 'empty page', 'least page']);
  const cached = summariseOffline(offline);
  if (cached) {
    console.log(`\n| web edition from its service worker's cache, network off (median of ${options.rounds}) | value |`);
    console.log('|---|---:|');
    console.log(`| navigation to first full title screen, ms | ${format(cached.firstScreenMs, 1)} |`);
    console.log(`| the same, range over the rounds, ms | ${format(cached.firstScreenMinMs, 1)} to ${format(cached.firstScreenMaxMs, 1)} |`);
    console.log(`| files cached | ${format(cached.cacheFiles, 0)} |`);
    console.log(`| bytes cached (as stored, uncompressed), KB | ${format(cached.cacheKB, 1)} |`);
  }
}

// What the other benchmarks of this folder share with this one.
module.exports = {
  descendants, findRenderer, footprintKiB, format, median, privateKiB, quantile, readIdle, readProcesses, sleep,
  startServer, waitForText,
};

if (require.main === module) {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}
