// A show set to music on its page: velmora-render --site puts the launches (each firework's launch,
// burst and end, from the engine's own dry runs) in the page's data-music. The music plays through
// Web Audio, and the sky follows the music as it is heard: the audio clock less the output's latency.

(function () {
  'use strict';
  var Texts = {
    ja: {
      play: '音楽に合わせて見る',
      stop: '音楽を止める',
      missing: '音楽ファイルがないので、音楽なしでキューどおりに打ち上げます。',
      undecodable: 'このブラウザは音楽ファイルを再生できないので、音楽なしでキューどおりに打ち上げます。',
    },
    en: {
      play: 'Play on its music',
      stop: 'Stop the music',
      missing: 'The music file is missing: the fireworks go up on their cues without it.',
      undecodable: 'This browser cannot play the music file: the fireworks go up on their cues without it.',
    },
  };
  var data = null, button = null;
  var context = null, music = null, source = null;
  var show = null; // the music show on the sky: { zero, next, flying, tickAt, ends }
  var timer = 0;
  var log = []; // each launch: number, cue, launch and the first burst frame, seconds of the show

  function text(key) {
    return (Texts[velmoraPage.language()] || Texts.en)[key];
  }

  // Seconds of the show as heard now: what leaves the context reaches the ears its latency later.
  function clock() {
    if (!context) return performance.now() / 1000 - show.zero;
    return context.currentTime - (context.outputLatency || 0) - (context.baseLatency || 0) - show.zero;
  }

  function label() {
    button.textContent = text(show ? 'stop' : 'play');
  }

  // The music once, decoded as the browser can; null when it cannot.
  function loadMusic() {
    if (music !== null || !context || !data.music) return Promise.resolve(music);
    return velmoraPage.fetchBytes(data.music).then(function (bytes) {
      if (!bytes) return null;
      return context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    }).then(function (b) { music = b; return b; }, function () { return null; });
  }

  function begin() {
    try {
      // Made and resumed within the click, as browsers let sound begin only then.
      context = context || new AudioContext();
      context.resume();
    } catch (e) {
      context = null; // no audio: the fireworks follow the page's own clock
    }
    Promise.all([loadMusic(), window.velmora.start()]).then(function (got) {
      if (!got[0]) velmoraPage.notice(text(data.music && context ? 'undecodable' : 'missing'));
      stop();
      var zero = (context ? context.currentTime : performance.now() / 1000) + 0.2;
      show = { zero: zero, next: 0, flying: false, tickAt: 0, ends: 0 };
      data.launches.forEach(function (l) { show.ends = Math.max(show.ends, l[3]); });
      if (got[0]) {
        source = context.createBufferSource();
        source.buffer = got[0];
        source.connect(context.destination);
        source.start(zero + Math.max(0, data.offset), Math.max(0, -data.offset));
        show.ends = Math.max(show.ends, data.offset + got[0].duration);
      }
      log.length = 0;
      label();
      step();
    });
  }

  // The page's show again, as the panel has it.
  function stop() {
    if (!show) return;
    clearTimeout(timer);
    show = null;
    if (source) source.stop();
    source = null;
    Module._VelmoraReplayEnd();
    if (context) context.suspend(); // a running context costs the browser even in silence
    label();
    velmoraPage.restartShow();
  }

  function sound() {
    var name = UTF8ToString(Module._VelmoraReplaySound());
    if (name) velmoraPage.startSound(name);
  }

  function nextTick() {
    var ticks = Module._VelmoraReplayNextTicks();
    show.flying = ticks > 0;
    if (ticks > 0) show.tickAt += ticks * Module._VelmoraClockTickMs() / 1000;
    else Module._VelmoraReplayStep();
  }

  // Every launch and tick due by now, in order; a tick due when the next shell leaves is cut off by
  // it, as a relaunch ends the firework in the air.
  function step() {
    var t = clock(), launches = data.launches, burst = null;
    for (;;) {
      var launchAt = show.next < launches.length ? launches[show.next][1] : Infinity;
      var tickAt = show.flying ? show.tickAt : Infinity;
      if (Math.min(launchAt, tickAt) > t) break;
      if (launchAt <= tickAt) {
        var l = launches[show.next++];
        Module._VelmoraReplayStart(l[0], data.seed >>> 0);
        log.push({ number: l[0], shown: Module._VelmoraCurrentNo(), cue: l[2], launch: l[1], burst: null });
        show.tickAt = l[1];
        sound();
        nextTick();
      } else {
        var kind = Module._VelmoraReplayStep();
        sound();
        var entry = log[log.length - 1];
        if (kind === 2 && entry.burst === null) burst = entry;
        nextTick();
      }
    }
    velmoraPage.paint();
    if (burst) burst.burst = clock();
    var next = Math.min(show.next < launches.length ? launches[show.next][1] : Infinity,
      show.flying ? show.tickAt : Infinity);
    if (next === Infinity && t >= show.ends) {
      stop();
      return;
    }
    if (next === Infinity) next = show.ends;
    timer = setTimeout(step, Math.max(1, (next - clock()) * 1000));
  }

  function wire() {
    var attribute = document.body.getAttribute('data-music');
    if (!attribute) return;
    data = JSON.parse(attribute);
    button = document.createElement('button');
    button.id = 'music-play';
    button.className = 'button';
    button.addEventListener('click', function () {
      if (show) stop();
      else begin();
    });
    var panel = document.getElementById('panel');
    panel.append(button);
    label();
    document.getElementById('language').addEventListener('change', label);
    // Whatever else the page is asked to play ends the music show.
    panel.addEventListener('change', function (e) {
      if (e.target.id !== 'language') stop();
    });
    document.addEventListener('drop', stop);
  }

  window.velmora.ready.then(wire);

  // What tests may ask: the launches as the page has them, and each as it went up.
  window.velmora.music = {
    launches: function () { return data ? data.launches : []; },
    log: log,
    playing: function () { return !!show; },
    audio: function () { return context ? [context.state, context.currentTime] : null; },
    seconds: function () { return music ? music.duration : 0; },
    latency: function () { return context ? [context.outputLatency || 0, context.baseLatency || 0] : [0, 0]; },
  };
})();
