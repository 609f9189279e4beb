#!/usr/bin/env python3
"""Checks a KiCad 6 symbol library the way its reader would: the s-expression is balanced,
the root is a kicad_symbol_lib of version 20211014 with a generator, every symbol's units are
named <symbol>_<unit>_<style>, and every pin has a type, a shape, a place, a length, a name and
a number. Prints "ok <symbols> <pins>" and one line "pin <symbol> <number> <name> <type>" per
pin, or the first fault and exits 1."""
import re
import sys

PIN_TYPES = {"input", "output", "bidirectional", "tri_state", "passive", "free", "unspecified",
             "power_in", "power_out", "open_collector", "open_emitter", "no_connect"}
PIN_SHAPES = {"line", "inverted", "clock", "inverted_clock", "input_low", "clock_low",
              "output_low", "edge_clock_high", "non_logic"}


def tokens(text):
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c.isspace():
            i += 1
        elif c in "()":
            yield c
            i += 1
        elif c == '"':
            j, out = i + 1, []
            while j < n and text[j] != '"':
                if text[j] == "\\" and j + 1 < n:
                    j += 1
                    out.append({"n": "\n"}.get(text[j], text[j]))
                else:
                    out.append(text[j])
                j += 1
            if j >= n:
                raise ValueError("a string is not closed")
            yield ("str", "".join(out))
            i = j + 1
        else:
            j = i
            while j < n and not text[j].isspace() and text[j] not in '()"':
                j += 1
            yield ("atom", text[i:j])
            i = j


def parse(text):
    stack, root = [[]], None
    for t in tokens(text):
        if t == "(":
            stack.append([])
        elif t == ")":
            if len(stack) < 2:
                raise ValueError("a ')' closes nothing")
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(t)
    if len(stack) != 1:
        raise ValueError("%d list(s) not closed" % (len(stack) - 1))
    if len(stack[0]) != 1:
        raise ValueError("the file holds %d top-level items, not one" % len(stack[0]))
    root = stack[0][0]
    return root


def head(item):
    return item[0][1] if isinstance(item, list) and item and isinstance(item[0], tuple) else None


def value(item, index):
    return item[index][1] if len(item) > index and isinstance(item[index], tuple) else None


def find(item, name):
    for c in item:
        if head(c) == name:
            return c
    return None


def main(path):
    root = parse(open(path, encoding="utf-8").read())
    if head(root) != "kicad_symbol_lib":
        raise ValueError("the root is no kicad_symbol_lib")
    version = find(root, "version")
    if not version or value(version, 1) != "20211014":
        raise ValueError("the version is not 20211014")
    if not find(root, "generator"):
        raise ValueError("no generator")
    symbols, pins, rows = 0, 0, []
    for symbol in root:
        if head(symbol) != "symbol":
            continue
        symbols += 1
        name = value(symbol, 1)
        for unit in symbol:
            if head(unit) != "symbol":
                continue
            unit_name = value(unit, 1)
            if not re.fullmatch(re.escape(name) + r"_\d+_\d+", unit_name or ""):
                raise ValueError("unit %r of %s is not named <symbol>_<unit>_<style>" % (unit_name, name))
            for pin in unit:
                if head(pin) != "pin":
                    continue
                pins += 1
                kind, shape = value(pin, 1), value(pin, 2)
                if kind not in PIN_TYPES or shape not in PIN_SHAPES:
                    raise ValueError("a pin of %s has type %r and shape %r" % (name, kind, shape))
                at, length = find(pin, "at"), find(pin, "length")
                if not at or len(at) != 4 or not length:
                    raise ValueError("a pin of %s has no (at x y angle) or length" % name)
                pin_name, number = find(pin, "name"), find(pin, "number")
                if not pin_name or value(pin_name, 1) is None or not number or value(number, 1) is None:
                    raise ValueError("a pin of %s has no name or number" % name)
                rows.append("pin %s %s %s %s" % (name, value(number, 1), value(pin_name, 1), kind))
    print("ok %d %d" % (symbols, pins))
    for row in rows:
        print(row)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, OSError) as e:
        print("fault: %s" % e)
        sys.exit(1)
