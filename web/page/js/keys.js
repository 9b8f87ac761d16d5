// Turns what the browser delivers — key events, pasted text, text from an
// input method or an on-screen keyboard — into the game's keys, through the
// one key table in the module (mapKey). Keys the game takes, and keys that
// would only scroll or navigate the page, do nothing else; the browser's own
// shortcuts keep working.

import { kLongestLine, kModifier } from './program.js';

// Text pasted or typed at once is taken up to its first line end, and no
// more characters of a line than line entry keeps (kLongestLine): the rest
// would only be refused, key by key.

// Text that arrives with no key held (from an input method, an on-screen
// keyboard or a paste) says nothing of Shift, and a phone's keyboard
// capitalises a word by itself: the key table takes its characters as keys
// pressed under Caps Lock without Shift, whose letters come as a keyboard's
// do without Shift, so that every letter reaches the game as its capital.
const kTypedTextModifiers = kModifier.capsLock;

// Gives the key table's answer for a key to the game: the break, or the
// key's text; an answer of nothing (null, or no text) gives nothing.
export function actOn(action, { onKey, onBreak }) {
  if (!action) return;
  if (action.isBreak) onBreak();
  else if (action.text.length > 0) onKey(action.text);
}

// Controls of the page that take Enter and the space bar themselves.
function isPageControl(target) {
  return target instanceof HTMLButtonElement || target instanceof HTMLLabelElement ||
    (target instanceof HTMLInputElement && (target.type === 'file' || target.type === 'checkbox'));
}

// Whether `target` stands in a part of the page whose keys are the page's
// own (marked data-page-keys), where no key goes to the game.
function inPagePart(target) {
  return target instanceof Element && target.closest('[data-page-keys]') !== null;
}

function modifiersOf(event) {
  // AltGr types characters; it is no Ctrl or Alt for the game.
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const capsLock = event.getModifierState && event.getModifierState('CapsLock');
  return (event.shiftKey ? kModifier.shift : 0) | (event.ctrlKey && !altGraph ? kModifier.ctrl : 0) |
    (event.altKey && !altGraph ? kModifier.alt : 0) | (event.metaKey ? kModifier.meta : 0) |
    (capsLock ? kModifier.capsLock : 0);
}

export class KeyInput {
  // `textInput` is the invisible text field over the screen that an input
  // method or an on-screen keyboard types into. `mapKey(key, code,
  // modifiers)` answers {text, isBreak, keepDefault} or null before the
  // game is loaded; `onKey(text)` and `onBreak()` are called as keys
  // arrive, and `onInput()` on every key or touch, before anything else.
  // `typesTab()` tells whether Tab on the screen is the game's (while a
  // line is typed, where it types blanks); `onLeave()` takes the focus from
  // the screen to the page's controls, on Shift+Tab.
  constructor(textInput, { mapKey, onKey, onBreak, onInput, typesTab, onLeave }) {
    this.textInput = textInput;
    this.mapKey = mapKey;
    this.onKey = onKey;
    this.onBreak = onBreak;
    this.onInput = onInput;
    this.typesTab = typesTab;
    this.onLeave = onLeave;
    window.addEventListener('keydown', (event) => this.keyDown(event));
    window.addEventListener('paste', (event) => this.paste(event));
    textInput.addEventListener('beforeinput', (event) => this.beforeInput(event));
    // What an input method is composing, as it stands typed into the game:
    // each character, and whether it gave the game a key.
    this.composed = [];
    textInput.addEventListener('compositionstart', () => {
      this.composed = [];
    });
    textInput.addEventListener('compositionupdate', (event) => this.compose(event.data ?? ''));
    textInput.addEventListener('compositionend', (event) => this.compositionEnd(event));
    textInput.addEventListener('input', (event) => {
      if (!event.isComposing) textInput.value = '';
    });
    window.addEventListener('pointerdown', () => this.onInput());
  }

  keyDown(event) {
    this.onInput();
    if (event.isComposing || event.key === 'Process' || event.key === 'Unidentified') return;
    if (isPageControl(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
    if (inPagePart(event.target)) return;
    if (this.tabMovesFocus(event)) return;
    const action = this.mapKey(event.key, event.code, modifiersOf(event));
    if (!action) return;
    actOn(action, this);
    if (!action.keepDefault) event.preventDefault();
  }

  // Tab and Shift+Tab move the focus between the screen and the page's
  // controls, so that no one is held on the screen; only while a line is
  // typed does Tab on the screen keep its meaning in the game, and
  // Shift+Tab, which the line refuses, still leaves.
  tabMovesFocus(event) {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return false;
    const onScreen = event.target === this.textInput || event.target === document.body;
    if (!onScreen) return true;
    if (!event.shiftKey) return !this.typesTab();
    event.preventDefault();
    this.onLeave();
    return true;
  }

  paste(event) {
    const text = event.clipboardData && event.clipboardData.getData('text/plain');
    if (!text) return;
    event.preventDefault();
    this.typeText(text, kTypedTextModifiers);
  }

  // What an on-screen keyboard types arrives here when its key events name
  // no key.
  beforeInput(event) {
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        if (event.data) this.typeText(event.data, kTypedTextModifiers);
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        this.typeText('\n');
        break;
      case 'deleteContentBackward':
        this.typeKey('Backspace');
        break;
      case 'insertCompositionText':
      case 'insertFromComposition':
        return; // the composition's own events type it
      default:
        break;
    }
    event.preventDefault();
  }

  // The input method's text as it stands, shown in the game as it is
  // composed and corrected, as a terminal on a phone shows it: the
  // characters from the first that changed are taken back with Backspace,
  // and the new ones typed, up to what one line entry takes.
  compose(text) {
    const next = Array.from(text).slice(0, kLongestLine);
    let same = 0;
    while (same < next.length && same < this.composed.length && this.composed[same].character === next[same]) same++;
    for (const { typed } of this.composed.splice(same).reverse()) {
      if (typed) this.typeKey('Backspace');
    }
    for (const character of next.slice(same)) {
      this.composed.push({ character, typed: this.typeKey(character, kTypedTextModifiers) });
    }
  }

  // The composition ends with its text as the input method leaves it
  // (none when it was given up), which stays typed.
  compositionEnd(event) {
    this.compose(event.data ?? '');
    this.composed = [];
    this.textInput.value = '';
  }

  // Types each character of `text` as its key, under `modifiers`, up to
  // what one line entry takes: a line end is Enter, and ends what is typed.
  typeText(text, modifiers = 0) {
    let count = 0;
    for (const character of text) {
      if (character === '\n' || character === '\r') {
        this.typeKey('Enter');
        return;
      }
      if (count++ === kLongestLine) return;
      this.typeKey(character === '\t' ? 'Tab' : character, modifiers);
    }
  }

  // Gives the game `key` as the key table has it under `modifiers`; tells
  // whether that is a key of the game's (held for it, while the game
  // loads), not one the table leaves to the browser.
  typeKey(key, modifiers = 0) {
    const action = this.mapKey(key, '', modifiers);
    if (action && action.text.length > 0) this.onKey(action.text);
    return action !== null && !action.keepDefault;
  }
}
