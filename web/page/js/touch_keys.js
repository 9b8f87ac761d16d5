// A row of buttons for the keys a phone's on-screen keyboard lacks and the
// game uses, sized for a finger. Each goes through the page's one key table
// as the same key pressed on a keyboard would; the text field keeps the
// focus, so the on-screen keyboard stays up.

import { actOn } from './keys.js';
import { kModifier } from './program.js';

// label shown, name read out, and the key event it stands for
const kTouchKeys = [
  { label: 'Esc', name: 'Escape', key: 'Escape', code: 'Escape' },
  { label: '\u2190', name: 'Left', key: 'ArrowLeft', code: 'ArrowLeft' },
  { label: '\u2192', name: 'Right', key: 'ArrowRight', code: 'ArrowRight' },
  { label: 'Ins', name: 'Insert', key: 'Insert', code: 'Insert' },
  { label: 'Del', name: 'Delete', key: 'Delete', code: 'Delete' },
  { label: 'End', name: 'End', key: 'End', code: 'End' },
  { label: 'Ctrl+End', name: 'Control End', key: 'End', code: 'End', modifiers: kModifier.ctrl },
  { label: 'Ctrl+Break', name: 'Control Break', key: 'Pause', code: 'Pause', modifiers: kModifier.ctrl },
];

// Fills `row` with the buttons. `mapKey(key, code, modifiers)` is the key
// table ({text, isBreak} or null), `onKey(text)` and `onBreak()` take what
// it gives.
export function addTouchKeys(row, { mapKey, onKey, onBreak }) {
  for (const touchKey of kTouchKeys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = touchKey.label;
    button.setAttribute('aria-label', touchKey.name);
    // Taking the focus would put the on-screen keyboard away.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      actOn(mapKey(touchKey.key, touchKey.code, touchKey.modifiers ?? 0), { onKey, onBreak });
    });
    row.append(button);
  }
}
