// Serves the built page with Debian's nginx, without root: the server's
// configuration, pid and temporary files go in a folder of their own, and
// the page's files are served by the rules the build wrote
// (build-web/nginx/anagramophone-web-files.conf), as a site serves them.
// scripts/host starts it; the browser tests and the web benchmarks serve
// the page through it.
//
//   node nginx.mjs --folder PAGE --rules FILES_CONF --state DIR
//                  [--host 127.0.0.1] [--port 8080] [--path /]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const kNginx = process.env.ANAGRAMOPHONE_NGINX ?? '/usr/sbin/nginx';
const kStartTimeoutMs = 10_000;

// The rules the build wrote for the page it wrote to `pageFolder`.
export function rulesBeside(pageFolder) {
  return path.join(pageFolder, '../nginx/anagramophone-web-files.conf');
}

// The location block that serves `folder` at the URL path `at` (which ends
// in '/') by the page's rules in `rules`; the path without its slash leads
// there too, by a relative address, as the installed site's rules lead.
export function pageLocation(at, folder, rules) {
  const last = at.split('/').at(-2);
  const bare = at === '/' ? '' : `location = ${at.slice(0, -1)} { return 301 ${last}/; }\n`;
  return `${bare}location ${at} {
    alias ${path.resolve(folder)}/;
    include ${path.resolve(rules)};
}`;
}

// A location that serves `target` at `at` plainly, by nginx's own table of
// types and none of the page's rules, compressed as a site would: a folder
// where `at` ends in '/', else the one file.
export function plainLocation(at, target) {
  const [match, alias] = at.endsWith('/') ? ['', `${path.resolve(target)}/`] : ['= ', path.resolve(target)];
  return `location ${match}${at} {
    alias ${alias};
    include /etc/nginx/mime.types;
    gzip on;
    gzip_types text/css application/javascript;
}`;
}

// The whole configuration: one server per entry of `servers`, each
// { host, port, locations: [text] }, with everything nginx writes in `state`.
function configuration(servers, state) {
  // As root, nginx would hand its workers to an unprivileged user who may not
  // read the folders served; they stay with whoever started it.
  const user = process.getuid?.() === 0 ? 'user root root;\n' : '';
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
    .map((kind) => `    ${kind}_temp_path ${path.join(state, kind)};`).join('\n');
  const blocks = servers.map(({ host = '127.0.0.1', port, locations }) => `    server {
        listen ${address(host)}:${port};
        server_tokens off;
${locations.join('\n').replace(/^/gm, '        ')}
    }`).join('\n');
  return `${user}daemon off;
worker_processes 1;
pid ${path.join(state, 'nginx.pid')};
error_log stderr warn;
events { worker_connections 256; }
http {
    access_log off;
${temp}
${blocks}
}
`;
}

// `host` as it stands before a port: an IPv6 address in brackets.
function address(host) {
  return host.includes(':') ? `[${host}]` : host;
}

// A port of localhost that nothing listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function accepts(host, port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, { '0.0.0.0': '127.0.0.1', '::': '::1' }[host] ?? host);
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// Starts nginx with `servers` (see configuration) and settles once every
// server accepts connections; `stdio` is the child's, 'pipe' by default
// (nginx's messages then come with a failure). Gives { stop(), process }.
export async function startNginx({ servers, state, stdio = 'pipe' }) {
  fs.mkdirSync(state, { recursive: true });
  const config = path.join(path.resolve(state), 'nginx.conf');
  fs.writeFileSync(config, configuration(servers, path.resolve(state)));
  const child = spawn(kNginx, ['-p', path.resolve(state), '-c', config, '-e', 'stderr'], { stdio });
  let messages = '';
  child.stderr?.on('data', (data) => { messages += data; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  // nginx outlives no one who started it: a test that fails before it stops
  // the server leaves none behind.
  const orphaned = () => child.kill('SIGTERM');
  process.once('exit', orphaned);
  const stop = () => {
    process.off('exit', orphaned);
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGQUIT');
    return exited;
  };
  const deadline = Date.now() + kStartTimeoutMs;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`nginx stopped at its start:\n${messages}`);
    const ready = await Promise.all(servers.map(({ host = '127.0.0.1', port }) => accepts(host, port)));
    if (ready.every(Boolean)) return { stop, process: child };
    if (Date.now() > deadline) {
      await stop();
      throw new Error(`nginx did not start listening:\n${messages}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The process ids of nginx's workers, the children of its master `pid`.
function workersOf(pid) {
  const children = `/proc/${pid}/task/${pid}/children`;
  return fs.existsSync(children) ? fs.readFileSync(children, 'utf8').split(' ').filter(Boolean) : [];
}

// Serves each entry of `servers` (a list of location blocks) on a free port
// of localhost, all with one nginx whose files go in a temporary folder;
// gives { urls, reload(), stop() }, each url the root of its server;
// reload() has nginx read its rules again, as `nginx -s reload` does, and
// settles once every worker that served the old rules has gone: until then
// a browser's open connection may still be answered by the old rules.
export async function serve(servers) {
  const ports = await Promise.all(servers.map(() => freePort()));
  const state = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-nginx-'));
  const nginx = await startNginx({ servers: servers.map((locations, at) => ({ port: ports[at], locations })), state });
  return {
    urls: ports.map((port) => `http://127.0.0.1:${port}/`),
    async reload() {
      const before = workersOf(nginx.process.pid);
      nginx.process.kill('SIGHUP');
      const deadline = Date.now() + kStartTimeoutMs;
      while (workersOf(nginx.process.pid).some((worker) => before.includes(worker))) {
        if (Date.now() > deadline) throw new Error('nginx kept its old workers after reading its rules again');
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    async stop() {
      await nginx.stop();
      fs.rmSync(state, { recursive: true, force: true });
    },
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({
    options: {
      folder: { type: 'string' }, rules: { type: 'string' }, state: { type: 'string' },
      host: { type: 'string', default: '127.0.0.1' }, port: { type: 'string', default: '8080' },
      path: { type: 'string', default: '/' },
    },
  });
  if (!values.folder || !values.rules || !values.state || !/^\/(.*\/)?$/.test(values.path)) {
    console.error('usage: nginx.mjs --folder PAGE --rules FILES_CONF --state DIR [--host H] [--port N] [--path /SUB/]');
    process.exit(2);
  }
  const port = Number(values.port);
  const server = await startNginx({
    servers: [{ host: values.host, port, locations: [pageLocation(values.path, values.folder, values.rules)] }],
    state: values.state,
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const shown = ['0.0.0.0', '::'].includes(values.host) ? 'THIS-MACHINE' : address(values.host);
  console.log(`The game is at http://${shown}:${port}${values.path} (Ctrl+C stops the server)`);
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => server.stop());
  process.exitCode = (await new Promise((resolve) => server.process.once('exit', resolve))) ?? 0;
}
