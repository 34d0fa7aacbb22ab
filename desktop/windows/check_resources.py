#!/usr/bin/env python3
"""Checks a compiled resource file (.res) of stallwise.rc: the version block,
icon group 32512 with the six PNG icons in order, and manifest 1."""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def read_id(data, at):
    if struct.unpack_from('<H', data, at)[0] == 0xFFFF:
        return struct.unpack_from('<H', data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from('<H', data, end)[0] != 0:
        end += 2
    return data[at:end].decode('utf-16-le'), end + 2


def resources(data):
    at = 0
    while at < len(data):
        size, header = struct.unpack_from('<II', data, at)
        kind, rest = read_id(data, at + 8)
        name, rest = read_id(data, rest)
        rest = (rest + 3) & ~3
        language = struct.unpack_from('<IHH', data, rest)[2]
        body = data[at + header:at + header + size]
        if size or header != 32:  # the leading empty entry marks a 32-bit .res
            yield kind, name, language, body
        at = (at + header + size + 3) & ~3


def main(path):
    found = {}
    for kind, name, language, body in resources(open(path, 'rb').read()):
        found[(kind, name)] = (language, body)
    failures = []

    def check(condition, text):
        if not condition:
            failures.append(text)

    language, group = found.get((RT_GROUP_ICON, 32512), (None, b''))
    check(language == 1033, 'icon group 32512 missing or not in language 1033')
    if group:
        count = struct.unpack_from('<HHH', group, 0)[2]
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bits, length, icon_id = struct.unpack_from('<BBBBHHIH', group, 6 + 14 * i)
            sizes.append(w or 256)
            check(bits == 32, f'icon {icon_id} is not 32-bit')
            _, icon = found.get((RT_ICON, icon_id), (None, b''))
            check(icon.startswith(b'\x89PNG\r\n\x1a\n'), f'icon {icon_id} is not PNG-encoded')
            check(icon[25:26] == b'\x06', f'icon {icon_id} is not RGBA')
            check(icon_id == i + 1, f'icon {i} has resource id {icon_id}')
        check(sizes == [32, 16, 24, 48, 64, 256], f'icon sizes are {sizes}')

    _, version = found.get((RT_VERSION, 1), (None, b''))
    text = version.decode('utf-16-le', 'replace')
    for value in ('Stallwise for Windows', 'ProductName', '0.1.0'):
        check(value in text, f'version block lacks {value!r}')

    _, manifest = found.get((RT_MANIFEST, 1), (None, b''))
    check(b'Microsoft.Windows.Common-Controls' in manifest and b'6.0.0.0' in manifest,
          'manifest 1 lacks the common-controls 6.0.0.0 dependency')
    for absent in (b'dpiAware', b'requestedExecutionLevel', b'supportedOS'):
        check(absent not in manifest, f'manifest declares {absent.decode()}')

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
