"""Running a program once and reading what it cost, for the whole-process
measurements of bench/peers/run."""
import os
import subprocess
import sys
import time


def workers(argv):
    """(argv, env) running our harness's cases in worker processes."""
    return argv, dict(os.environ, HARNESS_IN_PROCESS="0")


def in_process(argv):
    """(argv, env) running our harness's cases in its own process."""
    return argv, dict(os.environ, HARNESS_IN_PROCESS="1")


def run_once(argv, env=None, stdout=subprocess.DEVNULL, status=0):
    """Wall seconds and CPU seconds (user + system, of the program and the
    processes it waited for) of one run; fails unless it ends with `status`."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.DEVNULL, env=env)
    _, ended, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(ended)
    if code != status:
        sys.exit(f"{' '.join(argv)} exited with {code}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_kib(argv):
    """Peak resident KiB of one run, measured by GNU time so that the memory of
    the measuring script does not count."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, check=True)
    return int(done.stderr.strip().splitlines()[-1])
