#!/usr/bin/env bash
# Writes the committed seed of the tests' costs, tests/costs.txt, from the
# output of a whole run: scripts/refresh_test_costs.sh [<build folder> | <ctest
# output>] (the build folder's Testing/Temporary/test.sh.log, which
# scripts/test.sh keeps, unless a file is named).
#
# CTest starts the tests it knows to be long first, from what it recorded of
# earlier runs (Testing/Temporary/CTestCostData.txt). A fresh build has no
# record, so it would run them in the order they were declared and leave the
# longest window tests for the end, where they run with nothing beside them;
# scripts/test.sh gives such a build this seed instead. It is in CTest's own
# format: "<test> <runs> <seconds>" a line, then "---" (before which CTest
# lists the tests that failed: none here). Only the first pass of the run is
# read (not its retry), and only tests that passed; a parameterised case
# is named without GoogleTest's "  # GetParam() = ..." (as cmake/Package.cmake
# has it discovered: CTest reads a name up to its first space). Refresh it
# when the suite's long tests change.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
from=${1:-build}
[ -d "$from" ] && from="$from/Testing/Temporary/test.sh.log"
[ -f "$from" ] || { echo "refresh_test_costs.sh: no run's output at $from (scripts/test.sh keeps it)" >&2; exit 1; }
out="$here/tests/costs.txt"
# "  12/2671 Test #1416: Suite.Name ......   Passed   24.05 sec"
sed '/^test.sh: .* failed; running them once more$/q' "$from" |
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+)(  # [^.]*)? [.]* +Passed +([0-9.]+) sec$/\1 1 \3/p' |
  LC_ALL=C sort -u -k1,1 >"$out.new"
n=$(wc -l <"$out.new")
[ "$n" -gt 0 ] || { rm -f "$out.new"; echo "refresh_test_costs.sh: no passed test in $from" >&2; exit 1; }
echo "---" >>"$out.new"
mv "$out.new" "$out"
echo "refresh_test_costs.sh: $n tests' costs written to $out"
