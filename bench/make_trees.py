#!/usr/bin/env python3
"""Writes a left and a right test tree for the benchmarks.

Both trees hold the same files in the same folders, with the same times, except for a share
of changed files whose right copy differs in size. With --one-sided NAME the files and folders
go into the right tree's folder NAME only, and the left tree is an empty folder.
"""
import argparse
import os
import random


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=50000, help="files per side")
    parser.add_argument("--folders", type=int, default=2000, help="folders per side")
    parser.add_argument("--depth", type=int, default=4, help="deepest folder level")
    parser.add_argument("--changed", type=float, default=0.10, help="share of changed files")
    parser.add_argument("--size", type=int, default=64, help="bytes per file")
    parser.add_argument("--big", default="", help="comma list of sizes in MiB of extra large files")
    parser.add_argument("--left-only", action="store_true", help="write the left tree only")
    parser.add_argument("--sizes", default="", help="comma list of file sizes in bytes to cycle through")
    parser.add_argument("--one-sided", default="", metavar="NAME",
                        help="write everything into right/NAME and leave left empty")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    folders = [""]
    for i in range(args.folders):
        parent = rng.choice([f for f in folders if f.count(os.sep) < args.depth])
        folders.append(os.path.join(parent, "dir%05d" % i) if parent else "dir%05d" % i)
    sizes = [int(s) for s in args.sizes.split(",") if s] or [args.size]
    stamp = 1_600_000_000
    chunk = bytes(rng.getrandbits(8) for _ in range(1 << 16))
    sides = ("left",) if args.left_only else ("left", "right")
    top = {side: os.path.join(args.out, side) for side in sides}
    if args.one_sided:
        os.makedirs(os.path.join(args.out, "left"), exist_ok=True)
        sides = ("right",)
        top = {"right": os.path.join(args.out, "right", args.one_sided)}
    for side in sides:
        for folder in folders:
            os.makedirs(os.path.join(top[side], folder), exist_ok=True)
    changed = set(rng.sample(range(args.files), int(args.files * args.changed)))
    for i in range(args.files):
        folder = folders[i % len(folders)]
        size = sizes[i % len(sizes)]
        name = "file%06d.dat" % i
        for side in sides:
            path = os.path.join(top[side], folder, name)
            extra = 1 if side == "right" and i in changed else 0
            with open(path, "wb") as f:
                remaining = size + extra
                while remaining > 0:
                    piece = chunk[: min(remaining, len(chunk))]
                    f.write(piece)
                    remaining -= len(piece)
            os.utime(path, (stamp, stamp))

    for n, mib in enumerate(int(m) for m in args.big.split(",") if m):
        for side in sides:
            path = os.path.join(top[side], "big%02d.dat" % n)
            with open(path, "wb") as f:
                for _ in range(mib * 16):
                    f.write(chunk)
            os.utime(path, (stamp, stamp))


if __name__ == "__main__":
    main()
