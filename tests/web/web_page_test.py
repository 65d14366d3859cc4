#!/usr/bin/env python3
# The web player's page in headless chromium, driven over the DevTools protocol: it plays the
# standard show, its frames are velmora-render's pixel for pixel, a file it cannot read gets the
# program's message while the show goes on, and the panel's range and order take effect.
#
#   python3 tests/web/web_page_test.py [--browser chromium|firefox] [SITE_DIR [VELMORA_RENDER]]
# (defaults: build-web/site and build/tools/render/velmora-render of this checkout)
import base64
import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import cdp  # noqa: E402

browsers = cdp  # chromium over DevTools; bidi for Firefox (--browser firefox)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SITE = os.path.join(ROOT, 'build-web', 'site')
RENDER = os.path.join(ROOT, 'build', 'tools', 'render', 'velmora-render')

SHOW_TITLE = 'ザンドレル花火大会'
TOO_SHORT = 'ファイルが短すぎます（花火データファイルではないか、壊れています）。'
MISSING = 'ファイルが見つかりません。'
NOT_READABLE = 'ファイルを読み込めません。'
NOTHING_CHANGED = '今のモードとデータはそのままです。'


def cannot_start(name, reason):
    """The show setup dialog's message for a file スタート cannot read, as the page shows it."""
    return '　%s をロードできないので花火大会を開催できません。\n%s\n%s' % (name, reason, NOTHING_CHANGED)


def png_rgb(path):
    """The RGB bytes of an 8-bit RGB PNG, as velmora-render writes them."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert (depth, colour, interlace) == (8, 2, 0), 'not an 8-bit RGB PNG: ' + path
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(3, stride):
                line[i] = (line[i] + line[i - 3]) & 0xFF
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif f == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - 3] if i >= 3 else 0) + prev[i]) // 2) & 0xFF
        elif f == 4:
            for i in range(stride):
                a, b, c = (line[i - 3] if i >= 3 else 0), prev[i], (prev[i - 3] if i >= 3 else 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return b''.join(rows)


def rendered_hashes(show, number, seed, folder):
    """SHA-256 of every frame velmora-render draws of one firework with its shell, on a 400x300 sky."""
    out = os.path.join(folder, 'frames-%d' % number)
    subprocess.run([RENDER, show, '-n', str(number), '--seed', str(seed), '--size', '400x300', '--shell',
                    '--quiet', '--frames', out], check=True)
    names = sorted(f for f in os.listdir(out) if f.endswith('.png'))
    return [hashlib.sha256(png_rgb(os.path.join(out, f))).hexdigest() for f in names]


def show_with_header(title, author, comment, last_no):
    """The standard show's fireworks under a header of the given texts (code page 932) and LastNo."""
    show = bytearray(open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read())
    for offset, size, text in ((0, 20, title), (22, 20, author), (42, 100, comment)):
        raw = text.encode('cp932')
        assert len(raw) <= size, text
        show[offset:offset + size] = raw + b' ' * (size - len(raw))
    show[20:22] = struct.pack('<h', last_no)
    return bytes(show)


