#!/usr/bin/env python3
"""Writes <pch>.gch.sum: a checksum of what a precompiled header is made of (the
preprocessed headers, the compiler and its options with the tree's own paths removed).

The compiler's .gch files differ from build to build even from the same input, so the
compiler cache would miss every object of a second checkout. With the cache told to use
this checksum in place of the .gch (pch_external_checksum), equal inputs give equal keys.

usage: pchsum.py <compile_commands.json> <source root> <binary dir> <gch>
"""
import hashlib
import json
import shlex
import subprocess
import sys

commands, source_root, binary_dir, gch = sys.argv[1:5]
# The header's own compile command: its .cxx lies beside the .gch (or clang's .pch).
source = gch.rsplit(".", 1)[0] + ".cxx"
entry = next(e for e in json.load(open(commands)) if e["file"] == source)
args = shlex.split(entry["command"])
pre, skip = [], False
for i, a in enumerate(args):
    if skip:
        skip = False
        continue
    # clang's header is emitted by a front-end option; with it, -E would write the binary
    # header (paths and times included) instead of the preprocessed text.
    if a == "-Xclang" and i + 1 < len(args) and args[i + 1] == "-emit-pch":
        skip = True
        continue
    if a in ("-o", "-MF", "-MT", "-c"):
        skip = True
        continue
    if a in ("-MD", "-MMD", "-Winvalid-pch"):
        continue
    pre.append(a)
# The compiler's launcher is not part of what the header is made of.
if pre and pre[0].endswith("ccache"):
    pre = pre[1:]
text = subprocess.run(pre + ["-E", "-P", entry["file"]], cwd=entry["directory"], check=True,
                      capture_output=True).stdout
version = subprocess.run([pre[0], "--version"], check=True, capture_output=True).stdout
flags = " ".join(pre).replace(binary_dir, "<build>").replace(source_root, "<src>")
digest = hashlib.sha256()
for part in (version, flags.encode(), text):
    digest.update(hashlib.sha256(part).digest())
new = digest.hexdigest() + "\n"
try:
    old = open(gch + ".sum").read()
except OSError:
    old = None
if old != new:
    with open(gch + ".sum", "w") as f:
        f.write(new)
