// The page at the window sizes players have: laptops, a large monitor,
// browser zoom, and a phone held either way. The screen fills the room,
// every control stays within the window and usable, nothing moves once the
// first frame is up, and the letters' strokes are even wherever the scale
// is not a whole number.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { decodePng } from './png.mjs';
import { WebGame, fillStorage, kTop, test } from './harness.mjs';
import { listText, madeWords, writeList } from './made_lists.mjs';

const kPhone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// [name, browser context]; zoom is a smaller window in CSS pixels at a
// larger device pixel ratio, as the browser makes it.
const kWindows = [
  ['laptop 1280 x 800', { viewport: { width: 1280, height: 800 } }],
  ['laptop 1366 x 768', { viewport: { width: 1366, height: 768 } }],
  ['monitor 1920 x 1080', { viewport: { width: 1920, height: 1080 } }],
  ['laptop 1280 x 800 at 200 % zoom', { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 }],
  ['monitor 1920 x 1080 at 200 % zoom', { viewport: { width: 960, height: 540 }, deviceScaleFactor: 2 }],
  ['phone upright', { viewport: { width: 390, height: 844 }, ...kPhone }],
  ['phone sideways', { viewport: { width: 844, height: 390 }, ...kPhone }],
  ['small phone upright', { viewport: { width: 320, height: 568 }, ...kPhone, deviceScaleFactor: 2 }],
  ['large phone upright', { viewport: { width: 430, height: 932 }, ...kPhone }],
];
const kLeastFill = 0.9; // of the window's limiting dimension
const kFingerPx = 44; // the least a finger hits reliably, in CSS pixels
// How far the ink of two copies of one letter may differ. Smoothing leaves
// under 10 % between copies that fall differently on the device pixels; a
// scale that gives some font pixels one device pixel and others two (or
// two and three) leaves over 20 %.
const kInkTolerance = 0.12;

// Records, from the page's first frame on, every layout shift the browser
// reports and every size and place the screen is shown at.
function watchLayout() {
  window.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  window.screenBoxes = new Set();
  const record = () => {
    const screen = document.getElementById('screen');
    if (screen?.style.width) {
      const box = screen.getBoundingClientRect();
      window.screenBoxes.add(`${box.left},${box.top} ${box.width} x ${box.height}`);
    }
    requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
}

// The boxes of the screen and of every control shown, in CSS pixels.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    const shown = (element) => element.getClientRects().length > 0;
    return {
      width: window.innerWidth,
      height: window.innerHeight,
      ratio: window.devicePixelRatio,
      pageWidth: document.documentElement.scrollWidth,
      screen: box(document.getElementById('screen')),
      controls: Array.from(document.querySelectorAll('#controls button'), (control) => ({
        name: control.textContent,
        shown: shown(control),
        fits: control.scrollWidth <= control.clientWidth,
        ...box(control),
      })).filter((control) => control.shown),
      turnHint: shown(document.getElementById('turn-hint')),
      tapHint: shown(document.getElementById('tap-hint')),
    };
  });
}

const kFont = fs.readFileSync(path.join(kTop, 'web/page/fonts/unifont-cp437-8x16.bin'));

// Whether the glyph of `code` keeps its outermost font pixels clear, so that
// its smoothed edges stay inside its cell.
function keepsClearOfEdges(code) {
  const rows = kFont.subarray(code * 16, code * 16 + 16);
  return rows[0] === 0 && rows[15] === 0 && rows.every((bits) => (bits & 0x81) === 0);
}

