// The page's break button: the break, as Ctrl+Break gives it, which ends a
// game while a line is typed. A finger hits it by mistake more easily than a
// mouse or a key, so a tap asks once: the first tap arms the button, which
// then says that another tap stops the game, and the second acts. Anything
// else pressed or tapped meanwhile disarms it, and so does the game's end.
// A click or a key on the button acts at once.

const kAskLabel = 'Tap again to stop the game';

export class BreakButton {
  // `button` holds a sign and then its label; `onBreak()` gives the game
  // the break, and `afterwards()` gives the focus back to the game.
  constructor(button, { onBreak, afterwards }) {
    this.button = button;
    this.label = button.lastChild;
    this.shownLabel = this.label.textContent;
    this.armed = false;
    let pointerType = '';
    button.addEventListener('pointerdown', (event) => {
      pointerType = event.pointerType;
      // Taking the focus would put the on-screen keyboard away.
      if (pointerType === 'touch') event.preventDefault();
    });
    button.addEventListener('click', () => {
      const asks = pointerType === 'touch' && !this.armed;
      pointerType = '';
      this.arm(asks);
      if (asks) return;
      onBreak();
      afterwards();
    });
    const disarm = (event) => {
      if (!(event.target instanceof Node && button.contains(event.target))) this.arm(false);
    };
    window.addEventListener('pointerdown', disarm, true);
    window.addEventListener('keydown', disarm, true);
  }

  arm(on) {
    if (on === this.armed) return;
    this.armed = on;
    this.button.classList.toggle('armed', on);
    this.label.textContent = on ? kAskLabel : this.shownLabel;
  }

  // The game's keys are on or, once the program has ended, off.
  enable(enabled) {
    this.button.disabled = !enabled;
    if (!enabled) this.arm(false);
  }
}