def click_start(page):
    box = json.loads(page.evaluate('JSON.stringify(document.getElementById("start").getBoundingClientRect())'))
    page.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
    page.wait_for('document.getElementById("start").hidden && velmora.playing()')


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = cdp.Server({'': SITE})
        cls.browser = browsers.Browser(1024, 800)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.page = self.browser.page()
        self.missing_files = []

    def tearDown(self):
        # A file asked for that is not there is a 404 the browser logs; anything else is a fault.
        errors = [e for e in self.page.errors
                  if not any(e.startswith('log: Failed to load resource') and e.endswith('/' + name)
                             for name in self.missing_files)]
        self.assertEqual(errors, [], 'the page reported errors')
        self.page.goto('about:blank')
        self.page.close()

    def open(self, query=''):
        self.page.goto(self.server.url('index.html' + query))
        self.page.evaluate('velmora.ready')

    def click_start(self):
        click_start(self.page)

    def sky_hash(self):
        return self.page.evaluate('''(async () => {
            const d = velmora.skyPixels();
            const h = new Uint8Array(await crypto.subtle.digest("SHA-256", d));
            return Array.from(h, b => b.toString(16).padStart(2, "0")).join(""); })()''')

    def messages(self):
        return self.page.evaluate('''Array.from(document.querySelectorAll(".message"), m =>
            [m.querySelector(".message-title").textContent, m.querySelector(".message-text").textContent])''')

    def set_panel(self, order=None, places=None, range_top=None):
        script = []
        if order is not None:
            script.append('document.querySelector("input[name=order][value=\\"%d\\"]").click();' % order)
        if places is not None:
            script.append('document.querySelector("input[name=places][value=\\"%d\\"]").click();' % places)
        if range_top is not None:
            script.append('{ const r = document.getElementById("range"); r.value = "%d";'
                          ' r.dispatchEvent(new Event("change")); }' % range_top)
        self.page.evaluate(''.join(script) + 'true')

    # ---- The show on the real clock ----
    def test_plays_the_standard_show_on_the_first_click_at_each_size(self):
        self.open()
        self.assertFalse(self.page.evaluate('document.getElementById("start").hidden'))
        self.click_start()
        self.page.wait_for('velmora.launches.length > 0', timeout=10)
        self.assertEqual(self.page.evaluate('document.getElementById("show-title").textContent.trim()'), SHOW_TITLE)
        self.assertEqual(self.page.evaluate('velmora.launches[0]'), 0)
        self.assertEqual(self.page.evaluate('document.getElementById("range").value'), '20')
        self.page.wait_for('(() => { const d = velmora.skyPixels();'
                           ' for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;'
                           ' return false; })()', timeout=20)
        self.assertEqual(self.page.evaluate('getComputedStyle(document.getElementById("sky")).imageRendering'),
                         'pixelated')
        for choice, size in (('small', [400, 300]), ('real', [800, 600]), ('fit', None)):
            with self.subTest(size=choice):
                got = self.page.evaluate('''(() => { const s = document.getElementById("size");
                    s.value = "%s"; s.dispatchEvent(new Event("change"));
                    const c = document.getElementById("sky");
                    return [c.width, c.height, Module._VelmoraSkyWidth(), Module._VelmoraSkyHeight(),
                            parseFloat(c.style.width)]; })()''' % choice)
                if size:
                    self.assertEqual(got, size + size + [size[0]])
                else:  # fitted: 8:6 inside the window below the panel, sky and canvas alike
                    self.assertEqual(got[0:2], got[2:4])
                    self.assertLessEqual(abs(got[0] * 3 / 4 - got[1]), 1)
                    self.assertGreater(got[0], 400)
        self.assertEqual(self.page.evaluate('velmora.soundsLoaded()'), 11)  # all decoded by Web Audio

    # ---- Frames against velmora-render ----
    def test_frames_of_three_fireworks_are_velmora_renders(self):
        # Three whose pictures hang on the seed: the many-colour (3), random colours (6) and
        # flickering (7) effects; the others of the show draw the same with any seed.
        seed, numbers = 20241, (3, 6, 7)
        with tempfile.TemporaryDirectory() as frames:
            expected = {n: rendered_hashes(os.path.join(SITE, 'Zandrel.tov'), n, seed, frames) for n in numbers}
        self.open()
        self.click_start()
        self.page.evaluate('(() => { const s = document.getElementById("size"); s.value = "small";'
                           ' s.dispatchEvent(new Event("change")); return true; })()')
        for n in numbers:
            with self.subTest(firework=n):
                got = self.page.evaluate('velmora.replayHashes(%d, %d)' % (n, seed))
                self.assertGreater(len(expected[n]), 40)
                self.assertEqual(len(got), len(expected[n]))
                differing = [i for i, (a, b) in enumerate(zip(got, expected[n])) if a != b]
                self.assertEqual(differing, [], 'frames that differ')

    # ---- Sounds ----
    def test_sounds_follow_the_wave_players_rules(self):
        # Firework 16 of the standard show holds the sky while its explosion sounds (stop sparks).
        self.open('?clock=manual')
        self.click_start()
        self.assertEqual(self.page.evaluate('velmora.soundsLoaded()'), 11)
        held = None
        for _ in range(6000):
            self.page.evaluate('velmora.advanceBy(55)')
            if self.page.evaluate('velmora.currentNo()') == 16 and self.page.evaluate(
                    'velmora.sounds.length > 0 && velmora.sounds[velmora.sounds.length - 1].name.startsWith("ball")'):
                held = self.page.evaluate('velmora.sounds[velmora.sounds.length - 1]')
                break
        self.assertIsNotNone(held, 'firework 16 never sounded')
        # The sky stands still while the sound plays, and moves on once it has ended.
        sky = self.sky_hash()
        at_end = held['at'] + held['seconds'] * 1000
        self.page.evaluate('velmora.advanceBy(%f)' % (at_end - 30 - self.page.evaluate('velmora.now()')))
        self.assertEqual(self.sky_hash(), sky)
        self.page.evaluate('velmora.advanceBy(400)')
        self.assertNotEqual(self.sky_hash(), sky)

        sounds = self.page.evaluate('velmora.sounds')
        names = [s['name'] for s in sounds]
        self.assertEqual(names[0], 'bomb_1.wav')  # the first launch
        self.assertGreaterEqual(names.count('bomb_1.wav'), 16)
        self.assertTrue(set(names) <= {'bomb_1.wav'} | {'ball%d.wav' % n for n in range(1, 11)}, names)
        # A launch never cuts an explosion: the next shell waits until it has played out.
        for before, after in zip(sounds, sounds[1:]):
            if before['name'].startswith('ball') and after['name'] == 'bomb_1.wav':
                self.assertGreaterEqual(after['at'], before['at'] + before['seconds'] * 1000 - 0.5,
                                        (before, after))

    # ---- Files it cannot read ----
    def test_a_file_it_cannot_read_gets_the_programs_message_and_the_show_goes_on(self):
        damaged = open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read()[:5000]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'broken.tov'), 'wb') as f:
                f.write(damaged)
            with open(os.path.join(folder, 'huge.tov'), 'wb') as f:
                f.write(damaged)
            # A file the browser cannot read (2.5 GB, or gone or changed since it was chosen) is
            # one that cannot be read, as the program says of one.
            cases = [('file picker', 'broken.tov', TOO_SHORT),
                     ('file picker, a file the browser cannot read', 'huge.tov', NOT_READABLE),
                     ('drag and drop', 'dropped.tov', TOO_SHORT),
                     ('?show= beside the page', 'nowhere.tov', MISSING)]
            for how, name, reason in cases:
                with self.subTest(how=how):
                    if how.startswith('?show'):
                        self.missing_files.append(name)
                    self.open('?clock=manual' + ('&show=' + name if how.startswith('?show') else ''))
                    self.click_start()
                    self.page.evaluate('velmora.advanceBy(4000)')
                    before = self.page.evaluate('[velmora.launches.length, velmora.currentNo()]')
                    if how.startswith('file picker'):
                        if reason == NOT_READABLE:  # what every read of a file then meets
                            self.page.evaluate('File.prototype.arrayBuffer = Blob.prototype.arrayBuffer = () => '
                                               'Promise.reject(new DOMException("cannot be read", '
                                               '"NotReadableError")), true')
                        self.page.set_input_files('#file', [os.path.join(folder, name)])
                    elif how == 'drag and drop':
                        self.page.evaluate('''(() => { const t = new DataTransfer();
                            t.items.add(new File([new Uint8Array(%d)], "%s"));
                            document.getElementById("sky").dispatchEvent(
                                new DragEvent("drop", {dataTransfer: t, bubbles: true, cancelable: true}));
                            return true; })()''' % (len(damaged), name))
                    self.page.wait_for('document.querySelectorAll(".message").length > 0')
                    self.assertEqual(self.messages(), [['Load', cannot_start(name, reason)]])
                    # The show in memory plays on: same show, and the sky keeps changing.
                    self.assertEqual(self.page.evaluate('document.getElementById("show-title").textContent.trim()'),
                                     SHOW_TITLE)
                    if how != '?show= beside the page':
                        self.assertEqual(self.page.evaluate('velmora.currentNo()'), before[1])
                    self.page.evaluate('velmora.advanceBy(60000)')
                    self.assertGreater(self.page.evaluate('velmora.launches.length'), before[0])
                    sky = self.sky_hash()
                    self.page.evaluate('velmora.advanceBy(1000)')
                    self.assertNotEqual(self.sky_hash(), sky)
                    self.page.evaluate('document.querySelector(".message button").click(), true')
                    self.assertEqual(self.messages(), [])

    def test_without_the_standard_show_it_says_so_and_plays_blank_fireworks(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in os.listdir(SITE):
                if name != 'Zandrel.tov':
                    os.symlink(os.path.join(SITE, name), os.path.join(folder, name))
            server = cdp.Server({'': folder})
            try:
                self.missing_files.append('Zandrel.tov')
                self.page.goto(server.url('index.html?clock=manual'))
                self.page.evaluate('velmora.ready')
                self.click_start()
                self.assertEqual(self.messages(), [[
                    'Caution', '標準の花火ファイル「Zandrel.tov」を読み込めませんでした。\n%s\n空の花火で始めます。' % MISSING]])
                self.page.evaluate('velmora.advanceBy(30000)')
                self.assertGreater(self.page.evaluate('velmora.launches.length'), 1)
            finally:
                self.page.goto('about:blank')
                server.close()

    # ---- The panel ----
    def test_panel_range_and_order_take_effect(self):
        self.open('?clock=manual')
        self.click_start()
        seen = self.page.evaluate('velmora.launches.length')
        self.set_panel(order=0, range_top=2)
        self.page.evaluate('velmora.advanceBy(150000)')
        ordered = self.page.evaluate('velmora.launches')[seen:]
        self.assertGreaterEqual(len(ordered), 7)
        self.assertEqual(ordered, [i % 3 for i in range(len(ordered))])

        seen = self.page.evaluate('velmora.launches.length')
        self.set_panel(order=1)
        self.page.evaluate('velmora.advanceBy(200000)')
        shuffled = self.page.evaluate('velmora.launches')[seen:]
        self.assertGreaterEqual(len(shuffled), 10)
        self.assertTrue(all(0 <= n <= 2 for n in shuffled), shuffled)
        self.assertNotEqual(shuffled, [(shuffled[0] + i) % 3 for i in range(len(shuffled))])

    def test_a_file_opened_plays_from_0_to_its_last_number(self):
        show = bytearray(open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read())
        show[20:22] = struct.pack('<h', 4)  # LastNo
        self.open('?clock=manual')
        self.click_start()
        self.page.evaluate('velmora.openBytes("four.tov", new Uint8Array(%s))' % json.dumps(list(show)))
        self.assertEqual(self.messages(), [])
        self.assertEqual(self.page.evaluate('document.getElementById("range").value'), '4')
        seen = self.page.evaluate('velmora.launches.length')  # the opened show's first shell comes next
        self.page.evaluate('velmora.advanceBy(200000)')
        played = self.page.evaluate('velmora.launches')[seen:]
        self.assertGreaterEqual(len(played), 7)
        self.assertEqual(played, [i % 5 for i in range(len(played))])

    def test_a_second_start_keeps_nothing_of_the_first(self):
        # The first show: at random, fireworks 0 to 2, a replay left standing half done.
        self.open('?clock=manual')
        self.click_start()
        self.set_panel(order=1, range_top=2)
        self.page.evaluate('velmora.advanceBy(30000)')
        self.page.evaluate('Module._VelmoraReplayStart(5, 1), Module._VelmoraReplayStep(), true')
        # Started again, the player plays the standard show in order from 0 on its own clock.
        seen, sounded = self.page.evaluate('[velmora.launches.length, velmora.sounds.length]')
        self.page.evaluate('Module._VelmoraStart(velmora.now(), 400, 300), true')
        self.assertGreaterEqual(self.page.evaluate('Module._VelmoraAdvance(velmora.now())'), 0)
        self.page.evaluate('velmora.advanceBy(120000)')
        played = self.page.evaluate('velmora.launches')[seen:]
        self.assertGreaterEqual(len(played), 5)
        self.assertEqual(played, [i % 21 for i in range(len(played))])  # 0 to 20, as at the start
        # Its sounds reach the page again, not the replay's recording.
        self.assertGreater(self.page.evaluate('velmora.sounds.length'), sounded + len(played))


def serve_with(extra):
    """A server of the player's folder with more files beside it: name -> bytes."""
    folder = tempfile.TemporaryDirectory()
    for name in os.listdir(SITE):
        os.symlink(os.path.join(SITE, name), os.path.join(folder.name, name))
    for name, data in extra.items():
        with open(os.path.join(folder.name, name), 'wb') as f:
            f.write(data)
    return folder, cdp.Server({'': folder.name})


class PageBeforeTheClick(unittest.TestCase):
    """What the page shows of its show before the first click starts it."""

    def test_the_range_title_and_author_of_the_show_it_will_start(self):
        thirty = show_with_header('三十発の夜', '花火師', '', 30)
        folder, server = serve_with({'thirty.tov': thirty})
        browser = browsers.Browser(1024, 800)
        try:
            page = browser.page()
            # Texts padded with ideographic spaces show without them, as without the plain ones.
            padded = show_with_header('夜空\u3000\u3000', '花火師\u3000', '', 7)
            with open(os.path.join(folder.name, 'padded.tov'), 'wb') as f:
                f.write(padded)
            cases = (('?show=thirty.tov', '30', '三十発の夜', '花火師'),
                     ('?show=padded.tov', '7', '夜空', '花火師'),
                     ('', '20', SHOW_TITLE, None))  # the standard show plays 0 to 20
            for query, top, title, author in cases:
                with self.subTest(query=query):
                    page.goto(server.url('index.html' + query))
                    page.evaluate('velmora.ready')
                    got = page.evaluate('[document.getElementById("range-number").textContent,'
                                        ' document.getElementById("range").value,'
                                        ' document.getElementById("start-title").textContent,'
                                        ' document.querySelector("#info-title .info-text").textContent,'
                                        ' document.getElementById("start").hidden]')
                    self.assertEqual(got, [top, top, title, title, False])
                    if author:
                        self.assertEqual(page.evaluate('document.getElementById("start-author").textContent'),
                                         author)
            self.assertEqual(page.errors, [])
        finally:
            browser.close()
            server.close()
            folder.cleanup()


class PageLanguage(unittest.TestCase):
    """The page speaks the first of the browser's languages it has, English for any other, and
    keeps the language its switch was last set to; the program's messages follow it."""

    def panel_words(self, page):
        return page.evaluate('[document.documentElement.lang, velmora.language(),'
                             ' document.querySelector("legend[data-text=order]").textContent,'
                             ' document.getElementById("start-hint").textContent,'
                             ' document.getElementById("language").value]')

    def test_the_browsers_languages_choose_and_the_switch_is_kept(self):
        english = ['en', 'en', 'Order', 'Click to start the fireworks show', 'en']
        japanese = ['ja', 'ja', '花火の進行', 'クリックすると花火大会が始まります', 'ja']
        server = cdp.Server({'': SITE})
        try:
            for languages, expected in (('en-US,en', english), ('de-DE,de', english),
                                        ('de,ja', japanese), ('ja,en', japanese)):
                with self.subTest(languages=languages):
                    browser = browsers.Browser(1024, 800, languages=languages)
                    try:
                        page = browser.page()
                        page.goto(server.url('index.html?clock=manual'))
                        page.evaluate('velmora.ready')
                        self.assertEqual(self.panel_words(page), expected)
                        if languages == 'en-US,en':
                            # The switch turns the page Japanese, and the next visit stays so;
                            # ?lang= asks for one language whatever was kept.
                            page.evaluate('(() => { const s = document.getElementById("language");'
                                          ' s.value = "ja"; s.dispatchEvent(new Event("change")); return true; })()')
                            self.assertEqual(self.panel_words(page), japanese)
                            page.goto(server.url('index.html?clock=manual'))
                            page.evaluate('velmora.ready')
                            self.assertEqual(self.panel_words(page), japanese)
                            page.goto(server.url('index.html?clock=manual&lang=en'))
                            page.evaluate('velmora.ready')
                            self.assertEqual(self.panel_words(page), english)
                        self.assertEqual(page.errors, [])
                    finally:
                        browser.close()
        finally:
            server.close()

    def test_a_file_it_cannot_read_gets_the_programs_message_in_english(self):
        server = cdp.Server({'': SITE})
        browser = browsers.Browser(1024, 800, languages='en-GB,en')
        try:
            page = browser.page()
            page.goto(server.url('index.html?clock=manual'))
            page.evaluate('velmora.ready')
            click_start(page)
            page.evaluate('velmora.openBytes("broken.tov", new Uint8Array(64)), true')
            page.wait_for('document.querySelectorAll(".message").length > 0')
            got = page.evaluate('Array.from(document.querySelectorAll(".message"), m =>'
                                ' [m.querySelector(".message-title").textContent,'
                                ' m.querySelector(".message-text").textContent,'
                                ' m.querySelector("button").textContent])')
            self.assertEqual(got, [['Load', 'broken.tov cannot be loaded, so the fireworks show cannot start.\n'
                                    'The file is too short (it is not a show file, or it is damaged).\n'
                                    'The mode and the data stay as they are.', 'OK']])
            self.assertEqual(page.errors, [])
        finally:
            browser.close()
            server.close()


def end_page(test):
    """A test's page in the browser its class shares: it reported no errors, and goes."""
    test.assertEqual(test.page.errors, [], 'the page reported errors')
    test.page.goto('about:blank')
    test.page.close()


def end_shared_browser(cls):
    """The browser, server and scratch folder a class of site tests shares."""
    cls.browser.close()
    cls.server.close()
    cls.scratch.cleanup()


class SiteTest(unittest.TestCase):
    """velmora-render --site: a folder served by a plain static server plays its show."""
    TITLE = '<i>"夜&\'</i>'
    AUTHOR = 'A&B <x>'
    COMMENT = '</title><script>window.injected = 1</script>'
    SEED = 20241

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        root = cls.scratch.name
        os.mkdir(os.path.join(root, 'shows'))
        cls.show = os.path.join(root, 'shows', 'night sky #1.tov')  # a name an address must carry
        with open(cls.show, 'wb') as f:
            f.write(show_with_header(cls.TITLE, cls.AUTHOR, cls.COMMENT, 30))
        second = os.path.join(root, 'shows', 'second.tov')
        with open(second, 'wb') as f:
            f.write(show_with_header('二番目', '', '', 4))
        # No user show folder: the sounds come from the standard ones beside velmora-render.
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, 'data'))
        for args in ([cls.show, '--site', os.path.join(root, 'one')],
                     [cls.show, second, '--site', os.path.join(root, 'many')]):
            subprocess.run([RENDER] + args, check=True, env=env)
        cls.server = cdp.Server({'': root})
        cls.browser = browsers.Browser(1024, 800)

    @classmethod
    def tearDownClass(cls):
        end_shared_browser(cls)

    def setUp(self):
        self.page = self.browser.page()

    def tearDown(self):
        end_page(self)

    def open(self, path):
        self.page.goto(self.server.url(path))
        self.page.evaluate('velmora.ready')

    def test_one_show_folder_holds_the_player_the_show_and_its_sounds(self):
        sounds = ['bomb_1.wav'] + ['ball%d.wav' % n for n in range(1, 11)]
        self.assertEqual(sorted(os.listdir(os.path.join(self.scratch.name, 'one'))),
                         sorted(['index.html', 'velmora.js', 'velmora.wasm', 'night sky #1.tov', 'Zandrel.tov',
                                 'tovani.std', 'poster.png', '.velmora-site'] + sounds))
        with open(os.path.join(self.scratch.name, 'one', '.velmora-site'), encoding='utf-8') as f:
            self.assertIn('tovani.std', f.read().split('\n'))
        with open(os.path.join(self.scratch.name, 'one', 'night sky #1.tov'), 'rb') as a, open(self.show, 'rb') as b:
            self.assertEqual(a.read(), b.read())

    def test_page_carries_the_shows_texts_as_written_and_plays_it(self):
        self.open('one/index.html?clock=manual')
        meta = self.page.evaluate(
            '(() => { const m = p => { const e = document.querySelector(p);'
            ' return e ? e.getAttribute("content") : null; };'
            ' return [document.title, m(\'meta[name="description"]\'), m(\'meta[name="author"]\'),'
            ' m(\'meta[property="og:title"]\'), m(\'meta[property="og:description"]\'),'
            ' m(\'meta[property="og:image"]\'), document.scripts.length, typeof window.injected]; })()')
        self.assertEqual(meta, [self.TITLE, self.COMMENT, self.AUTHOR, self.TITLE, self.COMMENT, 'poster.png', 1,
                                'undefined'])
        shown = self.page.evaluate('["#info-title", "#info-author", "#info-comment"].map('
                                   'id => document.querySelector(id + " .info-text").textContent)')
        self.assertEqual(shown, [self.TITLE, self.AUTHOR, self.COMMENT])
        self.assertEqual(self.page.evaluate('document.getElementById("range-number").textContent'), '30')
        poster = self.page.evaluate('fetch("poster.png").then(r => r.blob()).then(createImageBitmap)'
                                    '.then(b => [b.width, b.height])')
        self.assertEqual(poster, [800, 600])

        click_start(self.page)
        self.assertEqual(self.page.evaluate('velmora.soundsLoaded()'), 11)
        self.page.evaluate('velmora.advanceBy(120000)')
        self.assertEqual(self.page.evaluate('document.getElementById("show-title").textContent.trim()'), self.TITLE)
        self.assertEqual(self.page.evaluate('document.getElementById("range").value'), '30')
        played = self.page.evaluate('velmora.launches')
        self.assertGreaterEqual(len(played), 6)
        self.assertEqual(played[-5:], list(range(played[-5], played[-5] + 5)))

        self.page.evaluate('(() => { const s = document.getElementById("size"); s.value = "small";'
                           ' s.dispatchEvent(new Event("change")); return true; })()')
        with tempfile.TemporaryDirectory() as frames:
            expected = rendered_hashes(os.path.join(self.scratch.name, 'one', 'night sky #1.tov'), 6, self.SEED,
                                       frames)
        got = self.page.evaluate('velmora.replayHashes(6, %d)' % self.SEED)
        self.assertGreater(len(expected), 40)
        self.assertEqual(got, expected)

    def test_a_shows_page_opens_in_play_with_a_switch_to_edit(self):
        self.open('one/index.html?clock=manual')
        click_start(self.page)
        self.assertEqual(self.page.evaluate('[velmora.editor().editing(),'
                                            ' document.querySelector("input[name=mode]:checked").value]'),
                         [False, 'play'])
        edit_mode(self.page)
        with open(self.show, 'rb') as f:
            show = f.read()
        got = shown_bytes(self.page)  # LastNo as the desktop's writer works it out
        self.assertEqual(got[:20] + got[22:], show[:20] + show[22:])
        self.assertEqual(self.page.evaluate('document.getElementById("editor-header-0").value.trim()'), self.TITLE)

    def test_a_shows_page_clears_its_fireworks_from_the_template_beside_it(self):
        # A browser of its own: the page keeps what was edited, which the other pages must not find.
        browser = browsers.Browser(1024, 800)
        try:
            page = browser.page()
            page.goto(self.server.url('one/index.html?clock=manual'))
            page.evaluate('velmora.ready')
            click_start(page)
            edit_mode(page)
            click_on(page, '#editor-clear')
            page.wait_for('document.querySelectorAll(".message").length > 0')
            page.evaluate('document.querySelector(".message button").click(), true')
            with open(os.path.join(self.scratch.name, 'one', 'tovani.std'), 'rb') as f:
                template = f.read()
            page.wait_for('Array.from(velmora.editor().showBytes().subarray(142)).join() === %s'
                          % json.dumps(','.join(map(str, template[142:]))))
            got = shown_bytes(page)
            self.assertEqual(got[:20] + got[22:], template[:20] + template[22:])
            self.assertEqual(page.evaluate('document.querySelectorAll(".message").length'), 0)
            self.assertEqual(page.errors, [])
        finally:
            browser.close()

    def test_several_shows_get_an_index_of_their_posters_leading_to_their_pages(self):
        self.page.goto(self.server.url('many/index.html'))
        entries = self.page.evaluate(
            'Promise.all(Array.from(document.querySelectorAll("li"), li =>'
            ' li.querySelector("img").decode().then(() => [li.querySelector("a").getAttribute("href"),'
            ' li.querySelector("img").naturalWidth, li.querySelector(".title").textContent])))')
        self.assertEqual(entries, [['night%20sky%20%231/', 800, self.TITLE], ['second/', 800, '二番目']])
        for href, title, top in (('night%20sky%20%231/', self.TITLE, '30'), ('second/', '二番目', '4')):
            with self.subTest(page=href):
                self.open('many/' + href + '?clock=manual')
                self.assertEqual(self.page.evaluate('document.title'), title)
                self.assertEqual(self.page.evaluate('document.getElementById("range-number").textContent'), top)
                click_start(self.page)
                self.page.evaluate('velmora.advanceBy(20000)')
                self.assertEqual(self.page.evaluate('document.getElementById("show-title").textContent.trim()'),
                                 title)
                self.assertEqual(self.page.evaluate('velmora.soundsLoaded()'), 11)

    def test_index_speaks_the_language_its_shows_pages_speak(self):
        author = 'document.querySelector(".author").textContent'
        self.page.goto(self.server.url('many/index.html'))
        self.assertEqual(self.page.evaluate('[document.documentElement.lang, %s]' % author),
                         ['ja', '作者　' + self.AUTHOR])
        english = browsers.Browser(1024, 800, languages='en-US,en')
        try:
            page = english.page()
            page.goto(self.server.url('many/index.html'))
            self.assertEqual(page.evaluate('[document.documentElement.lang, %s]' % author),
                             ['en', 'Author: ' + self.AUTHOR])
            # The shows' pages' switch, once set, holds for the index too; ?lang= asks for one.
            page.goto(self.server.url('many/second/index.html?clock=manual'))
            page.evaluate('velmora.ready')
            page.evaluate('(() => { const s = document.getElementById("language"); s.value = "ja";'
                          ' s.dispatchEvent(new Event("change")); return true; })()')
            page.goto(self.server.url('many/index.html'))
            self.assertEqual(page.evaluate(author), '作者　' + self.AUTHOR)
            page.goto(self.server.url('many/index.html?lang=en'))
            self.assertEqual(page.evaluate(author), 'Author: ' + self.AUTHOR)
            self.assertEqual(page.errors, [])
            page.close()
        finally:
            english.close()


