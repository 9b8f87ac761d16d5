// The page as nginx serves it by the build's rules: every file with its
// type, the page's policy as a header with the framing rule a meta element
// cannot carry, every file checked again on each use, compression; and the
// page shown in a frame by its own site only.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { builtPolicy, filesOf, kChromium, kPageDir, pageLocations, test } from './harness.mjs';
import { plainLocation, serve } from '../../web/tools/nginx.mjs';

// What each file of the page must come as: its type, and whether it comes
// compressed to a browser that takes gzip. Every file of the built page
// must match one row.
const kFiles = [
  { file: /^index\.html$/, type: 'text/html', gzip: true },
  { file: /^sw\.js$/, type: 'text/javascript', gzip: true },
  { file: /\.wasm$/, type: 'application/wasm', gzip: true },
  { file: /^WORD\.LST$/, type: 'application/octet-stream', gzip: true },
  { file: /\.webmanifest$/, type: 'application/manifest+json', gzip: true },
  { file: /^icons\/[^/]+\.png$/, type: 'image/png', gzip: false },
  { file: /^fonts\/[^/]+\.txt$/, type: 'text/plain', gzip: true },
];

// One GET of `url` with `headers`: { status, headers, body }, the body as
// it came over the wire.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

// The page's site, and a frame page on it and on another origin.
let site;
let pageUrl;
let framing;
before(async () => {
  framing = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-frames-'));
  const { at, locations } = pageLocations();
  site = await serve([[...locations, plainLocation('/frames/', framing)], [plainLocation('/frames/', framing)]]);
  pageUrl = new URL(at, site.urls[0]).href;
  fs.writeFileSync(path.join(framing, 'frame.html'),
    `<!doctype html><title>frame</title><iframe src="${pageUrl}" width="800" height="500"></iframe>`);
});
after(async () => {
  await site?.stop();
  fs.rmSync(framing, { recursive: true, force: true });
});

// The header's policy, the same for every build: the page's own policy
// with inline scripts and styles allowed in place of the digests its meta
// element names, and the framing rule.
const kHeaderPolicy = "default-src 'none'; script-src 'wasm-unsafe-eval' 'unsafe-inline'; style-src 'unsafe-inline'; "
  + "connect-src 'self'; img-src 'self' data:; manifest-src 'self'; worker-src 'self'; base-uri 'none'; "
  + "form-action 'none'; frame-ancestors 'self'";

test('every file comes with its type, the policy and framing rule, checked again on each use, compressed', async () => {
  assert.equal(builtPolicy().replace(/ 'sha256-[^']+'/g, '').replace(/(script-src 'wasm-unsafe-eval'|style-src)/g, "$1 'unsafe-inline'")
    + "; frame-ancestors 'self'", kHeaderPolicy, "the header's policy is the page's, less its digests");
  const policy = kHeaderPolicy;
  for (const file of filesOf(kPageDir)) {
    const rows = kFiles.filter((row) => row.file.test(file));
    assert.equal(rows.length, 1, `${file}: one row of kFiles says how it is served`);
    const [{ type, gzip }] = rows;
    const expected = fs.readFileSync(path.join(kPageDir, file));
    const plain = await get(pageUrl + file);
    assert.equal(plain.status, 200, file);
    assert.equal(plain.headers['content-type'], type, file);
    assert.equal(plain.headers['content-security-policy'], policy, file);
    assert.equal(plain.headers['x-content-type-options'], 'nosniff', file);
    assert.equal(plain.headers['cache-control'], 'no-cache', file);
    assert.deepEqual(plain.body, expected, file);
    // Asked again with what the browser has: unchanged, so nothing comes.
    const again = await get(pageUrl + file, { 'If-None-Match': plain.headers.etag });
    assert.equal(again.status, 304, `${file} asked again`);

    const packed = await get(pageUrl + file, { 'Accept-Encoding': 'gzip' });
    assert.equal(packed.headers['content-encoding'], gzip ? 'gzip' : undefined, `${file} compressed`);
    assert.deepEqual(gzip ? zlib.gunzipSync(packed.body) : packed.body, expected, `${file} compressed`);
    if (gzip) assert.match(packed.headers.vary, /Accept-Encoding/, file);
  }
});

// Addresses that lead on to the same address with a slash: the page's own
// folder, and a folder in it (which is not listed).
const kRedirects = ['', 'fonts'];

test("the site's path without its slash leads to the page, by the path alone; what is not the page's is not found", async () => {
  for (const address of kRedirects) {
    const from = address ? pageUrl + address : pageUrl.slice(0, -1);
    // A Host header of someone else's site changes nothing of where it leads.
    for (const headers of [{}, { Host: 'evil.example' }]) {
      const answer = await get(from, headers);
      assert.equal(answer.status, 301, from);
      assert.equal(new URL(answer.headers.location, from).href, `${from}/`, from);
      assert.doesNotMatch(answer.headers.location, /^[a-z]+:|evil|\/\//i, `${from} with ${JSON.stringify(headers)}`);
    }
  }
  // Not found, and no folder listed.
  for (const [address, status] of [['no-such-file', 404], ['fonts/', 403], ['icons/', 403]]) {
    assert.equal((await get(pageUrl + address)).status, status, address);
  }
});

// Whether the frame page at `url` shows the game in its frame.
async function framedGameShows(page, url) {
  await page.goto(url);
  const frame = await (await page.waitForSelector('iframe')).contentFrame();
  await frame.waitForLoadState();
  return frame.evaluate(() => Boolean(window.anagramophone)).catch(() => false);
}

test('the page shows in a frame of its own site only', async () => {
  const browser = await chromium.launch({ executablePath: kChromium });
  try {
    const page = await browser.newPage();
    const refusals = [];
    page.on('console', (message) => {
      if (/frame-ancestors/.test(message.text())) refusals.push(message.text());
    });
    assert.equal(await framedGameShows(page, `${site.urls[0]}frames/frame.html`), true, 'its own site');
    assert.deepEqual(refusals, []);
    assert.equal(await framedGameShows(page, `${site.urls[1]}frames/frame.html`), false, 'another origin');
    assert.equal(refusals.length, 1, 'the browser says why');
  } finally {
    await browser.close();
  }
});
