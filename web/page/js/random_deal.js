// The player's choice of the random deal: whether each game deals its words
// from the clock. The page remembers it in the browser; where the browser
// keeps nothing, the fixed deal, and a choice holds for the visit.

// Where the page remembers the choice.
const kRandomDealKey = 'anagramophone.randomDeal';

export class RandomDeal {
  constructor() {
    try {
      this.on = localStorage.getItem(kRandomDealKey) === 'on';
    } catch {
      this.on = false;
    }
  }

  // Shows the choice on `checkbox` and takes the player's changes from it.
  wire(checkbox) {
    checkbox.checked = this.on;
    checkbox.addEventListener('change', () => this.choose(checkbox.checked));
  }

  choose(on) {
    this.on = on;
    try {
      localStorage.setItem(kRandomDealKey, on ? 'on' : 'off');
    } catch {
      // Not remembered: the choice holds for this visit.
    }
  }
}
