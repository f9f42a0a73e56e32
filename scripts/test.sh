#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# On a fresh machine it first installs what the build needs (scripts/deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/deps.sh

# The layering the build declares is checked before anything is built: an include of a later layer,
# of a library not linked, or a toolkit header outside its layer fails the run.
python3 scripts/check-layering.py
# The checks' own tests, over small made-up trees (scripts/tests).
python3 -m unittest discover -s scripts/tests -p '*_test.py'
# So are the editor's structural rules: undo steps only through the model's edit command, no device
# in the model, commands named rather than numbered (scripts/check-editor-rules.py).
python3 scripts/check-editor-rules.py
# The folder READMEs say who installs each hook: the folder named must call the setter
# (scripts/check-readme-hooks.py), so a hook that moves cannot leave a wrong line behind; and a
# folder README stays a guide of at most 400 lines.
python3 scripts/check-readme-hooks.py
# No function of the libraries grows past 200 lines; the few listed in the script may only shrink.
python3 scripts/long-functions.py

# The layout (.clang-format) holds for every C and C++ file of the tree, committed or not: clang-format
# in dry run names each file it would change and the run fails at its end (clang-format -i on the
# file applies it). A table that reads better by columns is kept so between "clang-format off/on".
format_ok=1
if command -v clang-format >/dev/null 2>&1; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list_sources() { git ls-files -co --exclude-standard -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }
  else
    list_sources() { find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
      -o -name '*.h' -o -name '*.hpp' \) -print; }
  fi
  format_out="$(list_sources | xargs -r -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>&1 || true)"
  if [ -n "$format_out" ]; then
    grep -o '^[^:]*\.\(c\|cc\|cpp\|h\|hpp\):' <<<"$format_out" | sort -u | sed 's/:$//; s/^/format: /'
    echo "format: the files above do not keep .clang-format (clang-format -i applies it)"
    format_ok=0
  fi
fi

build="${SUITE_BUILD_DIR:-$root/build/sanitize}"
jobs="$(nproc)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize >/dev/null
cmake --build "$build" -j "$jobs"
# The fuzz targets of the readers of outside files are built with clang (libFuzzer) in a tree of their
# own on every whole run, so a change that keeps one from compiling fails here, not at the next fuzzing.
if [ "$#" -eq 0 ]; then
  fuzz_build="${SUITE_FUZZ_BUILD_DIR:-$root/build/fuzz}"
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DSUITE_FUZZ=ON >/dev/null
  cmake --build "$fuzz_build" -j "$jobs" --target suite_fuzz
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Programs tested end to end open real windows: give them a virtual screen. Logic, dialog and
# window tests never need one.
cd "$build"
on_screen() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
if [ "$#" -gt 0 ]; then
  set +e
  on_screen ctest --output-on-failure -j "$jobs" "$@"
  rc=$?
  set -e
  if [ "$format_ok" -eq 0 ]; then echo "format: files not formatted (see above)"; exit 1; fi
  exit $rc
fi
# CTest runs each test suite as one process (cmake/suite-groups.cmake). Test cases that drive a real
# screen with synthetic keys and clicks (their names say OnScreen or Scaled) are CTest tests of their
# own, each on a virtual screen of its own (scripts/own-display.sh), and run side by side after the
# others: a case's keys and clicks can only reach its own windows, and every wait of theirs is for a
# condition, so a busy machine only slows them. The tests that start a crowd of processes
# (UnderLoad), which would starve the timed tests running beside them, run last, one at a time.
screen='OnScreen|Scaled'
crowd='UnderLoad'
set +e
on_screen ctest --output-on-failure -j "$jobs" -E "$screen|$crowd" | tee ctest-parallel.log
first=${PIPESTATUS[0]}
ctest --output-on-failure -j "$jobs" -R "$screen" | tee ctest-screen.log
second=${PIPESTATUS[0]}
on_screen ctest --output-on-failure -R "$crowd" | tee ctest-crowd.log
third=${PIPESTATUS[0]}
set -e
count() { sed -n "s/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p" "$1" | tail -n 1; }
read -r failed1 total1 <<<"$(count ctest-parallel.log)"
read -r failed2 total2 <<<"$(count ctest-screen.log)"
read -r failed3 total3 <<<"$(count ctest-crowd.log)"
failed=$(( ${failed1:-0} + ${failed2:-0} + ${failed3:-0} ))
total=$(( ${total1:-0} + ${total2:-0} + ${total3:-0} ))
echo
echo "tests: $(( total - failed )) passed, $failed failed"
if [ "$format_ok" -eq 0 ]; then echo "format: files not formatted (see above)"; fi
# The last lines of a failed run name each failed test and the first lines of why it failed.
python3 "$root/scripts/test-failures.py" ctest-parallel.log ctest-screen.log ctest-crowd.log || true
if [ "$first" -ne 0 ] || [ "$second" -ne 0 ] || [ "$third" -ne 0 ] || [ "$format_ok" -eq 0 ]; then exit 1; fi
