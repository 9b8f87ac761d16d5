// The console's two tones as short square waves through Web Audio. Browsers
// allow sound only after the player has done something, so nothing sounds
// until the first key or touch has called unlock(). An open audio context
// keeps an audio thread rendering silence and holds its buffers, so one is
// opened for a tone and closed again once the tones have been quiet a while.

// Tone numbers as the host sends them (console::Tone): the beep of code 7
// and the line editor's refusal.
const kTones = [
  { hertz: 800, seconds: 0.25 },
  { hertz: 400, seconds: 0.08 },
];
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
  }

  // Called from every key or touch event: from here on tones may sound.
  unlock() {
    this.allowed = true;
    if (this.context && this.context.state === 'suspended') this.context.resume();
  }

  play(tone) {
    const shape = kTones[tone];
    const context = shape && this.allowed ? this.open() : null;
    if (!context) return;
    const asked = performance.now();
    const running = context.state === 'running' ? Promise.resolve() : context.resume();
    running.then(() => {
      if (this.context === context && performance.now() - asked <= kLateMs) this.start(context, shape);
    }, () => {});
    this.closeLater(shape.seconds * 1000 + kQuietMs);
  }

  open() {
    if (!this.context) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return null;
      this.context = new AudioContext();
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

  start(context, shape) {
    const start = context.currentTime;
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
