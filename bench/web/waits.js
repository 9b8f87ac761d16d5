// Measures what the web edition does while it waits, at every kind of wait
// of a game, against the terminal edition in the web terminal (its cursor
// blinking) and a page of a canvas and one small blinking element, in the
// same headless Chromium and the same run, at device scales 1 and 2: the
// CPU of the page's main thread and of the whole browser, and the memory of
// the page's renderer. Then what a flood of keys and a large paste cost the
// web edition's main thread, and how many tones they start.
//
//   node waits.js --game BINARY --data DIR --web DIR [--rounds 5] [--idle-seconds 10]
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const {
  descendants, findRenderer, footprintKiB, format, median, privateKiB, readIdle, readProcesses, sleep, startServer,
  waitForText,
} = require('./measure.js');
const { readOptions } = require('./options.js');

const kChromium = process.env.CHROMIUM || '/usr/lib/chromium/chromium';
const kSettleMs = 1000; // from a wait's screen to the start of its reading
const kTurns = 5;
const kFloodKeys = 1000;
const kPasteBytes = 100 * 1000;
const kLongTaskMs = 50;
// What the trace calls a task of a thread's loop.
const kTaskEvents = new Set(['ThreadControllerImpl::RunTask', 'RunTask']);
// The device scales every page is measured at: a plain screen, and a
// high-density one (or a page zoomed to 200 %).
const kDeviceScales = [1, 2];
// The goals the summary checks: the whole browser's CPU while the cursor
// blinks at most the web terminal's and at most this many times the small
// blinking page's; the renderer's memory at most the web terminal's.
const kFloorShare = 1.3;
const kBlinkingWait = 'name entry (line entry)';


// Presses each key, then waits for `text` on the screen.
const step = (keys, text) => ({ keys, text });

// Every turn of a game missed, then the summary, to the menu. Keys typed
// before their screen is up wait for it, in either edition.
function toMenu() {
  const steps = [];
  for (let turn = 1; turn <= kTurns; turn++) {
    steps.push(step(['x', 'Enter'], 'THE CORRECT ANSWER IS'));
    steps.push(step([' '], turn < kTurns ? 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:' : 'Press the <SPACE BAR> to go on.'));
  }
  steps.push(step([' '], 'UNSCRAMBLE MORE WORDS'));
  return steps;
}

// The kinds of wait, in the order a game comes to them, each with the steps
// from the wait before it.
const kWaits = [
  { name: 'title (key wait)', steps: [] },
  { name: 'instructions (key wait)', steps: [step(['x'], 'Press the <SPACE BAR> to start.')] },
  { name: 'name entry (line entry)', steps: [step([' '], 'Type your name')] },
  {
    name: "a turn's answer (line entry)",
    steps: [step(['p', 'a', 't', 'Enter'], 'Did you type your name correctly?'), step(['y'], 'TYPE THE WORD THAT IS SCRAMBLED ABOVE:')],
  },
  { name: 'the menu (key wait)', steps: toMenu() },
];

async function playSteps(page, steps) {
  for (const { keys, text } of steps) {
    for (const key of keys) await page.keyboard.press(key);
    await waitForText(page, text);
  }
}

async function openPage(browser, edition, probeSource, deviceScale = 1) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 }, deviceScaleFactor: deviceScale, serviceWorkers: 'block',
  });
  await context.addInitScript({ content: `window.__benchKind = ${JSON.stringify(edition.kind)};\n${probeSource}` });
  const page = await context.newPage();
  await page.goto(edition.url);
  await page.evaluate(() => window.__bench.firstScreen);
  // The web edition's title is up before its program: the wait starts once
  // the game waits for a key.
  if (edition.kind === 'web') await page.evaluate(() => window.anagramophone.idle());
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  return { context, page, cdp };
}

// The CPU time the main thread of process `pid` has had, in ms, as the
// scheduler counts it (in nanoseconds): unlike the length of its tasks by
// the clock, it does not grow while the thread waits for a processor that
// other processes hold.
function mainThreadCpuMs(pid) {
  return Number(fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]) / 1e6;
}

