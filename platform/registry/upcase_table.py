#!/usr/bin/env python3
# Writes upcase_table.cpp. Run once; the table must stay fixed (see the file's comment).
import os
import unicodedata

m = {}
for c in range(0x10000):
    if 0xD800 <= c <= 0xDFFF: continue
    u = chr(c).upper()
    if len(u) == 1 and ord(u) != c and ord(u) < 0x10000:
        m[c] = ord(u) - c
# Build runs: (first, last, stride, delta)
items = sorted(m.items())
runs = []
i = 0
while i < len(items):
    c, d = items[i]
    # try stride 1
    j = i
    while j + 1 < len(items) and items[j+1][0] == items[j][0] + 1 and items[j+1][1] == d: j += 1
    k = i
    while k + 1 < len(items) and items[k+1][0] == items[k][0] + 2 and items[k+1][1] == d: k += 1
    if k > j:
        runs.append((c, items[k][0], 2, d)); i = k + 1
    else:
        runs.append((c, items[j][0], 1, d)); i = j + 1

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'upcase_table.cpp'), 'w') as f:
    f.write('''// Fixed upper-case mapping of UTF-16 code units for key and value names.
// Generated once from the Unicode %s simple upper-case mappings (BMP, one unit to one unit).
// It must never follow a library's tables: the folded names are stored in the database, and a
// mapping that changed under an existing file would make its keys unreachable.
#include "platform/registry/upcase_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tandrel::platform {
namespace {

struct UpcaseRun {
    char16_t first;
    char16_t last;
    std::uint8_t stride;  // 1: every unit of the run maps; 2: every other unit, from `first`
    std::int32_t delta;
};

// clang-format off
constexpr std::array<UpcaseRun, %d> kRuns{{
''' % (unicodedata.unidata_version, len(runs)))
    for (a, b, s, d) in runs:
        f.write('    {0x%04X, 0x%04X, %d, %d},\n' % (a, b, s, d))
    f.write('''}};
// clang-format on

}  // namespace

char16_t UpcaseUnit(char16_t unit) {
    auto it = std::upper_bound(kRuns.begin(), kRuns.end(), unit,
                               [](char16_t u, const UpcaseRun& r) { return u < r.first; });
    if (it == kRuns.begin()) return unit;
    const UpcaseRun& run = *(it - 1);
    if (unit > run.last || (unit - run.first) % run.stride != 0) return unit;
    return static_cast<char16_t>(static_cast<std::int32_t>(unit) + run.delta);
}

}  // namespace tandrel::platform
''')
