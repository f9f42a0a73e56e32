#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the same time, a few at once, and sums up: the
# runs each made and what it found. Each target starts from what earlier runs kept (corpus-<name>)
# and from the test fixtures of its folder; a finding is kept in findings-<name>/ with libFuzzer's
# log beside it. Not part of the test suite.
#
#   scripts/fuzz-all.sh [minutes=10] [at once=4] [build folder=build/fuzz]
#
# The build folder is a clang build with -DSUITE_FUZZ=ON (docs/architecture.md says how).
set -uo pipefail
minutes="${1:-10}"
parallel="${2:-4}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${3:-$root/build/fuzz}" && pwd)" || exit 1
seconds=$((minutes * 60))
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_one() {
  local program="$1" name dir seeds=()
  name="$(basename "$program")"
  # The target's folder in the tree is where its CMake object folder sits in the build.
  dir="$(cd "$build" && find . -type d -name "$name.dir" -path '*/CMakeFiles/*' | head -1)"
  dir="${dir%/CMakeFiles/*}"
  [ -d "$root/$dir/tests/fixtures" ] && seeds+=("$root/$dir/tests/fixtures")
  mkdir -p "$build/corpus-$name" "$build/findings-$name"
  "$program" "$build/corpus-$name" "${seeds[@]}" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=3072 -artifact_prefix="$build/findings-$name/" -print_final_stats=1 \
    >"$logs/$name.log" 2>&1
  echo "$?" >"$logs/$name.rc"
}
export -f run_one
export build root seconds logs

find "$build/bin" -maxdepth 1 -type f -name '*_fuzz' | sort |
  xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {}

printf '%-40s %12s %s\n' target runs result
total=0
for log in "$logs"/*.log; do
  name="$(basename "$log" .log)"
  runs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)"
  found="$(find "$build/findings-$name" -type f | wc -l)"
  result="clean"
  [ "$(cat "$logs/$name.rc" 2>/dev/null)" != 0 ] && result="ended $(cat "$logs/$name.rc"), $found finding(s): see $log"
  printf '%-40s %12s %s\n' "$name" "${runs:-?}" "$result"
  [ "$result" = clean ] || total=$((total + 1))
done
echo "targets with a finding: $total"
[ "$total" -eq 0 ]
