// The benchmark's web server, on localhost only: nginx, which serves,
// compressed as a site would:
//   /web/   the web edition's built folder (static files, nothing else);
//   /blank/ an empty page, the floor for idle CPU and memory;
//   /least/ a page that shows the title's last line with one draw, the
//           floor for the time to a first screen;
//   /blink/ a canvas and one small blinking element, the floor for what a
//           blinking cursor costs the browser;
//   /term/  the web terminal: xterm.js and a page that joins it over a
//           WebSocket (/term/pty) to the native game in a pseudo-terminal.
// The web terminal is how a player could use the terminal edition from a
// browser today; it exists for the comparison only.
//
//   node server.js --port 8480 --web DIR --game BINARY --data DIR
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { WebSocketServer } = require('ws');
const { readOptions } = require('./options.js');

const kRoot = __dirname;
const kXterm = path.join(kRoot, 'node_modules', '@xterm', 'xterm');
// As long as a game may last: nginx would otherwise close a quiet socket.
const kSocketIdle = '1d';

// nginx's locations for everything the benchmark serves; the web terminal's
// socket goes on to `socketPort`.
function locations(options, socketPort, { pageLocation, plainLocation, rulesBeside }) {
  const result = [
    plainLocation('/term/xterm.js', path.join(kXterm, 'lib', 'xterm.js')),
    plainLocation('/term/xterm.css', path.join(kXterm, 'css', 'xterm.css')),
    `location = /term/pty {
    proxy_pass http://127.0.0.1:${socketPort};
    proxy_http_version 1.1;
    proxy_set_header Upgrade $http_upgrade;
    proxy_set_header Connection "upgrade";
    proxy_read_timeout ${kSocketIdle};
    proxy_send_timeout ${kSocketIdle};
}`,
    ...['term', 'blank', 'least', 'blink'].map((name) => plainLocation(`/${name}/`, path.join(kRoot, name))),
  ];
  if (options.web) result.push(pageLocation('/web/', options.web, rulesBeside(options.web)));
  return result;
}

// One game per connection: the WebSocket carries the terminal's bytes both
// ways, binary from the game, text (keys) from the page.
function joinGame(socket, options) {
  // Debian's Python, isolated and without site packages: it starts in a few
  // tens of milliseconds, where a Python behind version-manager shims can take
  // more than a second.
  const bridge = spawn('/usr/bin/python3', ['-I', '-S', path.join(kRoot, 'pty_bridge.py'), options.game], {
    cwd: options.data,
    env: { ...process.env, TERM: 'xterm-256color', LANG: 'C.UTF-8' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  bridge.stdout.on('data', (data) => socket.send(data));
  bridge.on('exit', () => socket.close());
  socket.on('message', (data) => bridge.stdin.write(data));
  socket.on('close', () => bridge.stdin.end());
  bridge.stdin.on('error', () => {});
}

// Serves everything with nginx on `options.port` (a free one for 0); the
// web terminal's socket reaches a server of its own here. Gives
// { port, stop() }.
async function start(options) {
  const nginx = await import('../../web/tools/nginx.mjs');
  const socketServer = http.createServer((request, response) => response.writeHead(404).end());
  const sockets = new WebSocketServer({ noServer: true });
  socketServer.on('upgrade', (request, stream, head) => {
    if (new URL(request.url, 'http://localhost').pathname !== '/term/pty' || !options.game) {
      stream.destroy();
      return;
    }
    sockets.handleUpgrade(request, stream, head, (socket) => joinGame(socket, options));
  });
  await new Promise((resolve) => socketServer.listen(0, '127.0.0.1', resolve));
  const port = options.port || await nginx.freePort();
  const state = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-bench-nginx-'));
  const server = await nginx.startNginx({
    servers: [{ port, locations: locations(options, socketServer.address().port, nginx) }],
    state,
  });
  return {
    port,
    async stop() {
      await server.stop();
      socketServer.close();
      fs.rmSync(state, { recursive: true, force: true });
    },
  };
}

if (require.main === module) {
  const options = readOptions(process.argv.slice(2), { port: 8480, web: null, game: null, data: null });
  start(options).then((server) => {
    const { port } = server;
    for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => server.stop().then(() => process.exit(0)));
    console.log(`web terminal: http://127.0.0.1:${port}/term/`);
    if (options.web) console.log(`web edition:  http://127.0.0.1:${port}/web/`);
  });
}

module.exports = { start };
