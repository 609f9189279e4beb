#!/usr/bin/env python3
"""Checks every #include of the runtime against its layers.

Usage: check_layers.py [source root]

rtl/Layers.txt names the runtime's libraries, lowest first, with their folders of rtl/ and
the libraries each builds on. A unit of a library (and its tests) may include its own
library's folders, those of the libraries below it, the generated interfaces (rtl/idl) and
platform/; tests may also include testing/. platform/ includes nothing of rtl/ or of a
module, and no library includes a module's header. Every folder of rtl/ must belong to
one library, and the libraries may not build on each other in a loop.

Prints one line per offending include ("file:line: ...") and exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def read_layers(path):
    libraries = {}  # name -> (folders, below)
    order = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            match = re.match(r"^([a-z_]+):([^<]*)<-(.*)$", line)
            if not match:
                sys.exit(f"{path}:{number}: cannot read \"{line}\"")
            name = match.group(1)
            folders = match.group(2).split()
            below = match.group(3).split()
            for lib in below:
                if lib not in libraries:
                    sys.exit(f"{path}:{number}: {name} builds on {lib}, which is not listed above it")
            libraries[name] = (folders, below)
            order.append(name)
    return libraries, order


def reachable(libraries, name):
    seen = set()
    todo = [name]
    while todo:
        lib = todo.pop()
        if lib in seen:
            continue
        seen.add(lib)
        todo.extend(libraries[lib][1])
    return seen


def sources(folder):
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def includes(path):
    with open(path, errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    layers_path = os.path.join(root, "rtl", "Layers.txt")
    libraries, order = read_layers(layers_path)

    library_of = {}
    for lib in order:
        for folder in libraries[lib][0]:
            if folder in library_of:
                sys.exit(f"{layers_path}: rtl/{folder} is in both {library_of[folder]} and {lib}")
            library_of[folder] = lib

    rtl = os.path.join(root, "rtl")
    problems = []
    for entry in sorted(os.listdir(rtl)):
        if os.path.isdir(os.path.join(rtl, entry)) and entry != "idl" and entry not in library_of:
            problems.append(f"rtl/{entry}: in no library of rtl/Layers.txt")

    # Top-level folders with a build of their own: modules, tools and test support.
    modules = {entry for entry in os.listdir(root)
               if os.path.isfile(os.path.join(root, entry, "CMakeLists.txt")) and entry not in ("platform", "rtl")}

    def check(path, allowed_rtl, allow_testing, what, allow_idl=True):
        rel = os.path.relpath(path, root)
        for number, name in includes(path):
            parts = name.split("/")
            if len(parts) < 2:
                continue
            top = parts[0]
            if top == "rtl":
                folder = parts[1]
                if (folder == "idl" and allow_idl) or folder in allowed_rtl:
                    continue
                owner = library_of.get(folder, "no library")
                problems.append(f"{rel}:{number}: {what} includes {name} ({owner}), which is above it")
            elif top in modules and not (allow_testing and top == "testing"):
                problems.append(f"{rel}:{number}: {what} includes {name}, a header of {top}/")

    # platform/ sees nothing of the runtime, not even its interfaces.
    for path in sources(os.path.join(root, "platform")):
        check(path, set(), "/tests/" in path, "platform", allow_idl=False)

    for lib in order:
        allowed = {folder for below in reachable(libraries, lib) for folder in libraries[below][0]}
        for folder in libraries[lib][0]:
            for path in sources(os.path.join(rtl, folder)):
                in_tests = "/tests/" in path
                check(path, allowed, in_tests, f"{lib}{' test' if in_tests else ''}")

    for line in sorted(set(problems)):
        print(line)
    if problems:
        print(f"{len(set(problems))} include(s) break the layers of rtl/Layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
