// The screen as text for screen readers, beside the drawing: a visually
// hidden copy of the whole screen to read at leisure, and one live element
// whose whole text is each announcement, taken from the screen itself.
//
// A new screen is one announcement, its rows in reading order: a screen
// reader takes a single text that replaces the one before as one message
// and speaks it whole, where it skips or reorders the parts of an addition
// made of several. A screen that grows (a prompt under the typed name)
// announces its new rows. While the player types a line (the cursor shows
// only then), the change is said briefly: what was typed (unless the screen
// reader echoed the key already), "deleted" and what went, the letter a
// move lands on, the blanks a Tab typed, the insert or overwrite mode.
// Box lines and rules of repeated dashes are not read; the letters of a
// scrambled word are spelled out wherever it stands; the star that marks a
// missed word is said in words, and an answer in small letters says so.

const kBoxCharacters = /[\u2500-\u259f]/g; // box drawing and block elements
const kFrameSide = '\u2551'; // the double vertical line that frames the letters
// Where the game's screens say what a row holds.
const kCorrectAnswer = 'THE CORRECT ANSWER IS:';
const kSummaryHeading = /^MIXED WORD +RIGHT WORD +YOUR WORD *$/;
const kSummaryEnd = 'THE WORDS MARKED WITH STARS';
const kMissMark = '* ';
// The legend's star, which speech leaves out as punctuation.
const kLegendStar = '(*)';
// A line of an announcement ends as a sentence, so that speech pauses there.
const kSentenceEnd = /[.!?:;,]$/;
// Said in place of a blank at the cursor, and past the end of the line.
const kBlankName = 'space';
const kEndOfLine = 'end of line';
// The cursor's shapes in a typed line: each says the editor's mode.
const kModeOfCursor = { underline: 'overwrite', 'half-block': 'insert' };
// Keys whose press moves the cursor in a typed line.
const kMoveKeys = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End']);
// Keys whose press deletes in a typed line.
const kDeleteKeys = new Set(['Backspace', 'Delete', 'Escape']);
// The keys a typed line takes, beside the characters: the ones kept in
// `pressed` to tell what a change of the line came from.
const kLineKeys = new Set([...kMoveKeys, ...kDeleteKeys, 'Tab', 'Enter']);
// The most keys kept while no change accounts for them.
const kPressedKept = 64;
// The page's own keys beside the game's: the screen said again, and Ins for
// a player whose screen reader takes Insert as its own key.
export const kRepeatKey = 'F2';
export const kInsertLetter = 'i';
// Added to an announcement equal to the one before, so that it changes and
// is spoken again; speech takes it as a blank.
const kAgainMark = '\u00a0';

function isBlank(text) {
  return text.trim() === '';
}

// The letters of `word` one by one.
function spelled(word) {
  return Array.from(word).filter((c) => c !== ' ').join(' ');
}

const hasSmall = (text) => /\p{Ll}/u.test(text);
const hasCapital = (text) => /\p{Lu}/u.test(text);

// A word as typed: one with small letters says so, and one with both
// kinds says which letter is which.
export function spokenAnswer(word) {
  if (!hasSmall(word)) return word;
  if (Array.from(word).length === 1) return `small ${word}`;
  if (!hasCapital(word)) return `${word} in small letters`;
  const letters = Array.from(word).filter((c) => c !== ' ').map((c) => (hasSmall(c) ? `small ${c}` : c));
  return `${word}, ${letters.join(' ')}`;
}

// What a row says: box lines dropped, the framed letters spelled out, runs
// of blanks read as one; '' for a row that says nothing.
export function spokenRow(row) {
  let text = row;
  const first = text.indexOf(kFrameSide);
  const last = text.lastIndexOf(kFrameSide);
  if (first >= 0 && last > first) {
    text = `${text.slice(0, first)} ${spelled(text.slice(first + 1, last).trim())} ${text.slice(last + 1)}`;
  }
  text = text.replace(kBoxCharacters, ' ').replace(/\s+/g, ' ').trim().replace(kLegendStar, '(star)');
  // A rule: one punctuation character repeated along the row.
  if (/^([^\p{L}\p{N}\s])\1{2,}$/u.test(text)) return '';
  return text;
}

// Whether `a` and `b` hold the same letters, in any order.
function sameLetters(a, b) {
  const sorted = (word) => Array.from(word).sort().join('');
  return a.length > 0 && sorted(a) === sorted(b);
}

// A row of the summary's table, in the columns its heading sets: the
// scrambled word spelled, the word (said missed where it is starred) and
// the answer; null for a row whose texts do not keep to the columns.
function spokenSummaryRow(row, rightColumn, yourColumn) {
  if (row[rightColumn - 1] !== ' ' || row[yourColumn - 1] !== ' ') return null;
  const scrambled = row.slice(0, rightColumn).trim();
  let word = row.slice(rightColumn, yourColumn).trim();
  const answer = row.slice(yourColumn).trim();
  if (word.startsWith(kMissMark)) word = `missed ${word.slice(kMissMark.length).trim()}`;
  return [spelled(scrambled), word, answer && spokenAnswer(answer)].filter(Boolean).join(', ');
}

