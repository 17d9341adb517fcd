#!/usr/bin/env python3
"""Our harness against the thread-per-case floor, in pairs: each round runs one
suite of trivial cases in ours and the floor program with the same number of
cases, back to back in alternating order, so that both see the same load. The
ratio of each pair is taken, and the table gives the median ratio with its
quartiles, of wall time and of CPU time (user + system). The medians of the
wall ratio in each fifth of the rounds, run one after another, show how far
the machine drifted while they ran.

Usage: floor_pairs.py BUILD_DIR ROUNDS [SIZE[:ROUNDS]...]   (default sizes: 43 1000 10000)

A size may carry its own number of rounds (10000:63), since long runs need
fewer pairs for a steady median than short ones.

At each size ours is the generated suite of trivial cases declared with the
case macros, so that both sides run the same (empty) work per case. With 43
among the sizes, a further row pairs `cli_parse` itself (the suite's 43 cases,
which parse command lines and check what they got) with the floor's 43 empty
cases: the harness plus the suite's own work against bare threads.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import run_once  # noqa: E402

build = sys.argv[1]
rounds = int(sys.argv[2])
given = [word.split(":") for word in sys.argv[3:]] or [["43"], ["1000"], ["10000"]]
sizes = [int(word[0]) for word in given]
rounds_of = {int(word[0]): int(word[1]) if len(word) > 1 else rounds for word in given}
peers = os.path.join(build, "bench", "peers")


rows = [(f"{size:,}", [os.path.join(peers, f"trivial_ours_{size}")], size) for size in sizes]
if 43 in sizes:
    suite = [os.path.join(build, "cli_parse", "cli_parse")]
    rows.insert(sizes.index(43) + 1, ("43, `cli_parse`", suite, 43))


def quartiles(values):
    low, middle, high = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return low, middle, high


print("| cases | rounds | ours wall (median) | floor wall (median) | ours / floor, wall: median (quartiles) "
      "| wall: medians of each fifth of the rounds, lowest to highest | ours / floor, CPU: median (quartiles) |")
print("|---|---|---|---|---|---|---|")
for row_name, program, size in rows:
    programs = {"ours": program, "floor": [os.path.join(peers, "thread_per_case"), str(size)]}
    if not os.path.exists(programs["ours"][0]):
        continue
    walls = {label: [] for label in programs}
    cpus = {label: [] for label in programs}
    for round_number in range(rounds_of[size]):
        order = ["ours", "floor"] if round_number % 2 == 0 else ["floor", "ours"]
        for label in order:
            wall, cpu = run_once(programs[label])
            walls[label].append(wall)
            cpus[label].append(cpu)
    wall_ratios = [o / f for o, f in zip(walls["ours"], walls["floor"])]
    wall_ratio = quartiles(wall_ratios)
    cpu_ratio = quartiles([o / f for o, f in zip(cpus["ours"], cpus["floor"])])
    fifths = sorted(statistics.median(wall_ratios[part * len(wall_ratios) // 5:(part + 1) * len(wall_ratios) // 5])
                    for part in range(5)) if len(wall_ratios) >= 5 else wall_ratios
    print(f"| {row_name} | {rounds_of[size]} | {statistics.median(walls['ours']) * 1000:.1f} ms | "
          f"{statistics.median(walls['floor']) * 1000:.1f} ms | "
          f"{wall_ratio[1]:.3f}x ({wall_ratio[0]:.3f} to {wall_ratio[2]:.3f}) | "
          f"{fifths[0]:.3f} to {fifths[-1]:.3f} | "
          f"{cpu_ratio[1]:.3f}x ({cpu_ratio[0]:.3f} to {cpu_ratio[2]:.3f}) |", flush=True)
print()