// For each letter or digit on the screen that keeps clear of its cell's
// edges, the ink of every copy of it in one colour: the sum of the device
// pixels wholly inside its cell. A neighbour's smoothed edge falls on the
// pixels across the cell's edge, which are left out.
async function inkOfLetters(game, layout) {
  const cells = await game.page.evaluate(() => {
    const result = [];
    for (let row = 1; row <= 25; row++) {
      for (let col = 1; col <= 80; col++) result.push({ row, col, ...window.anagramophone.cell(row, col) });
    }
    return result;
  });
  const shot = decodePng(await game.page.screenshot());
  const ratio = shot.width / layout.width;
  const left = layout.screen.left * ratio;
  const top = layout.screen.top * ratio;
  const scale = (layout.screen.width * ratio) / 640;
  const inks = new Map();
  for (const cell of cells) {
    const letter = String.fromCharCode(cell.code);
    if (!/[0-9A-Za-z]/.test(letter) || !keepsClearOfEdges(cell.code)) continue;
    const x0 = Math.ceil(left + (cell.col - 1) * 8 * scale);
    const x1 = Math.floor(left + cell.col * 8 * scale);
    const y0 = Math.ceil(top + (cell.row - 1) * 16 * scale);
    const y1 = Math.floor(top + cell.row * 16 * scale);
    let ink = 0;
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const at = (y * shot.width + x) * 4;
        ink += (shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2]) / 3;
      }
    }
    const key = `${letter} in ${cell.fg} on ${cell.bg}`;
    inks.set(key, [...(inks.get(key) ?? []), ink]);
  }
  return inks;
}

function assertFits(layout, name) {
  const { width, height, screen } = layout;
  const fill = Math.max(screen.width / width, screen.height / height);
  assert.ok(fill >= kLeastFill, `${name}: the screen fills ${(fill * 100).toFixed(1)} % of the window`);
  assert.ok(Math.abs(screen.width / screen.height - 640 / 400) < 0.01, `${name}: the aspect is kept`);
  const inside = (box) => box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 && box.bottom <= height + 0.5;
  assert.ok(inside(screen), `${name}: the screen is within the window`);
  assert.ok(layout.pageWidth <= width, `${name}: the page is no wider than the window`);
  assert.ok(layout.controls.length > 0, `${name}: controls are shown`);
  for (const control of layout.controls) {
    assert.ok(inside(control), `${name}: ${control.name} is within the window`);
    assert.ok(control.fits, `${name}: ${control.name} holds its label`);
    const apart = control.top >= screen.bottom || control.bottom <= screen.top ||
      control.left >= screen.right || control.right <= screen.left;
    assert.ok(apart, `${name}: ${control.name} is off the screen`);
  }
}