def music_browser():
    """A browser whose Web Audio runs: headless Firefox has no sound device, so it gets its mock one."""
    if browsers is bidi:
        return browsers.Browser(1024, 800, extra_prefs={'media.cubeb.force_mock_context': True})
    return browsers.Browser(1024, 800)


def write_cues(path, music, digest, cues):
    with open(path, 'w', encoding='utf-8') as f:
        f.write('velmora-cues 1\nmusic = %s\nsha256 = %s\noffset = 0.000\n' % (music, digest))
        f.writelines('%.3f %d\n' % cue for cue in cues)


class MusicSiteTest(unittest.TestCase):
    """velmora-render --site of a show with a cue file: the page plays the show on its music."""
    # Each cue leaves time for the one before to burst; the last launch cuts the second short.
    CUES = [(3.0, 16), (6.5, 14), (9.0, 5)]
    PLAY = '音楽に合わせて見る'
    MISSING = '音楽ファイルがないので、音楽なしでキューどおりに打ち上げます。'

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        root = cls.scratch.name
        shows = os.path.join(root, 'shows')
        os.mkdir(shows)
        track = os.path.join(shows, 'track.ogg')
        subprocess.run(['bash', os.path.join(ROOT, 'tests', 'music', 'make_track.sh'), '120', '10', track],
                       check=True, stderr=subprocess.DEVNULL)
        with open(track, 'rb') as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        # name: (music named by the cue file, its hash)
        cases = {'night': ('track.ogg', digest), 'quiet': ('gone.ogg', digest), 'moved': ('track.ogg', 'a' * 64)}
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, 'data'))
        cls.made = {}
        for name, (music, hashed) in cases.items():
            with open(os.path.join(shows, name + '.tov'), 'wb') as f:
                f.write(show_with_header(name, '', '', 20))
            write_cues(os.path.join(shows, name + '.cues'), music, hashed, cls.CUES)
            run = subprocess.run([RENDER, os.path.join(shows, name + '.tov'), '--site', os.path.join(root, name)],
                                 env=env, stderr=subprocess.PIPE, text=True)
            cls.made[name] = (run.returncode, run.stderr)
        cls.server = cdp.Server({'': root})
        cls.browser = music_browser()

    @classmethod
    def tearDownClass(cls):
        end_shared_browser(cls)

    def setUp(self):
        self.page = self.browser.page()

    def tearDown(self):
        end_page(self)

    def open_and_play(self, site):
        self.page.goto(self.server.url(site + '/index.html'))
        self.page.evaluate('velmora.ready')
        self.assertEqual(self.page.evaluate('document.getElementById("music-play").textContent'), self.PLAY)
        click_on(self.page, '#music-play')
        self.page.wait_for('velmora.music.playing()')

    def test_the_site_gets_the_music_and_the_cues_and_says_what_is_wrong(self):
        for name, status, says, music in (('night', 0, None, True), ('quiet', 3, 'gone.ogg is missing', False),
                                          ('moved', 3, 'SHA-256 differs', True)):
            with self.subTest(show=name):
                code, err = self.made[name]
                self.assertEqual(code, status, err)
                if says:
                    self.assertIn(says, err)
                files = os.listdir(os.path.join(self.scratch.name, name))
                self.assertIn(name + '.cues', files)
                self.assertEqual('track.ogg' in files, music)
                with open(os.path.join(self.scratch.name, 'shows', name + '.cues'), encoding='utf-8') as a, \
                        open(os.path.join(self.scratch.name, name, name + '.cues'), encoding='utf-8') as b:
                    self.assertEqual(b.read(), a.read())

    def test_the_music_plays_and_each_cue_launches_its_firework(self):
        self.open_and_play('night')
        before = self.page.evaluate('velmora.music.audio()')
        after = self.page.evaluate('new Promise(r => setTimeout(r, 500)).then(() => velmora.music.audio())')
        self.assertEqual(before[0], 'running')
        self.assertGreater(after[1], before[1])
        self.assertAlmostEqual(self.page.evaluate('velmora.music.seconds()'), 10, delta=0.2)
        self.page.wait_for('!velmora.music.playing()', timeout=60)
        launched = self.page.evaluate('velmora.music.log')
        self.assertEqual([(e['cue'], e['number'], e['shown']) for e in launched],
                         [(t, n, n) for t, n in self.CUES])
        for e in launched:
            self.assertIsNotNone(e['burst'], 'firework %d never burst' % e['number'])
        # Each shell left its rise before its cue, as velmora-render planned it.
        self.assertEqual([e['launch'] for e in launched], [l[1] for l in self.page.evaluate('velmora.music.launches()')])
        self.page.wait_for('velmora.music.audio()[0] === "suspended"')  # over: the audio no longer runs

    def test_without_its_music_the_page_says_so_and_plays_the_cues(self):
        self.open_and_play('quiet')
        self.assertEqual(self.page.evaluate('document.getElementById("notice").textContent'), self.MISSING)
        self.page.wait_for('velmora.music.log.length > 0', timeout=10)
        self.assertEqual(self.page.evaluate('velmora.music.log[0].number'), 16)
        click_on(self.page, '#music-play')
        self.assertFalse(self.page.evaluate('velmora.music.playing()'))


