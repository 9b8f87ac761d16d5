// The row of buttons for the keys a phone's on-screen keyboard lacks and the
// game uses, sized for a finger. The page holds the buttons from the start,
// so that the row keeps its size while the page arrives; each names its key
// (data-key, the DOM key value, which is its code too) and data-ctrl marks
// Ctrl held with it. Each goes through the page's one key table as the same
// key pressed on a keyboard would; the text field keeps the focus, so the
// on-screen keyboard stays up.

import { actOn } from './keys.js';
import { kModifier } from './program.js';

// Wires the buttons of `row`. `mapKey(key, code, modifiers)` is the key
// table ({text, isBreak} or null), `onKey(text)` and `onBreak()` take what
// it gives.
export function wireTouchKeys(row, { mapKey, onKey, onBreak }) {
  for (const button of row.querySelectorAll('button[data-key]')) {
    const key = button.dataset.key;
    const modifiers = button.hasAttribute('data-ctrl') ? kModifier.ctrl : 0;
    // Taking the focus would put the on-screen keyboard away.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => actOn(mapKey(key, key, modifiers), { onKey, onBreak }));
  }
}
