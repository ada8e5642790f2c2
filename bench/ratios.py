#!/usr/bin/env python3
"""Pairs each `<what>/<set>/fpsum` benchmark with its peers `<what>/<set>/<peer>`
from Google Benchmark JSON files and prints a Markdown table of the times and
the ratio fpsum / peer (below 1 means fpsum is faster)."""
import json
import sys
from collections import OrderedDict


def median_times(paths):
    times = OrderedDict()
    for path in paths:
        with open(path) as handle:
            report = json.load(handle)
        for entry in report["benchmarks"]:
            # With repetitions, only the median aggregate counts.
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "iteration" and entry.get("repetitions", 1) > 1:
                continue
            times[name] = entry["real_time"], entry["time_unit"]
    return times


def main(paths):
    times = median_times(paths)
    print("| benchmark | set | fpsum | peer | peer time | ratio |")
    print("|---|---|---:|---|---:|---:|")
    for name, (ours, unit) in times.items():
        parts = name.split("/")
        if len(parts) != 3 or parts[2] != "fpsum":
            continue
        for other, (theirs, other_unit) in times.items():
            other_parts = other.split("/")
            if other_parts[:2] == parts[:2] and other_parts[2] != "fpsum" and len(other_parts) == 3:
                ratio = ours / theirs
                shown = f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.3f}"
                print(f"| {parts[0]} | {parts[1]} | {ours:.1f} {unit} | {other_parts[2]} "
                      f"| {theirs:.1f} {other_unit} | {shown} |")


if __name__ == "__main__":
    main(sys.argv[1:])
