#!/usr/bin/env python3
"""Checks what a user met when resizing and dragging the finished window.

  check_resize.py RESULTS [ANSWER_MS]

RESULTS is what veltrane_probe.exe --resize wrote once the work was done:
a minimise and a restore, which must leave the status control showing the
whole text throughout; one resize, then a drag of ten steps, each
followed by the wait for the whole text. While the text fills after the
resize, Select All and Copy in the control standing in must copy the
whole text and a line selected there must stay selected; after the drag,
a scroll made there must hold. Every size must be taken, and every probe with WM_NULL
answered, within ANSWER_MS (500); the whole text must come back after
each, the same as before, with its end in view after the resize and the
same line at the top after the drag. Prints one line per failure, or a
summary of what was measured, and exits with 1 if there was any failure.
"""
import sys


def read_results(path):
    results = {"resize": [], "whole": [], "answer": []}
    with open(path) as source:
        for line in source:
            kind, *fields = line.split()
            values = dict(field.split("=", 1) for field in [kind] + fields if "=" in field)
            if kind in results:
                results[kind].append({name: int(value) if value.lstrip("-").isdigit() else value
                                      for name, value in values.items()})
            else:
                results.update({name: int(value) for name, value in values.items()})
    return results


def main(path, answer_ms=500):
    failures = []
    results = read_results(path)
    resizes, wholes, answers = results["resize"], results["whole"], results["answer"]
    if [r["kind"] for r in resizes] != ["one"] + ["drag"] * 10:
        failures.append("the probe made %d resizes, not one and a drag of ten steps" % len(resizes))
    for resize in resizes:
        if resize["took"] > answer_ms:
            failures.append("the window took %d ms to take the size %dx%d (%s, step %d), more than %d ms"
                            % (resize["took"], resize["width"], resize["height"], resize["kind"],
                               resize["step"], answer_ms))
    for answer in answers:
        if not answer["answered"] or answer["took"] > answer_ms:
            failures.append("the window answered a probe sent at %d ms %s, more than %d ms"
                            % (answer["at"], "after %d ms" % answer["took"] if answer["answered"]
                               else "not within 5 s", answer_ms))
    if len(wholes) != 2:
        failures.append("the whole text came back %d times, not after the resize and after the drag"
                        % len(wholes))
    if results.get("same_text") != 1:
        failures.append("the text after the drag is not the text before the resize")
    if results.get("end_in_view") != 1:
        failures.append("after the resize the last line was out of view, though it was in view before")
    if results.get("top_line_kept") != 1:
        failures.append("after the drag another line was at the top than before it (%s rows above the end)"
                        % results.get("rows_above_end"))
    if "copied_whole" not in results or "scrolled_rows" not in results:
        failures.append("no control stood in while a control filled, after the resize and after the drag: "
                        "what a user does meanwhile went unchecked")
    elif results["copied_whole"] != 1:
        failures.append("Select All and Copy while a control filled copied %d characters, not the whole text's %d"
                        % (results.get("copied_length", 0), results.get("text_length", 0)))
    if "copied_whole" in results and results.get("selection_kept") != 1:
        failures.append("a line selected while a control filled was not selected once it showed")
    if results.get("restored_whole") != 1:
        failures.append("after a minimise and a restore, which left its size as it was, the status control "
                        "did not show the whole text at once")
    if not answers:
        failures.append("no probe's answer was recorded")

    for failure in failures:
        print(failure)
    if not failures:
        print("%d characters: the whole text kept through a minimise and a restore, and copied whole, a "
              "selection and a scroll held, while a control filled; one resize taken in %d ms, the whole text back %d ms after; a drag of ten "
              "steps, each taken within %d ms, the whole text back %d ms after its end, the same, scrolled "
              "as it was; %d probes answered within %d ms, the slowest in %d ms"
              % (results.get("text_length", 0), resizes[0]["took"], wholes[0]["after"],
                 max(r["took"] for r in resizes[1:]), wholes[1]["after"], len(answers), answer_ms,
                 max(a["took"] for a in answers)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], *(int(a) for a in sys.argv[2:3])))
