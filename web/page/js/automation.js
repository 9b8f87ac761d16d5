// The read-only interface for automation, window.anagramophone: the screen
// as text and cells, the cursor, whether the program has ended, a wait
// until the game waits for a key, and a word list given as bytes. Rows and
// columns count from 1.

// `reading` is the screen (ScreenReading), `runs` the runs (Runs),
// `loadWordList(bytes)` puts a list in place for the next start.
export function offerAutomation({ reading, runs, loadWordList }) {
  window.anagramophone = Object.freeze({
    rows: () => reading.rows(),
    cell: (row, col) => reading.cell(row, col),
    cursor: () => reading.cursor(),
    ended: () => runs.ended(),
    async idle() {
      await runs.idle();
      await reading.textUpdated;
    },
    loadWordList(bytes) {
      loadWordList(bytes);
    },
  });
}
