// The keys pressed before the program is ready: each browser key event, and
// each break from the page's button, is held as it came, and goes through
// the program's key table once the program is ready, in order. Meanwhile
// the browser keeps its own action for a key exactly where the key table
// leaves the key to it, as the build recorded the table's answers
// (web/tools/record_first_screen.mjs).

import { actOn } from './keys.js';

// `leftToBrowser` is the recording: {keys: {mask: [key, ...]}, otherKeys:
// mask}, bit m of a mask set where the table leaves the key to the browser
// under modifier bits m. A character it does not list answers as the one
// its physical key types on a Latin layout (KeyA as a), or as a letter.
export function browserKeeps({ keys, otherKeys }) {
  const maskOf = new Map();
  for (const [mask, listed] of Object.entries(keys)) for (const key of listed) maskOf.set(key, Number(mask));
  const standIn = (code) => (/^(Key|Digit).$/.test(code) ? code.at(-1).toLowerCase() : 'a');
  return (key, code, modifiers) => {
    let mask = maskOf.get(key);
    if (mask === undefined) mask = [...key].length === 1 ? maskOf.get(standIn(code)) : otherKeys;
    return Math.floor(mask / 2 ** modifiers) % 2 === 1;
  };
}

export class HeldKeys {
  // `keeps(key, code, modifiers)` tells whether the browser keeps its own
  // action for a key (browserKeeps).
  constructor(keeps) {
    this.keeps = keeps;
    this.held = [];
  }

  // Holds a key event; the answer for now: no key for the game yet, and the
  // browser's action where the table leaves the key to the browser.
  holdKey(key, code, modifiers) {
    this.held.push({ key, code, modifiers });
    return this.refuse(key, code, modifiers);
  }

  // The answer for a key event given to no run: no key for the game, and
  // the browser's action where the table leaves the key to the browser.
  refuse(key, code, modifiers) {
    return { text: [], isBreak: false, keepDefault: this.keeps(key, code, modifiers) };
  }

  holdBreak() {
    this.held.push({ isBreak: true });
  }

  // Gives what was held to `run`, whose program is now ready, with what
  // comes meanwhile; settles once nothing is held. A break, from the page's
  // button or a key the key table takes for one, waits until the game has
  // taken the keys held before it, as it would have had the program been
  // ready when they came: a break overtakes queued keys.
  async release(run) {
    const toRun = { onKey: (text) => run.pushKey(text), onBreak: () => run.pushBreak() };
    while (this.held.length > 0) {
      const event = this.held.shift();
      const action = event.isBreak ? event : run.mapKey(event.key, event.code, event.modifiers);
      if (action.isBreak) await run.idle();
      actOn(action, toRun);
    }
  }
}
