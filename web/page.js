// The web player's page: the canvas, the titles, the clock, Web Audio, files and the panel.
// Linked after emscripten's own code into velmora.js, so it sees the module's memory and FS.

var velmoraPage = (function () {
  'use strict';

  // ---- Texts of the page, in its two languages ----
  var Texts = {
    ja: {
      clickToStart: 'クリックすると花火大会が始まります',
      // The show data dialog's words for the three texts of a show.
      title: '大会名',
      author: '作者',
      comment: 'ひとこと',
      ok: 'OK',
      // The panel: the size menu's items and the show setup dialog's choices.
      size: 'サイズ',
      sizeSmall: '１／２　(400x300)',
      sizeReal: 'リアル　(800x600)',
      sizeFit: 'ウィンドウに合わせる',
      order: '花火の進行',
      inOrder: '順番に見る',
      atRandom: 'ランダムに見る',
      places: '起爆の位置',
      asDesigned: 'データに従う',
      randomPlaces: 'ランダム',
      rangeFrom: '範囲：No.0 から No.',
      rangeTo: 'まで',
      open: '花火ファイルを開く…',
      dropHint: '（夜空へのドロップでも開けます）',
      language: '言語',
    },
    en: {
      clickToStart: 'Click to start the fireworks show',
      title: 'Title',
      author: 'Author',
      comment: 'Note',
      ok: 'OK',
      size: 'Size',
      sizeSmall: '1/2  (400x300)',
      sizeReal: 'Real  (800x600)',
      sizeFit: 'Fit the window',
      order: 'Order',
      inOrder: 'In order',
      atRandom: 'At random',
      places: 'Burst position',
      asDesigned: 'As designed',
      randomPlaces: 'At random',
      rangeFrom: 'Range: No.0 to No.',
      rangeTo: '',
      open: 'Open a show file…',
      dropHint: '(or drop one on the sky)',
      language: 'Language',
    },
  };
  var LanguageKey = 'velmora-language'; // the choice of the page's switch, kept by the browser
  var Text = Texts.ja;
  var language = 'ja';
  var StandardShow = 'Zandrel.tov';
  var Sizes = { small: [400, 300], real: [800, 600] };
  var LargestSky = [4000, 3000]; // a fitted sky never grows past this

  var params = new URLSearchParams(location.search);
  var manualClock = params.get('clock') === 'manual'; // tests drive the clock by hand
  var virtualNow = 0;

  var canvas, ctx, image = null, imageKey = '';
  var showTitle, fireworkName, startCover, messages, sizeChoice, showInfo;
  var audio = null;
  var sounds = new Map(); // file name -> AudioBuffer
  var source = null; // the sound playing, if any
  var quietTimer = 0; // suspends the audio once the last sound has played out
  var started = false; // the first click came
  var playing = false; // the show is on the sky
  var clockTimer = 0;
  var launches = []; // the number of every firework whose shell started, in order
  var soundLog = []; // every sound started: name, when (ms on the page's clock), seconds
  var infoHeader = null; // the header whose texts stand above the sky, once there are any
  var messageCount = 0;
  var ready, readyResolve;
  ready = new Promise(function (resolve) { readyResolve = resolve; });

  function now() {
    return manualClock ? virtualNow : performance.now();
  }

  // ---- The page's language ----
  // ?lang=ja or en, else the page's switch as last set, else the first of the browser's languages
  // that the page speaks; one it does not speak gets English.
  function chosenLanguage() {
    var asked = params.get('lang');
    if (Texts[asked]) return asked;
    try {
      var kept = window.localStorage.getItem(LanguageKey);
      if (Texts[kept]) return kept;
    } catch (e) {
      // no storage: the browser's languages decide
    }
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    for (var i = 0; i < wanted.length; ++i) {
      var code = String(wanted[i]).toLowerCase().split('-')[0];
      if (Texts[code]) return code;
    }
    return 'en';
  }

  // The words of the program's core (its messages) in English, from the program's translation.
  function translation(context, text) {
    var english = typeof VelmoraEnglishTexts === 'object' ? VelmoraEnglishTexts[context + '\u001f' + text] : undefined;
    return english === undefined ? null : english;
  }

  function useLanguage(code) {
    language = Texts[code] ? code : 'en';
    Text = Texts[language];
    document.documentElement.lang = language;
    document.querySelectorAll('[data-text]').forEach(function (e) {
      e.textContent = Text[e.getAttribute('data-text')];
    });
    var hint = document.getElementById('start-hint');
    if (hint) hint.textContent = Text.clickToStart;
    var choice = document.getElementById('language');
    if (choice) choice.value = language;
    Module._VelmoraUseEnglish(language === 'en' ? 1 : 0);
    if (infoHeader !== null) setShowInfo(infoHeader);
    if (typeof velmoraEditor === 'object') velmoraEditor.relabel();
  }

  // ---- The sky ----
  function paint() {
    var rect = Module._VelmoraTakeChanges() >> 2;
    var x = HEAP32[rect], y = HEAP32[rect + 1], w = HEAP32[rect + 2], h = HEAP32[rect + 3];
    if (w === 0) return;
    var sw = Module._VelmoraSkyWidth(), sh = Module._VelmoraSkyHeight();
    var ptr = Module._VelmoraPixels();
    // The view on the module's memory is made again when the memory or the sky has moved.
    var key = ptr + ':' + sw + 'x' + sh;
    if (!image || imageKey !== key || image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, sw * sh * 4), sw, sh);
      imageKey = key;
    }
    ctx.putImageData(image, 0, 0, x, y, w, h);
  }

  function skySize() {
    var choice = sizeChoice.value;
    if (Sizes[choice]) return Sizes[choice];
    // Fitted: the largest 8:6 sky in the window below the panel.
    var top = canvas.parentElement.getBoundingClientRect().top + window.scrollY;
    var w = Math.max(8, Math.floor(document.documentElement.clientWidth));
    var h = Math.max(6, Math.floor(window.innerHeight - top));
    w = Math.min(w, Math.floor(h * 4 / 3), LargestSky[0]);
    return [w, Math.floor(w * 3 / 4)];
  }

  // Where the browser has no desynchronized canvas (Firefox), the sky is drawn through an
  // OffscreenCanvas: its frames go to the compositor without the page's own painting of the
  // canvas, which measured a sixth of the page's cost there. Decided once.
  var handOff = null;
  function drawOffscreen() {
    if (handOff === null) {
      var probe = document.createElement('canvas').getContext('2d', { desynchronized: true });
      var desynchronized = !!(probe && probe.getContextAttributes && probe.getContextAttributes().desynchronized);
      handOff = !desynchronized && typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';
    }
    return handOff;
  }

  function placeSky() {
    var size = skySize();
    if (canvas.width === size[0] && canvas.height === size[1] && started) return;
    if (drawOffscreen()) {
      // A canvas handed over keeps its size: a new one takes the new size.
      var fresh = canvas.cloneNode(false);
      fresh.width = size[0];
      fresh.height = size[1];
      canvas.replaceWith(fresh);
      canvas = fresh;
    } else {
      canvas.width = size[0];
      canvas.height = size[1];
    }
    // A window narrower than the sky shows it scaled down to the window's width.
    canvas.style.width = size[0] + 'px';
    canvas.style.aspectRatio = size[0] + ' / ' + size[1];
    canvas.parentElement.style.width = size[0] + 'px';
    if (drawOffscreen()) {
      ctx = canvas.transferControlToOffscreen().getContext('2d', { alpha: false });
    } else {
      // Desynchronized: the canvas reaches the screen without waiting for the page's compositing,
      // which costs the browser a third less work for each turn.
      ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
    }
    ctx.imageSmoothingEnabled = false;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, size[0], size[1]);
    image = null;
    if (started) {
      Module._VelmoraResize(now(), size[0], size[1]);
      runClock();
    }
  }

  // ---- The clock: every tick falls on the classic clock's beat ----
  function runClock() {
    clearTimeout(clockTimer);
    var wait = Module._VelmoraAdvance(now());
    paint();
    if (wait >= 0 && !manualClock) clockTimer = setTimeout(runClock, wait);
  }

  // Tests: the page's clock moved on by `ms` at once, every tick on its beat.
  function advanceBy(ms) {
    var end = virtualNow + ms;
    while (virtualNow < end) {
      var wait = Module._VelmoraAdvance(virtualNow);
      paint();
      if (wait < 0) break;
      virtualNow = Math.min(end, virtualNow + Math.max(wait, 0.5));
    }
    virtualNow = end;
    Module._VelmoraAdvance(virtualNow);
    paint();
  }

  // ---- Sounds: one at a time, a new one cuts the old ----
  function startSound(name) {
    var buffer = sounds.get(name);
    if (!audio || !buffer) return -1;
    stopSound();
    source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    // Between sounds the audio is suspended: a running context costs the browser a steady share of
    // a core even in silence. A sound started while it wakes begins as soon as it is awake.
    if (audio.state === 'suspended') audio.resume();
    source.start();
    var seconds = buffer.duration + (audio.baseLatency || 0);
    soundLog.push({ name: name, at: now(), seconds: seconds });
    var thisSound = source;
    clearTimeout(quietTimer);
    quietTimer = setTimeout(function () {
      if (source === thisSound) audio.suspend();
    }, seconds * 1000 + 500);
    return seconds;
  }

  function stopSound() {
    if (!source) return;
    try {
      source.stop();
    } catch (e) {
      // already ended
    }
    source.disconnect();
    source = null;
  }

  // Every sound the player may ask for, as the program names them.
  function soundFiles() {
    var names = [];
    for (var i = 0; i < Module._VelmoraSoundCount(); ++i) names.push(UTF8ToString(Module._VelmoraSoundFile(i)));
    return names;
  }

  function loadSounds() {
    try {
      // The desktop's wave player mixes in buffers of 1024 frames (46 ms at its 22.05 kHz); "playback"
      // asks for the same instead of 10 ms ones, which halves the wake-ups of the browser's audio
      // service while a sound plays.
      audio = new AudioContext({ latencyHint: 'playback' });
    } catch (e) {
      audio = null; // no audio: every sound is silence, as without an audio device
      return Promise.resolve();
    }
    return Promise.all(soundFiles().map(function (name) {
      return fetch(name)
        .then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(); })
        .then(function (bytes) { return audio.decodeAudioData(bytes); })
        .then(function (buffer) { sounds.set(name, buffer); }, function () { /* silence */ });
    }));
  }

  // ---- Titles and messages ----
  function setTitles(title, number, name) {
    showTitle.textContent = title;
    fireworkName.textContent = name;
    launches.push(number);
  }

  function setShowTitle(title) {
    showTitle.textContent = title;
  }

  // A message box that leaves the show playing behind it; with `answer`, a question whose OK and
  // Cancel call answer(true) and answer(false).
  function message(title, text, answer) {
    var box = document.createElement('div');
    box.className = 'message';
    box.setAttribute('role', 'alertdialog');
    var bar = document.createElement('div');
    bar.className = 'message-title';
    bar.textContent = title;
    var body = document.createElement('div');
    body.className = 'message-text';
    body.textContent = text.replace(/\r\n?/g, '\n');
    box.setAttribute('aria-labelledby', 'message-title-' + (++messageCount));
    bar.id = 'message-title-' + messageCount;
    var ok = document.createElement('button');
    ok.textContent = Text.ok;
    ok.addEventListener('click', function () {
      box.remove();
      if (answer) answer(true);
    });
    box.append(bar, body, ok);
    if (answer) {
      var cancel = document.createElement('button');
      cancel.textContent = 'Cancel';
      cancel.addEventListener('click', function () {
        box.remove();
        answer(false);
      });
      box.append(cancel);
    }
    messages.append(box);
    ok.focus();
  }

  // A question with OK and Cancel; the answer is true for OK.
  function confirm(title, text) {
    return new Promise(function (resolve) {
      message(title, text, function (ok) { resolve(ok); });
    });
  }

  // A line above the sky that stays until it is closed.
  function notice(text) {
    var line = document.getElementById('notice');
    line.textContent = text;
    line.hidden = false;
  }

  // The show starts again with the panel's choices (Play).
  function restartShow() {
    if (!started) return;
    Module._VelmoraSetPanel(now(), panelValue('order'), panelValue('places'),
      Number(document.getElementById('range').value));
    runClock();
  }

  // ---- Shows ----
  // The show this page plays: ?show=NAME.tov, or the one a page made for a show names.
  function pageShow() {
    return params.get('show') || document.body.getAttribute('data-show') || '';
  }

  // A file name beside the page as a relative address: "#", "?" and "%" in it stay part of the name.
  function fileUrl(name) {
    return name.split('/').map(encodeURIComponent).join('/');
  }

  // The bytes of a file beside the page: null when there is none, Unreadable when it is there but
  // its bytes cannot be had (the connection broke off, too large for the browser).
  var Unreadable = {};
  function fetchBytes(name) {
    return fetch(fileUrl(name)).then(function (r) {
      if (!r.ok) return null;
      return r.arrayBuffer().then(function (b) { return new Uint8Array(b); },
        function () { return Unreadable; });
    }, function () { return null; });
  }

  // Puts a file on the module's disk; null leaves no file there, which reads as missing.
  function putFile(path, bytes) {
    try {
      FS.unlink(path);
    } catch (e) {
      // nothing there
    }
    if (bytes) FS.writeFile(path, bytes);
  }

  // A text of a header (0 the show playing, 1 the one peeked at; field 0 title, 1 author, 2 comment),
  // without the spaces that fill its field.
  function headerText(header, field) {
    return UTF8ToString(Module._VelmoraHeaderText(header, field)).replace(/[ \u3000]+$/, '');
  }

  // The show's title, author and comment above the sky; empty texts are left out.
  function setShowInfo(header) {
    infoHeader = header;
    var items = [[Text.title, headerText(header, 0)], [Text.author, headerText(header, 1)],
      [Text.comment, headerText(header, 2)]];
    showInfo.replaceChildren();
    items.forEach(function (item, k) {
      if (!item[1]) return;
      var box = document.createElement('span');
      box.className = 'info-item';
      box.id = ['info-title', 'info-author', 'info-comment'][k];
      var label = document.createElement('span');
      label.className = 'info-label';
      label.textContent = item[0];
      var text = document.createElement('span');
      text.className = 'info-text';
      text.textContent = item[1];
      box.append(label, text);
      showInfo.append(box);
    });
  }

  // Before the first click: the header of the show the click will start, its range on the panel.
  function peekShow() {
    var wanted = pageShow();
    return fetchBytes(wanted || StandardShow).then(function (bytes) {
      if (started || !bytes || bytes === Unreadable) return;
      putFile('/peeked.tov', bytes);
      var last = Module._VelmoraPeekShow();
      putFile('/peeked.tov', null);
      if (last < 0) return;
      setShowInfo(1);
      document.getElementById('start-title').textContent = headerText(1, 0);
      document.getElementById('start-author').textContent = headerText(1, 1);
      if (wanted) setPanel(0, 0, last);
    });
  }

  function openShow(displayName, bytes) {
    putFile('/opened.tov', bytes);
    var nameBytes = lengthBytesUTF8(displayName) + 1;
    var namePtr = Module._malloc(nameBytes);
    stringToUTF8(displayName, namePtr, nameBytes);
    var range = Module._VelmoraOpenShow(now(), namePtr);
    Module._free(namePtr);
    putFile('/opened.tov', null);
    if (range >= 0) {
      setPanel(panelValue('order'), panelValue('places'), range);
      setShowInfo(0);
      if (typeof velmoraEditor === 'object') velmoraEditor.opened(displayName, playing);
    }
    runClock();
    return range >= 0;
  }

  // A file the browser cannot read (too large for it, gone or changed since it was chosen, no
  // permission) gets the message of a show that cannot be read; the show goes on.
  function cannotRead(displayName) {
    var nameBytes = lengthBytesUTF8(displayName) + 1;
    var namePtr = Module._malloc(nameBytes);
    stringToUTF8(displayName, namePtr, nameBytes);
    Module._VelmoraShowUnreadable(namePtr);
    Module._free(namePtr);
    return false;
  }

  function openFile(file) {
    return file.arrayBuffer().then(function (b) { return openShow(file.name, new Uint8Array(b)); },
      function () { return cannotRead(file.name); });
  }

  // ---- The panel: what the show setup dialog offers ----
  function panelValue(name) {
    var checked = document.querySelector('input[name="' + name + '"]:checked');
    return checked ? Number(checked.value) : 0;
  }

  function setPanel(order, places, range) {
    document.querySelector('input[name="order"][value="' + order + '"]').checked = true;
    document.querySelector('input[name="places"][value="' + places + '"]').checked = true;
    document.getElementById('range').value = String(range);
    document.getElementById('range-number').textContent = String(range);
  }

  function applyPanel() {
    var range = Number(document.getElementById('range').value);
    document.getElementById('range-number').textContent = String(range);
    if (!started) return;
    Module._VelmoraSetPanel(now(), panelValue('order'), panelValue('places'), range);
    runClock();
  }

  // ---- Start: on the first click, as browsers let sound begin only then ----
  function start() {
    if (started) return Promise.resolve();
    started = true;
    startCover.hidden = true;
    var wanted = pageShow();
    // The page's own show is fetched with the standard one, so that the show on the sky from the
    // first tick is the one the page names.
    var fetches = [loadSounds(), fetchBytes(StandardShow), wanted ? fetchBytes(wanted) : null];
    return Promise.all(fetches).then(function (got) {
      putFile('/' + StandardShow, got[1] === Unreadable ? null : got[1]);
      var size = skySize();
      Module._VelmoraStart(now(), size[0], size[1]);
      setPanel(0, 0, Module._VelmoraStartRange());
      setShowInfo(0);
      if (wanted && got[2] === Unreadable) cannotRead(wanted);
      else if (wanted) openShow(wanted, got[2]);
      playing = true;
      return typeof velmoraEditor === 'object' ? velmoraEditor.started() : null;
    }).then(function () { runClock(); });
  }

  function wire() {
    canvas = document.getElementById('sky');
    showTitle = document.getElementById('show-title');
    fireworkName = document.getElementById('firework-name');
    startCover = document.getElementById('start');
    messages = document.getElementById('messages');
    sizeChoice = document.getElementById('size');
    showInfo = document.getElementById('show-info');
    useLanguage(chosenLanguage());
    var languageChoice = document.getElementById('language');
    if (languageChoice) {
      languageChoice.addEventListener('change', function () {
        useLanguage(languageChoice.value);
        try {
          window.localStorage.setItem(LanguageKey, language);
        } catch (e) {
          // not kept: the next visit chooses again
        }
      });
    }
    placeSky();

    startCover.addEventListener('click', function () { start(); });
    // A show dropped before any click may have found the audio not yet allowed to start.
    document.addEventListener('click', function () {
      if (audio && audio.state === 'suspended' && source) audio.resume();
    });
    sizeChoice.addEventListener('change', placeSky);
    window.addEventListener('resize', function () { if (sizeChoice.value === 'fit') placeSky(); });
    document.querySelectorAll('input[name="order"], input[name="places"]').forEach(function (e) {
      e.addEventListener('change', applyPanel);
    });
    var range = document.getElementById('range');
    range.addEventListener('input', function () {
      document.getElementById('range-number').textContent = range.value;
    });
    range.addEventListener('change', applyPanel); // once, where a drag ends

    var picker = document.getElementById('file');
    picker.addEventListener('change', function () {
      var file = picker.files[0];
      picker.value = '';
      if (file) start().then(function () { return openFile(file); });
    });
    document.addEventListener('dragover', function (e) {
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      var file = e.dataTransfer.files[0];
      if (file) start().then(function () { return openFile(file); });
    });
    document.querySelectorAll('input[name="mode"]').forEach(function (e) {
      e.addEventListener('change', function () {
        if (!e.checked) return;
        start().then(function () { velmoraEditor.setMode(e.value === 'edit'); });
      });
    });
    document.getElementById('notice').addEventListener('click', function (e) { e.currentTarget.hidden = true; });
    velmoraEditor.prepare().then(peekShow).then(readyResolve, readyResolve);
  }

  function onRuntime() {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
    else wire();
  }
  if (runtimeInitialized) onRuntime();
  else Module.onRuntimeInitialized = onRuntime;

  // What tests and the screenshot script may ask of the page.
  window.velmora = {
    ready: ready,
    start: start,
    advanceBy: advanceBy,
    launches: launches,
    sounds: soundLog,
    playing: function () { return playing; },
    language: function () { return language; },
    now: now,
    soundsLoaded: function () { return sounds.size; },
    currentNo: function () { return Module._VelmoraCurrentNo(); },
    openBytes: function (name, bytes) { return openShow(name, bytes); },
    editor: function () { return velmoraEditor; },
    // Frames of one firework as velmora-render plays it, each read back from the canvas.
    // The sky's pixels as the canvas holds them, RGBA (a canvas handed over has no context of its own).
    skyPixels: function () { return ctx.getImageData(0, 0, canvas.width, canvas.height).data; },
    replayHashes: async function (number, seed) {
      clearTimeout(clockTimer);
      Module._VelmoraReplayStart(number, seed >>> 0);
      var hashes = [];
      for (;;) {
        var kind = Module._VelmoraReplayStep();
        if (kind === 0) break;
        paint();
        var rgba = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
        var rgb = new Uint8Array((rgba.length / 4) * 3);
        for (var i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
          rgb[j] = rgba[i];
          rgb[j + 1] = rgba[i + 1];
          rgb[j + 2] = rgba[i + 2];
        }
        var digest = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
        hashes.push(Array.from(digest, function (b) { return b.toString(16).padStart(2, '0'); }).join(''));
      }
      return hashes;
    },
  };

  return {
    language: function () { return language; },
    now: now,
    runClock: runClock,
    showInfo: function () { setShowInfo(0); },
    restartShow: restartShow,
    openFile: function (file) { return start().then(function () { return openFile(file); }); },
    cannotRead: cannotRead,
    fetchBytes: function (name) {
      return fetchBytes(name).then(function (b) { return b === Unreadable ? null : b; });
    },
    confirm: confirm,
    notice: notice,
    paint: paint,
    startSound: startSound,
    stopSound: stopSound,
    setTitles: setTitles,
    setShowTitle: setShowTitle,
    message: message,
    translation: translation,
  };
})();
