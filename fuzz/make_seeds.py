#!/usr/bin/env python3
"""Writes the small seed files for the AppleDouble, resource-fork and launcher-list fuzzers.

Usage: fuzz/make_seeds.py  (rewrites fuzz/corpus/appledouble, fuzz/corpus/resource_fork and
fuzz/corpus/launcher_list)
"""
import os
import plistlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BLANK_TAG = b"This resource fork intentionally left blank"


def fork(resources, system_area=b""):
    """A resource fork in the compact layout: resources is a list of
    (type, id, name or None, attributes, data), grouped by type in order."""
    data = b""
    offsets = []
    for _, _, _, _, d in resources:
        offsets.append(len(data))
        data += struct.pack(">I", len(d)) + d
    types = []
    for r in resources:
        if not types or types[-1][0] != r[0]:
            types.append([r[0], []])
        types[-1][1].append(r)
    type_list = struct.pack(">H", (len(types) - 1) & 0xFFFF)
    ref_list = b""
    names = b""
    ref_start = 2 + 8 * len(types)
    index = 0
    for t, rs in types:
        type_list += t + struct.pack(">HH", len(rs) - 1, ref_start + len(ref_list))
        for _, rid, name, attrs, _ in rs:
            name_off = 0xFFFF
            if name is not None:
                name_off = len(names)
                names += bytes([len(name)]) + name
            off = offsets[index]
            ref_list += struct.pack(">hHB", rid, name_off, attrs) + off.to_bytes(3, "big") + b"\0" * 4
            index += 1
    name_list_off = 28 + len(type_list) + len(ref_list)
    map_len = name_list_off + len(names)
    header = struct.pack(">IIII", 256, 256 + len(data), len(data), map_len)
    head = (header + system_area).ljust(256, b"\0")
    rmap = header + b"\0" * 6 + struct.pack(">HHH", 0, 28, name_list_off)
    return head + data + rmap + type_list + ref_list + names


def appledouble(entries, finder_info_first=True):
    """entries: list of (id, bytes); laid out in the given order after the descriptors."""
    out = struct.pack(">II", 0x00051607, 0x00020000) + b"Mac OS X".ljust(16, b" ")
    out += struct.pack(">H", len(entries))
    offset = 26 + 12 * len(entries)
    body = b""
    for eid, data in entries:
        out += struct.pack(">III", eid, offset + len(body), len(data))
        body += data
    return out + body


def finder_info(ftype, creator, flags):
    return ftype + creator + struct.pack(">H", flags) + b"\0" * 22


def attr_area(finder_offset):
    """Pad + ATTR header with one attribute, offsets absolute for a Finder info entry at
    finder_offset."""
    entries_at = finder_offset + 32 + 2 + 36
    name = b"com.apple.test\0"
    entry_len = (11 + len(name) + 3) & ~3
    value_at = entries_at + entry_len
    value = b"hello"
    area = b"\0\0" + struct.pack(">IIIII", 0x41545452, 0, value_at + len(value), value_at, len(value))
    area += b"\0" * 12 + struct.pack(">HH", 0, 1)
    entry = struct.pack(">IIHB", value_at, len(value), 0, len(name)) + name
    area += entry.ljust(entry_len, b"\0") + value
    return area


def main():
    two_types = fork([
        (b"pref", 1, None, 0, b"\xfc\0\0\0"),
        (b"pref", 2, b"Two", 0x20, b"\x01\x02"),
        (b"STR ", 128, b"Hello", 0, b"abc"),
    ])
    launcher = fork([
        (b"cfrg", 0, None, 0, b"\0" * 32),
        (b"SIZE", -1, None, 0, b"\x58\x80\0\x10\0\0\0\x08\0\0"),
        (b"carb", 0, None, 0, b"\0"),
        (b"icns", -16455, None, 0, b"icns\0\0\0\x08"),
        (b"zqkl", 128, None, 0, b"\0\x02\0\0\0\0\0\0\0\x03abc"),
    ])
    empty = fork([])
    blank = fork([], BLANK_TAG)
    # Written by hand: a type listed twice, data blocks out of order with a gap, names in
    # reverse order, attributes and the application area used.
    data = struct.pack(">I", 1) + b"c" + b"\0\0" + struct.pack(">I", 1) + b"b" + struct.pack(">I", 1) + b"a"
    refs = [(1, 3, 0x20, 12), (5, 0, 0x10, 7), (2, 0xFFFF, 0, 0)]
    names = bytes([2]) + b"aa" + bytes([4]) + b"five"
    header = struct.pack(">IIII", 256, 256 + len(data), len(data), 28 + 26 + 36 + len(names))
    scattered = (header + b"scratch").ljust(128, b"\0") + b"app data".ljust(128, b"\0") + data
    scattered += header + b"\0" * 4 + struct.pack(">HHHH", 0, 0x80, 28, 28 + 26 + 36)
    scattered += struct.pack(">H", 2) + b"pref" + struct.pack(">HH", 0, 26)
    scattered += b"STR " + struct.pack(">HH", 0, 38) + b"pref" + struct.pack(">HH", 0, 50)
    for rid, name_off, attrs, off in refs:
        scattered += struct.pack(">hHB", rid, name_off, attrs) + off.to_bytes(3, "big") + b"\0" * 4
    scattered += names
    forks = {"empty": empty, "blank": blank, "two_types": two_types, "launcher": launcher,
             "scattered": scattered}

    sidecars = {
        "plain": appledouble([(9, finder_info(b"pref", b"ZQKO", 0)), (2, two_types)]),
        "no_fork": appledouble([(9, finder_info(b"TEXT", b"ttxt", 0x4000)), (2, b"")]),
        "attr_blank": appledouble([(9, finder_info(b"APPL", b"ZQKL", 0x0400) + attr_area(50)
                                    + b"\0" * 64), (2, blank)]),
        "reversed_unknown": appledouble([(2, launcher), (3, b"Launcher"),
                                         (0x80444556, b"\xde\xad\xbe\xef"),
                                         (9, finder_info(b"APPL", b"ZQKL", 0))]),
    }
    launcher_info = finder_info(b"APPL", b"ZQKL", 0x0400)
    empty_list = fork([(b"carb", 0, None, 0, b"\0"), (b"zqkl", 128, None, 0, b"\0\0")])
    launchers = {
        "launcher": appledouble([(9, launcher_info), (2, launcher)]),
        "empty_list": appledouble([(9, launcher_info), (2, empty_list)]),
        "no_list": appledouble([(9, launcher_info), (2, two_types)]),
    }
    weblocs = {
        "binary": plistlib.dumps({"URL": "https://example.org/a?b=c"}, fmt=plistlib.FMT_BINARY),
        "binary_utf16": plistlib.dumps({"URL": "https://example.org/\u00e9t\u00e9",
                                        "Other": {"URL": "http://inner/"}},
                                       fmt=plistlib.FMT_BINARY, sort_keys=False),
        "xml": plistlib.dumps({"URL": "mailto:someone@example.org"}, fmt=plistlib.FMT_XML),
    }
    for folder, files in (("resource_fork", forks), ("appledouble", sidecars),
                          ("launcher_list", launchers), ("webloc", weblocs)):
        path = os.path.join(HERE, "corpus", folder)
        os.makedirs(path, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