// The idle reading of the page now, over the run's idle seconds: its
// renderer's main thread by the clock and by CPU time, the whole browser's
// CPU, and the renderer's memory at the end.
async function readWait(page, cdp, renderer, options, serverPid) {
  const ownPids = new Set([serverPid, ...descendants(readProcesses(), serverPid)]);
  const browserPids = descendants(readProcesses(), process.pid).filter((pid) => !ownPids.has(pid));
  const serverGamePids = descendants(readProcesses(), serverPid);
  const cpuBefore = mainThreadCpuMs(renderer);
  const reading = await readIdle(page, cdp, options['idle-seconds'], browserPids, serverGamePids);
  reading.mainThreadCpuMsPerS = (mainThreadCpuMs(renderer) - cpuBefore) / options['idle-seconds'];
  reading.privateKiB = privateKiB(renderer);
  reading.footprintKiB = footprintKiB(renderer);
  return reading;
}

// One visit: the idle reading at each kind of wait; the small blinking
// page has one wait, its blinking.
async function visitWaits(browser, edition, options, probeSource, serverPid, deviceScale) {
  const { context, page, cdp } = await openPage(browser, edition, probeSource, deviceScale);
  const renderer = await findRenderer(cdp);
  const readings = {};
  for (const wait of edition.kind === 'blank' ? [{ name: kBlinkingWait, steps: [] }] : kWaits) {
    await playSteps(page, wait.steps);
    await sleep(kSettleMs);
    readings[wait.name] = await readWait(page, cdp, renderer, options, serverPid);
  }
  await context.close();
  return readings;
}

// The page's main-thread tasks while `action` runs and until the game
// waits again, from the browser's own trace: their count and the longest,
// by the clock (wall time) and by the thread's own CPU time. On a busy
// machine a task of a fraction of a millisecond can take 50 ms by the clock
// when the system gives its processor to another process meanwhile: the
// CPU time tells the page's own work from that.
async function mainThreadTasks(cdp, page, action) {
  const renderer = await findRenderer(cdp);
  const events = [];
  const collect = ({ value }) => events.push(...value);
  cdp.on('Tracing.dataCollected', collect);
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', '__metadata'] }, transferMode: 'ReportEvents' });
  const started = Date.now();
  await action();
  await page.evaluate(() => window.anagramophone.idle());
  const seconds = (Date.now() - started) / 1000;
  await sleep(500);
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', collect);
  const mainThread = events.find((event) => event.pid === renderer && event.name === 'thread_name' &&
    event.args.name === 'CrRendererMain');
  const tasks = events.filter((event) => event.pid === renderer && event.tid === mainThread?.tid &&
    kTaskEvents.has(event.name) && event.ph === 'X');
  const wallMs = tasks.map((event) => event.dur / 1000);
  const threadMs = tasks.map((event) => (event.tdur ?? event.dur) / 1000);
  return {
    seconds,
    tasks: tasks.length,
    longestMs: Math.max(0, ...wallMs),
    longTasks: wallMs.filter((ms) => ms > kLongTaskMs).length,
    longestThreadMs: Math.max(0, ...threadMs),
    longThreadTasks: threadMs.filter((ms) => ms > kLongTaskMs).length,
  };
}

// Records every tone the page starts, as [start, stop] in its audio
// context's seconds.
function recordTones() {
  window.tones = [];
  window.OscillatorNode = class extends OscillatorNode {
    start(when = 0) {
      this.tone = [Math.max(when, this.context.currentTime), Infinity];
      window.tones.push(this.tone);
      super.start(when);
    }

    stop(when = 0) {
      this.tone[1] = Math.max(when, this.context.currentTime);
      super.stop(when);
    }
  };
}

