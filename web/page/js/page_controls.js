// The page's controls around the screen: the key field that an input method
// or an on-screen keyboard types into, the break button and the touch keys
// (the game's keys, off once the program has ended), and Start again once
// a game has ended. Keys go on to the game, not to the buttons.

import { BreakButton } from './break_button.js';
import { wireTouchKeys } from './touch_keys.js';

export class PageControls {
  // `parts` are the page's elements {controls, keyInput, breakButton,
  // restartButton, touchKeys}.
  constructor(parts) {
    this.parts = parts;
    this.breakButton = null; // once wired
  }

  // Gives the keys to the game.
  focusGame() {
    this.parts.keyInput.focus({ preventScroll: true });
  }

  // Gives the focus to the last of the page's controls that can take it:
  // Shift+Tab from the screen goes there.
  focusLastControl() {
    const controls = Array.from(this.parts.controls.querySelectorAll('button, input[type=checkbox]'))
      .filter((control) => !control.disabled && control.getClientRects().length > 0);
    controls.at(-1)?.focus();
  }

  // Wires the controls once the title is up. `keys` ({mapKey, onKey,
  // onBreak}) takes the game's keys; `restart()` starts a new game.
  wire(keys, restart) {
    const { parts } = this;
    // The key field comes once the title is painted, with the focus, unless
    // the player has put it somewhere already.
    parts.keyInput.hidden = false;
    if (!document.activeElement || document.activeElement === document.body) this.focusGame();
    parts.controls.classList.remove('unwired');
    wireTouchKeys(parts.touchKeys, keys);
    this.breakButton = new BreakButton(parts.breakButton, { onBreak: keys.onBreak, afterwards: () => this.focusGame() });
    parts.restartButton.addEventListener('click', () => {
      restart();
      this.focusGame();
    });
  }

  // A run starts: the game's keys are on.
  gameStarts() {
    this.parts.restartButton.hidden = true;
    this.enableGameKeys(true);
  }

  // The program has ended: Start again, with the focus unless `focusElsewhere`.
  gameEnded(focusElsewhere) {
    this.enableGameKeys(false);
    this.parts.restartButton.hidden = false;
    if (!focusElsewhere) this.parts.restartButton.focus();
  }

  enableGameKeys(enabled) {
    this.breakButton?.enable(enabled);
    for (const button of this.parts.touchKeys.querySelectorAll('button')) button.disabled = !enabled;
  }
}
