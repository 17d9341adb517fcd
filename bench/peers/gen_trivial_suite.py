#!/usr/bin/env python3
"""Writes a suite of N cases for one framework, split over PARTS translation
units so that a large suite compiles on several cores and no one file grows
slow to compile.

Usage: gen_trivial_suite.py {ours|gtest|catch2|doctest|floor} N PARTS OUT_DIR [BODY]

Writes OUT_DIR/part_0.cpp .. part_<PARTS-1>.cpp. BODY says what each case does:

  trivial     (the default) compares a number with itself through a volatile,
              one check, so that what is measured is the framework's cost per
              case, not the case's;
  two-checks  two such checks;
  work        the computation of case_work.hpp (about 0.6 ms), and one check
              of its result.

Each framework's side is written as its users write it: ours with the case
macros and the ready-made main, GoogleTest with TEST and gtest_main, Catch2 and
doctest with TEST_CASE and the main their header provides in one of the files.
`floor` is the same bodies as plain functions with plain `if` checks, in a
table that thread_per_case.hpp runs one thread per case, two at once: the
floor for a harness that starts a thread per case, with the same code to load.
"""
import os
import sys

framework, count, parts, out_dir = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
body = sys.argv[5] if len(sys.argv) > 5 else "trivial"
seed = ["namespace {", "volatile int seed = 0;", "}  // namespace"]


def conditions(i):
    """The conditions the case with number i checks, as C++ expressions."""
    if body == "trivial":
        return [f"seed + {i} == {i}"]
    if body == "two-checks":
        return [f"seed + {i} == {i}", f"seed + {i} != {i + 1}"]
    if body == "work":
        return [f"peers::case_work({i}) != 0"]
    sys.exit(f"unknown body {body}")


def includes():
    return ['#include "bench/peers/case_work.hpp"'] if body == "work" else []


def part_lines(part, first, last):
    """The lines of one translation unit holding cases [first, last)."""
    cases = range(first, last)
    if framework == "ours":
        return (includes() + ['#include "zarn/harness/case.hpp"', '#include "zarn/harness/check.hpp"'] + seed +
                [f"HARNESS_CASE(case_{i:05}) {{ " + " ".join(f"HARNESS_CHECK({c});" for c in conditions(i)) + " }"
                 for i in cases])
    if framework == "floor":
        lines = includes() + ["#include <cstdio>", "#include <cstdlib>"]
        if part == 0:
            lines.append('#include "bench/peers/thread_per_case.hpp"')
        # Each part exports its table; part 0 holds the main that runs them all.
        lines += [f"extern void (*const part_{p}_cases[])();" for p in range(parts)]
        lines += ["namespace {", "volatile int seed = 0;",
                  "[[noreturn, gnu::noinline, gnu::cold]] void check_failed(const char* what) {",
                  '  std::fprintf(stderr, "check failed: %s\\n", what);',
                  "  std::abort();",
                  "}"]
        for i in cases:
            checks = " ".join(f'if (!({c})) check_failed("part_{part}.cpp:{i}: {c}");' for c in conditions(i))
            lines.append(f"void case_{i:05}() {{ {checks} }}")
        lines.append("}  // namespace")
        lines.append(f"void (*const part_{part}_cases[])() = {{" + ", ".join(f"case_{i:05}" for i in cases) + "};")
        if part == 0:
            sizes = [count * (p + 1) // parts - count * p // parts for p in range(parts)]
            lines += ["int main() {",
                      "  struct Part { void (*const* cases)(); int size; };",
                      "  const Part parts[] = {" + ", ".join(f"{{part_{p}_cases, {s}}}" for p, s in enumerate(sizes)) + "};",
                      f"  static void (*table[{count}])();",
                      "  int next = 0;",
                      "  for (const Part& part : parts) for (int i = 0; i < part.size; ++i) table[next++] = part.cases[i];",
                      f"  return peers::run_thread_per_case({count}, 2, [](int i) {{ table[i](); }});",
                      "}"]
        return lines
    if body != "trivial":
        sys.exit(f"the {framework} suites are trivial only")
    if framework == "gtest":
        return (["#include <gtest/gtest.h>"] + seed +
                [f"TEST(Trivial, case_{i:05}) {{ EXPECT_EQ(seed + {i}, {i}); }}" for i in cases])
    if framework == "catch2":
        main = ["#define CATCH_CONFIG_MAIN"] if part == 0 else []
        return (main + ["#include <catch2/catch.hpp>"] + seed +
                [f'TEST_CASE("case_{i:05}") {{ CHECK(seed + {i} == {i}); }}' for i in cases])
    if framework == "doctest":
        main = ["#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN"] if part == 0 else []
        return (main + ["#include <doctest/doctest.h>"] + seed +
                [f'TEST_CASE("case_{i:05}") {{ CHECK_EQ(seed + {i}, {i}); }}' for i in cases])
    sys.exit(f"unknown framework {framework}")


os.makedirs(out_dir, exist_ok=True)
for part in range(parts):
    first, last = count * part // parts, count * (part + 1) // parts
    header = (f"// Cases {first} to {last - 1} of {count} {body} cases for {framework}; "
              "generated by gen_trivial_suite.py.")
    path = os.path.join(out_dir, f"part_{part}.cpp")
    text = "\n".join([header] + part_lines(part, first, last)) + "\n"
    # Unchanged files keep their time, so that regenerating rebuilds nothing.
    if os.path.exists(path) and open(path).read() == text:
        continue
    with open(path, "w") as out:
        out.write(text)