// The tones started, and the most that sounded at once.
async function tonesOf(page) {
  const tones = await page.evaluate(() => window.tones.splice(0));
  const edges = tones.flatMap(([start, stop]) => [[start, 1], [stop, -1]]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  let now = 0;
  let most = 0;
  for (const [, change] of edges) {
    now += change;
    most = Math.max(most, now);
  }
  return { tones: tones.length, mostAtOnce: most };
}

// A text of `bytes` bytes of words on one line: the most that a paste
// could ask line entry to take.
function pastedText(bytes) {
  return 'the quick brown fox jumps over the lazy dog '.repeat(Math.ceil(bytes / 44)).slice(0, bytes);
}

const kFloods = [
  {
    name: `${kFloodKeys} keys typed without a pause`,
    run: (page) => page.keyboard.type('a'.repeat(kFloodKeys)),
  },
  {
    name: `a paste of ${kPasteBytes / 1000} KB on one line`,
    run: (page) => page.evaluate((text) => {
      const clipboard = new DataTransfer();
      clipboard.setData('text/plain', text);
      document.getElementById('key-input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true }));
    }, pastedText(kPasteBytes)),
  },
];

// Each flood in the name entry of a fresh page.
async function visitFloods(browser, edition, probeSource) {
  const results = {};
  for (const flood of kFloods) {
    const { context, page, cdp } = await openPage(browser, edition, `${probeSource}\n(${recordTones})();`);
    await playSteps(page, [step(['x'], 'Press the <SPACE BAR> to start.'), step([' '], 'Type your name')]);
    await page.evaluate(() => window.anagramophone.idle());
    const tasks = await mainThreadTasks(cdp, page, () => flood.run(page));
    await sleep(1000); // the last tones end
    results[flood.name] = { ...tasks, ...(await tonesOf(page)) };
    await context.close();
  }
  return results;
}

const ratio = (ours, theirs) => (theirs > 0 ? format(ours / theirs, 2) : '-');

// The median over the visits of one reading at the wait `name`.
const pick = (visits, name, key) => median(visits.map((visit) => visit[name][key]));

function printWaits(visits, options, deviceScale) {
  const { web, term, floor } = visits;
  const floorCpu = pick(floor, kBlinkingWait, 'browserCpu');
  const columns = [
    `idle over ${options['idle-seconds']} s at device scale ${deviceScale}, median of ${options.rounds} rounds`,
    "web edition: main thread's tasks, ms per s", "web terminal: main thread's tasks, ms per s", 'web / terminal',
    "web edition: main thread's CPU, ms per s", "web terminal: main thread's CPU, ms per s", 'web / terminal',
    'web edition: paints', 'web edition: animation frames asked for',
    'web edition: browser CPU, share of a core', 'web terminal: browser CPU, share of a core', 'web / terminal',
    'small blinking page: browser CPU, share of a core', 'web / small blinking page',
  ];
  console.log(`\n| ${columns.join(' | ')} |`);
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
  for (const { name } of kWaits) {
    const ours = pick(web, name, 'mainThreadMsPerS');
    const theirs = pick(term, name, 'mainThreadMsPerS');
    const oursCpu = pick(web, name, 'mainThreadCpuMsPerS');
    const theirsCpu = pick(term, name, 'mainThreadCpuMsPerS');
    const oursBrowser = pick(web, name, 'browserCpu');
    const theirsBrowser = pick(term, name, 'browserCpu');
    const cells = [
      format(ours, 2), format(theirs, 2), ratio(ours, theirs),
      format(oursCpu, 2), format(theirsCpu, 2), ratio(oursCpu, theirsCpu),
      format(pick(web, name, 'paints'), 0), format(pick(web, name, 'pageFrames'), 0),
      format(oursBrowser, 4), format(theirsBrowser, 4), ratio(oursBrowser, theirsBrowser),
      format(floorCpu, 4), ratio(oursBrowser, floorCpu),
    ];
    console.log(`| ${name} | ${cells.join(' | ')} |`);
  }
  console.log(`\n| renderer memory at the end of each wait, device scale ${deviceScale}, median of ${options.rounds} rounds | web edition: private, KiB | web terminal: private, KiB | web / terminal | web edition: footprint, KiB | web terminal: footprint, KiB | web / terminal |`);
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const { name } of kWaits) {
    const cells = [];
    for (const key of ['privateKiB', 'footprintKiB']) {
      const ours = pick(web, name, key);
      const theirs = pick(term, name, key);
      cells.push(format(ours, 0), format(theirs, 0), ratio(ours, theirs));
    }
    console.log(`| ${name} | ${cells.join(' | ')} |`);
  }
  const floorMemory = ['privateKiB', 'footprintKiB'].map((key) => format(pick(floor, kBlinkingWait, key), 0));
  console.log(`\nsmall blinking page, device scale ${deviceScale}: renderer private ${floorMemory[0]} KiB, footprint ${floorMemory[1]} KiB`);
}

// Whether the run meets the goals, each figure beside its limit.
function printGoals(visitsByScale) {
  console.log('\n| goal, this run | device scale | web edition | limit | met |');
  console.log('|---|---:|---:|---:|---|');
  const row = (goal, deviceScale, ours, limit, digits) =>
    console.log(`| ${goal} | ${deviceScale} | ${format(ours, digits)} | ${format(limit, digits)} | ${ours <= limit ? 'yes' : 'no'} |`);
  for (const deviceScale of kDeviceScales) {
    const { web, term, floor } = visitsByScale[deviceScale];
    const ours = pick(web, kBlinkingWait, 'browserCpu');
    row('browser CPU at the name entry, at most the web terminal\'s', deviceScale, ours, pick(term, kBlinkingWait, 'browserCpu'), 4);
    row(`browser CPU at the name entry, at most ${kFloorShare} times the small blinking page's`, deviceScale, ours,
      kFloorShare * pick(floor, kBlinkingWait, 'browserCpu'), 4);
    // The most the renderer held at any of the waits, against the web
    // terminal's most.
    for (const [key, what] of [['privateKiB', 'private memory'], ['footprintKiB', 'memory footprint']]) {
      const most = (visits) => Math.max(...kWaits.map(({ name }) => pick(visits, name, key)));
      row(`renderer ${what} (KiB, the most at any wait), at most the web terminal's`, deviceScale, most(web), most(term), 0);
    }
  }
}

function printFloods(floods) {
  console.log('\n| web edition, in the name entry (each round a fresh page) | rounds | took, s | main-thread tasks | longest task by the clock, ms (worst round) | tasks over 50 ms by the clock (all rounds) | longest task in CPU time, ms (worst round) | tasks over 50 ms in CPU time (all rounds) | tones started (most in a round) | most tones at once |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
  for (const { name } of kFloods) {
    const rounds = floods.map((round) => round[name]);
    const cells = [
      rounds.length,
      format(median(rounds.map((round) => round.seconds)), 1),
      format(median(rounds.map((round) => round.tasks)), 0),
      format(Math.max(...rounds.map((round) => round.longestMs)), 1),
      rounds.reduce((sum, round) => sum + round.longTasks, 0),
      format(Math.max(...rounds.map((round) => round.longestThreadMs)), 1),
      rounds.reduce((sum, round) => sum + round.longThreadTasks, 0),
      Math.max(...rounds.map((round) => round.tones)),
      Math.max(...rounds.map((round) => round.mostAtOnce)),
    ];
    console.log(`| ${name} | ${cells.join(' | ')} |`);
  }
}

async function main() {
  const options = readOptions(process.argv.slice(2), { game: null, data: null, web: null, rounds: 5, 'idle-seconds': 10 }, ['game', 'data', 'web']);
  const probeSource = fs.readFileSync(path.join(__dirname, 'probe.js'), 'utf8');
  const { server, base } = await startServer(options);
  const browser = await chromium.launch({ executablePath: kChromium });
  const loadBefore = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  const web = { kind: 'web', url: `${base}/web/` };
  const editions = { web, term: { kind: 'term', url: `${base}/term/` }, floor: { kind: 'blank', url: `${base}/blink/` } };
  const visits = Object.fromEntries(kDeviceScales.map((deviceScale) => [deviceScale, { web: [], term: [], floor: [] }]));
  const floods = [];
  try {
    for (let round = 1; round <= options.rounds; round++) {
      for (const deviceScale of kDeviceScales) {
        for (const [name, edition] of Object.entries(editions)) {
          visits[deviceScale][name].push(await visitWaits(browser, edition, options, probeSource, server.pid, deviceScale));
        }
      }
      floods.push(await visitFloods(browser, web, probeSource));
      process.stderr.write(`round ${round} of ${options.rounds} done\n`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const loadAfter = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`Chromium ${browser.version()}, headless, 1280 x 800; load average before the run ${loadBefore}, after it ${loadAfter}`);
  for (const deviceScale of kDeviceScales) printWaits(visits[deviceScale], options, deviceScale);
  printGoals(visits);
  printFloods(floods);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
