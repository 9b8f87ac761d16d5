// Joins xterm.js to the game's pseudo-terminal over a WebSocket: the game's
// output is written to the terminal, the terminal's input (keys, as the
// escape sequences an xterm sends) goes back to the game.
'use strict';

const term = new Terminal({ cols: 80, rows: 25, fontSize: 16, cursorBlink: false });
term.open(document.getElementById('terminal'));
const socket = new WebSocket(`ws://${location.host}/term/pty`);
socket.binaryType = 'arraybuffer';
socket.onmessage = (event) => term.write(new Uint8Array(event.data));
socket.onclose = () => term.write('\r\n[the game has ended]');
term.onData((data) => socket.send(data));
term.onBinary((data) => socket.send(Uint8Array.from(data, (c) => c.charCodeAt(0))));
term.focus();
window.term = term;