for (const [name, context] of kWindows) {
  test(`${name}: the screen fills the window, the controls fit, nothing moves, strokes are even`, async () => {
    const game = await WebGame.launch({ context, holdPageMs: 300 });
    try {
      await game.page.addInitScript(watchLayout);
      await game.open();
      await game.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const layout = await layoutOf(game.page);
      assertFits(layout, name);
      const phone = context.hasTouch === true;
      for (const control of layout.controls.filter(() => phone)) {
        assert.ok(control.width >= kFingerPx && control.height >= kFingerPx, `${control.name} is finger-sized`);
      }
      assert.equal(layout.turnHint, phone && layout.height > layout.width, 'the hint to turn the phone');
      assert.equal(layout.tapHint, phone, 'the hint to tap the screen for the keyboard');
      assert.equal(await game.page.evaluate(() => window.layoutShift), 0, 'layout shift');
      assert.equal((await game.page.evaluate(() => [...window.screenBoxes])).length, 1, 'the screen keeps its place');

      if (process.env.ANAGRAMOPHONE_SCREENSHOTS) {
        const file = path.join(process.env.ANAGRAMOPHONE_SCREENSHOTS, `${name.replaceAll(/[^\w]+/g, '-')}.png`);
        fs.writeFileSync(file, await game.page.screenshot());
      }
      assertEvenStrokes(await inkOfLetters(game, layout), name);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

// Every touch key of the phone held upright, at the narrowest and widest
// phones, is hit by a tap at its centre, not by whatever lies beside it.
test('the touch keys are tapped where they show, from 320 to 430 pixels wide', async () => {
  for (const width of [320, 360, 390, 430]) {
    const game = await WebGame.launch({ context: { viewport: { width, height: 800 }, ...kPhone } });
    try {
      await game.open();
      const missed = await game.page.evaluate(() => Array.from(document.querySelectorAll('#touch-keys button'))
        .filter((button) => {
          const box = button.getBoundingClientRect();
          return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) !== button;
        }).map((button) => button.textContent));
      assert.deepEqual(missed, [], `${width} pixels wide`);
      assertFits(await layoutOf(game.page), `${width} pixels wide`);
    } finally {
      await game.close();
    }
  }
});

function assertEvenStrokes(inks, name) {
  for (const [letter, copies] of inks) {
    const spread = (Math.max(...copies) - Math.min(...copies)) / Math.max(...copies);
    assert.ok(spread <= kInkTolerance, `${name}: the copies of ${letter} differ by ${(spread * 100).toFixed(1)} % in ink`);
  }
}

// A window moved to a monitor of another pixel density changes the device
// pixel ratio and nothing else: the browser tells the page through a
// change of the media query for its resolution, and sends no resize. The
// browser here cannot be moved, so the test gives the page the new ratio
// and that change. The window fits the screen at one device pixel per font
// pixel; at 1.5 the screen is scaled afresh to fill the room, not left at
// 1.5 device pixels per font pixel.
test('the screen follows a change of the device pixel ratio alone', async () => {
  const game = await WebGame.launch({ context: { viewport: { width: 700, height: 460 }, deviceScaleFactor: 1 } });
  try {
    await game.page.addInitScript(() => {
      window.resolutionQueries = [];
      const matchMedia = window.matchMedia.bind(window);
      window.matchMedia = (query) => {
        const list = matchMedia(query);
        if (query.includes('resolution')) window.resolutionQueries.push(list);
        return list;
      };
    });
    await game.open();
    assert.equal((await layoutOf(game.page)).screen.width, 640);
    await game.page.evaluate(() => {
      Object.defineProperty(window, 'devicePixelRatio', { get: () => 1.5, configurable: true });
      for (const list of window.resolutionQueries.splice(0)) list.dispatchEvent(new Event('change'));
    });
    const layout = await layoutOf(game.page);
    // The room's height, 426 CSS pixels, is 1.6 font pixels' worth.
    const room = await game.page.evaluate(() => document.getElementById('screen-area').clientHeight);
    assert.ok(Math.abs(layout.screen.height - room) <= 1, `${layout.screen.height} high in ${room}`);
    assertFits(layout, 'at the new ratio');
  } finally {
    await game.close();
  }
});

// At a high zoom the line of controls under the screen is longer than the
// window. Its scroll bar, which a mouse can take, brings each of its parts
// within reach: clicked at the line's end, it moves the line along until the
// part shows where a click lands on it. The browser shows scroll bars here,
// as a desktop does.
test('at 200 % and 400 % zoom a mouse reaches every control under the screen', async () => {
  const kZoomed = [
    ['1000 x 600 at 200 %', { viewport: { width: 500, height: 300 }, deviceScaleFactor: 2 }],
    ['1280 x 1024 at 400 %', { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 }],
  ];
  // In the order the line holds them.
  const kParts = ['word-list-name', 'random-deal-label', 'restored-note', 'case-hint', 'keyboard-hint'];
  const kMostClicks = 100;
  for (const [name, context] of kZoomed) {
    const game = await WebGame.launch({ context, launch: { ignoreDefaultArgs: ['--hide-scrollbars'] } });
    try {
      await game.open();
      await game.play('x pa');
      await game.page.reload(); // the game comes back, and the note says so
      await game.idle();
      const page = game.page;
      const bar = await page.evaluate(() => {
        const line = document.getElementById('page-controls');
        const box = line.getBoundingClientRect();
        return { right: box.right, bottom: box.bottom, scrollBar: line.offsetHeight - line.clientHeight };
      });
      assert.ok(bar.scrollBar > 0, `${name}: the line has a scroll bar`);
      // Where a click on the scroll bar moves the line towards its end.
      const along = { x: bar.right - bar.scrollBar / 2, y: bar.bottom - bar.scrollBar / 2 };
      for (const part of kParts) {
        const reached = async () => page.evaluate((id) => {
          const element = document.getElementById(id);
          const box = element.getBoundingClientRect();
          const x = box.left + box.width / 2;
          const y = box.top + box.height / 2;
          return x >= 0 && x < window.innerWidth && element.contains(document.elementFromPoint(x, y));
        }, part);
        let clicks = 0;
        while (!(await reached()) && clicks++ < kMostClicks) {
          // Each click's scroll runs to its end before the next: a click
          // while the line still moves starts it again from where it is.
          const moved = page.evaluate(() => new Promise((resolve) => {
            document.getElementById('page-controls').addEventListener('scrollend', resolve, { once: true });
            setTimeout(resolve, 1000); // at the line's end a click moves nothing
          }));
          await page.mouse.click(along.x, along.y);
          await moved;
        }
        assert.ok(await reached(), `${name}: a mouse reaches ${part}`);
        if (part !== 'random-deal-label') continue;
        // Where the reach was found: the label, which takes a click for its box.
        const box = await page.locator('#random-deal-label').boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        assert.equal(await page.isChecked('#random-deal'), true, `${name}: Random deal is clicked`);
      }
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  }
});

// The texts beside the screen, each with the longest it says, at the window
// sizes players have: in rows under the screen at 1280 x 800, 1024, 900 and
// 800 wide and on a tablet, in a column beside it on a wide laptop, and on
// a phone held sideways, where the column scrolls and the note comes first.
// `seen` is what must show without scrolling ('all', or the parts' ids); where the window is taller
// than the screen's shape (`roomBelow`), the rows take only that room, and
// the screen the window's whole width.
const kTextWindows = [
  { name: 'laptop 1280 x 800', context: { viewport: { width: 1280, height: 800 } }, seen: 'all' },
  { name: '1024 x 768', context: { viewport: { width: 1024, height: 768 } }, seen: 'all', roomBelow: true },
  { name: '900 x 700', context: { viewport: { width: 900, height: 700 } }, seen: 'all', roomBelow: true },
  { name: '800 x 600', context: { viewport: { width: 800, height: 600 } }, seen: 'all', roomBelow: true },
  { name: 'laptop 1366 x 768', context: { viewport: { width: 1366, height: 768 } }, seen: 'all' },
  // A tablet has no hints for keyboards: the note alone keeps its row's room.
  { name: 'tablet 1280 x 800', context: { viewport: { width: 1280, height: 800 }, ...kPhone, deviceScaleFactor: 2 }, seen: 'all' },
  // The note first, and the break below it, whatever the note says.
  { name: 'phone sideways', context: { viewport: { width: 844, height: 390 }, ...kPhone },
    seen: ['restored-note', 'break-button'] },
];
// The parts that hold a text of the page's, each of which must show whole.
const kTextParts = ['break-button', 'word-file-button', 'random-deal-label', 'restart-button', 'case-hint',
  'keyboard-hint', 'restored-note'];
const kLongListName = 'Year 5 spelling words - autumn term.txt';

let listFolder;
before(() => {
  listFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'anagramophone-layout-'));
});
after(() => {
  fs.rmSync(listFolder, { recursive: true, force: true });
});

// The boxes of the text parts shown and of the list's name, in CSS pixels,
// and whether each holds its text whole; the screen's box.
function textsOf(page) {
  return page.evaluate(({ parts }) => {
    const measure = (element) => ({
      text: element.textContent.trim(),
      whole: element.scrollWidth <= element.clientWidth && element.scrollHeight <= element.clientHeight,
      fontSize: parseFloat(getComputedStyle(element).fontSize),
      ...element.getBoundingClientRect().toJSON(),
    });
    const name = document.getElementById('word-list-name');
    const panel = document.getElementById('controls').getBoundingClientRect();
    return {
      width: window.innerWidth,
      height: window.innerHeight,
      panel: { left: panel.left, right: panel.right },
      screen: JSON.stringify(document.getElementById('screen').getBoundingClientRect()),
      parts: parts.map((id) => ({ id, ...measure(document.getElementById(id)) })).filter((part) => part.width > 0),
      name: { ...measure(name), title: name.title, ellipsis: getComputedStyle(name).textOverflow === 'ellipsis' },
      buttonFontSizes: Array.from(document.querySelectorAll('#page-controls button'), (button) =>
        parseFloat(getComputedStyle(button).fontSize)),
    };
  }, { parts: kTextParts });
}

function assertTextsFit(texts, seen, name) {
  const inWindow = (box) => box.left >= 0 && box.top >= 0 && box.right <= texts.width + 0.5 && box.bottom <= texts.height + 0.5;
  const inPanel = (box) => box.left >= texts.panel.left && box.right <= texts.panel.right + 0.5;
  for (const part of texts.parts) {
    assert.ok(part.whole, `${name}: ${part.id} shows "${part.text}" whole`);
    const mustShow = seen === 'all' || seen.includes(part.id);
    assert.ok(mustShow ? inWindow(part) : inPanel(part), `${name}: ${part.id} is within ${mustShow ? 'the window' : 'its panel'}`);
  }
  const { name: listName } = texts;
  assert.ok(listName.whole || (listName.ellipsis && listName.title === listName.text),
    `${name}: the list's name shows whole, or cut with an ellipsis and whole in its title`);
  assert.ok(seen !== 'all' || inWindow(listName), `${name}: the list's name is within the window`);
  const hint = texts.parts.find((part) => part.id === 'case-hint');
  if (hint) {
    assert.ok(texts.buttonFontSizes.every((size) => hint.fontSize >= size),
      `${name}: the capitals hint is in type no smaller than the buttons'`);
  }
}

for (const { name, context, seen, roomBelow } of kTextWindows) {
  test(`${name}: every text beside the screen shows whole, whatever it says, and the screen stays`, async () => {
    const longName = writeList(listFolder, kLongListName, listText(madeWords(350)));
    // A name without a blank, which a column must break.
    const tooLarge = writeList(listFolder, 'EveryWordWeKnowFromTheWholeYear.txt', listText(madeWords(200_000)));
    const game = await WebGame.launch({ context });
    try {
      const page = game.page;
      // What the page says: the game restored, on a list of a long name;
      // the game not kept, its list too large; the game not kept, the
      // browser's storage full; and Start again once the game has ended.
      const states = [
        ['the game restored', async () => {
          await game.open();
          await page.setInputFiles('#word-file', longName);
          await game.play('x pa');
          await page.reload();
          await game.idle();
          assert.equal(await page.textContent('#restored-note'), 'Your game was restored', name);
        }],
        ['the list too large to keep', async () => {
          await page.setInputFiles('#word-file', tooLarge);
          await game.play('t{Enter}y');
          assert.match(await page.textContent('#restored-note'), /too large to keep$/, name);
        }],
        ['the storage full', async () => {
          await game.open();
          await page.setInputFiles('#word-file', longName);
          await page.evaluate(fillStorage);
          await game.play('x pa');
          assert.match(await page.textContent('#restored-note'), /refused to store it/, name);
        }],
        ['the game ended', async () => {
          await game.play('{Control+c}');
          assert.equal(await page.isVisible('#restart-button'), true, name);
        }],
      ];
      const screens = new Set();
      for (const [state, bringAbout] of states) {
        await bringAbout();
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const texts = await textsOf(page);
        assertTextsFit(texts, seen, `${name}, ${state}`);
        screens.add(texts.screen);
        if (process.env.ANAGRAMOPHONE_SCREENSHOTS) {
          const file = path.join(process.env.ANAGRAMOPHONE_SCREENSHOTS, `${name}, ${state}.png`.replaceAll(/[^\w.]+/g, '-'));
          fs.writeFileSync(file, await page.screenshot());
        }
      }
      assert.equal(screens.size, 1, `${name}: the screen keeps its place whatever the texts say`);
      if (roomBelow) assert.equal(JSON.parse([...screens][0]).width, context.viewport.width, `${name}: the screen's width`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}
