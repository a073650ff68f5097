// The page's side of the game, put before the emscripten output (--pre-js): the saved progress on
// IndexedDB, the canvas, the first tap (full screen, landscape, sound, motion access), the page
// hidden and shown, the back button, tilt, the loading bar and the page's own measurements.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  var SAVE_DIR = '/save';
  var canvas = document.getElementById('canvas');
  var bar = document.getElementById('loading-bar');
  var loading = document.getElementById('loading');
  var note = document.getElementById('note');

  // Only a few options come from the address (tests and players choosing a quality).
  var args = ['--data-dir', SAVE_DIR];
  var query = new URLSearchParams(location.search);
  ['quality', 'render-scale', 'seed', 'log'].forEach(function (name) {
    var v = query.get(name);
    if (v !== null && /^[A-Za-z0-9.]*$/.test(v)) args.push('--' + name, v);
  });
  Module.arguments = args;
  Module.canvas = canvas;
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Every AudioContext the game makes, so that the first tap can start them (browsers keep audio
  // suspended until a gesture) and a hidden page can stop them.
  var audioContexts = [];
  Module.fmAudioContexts = audioContexts;
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Base = window[name];
    if (!Base) return;
    var Tracked = function (options) {
      var ctx = new Base(options);
      audioContexts.push(ctx);
      return ctx;
    };
    Tracked.prototype = Base.prototype;
    window[name] = Tracked;
  });
  function audio(on) {
    audioContexts.forEach(function (ctx) {
      (on ? ctx.resume() : ctx.suspend()).catch(function () {});
    });
  }

  // Saved progress: the data directory is IndexedDB's copy, read in before main starts and written
  // back after each commit. One copy at a time; a commit during one asks for another after it.
  var saving = false, saveAgain = false;
  Module.fmPageSave = function () {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.error('faremeter: the progress could not be saved to the browser storage: ' + err);
      Module.fmSaves = (Module.fmSaves || 0) + 1;
      if (saveAgain) { saveAgain = false; Module.fmPageSave(); }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('fm-save');
    FS.syncfs(true, function (err) {
      if (err) console.error('faremeter: the saved progress could not be read: ' + err);
      removeRunDependency('fm-save');
    });
  });

  // The loading bar follows the data download; it goes when the game's first frame is drawn.
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && bar) bar.style.width = Math.round(100 * m[1] / m[2]) + '%';
  };

  // The game's own work per frame (update and GL calls, not the browser's drawing), and the time
  // between frames: tests and the page's figures read these.
  var perf = { work: [], gaps: [], firstFrameAt: 0, frames: 0 };
  Module.fmPerf = perf;
  var frameStart = 0, lastEnd = 0;
  Module.preMainLoop = function () { frameStart = performance.now(); };
  Module.postMainLoop = function () {
    var end = performance.now();
    perf.frames++;
    if (perf.work.length < 100000) perf.work.push(end - frameStart);
    if (lastEnd) perf.gaps.push(frameStart - lastEnd + (end - frameStart));
    lastEnd = end;
    if (!perf.firstFrameAt) {
      perf.firstFrameAt = end;
      if (loading) loading.style.display = 'none';
    }
  };

  // The first tap: full screen in landscape, sound, and motion access where the browser asks.
  var motionState = 'unknown';  // 'granted', 'denied'
  var motionWanted = false;
  function onMotion(e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || !Module._fm_page_motion) return;
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    angle = ((angle % 360) + 360) % 360;
    // The screen's right in the device's axes for each rotation; the reading is the reaction to
    // gravity, so a lowered right side reads against it.
    var right = angle === 90 ? -g.y : angle === 180 ? -g.x : angle === 270 ? g.y : g.x;
    Module._fm_page_motion(Math.max(-1, Math.min(1, -right / 9.80665)));
  }
  function listenMotion() {
    if (motionState === 'granted') return;
    motionState = 'granted';
    window.addEventListener('devicemotion', onMotion);
  }
  Module.fmPageWantMotion = function () {
    motionWanted = true;
    if (motionState === 'denied') { if (Module._fm_page_motion_denied) Module._fm_page_motion_denied(); return; }
    if (typeof DeviceMotionEvent === 'undefined') return;  // no sensor: the game gives up by itself
    if (typeof DeviceMotionEvent.requestPermission !== 'function') listenMotion();
  };
  var tapped = false;
  function firstTap() {
    audio(true);
    if (tapped) return;
    tapped = true;
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
    // iOS asks for motion access, and only from a tap.
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') listenMotion();
        else motionState = 'denied';
        if (motionState === 'denied' && motionWanted && Module._fm_page_motion_denied) Module._fm_page_motion_denied();
      }).catch(function () { motionState = 'denied'; });
    }
  }
  ['touchend', 'mouseup', 'keyup'].forEach(function (type) {
    window.addEventListener(type, firstTap, { passive: true });
  });

  // Hidden: the game stops and saves; shown: it goes on where it was.
  function hidden(on) {
    if (Module._fm_page_hidden) Module._fm_page_hidden(on ? 1 : 0);
    audio(!on && tapped);
  }
  document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { hidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });

  // The phone's back button is the game's Back: one history entry is always kept to come back to.
  history.replaceState({ fm: 'base' }, '');
  history.pushState({ fm: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ fm: 'game' }, '');
    if (Module._fm_page_back) Module._fm_page_back();
  });

  // A lost WebGL context is asked back; the game rebuilds its objects when it returns.
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); }, false);

  // A short note over the game (tilt unavailable, say).
  var noteTimer = 0;
  Module.fmPageNote = function (text) {
    if (!note) return;
    note.textContent = text;
    note.classList.add('shown');
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { note.classList.remove('shown'); }, 3500);
  };

  // The offline copy.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
                                       location.hostname === '127.0.0.1')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('faremeter: no offline copy: ' + err);
      });
    });
  }
})();
