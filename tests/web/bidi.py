# Headless Firefox driven over WebDriver BiDi, its built-in remote protocol (--remote-debugging-port;
# Debian has no geckodriver), with the same Browser and Page as cdp.py gives for chromium, so the
# page tests run in either. Nothing but Python's standard library.
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import websocket  # noqa: E402

# A test profile: no first-run pages, updates, telemetry or default-browser question, and sound
# allowed to start from a click as in any user's browser.
PREFERENCES = {
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': False,
    'app.update.disabledForTesting': True,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'services.settings.server': 'data:,',
    'media.autoplay.default': 0,
}


def firefox_path():
    for name in ('firefox-esr', 'firefox'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('Firefox is not installed (scripts/install-deps.sh installs firefox-esr)')


class Browser:
    """A headless Firefox of its own profile, one BiDi session; pages (tabs) are opened with page()."""

    def __init__(self, width=1024, height=768, extra_prefs=None, languages='ja'):
        # The browser's languages (navigator.languages) as its user set them: the page speaks
        # Japanese, its own, unless a test asks for another.
        self.width, self.height = width, height
        self.profile = tempfile.mkdtemp(prefix='velmora-firefox-')
        prefs = {**PREFERENCES, 'intl.accept_languages': languages, **(extra_prefs or {})}
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            for name, value in prefs.items():
                f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
        self.log_path = os.path.join(self.profile, 'firefox.log')
        with open(self.log_path, 'wb') as log:
            self.process = subprocess.Popen(
                [firefox_path(), '--headless', '--no-remote', '--profile', self.profile,
                 '--remote-debugging-port', '0', '--width', str(width), '--height', str(height), 'about:blank'],
                stdout=log, stderr=log, start_new_session=True, env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1'))
        self.ws = websocket.JsonSocket(self._endpoint() + '/session')
        self.next_id = 0
        self.pages = {}  # browsing context -> Page
        self.send('session.new', capabilities={})
        self.send('session.subscribe', events=['log.entryAdded'])

    def _endpoint(self):
        marker = 'WebDriver BiDi listening on '
        deadline = time.time() + 60
        while True:
            with open(self.log_path, errors='replace') as f:
                for line in f:
                    if line.startswith(marker):
                        return line[len(marker):].strip()
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError('Firefox did not start')
            time.sleep(0.05)

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send({'id': my_id, 'method': method, 'params': params})
        while True:
            msg = self.ws.receive()
            if msg.get('id') == my_id:
                if msg.get('type') == 'error':
                    raise RuntimeError('%s: %s: %s' % (method, msg.get('error'), msg.get('message')))
                return msg.get('result', {})
            self._note(msg)

    def _note(self, msg):
        if msg.get('method') != 'log.entryAdded':
            return
        entry = msg.get('params', {})
        page = self.pages.get(entry.get('source', {}).get('context'))
        if page is None:
            return
        page.console.append((entry.get('level'), entry.get('text')))
        if entry.get('level') == 'error':
            page.errors.append('%s: %s' % (entry.get('type'), entry.get('text')))

    def page(self):
        context = self.send('browsingContext.create', type='tab')['context']
        self.send('browsingContext.setViewport', context=context,
                  viewport={'width': self.width, 'height': self.height})
        page = Page(self, context)
        self.pages[context] = page
        return page

    def close(self):
        if getattr(self, 'ws', None):
            self.ws.close()
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(10)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def plain(value):
    """A BiDi remote value as Python data, as DevTools' returnByValue gives it."""
    kind, v = value.get('type'), value.get('value')
    if kind in ('string', 'boolean'):
        return v
    if kind == 'number':
        return {'NaN': float('nan'), 'Infinity': float('inf'), '-Infinity': float('-inf'), '-0': -0.0}.get(v, v)
    if kind == 'bigint':
        return int(v)
    if kind in ('array', 'set'):
        return [plain(item) for item in v or []]
    if kind in ('object', 'map'):
        return {(k if isinstance(k, str) else plain(k)): plain(item) for k, item in v or []}
    return None  # undefined, null, and what has no plain form (nodes, windows, functions)


class Page:
    """One tab: scripts, input, navigation, and the console and errors it reported."""

    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self.console = []  # (level, text) of every log entry
        self.errors = []  # uncaught exceptions and error log entries

    def send(self, method, **params):
        return self.browser.send(method, **params)

    def _call(self, expression, ownership='none'):
        r = self.send('script.evaluate', expression=expression, target={'context': self.context},
                      awaitPromise=True, resultOwnership=ownership, userActivation=False)
        if r.get('type') == 'exception':
            d = r.get('exceptionDetails', {})
            raise RuntimeError('page: ' + str(d.get('text')))
        return r.get('result', {})

    def evaluate(self, expression, timeout=120):
        """The value of a JavaScript expression or script (promises awaited); an exception raises."""
        del timeout  # Firefox's script.evaluate has no time limit of its own
        return plain(self._call(expression))

    def wait_for(self, expression, timeout=30):
        websocket.wait_until(self.evaluate, expression, timeout)

    def goto(self, url):
        self.send('browsingContext.navigate', context=self.context, url=url, wait='complete')

    def click(self, x, y):
        self.send('input.performActions', context=self.context, actions=[{
            'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
            'actions': [{'type': 'pointerMove', 'x': int(x), 'y': int(y)},
                        {'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]}])

    def drag(self, x1, y1, x2, y2, steps=8):
        """The mouse pressed at (x1, y1), moved to (x2, y2) in steps and released there."""
        moves = [{'type': 'pointerMove', 'x': int(x1 + (x2 - x1) * n / steps), 'y': int(y1 + (y2 - y1) * n / steps)}
                 for n in range(1, steps + 1)]
        self.send('input.performActions', context=self.context, actions=[{
            'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
            'actions': [{'type': 'pointerMove', 'x': int(x1), 'y': int(y1)}, {'type': 'pointerDown', 'button': 0}]
            + moves + [{'type': 'pointerUp', 'button': 0}]}])

    # WebDriver's codes of the keys that are not characters.
    KEYS = {'ArrowLeft': '\ue012', 'ArrowUp': '\ue013', 'ArrowRight': '\ue014', 'ArrowDown': '\ue015',
            'PageUp': '\ue00e', 'PageDown': '\ue00f', 'Home': '\ue011', 'End': '\ue010', 'Tab': '\ue004',
            'Enter': '\ue007', 'Escape': '\ue00c', 'Backspace': '\ue003', 'Control': '\ue009', 'Shift': '\ue008',
            'Alt': '\ue00a', 'Meta': '\ue03d'}

    def press(self, key, modifiers=(), repeat=1):
        """A key pressed `repeat` times with modifiers held down, through the browser's input pipeline."""
        value = self.KEYS.get(key, key)
        actions = [{'type': 'keyDown', 'value': self.KEYS[m]} for m in modifiers]
        for _ in range(repeat):
            actions += [{'type': 'keyDown', 'value': value}]
        actions += [{'type': 'keyUp', 'value': value}]
        actions += [{'type': 'keyUp', 'value': self.KEYS[m]} for m in reversed(modifiers)]
        self.send('input.performActions', context=self.context,
                  actions=[{'type': 'key', 'id': 'keyboard', 'actions': actions}])
        self.send('input.releaseActions', context=self.context)

    def type_text(self, text):
        """Text typed into the focused control, one character a key."""
        actions = []
        for c in text:
            actions += [{'type': 'keyDown', 'value': c}, {'type': 'keyUp', 'value': c}]
        self.send('input.performActions', context=self.context,
                  actions=[{'type': 'key', 'id': 'keyboard', 'actions': actions}])

    def set_input_files(self, selector, paths):
        """Files chosen in the file input `selector`, as a user picks them."""
        node = self._call('document.querySelector(%s)' % json.dumps(selector), ownership='root')
        self.send('input.setFiles', context=self.context, element={'sharedId': node['sharedId']},
                  files=list(paths))

    def screenshot(self, path, clip=None):
        params = {'context': self.context}
        if clip:
            params['clip'] = {'type': 'box', **clip}
        data = self.send('browsingContext.captureScreenshot', **params)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.browser.pages.pop(self.context, None)
        self.send('browsingContext.close', context=self.context)
