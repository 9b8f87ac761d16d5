// The console's two tones as short square waves through Web Audio. Browsers
// allow sound only after the player has done something, so nothing sounds
// until the first key or touch has called unlock(). An open audio context
// keeps an audio thread rendering silence and holds its buffers, so one is
// opened for a tone and closed again once the tones have been quiet a while.
// Like the PC's speaker it plays one tone at a time: a tone asked for while
// one plays follows it, and one asked for while another already waits is
// dropped, so that a flood of keys sounds as one run of tones, never as a
// stack of them at once.

import { kTone } from './program.js';

// Each tone by the number the host sends for it: the beep of code 7 and the
// line editor's refusal.
const kTones = {
  [kTone.beep]: { hertz: 800, seconds: 0.25 },
  [kTone.refusal]: { hertz: 400, seconds: 0.08 },
};
const kVolume = 0.08;
// How long the context stays open after the last tone has ended: a run of
// refusals while typing shares one.
const kQuietMs = 1000;
// A tone that could not start this soon after it was asked for (a browser
// that holds a new context until the next key) is dropped, not played late.
const kLateMs = 250;

export class Sound {
  constructor() {
    this.context = null;
    this.allowed = false;
    this.closeTimer = 0;
    // The context's time when the last tone started and when it ends.
    this.lastStart = 0;
    this.lastEnd = 0;
    this.starting = false; // a tone waits for its context to run
  }

  // Called from every key or touch event: from here on tones may sound.
  // The first audio context of a page waits, inside its constructor, for the
  // browser to bring up its audio, a tenth of a second and more: the page
  // has it brought up at the first key instead, without waiting, by asking
  // for the list of media devices, so that the first tone (perhaps in a
  // flood of refused keys) opens its context quickly.
  unlock() {
    if (!this.allowed) {
      this.allowed = true;
      navigator.mediaDevices?.enumerateDevices?.().catch(() => {});
    }
    if (this.context && this.context.state === 'suspended') this.context.resume();
  }

  play(tone) {
    const shape = kTones[tone];
    const context = shape && this.allowed ? this.open() : null;
    if (!context || this.toneWaits(context)) return;
    if (context.state === 'running') {
      this.start(context, shape);
    } else {
      const asked = performance.now();
      this.starting = true;
      context.resume().then(() => {
        if (this.context === context && performance.now() - asked <= kLateMs) this.start(context, shape);
      }, () => {}).finally(() => {
        this.starting = false;
      });
    }
    this.closeLater(Math.max(this.lastEnd - context.currentTime, shape.seconds) * 1000 + kQuietMs);
  }

  // Tells whether a tone already waits for its turn: one that waits for
  // the context to run, or one that starts after the tone playing now.
  toneWaits(context) {
    return this.starting || this.lastStart > context.currentTime;
  }

  open() {
    if (!this.context) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return null;
      this.context = new AudioContext();
      this.lastStart = 0;
      this.lastEnd = 0;
    }
    return this.context;
  }

  closeLater(delayMs) {
    clearTimeout(this.closeTimer);
    this.closeTimer = setTimeout(() => {
      const context = this.context;
      this.context = null;
      context.close().catch(() => {});
    }, delayMs);
  }

  // Starts the tone once the one playing has ended.
  start(context, shape) {
    const start = Math.max(context.currentTime, this.lastEnd);
    this.lastStart = start;
    this.lastEnd = start + shape.seconds;
    const oscillator = new OscillatorNode(context, { type: 'square', frequency: shape.hertz });
    const gain = new GainNode(context, { gain: kVolume });
    // A short fade at the end keeps the tone from clicking.
    gain.gain.setValueAtTime(kVolume, start + shape.seconds - 0.01);
    gain.gain.linearRampToValueAtTime(0, start + shape.seconds);
    oscillator.connect(gain).connect(context.destination);
    oscillator.start(start);
    oscillator.stop(start + shape.seconds);
  }
}
