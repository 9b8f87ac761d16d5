// The page's word when the game could not load: over the screen in place of
// the title, which would promise a game that is not there, the reason in
// plain words and a way to try again: the program's files afresh, past
// every cache, or the whole page where it met a program of another build.

import { MissingFileError, ProgramMismatchError, kWasmUrl } from './game_run.js';

// Why the game could not load, in plain words, for the player.
function reasonOf(error) {
  if (error instanceof MissingFileError) {
    return `The server did not send one of its files (${error.url}). Try again in a moment.`;
  }
  if (error instanceof ProgramMismatchError) {
    return 'This page and its program come from two different builds of the game: the site is being updated, '
      + 'or holds parts of two. Trying again loads both afresh.';
  }
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    return 'Its program arrived damaged. Trying again fetches it afresh.';
  }
  if (error instanceof TypeError && !navigator.onLine) {
    return 'This device is offline. Connect it to the network, then try again.';
  }
  return 'Its files could not be fetched. Check the connection, then try again.';
}

// Loads the page again, with the page and its program fetched past the
// browser's cache first, which may hold one of them from another build.
async function reloadAfresh() {
  await Promise.allSettled([window.location.href, kWasmUrl].map((url) => fetch(url, { cache: 'reload' })));
  window.location.reload();
}

export class LoadFailure {
  // `parts` are {panel, reason, retryButton, screenText (hidden meanwhile:
  // the title behind is not read out)}; `retry()` loads the game again;
  // `reload()` loads the page again, where the page may be what is stale.
  constructor(parts, retry, reload = reloadAfresh) {
    this.parts = parts;
    this.error = null;
    parts.retryButton.addEventListener('click', () => {
      this.hide();
      if (this.error instanceof ProgramMismatchError) reload();
      else retry();
    });
  }

  show(error) {
    const { parts } = this;
    this.error = error;
    console.warn(error);
    parts.reason.textContent = reasonOf(error);
    parts.panel.hidden = false;
    parts.screenText.hidden = true;
    parts.retryButton.focus({ preventScroll: true });
  }

  hide() {
    this.parts.panel.hidden = true;
    this.parts.screenText.hidden = false;
  }
}
