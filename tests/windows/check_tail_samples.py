#!/usr/bin/env python3
"""Checks what the user saw in the status area while the program worked.

  check_tail_samples.py SAMPLES LINES PROBE [LAG_MS [ANSWER_MS]]

SAMPLES is what veltrane_probe.exe --tail wrote while the program worked,
LINES the whole status text read once Quit was enabled (CR taken out),
PROBE its NAME=VALUE measures. Every sample must show whole lines of the
final text, one after another, and never more than the area's rows and a
few; no sample may show less than an earlier one reached, nor lag more
than LAG_MS (1500) behind the lines the program had given its window;
the window must answer every probe and sample, and take each new size,
within ANSWER_MS (500); after each resize the control showing must fill
the window as before, and a larger area must fill with lines; the control
shown at the end must have the last sample's size and show its last line.
Prints one line per failure and exits with 1 if there was any.
"""
import bisect
import sys

# The tail holds a line for each row in view and the probe's
# extra_lines_to_fill more; the program reckons its rows from the
# toolkit's height of a character, which may be a pixel short of the
# control's row, so this many more may show.
ROW_HEIGHT_SLACK = 2
# Enough samples to see the tail before, between and after both resizes.
FEWEST_SAMPLES = 15


def read_samples(path):
    samples, resizes, answers = [], [], []
    with open(path, "rb") as source:
        while True:
            header = source.readline()
            if not header:
                break
            kind, *fields = header.decode().split()
            values = dict(field.split("=", 1) for field in fields)
            if kind in ("resize", "answer"):
                (resizes if kind == "resize" else answers).append(
                    {name: int(value) for name, value in values.items()})
                continue
            sample = {name: int(float(value)) for name, value in values.items()}
            text = source.read(sample["bytes"]).decode("utf-8").replace("\r", "")
            source.read(1)
            sample["text"] = text
            samples.append(sample)
    return samples, resizes, answers


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def main(samples_path, lines_path, probe_path, lag_ms=1500, answer_ms=500):
    failures = []
    with open(lines_path, encoding="utf-8") as source:
        final = source.read().split("\n")[:-1]
    with open(probe_path) as source:
        probe = dict(line.strip().split("=", 1) for line in source if "=" in line)
    samples, resizes, answers = read_samples(samples_path)
    where = {line: index for index, line in enumerate(final)}
    # Where each line ends in the window's text, which ends lines with CR LF.
    ends, length = [], 0
    for line in final:
        length += utf16_length(line) + 2
        ends.append(length)

    for answer in answers:
        if not answer["answered"] or answer["took"] > answer_ms:
            failures.append("the window answered a probe sent at %d ms %s, more than %d ms"
                            % (answer["at"], "after %d ms" % answer["took"] if answer["answered"]
                               else "not within 5 s", answer_ms))
    # A sample that the program did not answer tells nothing of what it
    # shows.
    for number, sample in enumerate(samples, 1):
        if sample["shown"] == 1 and not sample["read"]:
            failures.append("sample %d (at %d ms) was not answered within 5 s" % (number, sample["at"]))
    samples = [s for s in samples if s["read"] or s["shown"] != 1]
    if not answers:
        failures.append("no probe's answer was recorded")
    row = max([s["row"] for s in samples] + [int(probe.get("status_row", 0))])
    if "extra_lines_to_fill" not in probe:
        failures.append("the probe did not say how many lines the tail keeps beyond its rows")
    extra_lines = int(probe.get("extra_lines_to_fill", 0)) + ROW_HEIGHT_SLACK

    # Once the work is done the control that holds every line takes the
    # tail's place, before Quit is enabled: samples of it are not of the
    # tail. Where no control was ever hidden, every sample is of the tail.
    first_hidden = next((i for i, s in enumerate(samples) if s["hidden"]), None)
    if first_hidden is None:
        working = samples
    else:
        done = next((i for i, s in enumerate(samples) if i > first_hidden and not s["hidden"]), len(samples))
        working = samples[:done]
        if any(s["hidden"] for s in samples[done:]):
            failures.append("the status area went back to a tail after the whole text was shown")
    if len(working) < FEWEST_SAMPLES:
        failures.append("only %d samples were taken while the program worked: the run was too short to "
                        "watch" % len(working))
    if len(resizes) != 2:
        failures.append("the window was resized %d times, not twice" % len(resizes))
    for resize in resizes:
        if resize["took"] > answer_ms:
            failures.append("the window took %d ms to take the size %dx%d asked at %d ms, more than %d ms"
                            % (resize["took"], resize["width"], resize["height"], resize["at"], answer_ms))
    if row <= 0:
        failures.append("no sample showed two rows, so the rows' height is unknown")
        row = 1

    reached = 0
    given_lines = 0
    held_before = 0
    nonempty_since = None
    given = []
    for number, sample in enumerate(working, 1):
        name = "sample %d (at %d ms)" % (number, sample["at"])
        text = sample["text"]
        # The lines given only grow: once the work is done, a size given
        # while it ran has the hidden control replaced by an empty one and
        # filled again. Only then does the hidden control hold less than it
        # did: every line has been given.
        held = bisect.bisect_right(ends, sample["given"])
        if sample["read"] and held < held_before:
            given_lines = len(final)
        if sample["read"]:
            held_before = held
        given_lines = max(given_lines, held)
        given.append((sample["given_at"], given_lines))
        if sample["shown"] != 1:
            failures.append("%s: %d text controls were showing, not one" % (name, sample["shown"]))
            continue
        if text and not text.endswith("\n"):
            failures.append("%s: the text shown ends within a line: %r" % (name, text[-80:]))
            continue
        lines = text.split("\n")[:-1] if text else []
        end = 0
        if lines:
            last = where.get(lines[-1])
            if last is None or final[last + 1 - len(lines):last + 1] != lines:
                failures.append("%s: the %d lines shown are not consecutive lines of the final text: %r"
                                % (name, len(lines), lines[:3]))
                continue
            end = last + 1
        if end < reached:
            failures.append("%s: shows lines up to %d, after an earlier sample showed up to %d"
                            % (name, end, reached))
        reached = max(reached, end)
        if end > given_lines:
            failures.append("%s: shows line %d, before the window was given it (%d given)"
                            % (name, end, given_lines))
        # What the program had given its window lag_ms before must show.
        due = max([lines_given for at, lines_given in given if at <= sample["at"] - lag_ms], default=0)
        if end < due:
            failures.append("%s: shows lines up to %d, though %d had been given %d ms before"
                            % (name, end, due, lag_ms))
        if nonempty_since is not None and not lines:
            failures.append("%s: empty, after sample %d showed lines" % (name, nonempty_since))
        if lines and nonempty_since is None:
            nonempty_since = number
        # A smaller area shows as many lines as fill it the moment it
        # has its new size, which the sample after a resize sees.
        most = -(-sample["height"] // row) + extra_lines
        if len(lines) > most:
            failures.append("%s: shows %d lines in %d px of rows %d px high" % (name, len(lines),
                                                                                  sample["height"], row))

    if samples:
        # The control showing keeps the same margins to the window's edges
        # at every size: it fills whatever room the window gives it.
        first = samples[0]
        margin = (first["window_width"] - first["width"], first["window_height"] - first["height"])
        sizes = set()
        for number, sample in enumerate(samples, 1):
            sizes.add((sample["window_width"], sample["window_height"]))
            if sample["shown"] != 1:
                continue
            if (sample["window_width"] - sample["width"], sample["window_height"] - sample["height"]) != margin:
                failures.append("sample %d: a status area of %dx%d in a window of %dx%d, not filling it as "
                                "at first (%dx%d less)" % (number, sample["width"], sample["height"],
                                                           sample["window_width"], sample["window_height"],
                                                           *margin))
        if len(sizes) < 3:
            failures.append("the samples saw the window at %d sizes, not 3: a resize did not take" % len(sizes))
        # Once larger, the area fills with lines down to its last row.
        grown = [s for s in working if s["height"] > first["height"]]
        if resizes and not any(len(s["text"].split("\n")) - 1 >= s["height"] // row for s in grown):
            failures.append("after the window grew, no sample filled the %s px of the status area with lines"
                            % sorted({s["height"] for s in grown}))
        last = working[-1] if working else samples[-1]
        final_size = (int(probe.get("status_width", -1)), int(probe.get("status_height", -1)))
        if final_size != (last["width"], last["height"]):
            failures.append("the status area came back at %dx%d, not at the %dx%d the tail had"
                            % (*final_size, last["width"], last["height"]))
    # The moment Quit is enabled every line is in the window: a stand-in
    # still up while a control fills shows the last of them.
    for sample in samples:
        if sample.get("done") and sample["hidden"] and sample["read"]:
            lines = sample["text"].split("\n")[:-1]
            if not lines or lines[-1] != final[-1]:
                failures.append("once Quit was enabled the area standing in showed up to %r, not the last "
                                "line %r" % (lines[-1] if lines else "nothing", final[-1]))
    top = int(probe.get("last_line_top", -1))
    if not 0 <= top < int(probe.get("status_height", 0)):
        failures.append("once Quit was enabled the last line was at %d px, outside the status area's %s px"
                        % (top, probe.get("status_height")))

    for failure in failures:
        print(failure)
    if not failures:
        counts = [len(s["text"].split("\n")) - 1 for s in working]
        print("%d samples of the status area while the program worked, %d to %d lines each, never behind "
              "by more than %d ms; %d probes answered within %d ms, the slowest in %d ms; the window resized "
              "twice, taking %s ms"
              % (len(working), min(counts), max(counts), lag_ms, len(answers), answer_ms,
                 max(a["took"] for a in answers), " and ".join(str(r["took"]) for r in resizes)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], *(int(a) for a in sys.argv[4:6])))
