// What the page announces at each step of a game, worked out from the
// native game's screens for the same keys (the screen oracle) through the
// page's own reading of them: the lines a screen reader should say after
// each step, for scripts/screen-reader to compare with what it said.
//
//   node expected.mjs ORACLE WORD_DIRECTORY STEPS_JSON
//
// STEPS_JSON is a list of steps {script, pressed, repeat}: the oracle's
// keys for the step, the DOM names of the keys a player presses for it, and
// whether it asks the page to say the screen again. Prints, as JSON, one
// entry a step (the first for the screen before any key): {lines}.
import { execFileSync } from 'node:child_process';
import { announcementsFor, spokenRows } from '../../web/page/js/screen_text.js';

const [oracle, wordDirectory, stepsJson] = process.argv.slice(2);
const steps = JSON.parse(stepsJson);
// A screen at the start and after every step, then once more at the end.
const script = `|${steps.map((step) => `${step.script}|`).join('')}`;
const screens = execFileSync(oracle, [wordDirectory, script], { encoding: 'utf8' })
  .trim().split('\n').map((line) => JSON.parse(line));

const expected = [{ lines: announcementsFor(null, screens[0]).lines }];
steps.forEach((step, index) => {
  const [before, after] = [screens[index], screens[index + 1]];
  const { lines } = step.repeat ? { lines: spokenRows(after.rows).filter(Boolean) } :
    announcementsFor(before, after, step.pressed);
  expected.push({ lines });
});
console.log(JSON.stringify(expected));
