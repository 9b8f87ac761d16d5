// The console's two tones as short square waves through Web Audio. Browsers
// allow sound only after the player has done something, so nothing sounds
// until the first key or touch has called unlock().

// Tone numbers as the host sends them (console::Tone): the beep of code 7
// and the line editor's refusal.
const kTones = [
  { hertz: 800, seconds: 0.25 },
  { hertz: 400, seconds: 0.08 },
];
const kVolume = 0.08;

export class Sound {
  constructor() {
    this.context = null;
  }

  // Called from a key or touch event: from here on tones may sound.
  unlock() {
    if (!this.context) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      this.context = new AudioContext();
    }
    if (this.context.state === 'suspended') this.context.resume();
  }

  play(tone) {
    const shape = kTones[tone];
    if (!this.context || !shape || this.context.state !== 'running') return;
    const start = this.context.currentTime;
    const oscillator = new OscillatorNode(this.context, { type: 'square', frequency: shape.hertz });
    const gain = new GainNode(this.context, { gain: kVolume });
    // A short fade at the end keeps the tone from clicking.
    gain.gain.setValueAtTime(kVolume, start + shape.seconds - 0.01);
    gain.gain.linearRampToValueAtTime(0, start + shape.seconds);
    oscillator.connect(gain).connect(this.context.destination);
    oscillator.start(start);
    oscillator.stop(start + shape.seconds);
  }
}
