#!/usr/bin/env python3
# The README's pictures of the web player: the page of build-web/site/ in headless chromium,
# playing the standard show's first firework at its fullest, saved as a PNG; with --editor, the
# page in Edit mode on firework 3 in a 1366-pixel window, the editor beside and below the sky.
#   python3 scripts/web_screenshot.py [--editor] [SITE_DIR] OUT.png
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))
import cdp  # noqa: E402

LIT = '''(() => { const d = velmora.skyPixels();
  let lit = 0; for (let i = 0; i < d.length; i += 4) lit += (d[i] | d[i + 1] | d[i + 2]) !== 0;
  return lit; })()'''


def editor_picture(server, out):
    with cdp.Browser(1366, 768) as browser:
        page = browser.page()
        page.goto(server.url('index.html?clock=manual'))
        page.evaluate('velmora.ready')
        box = json.loads(page.evaluate('JSON.stringify(document.querySelector("input[name=mode][value=edit]")'
                                       '.getBoundingClientRect())'))
        page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
        page.wait_for('velmora.editor().editing()')
        page.evaluate('(() => { const l = document.getElementById("editor-list"); l.value = "3";'
                      ' l.dispatchEvent(new Event("change")); return true; })()')
        best, best_at, at = -1, 0, 0
        while at < 12000:
            page.evaluate('velmora.advanceBy(55)')
            at += 55
            lit = page.evaluate(LIT)
            if lit > best:
                best, best_at = lit, at
        page.evaluate('(() => { const l = document.getElementById("editor-list"); l.value = "3";'
                      ' l.dispatchEvent(new Event("change")); return true; })()')
        page.evaluate('velmora.advanceBy(%d)' % best_at)
        print('editor picture: %d lit pixels at %d ms' % (page.evaluate(LIT), best_at))
        height = page.evaluate('Math.ceil(document.documentElement.scrollHeight)')
        page.send('Emulation.setDeviceMetricsOverride', width=1366, height=height, deviceScaleFactor=1, mobile=False)
        page.screenshot(out, clip={'x': 0, 'y': 0, 'width': 1366, 'height': height})
        if page.errors:
            sys.exit('the page reported errors: %s' % page.errors)


def main():
    editor = '--editor' in sys.argv
    if editor:
        sys.argv.remove('--editor')
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: web_screenshot.py [--editor] [SITE_DIR] OUT.png')
    site = sys.argv[1] if len(sys.argv) == 3 else os.path.join(ROOT, 'build-web', 'site')
    out = sys.argv[-1]
    server = cdp.Server({'': site})
    if editor:
        try:
            editor_picture(server, out)
        finally:
            server.close()
        return
    try:
        with cdp.Browser(820, 720) as browser:
            page = browser.page()
            page.send('Emulation.setDeviceMetricsOverride', width=800, height=700, deviceScaleFactor=1, mobile=False)
            page.goto(server.url('index.html?clock=manual'))
            page.evaluate('velmora.ready')
            box = json.loads(page.evaluate('JSON.stringify(document.getElementById("start").getBoundingClientRect())'))
            page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
            page.wait_for('velmora.playing()')
            # The first firework, deterministic whatever the seed, at its brightest turn.
            best, best_at, at = -1, 0, 0
            while page.evaluate('velmora.launches.length') <= 1 and at < 60000:
                page.evaluate('velmora.advanceBy(55)')
                at += 55
                lit = page.evaluate(LIT)
                if lit > best:
                    best, best_at = lit, at
            page.goto(server.url('index.html?clock=manual'))
            page.evaluate('velmora.ready')
            page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
            page.wait_for('velmora.playing()')
            page.evaluate('velmora.advanceBy(%d)' % best_at)
            height = page.evaluate('Math.ceil(document.getElementById("stage").getBoundingClientRect().bottom)')
            page.screenshot(out, clip={'x': 0, 'y': 0, 'width': 800, 'height': height})
            if page.errors:
                sys.exit('the page reported errors: %s' % page.errors)
    finally:
        server.close()


if __name__ == '__main__':
    main()
