#!/usr/bin/env python3
"""Two commands against each other in pairs run back to back, in an order
that alternates (A B, B A, ...), so that both see the same load: the median of
each side's wall time and the median ratio B / A with its quartiles, of wall
and of CPU time (user + system, of the processes each waited for included).
For choosing between two builds or two settings of one program on a machine
whose speed drifts.

Usage: paired.py ROUNDS 'COMMAND A' 'COMMAND B'
  Each command is split as a shell would split it; leading NAME=VALUE words
  are set in its environment. Both must exit with status 0.
"""
import os
import shlex
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import run_once  # noqa: E402


def parse(command):
    words = shlex.split(command)
    env = dict(os.environ)
    while words and "=" in words[0] and not words[0].startswith("="):
        name, value = words.pop(0).split("=", 1)
        env[name] = value
    return words, env


rounds = int(sys.argv[1])
sides = [parse(sys.argv[2]), parse(sys.argv[3])]
walls = [[], []]
cpus = [[], []]
for round_number in range(rounds):
    for side in ((0, 1) if round_number % 2 == 0 else (1, 0)):
        wall, cpu = run_once(*sides[side])
        walls[side].append(wall)
        cpus[side].append(cpu)


def spread(values):
    low, middle, high = statistics.quantiles(values, n=4)
    return f"{middle:.3f} ({low:.3f} to {high:.3f})"


print(f"A {statistics.median(walls[0]) * 1000:.2f} ms, B {statistics.median(walls[1]) * 1000:.2f} ms; "
      f"B / A wall {spread([b / a for a, b in zip(*walls)])}, CPU {spread([b / a for a, b in zip(*cpus)])}; "
      f"{rounds} pairs, load {os.getloadavg()[0]:.1f}")