def velmora_tov():
    return os.path.join(os.path.dirname(os.path.dirname(RENDER)), 'tovtext', 'velmora-tov')


def desktop_show(changes):
    """The standard show as the desktop's writer writes it after `changes`: {(firework, field): value}."""
    text = open(os.path.join(ROOT, 'assets', 'shows', 'zandrel.txt'), encoding='utf-8').read().split('\n')
    block = None
    for i, line in enumerate(text):
        if line.startswith('['):
            block = int(line[10:-1]) if line[10:-1].isdigit() else None
        field = line.split('=')[0].strip()
        if (block, field) in changes:
            text[i] = '%s = %s' % (field, changes[(block, field)])
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'show.txt'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(text))
        subprocess.run([velmora_tov(), 'to-show', os.path.join(folder, 'show.txt'), os.path.join(folder, 'show.tov')],
                       check=True)
        return open(os.path.join(folder, 'show.tov'), 'rb').read()


def centre(page, selector):
    box = json.loads(page.evaluate('JSON.stringify(document.querySelector(%s).getBoundingClientRect())'
                                   % json.dumps(selector)))
    return box['x'] + box['width'] / 2, box['y'] + box['height'] / 2


def click_on(page, selector):
    page.evaluate('document.querySelector(%s).scrollIntoView({block: "center"}), true' % json.dumps(selector))
    page.click(*centre(page, selector))


