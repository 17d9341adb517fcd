#!/usr/bin/env python3
"""Whole-process measurements for bench/peers/run; prints Markdown tables.

Usage: measure.py BUILD_DIR [RUNS]

Programs that are compared run interleaved (one run of each, in turn, RUNS
times), so that a burst of load on the machine hits all of them alike; the
figures are medians. Peak memory is the child's maximum resident set size.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import peak_kib, run_once  # noqa: E402

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
peers = os.path.join(build, "bench", "peers")


def interleaved(programs, count):
    """{label: (median wall seconds, peak KiB, median CPU seconds)} over `count`
    interleaved rounds."""
    times = {label: [] for label in programs}
    cpu = {label: [] for label in programs}
    labels = list(programs)
    for round_number in range(count):
        # Rotate the order so that no program always runs first.
        shift = round_number % len(labels)
        for label in labels[shift:] + labels[:shift]:
            wall, used = run_once(programs[label])
            times[label].append(wall)
            cpu[label].append(used)
    return {label: (statistics.median(times[label]), peak_kib(programs[label]), statistics.median(cpu[label]))
            for label in labels}


def exe(*parts):
    return os.path.join(build, *parts)


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


# --- Suites ----------------------------------------------------------------
# The suite's own 43 cases (ours: cli_parse), and generated suites of 43, 1,000
# and 10,000 trivial cases declared with each framework's case macros.
frameworks = {
    "ours": lambda n: [exe("bench", "peers", f"trivial_ours_{n}")],
    "GoogleTest": lambda n: [exe("bench", "peers", f"trivial_gtest_{n}")],
    "Catch2": lambda n: [exe("bench", "peers", f"trivial_catch2_{n}")],
    "doctest": lambda n: [exe("bench", "peers", f"trivial_doctest_{n}")],
    "thread-per-case floor": lambda n: [exe("bench", "peers", "thread_per_case"), str(n)],
}
suite43 = {
    "ours": [exe("cli_parse", "cli_parse")],
    "GoogleTest": [exe("bench", "peers", "suite43_gtest")],
    "Catch2": [exe("bench", "peers", "suite43_catch2")],
    "doctest": [exe("bench", "peers", "suite43_doctest")],
    "thread-per-case floor": [exe("bench", "peers", "thread_per_case"), "43"],
}
r43 = interleaved(suite43, runs * 3)
t43 = interleaved({k: f(43) for k, f in frameworks.items()}, runs * 3)
r1k = interleaved({k: f(1000) for k, f in frameworks.items()}, runs)
have_10k = all(os.path.exists(f(10000)[0]) for f in frameworks.values())
r10k = interleaved({k: f(10000) for k, f in frameworks.items()}, runs) if have_10k else None


def junit_cases(label):
    """Whether the JUnit report of the 1,000-case suite parses as XML and holds
    1,000 test cases."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "report.xml")
        env = None
        if label == "ours":
            env = dict(os.environ, HARNESS_UNSTABLE="1")
            with open(path, "w") as out:
                run_once(frameworks[label](1000) + ["-Z", "unstable-options", "--format", "junit"], env, out)
        elif label == "GoogleTest":
            run_once(frameworks[label](1000) + [f"--gtest_output=xml:{path}"])
        elif label == "Catch2":
            run_once(frameworks[label](1000) + ["--reporter", "junit", "--out", path])
        elif label == "doctest":
            run_once(frameworks[label](1000) + ["--reporters=junit", f"--out={path}"])
        else:
            return "none"
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError as error:
            return f"not XML: {error}"
        cases = len(root.findall(".//testcase"))
        return f"valid, {cases:,} cases" if cases == 1000 else f"WRONG: {cases:,} cases, not 1,000"


floor = "thread-per-case floor"
print("| suite | the suite's 43 cases | 43 trivial cases | 1,000 | 10,000 | per case (slope 1,000 to 10,000) | "
      "peak memory at 10,000 | vs floor: the suite's 43 / 43 / 1,000 / 10,000 | JUnit at 1,000 |")
print("|---|---|---|---|---|---|---|---|---|")
for label in frameworks:
    if r10k:
        slope = f"{(r10k[label][0] - r1k[label][0]) / 9000 * 1e6:.1f} µs"
        ten, peak = ms(r10k[label][0]), mib(r10k[label][1])
    else:
        slope = ten = peak = "not built"
    ratios = " / ".join(f"{r[label][0] / r[floor][0]:.2f}x" for r in (r43, t43, r1k, r10k) if r)
    print(f"| {label} | {ms(r43[label][0])} | {ms(t43[label][0])} | {ms(r1k[label][0])} | {ten} | "
          f"{slope} | {peak} | {ratios} | {junit_cases(label)} |")
print()

# --- zarn as a process -------------------------------------------------------
zarn = exe("zarn", "zarn")
if os.path.exists(zarn):
    processes = {
        "/bin/true": ["/bin/true"],
        "C++ hello world": [exe("bench", "peers", "hello")],
        "zarn send target from --deferred": [zarn, "send", "target", "from", "--deferred"],
        "zarn --help": [zarn, "--help"],
    }
    rp = interleaved(processes, runs * 30)
    hello = rp["C++ hello world"][0]
    hello_cpu = rp["C++ hello world"][2]
    print("| process | wall time | vs hello world | CPU time | vs hello world | peak memory |")
    print("|---|---|---|---|---|---|")
    for label, (wall, peak, used) in rp.items():
        print(f"| `{label}` | {wall * 1e6:.0f} µs | {wall / hello:.2f}x | {used * 1e6:.0f} µs | "
              f"{used / hello_cpu:.2f}x | {mib(peak)} |")
    print()

# --- Sizes -------------------------------------------------------------------
print("| stripped size | bytes |")
print("|---|---|")
for label, path in [("zarn", zarn), ("cli_parse", exe("cli_parse", "cli_parse")),
                    ("C++ hello world", exe("bench", "peers", "hello"))]:
    if not os.path.exists(path):
        continue
    with tempfile.TemporaryDirectory() as folder:
        stripped = os.path.join(folder, "stripped")
        subprocess.run(["strip", "-o", stripped, path], check=True)
        print(f"| {label} | {os.path.getsize(stripped):,} |")
print()
