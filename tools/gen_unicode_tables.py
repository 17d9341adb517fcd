#!/usr/bin/env python3
"""Writes cli/render/unicode_tables.cpp: the code point ranges that the string
rendering of command values needs to decide which characters it escapes.

Two sets, each as sorted, disjoint, inclusive ranges:

  grapheme extend  general categories Mn and Me, plus Other_Grapheme_Extend
                   (listed below by hand, since unicodedata does not expose it)
                   and U+200C ZERO WIDTH NON-JOINER.
  not printable    general categories Cc, Cf, Cs, Co and Cn, plus U+2028 and
                   U+2029 (line and paragraph separators).

The tables follow the Unicode version of the running Python's unicodedata; the
generated file records it. Usage:

  python3 tools/gen_unicode_tables.py cli/render/unicode_tables.cpp
"""

import sys
import unicodedata

# Other_Grapheme_Extend from PropList.txt (unchanged from Unicode 13 to 15.1).
OTHER_GRAPHEME_EXTEND = [
    (0x09BE, 0x09BE), (0x09D7, 0x09D7), (0x0B3E, 0x0B3E), (0x0B57, 0x0B57),
    (0x0BBE, 0x0BBE), (0x0BD7, 0x0BD7), (0x0CC2, 0x0CC2), (0x0CD5, 0x0CD6),
    (0x0D3E, 0x0D3E), (0x0D57, 0x0D57), (0x0DCF, 0x0DCF), (0x0DDF, 0x0DDF),
    (0x1B35, 0x1B35), (0x200C, 0x200C), (0x302E, 0x302F), (0xFF9E, 0xFF9F),
    (0x1133E, 0x1133E), (0x11357, 0x11357), (0x114B0, 0x114B0), (0x114BD, 0x114BD),
    (0x115AF, 0x115AF), (0x11930, 0x11930), (0x1D165, 0x1D165), (0x1D16E, 0x1D172),
    (0xE0020, 0xE007F),
]

LAST_CODE_POINT = 0x10FFFF


def category(cp):
    return unicodedata.category(chr(cp))


def ranges_of(predicate):
    """The inclusive ranges of the code points for which predicate holds."""
    ranges = []
    start = None
    for cp in range(LAST_CODE_POINT + 1):
        if predicate(cp):
            if start is None:
                start = cp
        elif start is not None:
            ranges.append((start, cp - 1))
            start = None
    if start is not None:
        ranges.append((start, LAST_CODE_POINT))
    return ranges


def main():
    other_extend = set()
    for first, last in OTHER_GRAPHEME_EXTEND:
        for cp in range(first, last + 1):
            if category(cp) == "Cn":
                sys.exit(f"U+{cp:04X} is unassigned in Unicode {unicodedata.unidata_version}")
            other_extend.add(cp)
    other_extend.add(0x200C)

    extend = ranges_of(lambda cp: category(cp) in ("Mn", "Me") or cp in other_extend)
    not_printable = ranges_of(
        lambda cp: category(cp) in ("Cc", "Cf", "Cs", "Co", "Cn") or cp in (0x2028, 0x2029))

    out = open(sys.argv[1], "w", encoding="ascii", newline="\n") if len(sys.argv) > 1 else sys.stdout
    version = unicodedata.unidata_version
    out.write(f"""\
// Code point ranges for the string rendering, generated from the Unicode
// Character Database {version} by tools/gen_unicode_tables.py; regenerate rather
// than edit.
#include "cli/render/unicode_tables.hpp"

namespace cli {{

namespace {{

""")
    write_table(out, "kGraphemeExtend", extend)
    write_table(out, "kNotPrintable", not_printable)
    out.write(f"""\
}}  // namespace

std::string_view unicode_version() {{ return "{version}"; }}

std::span<const CodePointRange> grapheme_extend_ranges() {{ return kGraphemeExtend; }}

std::span<const CodePointRange> not_printable_ranges() {{ return kNotPrintable; }}

}}  // namespace cli
""")


def write_table(out, name, ranges):
    out.write(f"constexpr CodePointRange {name}[] = {{\n")
    line = "   "
    for first, last in ranges:
        item = f" {{0x{first:x}, 0x{last:x}}},"
        if len(line) + len(item) > 100:
            out.write(line + "\n")
            line = "   "
        line += item
    out.write(line + "\n};\n\n")


if __name__ == "__main__":
    main()
