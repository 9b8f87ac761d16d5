// The screen as text for screen readers, beside the drawing: a visually
// hidden copy of the whole screen to read at leisure, and a live log that
// announces what changes, taken from the screen itself and nothing else.
//
// A new screen is announced whole, row by row in reading order; a screen
// that grows (a prompt appearing under the typed name) adds only its new
// rows. While the player types a line (the cursor shows only then), the
// change is announced as what was typed, or "deleted" and what went. Box
// lines and rules of repeated dashes are decoration and not read; the
// letters inside the double-line frame are spelled out one by one.

const kBoxCharacters = /[\u2500-\u259f]/g; // box drawing and block elements
const kFrameSide = '\u2551'; // the double vertical line that frames the letters
// Announcements kept in the log; older ones are removed (which is not read).
const kLogLength = 40;

function isBlank(text) {
  return text.trim() === '';
}

// What a row says: box lines dropped, the framed letters spelled out, runs
// of blanks read as one; '' for a row that says nothing.
export function spokenRow(row) {
  let text = row;
  const first = text.indexOf(kFrameSide);
  const last = text.lastIndexOf(kFrameSide);
  if (first >= 0 && last > first) {
    const letters = Array.from(text.slice(first + 1, last).trim()).filter((c) => c !== ' ');
    text = `${text.slice(0, first)} ${letters.join(' ')} ${text.slice(last + 1)}`;
  }
  text = text.replace(kBoxCharacters, ' ').replace(/\s+/g, ' ').trim();
  // A rule: one punctuation character repeated along the row.
  if (/^([^\p{L}\p{N}\s])\1{2,}$/u.test(text)) return '';
  return text;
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

// How a typed or deleted piece of a line is read: blanks by name.
function spokenPiece(text) {
  return isBlank(text) ? (text.length === 1 ? 'space' : 'spaces') : text.trim();
}

// The announcements for the change from `before` to `after`, each a screen
// {rows, cursor} (rows: 25 strings; cursor: {row, col, visible}), as a list
// of lines; `before` is null for the first screen.
export function announcementsFor(before, after) {
  if (!before) return after.rows.map(spokenRow).filter(Boolean);
  const changed = [];
  after.rows.forEach((row, index) => {
    if (row !== before.rows[index]) changed.push(index);
  });
  const typing = before.cursor.visible && after.cursor.visible;
  if (typing) {
    if (changed.length === 0) {
      // A blank typed at the end of the line changes no cell: the cursor
      // stepped one place on, over a blank.
      const stepped = after.cursor.row === before.cursor.row && after.cursor.col === before.cursor.col + 1 &&
        after.rows[after.cursor.row - 1][after.cursor.col - 2] === ' ';
      return stepped ? ['space'] : [];
    }
    const first = changed[0];
    const last = changed[changed.length - 1];
    // The rows are padded with blanks: a deletion shifts the rest of the
    // line left, which only lines up once the padding is off.
    const text = (screen) => screen.rows.slice(first, last + 1).join('').trimEnd();
    const { removed, added } = difference(text(before), text(after));
    const lines = [];
    if (removed.length > 0 && added.trim().length === 0) lines.push(`deleted ${spokenPiece(removed)}`);
    else if (added.length > 0) lines.push(spokenPiece(added));
    return lines;
  }
  // A screen that was cleared (a row that said something says nothing now)
  // is new: read it whole. Otherwise only the rows that changed.
  const cleared = changed.some((index) => !isBlank(before.rows[index]) && isBlank(after.rows[index]));
  const rows = cleared ? after.rows.map((_, index) => index) : changed;
  return rows.map((index) => spokenRow(after.rows[index])).filter(Boolean);
}

export class ScreenText {
  // `screen` holds the whole screen's text; `log` is the live region.
  constructor(screen, log) {
    this.screenElement = screen;
    this.log = log;
    this.shown = null;
    this.spoken = []; // what each shown row says
  }

  // Takes the screen as it now stands; announces what changed.
  show(rows, cursor) {
    const next = { rows: rows.slice(), cursor: { ...cursor } };
    const lines = announcementsFor(this.shown, next);
    let rowsChanged = false;
    next.rows.forEach((row, index) => {
      if (this.shown && row === this.shown.rows[index]) return;
      this.spoken[index] = spokenRow(row);
      rowsChanged = true;
    });
    this.shown = next;
    if (rowsChanged) this.showLines(this.spoken.filter(Boolean));
    if (lines.length > 0) this.announce(lines);
  }

  // Starts over for a new run of the game: its first screen is read whole.
  reset() {
    this.shown = null;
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

  announce(lines) {
    const entry = document.createElement('div');
    entry.append(...this.paragraphs(lines));
    this.log.append(entry);
    while (this.log.childElementCount > kLogLength) this.log.firstElementChild.remove();
  }

  paragraphs(lines) {
    return lines.map((line) => {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    });
  }
}
