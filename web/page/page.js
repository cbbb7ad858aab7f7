// The page around the game: sizes the canvas to the game's portrait frame, shows the download,
// keeps the saved progress in IndexedDB, starts sound on the first touch (browsers allow sound
// only after one), pauses play while the tab is hidden, and installs the offline copy.
'use strict';
(function () {
  var ASPECT = 540 / 960;  // the game's frame, width over height
  var DATA = '/data';      // the game's data folder: the saved progress, mirrored in IndexedDB
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');

  // As large as the screen allows at the game's aspect, centred. The game follows the canvas's
  // CSS size, so this runs before the game's own resize handling.
  function fit() {
    var w = Math.min(innerWidth, innerHeight * ASPECT), h = w / ASPECT;
    canvas.style.width = Math.floor(w) + 'px';
    canvas.style.height = Math.floor(h) + 'px';
    canvas.style.left = Math.floor((innerWidth - w) / 2) + 'px';
    canvas.style.top = Math.floor((innerHeight - h) / 2) + 'px';
  }
  fit();
  addEventListener('resize', fit);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Copies the data folder to IndexedDB; a request while one runs is served by one more run.
  var syncing = false, again = false;
  function persist() {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('longreach: saving progress failed', err);
      if (again) { again = false; persist(); }
    });
  }

  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function resumeAudio() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (kind) {
    addEventListener(kind, resumeAudio, true);
  });

  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (document.hidden) {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      if (ctx) ctx.suspend();
      persist();
    } else {
      if (Module.resumeMainLoop) Module.resumeMainLoop();
      resumeAudio();
    }
  });
  addEventListener('pagehide', persist);

  // The texts follow the browser's language; ?lang=zh or ?lang=en picks one (the game refuses
  // any other value).
  var args = ['--data-dir', DATA, '--assets', '/assets'];
  var lang = /[?&]lang=([^&]*)/.exec(location.search);
  if (lang) args.push('--lang', decodeURIComponent(lang[1]));

  // ?ads=MODE: what the ad network does (the tests play without ads in the way); the drawn test
  // ads otherwise.
  var ads = /[?&]ads=(\w+)/.exec(location.search);
  if (ads) args.push('--ads', ads[1]);
  // ?sandbox=NAME: one of the engine's check scenes instead of the game (the tests use it).
  var sandbox = /[?&]sandbox=(\w+)/.exec(location.search);
  if (sandbox) args.push('--sandbox', sandbox[1]);

  var started = performance.now();
  window.Module = {
    canvas: canvas,
    arguments: args,
    locale: navigator.language || '',
    preRun: [function () {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      addRunDependency('saved progress');
      FS.syncfs(true, function (err) {
        if (err) console.error('longreach: reading saved progress failed', err);
        removeRunDependency('saved progress');
      });
    }],
    onStoreCommit: persist,
    // ?trace: the game's trace lines are kept in window.longreachTrace (what the tests watch).
    onTraceLine: /[?&]trace\b/.test(location.search) ? function (line) {
      (window.longreachTrace = window.longreachTrace || []).push(JSON.parse(line));
    } : undefined,
    // The data loader reports "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
        status.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1e5) / 10 + ' MB';
      } else if (text) {
        status.textContent = text;
      }
    },
    onRuntimeInitialized: function () {
      progress.style.width = '100%';
      // The game draws its first frame on the next animation frame; the page shows it then.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          loading.classList.add('done');
          window.longreachFirstFrameMs = performance.now() - started;
        });
      });
    },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('longreach: no offline copy', err);
    });
  }
})();
