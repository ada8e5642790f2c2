#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Pairs each `<what>/<set>/fpsum` benchmark with its peers `<what>/<set>/<peer>`
from Google Benchmark JSON files and prints a Markdown table of the times and
the ratio fpsum / peer (below 1 means fpsum is faster).

With `--instructions FILE` (the output of `bench/instructions.sh
--counts-only`), the last columns give fpsum's instructions per value (for
input, the whole read statement and, in parentheses, the converter alone)
and the peer's, where it is counted."""
import json
import sys
from collections import OrderedDict


def median_times(paths):
    times = OrderedDict()
    for path in paths:
        with open(path) as handle:
            report = json.load(handle)
        # Registration order, whatever order interleaved repetitions ran in.
        entries = sorted(report["benchmarks"], key=lambda entry: entry.get("family_index", 0))
        for entry in entries:
            # With repetitions, only the median aggregate counts.
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "iteration" and entry.get("repetitions", 1) > 1:
                continue
            times[name] = entry["real_time"], entry["time_unit"]
    return times


def instruction_counts(path):
    counts = {}
    with open(path) as handle:
        for line in handle:
            key, value = line.split()
            counts[key] = float(value)
    return counts


def shown_instructions(counts, name):
    if name not in counts:
        return ""
    text = f"{counts[name]:.0f}"
    if name + ":converter" in counts:
        text += f" ({counts[name + ':converter']:.0f})"
    return text


def main(arguments):
    counts = None
    if arguments[:1] == ["--instructions"]:
        counts = instruction_counts(arguments[1])
        arguments = arguments[2:]
    times = median_times(arguments)
    extra_head, extra_rule = ((" instructions/value | peer instructions/value |", "---:|---:|")
                              if counts is not None else ("", ""))
    print("| benchmark | set | fpsum | peer | peer time | ratio |" + extra_head)
    print("|---|---|---:|---|---:|---:|" + extra_rule)
    for name, (ours, unit) in times.items():
        parts = name.split("/")
        if len(parts) != 3 or parts[2] != "fpsum":
            continue
        for other, (theirs, other_unit) in times.items():
            other_parts = other.split("/")
            if other_parts[:2] == parts[:2] and other_parts[2] != "fpsum" and len(other_parts) == 3:
                ratio = ours / theirs
                shown = f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.3f}"
                extra = (f" {shown_instructions(counts, name)} | {shown_instructions(counts, other)} |"
                         if counts is not None else "")
                print(f"| {parts[0]} | {parts[1]} | {ours:.1f} {unit} | {other_parts[2]} "
                      f"| {theirs:.1f} {other_unit} | {shown} |{extra}")


if __name__ == "__main__":
    main(sys.argv[1:])
