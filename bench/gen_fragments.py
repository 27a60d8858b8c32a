#!/usr/bin/env python3
"""A seed and a count in; that many random Didu-ABC score texts (CP932 bytes, faults included) out.

The texts mix notes, rests, lengths, chords, tuplets, ties, chord symbols, inline fields, track
blocks, comments, full-width characters and plain garbage, so a comparison of two builds over them
touches every stage of the converter. The same seed always gives the same files.
"""
import os
import random
import sys

NOTES = "CDEFGABcdefgab"
PIECES = [
    lambda r: r.choice(["", "^", "_", "=", "^^", "__"]) + r.choice(NOTES) + r.choice(["", ",", "'", ",,", "''"]),
    lambda r: "z",
    lambda r: r.choice(["2", "3", "/", "/2", "3/2", "4", "//", "0", "7/3", "16", "1/16"]),
    lambda r: "[" + "".join(r.choice(NOTES) for _ in range(r.randint(0, 4))) + "]" + r.choice(["", "2", "/2"]),
    lambda r: "(" + r.choice(["2", "3", "4", "5", "9", "12", ""]) + " ",
    lambda r: "-",
    lambda r: r.choice(["~", ".", ".."]),
    lambda r: '"' + r.choice(["C", "Am", "G7", "Dm", "x"]) + '"',
    lambda r: "<" + r.choice(["L:1/8", "L:1/4", "L:1/16", "Q:120", "Q:60", "Q:300", "K:G", "K:Dm", "K:Bb",
                              "K:C#", "V:90", "v:40", "C:1", "X:1", "Q:0", "L:x", "K:"]) + ">",
    lambda r: " ",
    lambda r: " | ",
    lambda r: "\r\n",
    lambda r: "\n",
    lambda r: "\r",
    lambda r: "% comment " + r.choice(["", "{", "}", "<K:G>"]) + "\r\n",
    lambda r: r.choice(["{", "}"]),
    lambda r: r.choice(["\x82\xa0", "\x88\x9f", "\x81\x40", "\x83\x41"]),  # full-width characters
    lambda r: r.choice(["!", "#", "$", "&", "*", "@", "?", "\x80", "\xff", "\x82", "H", "x", "y"]),
    lambda r: r.choice(["X:1\r\n", "T:Title\r\n", "M:4/4\r\n", "L:1/8\r\n", "K:G\r\n"]),
]
WEIGHTS = [40, 6, 14, 5, 3, 3, 2, 2, 4, 14, 4, 2, 1, 1, 1, 1, 1, 2, 1]


def fragment(r):
    length = r.choice([5, 20, 80, 300, 1500, 6000])
    parts = r.choices(PIECES, WEIGHTS, k=length)
    return "".join(p(r) for p in parts)


def main():
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    os.makedirs(out, exist_ok=True)
    r = random.Random(seed)
    for i in range(count):
        with open(os.path.join(out, f"gen{i:05d}.abc"), "wb") as f:
            f.write(fragment(r).encode("latin-1"))


if __name__ == "__main__":
    main()
