#!/usr/bin/env python3
# pack.py DIR OUT — the files under DIR (but DIR/.complete) as one package for the page: a 4-byte
# little-endian length, that many bytes of JSON listing each file as {"name", "start", "end"}
# (its path as DIR/..., its bytes' place after the table), then the files' bytes. The page
# fetches it in one piece and makes each file a view of it, with no copy.
import json
import os
import struct
import sys

if len(sys.argv) != 3 or not os.path.isdir(sys.argv[1]):
    sys.exit('usage: pack.py DIR OUT (DIR: the folder to pack, OUT: the package to write)')
top, out = sys.argv[1:]
base = os.path.dirname(os.path.abspath(top))
files = []
for folder, dirs, names in os.walk(top):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(folder, name)
        if os.path.relpath(path, top) != '.complete':
            files.append(path)
table, at = [], 0
for path in files:
    size = os.path.getsize(path)
    table.append({'name': os.path.relpath(path, base), 'start': at, 'end': at + size})
    at += size
header = json.dumps(table, separators=(',', ':')).encode()
with open(out + '.part', 'wb') as package:
    package.write(struct.pack('<I', len(header)) + header)
    for path in files:
        with open(path, 'rb') as f:
            package.write(f.read())
os.replace(out + '.part', out)
