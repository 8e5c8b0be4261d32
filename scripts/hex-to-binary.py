#!/usr/bin/env python3
"""Writes the bytes of an annotated hex source to a binary file.

  hex-to-binary.py SOURCE TARGET

The source holds two-digit hex bytes separated by white space; "#" starts a note that runs
to the end of its line. Anything else is an error, so a typing slip cannot pass unseen.
"""
import sys


def read_bytes(path):
    data = bytearray()
    with open(path, encoding="ascii") as source:
        for number, line in enumerate(source, 1):
            for token in line.split("#", 1)[0].split():
                if len(token) != 2:
                    sys.exit("%s:%d: not a two-digit byte: %r" % (path, number, token))
                try:
                    data.append(int(token, 16))
                except ValueError:
                    sys.exit("%s:%d: not a hex byte: %r" % (path, number, token))
    return data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data = read_bytes(sys.argv[1])
    with open(sys.argv[2], "wb") as target:
        target.write(data)


if __name__ == "__main__":
    main()
