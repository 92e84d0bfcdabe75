#!/usr/bin/env python3
"""Tells how the window's work grows with the lines already shown.

  show_cost.py LOG   LOG is what the benchmark build wrote to the file that
                     VELTRANE_WINDOW_COST_LOG names; prints a Markdown table
                     of appends and paints grouped by the lines the status
                     area held before each, in tenths of the run's lines
"""
import sys


def main(path):
    records = []
    with open(path) as log:
        for row in log:
            work, lines, added, ms = row.split()
            records.append((work, int(lines), int(added), float(ms)))
    last = max(lines + added for _, lines, added, _ in records)
    step = max(1, -(-last // 10))
    groups = {}
    for work, lines, added, ms in records:
        group = groups.setdefault(min(lines // step, 9), {"append": [], "paint": [], "look": []})
        group[work].append((added, ms))
    print("| lines already shown | appends | ms per append | µs per line appended | dearest append (ms) | paints | ms per paint | looks | ms per look |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for index in sorted(groups):
        group = groups[index]
        appends, paints, looks = group["append"], group["paint"], group["look"]
        appended = sum(added for added, _ in appends)
        append_ms = sum(ms for _, ms in appends)
        print("| %d-%d | %d | %.1f | %.1f | %.1f | %d | %.1f | %d | %.2f |" % (
            index * step, (index + 1) * step, len(appends), append_ms / max(1, len(appends)),
            1000 * append_ms / max(1, appended), max((ms for _, ms in appends), default=0.0), len(paints),
            sum(ms for _, ms in paints) / max(1, len(paints)), len(looks),
            sum(ms for _, ms in looks) / max(1, len(looks))))


if __name__ == "__main__":
    main(sys.argv[1])
