#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into fuzz/corpus/ (run by hand; the files are committed).

usage: make_seeds.py STANDARD_SHOW TEMPLATE_SHOW
The standard show and the template come from a build (build/share/velmora/); every other seed is
made here from them or from nothing, so each byte can be reviewed.
"""
import os
import struct
import sys

SHOW = 13142
HEADER = 142
RECORD = 130
# (offset, kind) of every number in a record; kinds: f float32, i int32, h int16.
FIELDS = [(0, 'f'), (4, 'f'), (8, 'f'), (12, 'f'), (16, 'i'), (20, 'f'), (24, 'f'), (28, 'f'),
          (32, 'h'), (34, 'h'), (36, 'f'), (40, 'f'), (44, 'f'), (48, 'f'), (52, 'f'), (56, 'f'),
          (60, 'f'), (64, 'f'), (68, 'h'), (70, 'h'), (72, 'h'), (74, 'h'), (76, 'h'), (78, 'f'),
          (82, 'f'), (86, 'f'), (90, 'h'), (92, 'h'), (94, 'f'), (98, 'f'), (102, 'h'), (124, 'h'),
          (126, 'h'), (128, 'h')]


def with_fields(base, floats=None, ints=None):
    """A copy of the show whose float (and optionally integer) fields are replaced in every record."""
    out = bytearray(base)
    for n in range(100):
        r = HEADER + RECORD * n
        for k, (off, kind) in enumerate(FIELDS):
            if kind == 'f' and floats is not None:
                out[r + off:r + off + 4] = struct.pack('<f', floats(n, k))
            elif kind == 'h' and ints is not None:
                out[r + off:r + off + 2] = struct.pack('<h', ints(n, k))
            elif kind == 'i' and ints is not None:
                out[r + off:r + off + 4] = struct.pack('<i', ints(n, k))
    return bytes(out)


def main():
    standard = open(sys.argv[1], 'rb').read()
    template = open(sys.argv[2], 'rb').read()
    assert len(standard) == SHOW and len(template) == SHOW
    nan, inf = float('nan'), float('inf')
    extremes = [nan, inf, -inf, 3.4e38, -3.4e38, 1e-45, -0.0, 1e9, -1e9]
    seeds = {
        'standard.tov': standard,
        'template.std': template,
        'empty.tov': b'',
        'one-byte.tov': b'\x01',
        'header-only.tov': standard[:HEADER],
        'one-byte-short.tov': standard[:SHOW - 1],
        'half.tov': standard[:SHOW // 2],
        # Bytes past the show: the first of them picks the play mode (1 in order, 2 random places).
        'long-in-order.tov': standard + b'\x01' + bytes(999),
        'long-random-places.tov': standard + b'\x03' + b'\xff' * 63,
        'zeros.tov': bytes(SHOW),
        'ones.tov': b'\xff' * SHOW,
        'nan.tov': with_fields(standard, floats=lambda n, k: nan),
        'nan-everywhere.tov': b'\x00\x00\xc0\x7f' * (SHOW // 4) + b'\x00\x00',
        'extreme-floats.tov': with_fields(standard, floats=lambda n, k: extremes[(n + k) % len(extremes)]),
        'extreme-ints.tov': with_fields(standard, ints=lambda n, k: [32767, -32768, 0, -1, 501, 502][(n + k) % 6]),
    }
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    os.makedirs(here, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(here, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
