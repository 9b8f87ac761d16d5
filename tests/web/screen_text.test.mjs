// What the screen-reader text announces for each kind of change of the
// screen: a new screen whole, a grown screen by its new rows, typing by the
// piece typed or deleted (not what the screen reader echoed of a key), a
// move by where it lands, and nothing for a change that says nothing; and
// how the game's rows are said: scrambled words spelled, a miss in words,
// an answer's small letters.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { announcementText, announcementsFor, spokenRow, spokenRows } from '../../web/page/js/screen_text.js';

const pad = (text) => text.padEnd(80, ' ');
// A screen from its rows (the rest blank) and its cursor.
function screen(lines, cursor = { row: 1, col: 1, visible: false }) {
  return { rows: Array.from({ length: 25 }, (_, index) => pad(lines[index] ?? '')), cursor };
}
const at = (row, col, shape = 'underline') => ({ row, col, visible: true, shape });
const nameEntry = (text, col, shape) => screen(['Type your name and press the <ENTER> key:', '', ` ${text}`], at(3, col, shape));

test('rows read as what they say', () => {
  const cases = [
    ['box lines are not read', '                  \u2502        ANAGRAMOPHONE II        \u2502', 'ANAGRAMOPHONE II'],
    ['a box edge says nothing', '\u2552\u2550\u2550\u2550\u2550\u2555', ''],
    ['a rule of dashes says nothing', '-'.repeat(50), ''],
    ['framed letters are spelled out', `${' '.repeat(13)}\u2551  ELPPA${' '.repeat(17)}\u2551`, 'E L P P A'],
    ['runs of blanks read as one', 'MIXED WORD         RIGHT WORD', 'MIXED WORD RIGHT WORD'],
    ['the legend says its star', 'THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.',
      'THE WORDS MARKED WITH STARS (star) WERE NOT CORRECT.'],
  ];
  for (const [label, row, spoken] of cases) assert.equal(spokenRow(pad(row)), spoken, label);
});

// The summary and the verdict after a miss as the game lays them out.
const summaryRow = (scrambled, word, answer) =>
  `${' '.repeat(4)}${scrambled.padEnd(20)}${word.padEnd(20)}${answer}`;
const summary = (rows) => ['THE GAME IS OVER.', '', 'JO,  YOU DID THE FOLLOWING WORDS:', '',
  `MIXED WORD${' '.repeat(9)}RIGHT WORD${' '.repeat(10)}YOUR WORD`, '', ...rows, '',
  'THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.'].map(pad);

test('a scrambled word is spelled wherever it stands, a miss said in words, small letters said', () => {
  const table = spokenRows(summary([
    summaryRow('ELPPA', 'APPLE', 'APPLE'),
    summaryRow('PLEPA', '* APPLE', 'P'),
    summaryRow('LEPPA', '* APPLE', 'apple'),
    summaryRow('PAPLE', '* APPLE', 'ApPLE'),
    summaryRow('', 'APPLE', ''),
  ])).slice(6, 11);
  assert.deepEqual(table, [
    'E L P P A, APPLE, APPLE',
    'P L E P A, missed APPLE, P',
    'L E P P A, missed APPLE, apple in small letters',
    'P A P L E, missed APPLE, ApPLE, A small p P L E',
    'APPLE',
  ]);
  // After a miss, the scrambled word above the answer, in any order of its
  // letters, the same as the word's too; a lone word of other letters is not.
  const verdict = (lone) => spokenRows(screen(['', '', `${' '.repeat(14)}${lone}`, '',
    `${' '.repeat(14)}JO, THE CORRECT ANSWER IS: APPLE`]).rows);
  assert.equal(verdict('PLEPA')[2], 'P L E P A');
  assert.equal(verdict('APPLE')[2], 'A P P L E');
  assert.equal(verdict('LEMON')[2], 'LEMON');
});

