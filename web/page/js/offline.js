// Keeps the page playable without a network and installable: registers the
// service worker (sw.js, written by the build), which caches every file of
// the page on the first visit. When a new build's worker takes over before
// the player has pressed anything, the page reloads at once to run it;
// otherwise (and always where the page brings back a game in play) the new
// build runs from the next visit on. Where the page can keep no offline
// copy, it says so beside the screen: the game plays on from the network.

// What the note beside the screen says where offline play is off.
const kOfflineOff = {
  insecure: 'Offline play is off here: this site is not served over HTTPS',
  unsupported: 'Offline play is off in this browser',
  refused: "Offline play is off here: the site's server does not send the game's files with their types",
  unfetched: 'Offline play is off for now: the game\'s offline copy could not be fetched',
};

// Why registering the worker failed with `error`, as a key of kOfflineOff:
// a browser refuses a worker that does not come as a script.
function reasonOf(error) {
  return error?.name === 'SecurityError' ? 'refused' : 'unfetched';
}

// `firstScreen` settles once the game's first screen is painted;
// `restoring` tells that the page brings back a game kept from before,
// which is play in progress; `note` is the element that says offline play
// is off.
export function keepPageOffline(firstScreen, restoring, note) {
  const say = (why) => {
    note.textContent = kOfflineOff[why];
    note.hidden = false;
  };
  if (!('serviceWorker' in navigator)) {
    say(window.isSecureContext ? 'unsupported' : 'insecure');
    return;
  }
  const updating = Boolean(navigator.serviceWorker.controller);
  let playing = restoring;
  for (const type of ['keydown', 'pointerdown']) {
    window.addEventListener(type, () => { playing = true; }, { capture: true, once: true });
  }
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating && !playing) window.location.reload();
  });
  // After the page's own load and once the game's first screen is painted,
  // so that caching never delays that screen. Where the worker is there
  // already this asks nothing of the server (the browser looks for a new
  // build by itself), so only a page with no worker behind it can fail here.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else window.addEventListener('load', resolve, { once: true });
  });
  Promise.all([loaded, firstScreen.catch(() => {})])
    .then(() => navigator.serviceWorker.register('sw.js'))
    .catch((error) => say(reasonOf(error)));
}
