#!/usr/bin/env python3
"""Turns the JSON of one peers_parse_bench run (repetitions with aggregates)
into the Markdown table of bench/peers/run: per argument vector, the median CPU
time and heap allocations of each side, and how much faster ours is.

Usage: peers_parse_bench --benchmark_format=json ... | parse_table.py
"""
import json
import sys

rows = {}
order = {}  # vector: where its benchmarks were declared, for a steady row order
for benchmark in json.load(sys.stdin)["benchmarks"]:
    if benchmark.get("aggregate_name") != "median":
        continue
    kind, vector = benchmark["run_name"].split("/", 1)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[benchmark["time_unit"]]
    rows.setdefault(vector, {})[kind] = (benchmark["cpu_time"] * scale, benchmark["allocs/parse"])
    place = (benchmark.get("family_index", 0), benchmark.get("per_family_instance_index", 0))
    order[vector] = min(order.get(vector, place), place)


def cell(times, kind):
    nanoseconds, allocations = times[kind]
    # Counts are means over the iterations; the odd allocation of the
    # benchmark's own bookkeeping shows as a small fraction.
    count = f"{allocations:,.2f}".rstrip("0").rstrip(".")
    return f"{nanoseconds:,.0f} ns, {count} allocs"


print("| argument vector | parse_cli | CLI11, fresh tree | CLI11, tree built once "
      "| ours faster than fresh / built once |")
print("|---|---|---|---|---|")
for vector in sorted(rows, key=order.get):
    times = rows[vector]
    ours = times["ours"][0]
    print(f"| {vector} | {cell(times, 'ours')} | {cell(times, 'cli11_fresh_tree')} | "
          f"{cell(times, 'cli11_built_once')} | {times['cli11_fresh_tree'][0] / ours:.0f}x / "
          f"{times['cli11_built_once'][0] / ours:.1f}x |")
