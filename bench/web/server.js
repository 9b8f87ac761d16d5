// The benchmark's web server, on localhost only. It serves, gzipped as any
// production static server would:
//   /web/   the web edition's built folder (static files, nothing else);
//   /blank/ an empty page, the floor for idle CPU and memory;
//   /least/ a page that shows the title's last line with one draw, the
//           floor for the time to a first screen;
//   /term/  the web terminal: xterm.js and a page that joins it over a
//           WebSocket (/term/pty) to the native game in a pseudo-terminal.
// The web terminal is how a player could use the terminal edition from a
// browser today; it exists for the comparison only.
//
//   node server.js --port 8480 --web DIR --game BINARY --data DIR
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const { WebSocketServer } = require('ws');
const { readOptions } = require('./options.js');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.bin': 'application/octet-stream',
  '.LST': 'text/plain',
  '.txt': 'text/plain',
};
// Already compressed: sent as they are.
const kCompressed = new Set(['.png', '.woff2', '.woff', '.gif', '.jpg']);
const kRoot = __dirname;
const kXterm = path.join(kRoot, 'node_modules', '@xterm', 'xterm');


// Maps a request path to a file, or null when it lies outside what is served.
function fileFor(urlPath, options) {
  const decoded = decodeURIComponent(urlPath);
  const table = [
    ['/term/xterm.js', path.join(kXterm, 'lib', 'xterm.js')],
    ['/term/xterm.css', path.join(kXterm, 'css', 'xterm.css')],
  ];
  for (const [from, to] of table) if (decoded === from) return to;
  const roots = [
    ['/term/', path.join(kRoot, 'term')],
    ['/blank/', path.join(kRoot, 'blank')],
    ['/least/', path.join(kRoot, 'least')],
  ];
  if (options.web) roots.push(['/web/', options.web]);
  for (const [prefix, root] of roots) {
    if (!decoded.startsWith(prefix)) continue;
    let file = path.resolve(root, '.' + decoded.slice(prefix.length - 1));
    if (file !== root && !file.startsWith(root + path.sep)) return null;
    if (decoded.endsWith('/')) file = path.join(file, 'index.html');
    return file;
  }
  return null;
}

// Gzip once per file and content, as precompressed static files would be.
const gzipCache = new Map();
function gzipped(file, body) {
  const stat = fs.statSync(file);
  const key = `${file}:${stat.mtimeMs}:${stat.size}`;
  if (!gzipCache.has(key)) gzipCache.set(key, zlib.gzipSync(body, { level: 9 }));
  return gzipCache.get(key);
}

function serveFile(request, response, options) {
  const url = new URL(request.url, 'http://localhost');
  if (['/web', '/term', '/blank', '/least'].includes(url.pathname)) {
    response.writeHead(301, { Location: url.pathname + '/' });
    return response.end();
  }
  const file = fileFor(url.pathname, options);
  let body;
  try {
    body = file && fs.readFileSync(file);
  } catch {
    body = null;
  }
  if (!body) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    return response.end('not found\n');
  }
  const extension = path.extname(file);
  const headers = {
    'Content-Type': kTypes[extension] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
  };
  const acceptsGzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
  if (acceptsGzip && !kCompressed.has(extension)) {
    body = gzipped(file, body);
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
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

function start(options) {
  const server = http.createServer((request, response) => serveFile(request, response, options));
  const sockets = new WebSocketServer({ noServer: true });
  server.on('upgrade', (request, stream, head) => {
    if (new URL(request.url, 'http://localhost').pathname !== '/term/pty' || !options.game) {
      stream.destroy();
      return;
    }
    sockets.handleUpgrade(request, stream, head, (socket) => joinGame(socket, options));
  });
  return new Promise((resolve) => server.listen(options.port, '127.0.0.1', () => resolve(server)));
}

if (require.main === module) {
  const options = readOptions(process.argv.slice(2), { port: 8480, web: null, game: null, data: null });
  start(options).then((server) => {
    const { port } = server.address();
    console.log(`web terminal: http://127.0.0.1:${port}/term/`);
    if (options.web) console.log(`web edition:  http://127.0.0.1:${port}/web/`);
  });
}

module.exports = { start };
