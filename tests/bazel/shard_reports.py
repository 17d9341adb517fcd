#!/usr/bin/env python3
"""Reads the test.xml of each shard of a Bazel test and checks what they say.

    shard_reports.py partition <testlogs folder of the target> <shards> <listing>
        the shards' reports together name every case of the listing (one name
        a line) exactly once, and no other; no case failed
    shard_reports.py failure <testlogs folder of the target> <shards> <case> <message>
        some shard's report names <case> as failed, with <message> in its
        failure; every other case passed

Prints one line saying how many shards ran and what they held; exits with 1
and says why when a check fails.
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def shard_reports(folder, shards):
    """The parsed test.xml of each shard, in shard order."""
    reports = []
    for index in range(1, shards + 1):
        path = pathlib.Path(folder) / f"shard_{index}_of_{shards}" / "test.xml"
        if not path.is_file():
            sys.exit(f"no report of shard {index} of {shards}: {path} is missing")
        reports.append(ElementTree.parse(path).getroot())
    extra = sorted(p.name for p in pathlib.Path(folder).glob("shard_*")
                   if p.name not in {f"shard_{i}_of_{shards}" for i in range(1, shards + 1)})
    if extra:
        sys.exit(f"reports of other shards than {shards}: {', '.join(extra)}")
    return reports


def cases_of(report):
    """(name, failure element or None) of each testcase element."""
    return [(case.get("name"), case.find("failure")) for case in report.iter("testcase")]


def partition(folder, shards, listing):
    expected = [line for line in pathlib.Path(listing).read_text().splitlines() if line]
    reports = shard_reports(folder, shards)
    seen = {}
    sizes = []
    for index, report in enumerate(reports, start=1):
        cases = cases_of(report)
        sizes.append(len(cases))
        for name, failure in cases:
            if failure is not None:
                sys.exit(f"shard {index}: {name} failed: {failure.get('message')}")
            seen.setdefault(name, []).append(index)
    twice = {name: where for name, where in seen.items() if len(where) > 1}
    if twice:
        sys.exit(f"cases run by more than one shard: {twice}")
    missing = sorted(set(expected) - set(seen))
    unknown = sorted(set(seen) - set(expected))
    if missing or unknown:
        sys.exit(f"cases no shard ran: {missing}; cases not in the listing: {unknown}")
    print(f"{shards} shards ran, holding {' + '.join(map(str, sizes))} = {sum(sizes)} cases: "
          f"each of the {len(expected)} listed cases exactly once")


def failure(folder, shards, case, message):
    reports = shard_reports(folder, shards)
    found = None
    for index, report in enumerate(reports, start=1):
        for name, failed in cases_of(report):
            if name == case:
                if failed is None:
                    sys.exit(f"shard {index} reports {case} without a failure")
                text = (failed.get("message") or "") + (failed.text or "")
                if message not in text:
                    sys.exit(f"shard {index}: the failure of {case} does not say {message!r}: {text!r}")
                found = index
            elif failed is not None:
                sys.exit(f"shard {index}: {name} failed too: {failed.get('message')}")
    if found is None:
        sys.exit(f"no shard reports {case}")
    print(f"{shards} shards ran; shard {found} reports {case} failed: {message}")


def main(argv):
    if len(argv) == 4 and argv[0] == "partition":
        partition(argv[1], int(argv[2]), argv[3])
    elif len(argv) == 5 and argv[0] == "failure":
        failure(argv[1], int(argv[2]), argv[3], argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
