#!/usr/bin/env python3
"""Writes the seed corpus of one fuzz target into a folder.

    seeds.py OUT_DIR ITEM...

Items, read in order:
  --prefix HEX       later inputs start with these bytes (a target's
                     selector byte); "" for none
  --pair EXT SEP_HEX later globs name the first file of a pair: each input
                     is that file, the SEP bytes and the file next to it
                     with the extension EXT; --pair "" "" ends pairing
  --run PROGRAM      runs PROGRAM OUT_DIR (a generator program)
  GLOB               every file matching (recursive ** allowed) becomes one
                     input; a glob matching nothing is an error, so a moved
                     source folder is noticed
"""
import glob
import hashlib
import os
import subprocess
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    prefix = b""
    pair_ext, pair_sep = "", b""
    args = argv[2:]
    k = 0
    while k < len(args):
        a = args[k]
        if a == "--prefix":
            prefix = bytes.fromhex(args[k + 1])
            k += 2
            continue
        if a == "--pair":
            pair_ext, pair_sep = args[k + 1], bytes.fromhex(args[k + 2])
            k += 3
            continue
        if a == "--run":
            subprocess.run([args[k + 1], out], check=True)
            k += 2
            continue
        files = sorted(f for f in glob.glob(a, recursive=True) if os.path.isfile(f))
        if not files:
            print(f"seeds.py: nothing matches {a}", file=sys.stderr)
            return 1
        for f in files:
            with open(f, "rb") as h:
                data = prefix + h.read()
            if pair_ext:
                other = os.path.splitext(f)[0] + pair_ext
                with open(other, "rb") as h:
                    data += pair_sep + h.read()
            # Named by content, so two equal inputs are kept once.
            name = os.path.basename(f) + "-" + hashlib.sha1(data).hexdigest()[:10]
            with open(os.path.join(out, name), "wb") as h:
                h.write(data)
        k += 1
    print(f"seeds.py: {len(os.listdir(out))} seeds in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
