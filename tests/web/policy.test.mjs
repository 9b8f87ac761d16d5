// The page's content security policy: it is there, strict, and names the
// page's inline scripts and style by their digests, so the game plays under
// it with nothing refused, while a script, style or address the page was not
// built with is refused.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { WebGame, builtPolicy, kPageDir, oracle, test } from './harness.mjs';

let game;
before(async () => {
  game = await WebGame.launch();
});
after(async () => {
  await game?.close();
});

// The policy as {directive: [sources]}, read from the built page.
function policyDirectives() {
  return Object.fromEntries(builtPolicy().split(/;\s*/).map((directive) => {
    const [name, ...sources] = directive.trim().split(/\s+/);
    return [name, sources];
  }));
}

function digestsOf(element) {
  const html = fs.readFileSync(path.join(kPageDir, 'index.html'), 'utf8');
  return Array.from(html.matchAll(new RegExp(`<${element}>([\\s\\S]*?)</${element}>`, 'g')),
    ([, text]) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`);
}

test('the policy lets only the page itself run and load', () => {
  const policy = policyDirectives();
  assert.deepEqual(policy['default-src'], ["'none'"]);
  assert.deepEqual(policy['script-src'], ["'wasm-unsafe-eval'", ...digestsOf('script')]);
  assert.deepEqual(policy['style-src'], digestsOf('style'));
  assert.equal(digestsOf('script').length, 2);
  for (const [name, sources] of Object.entries(policy)) {
    for (const source of sources) {
      assert.match(source, /^('none'|'self'|'wasm-unsafe-eval'|'sha256-[A-Za-z0-9+/=]+'|data:)$/, `${name} ${source}`);
    }
  }
});

test('a whole game plays under the policy, with nothing refused', async () => {
  await game.open();
  const script = 'x pat{Enter}yq{Enter}|q| |2';
  assert.deepEqual(await game.play(script), oracle(script));
  await game.page.click('#restart-button');
  await game.idle();
  assert.match((await game.read()).rows[7], /ANAGRAMOPHONE II/);
  assert.deepEqual(game.errors, []);
});

// What the page itself never does, each with whether the browser let it.
const kForeign = {
  'an inline script': () => {
    const script = document.createElement('script');
    script.textContent = 'window.foreignRan = true;';
    document.body.append(script);
    return Boolean(window.foreignRan);
  },
  'an inline style': () => {
    const style = document.createElement('style');
    style.textContent = 'body { outline: 7px solid red; }';
    document.head.append(style);
    return getComputedStyle(document.body).outlineWidth === '7px';
  },
  'an address elsewhere': async () => {
    try {
      await fetch('http://localhost:9/elsewhere');
      return true;
    } catch {
      return false;
    }
  },
};

test('what the page was not built with is refused', async () => {
  await game.open();
  for (const [what, attempt] of Object.entries(kForeign)) {
    game.errors.length = 0;
    assert.equal(await game.page.evaluate(attempt), false, what);
    assert.ok(game.errors.some((error) => /Content Security Policy/.test(error)), `${what}: no refusal reported`);
  }
  game.errors.length = 0;
});
