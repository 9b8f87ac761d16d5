// Runs Lighthouse's performance audit of the web edition with its mobile
// settings (a mid-range phone: the processor slowed 4 times, a slow 4G
// network, simulated) and its desktop preset, in turn in each round of one
// run, against Debian's Chromium; prints the medians and ranges.
//
//   node lighthouse.js --game BINARY --data DIR --web DIR [--rounds 5]
'use strict';

const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { format, median, startServer } = require('./measure.js');
const { readOptions } = require('./options.js');

const kChromium = process.env.CHROMIUM || '/usr/lib/chromium/chromium';
const kLighthouse = path.join(__dirname, 'node_modules', 'lighthouse', 'cli', 'index.js');
const kPresets = [
  { name: 'mobile', flags: [] },
  { name: 'desktop', flags: ['--preset=desktop'] },
];
// The audits shown: [label, audit id, digits, scale].
const kAudits = [
  ['total blocking time, ms', 'total-blocking-time', 0, 1],
  ['max potential first input delay, ms', 'max-potential-fid', 0, 1],
  ['main-thread work, ms', 'mainthread-work-breakdown', 0, 1],
  ['first contentful paint, ms', 'first-contentful-paint', 0, 1],
  ['largest contentful paint, ms', 'largest-contentful-paint', 0, 1],
  ['speed index, ms', 'speed-index', 0, 1],
  ['cumulative layout shift', 'cumulative-layout-shift', 3, 1],
];


// One audit of `url` with `flags`: Lighthouse's report, parsed.
function audit(url, flags) {
  // Chromium will not run as root with its sandbox.
  const chromeFlags = process.getuid?.() === 0 ? '--headless=new --no-sandbox' : '--headless=new';
  const args = [kLighthouse, url, `--chrome-path=${kChromium}`, `--chrome-flags=${chromeFlags}`,
    '--only-categories=performance', '--output=json', '--output-path=stdout', '--quiet', ...flags];
  return new Promise((resolve, reject) => {
    execFile(process.execPath, args, { maxBuffer: 256 << 20 }, (error, stdout) => {
      if (error) reject(error);
      else resolve(JSON.parse(stdout));
    });
  });
}

// The figures of one report that the tables show.
function figuresOf(report) {
  const figures = { score: report.categories.performance.score * 100 };
  for (const [, id] of kAudits) figures[id] = report.audits[id].numericValue;
  // Where the main thread went, by Lighthouse's groups.
  figures.work = Object.fromEntries(report.audits['mainthread-work-breakdown'].details.items.map((item) => [item.groupLabel, item.duration]));
  return figures;
}

function printPreset(name, runs) {
  const column = (pick, digits) => {
    const values = runs.map(pick);
    return `${format(median(values), digits)} (${format(Math.min(...values), digits)} to ${format(Math.max(...values), digits)})`;
  };
  console.log(`\n| ${name}, median (range) of ${runs.length} | value |`);
  console.log('|---|---:|');
  console.log(`| performance score | ${column((run) => run.score, 0)} |`);
  for (const [label, id, digits] of kAudits) console.log(`| ${label} | ${column((run) => run[id], digits)} |`);
  const groups = [...new Set(runs.flatMap((run) => Object.keys(run.work)))];
  for (const group of groups) console.log(`| main-thread work: ${group}, ms | ${column((run) => run.work[group] ?? 0, 0)} |`);
}

async function main() {
  const options = readOptions(process.argv.slice(2), { game: null, data: null, web: null, rounds: 5 }, ['game', 'data', 'web']);
  const { server, base } = await startServer(options);
  const loadBefore = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  const runs = Object.fromEntries(kPresets.map(({ name }) => [name, []]));
  let version = '';
  try {
    for (let round = 1; round <= options.rounds; round++) {
      for (const preset of kPresets) {
        const report = await audit(`${base}/web/`, preset.flags);
        version = `Lighthouse ${report.lighthouseVersion}, ${report.environment.hostUserAgent.match(/Chrome\/[\d.]+/)[0]}`;
        runs[preset.name].push(figuresOf(report));
      }
      process.stderr.write(`round ${round} of ${options.rounds} done\n`);
    }
  } finally {
    server.kill();
  }
  const loadAfter = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`${version}, headless; load average before the run ${loadBefore}, after it ${loadAfter}`);
  for (const { name } of kPresets) printPreset(name, runs[name]);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
