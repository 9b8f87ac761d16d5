// Keeps the page playable without a network and installable: registers the
// service worker (sw.js, written by the build), which caches every file of
// the page on the first visit. When a new build's worker takes over before
// the player has pressed anything, the page reloads at once to run it;
// otherwise (and always where the page brings back a game in play) the new
// build runs from the next visit on.

// `firstScreen` settles once the game's first screen is painted;
// `restoring` tells that the page brings back a game kept from before,
// which is play in progress.
export function keepPageOffline(firstScreen, restoring) {
  if (!('serviceWorker' in navigator)) return;
  const updating = Boolean(navigator.serviceWorker.controller);
  let playing = restoring;
  for (const type of ['keydown', 'pointerdown']) {
    window.addEventListener(type, () => { playing = true; }, { capture: true, once: true });
  }
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating && !playing) window.location.reload();
  });
  // After the page's own load and once the game's first screen is painted,
  // so that caching never delays that screen.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else window.addEventListener('load', resolve, { once: true });
  });
  Promise.all([loaded, firstScreen.catch(() => {})])
    .then(() => navigator.serviceWorker.register('sw.js'))
    .catch(() => {});
}
