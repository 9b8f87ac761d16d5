// Joins xterm.js to the game's pseudo-terminal over a WebSocket: the game's
// output is written to the terminal, the terminal's input (keys, as the
// escape sequences an xterm sends) goes back to the game. The cursor
// blinks, as the web edition's does.
'use strict';

// The cursor's shapes by the number a program asks for them with (the
// sequence ESC [ n SP q), steady or blinking alike.
const kCursorShapes = ['block', 'block', 'block', 'underline', 'underline', 'bar', 'bar'];
// The blinking cursor's mode (ESC [ ? 12 h, or l to stop it blinking).
const kCursorBlinkMode = 12;

const term = new Terminal({ cols: 80, rows: 25, fontSize: 16, cursorBlink: true });
// The game asks for a steady cursor (its terminal's usual way to show the
// cursor stops it blinking, and it asks for steady shapes): the terminal
// takes the shapes and keeps its cursor blinking.
term.parser.registerCsiHandler({ intermediates: ' ', final: 'q' }, (params) => {
  term.options.cursorStyle = kCursorShapes[params[0] || 0] ?? 'block';
  return true;
});
for (const final of ['h', 'l']) {
  term.parser.registerCsiHandler({ prefix: '?', final }, (params) => params.length === 1 && params[0] === kCursorBlinkMode);
}
term.open(document.getElementById('terminal'));
const socket = new WebSocket(`ws://${location.host}/term/pty`);
socket.binaryType = 'arraybuffer';
socket.onmessage = (event) => term.write(new Uint8Array(event.data));
socket.onclose = () => term.write('\r\n[the game has ended]');
term.onData((data) => socket.send(data));
term.onBinary((data) => socket.send(Uint8Array.from(data, (c) => c.charCodeAt(0))));
term.focus();
window.term = term;