def shown_bytes(page):
    return bytes(page.evaluate('Array.from(velmora.editor().showBytes())'))


def edit_mode(page):
    click_on(page, 'input[name=mode][value=edit]')
    page.wait_for('velmora.editor().editing() && velmora.playing()')


# The page's save, caught where it hands over the bytes: a file the browser lets it write, or a
# download (which then goes nowhere).
CATCH_SAVE = '''(() => { window.written = null;
    if (typeof window.showSaveFilePicker === "function")
      window.showSaveFilePicker = async o => ({ name: o.suggestedName, createWritable: async () => {
        const parts = [];
        return { write: async b => parts.push(b), close: async () => {
          window.written = Array.from(new Uint8Array(await new Blob(parts).arrayBuffer())); } }; } });
    const made = URL.createObjectURL;
    URL.createObjectURL = b => {
      b.arrayBuffer().then(a => { window.written = Array.from(new Uint8Array(a)); });
      return made(b); };
    HTMLAnchorElement.prototype.click = function () {};
    return true; })()'''

# Controls of the editor and the panel smaller than a finger.
TOO_SMALL = '''Array.from(document.querySelectorAll("#editor button, #editor .button, #editor input[type=range], "
    + "#editor .option, #editor input[type=text], #editor input[type=number], #editor select:not([size]), "
    + "#panel .button, #panel select"),
    e => [e.id || e.textContent, e.getBoundingClientRect()])
    .filter(([, r]) => r.width > 0 && (r.height < 44 || r.width < 44)).map(([n]) => n)'''


