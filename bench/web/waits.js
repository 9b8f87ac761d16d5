// Measures what the web edition does while it waits, at every kind of wait
// of a game, against the terminal edition in the web terminal, in the same
// headless Chromium and the same run; then what a flood of keys and a large
// paste cost the web edition's main thread, and how many tones they start.
//
//   node waits.js --game BINARY --data DIR --web DIR [--rounds 5] [--idle-seconds 10]
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const {
  descendants, findRenderer, format, median, readIdle, readProcesses, sleep, startServer, waitForText,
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

async function openPage(browser, edition, probeSource) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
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

// One visit: the idle reading at each kind of wait.
async function visitWaits(browser, edition, options, probeSource, serverPid) {
  const { context, page, cdp } = await openPage(browser, edition, probeSource);
  const renderer = await findRenderer(cdp);
  const readings = {};
  for (const wait of kWaits) {
    await playSteps(page, wait.steps);
    await sleep(kSettleMs);
    const ownPids = new Set([serverPid, ...descendants(readProcesses(), serverPid)]);
    const browserPids = descendants(readProcesses(), process.pid).filter((pid) => !ownPids.has(pid));
    const serverGamePids = descendants(readProcesses(), serverPid);
    const cpuBefore = mainThreadCpuMs(renderer);
    readings[wait.name] = await readIdle(page, cdp, options['idle-seconds'], browserPids, serverGamePids);
    readings[wait.name].mainThreadCpuMsPerS = (mainThreadCpuMs(renderer) - cpuBefore) / options['idle-seconds'];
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

function printWaits(web, term, options) {
  console.log(`| idle over ${options['idle-seconds']} s, median of ${options.rounds} rounds | web edition: main thread's tasks, ms per s | web terminal: main thread's tasks, ms per s | web / terminal | web edition: main thread's CPU, ms per s | web terminal: main thread's CPU, ms per s | web / terminal | web edition: paints | web edition: animation frames asked for | web edition: browser CPU, share of a core | web terminal: browser CPU, share of a core |`);
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
  const ratio = (ours, theirs) => (theirs > 0 ? format(ours / theirs, 2) : '-');
  for (const { name } of kWaits) {
    const pick = (visits, key) => median(visits.map((visit) => visit[name][key]));
    const ours = pick(web, 'mainThreadMsPerS');
    const theirs = pick(term, 'mainThreadMsPerS');
    const oursCpu = pick(web, 'mainThreadCpuMsPerS');
    const theirsCpu = pick(term, 'mainThreadCpuMsPerS');
    const cells = [
      format(ours, 2), format(theirs, 2), ratio(ours, theirs),
      format(oursCpu, 2), format(theirsCpu, 2), ratio(oursCpu, theirsCpu),
      format(pick(web, 'paints'), 0), format(pick(web, 'pageFrames'), 0),
      format(pick(web, 'browserCpu'), 4), format(pick(term, 'browserCpu'), 4),
    ];
    console.log(`| ${name} | ${cells.join(' | ')} |`);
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
  const term = { kind: 'term', url: `${base}/term/` };
  const visits = { web: [], term: [] };
  const floods = [];
  try {
    for (let round = 1; round <= options.rounds; round++) {
      visits.web.push(await visitWaits(browser, web, options, probeSource, server.pid));
      visits.term.push(await visitWaits(browser, term, options, probeSource, server.pid));
      floods.push(await visitFloods(browser, web, probeSource));
      process.stderr.write(`round ${round} of ${options.rounds} done\n`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const loadAfter = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`Chromium ${browser.version()}, headless; load average before the run ${loadBefore}, after it ${loadAfter}\n`);
  printWaits(visits.web, visits.term, options);
  printFloods(floods);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
