// The page around the game: the program's arguments, its data folder in IndexedDB, its fonts,
// the one-tab rule, the first touch that lets sound play, and the offline copy of the build.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  // Only these address options reach the program, each as one fixed flag (the stage with its
  // number, digits only, as --stage N: catalogue row N): an address is outside input and
  // chooses nothing else.
  const flags = [];
  if (params.get('autopilot') === '1') flags.push('--autopilot');
  if (/^[0-9]{1,9}$/.test(params.get('stage') || '')) flags.push('--stage', params.get('stage'));

  // The canvas is the largest 9:16 rectangle of the viewport (the style sheet sizes it); the game
  // opens its window at that size in CSS pixels and draws at the device's pixel ratio.
  const box = canvas.getBoundingClientRect();
  const size = Math.max(64, Math.round(box.width)) + 'x' + Math.max(64, Math.round(box.height));

  // No page scroll, zoom, selection or menu on the canvas: the finger belongs to the game.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick']) {
    canvas.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('selectstart', (e) => e.preventDefault());

  // Browsers keep sound off until the player touches the page; the first touch or click lets
  // the game's audio start.
  const unlockAudio = () => {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  for (const type of ['touchend', 'pointerup', 'keydown']) {
    document.addEventListener(type, unlockAudio, {capture: true});
  }

  // Another tab of the game would write the same files: the second one runs without keeping
  // anything (the program says so in one line).
  function holdTheData(done) {
    if (!navigator.locks) { done(); return; }
    navigator.locks.request('tiptoe-data', {ifAvailable: true}, (lock) => {
      if (!lock) { Module.tiptoeSecondTab = true; done(); return undefined; }
      done();
      return new Promise(() => {});  // held for the life of the page
    });
  }

  // The data folder lives in IndexedDB: loaded before the program starts, written back after
  // each save (the program asks) and when the page is hidden or closed.
  function mountTheData() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    Module.addRunDependency('tiptoe-data');
    FS.syncfs(true, (error) => {
      if (error) console.log('tiptoe: the saved data cannot be read (' + error + '); starting afresh');
      Module.removeRunDependency('tiptoe-data');
    });
  }
  // The fonts arrive after the program rather than before it: the splash draws no text, so its
  // first frame need not wait for them, and they are asked for once the program and its data
  // are in, not beside them, where they would only slow both down. The frames after the first
  // wait for them (the program reads Module.tiptoeFontsIn).
  const fetched = (name, read) => fetch(name).then((response) => {
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return read(response);
  });
  function unpackFonts(index, pack) {
    FS.mkdir('/fonts');
    let at = 0;
    for (const file of index.files) {
      // The index is outside input like any download: a plain name, and bytes of the pack.
      if (!/^[A-Za-z0-9][\w.-]*$/.test(file.name) || !Number.isInteger(file.size) || file.size < 0 ||
          at + file.size > pack.byteLength) {
        throw new Error('tiptoe-fonts.json does not describe tiptoe-fonts.data');
      }
      FS.writeFile('/fonts/' + file.name, new Uint8Array(pack, at, file.size));
      at += file.size;
    }
    if (at !== pack.byteLength) throw new Error('tiptoe-fonts.data is longer than its index says');
  }
  function fetchFonts() {
    Promise.all([fetched('tiptoe-fonts.json', (r) => r.json()),
                 fetched('tiptoe-fonts.data', (r) => r.arrayBuffer())]).then(([index, pack]) => {
      unpackFonts(index, pack);
      Module.tiptoeFontsMs = performance.now();
      Module.tiptoeFontsIn = true;
    }).catch((why) => {
      status.textContent = 'The game\'s fonts did not load; please reload the page.';
      console.error('tiptoe: the fonts did not load (' + why + ')');
    });
  }

  const persistNow = () => { if (!Module.tiptoeSecondTab && window.FS && FS.syncfs) FS.syncfs(false, () => {}); };
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persistNow(); });
  window.addEventListener('pagehide', persistNow);

  window.Module = {
    canvas: canvas,
    arguments: ['--data-dir', '/data', '--window', size].concat(flags),
    tiptoeSynced: 0,
    preRun: [
      () => {
        Module.addRunDependency('tiptoe-lock');
        holdTheData(() => Module.removeRunDependency('tiptoe-lock'));
        mountTheData();
        fetchFonts();
      },
    ],
    // The game's log is its own record, not the page's errors.
    print: (text) => console.log(text),
    printErr: (text) => console.info(text),
    setStatus: (text) => { status.textContent = text ? 'Loading…' : ''; },
    onRuntimeInitialized: () => {
      Module.tiptoeStartMs = performance.now();  // for the budget's breakdown
      status.textContent = '';
    },
    onAbort: (what) => { status.textContent = 'The game stopped: ' + what; },
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('tiptoe-sw.js').catch((why) => console.log('tiptoe: no offline copy (' + why + ')'));
    });
  }
})();
