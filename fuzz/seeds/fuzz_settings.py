#!/usr/bin/env python3
"""Writes the settings target's seeds into the folder given: files that reach the 1 MB bound the
session reads, with values whose text claims far more than it holds. Made at each run rather than
kept, as most of them are the same few bytes a hundred thousand times over."""
import pathlib
import struct
import sys
import zlib

BOUND = 1024 * 1024
# Ids of Qt's data stream in the form Qt's INI writer uses.
INT, LIST, IMAGE = 2, 9, 0x1006


def escaped(data: bytes) -> str:
    """The bytes as Qt's INI writer escapes the text of a binary value."""
    special = {0: "\\0", 7: "\\a", 8: "\\b", 9: "\\t", 10: "\\n", 11: "\\v", 12: "\\f", 13: "\\r",
               0x22: '\\"', 0x5C: "\\\\"}
    out, hex_before = [], False
    for byte in data:
        char = chr(byte)
        if hex_before and char in "0123456789abcdefABCDEF":
            out.append("\\x%x" % byte)
            continue
        hex_before = False
        if byte in special:
            out.append(special[byte])
            hex_before = byte == 0
        elif byte < 0x20 or byte >= 0x7F:
            out.append("\\x%x" % byte)
            hex_before = True
        else:
            out.append(char)
    return "".join(out)


def variant(data: bytes) -> str:
    return "@Variant(" + escaped(data) + ")"


def nested_lists(depth: int) -> bytes:
    """A list holding a list, depth times, around one int: Qt's decoder recursed for each."""
    return struct.pack(">II", LIST, 1) * depth + struct.pack(">Ii", INT, 7)


def claimed_list(count: int) -> bytes:
    """A list whose count Qt reserved before it read an element."""
    return struct.pack(">II", LIST, count)


def png(width: int, height: int) -> bytes:
    """A grey image whose rows compress to almost nothing: Qt decoded each at every start and
    encoded it again at every write."""
    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    rows = zlib.compress((b"\0" + b"\x80" * width) * height, 9)
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def filled(head: str, line, bound: int = BOUND) -> str:
    """The head and numbered lines after it, as many as the bound takes."""
    text, index = head, 0
    while True:
        more = line(index)
        if len(text.encode()) + len(more.encode()) > bound:
            return text
        text += more
        index += 1


def main() -> None:
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    kept = "[General]\nkept=7\nsMainWindowX=12\n"
    seeds = {
        "deep_nesting.ini": kept + "nested=" + variant(nested_lists(22000)) + "\n",
        "claimed_counts.ini": filled(kept, lambda i: "k%d=%s\n" % (i, variant(claimed_list(75000000)))),
        "image_value.ini": kept + "image=" + variant(struct.pack(">Ii", IMAGE, 1) + png(4000, 4000)) + "\n",
        "array_claiming_int_max.ini": "[recent_filepath_array]\n1\\value=/a.mid\nsize=2147483647\n",
        "at_the_bound.ini": filled(kept + "[recent_filepath_array]\n1\\value=\"/songs/a, b.mid\"\nsize=1\n"
                                   "[General]\n", lambda i: "junk%d=\"x;y\" \\x41, @@z\n" % i),
        "long_list.ini": kept + "list=" + "," * (BOUND - 100) + "\n",
        # Qt's reader decodes the value of a key the session leaves out, as an empty one.
        "empty_key_claiming_a_list.ini": kept + "=" + variant(claimed_list(75000000)) + "\n",
        # Qt's reader keeps what follows a byte-order mark in the first key, blanks included.
        "byte_order_mark.ini": "\xef\xbb\xbf \xef\xbb\xbfkept=7\n" + kept,
    }
    for name, text in seeds.items():
        (folder / name).write_bytes(text.encode("latin-1"))


if __name__ == "__main__":
    main()
