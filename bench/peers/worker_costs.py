#!/usr/bin/env python3
"""What running cases in worker processes costs, beyond the trivial suites of
floor_pairs.py; prints Markdown tables.

Usage: worker_costs.py BUILD_DIR [ROUNDS] [PART...]
  PART: crash, work, ctest, memory (default: all of them)

  crash   a case that crashes against one that fails, each among 42 passing
          cases, in worker processes (bench/peers/ending_cases.cpp): the
          difference of the medians is what replacing the dead worker costs;
  work    400 cases of about 0.6 ms of computation each (case_work.hpp) at 1
          and 2 at once, in worker processes, in the harness's own process
          and on the thread-per-case floor: wall time, and from `perf stat`
          (when it is there) task-clock and CPU migrations, the workers'
          included;
  ctest   cli_parse's 43 cases, one process per case under `ctest -j2`,
          against one run in worker processes and in the harness's own;
  memory  10,000 cases of two checks each in worker processes: the peak
          resident memory of the coordinator and of each worker, and the
          largest sum of the proportional set sizes of the whole tree, sampled
          from /proc, against the peak of the same bodies as plain functions
          on the floor (and of the harness's own process).

Programs that are compared run in rounds, in an order that turns each round,
and the figures are medians; ratios are medians of each round's ratio.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import in_process, peak_kib, run_once, workers  # noqa: E402

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
parts = sys.argv[3:] or ["crash", "work", "ctest", "memory"]
peers = os.path.join(build, "bench", "peers")


def peer(name):
    return os.path.join(peers, name)


def in_rounds(runs, count, status=None):
    """{label: [(wall, cpu), ...]} over `count` rounds of every run in `runs`
    ({label: (argv, env)}), the order turning each round."""
    labels = list(runs)
    got = {label: [] for label in labels}
    for round_number in range(count):
        shift = round_number % len(labels)
        for label in labels[shift:] + labels[:shift]:
            argv, env = runs[label]
            got[label].append(run_once(argv, env, status=(status or {}).get(label, 0)))
    return got


def median_ms(samples):
    return statistics.median(wall for wall, _ in samples) * 1000


def ratio(top, bottom):
    values = [a[0] / b[0] for a, b in zip(top, bottom)]
    low, middle, high = statistics.quantiles(values, n=4)
    return f"{middle:.3f}x ({low:.3f} to {high:.3f})"


def crash():
    program = [peer("ending_cases")]
    runs = {"crashes": workers(program + ["--skip", "ends_by_failure"]),
            "fails": workers(program + ["--skip", "ends_by_crash"])}
    got = in_rounds(runs, rounds * 3, status={"crashes": 101, "fails": 101})
    difference = statistics.median(a[0] - b[0] for a, b in zip(got["crashes"], got["fails"])) * 1000
    print("| 43 cases in worker processes, one of which | wall (median) |")
    print("|---|---|")
    print(f"| crashes (SIGSEGV) | {median_ms(got['crashes']):.1f} ms |")
    print(f"| fails | {median_ms(got['fails']):.1f} ms |")
    print(f"| difference, median of the rounds' differences | {difference:.2f} ms |")
    print()


def perf_counts(argv, env):
    """(task-clock ms, CPU migrations, context switches) of one run, or None
    without a working `perf`."""
    if shutil.which("perf") is None:
        return None
    done = subprocess.run(["perf", "stat", "-x,", "-e", "task-clock,cpu-migrations,context-switches", "--", *argv],
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    counts = {}
    for line in done.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2:
            try:
                counts[fields[2]] = float(fields[0])
            except ValueError:
                return None
    if not {"task-clock", "cpu-migrations", "context-switches"} <= counts.keys():
        return None
    return counts["task-clock"], counts["cpu-migrations"], counts["context-switches"]


def work():
    program = [peer("work_ours_400")]
    print("| 400 cases of 0.6 ms | wall (median) | vs floor, wall: median (quartiles) | task-clock | migrations "
          "| context switches |")
    print("|---|---|---|---|---|---|")
    for threads in (1, 2):
        runs = {"workers": workers(program + ["--test-threads", str(threads)]),
                "in-process": in_process(program + ["--test-threads", str(threads)]),
                "floor": ([peer("thread_per_case"), "400", str(threads), "work"], None)}
        got = in_rounds(runs, rounds)
        counted = {label: [perf_counts(*runs[label]) for _ in range(max(3, rounds // 3))] for label in runs}
        for label in runs:
            samples = [c for c in counted[label] if c is not None]
            if samples:
                clock = f"{statistics.median(c[0] for c in samples):.0f} ms"
                moves = f"{statistics.median(c[1] for c in samples):.0f}"
                switches = f"{statistics.median(c[2] for c in samples):.0f}"
            else:
                clock = moves = switches = "no perf"
            against = "1" if label == "floor" else ratio(got[label], got["floor"])
            print(f"| {label}, {threads} at once | {median_ms(got[label]):.1f} ms | {against} | {clock} | {moves} "
                  f"| {switches} |", flush=True)
    print()


def ctest():
    suite = [os.path.join(build, "cli_parse", "cli_parse")]
    runs = {"ctest -j2": (["ctest", "--test-dir", os.path.join(build, "cli_parse"), "-j2"], None),
            "workers": workers(suite), "in-process": in_process(suite)}
    got = in_rounds(runs, max(5, rounds // 3))
    print("| cli_parse's 43 cases | wall (median) | vs in-process |")
    print("|---|---|---|")
    for label in runs:
        print(f"| {label} | {median_ms(got[label]):.1f} ms | {ratio(got[label], got['in-process'])} |")
    print()


def children_of(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listing:
            return [int(word) for word in listing.read().split()]
    except OSError:
        return []


def status_kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def sampled_tree(argv, env):
    """Samples a run's process tree until it ends: (coordinator's peak KiB,
    [each worker's peak KiB], the largest PSS sum in KiB, samples)."""
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peaks = {}
    largest_sum = 0
    samples = 0
    while child.poll() is None:
        tree = [child.pid] + children_of(child.pid)
        total = 0
        for pid in tree:
            pss = pss_kib(pid)
            peak = status_kib(pid, "VmHWM")
            if pss is not None:
                total += pss
            if peak is not None:
                peaks[pid] = max(peaks.get(pid, 0), peak)
        largest_sum = max(largest_sum, total)
        samples += 1
        time.sleep(0.002)
    coordinator = peaks.pop(child.pid, 0)
    return coordinator, sorted(peaks.values()), largest_sum, samples


def memory():
    program = [peer("memory_ours_10000")]
    floor = [peer("memory_floor_10000")]
    trees = [sampled_tree(*workers(program)) for _ in range(max(3, rounds // 3))]
    floor_peak = statistics.median(peak_kib(floor) for _ in range(3))
    own_peak = statistics.median(peak_kib(in_process(program)[0]) for _ in range(3))
    coordinator = statistics.median(t[0] for t in trees)
    worker_peaks = [peak for t in trees for peak in t[1]]
    pss = statistics.median(t[2] for t in trees)
    mib = lambda kib: f"{kib / 1024:.1f} MiB"  # noqa: E731
    print("| 10,000 cases of two checks | peak | vs the floor's peak |")
    print("|---|---|---|")
    print(f"| floor (the same bodies as plain functions, a thread per case) | {mib(floor_peak)} | 1 |")
    print(f"| ours in its own process | {mib(own_peak)} | {own_peak / floor_peak:.2f}x |")
    print(f"| ours in worker processes: the coordinator | {mib(coordinator)} | {coordinator / floor_peak:.2f}x |")
    print(f"| each worker (lowest to highest of {len(worker_peaks)}) | {mib(min(worker_peaks))} to "
          f"{mib(max(worker_peaks))} | |")
    print(f"| the whole tree's PSS, largest sum sampled (median of {len(trees)} runs, "
          f"{statistics.median(t[3] for t in trees):.0f} samples each) | {mib(pss)} | {pss / floor_peak:.2f}x |")
    print()


for part in parts:
    {"crash": crash, "work": work, "ctest": ctest, "memory": memory}[part]()
