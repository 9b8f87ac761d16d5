// Follows the part of the window the player sees (the visual viewport): a
// phone's on-screen keyboard shrinks it, not the page. Held sideways, the
// keyboard then covers the screen's lower rows, where the scrambled word
// and the typed line stand; so while the screen reaches below the visible
// part, the screen is moved up until the cursor's row is in view, with the
// rows above it (the scrambled word among them) down to what fits, and no
// further than its own bottom. The page also learns whether a keyboard is
// up, and says how to bring one up where it is not.

// The visible part shorter than the window by this much of its height,
// at no pinch zoom, is an on-screen keyboard (a browser's own bars take
// far less).
const kKeyboardShare = 0.15;
// Room kept under the cursor's row, in rows, so that its cursor line is
// clear of the keyboard's edge.
const kRowsBelowCursor = 0.5;
// Pinch zoom within this of none counts as none.
const kNoZoom = 0.01;

export class VisibleArea {
  // `area` holds the screen; its style takes the screen's move
  // (--screen-pan), and the page's root the class `keyboard-up` while a
  // keyboard is up. `screen` is the canvas, whose rows are `rows`;
  // `cursorRow()` tells the cursor's row, from 1.
  constructor(area, screen, rows, cursorRow) {
    this.area = area;
    this.screen = screen;
    this.rows = rows;
    this.cursorRow = cursorRow;
    this.pan = 0;
    this.viewport = window.visualViewport ?? null;
    if (!this.viewport) return;
    const follow = () => this.follow();
    this.viewport.addEventListener('resize', follow);
    this.viewport.addEventListener('scroll', follow);
    window.addEventListener('resize', follow);
  }

  // Moves the screen as the visible part and the cursor now stand: after a
  // frame, and whenever the visible part changes.
  follow() {
    const viewport = this.viewport;
    if (!viewport) return;
    const zoomed = Math.abs(viewport.scale - 1) > kNoZoom;
    const keyboardUp = !zoomed && viewport.height < window.innerHeight * (1 - kKeyboardShare);
    document.documentElement.classList.toggle('keyboard-up', keyboardUp);
    this.move(keyboardUp ? this.panFor(viewport.offsetTop + viewport.height) : 0);
  }

  // How far up the screen goes for the cursor's row to end above
  // `visibleBottom` (in the page's pixels): not at all where it does already,
  // and never so far that the screen's bottom rises above it.
  panFor(visibleBottom) {
    const box = this.screen.getBoundingClientRect();
    const top = box.top - this.pan; // where the screen stands unmoved
    const rowHeight = box.height / this.rows;
    const cursorBottom = top + (this.cursorRow() + kRowsBelowCursor) * rowHeight;
    const screenBottom = top + box.height;
    return Math.min(0, Math.max(visibleBottom - screenBottom, visibleBottom - cursorBottom));
  }

  move(pan) {
    const rounded = Math.round(pan);
    if (rounded === this.pan) return;
    this.pan = rounded;
    this.area.style.setProperty('--screen-pan', `${rounded}px`);
  }
}
