// The page's word when the game could not load: over the screen in place of
// the title, which would promise a game that is not there, the reason in
// plain words and a way to try again.

import { MissingFileError } from './game_run.js';

// Why the game could not load, in plain words, for the player.
function reasonOf(error) {
  if (error instanceof MissingFileError) {
    return `The server did not send one of its files (${error.url}). Try again in a moment.`;
  }
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    return 'Its program arrived damaged. Trying again fetches it afresh.';
  }
  if (error instanceof TypeError && !navigator.onLine) {
    return 'This device is offline. Connect it to the network, then try again.';
  }
  return 'Its files could not be fetched. Check the connection, then try again.';
}

export class LoadFailure {
  // `parts` are {panel, reason, retryButton, screenText (hidden meanwhile:
  // the title behind is not read out)}; `retry()` loads the game again.
  constructor(parts, retry) {
    this.parts = parts;
    parts.retryButton.addEventListener('click', () => {
      this.hide();
      retry();
    });
  }

  show(error) {
    const { parts } = this;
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
