#!/usr/bin/env python3
# The web player's cost in the browser: CPU of the whole headless browser's process tree while it
# plays the standard show at 800x600, next to fireworks-js 2.10.8 (another program, fetched from
# npm into a scratch folder for this run only) in the same browser at the same size; and the
# size of velmora.wasm + velmora.js gzipped. A measured run that prints its figures.
#
#   python3 bench/web_bench.py [--seconds 60] [--site build-web/site] [--browser chromium|firefox]
# Build the site first: scripts/web.sh --build-only
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))
import bidi  # noqa: E402
import cdp  # noqa: E402

browsers = cdp  # or bidi, for Firefox

FIREWORKS_JS = 'fireworks-js@2.10.8'
TICKS = os.sysconf('SC_CLK_TCK')

FIREWORKS_JS_PAGE = '''<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>fireworks-js</title><link rel="icon" href="data:,">
<style>html, body { margin: 0; background: #000; } #sky { width: 800px; height: 600px; }</style>
</head><body><div id="sky"></div>
<script src="index.umd.js"></script>
<script>
  window.show = new Fireworks.Fireworks(document.getElementById('sky'), {});
  window.show.start();
</script></body></html>
'''


def tree(root):
    """CPU ticks (user + system) of `root` and every process below it, by pid."""
    children = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % name) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(name), int(fields[11]) + int(fields[12])))
    ticks, todo = {}, [root]
    try:
        with open('/proc/%d/stat' % root) as f:
            fields = f.read().rsplit(')', 1)[1].split()
        ticks[root] = int(fields[11]) + int(fields[12])
    except OSError:
        pass
    while todo:
        for pid, t in children.get(todo.pop(), []):
            ticks[pid] = t
            todo.append(pid)
    return ticks


def cpu_percent(browser, seconds):
    """Per cent of one core the browser's processes used over `seconds` from now."""
    before = tree(browser.process.pid)
    start = time.monotonic()
    time.sleep(seconds)
    after = tree(browser.process.pid)
    elapsed = time.monotonic() - start
    used = sum(t - before.get(pid, 0) for pid, t in after.items())
    return 100.0 * used / TICKS / elapsed


def measure_velmora(server, seconds):
    with browsers.Browser(1024, 800) as browser:
        page = browser.page()
        page.goto(server.url('index.html'))
        page.evaluate('velmora.ready')
        box = json.loads(page.evaluate('JSON.stringify(document.getElementById("start").getBoundingClientRect())'))
        page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
        page.wait_for('velmora.playing() && velmora.launches.length > 0')
        size = page.evaluate('[document.getElementById("sky").width, document.getElementById("sky").height]')
        assert size == [800, 600], size
        time.sleep(2)  # past the start-up
        cpu = cpu_percent(browser, seconds)
        launches = page.evaluate('velmora.launches.length')
        assert page.errors == [], page.errors
        return cpu, launches


def measure_fireworks_js(folder, seconds):
    server = cdp.Server({'': folder})
    try:
        with browsers.Browser(1024, 800) as browser:
            page = browser.page()
            page.goto(server.url('index.html'))
            page.wait_for('window.show && window.show.isRunning')
            time.sleep(2)
            cpu = cpu_percent(browser, seconds)
            assert page.errors == [], page.errors
            return cpu
    finally:
        server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--seconds', type=float, default=60)
    parser.add_argument('--site', default=os.path.join(ROOT, 'build-web', 'site'))
    parser.add_argument('--browser', choices=('chromium', 'firefox'), default='chromium')
    args = parser.parse_args()
    global browsers
    browsers = {'chromium': cdp, 'firefox': bidi}[args.browser]

    wasm, js = os.path.join(args.site, 'velmora.wasm'), os.path.join(args.site, 'velmora.js')
    if not (os.path.exists(wasm) and os.path.exists(js)):
        sys.exit('web_bench: no site in %s (build it with scripts/web.sh --build-only)' % args.site)
    sizes = {name: (os.path.getsize(path), len(gzip.compress(open(path, 'rb').read(), 9)))
             for name, path in (('velmora.wasm', wasm), ('velmora.js', js))}

    if shutil.which('npm') is None:
        sys.exit('web_bench: npm is needed to fetch fireworks-js for the comparison (Debian: apt install npm)')
    with tempfile.TemporaryDirectory(prefix='velmora-bench-') as scratch:
        subprocess.run(['npm', 'install', '--no-save', '--no-audit', '--no-fund', '--silent', '--prefix', scratch,
                        FIREWORKS_JS], check=True)
        other = os.path.join(scratch, 'page')
        os.mkdir(other)
        os.symlink(os.path.join(scratch, 'node_modules', 'fireworks-js', 'dist', 'index.umd.js'),
                   os.path.join(other, 'index.umd.js'))
        with open(os.path.join(other, 'index.html'), 'w') as f:
            f.write(FIREWORKS_JS_PAGE)

        server = cdp.Server({'': args.site})
        try:
            velmora_cpu, launches = measure_velmora(server, args.seconds)
        finally:
            server.close()
        other_cpu = measure_fireworks_js(other, args.seconds)

    print('Headless %s, 800x600, %.0f s each; CPU of the browser process tree, 100%% = one core'
          % (args.browser, args.seconds))
    print('  %-34s %6.1f %%  (%d fireworks launched)' % ('Velmora web player, standard show', velmora_cpu, launches))
    print('  %-34s %6.1f %%' % (FIREWORKS_JS.replace('@', ' '), other_cpu))
    if other_cpu > 0:
        print('  %-34s %6.2f    (goal: at most 0.20)' % ('ratio', velmora_cpu / other_cpu))
    total = sum(g for _, g in sizes.values())
    for name, (raw, packed) in sizes.items():
        print('  %-34s %6.1f KB, %.1f KB gzipped' % (name, raw / 1024, packed / 1024))
    print('  %-34s %6.1f KB gzipped  (goal: under 400 KB; sounds apart)' % ('velmora.wasm + velmora.js', total / 1024))


if __name__ == '__main__':
    main()
