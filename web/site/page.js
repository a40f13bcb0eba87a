// The page around the game: the program's options from the address, the per-user folder kept in
// the browser's IndexedDB, sound unlocked by the first touch, and what a test driving the page
// reads (window.shardfit).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  // Where the program keeps the player's files (Platform::UserFolder builds under it). Mounted on
  // IndexedDB and read back before the program starts; the program writes it back after each
  // durable write (its fsync).
  const persistentRoot = '/persistent';

  const shardfit = window.shardfit = {
    // performance.now() of the first frame drawn, and frames drawn since.
    firstFrameMs: null,
    frames: 0,
    // The last frames' work in milliseconds (the program's own time per frame) and when each
    // ended (performance.now()), newest last.
    frameWork: [],
    frameEnd: [],
    // A gesture the game wants performed by a real touch (autoplay through the page), in CSS
    // pixels of the page; null when none waits. Set by the program.
    gesture: null,
    // Tells the program that the gesture with this id was performed.
    gestureDone(id) { Module._shardfit_gesture_done(id); },
    // Whether the program asked for a write of the player's files that has not reached IndexedDB.
    syncing: false,
    syncs: 0,
    // Called after the player's files are read back and before the program starts (tests seed
    // files through it): function (FS, folder).
    beforeStart: window.shardfitBeforeStart || null,
    // The level pictures after each pack's first, fetched after the first frame: 'waiting',
    // 'loading', 'loaded' (in /assets/textures) or 'failed'. A level whose picture is not there
    // shows its pack's cover.
    pictures: 'waiting',
    picturesMs: null,  // performance.now() when they were loaded
  };

  // Program frame hook: called once per drawn frame with the frame's work in milliseconds.
  shardfit.onFrame = function (workMs) {
    if (shardfit.firstFrameMs === null) {
      shardfit.firstFrameMs = performance.now();
      status.textContent = '';
      setTimeout(loadPictures, 0);
    }
    shardfit.frames++;
    shardfit.frameWork.push(workMs);
    shardfit.frameEnd.push(performance.now());
    if (shardfit.frameWork.length > 4000) {
      shardfit.frameWork.shift();
      shardfit.frameEnd.shift();
    }
  };

  // Program hook: a point of the drawing (output pixels, y up) to page CSS pixels.
  shardfit.toPage = function (x, y) {
    const r = canvas.getBoundingClientRect();
    return [r.left + x * r.width / canvas.width, r.top + (canvas.height - y) * r.height / canvas.height];
  };

  // Program hook: writes the player's files back to IndexedDB; a write asked for while one runs
  // follows it, so the last state always reaches it. A write-back fails when a file it listed is
  // gone before it is read (the program replaces and deletes files while one runs): it is tried
  // again, a few times in a row at most.
  let syncRunning = false, syncAgain = false, failures = 0;
  shardfit.persist = function () {
    if (syncRunning) { syncAgain = true; return; }
    syncRunning = true;
    shardfit.syncing = true;
    FS.syncfs(false, function (err) {
      syncRunning = false;
      if (!err) {
        failures = 0;
        shardfit.syncs++;
      } else if (++failures <= 3) {
        syncAgain = true;
      } else {
        failures = 0;
        console.warn('Shardfit: could not store the player\'s files: ' + err);
      }
      if (syncAgain) { syncAgain = false; shardfit.persist(); }
      else shardfit.syncing = false;
    });
  };

  // The second package (file_packager's data and loader): the data is fetched here, so that a
  // failure is seen; the loader then writes the files at once, as the program runs already.
  const picturesData = 'shardfit-pictures.data';
  function loadPictures() {
    shardfit.pictures = 'loading';
    const failed = function (why) {
      shardfit.pictures = 'failed';
      console.warn('Shardfit: the level pictures did not load (' + why + '): the packs\' covers stand in');
    };
    fetch(picturesData).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (data) {
      // The loader takes the data and writes the files while its script runs; what it throws
      // there reaches the window.
      let taken = false, thrown = null;
      Module.getPreloadedPackage = function (name) {
        if (name !== picturesData) return null;
        taken = true;
        return data;
      };
      const onError = function (e) { if (/shardfit-pictures\.js$/.test(e.filename || '')) thrown = e.message; };
      window.addEventListener('error', onError);
      const script = document.createElement('script');
      script.src = 'shardfit-pictures.js';
      script.onload = function () {
        window.removeEventListener('error', onError);
        if (thrown || !taken) failed(thrown || 'its loader did not take the data');
        else {
          shardfit.pictures = 'loaded';
          shardfit.picturesMs = performance.now();
        }
      };
      script.onerror = function () {
        window.removeEventListener('error', onError);
        failed('no loader');
      };
      document.body.appendChild(script);
    }).catch(function (error) { failed(error.message || String(error)); });
  }

  function mountPersistent() {
    FS.mkdir(persistentRoot);
    FS.mount(IDBFS, {}, persistentRoot);
    const mount = FS.lookupPath(persistentRoot).node.mount;
    // An fsync is where the program makes a write durable on the desktop (the save, the
    // preferences, the device id all end in one): for a file or folder under the mount it writes
    // the files back to IndexedDB. The mount's nodes share MEMFS's operations with every other
    // in-memory file, so the others pass through unchanged.
    for (const kind of ['file', 'dir']) {
      const ops = MEMFS.ops_table[kind].stream;
      const fsync = ops.fsync;
      ops.fsync = function (stream) {
        if (stream.node.mount === mount) shardfit.persist();
        return fsync ? fsync.apply(this, arguments) : 0;
      };
    }
    addRunDependency('persistent');
    FS.syncfs(true, function (err) {
      if (err) console.warn('Shardfit: could not read the player\'s files: ' + err);
      if (shardfit.beforeStart) shardfit.beforeStart(FS, persistentRoot);
      removeRunDependency('persistent');
    });
  }

  // Browsers start audio suspended until a gesture: the first touch, click or key resumes it.
  function unlockAudio() {
    const sdl = window.Module && Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
    if (!context || context.state !== 'running') return;  // not open yet: the next gesture tries again
    for (const type of ['touchend', 'pointerup', 'keydown']) window.removeEventListener(type, unlockAudio, true);
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) window.addEventListener(type, unlockAudio, true);

  // No pinch zoom or double-tap zoom on browsers that ignore the viewport's user-scalable.
  for (const type of ['gesturestart', 'gesturechange', 'dblclick'])
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });

  // The game's threads share memory, which a browser allows only to a cross-origin isolated page.
  if (!window.crossOriginIsolated) {
    status.textContent = 'This page must be served with the headers Cross-Origin-Opener-Policy: ' +
      'same-origin and Cross-Origin-Embedder-Policy: require-corp (scripts/web does).';
    return;
  }
  status.textContent = 'Loading\u2026';
  window.Module = {
    canvas: canvas,
    // The game's flags, one per "arg" parameter: ?arg=--dev&arg=--config&arg=/config.json
    arguments: params.getAll('arg'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [mountPersistent],
    onAbort: function (what) { status.textContent = 'The game stopped (' + what + ')'; },
  };
})();
