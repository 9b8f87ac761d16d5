// What the screen-reader text announces for each kind of change of the
// screen: a new screen whole, a grown screen by its new rows, typing by the
// piece typed or deleted, and nothing for a change that says nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { announcementsFor, spokenRow } from '../../web/page/js/screen_text.js';

const pad = (text) => text.padEnd(80, ' ');
// A screen from its rows (the rest blank) and its cursor.
function screen(lines, cursor = { row: 1, col: 1, visible: false }) {
  return { rows: Array.from({ length: 25 }, (_, index) => pad(lines[index] ?? '')), cursor };
}
const at = (row, col) => ({ row, col, visible: true });
const nameEntry = (text, col) => screen(['Type your name and press the <ENTER> key:', '', ` ${text}`], at(3, col));

test('rows read as what they say', () => {
  const cases = [
    ['box lines are not read', '                  \u2502        ANAGRAMOPHONE II        \u2502', 'ANAGRAMOPHONE II'],
    ['a box edge says nothing', '\u2552\u2550\u2550\u2550\u2550\u2555', ''],
    ['a rule of dashes says nothing', '-'.repeat(50), ''],
    ['framed letters are spelled out', `${' '.repeat(13)}\u2551  ELPPA${' '.repeat(17)}\u2551`, 'E L P P A'],
    ['runs of blanks read as one', 'MIXED WORD         RIGHT WORD', 'MIXED WORD RIGHT WORD'],
    ['a starred word keeps its star', '    ELPPA               * APPLE', 'ELPPA * APPLE'],
  ];
  for (const [label, row, spoken] of cases) assert.equal(spokenRow(pad(row)), spoken, label);
});

test('each change is announced once, as what it says', () => {
  const confirm = screen(['Type your name and press the <ENTER> key:', '', ' JOHN', '-'.repeat(50), '',
    'Did you type your name correctly?', 'Press Y for YES or N for NO.']);
  const cases = [
    ['the first screen whole', null, screen(['', 'ANAGRAMOPHONE II', '', 'PRESS ANY KEY TO CONTINUE']),
      ['ANAGRAMOPHONE II', 'PRESS ANY KEY TO CONTINUE']],
    ['a typed letter', nameEntry('JOH', 5), nameEntry('JOHN', 6), ['N']],
    ['a typed blank at the end', nameEntry('JO', 4), nameEntry('JO', 5), ['space']],
    ['a letter inserted inside', nameEntry('JHN', 3), nameEntry('JOHN', 4), ['O']],
    ['a letter overwritten', nameEntry('JOHN', 3), nameEntry('JXHN', 4), ['X']],
    ['Backspace at the end', nameEntry('JOHN', 6), nameEntry('JOH', 5), ['deleted N']],
    ['Delete inside', nameEntry('JOHN', 3), nameEntry('JHN', 3), ['deleted O']],
    ['Escape empties the line', nameEntry('JOHN', 6), nameEntry('', 2), ['deleted JOHN']],
    ['a move of the cursor', nameEntry('JOHN', 6), nameEntry('JOHN', 4), []],
    ['the insert cursor', nameEntry('JOHN', 6), { ...nameEntry('JOHN', 6), cursor: { ...at(3, 6), shape: 'half-block' } }, []],
    ['a screen that grows adds its new rows', { ...nameEntry('JOHN', 6) }, confirm,
      ['Did you type your name correctly?', 'Press Y for YES or N for NO.']],
    ['a cleared screen is read whole, unchanged rows too', confirm, nameEntry('', 2),
      ['Type your name and press the <ENTER> key:']],
    ['the same screen again says nothing', confirm, confirm, []],
  ];
  for (const [label, before, after, expected] of cases) {
    assert.deepEqual(announcementsFor(before, after), expected, label);
  }
});
