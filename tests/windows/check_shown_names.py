#!/usr/bin/env python3
"""Checks how the status area shows names that could break or reorder a line.

  check_shown_names.py LINES PLACES EXPECTED

LINES is the whole status text read once Quit was enabled (CR taken out),
PLACES where the status area drew each of its characters (what
veltrane_probe.exe --places wrote), EXPECTED the lines the run must show,
one a line, in any order. The text must hold exactly those lines, each
once; none of its characters may be one that ends a line or reorders one
(C0 and C1 controls, DEL, the line and paragraph separators, the
bidirectional marks, embeddings, overrides and isolates); and on screen
every line must show its name before its suffix: each character of the
name above the suffix's, or left of it on the same row. Prints one line
per failure and exits with 1 if there was any.
"""
import sys

SUFFIXES = (
    ": successfully changed",
    ": already in new format",
    ": not an Ardeq sysex file",
    ": read error",
    ": write error",
    ": not a .SYX file",
    ": not a valid file or directory",
)


def breaks_or_reorders(code):
    return (code <= 0x1F or 0x7F <= code <= 0x9F or code in (0x061C, 0x200E, 0x200F, 0x2028, 0x2029)
            or 0x202A <= code <= 0x202E or 0x2066 <= code <= 0x2069)


def shown(text):
    """The text with every character that is not printable ASCII as <U+XXXX>,
    for messages that must not be reordered themselves, and in which a
    raw character and the program's escape of it differ."""
    return "".join(c if 0x20 <= ord(c) < 0x7F else "<U+%04X>" % ord(c) for c in text)


def units(char):
    return 2 if ord(char) > 0xFFFF else 1


def main(lines_path, places_path, expected_path):
    failures = []
    with open(lines_path, encoding="utf-8") as source:
        lines = source.read().split("\n")[:-1]
    with open(places_path, encoding="ascii") as source:
        places = [[tuple(int(value) for value in pair.split(",")) for pair in row.split()]
                  for row in source.read().split("\n")]
    with open(expected_path, encoding="utf-8") as source:
        expected = source.read().split("\n")[:-1]

    for line in sorted(set(expected) - set(lines)):
        failures.append("no line reads %s" % shown(line))
    for line in sorted(set(lines) - set(expected)):
        failures.append("a line no file should give: %s" % shown(line))
    for line in sorted(set(lines)):
        if lines.count(line) > 1:
            failures.append("%d lines read %s" % (lines.count(line), shown(line)))

    for number, line in enumerate(lines):
        raw = sorted({"U+%04X" % ord(c) for c in line if breaks_or_reorders(ord(c))})
        if raw:
            failures.append("line %d holds %s unescaped: %s" % (number + 1, ", ".join(raw), shown(line)))
        suffix = next((s for s in SUFFIXES if line.endswith(s)), None)
        if suffix is None:
            failures.append("line %d does not end with a suffix: %s" % (number + 1, shown(line)))
            continue
        row = places[number] if number < len(places) else []
        if len(row) != sum(units(c) for c in line):
            failures.append("line %d: %d places for its %d characters" % (number + 1, len(row), len(line)))
            continue
        split = sum(units(c) for c in line[:-len(suffix)])
        # Reading order: the row from the top first, then from the left.
        name_last = max((y, x) for x, y in row[:split])
        suffix_first = min((y, x) for x, y in row[split:])
        if name_last >= suffix_first:
            failures.append("line %d: on screen its name does not come before its suffix "
                            "(name's last place x=%d y=%d, suffix's first x=%d y=%d): %s"
                            % (number + 1, name_last[1], name_last[0], suffix_first[1], suffix_first[0],
                               shown(line)))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
