#!/usr/bin/env python3
"""Our harness against the thread-per-case floor, in rounds: each round runs
one suite of trivial cases in ours, with cases in worker processes and in the
harness's own process, and the floor program with the same number of cases,
one after another in an order that turns each round, so that all three see
the same load. The ratio of each round is taken, and the table gives the
median ratio with its quartiles, of wall time and of CPU time (user + system,
the workers' included). The medians of the wall ratio in each fifth of the
rounds, run one after another, show how far the machine drifted while they
ran.

Usage: floor_pairs.py BUILD_DIR ROUNDS [SIZE[:ROUNDS]...]   (default sizes: 43 1000 10000)

A size may carry its own number of rounds (10000:63), since long runs need
fewer rounds for a steady median than short ones.

At each size ours is the generated suite of trivial cases declared with the
case macros, so that every side runs the same (empty) work per case. With 43
among the sizes, a further row runs `cli_parse` itself (the suite's 43 cases,
which parse command lines and check what they got) in both of our modes, with
the floor's 43 empty cases: the harness plus the suite's own work against bare
threads, and worker processes against the harness's own process.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import in_process, run_once, workers  # noqa: E402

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


def ratio_text(values):
    low, middle, high = quartiles(values)
    return f"{middle:.3f}x ({low:.3f} to {high:.3f})"


def fifths_text(values):
    if len(values) < 5:
        return "-"
    fifths = sorted(statistics.median(values[part * len(values) // 5:(part + 1) * len(values) // 5])
                    for part in range(5))
    return f"{fifths[0]:.3f} to {fifths[-1]:.3f}"


print("| cases | rounds | workers / in-process / floor, wall (medians) "
      "| workers / floor, wall: median (quartiles) | fifths | in-process / floor, wall | fifths "
      "| workers / in-process, wall | workers / floor, CPU |")
print("|---|---|---|---|---|---|---|---|---|")
for row_name, program, size in rows:
    if not os.path.exists(program[0]):
        continue
    runs = {"workers": workers(program), "in-process": in_process(program),
            "floor": ([os.path.join(peers, "thread_per_case"), str(size)], None)}
    labels = list(runs)
    walls = {label: [] for label in labels}
    cpus = {label: [] for label in labels}
    for round_number in range(rounds_of[size]):
        shift = round_number % len(labels)
        for label in labels[shift:] + labels[:shift]:
            argv, env = runs[label]
            wall, cpu = run_once(argv, env)
            walls[label].append(wall)
            cpus[label].append(cpu)

    def ratios(kind, top, bottom):
        return [a / b for a, b in zip(kind[top], kind[bottom])]

    medians = " / ".join(f"{statistics.median(walls[label]) * 1000:.1f}" for label in labels)
    print(f"| {row_name} | {rounds_of[size]} | {medians} ms | "
          f"{ratio_text(ratios(walls, 'workers', 'floor'))} | {fifths_text(ratios(walls, 'workers', 'floor'))} | "
          f"{ratio_text(ratios(walls, 'in-process', 'floor'))} | "
          f"{fifths_text(ratios(walls, 'in-process', 'floor'))} | "
          f"{ratio_text(ratios(walls, 'workers', 'in-process'))} | "
          f"{ratio_text(ratios(cpus, 'workers', 'floor'))} |", flush=True)
print()
