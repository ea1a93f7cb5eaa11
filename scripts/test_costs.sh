#!/usr/bin/env bash
# Where a test run's time went: scripts/test_costs.sh <build folder> [top N]
# [log].
#
# Reads CTest's own record of the last run (Testing/Temporary/LastTest.log,
# or the first pass scripts/test.sh keeps when it runs failed tests again)
# and the tests' properties (ctest --show-only=json-v1), and prints
# - the run: its wall time from start to end, and how many tests ran;
# - each label: its tests, their wall time added up, the processors CTest
#   holds for them (wall time times PROCESSORS: what the label costs a
#   -j run) and the processor time they used;
# - the N slowest tests (30 unless given): wall time, the processors CTest
#   holds for each, the processor time it used (the test binary's own
#   report, "[ CPU ]", of itself and every process it started) and the mean
#   number of processors that makes over its wall time.
# A test whose mean stays well under its PROCESSORS holds more of a -j run
# than it uses; one above it takes processors CTest gave to other tests.
set -u
build=${1:?usage: scripts/test_costs.sh <build folder> [top N] [log]}
top=${2:-30}
dir="$build/Testing/Temporary"
log=${3:-}
if [ -z "$log" ]; then
  # The first pass of scripts/test.sh when it is newer than the last log
  # (which, after a second pass, holds only the tests run again).
  log="$dir/LastTest.log"
  [ -f "$dir/LastTestFirstPass.log" ] && [ "$dir/LastTestFirstPass.log" -nt "$log" ] && log="$dir/LastTestFirstPass.log"
  [ -f "$dir/LastTestFirstPass.log" ] && [ ! -f "$log" ] && log="$dir/LastTestFirstPass.log"
fi
[ -f "$log" ] || { echo "test_costs.sh: no test log at $log (run the tests first)" >&2; exit 1; }
props=$(mktemp)
trap 'rm -f "$props"' EXIT
ctest --test-dir "$build" --show-only=json-v1 >"$props" || { echo "test_costs.sh: ctest cannot list $build" >&2; exit 1; }

python3 - "$log" "$props" "$top" <<'EOF'
import json, re, sys

log, props, top = sys.argv[1], sys.argv[2], int(sys.argv[3])

weights, labels = {}, {}
for t in json.load(open(props)).get("tests", []):
    p = {q["name"]: q["value"] for q in t.get("properties", [])}
    weights[t["name"]] = int(p.get("PROCESSORS", 1))
    labels[t["name"]] = p.get("LABELS", []) or ["(none)"]

tests = []  # (name, wall, cpu or None, passed)
name = cpu = None
start = end = None
with open(log, errors="replace") as f:
    for line in f:
        m = re.match(r'\d+/\d+ Test: (.+)$', line)
        if m:
            name, cpu = m.group(1).strip(), None
            continue
        m = re.match(r'\[ CPU      \] ([0-9.]+) s of processor time', line)
        if m and name:
            cpu = float(m.group(1))
            continue
        m = re.match(r'Test time = +([0-9.]+) sec', line)
        if m and name:
            tests.append([name, float(m.group(1)), cpu, None])
            continue
        if name and tests and tests[-1][0] == name and tests[-1][3] is None:
            if line.startswith("Test Passed") or line.startswith("Test Failed") or line.startswith("Test Not Run"):
                tests[-1][3] = line.startswith("Test Passed")
        m = re.match(r'(Start|End) testing: (.+)$', line)
        if m:
            if m.group(1) == "Start":
                start = m.group(2).strip()
            else:
                end = m.group(2).strip()

if not tests:
    print(f"test_costs.sh: {log} records no test")
    sys.exit(1)

wall_sum = sum(t[1] for t in tests)
print(f"{log}: {len(tests)} tests, {sum(1 for t in tests if t[3] is False)} failed;"
      f" started {start or '?'}, ended {end or '?'}")
print(f"every test's wall time added up: {wall_sum:.0f} s; times PROCESSORS:"
      f" {sum(t[1] * weights.get(t[0], 1) for t in tests):.0f} s·proc;"
      f" processor time reported: {sum(t[2] or 0 for t in tests):.0f} s"
      f" ({sum(1 for t in tests if t[2] is None)} tests report none)")
print()

per = {}
for n, wall, c, _ in tests:
    for l in labels.get(n, ["(none)"]):
        e = per.setdefault(l, [0, 0.0, 0.0, 0.0])
        e[0] += 1
        e[1] += wall
        e[2] += wall * weights.get(n, 1)
        e[3] += c or 0
print(f"{'label':<14}{'tests':>7}{'wall s':>10}{'s·proc':>10}{'cpu s':>10}")
for l, e in sorted(per.items(), key=lambda kv: -kv[1][2]):
    print(f"{l:<14}{e[0]:>7}{e[1]:>10.0f}{e[2]:>10.0f}{e[3]:>10.0f}")
print("(a test counts once under each of its labels)")
print()

print(f"the {min(top, len(tests))} slowest tests:")
print(f"{'wall s':>8}{'proc':>6}{'cpu s':>8}{'cpu/wall':>10}  test [labels]")
for n, wall, c, ok in sorted(tests, key=lambda t: -t[1])[:top]:
    cs = f"{c:8.1f}" if c is not None else f"{'-':>8}"
    ratio = f"{c / wall:10.2f}" if c is not None and wall > 0 else f"{'-':>10}"
    mark = "" if ok is not False else "  FAILED"
    print(f"{wall:8.1f}{weights.get(n, 1):>6}{cs}{ratio}  {n} [{';'.join(labels.get(n, []))}]{mark}")
EOF
