# A WebSocket client of JSON messages, just enough for a browser's remote protocol on 127.0.0.1:
# chromium's DevTools protocol (cdp.py) and Firefox's WebDriver BiDi (bidi.py).
import base64
import json
import os
import socket
import struct
import time


class JsonSocket:
    def __init__(self, ws_url, timeout=60):
        rest = ws_url.split('://', 1)[1]
        hostport, path = rest.split('/', 1)
        host, port = hostport.rsplit(':', 1)
        self.sock = socket.create_connection((host, int(port)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(('GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
                           'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n'
                           % (path, hostport, key)).encode())
        head = b''
        while b'\r\n\r\n' not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError('the browser closed the connection')
            head += chunk
        head, self.buffer = head.split(b'\r\n\r\n', 1)
        if b' 101 ' not in head.split(b'\r\n', 1)[0]:
            raise RuntimeError('the browser refused the WebSocket: ' + head.decode(errors='replace'))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError('the browser closed the connection')
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _frame(self):
        b0, b1 = self._read(2)
        length = b1 & 0x7F
        if length == 126:
            length = struct.unpack('>H', self._read(2))[0]
        elif length == 127:
            length = struct.unpack('>Q', self._read(8))[0]
        return b0 & 0x80, b0 & 0x0F, self._read(length)

    def receive(self):
        """The next message, decoded."""
        data = b''
        while True:
            fin, opcode, payload = self._frame()
            if opcode == 8:
                raise RuntimeError('the browser closed the WebSocket')
            if opcode == 9:  # ping
                self._send_frame(10, payload)
                continue
            data += payload
            if fin:
                return json.loads(data)

    def send(self, message):
        self._send_frame(1, json.dumps(message).encode())

    def _send_frame(self, opcode, payload):
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x80 | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack('>H', n)
        else:
            head += bytes([0x80 | 127]) + struct.pack('>Q', n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def wait_until(evaluate, expression, timeout=30):
    """Evaluates `expression` in a page until it is true; a TimeoutError after `timeout` seconds."""
    deadline = time.time() + timeout
    while True:
        if evaluate(expression):
            return
        if time.time() > deadline:
            raise TimeoutError('page never made true: ' + expression)
        time.sleep(0.05)
