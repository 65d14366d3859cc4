#!/usr/bin/env python3
# A show set to music on its velmora-render --site page, played in the browser with the music
# through Web Audio: how far, in ms, each burst's first frame came from its cue on the page's clock
# (the music as heard: the audio clock less the output's latency), and the page's size gzipped.
# A measured run that prints its figures.
#
#   python3 bench/web_music_bench.py [--browser chromium|firefox] [--cues 8] [VELMORA_RENDER]
# (default: build/tools/render/velmora-render, whose web player is build/web-player/site)
import argparse
import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))
import bidi  # noqa: E402
import cdp  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--browser', default='chromium', choices=['chromium', 'firefox'])
    parser.add_argument('--cues', type=int, default=8)
    parser.add_argument('render', nargs='?', default=os.path.join(ROOT, 'build', 'tools', 'render', 'velmora-render'))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as root:
        shows = os.path.join(root, 'shows')
        os.mkdir(shows)
        # A cue every 6 s on the track's beats (120 BPM), each firework of the standard show in turn:
        # room for every rise and burst, so that each burst's first frame is seen.
        seconds = 6 * args.cues + 6
        track = os.path.join(shows, 'track.ogg')
        subprocess.run(['bash', os.path.join(ROOT, 'tests', 'music', 'make_track.sh'), '120', str(seconds), track],
                       check=True, stderr=subprocess.DEVNULL)
        with open(track, 'rb') as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        # The standard show beside velmora-render: in its build tree, or where it is installed.
        up = os.path.dirname(os.path.dirname(os.path.abspath(args.render)))
        standard = next(p for p in (os.path.join(os.path.dirname(up), 'share', 'velmora', 'Zandrel.tov'),
                                    os.path.join(up, 'share', 'velmora', 'Zandrel.tov')) if os.path.exists(p))
        with open(standard, 'rb') as a, open(os.path.join(shows, 'show.tov'), 'wb') as b:
            b.write(a.read())
        with open(os.path.join(shows, 'show.cues'), 'w') as f:
            f.write('velmora-cues 1\nmusic = track.ogg\nsha256 = %s\noffset = 0.000\n' % digest)
            f.writelines('%.3f %d\n' % (4 + 6 * k, k) for k in range(args.cues))
        site = os.path.join(root, 'site')
        subprocess.run([args.render, os.path.join(shows, 'show.tov'), '--site', site, '--quiet'], check=True)
        size = sum(len(gzip.compress(open(os.path.join(site, n), 'rb').read(), 9))
                   for n in ('index.html', 'velmora.js', 'velmora.wasm'))

        server = cdp.Server({'': site})
        if args.browser == 'firefox':
            browser = bidi.Browser(1024, 800, extra_prefs={'media.cubeb.force_mock_context': True})
        else:
            browser = cdp.Browser(1024, 800)
        try:
            page = browser.page()
            page.goto(server.url('index.html'))
            page.evaluate('velmora.ready')
            box = json.loads(page.evaluate('JSON.stringify(document.getElementById("music-play").getBoundingClientRect())'))
            page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
            page.wait_for('velmora.music.playing()')
            latency = page.evaluate('velmora.music.latency()')
            page.wait_for('!velmora.music.playing()', timeout=seconds + 60)
            log = page.evaluate('velmora.music.log')
        finally:
            browser.close()
            server.close()
    print('%s: %d cues over %d s of music; output latency %.1f ms, base latency %.1f ms' %
          (args.browser, args.cues, seconds, latency[0] * 1000, latency[1] * 1000))
    offsets = []
    for e in log:
        if e['burst'] is None:
            print('  firework %2d  cue %7.3f s  never burst' % (e['number'], e['cue']))
            continue
        offsets.append((e['burst'] - e['cue']) * 1000)
        print('  firework %2d  cue %7.3f s  first burst frame %+6.1f ms' % (e['number'], e['cue'], offsets[-1]))
    if offsets:
        print('  worst %.1f ms, mean %.1f ms (goal: within 30 ms)' %
              (max(abs(o) for o in offsets), sum(offsets) / len(offsets)))
    print('  index.html + velmora.js + velmora.wasm: %.1f KB gzipped (goal: at most 102 KB; the music apart)' %
          (size / 1024))


if __name__ == '__main__':
    main()
