// The runs of the game, one after another: which run takes the keys, which
// run's frames the screen shows, and the keys pressed while a run loads,
// held for it. A key pressed while a kept game is being restored is given
// to no run: the player has not seen the screen it would act on.

import { changedRowsOf } from './frame.js';
import { GameRun } from './game_run.js';

export class Runs {
  // `firstFrame` is what the screen shows until a run shows a frame;
  // `restoring` tells that the page came back to a kept game; `held`
  // holds key events until a run is ready (HeldKeys). `wordList()` and
  // `randomDeal()` are the run's (GameRun), `newJournal()` a journal for a
  // fresh run. `onFrame(frame, changedRows)`, `onSound(tone)`,
  // `onRestored()`, `onEnd(status, wordListFailure)` come from the run
  // shown; `onStart()` comes as a run starts, `onKey()` as the player's key
  // or break goes to a run.
  constructor({ firstFrame, restoring, held, wordList, randomDeal, newJournal, onFrame, onSound, onRestored, onStart, onEnd, onKey }) {
    Object.assign(this, { firstFrame, held, wordList, randomDeal, newJournal, onFrame, onSound, onRestored, onStart, onEnd, onKey });
    this.run = null; // the run started last whose module is ready and held keys given
    this.shown = null; // the run whose frames the screen shows
    this.latest = null; // the run started last, perhaps still loading
    this.started = Promise.resolve(null); // resolves with the latest run once its module is ready
    this.keptGameAhead = restoring; // until the first run starts: whether it restores a kept game
  }

  // Starts a fresh game, or with `restored` ({journal, lists}) replays the
  // kept one to where it stood; resolves with the run once it is ready.
  start(restored) {
    this.onStart();
    const next = new GameRun({
      wordList: this.wordList,
      randomDeal: this.randomDeal,
      journal: restored?.journal ?? this.newJournal(),
      lists: restored?.lists,
      onFrame: (frame, changedRows = changedRowsOf(frame)) => {
        this.shown = next;
        this.onFrame(frame, changedRows);
      },
      onSound: this.onSound,
      onRestored: this.onRestored,
      onEnd: this.onEnd,
    });
    this.latest = next;
    this.started = next.start().then(async () => {
      await this.held.release(next);
      this.run = next;
      return next;
    });
    return this.started;
  }

  // Starts once `restored` (a promise of what start() takes) is at hand;
  // idle() waits for it meanwhile.
  startAfter(restored) {
    this.started = restored.then((kept) => this.start(kept));
    return this.started;
  }

  // Whether the run started last takes keys now.
  ready() {
    return this.run !== null && this.run === this.latest;
  }

  // Whether a kept game is still being brought back.
  restoring() {
    return this.latest === null ? this.keptGameAhead : this.latest.restoring;
  }

  // The key table's answer for a key event. Until the run started last is
  // ready, the event is held for it; while it restores, it is refused.
  keyAction(key, code, modifiers) {
    if (this.restoring()) return this.held.refuse(key, code, modifiers);
    if (this.ready()) return this.run.mapKey(key, code, modifiers);
    return this.held.holdKey(key, code, modifiers);
  }

  // A key text the key table gave (keyAction gives none while a game is restored).
  takeKey(text) {
    this.onKey();
    if (this.ready()) this.run.pushKey(text);
  }

  // The break, from the page's button or the key table.
  takeBreak() {
    if (this.restoring()) return;
    this.onKey();
    if (this.ready()) this.run.pushBreak();
    else this.held.holdBreak();
  }

  // The frame on the screen: the first one until a run shows one.
  shownFrame() {
    return this.shown ? this.shown.frame : this.firstFrame;
  }

  // {status} once the run that takes the keys has ended, else null.
  ended() {
    return this.run && this.run.ended ? { status: this.run.status } : null;
  }

  // Resolves once the run started last waits for a key with none queued.
  async idle() {
    const current = await this.started;
    await current?.idle();
  }
}
