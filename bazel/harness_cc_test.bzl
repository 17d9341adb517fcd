"""Declaring a test executable on the zarn-cli harness.

    load("@zarn_cli//bazel:harness_cc_test.bzl", "harness_cc_test")

    harness_cc_test(
        name = "parser_test",
        srcs = ["parser_test.cpp"],   # cases declared with HARNESS_CASE
        shard_count = 4,
    )
"""

load("@rules_cc//cc:defs.bzl", "cc_test")

# The libraries and their headers are C++20; Bazel's default toolchain asks
# for an older standard, and a later -std wins.
CXX20_COPTS = ["-std=c++20"]

# Executables that run cases export their symbols, so that the backtraces in
# failure notices name functions instead of bare addresses.
HARNESS_LINKOPTS = ["-rdynamic"]

def harness_cc_test(name, srcs, deps = [], copts = [], linkopts = [], shard_count = None, **kwargs):
    """A cc_test whose cases are declared with the case macros, on the ready-made main.

    The harness reads Bazel's sharding settings itself: with shard_count = N
    each of the N shards runs its share of the cases, and each shard's
    test.xml lists the cases it ran.

    Args:
      name: the test's name.
      srcs: the files declaring the cases (and whatever else the test compiles).
      deps: further libraries; the harness and its main come with the macro.
      copts: further compiler options, after -std=c++20.
      linkopts: further linker options.
      shard_count: how many shards Bazel splits the cases into.
      **kwargs: anything else cc_test takes (size, tags, data, ...).
    """
    cc_test(
        name = name,
        srcs = srcs,
        deps = deps + [Label("//:harness_main")],
        copts = CXX20_COPTS + copts,
        linkopts = HARNESS_LINKOPTS + linkopts,
        shard_count = shard_count,
        **kwargs
    )