class EditorTest(unittest.TestCase):
    """The editor on the page, driven with the browser's own key and pointer input."""
    HEIGHT = '#editor-bar-1'  # 高さ

    def setUp(self):
        self.server = cdp.Server({'': SITE})
        self.browsers = []

    def tearDown(self):
        for b in self.browsers:
            b.close()
        self.server.close()

    def page(self, width=1366, height=768):
        browser = browsers.Browser(width, height)
        self.browsers.append(browser)
        return browser.page()

    def open(self, page, query='?clock=manual'):
        page.goto(self.server.url('index.html' + query))
        page.evaluate('velmora.ready')

    def value(self, page):
        return page.evaluate('[document.querySelector("%s").value, velmora.editor().current()]' % self.HEIGHT)

    def test_a_change_made_with_the_keyboard_undone_redone_saved_kept_and_shared(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        self.assertLessEqual(page.evaluate('document.documentElement.scrollWidth'),
                             page.evaluate('document.documentElement.clientWidth'))  # 1366 x 768
        # Firework 3 from the list, then 高さ, all from the keyboard.
        click_on(page, '#editor-list')
        page.press('Home')
        page.press('ArrowDown', repeat=3)
        self.assertEqual(page.evaluate('velmora.editor().current()'), 3)
        click_on(page, '#editor-name')
        for _ in range(4):  # past 横位置's box and bar, and 高さ's box: passing through a box changes nothing
            page.press('Tab')
        self.assertEqual(page.evaluate('[document.activeElement.id, document.activeElement.labels[0].textContent]'),
                         ['editor-bar-1', '高さ'])
        self.assertEqual(self.value(page), ['400', 3])
        page.press('PageDown')  # a page step further, as on the desktop's bar: +10
        page.press('ArrowLeft', repeat=4)  # held down: one step of the history
        self.assertEqual(self.value(page), ['406', 3])
        self.assertEqual(page.evaluate('document.getElementById("editor-value-1").value'), '406')
        changed = desktop_show({(3, 'PosY'): 600 - 406})
        self.assertEqual(shown_bytes(page), changed)
        # Undo twice, redo with both keys; then the two buttons.
        page.press('z', ('Control',))
        self.assertEqual(self.value(page), ['410', 3])
        page.press('z', ('Control',))
        self.assertEqual(self.value(page), ['400', 3])
        self.assertEqual(shown_bytes(page), open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read())
        page.press('Z', ('Control', 'Shift'))
        self.assertEqual(self.value(page), ['410', 3])
        page.press('y', ('Control',))
        self.assertEqual(self.value(page), ['406', 3])
        click_on(page, '#editor-undo')
        self.assertEqual(self.value(page), ['410', 3])
        click_on(page, '#editor-redo')
        self.assertEqual(self.value(page), ['406', 3])

        page.evaluate(CATCH_SAVE)
        click_on(page, '#editor-save')
        page.wait_for('window.written !== null')
        self.assertEqual(bytes(page.evaluate('window.written')), changed)

        # A reload brings the design back and says so.
        self.open(page)
        click_start(page)
        page.wait_for('velmora.editor().editing()')
        self.assertEqual(shown_bytes(page), changed)
        self.assertEqual(self.value(page), ['406', 3])
        self.assertIn('復元しました', page.evaluate('document.getElementById("notice").textContent'))

        # Shared as a link: a fresh browser opens it and has the same show.
        click_on(page, '#editor-shareShow')
        page.wait_for('location.hash.length > 1')
        link = page.evaluate('location.href')
        fragment = link.split('#', 1)[1]
        self.assertLess(len(fragment), 1700)
        print('\nthe standard show with one change as a link: %d characters after #' % len(fragment))
        other = self.page()
        other.goto(link)
        other.evaluate('velmora.ready')
        click_start(other)
        other.wait_for('velmora.editor().current() === 0')
        self.assertEqual(shown_bytes(other), changed)
        self.assertEqual([page.errors, other.errors], [[], []])

    def test_a_drag_and_a_run_of_typing_are_one_step_each_and_the_name_keeps_its_bytes(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        original = shown_bytes(page)
        # A drag along 横位置's bar: many values on the way, one step.
        page.evaluate('document.getElementById("editor-bar-0").scrollIntoView({block: "center"}), true')
        box = json.loads(page.evaluate('JSON.stringify(document.getElementById("editor-bar-0").getBoundingClientRect())'))
        y = box['y'] + box['height'] / 2
        page.drag(box['x'] + box['width'] / 2, y, box['x'] + box['width'] * 0.9, y)
        self.assertGreater(int(page.evaluate('document.getElementById("editor-bar-0").value')), 600)
        # Typing 25 letters into the name box keeps the 20 the field holds and says why.
        click_on(page, '#editor-name')
        page.press('a', ('Control',))
        page.type_text('ABCDEFGHIJKLMNOPQRSTUVWXY')
        self.assertEqual(page.evaluate('document.getElementById("editor-name").value'), 'ABCDEFGHIJKLMNOPQRST')
        self.assertEqual(page.evaluate('document.getElementById("editor-list").options[0].textContent'),
                         '00:ABCDEFGHIJKLMNOPQRST')
        self.assertEqual(page.evaluate('document.getElementById("editor-status").textContent'),
                         '花火名は半角20文字（全角10文字）までです。')
        page.press('z', ('Control',))
        self.assertEqual(page.evaluate('document.getElementById("editor-name").value').rstrip(), '紅牡丹')
        page.press('z', ('Control',))
        self.assertEqual(shown_bytes(page), original)
        self.assertEqual(page.evaluate('document.getElementById("editor-undo").disabled'), True)
        # The kept versions, newest first: before the last undo, the drag; before that, the typed name.
        page.evaluate('document.getElementById("editor-versions").focus(), true')
        page.wait_for('document.getElementById("editor-versions").options.length > 3')
        page.evaluate('(() => { const v = document.getElementById("editor-versions"); v.value = "1";'
                      ' v.dispatchEvent(new Event("change")); return true; })()')
        self.assertEqual(page.evaluate('document.getElementById("editor-name").value'), 'ABCDEFGHIJKLMNOPQRST')
        page.press('z', ('Control',))  # and that is a step of the history too
        self.assertEqual(shown_bytes(page), original)
        self.assertEqual(page.errors, [])

    def test_each_earlier_version_says_what_it_holds_that_the_show_now_does_not(self):
        # Four steps on one firework (高さ 450, 火花数 50, 横初速 10, 高さ 300): the versions before the last
        # three differ in the same firework and are told apart by the values they hold there.
        versions = 'Array.from(document.getElementById("editor-versions").options).slice(1)'
        for languages, same, more in (('ja', '（今と同じ）', 'ほか1件'), ('en-US,en', '(the same)', '+1 more')):
            with self.subTest(languages=languages):
                browser = browsers.Browser(1366, 768, languages=languages)
                self.browsers.append(browser)
                page = browser.page()
                self.open(page)
                edit_mode(page)
                click_on(page, '#editor-list')
                page.press('Home')
                page.press('ArrowDown', repeat=3)
                for box, value in (('#editor-value-1', '450'), ('#editor-value-17', '50'), ('#editor-value-2', '10'),
                                   ('#editor-value-1', '300')):
                    self.type_into(page, box, [value, 'Enter'])
                self.assertEqual(shown_bytes(page),
                                 desktop_show({(3, 'PosY'): 300, (3, 'SparkCount'): 50, (3, 'VelX'): 10}))
                click_on(page, '#editor-versions')  # as a person opens it
                page.wait_for(versions + '.length >= 3')
                entries = page.evaluate(versions + '.map(o => [o.textContent, o.title])')
                # After the time (whatever its form in the language), what the version holds.
                held = [[text[text.index('3:七色牡丹'):], title[title.index('3:七色牡丹'):]] for text, title in entries]
                self.assertTrue(all(text.startswith(title[:title.index('3:七色牡丹')]) for text, title in entries))
                self.assertEqual(held, [
                    ['3:七色牡丹 (PosY=150)'] * 2,
                    ['3:七色牡丹 (PosY=150, VelX=0)'] * 2,
                    ['3:七色牡丹 (PosY=150, VelX=0, %s)' % more, '3:七色牡丹 (PosY=150, VelX=0, SparkCount=90)']])
                self.assertEqual(page.evaluate(versions + '.map(o => o.getAttribute("aria-label"))'),
                                 [title for _, title in entries])
                page.screenshot(os.path.join(tempfile.gettempdir(), 'velmora-versions-%s.png' % languages[:2]))
                # The newest version chosen from the keyboard: the show goes back to it, and the entry
                # for it now says it is the show as it is.
                page.press('Escape')
                click_on(page, '#editor-list')  # and back to the picker from the keyboard: closed, it takes
                page.press('Tab', ('Shift',))   # the arrow keys at once
                self.assertEqual(page.evaluate('document.activeElement.id'), 'editor-versions')
                page.press('ArrowDown')
                page.wait_for('velmora.editor().showBytes()[142 + 130 * 3 + 4 + 2] === 0x16')  # PosY 150
                self.assertEqual(shown_bytes(page),
                                 desktop_show({(3, 'PosY'): 150, (3, 'SparkCount'): 50, (3, 'VelX'): 10}))
                click_on(page, '#editor-list')
                click_on(page, '#editor-versions')
                page.wait_for(versions + '[0].textContent.endsWith("(PosY=300)")')
                self.assertTrue(page.evaluate(versions + '[1].textContent.endsWith(%s)' % json.dumps(' ' + same)),
                                page.evaluate(versions + '.map(o => o.textContent)'))
                page.press('Escape')
                self.assertEqual(page.errors, [])

    def test_one_firework_as_a_link_opens_in_a_fresh_browser_in_edit_mode(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        page.evaluate('(() => { const l = document.getElementById("editor-list"); l.value = "3";'
                      ' l.dispatchEvent(new Event("change")); return true; })()')
        click_on(page, '#editor-shareFirework')
        page.wait_for('location.hash.length > 1')
        link = page.evaluate('location.href')
        other = self.page()
        other.goto(link)
        other.evaluate('velmora.ready')
        click_start(other)
        other.wait_for('velmora.editor().editing()')
        show = open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read()
        got = shown_bytes(other)
        record = lambda b, n: b[142 + 130 * n:142 + 130 * (n + 1)]  # noqa: E731
        self.assertEqual(record(got, 0), record(show, 3))  # in the place being edited
        self.assertEqual(got[142 + 130:], show[142 + 130:])
        self.assertEqual([page.errors, other.errors], [[], []])

    def type_into(self, page, box, keys):
        """Keys typed into a value box, as a person does: a click into it, all its text chosen, then each
        key (a name of the driver's keys, or characters)."""
        click_on(page, box)
        page.press('a', ('Control',))
        for key in keys:
            if key in page.KEYS:
                page.press(key)
            else:
                page.type_text(key)

    def test_a_number_typed_into_a_value_box_is_one_step_and_one_outside_the_range_is_refused(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        original = shown_bytes(page)
        height = page.evaluate('document.getElementById("editor-value-1").value')
        self.assertEqual(height, page.evaluate('document.querySelector("%s").value' % self.HEIGHT))
        self.assertNotIn(height, ('450', '0'))
        page.evaluate('window.flashes = 0; document.addEventListener("animationstart",'
                      ' e => { if (e.target.classList.contains("box")) ++window.flashes; }), true')
        refused = '次の範囲の数を入れてください。\n'
        height_range = refused + '高さ：0 から 600 メートル'
        sparks_range = refused + '火花数：1 から 130 個'
        # name, bar, keys, {field: what the record then holds} or None, what the status line says of a refusal
        cases = [
            ('in range, Enter', 1, ['450', 'Enter'], {'PosY': 150}, None),
            ('the lower end of a range below 0', 2, ['-40', 'Enter'], {'VelX': -40}, None),
            ('full-width digits and minus of an input method', 2, ['－４０', 'Enter'], {'VelX': -40}, None),
            ('leaving the box with Tab', 1, ['450', 'Tab'], {'PosY': 150}, None),
            ('a half, in a field of whole numbers', 17, ['12.5', 'Enter'], {'SparkCount': 13}, None),
            ('a fraction, in a field that keeps one', 1, ['450.25', 'Enter'], {'PosY': 149.75}, None),
            ('Esc gives the old value back', 1, ['450', 'Escape', 'Tab'], None, None),
            ('the same value', 1, [height, 'Enter'], None, None),
            ('the same value written otherwise', 1, ['0' + height + '.0', 'Tab'], None, None),
            ('above the range', 1, ['601', 'Enter'], None, height_range),
            ('below the range', 2, ['-41', 'Enter'], None, refused + '横初速：-40 から 40 メートル毎秒'),
            ('above the range by a fraction', 17, ['130.4', 'Enter'], None, sparks_range),
            ('not a number', 1, ['4a0', 'Enter'], None, height_range),
            ('not a number, on leaving the box', 17, ['1e', 'Tab'], None, sparks_range),
            ('nothing', 1, ['Backspace', 'Enter'], None, height_range),
        ]
        refusals = 0
        for name, bar, keys, change, refusal in cases:
            with self.subTest(name):
                box = '#editor-value-%d' % bar
                before = page.evaluate('[document.querySelector("%s").value,'
                                       ' document.getElementById("editor-status").textContent]' % box)
                self.type_into(page, box, keys)
                got = page.evaluate('[document.querySelector("%s").value, document.getElementById("editor-bar-%d").value,'
                                    ' document.getElementById("editor-undo").disabled,'
                                    ' document.getElementById("editor-status").textContent]' % (box, bar))
                # A refusal's words also stand under its box, until the box is typed in again.
                note = page.evaluate('(() => { const n = document.getElementById("editor-box-note");'
                                     ' return n.hidden ? null : [n.parentElement.contains(document.querySelector("%s")),'
                                     ' n.textContent]; })()' % box)
                self.assertEqual(note, [True, refusal] if refusal else None)
                if change:
                    shown = '%g' % (600 - change['PosY'] if 'PosY' in change else list(change.values())[0])
                    # The bar stands on the nearest whole number, as for a fraction from a file.
                    self.assertEqual(got[:3], [shown, str(round(float(shown))), False])
                    self.assertEqual(shown_bytes(page), desktop_show({(0, f): v for f, v in change.items()}))
                    page.press('z', ('Control',))  # one step: one undo gives the show back
                    self.assertEqual(shown_bytes(page), original)
                    self.assertEqual(page.evaluate('[document.querySelector("%s").value,'
                                                   ' document.getElementById("editor-undo").disabled]' % box),
                                     [before[0], True])
                else:
                    self.assertEqual(got[0], before[0])  # the box shows the value it had
                    self.assertTrue(got[2], 'a step was made')
                    self.assertEqual(shown_bytes(page), original)
                    self.assertEqual(got[3], refusal or before[1])
                    if refusal:
                        refusals += 1
                        page.wait_for('window.flashes === %d' % refusals)  # and the box flashed
        self.assertEqual(page.evaluate('window.flashes'), refusals)
        # Two values typed one after the other are two steps; Enter leaves the box's text chosen for the next.
        self.type_into(page, '#editor-value-1', ['450', 'Enter'])
        page.type_text('460')
        page.press('Enter')
        self.assertEqual(page.evaluate('document.getElementById("editor-value-1").value'), '460')
        page.press('z', ('Control',))
        self.assertEqual(page.evaluate('document.getElementById("editor-value-1").value'), '450')
        page.press('z', ('Control',))
        self.assertEqual(shown_bytes(page), original)
        # A Japanese input method's Enter takes its characters; the next Enter takes the value. (Chromium's
        # driver composes as an input method does; Firefox's has no input method.)
        if hasattr(page, 'compose'):
            click_on(page, '#editor-value-1')
            page.press('a', ('Control',))
            page.compose('４５０')
            page.press('Enter')
            self.assertEqual(shown_bytes(page), original)
            page.end_composition('４５０')
            self.assertEqual(page.evaluate('document.getElementById("editor-value-1").value'), '４５０')
            page.press('Enter')
            self.assertEqual(shown_bytes(page), desktop_show({(0, 'PosY'): 150}))
            page.press('z', ('Control',))
        # The range is the box's tooltip and its description.
        self.assertEqual(page.evaluate('document.getElementById("editor-value-1").title'),
                         '高さ：0 から 600 メートル\n○簡単な設定')
        self.assertEqual(page.errors, [])

    def test_the_editor_speaks_english_from_the_programs_translation(self):
        browser = browsers.Browser(1366, 768, languages='en-US,en')
        self.browsers.append(browser)
        page = browser.page()
        self.open(page)
        edit_mode(page)
        got = page.evaluate('[document.querySelector("label[for=editor-bar-1]").textContent,'
                            ' document.querySelector("#editor-group-0 legend").textContent,'
                            ' document.querySelector("label[for=editor-list]").textContent,'
                            ' document.querySelector("[data-mode=edit]").textContent]')
        self.assertEqual(got, ['Height', '★Position, speed etc.★', 'Firework selection', 'Edit mode (repeat play)'])
        self.type_into(page, '#editor-value-1', ['x', 'Enter'])
        self.assertEqual(page.evaluate('[document.getElementById("editor-status").textContent,'
                                       ' document.getElementById("editor-value-1").title]'),
                         ['Type a number in this range:\nHeight of the burst above the ground: 0 to 600 metres',
                          'Height of the burst above the ground: 0 to 600 metres\n○simple setting'])
        # The unit beside the box is short, the tooltip's unit a whole word: two texts, not one.
        self.assertEqual(page.evaluate('[document.querySelector("#editor-value-17 + .unit").textContent,'
                                       ' document.getElementById("editor-value-17").title.split("\\n")[0]]'),
                         ['pcs', 'Number of sparks: 1 to 130 sparks'])
        # An option's short caption is explained in whole words, on the caption and on its button.
        odd = '#editor-options-1 input[value="3"]'
        self.assertEqual(page.evaluate('[document.querySelector(%r).parentElement.textContent,'
                                       ' document.querySelector(%r).parentElement.title,'
                                       ' document.querySelector(%r).title]' % (odd, odd, odd)),
                         ['Odd', 'At the burst, the sparks stand at random places on a circle',
                          'At the burst, the sparks stand at random places on a circle'])

    def test_a_firework_of_another_show_file_goes_through_the_warehouse(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        with tempfile.TemporaryDirectory() as folder:
            other, short = os.path.join(folder, 'other.tov'), os.path.join(folder, 'short.tov')
            with open(other, 'wb') as f:
                f.write(open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read())
            with open(short, 'wb') as f:
                f.write(b'\0' * 500)
            click_on(page, '#editor-store-no')
            page.press('a', ('Control',))
            page.type_text('5')
            page.set_input_files('#editor-store-file', [other])
            page.wait_for('document.getElementById("editor-warehouse-name").textContent.trim() === "土星の輪"')
            click_on(page, '#editor-from-store')
            self.assertEqual(page.evaluate('document.getElementById("editor-list").options[0].textContent.trim()'),
                             '00:土星の輪')
            page.set_input_files('#editor-store-file', [short])
            page.wait_for('document.querySelectorAll(".message").length > 0')
            self.assertIn('ファイルが短すぎます', page.evaluate('document.querySelector(".message-text").textContent'))
            self.assertEqual(page.evaluate('document.getElementById("editor-warehouse-name").textContent.trim()'),
                             '土星の輪')
        self.assertEqual(page.errors, [])

    def test_a_value_beyond_its_bar_is_shown_and_kept_until_that_row_changes(self):
        page = self.page()
        self.open(page)
        edit_mode(page)
        beyond = desktop_show({(0, 'SparkCount'): 300})
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'sparks300.tov')
            with open(path, 'wb') as f:
                f.write(beyond)
            page.set_input_files('#editor-open', [path])
            page.wait_for('velmora.editor().current() === 0 && '
                          'document.getElementById("editor-list").options[0].textContent.trim() !== ""')
        page.wait_for('document.getElementById("editor-value-17").value === "300"')
        self.assertEqual(shown_bytes(page), beyond)  # opening changed no byte
        # Enter in its box and leaving it, nothing typed, keep it as well.
        click_on(page, '#editor-value-17')
        page.press('Enter')
        page.press('Tab')
        self.assertEqual(shown_bytes(page), beyond)
        # Another row's change keeps the 300; the desktop writes the same bytes.
        # The bar takes the keyboard without a click, which would set it where the pointer is.
        page.evaluate('document.getElementById("editor-bar-0").focus()')
        page.press('ArrowRight')
        self.assertEqual(shown_bytes(page), desktop_show({(0, 'SparkCount'): 300, (0, 'PosX'): 401}))
        self.assertEqual(page.errors, [])

    def test_a_damaged_or_hostile_link_is_refused_and_changes_nothing(self):
        def link(version, payload):
            c = zlib.compressobj(6, zlib.DEFLATED, -15)
            return base64.urlsafe_b64encode(bytes([version]) + c.compress(payload) + c.flush()).decode().rstrip('=')
        show = open(os.path.join(SITE, 'Zandrel.tov'), 'rb').read()
        good = link(1, show)
        cases = [('an unknown version', link(7, show), 'この Velmora が知らない形式'),
                 ('not base64', good[:40] + '*' + good[41:], '壊れているか'),
                 ('cut short', good[:len(good) // 2], '壊れているか'),
                 ('a show one byte short', link(1, show[:-1]), '壊れているか'),
                 ('inflating past a show', link(1, bytes(1 << 24)), '大きすぎます'),
                 ('far too long', 'A' * 50000, '大きすぎます')]
        page = self.page()
        for n, (how, fragment, reason) in enumerate(cases):
            with self.subTest(how=how):
                self.open(page, '?clock=manual&case=%d#%s' % (n, fragment))
                page.wait_for('document.querySelectorAll(".message").length > 0')
                texts = page.evaluate('Array.from(document.querySelectorAll(".message-text"), m => m.textContent)')
                self.assertEqual(len(texts), 1)
                self.assertIn(reason, texts[0])
                self.assertIn('今のデータはそのままです。', texts[0])
                click_start(page)
                self.assertEqual(shown_bytes(page), show)
        self.assertEqual(page.errors, [])

    def test_axe_finds_no_violation_in_play_and_edit(self):
        axe = open(os.path.join(ROOT, 'tests', 'web', 'node_modules', 'axe-core', 'axe.min.js'),
                   encoding='utf-8').read()
        page = self.page()
        self.open(page)
        page.evaluate(axe + '\n;true')
        for mode in ('play', 'edit', 'a typed value refused'):
            with self.subTest(mode=mode):
                if mode == 'edit':
                    edit_mode(page)
                elif mode == 'play':
                    click_start(page)
                else:
                    self.type_into(page, '#editor-value-2', ['-41', 'Enter'])
                    page.wait_for('!document.getElementById("editor-box-note").hidden')
                found = page.evaluate('axe.run(document).then(r => r.violations.map(v => [v.id, v.nodes.length,'
                                      ' v.nodes.slice(0, 3).map(n => n.target.join(" "))]))')
                self.assertEqual(found, [])

    def test_a_phone_sized_window_needs_no_sideways_scroll_and_its_controls_fit_a_finger(self):
        page = self.page(360, 640)
        self.open(page)
        edit_mode(page)
        self.assertLessEqual(page.evaluate('document.documentElement.scrollWidth'),
                             page.evaluate('document.documentElement.clientWidth'))
        self.assertEqual(page.evaluate(TOO_SMALL), [])
        self.assertLessEqual(page.evaluate('document.getElementById("sky").getBoundingClientRect().width'), 360)
        self.assertEqual(page.errors, [])


class ReadmePicture(unittest.TestCase):
    def test_script_makes_the_readme_picture_of_the_page(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, 'web.png')
            subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'web_screenshot.py'), SITE, out], check=True)
            with open(out, 'rb') as f:
                head = f.read(24)
            self.assertEqual(head[:8], b'\x89PNG\r\n\x1a\n')
            width, height = struct.unpack('>II', head[16:24])
            self.assertEqual(width, 800)
            self.assertGreater(height, 600)  # the panel above the sky
            editor = os.path.join(folder, 'web-editor.png')
            subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'web_screenshot.py'), '--editor', SITE,
                            editor], check=True, stdout=subprocess.DEVNULL)
            with open(editor, 'rb') as f:
                self.assertEqual(struct.unpack('>II', f.read(24)[16:24])[0], 1366)
        readme = open(os.path.join(ROOT, 'README.md'), encoding='utf-8').read()
        for picture in ('web.png', 'web-editor.png'):
            self.assertIn('](docs/%s)' % picture, readme)
            self.assertTrue(os.path.exists(os.path.join(ROOT, 'docs', picture)))


if __name__ == '__main__':
    if '--browser' in sys.argv:
        at = sys.argv.index('--browser')
        browsers = {'chromium': cdp, 'firefox': bidi}[sys.argv[at + 1]]
        del sys.argv[at:at + 2]
    if len(sys.argv) > 1:
        SITE = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1:
        RENDER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