test('each change is announced once, as what it says', () => {
  const confirm = screen(['Type your name and press the <ENTER> key:', '', ' JOHN', '-'.repeat(50), '',
    'Did you type your name correctly?', 'Press Y for YES or N for NO.']);
  // [label, before, after, keys pressed since, lines]
  const cases = [
    ['the first screen whole', null, screen(['', 'ANAGRAMOPHONE II', '', 'PRESS ANY KEY TO CONTINUE']), [],
      ['ANAGRAMOPHONE II', 'PRESS ANY KEY TO CONTINUE']],
    ['a letter the screen reader echoed', nameEntry('JOH', 5), nameEntry('JOHN', 6), ['n'], []],
    ['the first letter, after the prompt', nameEntry('', 2), nameEntry('J', 3), ['j'], []],
    ['letters typed quickly, after a refused key', nameEntry('JO', 4), nameEntry('JOHN', 6), ['Home', 'h', 'n'], []],
    ['an echoed small letter says its case', nameEntry('JOH', 5), nameEntry('JOHn', 6), ['N'], ['small']],
    ['a letter from no key (an input method, a paste)', nameEntry('JOH', 5), nameEntry('JOHN', 6), [], ['N']],
    ['a small letter from no key', nameEntry('JOH', 5), nameEntry('JOHn', 6), [], ['small n']],
    ['a blank typed at the end', nameEntry('JO', 4), nameEntry('JO', 5), [' '], []],
    ['the blanks of a Tab at the end', nameEntry('JO', 4), nameEntry('JO', 9), ['Tab'], ['5 spaces']],
    ['the blanks of a Tab inside', nameEntry('JOHN', 3), nameEntry('J   OHN', 6), ['Tab'], ['3 spaces']],
    ['a letter inserted inside', nameEntry('JHN', 3), nameEntry('JOHN', 4), [], ['O']],
    ['a letter overwritten', nameEntry('JOHN', 3), nameEntry('JXHN', 4), [], ['X']],
    ['Backspace at the end', nameEntry('JOHN', 6), nameEntry('JOH', 5), ['Backspace'], ['deleted N']],
    ['Delete inside', nameEntry('JOHN', 3), nameEntry('JHN', 3), ['Delete'], ['deleted O']],
    ['Escape empties the line', nameEntry('JOHN', 6), nameEntry('', 2), ['Escape'], ['deleted JOHN']],
    ['Left lands on a letter', nameEntry('JOHN', 6), nameEntry('JOHN', 5), ['ArrowLeft'], ['N']],
    ['Left lands on a blank of the line', nameEntry('JO  ', 6), nameEntry('JO  ', 5), ['ArrowLeft'], ['space']],
    ['End goes past the last letter', nameEntry('JOHN', 2), nameEntry('JOHN', 6), ['End'], ['end of line']],
    ['Home, which the line refuses, says where the cursor stands', nameEntry('JOHN', 6), nameEntry('JOHN', 6), ['Home'],
      ['end of line']],
    ['so does Left at the start', nameEntry('JOHN', 2), nameEntry('JOHN', 2), ['ArrowLeft'], ['J']],
    ['Ins says the mode', nameEntry('JOHN', 6), nameEntry('JOHN', 6, 'half-block'), [], ['insert']],
    ['and back', nameEntry('JOHN', 6, 'half-block'), nameEntry('JOHN', 6), [], ['overwrite']],
    ['a screen that grows adds its new rows', nameEntry('JOHN', 6), confirm, [],
      ['Did you type your name correctly?', 'Press Y for YES or N for NO.']],
    ['a cleared screen is read whole, unchanged rows too', confirm, nameEntry('', 2), [],
      ['Type your name and press the <ENTER> key:']],
    ['the same screen again says nothing', confirm, confirm, [], []],
  ];
  for (const [label, before, after, pressed, expected] of cases) {
    assert.deepEqual(announcementsFor(before, after, pressed).lines, expected, label);
  }
});

test('the keys a change accounts for are used up, and no others', () => {
  const cases = [
    ['an echoed letter', nameEntry('JO', 4), nameEntry('JOH', 5), ['h', 'n'], 1],
    ['a refused key before it', nameEntry('JO', 4), nameEntry('JOH', 5), ['Home', 'h'], 2],
    ['a deletion', nameEntry('JOH', 5), nameEntry('JO', 4), ['Backspace', 'x'], 1],
    ['a letter no key typed', nameEntry('JO', 4), nameEntry('JOH', 5), ['x'], 0],
  ];
  for (const [label, before, after, pressed, used] of cases) {
    assert.equal(announcementsFor(before, after, pressed).keysUsed, used, label);
  }
});

test('an announcement is one text, each line ending as a sentence', () => {
  assert.equal(announcementText(['ANAGRAMOPHONE II', 'E L P P A', 'Did you type your name correctly?', 'Press Y.']),
    'ANAGRAMOPHONE II.\nE L P P A.\nDid you type your name correctly?\nPress Y.');
});
