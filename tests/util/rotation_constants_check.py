#!/usr/bin/env python3
"""Regenerates the constant tables of src/util/Rotation.cpp with their script
and checks that the source holds exactly those values, table by table.

    python3 tests/util/rotation_constants_check.py SCRIPT ROTATION_CPP
"""
import re
import subprocess
import sys


def tables(text):
    """{name: [values]} for every 'constexpr TYPE NAME[...] = {...};' or 'constexpr TYPE NAME = V;'."""
    found = {}
    for m in re.finditer(r"constexpr\s+[\w:]+\s+(k\w+)(\[\d*\])?\s*=\s*(\{[^}]*\}|[^;]+);", text):
        found[m.group(1)] = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", m.group(3))]
    return found


def main():
    script, source = sys.argv[1], sys.argv[2]
    generated = tables(subprocess.run([sys.executable, script], check=True, capture_output=True, text=True).stdout)
    with open(source, encoding="utf-8") as f:
        held = tables(f.read())
    if not generated:
        sys.exit("the script printed no tables")
    wrong = 0
    for name, values in generated.items():
        if held.get(name) != values:
            print("%s: the source does not hold what %s prints" % (name, script))
            wrong += 1
        else:
            print("%s: %d value(s) match" % (name, len(values)))
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