// What each of the 25 rows says, as spokenRow says it, and where the
// game's screens place a scrambled word or an answer, as such: the
// scrambled word spelled above the correct answer after a miss, and the
// summary's table.
export function spokenRows(rows) {
  const spoken = rows.map(spokenRow);
  const answerRow = rows.findIndex((row) => row.includes(kCorrectAnswer));
  if (answerRow >= 0) {
    const word = rows[answerRow].split(kCorrectAnswer)[1].trim();
    rows.slice(0, answerRow).forEach((row, index) => {
      if (sameLetters(row.trim(), word)) spoken[index] = spelled(row.trim());
    });
  }
  const heading = rows.findIndex((row) => kSummaryHeading.test(row.trim()));
  if (heading >= 0) {
    const rightColumn = rows[heading].indexOf('RIGHT WORD');
    const yourColumn = rows[heading].indexOf('YOUR WORD');
    for (let index = heading + 1; index < rows.length && !rows[index].includes(kSummaryEnd); index++) {
      if (isBlank(rows[index])) continue;
      spoken[index] = spokenSummaryRow(rows[index], rightColumn, yourColumn) ?? spoken[index];
    }
  }
  return spoken;
}

// Where the texts differ: what `after` has in place of what `before` had.
function difference(before, after) {
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) start++;
  let end = 0;
  while (end < before.length - start && end < after.length - start &&
    before[before.length - 1 - end] === after[after.length - 1 - end]) end++;
  return { removed: before.slice(start, before.length - end), added: after.slice(start, after.length - end) };
}

// How blanks are read: by name, and by number when there are several.
function spokenBlanks(count) {
  return count === 1 ? kBlankName : `${count} spaces`;
}

// How a typed or deleted piece of a line is read.
function spokenPiece(text) {
  return isBlank(text) ? spokenBlanks(text.length) : spokenAnswer(text.trim());
}

// The character the cursor stands on, or the end of the line when only
// blanks follow it, unless the cursor came back to them (`backwards`):
// then they are blanks of the line.
function atCursor(screen, backwards = false) {
  const { row, col } = screen.cursor;
  const rest = screen.rows[row - 1].slice(col - 1);
  const next = screen.rows[row] ?? '';
  if (isBlank(rest) && isBlank(next) && !backwards) return kEndOfLine;
  const character = rest[0];
  return character === ' ' ? kBlankName : spokenAnswer(character);
}

// What the change of a typed line from `before` to `after` says, given the
// keys pressed since (`pressed`, DOM key names, oldest first), and how many
// of those keys it accounts for: {lines, keysUsed}. A character key that
// typed what it names is not said again, as the screen reader echoes it;
// only a small letter's case is.
function typingAnnouncement(before, after, changed, pressed) {
  const lines = [];
  const mode = kModeOfCursor[after.cursor.shape];
  if (mode && before.cursor.shape !== after.cursor.shape) lines.push(mode);
  if (changed.length === 0) {
    const moved = after.cursor.row !== before.cursor.row || after.cursor.col !== before.cursor.col;
    // A move the line refuses (Home, Left at its start) still says where
    // the cursor stands.
    if (!moved) {
      if (!kMoveKeys.has(pressed[0])) return { lines, keysUsed: 0 };
      return { lines: [...lines, atCursor(after)], keysUsed: 1 };
    }
    const { row, col } = before.cursor;
    const stepped = after.cursor.row === row ? after.cursor.col - col : 0;
    const overBlanks = stepped > 0 && isBlank(after.rows[row - 1].slice(col - 1, after.cursor.col - 1));
    // Blanks typed at the end of the line change no cell: the cursor steps on.
    const blankKey = pressed.findIndex((key) => key === ' ' || key === 'Tab');
    const typedBlanks = overBlanks && (blankKey >= 0 || (pressed.length === 0 && atCursor(after) === kEndOfLine));
    if (typedBlanks) {
      if (pressed[blankKey] !== ' ') lines.push(spokenBlanks(stepped));
      return { lines, keysUsed: blankKey + 1 };
    }
    const backwards = after.cursor.row < row || (after.cursor.row === row && after.cursor.col < col);
    lines.push(atCursor(after, backwards));
    return { lines, keysUsed: pressed.findIndex((key) => kMoveKeys.has(key)) + 1 };
  }
  const first = changed[0];
  const last = changed[changed.length - 1];
  // The rows are padded with blanks: a deletion shifts the rest of the
  // line left, which only lines up once the padding is off.
  const text = (screen) => screen.rows.slice(first, last + 1).join('').trimEnd();
  const { removed, added } = difference(text(before), text(after));
  if (removed.length > 0 && added.trim().length === 0) {
    lines.push(`deleted ${spokenPiece(removed)}`);
    return { lines, keysUsed: pressed.findIndex((key) => kDeleteKeys.has(key)) + 1 };
  }
  if (added.length === 0) return { lines, keysUsed: 0 };
  // The keys that typed it: character keys from the first one pressed
  // (a key before it changed nothing, as Backspace at the line's start).
  // (A letter typed after the field's prompt first meets the padding
  // trimmed off before it: the blanks around it were there already.)
  const typed = Array.from(added.trim() || added);
  const from = pressed.findIndex((key) => Array.from(key).length === 1);
  const keys = from >= 0 ? pressed.slice(from, from + typed.length) : [];
  const echoed = keys.length === typed.length &&
    typed.every((character, index) => keys[index].toLowerCase() === character.toLowerCase());
  if (!echoed) lines.push(spokenPiece(added));
  else if (hasSmall(added)) lines.push(typed.length === 1 ? 'small' : 'small letters');
  return { lines, keysUsed: echoed ? from + typed.length : 0 };
}

