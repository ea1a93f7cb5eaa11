#!/usr/bin/env bash
# Where a test run's time went: scripts/test_costs.sh <build folder> [top N]
# [record].
#
# Reads CTest's own record of a run, the JUnit file scripts/test.sh has it
# write (<build>/Testing/Temporary/LastRun.xml unless another is named:
# every test's wall time, status and output), and the tests' properties
# (ctest --show-only=json-v1), and prints
# - the run: its tests, and every test's time added up;
# - each label: its tests, their wall time added up, the processors CTest
#   holds for them (wall time times PROCESSORS: what the label costs a -j
#   run) and the processor time they used;
# - the N slowest tests (30 unless given): wall time, the processors CTest
#   holds for each, the processor time it used (the test binary's own
#   report, "[ CPU ]", of itself and every process it started and waited
#   for) and the mean number of processors that makes over its wall time.
# A test whose mean stays well under its PROCESSORS holds more of a -j run
# than it uses; one above it takes processors CTest gave to other tests.
set -u
build=${1:?usage: scripts/test_costs.sh <build folder> [top N] [record]}
top=${2:-30}
record=${3:-$build/Testing/Temporary/LastRun.xml}
[ -f "$record" ] || { echo "test_costs.sh: no record of a run at $record (make test writes it)" >&2; exit 1; }
props=$(mktemp)
trap 'rm -f "$props"' EXIT
ctest --test-dir "$build" --show-only=json-v1 >"$props" || { echo "test_costs.sh: ctest cannot list $build" >&2; exit 1; }

python3 - "$record" "$props" "$top" <<'EOF'
import json, re, sys
import xml.etree.ElementTree as ET

record, props, top = sys.argv[1], sys.argv[2], int(sys.argv[3])

weights, labels = {}, {}
for t in json.load(open(props)).get("tests", []):
    p = {q["name"]: q["value"] for q in t.get("properties", [])}
    weights[t["name"]] = int(p.get("PROCESSORS", 1))
    labels[t["name"]] = p.get("LABELS", []) or ["(none)"]

root = ET.parse(record).getroot()
cpu_line = re.compile(r'\[ CPU      \] ([0-9.]+) s of processor time')
tests = []  # (name, wall, cpu or None, status)
for case in root.iter("testcase"):
    out = "".join(e.text or "" for e in case.iter("system-out"))
    m = cpu_line.findall(out)
    status = case.get("status", "")
    if case.find("failure") is not None:
        status = "failed"
    tests.append((case.get("name"), float(case.get("time", 0)), float(m[-1]) if m else None, status))
if not tests:
    print(f"test_costs.sh: {record} records no test")
    sys.exit(1)

print(f"{record}: {len(tests)} tests ({sum(1 for t in tests if t[3] == 'failed')} failed,"
      f" {sum(1 for t in tests if t[3] not in ('run', 'failed'))} not run), written {root.get('timestamp', '?')}")
print(f"every test's wall time added up: {sum(t[1] for t in tests):.0f} s; times PROCESSORS:"
      f" {sum(t[1] * weights.get(t[0], 1) for t in tests):.0f} s·proc; processor time reported:"
      f" {sum(t[2] or 0 for t in tests):.0f} s ({sum(1 for t in tests if t[2] is None)} tests report none)")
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
for n, wall, c, status in sorted(tests, key=lambda t: -t[1])[:top]:
    cs = f"{c:8.1f}" if c is not None else f"{'-':>8}"
    ratio = f"{c / wall:10.2f}" if c is not None and wall > 0 else f"{'-':>10}"
    mark = "  FAILED" if status == "failed" else ""
    print(f"{wall:8.1f}{weights.get(n, 1):>6}{cs}{ratio}  {n} [{';'.join(labels.get(n, []))}]{mark}")
EOF
