# Headless chromium driven over the DevTools protocol, with nothing but Python's standard library:
# a static server for a folder, the browser, and one page's session over a WebSocket.
import base64
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import websocket  # noqa: E402


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


class Server:
    """python3 -m http.server's handler on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, folders):
        self.folders = folders  # URL prefix -> folder; "" is the root

        server = self

        class Handler(QuietHandler):
            def translate_path(self, path):
                # As http.server's own: the address's %-escapes stand for the file name's bytes.
                path = urllib.parse.unquote(path.split('?', 1)[0].split('#', 1)[0])
                for prefix, folder in sorted(server.folders.items(), key=lambda kv: -len(kv[0])):
                    if path.startswith('/' + prefix):
                        rest = path[len(prefix) + 1:].lstrip('/')
                        return os.path.join(folder, *[p for p in rest.split('/') if p not in ('', '.', '..')])
                return '/nonexistent'

        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(('127.0.0.1', 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=''):
        return 'http://127.0.0.1:%d/%s' % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_path():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('chromium is not installed (scripts/install-deps.sh installs it)')


class Browser:
    """A headless chromium of its own profile; pages are opened with page()."""

    def __init__(self, width=1024, height=768, extra_args=(), languages='ja'):
        # The browser's languages (navigator.languages) as its user set them: the page speaks
        # Japanese, its own, unless a test asks for another.
        self.width, self.height = width, height
        self.profile = tempfile.mkdtemp(prefix='velmora-chromium-')
        args = [chromium_path(), '--headless=new', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-dev-shm-usage',  # containers often give /dev/shm too little room
                '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                '--window-size=%d,%d' % (width, height), '--accept-lang=' + languages, *extra_args]
        if os.geteuid() == 0:
            args.append('--no-sandbox')  # chromium refuses to run as root with its sandbox
        args.append('about:blank')
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError('chromium did not start')
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])

    def page(self):
        deadline = time.time() + 10
        while True:
            with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % self.port) as r:
                targets = [t for t in json.load(r) if t.get('type') == 'page']
            if targets or time.time() > deadline:
                break
            time.sleep(0.05)
        page = Page(targets[0]['webSocketDebuggerUrl'])
        if self.width < 500:  # narrower than chromium makes a window: a phone's screen, as its tools emulate one
            page.send('Emulation.setDeviceMetricsOverride', width=self.width, height=self.height,
                      deviceScaleFactor=1, mobile=False)
        return page

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One page's DevTools session: commands, and the console and errors it reported."""

    def __init__(self, ws_url):
        self.ws = websocket.JsonSocket(ws_url)
        self.next_id = 0
        self.console = []  # (type, text) of every console call
        self.errors = []  # uncaught exceptions and error log entries
        self.events = []
        self.send('Runtime.enable')
        self.send('Log.enable')
        self.send('Page.enable')

    # ---- Protocol ----
    def _note(self, msg):
        method = msg.get('method')
        params = msg.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params.get('args', []))
            self.console.append((params.get('type'), text))
            if params.get('type') == 'error':
                self.errors.append('console.error: ' + text)
        elif method == 'Runtime.exceptionThrown':
            d = params.get('exceptionDetails', {})
            self.errors.append('exception: ' + str(d.get('exception', {}).get('description', d.get('text'))))
        elif method == 'Log.entryAdded':
            entry = params.get('entry', {})
            if entry.get('level') == 'error':
                self.errors.append('log: %s %s' % (entry.get('text'), entry.get('url', '')))
        self.events.append(msg)

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send({'id': my_id, 'method': method, 'params': params})
        while True:
            msg = self.ws.receive()
            if msg.get('id') == my_id:
                if 'error' in msg:
                    raise RuntimeError('%s: %s' % (method, msg['error']))
                return msg.get('result', {})
            self._note(msg)

    def evaluate(self, expression, timeout=120):
        """The value of a JavaScript expression (promises awaited); an exception raises."""
        r = self.send('Runtime.evaluate', expression=expression, awaitPromise=True, returnByValue=True,
                      timeout=timeout * 1000)
        if 'exceptionDetails' in r:
            d = r['exceptionDetails']
            raise RuntimeError('page: ' + str(d.get('exception', {}).get('description', d.get('text'))))
        return r.get('result', {}).get('value')

    def wait_for(self, expression, timeout=30):
        websocket.wait_until(self.evaluate, expression, timeout)

    def goto(self, url):
        self.send('Page.navigate', url=url)
        self.wait_for('document.readyState === "complete"')

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def drag(self, x1, y1, x2, y2, steps=8):
        """The mouse pressed at (x1, y1), moved to (x2, y2) in steps and released there."""
        self.send('Input.dispatchMouseEvent', type='mouseMoved', x=x1, y=y1)
        self.send('Input.dispatchMouseEvent', type='mousePressed', x=x1, y=y1, button='left', clickCount=1)
        for n in range(1, steps + 1):
            self.send('Input.dispatchMouseEvent', type='mouseMoved', x=x1 + (x2 - x1) * n / steps,
                      y=y1 + (y2 - y1) * n / steps, button='left', buttons=1)
        self.send('Input.dispatchMouseEvent', type='mouseReleased', x=x2, y=y2, button='left', clickCount=1)

    # Keys by their DOM names: code and Windows key code, as a keyboard sends them.
    KEYS = {'ArrowLeft': ('ArrowLeft', 37), 'ArrowUp': ('ArrowUp', 38), 'ArrowRight': ('ArrowRight', 39),
            'ArrowDown': ('ArrowDown', 40), 'PageUp': ('PageUp', 33), 'PageDown': ('PageDown', 34),
            'Home': ('Home', 36), 'End': ('End', 35), 'Tab': ('Tab', 9), 'Enter': ('Enter', 13),
            'Escape': ('Escape', 27), 'Backspace': ('Backspace', 8),
            'Control': ('ControlLeft', 17), 'Shift': ('ShiftLeft', 16)}
    MODIFIERS = {'Alt': 1, 'Control': 2, 'Meta': 4, 'Shift': 8}

    def press(self, key, modifiers=(), repeat=1):
        """A key pressed `repeat` times (held, when more than once) with modifiers held down, through the
        browser's input pipeline as a keyboard's keys come."""
        mask = 0
        for m in modifiers:
            mask |= self.MODIFIERS[m]
            code, vk = self.KEYS[m]
            self.send('Input.dispatchKeyEvent', type='rawKeyDown', key=m, code=code, windowsVirtualKeyCode=vk,
                      modifiers=mask)
        if key in self.KEYS:
            code, vk = self.KEYS[key]
            text = '\r' if key == 'Enter' else ''
        else:
            code, vk = 'Key' + key.upper(), ord(key.upper())
            text = '' if mask & 7 else key
        for n in range(repeat):
            self.send('Input.dispatchKeyEvent', type='keyDown' if text else 'rawKeyDown', key=key, code=code,
                      windowsVirtualKeyCode=vk, modifiers=mask, text=text, autoRepeat=n > 0)
        self.send('Input.dispatchKeyEvent', type='keyUp', key=key, code=code, windowsVirtualKeyCode=vk,
                  modifiers=mask)
        for m in reversed(modifiers):
            mask &= ~self.MODIFIERS[m]
            code, vk = self.KEYS[m]
            self.send('Input.dispatchKeyEvent', type='keyUp', key=m, code=code, windowsVirtualKeyCode=vk,
                      modifiers=mask)

    def type_text(self, text):
        """Text typed into the focused control, one character a key."""
        for c in text:
            self.send('Input.dispatchKeyEvent', type='keyDown', key=c, text=c, unmodifiedText=c)
            self.send('Input.dispatchKeyEvent', type='keyUp', key=c)

    def compose(self, text):
        """Text an input method is composing in the focused control, not yet taken."""
        self.send('Input.imeSetComposition', text=text, selectionStart=len(text), selectionEnd=len(text))

    def end_composition(self, text):
        """The input method's composition taken as `text`."""
        self.send('Input.insertText', text=text)

    def screenshot(self, path, clip=None):
        params = {'format': 'png'}
        if clip:
            params['clip'] = dict(clip, scale=1)
        data = self.send('Page.captureScreenshot', **params)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def set_input_files(self, selector, paths):
        """Files chosen in the file input `selector`, as a user picks them."""
        doc = self.send('DOM.getDocument')['root']['nodeId']
        node = self.send('DOM.querySelector', nodeId=doc, selector=selector)['nodeId']
        self.send('DOM.setFileInputFiles', nodeId=node, files=list(paths))

    def close(self):
        self.ws.close()
