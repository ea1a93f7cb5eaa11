#!/usr/bin/env bash
# make test's run of a built tree: scripts/test.sh <build folder> <jobs>
# [--no-clang-check] (make asan's run: the syntax check below is make
# test's).
#
# CTest knows what each test costs (a window test counts as more than one
# processor) and how long it may take, so -j <jobs> never runs more window
# programs than the processors hold, and no test runs for ever.
# The tests that failed are run once more, as a last guard against a
# machine too busy for them; those that pass only then are listed at the
# very end, since a test that needs its retry is a fault to mend.
#
# Beside the tests, every source the fuzz build compiles (all but the
# tests) is also checked by clang (that build's compiler), syntax only, so a
# construct g++ alone accepts fails here. The
# check runs at the lowest priority, on the processor time the window tests
# leave while they wait for their programs; its output is shown when it
# fails.
set -u
usage="usage: scripts/test.sh <build folder> <jobs> [--no-clang-check]"
build=${1:?$usage}
jobs=${2:?$usage}
clangCheck=1
case "${3:-}" in
  "") ;;
  --no-clang-check) clangCheck= ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
failedLog="$build/Testing/Temporary/LastTestsFailed.log"

# A group of its own, ended with the script.
check=
if [ -n "$clangCheck" ]; then
  setsid nice -n 19 cmake --build "$build" --target clang_check -j "$jobs" >"$build/clang_check.log" 2>&1 &
  check=$!
  trap 'kill -- -$check 2>/dev/null' EXIT
fi

rm -f "$failedLog"
mkdir -p "$build/Testing/Temporary"
# CTest starts the tests it knows to be long first; a build that has never
# run them starts from the committed costs (scripts/refresh_test_costs.sh).
costs="$build/Testing/Temporary/CTestCostData.txt"
seed="$(dirname "$0")/../tests/costs.txt"
[ -f "$costs" ] || [ ! -f "$seed" ] || cp "$seed" "$costs"
# The window tests' slots (cmake/Package.cmake): three quarters of the
# jobs, at least two. With half (four of -j 8), the window tests' own time
# (about 2,200 s of a 565-s run's 3,570 s·proc) bounded the run: once the
# unit tests were done, four cores waited on the last window tests.
windows=$((jobs * 3 / 4))
[ "$windows" -lt 2 ] && windows=2
[ "$windows" -gt "$jobs" ] && windows=$jobs
slots="$(realpath "$build")/Testing/Temporary/windows.json"
printf '{"version":{"major":1,"minor":0},"local":[{"windows":[{"id":"x","slots":%d}]}]}\n' "$windows" >"$slots"
began=$(date +%s)
# Each test's time and output kept as JUnit (scripts/test_costs.sh reads
# it); CTest's own log is written again by any ctest -N a test runs.
# CTest's output is kept too, for the tests it could not start at all.
runLog="$build/Testing/Temporary/test.sh.log"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" \
  --resource-spec-file "$slots" --output-junit "$(realpath "$build")/Testing/Temporary/LastRun.xml" 2>&1 |
  tee "$runLog"
rc=${PIPESTATUS[0]}
took=$(($(date +%s) - began))
summary=
if [ "$rc" -ne 0 ] && [ ! -s "$failedLog" ]; then
  summary="ctest failed (status $rc) before it ran the tests"
elif [ "$rc" -ne 0 ]; then
  # "<number>:<name>" a line.
  failed=$(cut -d: -f2- "$failedLog")
  echo
  echo "test.sh: $(printf '%s\n' "$failed" | wc -l) failed; running them once more"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --rerun-failed \
    --resource-spec-file "$slots" 2>&1 | tee -a "$runLog"
  rc=${PIPESTATUS[0]}
  # A run without failures leaves the list of the run before it.
  still=
  [ "$rc" -ne 0 ] && still=$(cut -d: -f2- "$failedLog")
  passed=$(comm -23 <(printf '%s\n' "$failed" | sort) <(printf '%s\n' "$still" | sed '/^$/d' | sort))
  if [ -n "$passed" ]; then
    summary+="$(printf '%s\n' "$passed" | wc -l) passed only when run again (a fault to mend, not to tolerate):"
    summary+=$(printf '\n    %s' $passed)
  fi
  if [ -n "$still" ]; then
    [ -n "$summary" ] && summary+=$'\n'
    summary+="$(printf '%s\n' "$still" | wc -l) failed twice:"
    summary+=$(printf '\n    %s' $still)
  fi
fi

# A test CTest could not start ("Not Run": a property it rejects, a command
# that is missing) tested nothing; such a run fails, the tests named apart
# from those that ran and failed. (Tests disabled on purpose are not
# counted.)
notRun=$(sed -nE 's/^.*Test +#[0-9]+: (.*[^ .]) ?[.]*\*\*\*Not Run( +[0-9.]+ sec)?$/\1/p' "$runLog" | sort -u)
if [ -n "$notRun" ]; then
  n=$(printf '%s\n' "$notRun" | wc -l)
  plural=s; [ "$n" -eq 1 ] && plural=
  head="$n test$plural CTest could not start (\"Not Run\"; CTest's reason is in its output above):"
  head+=$'\n'$(printf '%s\n' "$notRun" | sed 's/^/    /')
  summary="$head${summary:+$'\n'}$summary"
  rc=1
fi

if [ -z "$check" ]; then
  :
elif wait $check; then
  echo "clang_check: every source the fuzz build compiles passes clang"
else
  cat "$build/clang_check.log"
  echo "clang_check failed"
  rc=1
fi
trap - EXIT
echo
echo "test.sh: the tests took $took s at -j $jobs (scripts/test_costs.sh $build: where the time went)"
if [ -n "$summary" ]; then
  echo "$summary"
else
  echo "No test needed a second run."
fi
exit "$rc"