// The announcements for the change from `before` to `after`, each a screen
// {rows, cursor} (rows: 25 strings; cursor: {row, col, visible, shape}),
// given the keys pressed since `before` (DOM key names, oldest first):
// {lines, keysUsed}, the lines said and how many of the keys they account
// for. `before` is null for the first screen.
export function announcementsFor(before, after, pressed = []) {
  if (!before) return { lines: spokenRows(after.rows).filter(Boolean), keysUsed: 0 };
  const changed = [];
  after.rows.forEach((row, index) => {
    if (row !== before.rows[index]) changed.push(index);
  });
  if (before.cursor.visible && after.cursor.visible) return typingAnnouncement(before, after, changed, pressed);
  // A screen that was cleared (a row that said something says nothing now)
  // is new: read it whole. Otherwise only the rows that changed.
  const cleared = changed.some((index) => !isBlank(before.rows[index]) && isBlank(after.rows[index]));
  const spoken = spokenRows(after.rows);
  const rows = cleared ? spoken.map((_, index) => index) : changed;
  return { lines: rows.map((index) => spoken[index]).filter(Boolean), keysUsed: pressed.length };
}

// One announcement of `lines`, each ending as a sentence.
export function announcementText(lines) {
  return lines.map((line) => (kSentenceEnd.test(line) ? line : `${line}.`)).join('\n');
}

export class ScreenText {
  // `screen` holds the whole screen's text; `announcement` is the live
  // element whose text is each announcement.
  constructor(screen, announcement) {
    this.screenElement = screen;
    this.announcement = announcement;
    this.shown = null;
    this.spoken = []; // what each shown row says
    this.pressed = []; // keys pressed on the game since the screen was taken
  }

  // A key event on the page, after the game's key table had it: a key the
  // game took (its default prevented) that types a character, which the
  // screen reader echoes as it is pressed, or that edits the line.
  keyPressed(event) {
    if (!event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    if (Array.from(event.key).length !== 1 && !kLineKeys.has(event.key)) return;
    this.pressed.push(event.key);
    if (this.pressed.length > kPressedKept) this.pressed.shift();
  }

  // Takes the screen as it now stands; announces what changed.
  show(rows, cursor) {
    const next = { rows: rows.slice(), cursor: { ...cursor } };
    const { lines, keysUsed } = announcementsFor(this.shown, next, this.pressed);
    this.pressed.splice(0, keysUsed);
    if (!this.shown || rows.some((row, index) => row !== this.shown.rows[index])) {
      this.spoken = spokenRows(next.rows);
      this.showLines(this.spoken.filter(Boolean));
    }
    this.shown = next;
    if (lines.length > 0) this.announce(lines);
  }

  // Says the whole screen again.
  repeat() {
    const lines = this.spoken.filter(Boolean);
    if (lines.length > 0) this.announce(lines);
  }

  // Starts over for a new run of the game: its first screen is read whole.
  reset() {
    this.shown = null;
    this.pressed = [];
  }

  // Puts `lines` in the screen's text, a paragraph each. Only paragraphs
  // whose line changed are touched: typing a name changes one.
  showLines(lines) {
    const paragraphs = this.screenElement.children;
    lines.forEach((line, index) => {
      const paragraph = paragraphs[index] ?? this.screenElement.appendChild(document.createElement('p'));
      if (paragraph.textContent !== line) paragraph.textContent = line;
    });
    while (paragraphs.length > lines.length) paragraphs[paragraphs.length - 1].remove();
  }

  // The live element's whole text becomes the announcement: one message.
  announce(lines) {
    const text = announcementText(lines);
    this.announcement.textContent = this.announcement.textContent === text ? text + kAgainMark : text;
  }
}
