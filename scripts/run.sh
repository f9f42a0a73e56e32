#!/usr/bin/env bash
# Builds the suite (installing what the build needs) and starts its main program.
# The schematic editor `draftwell` is the main program; until it exists, this starts the first
# program of the list below that has been built, and says which.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
build="${SUITE_RUN_BUILD_DIR:-$root/build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
for prog in draftwell foliant heraldo liaisor glyphkeep wxshowcase; do
  if [ -x "$build/bin/$prog" ]; then
    [ "$prog" = draftwell ] || echo "The editor is not built yet; starting '$prog' instead." >&2
    exec "$build/bin/$prog" "$@"
  fi
done
echo "No program of the suite is built yet: the platform and runtime libraries come first." >&2
echo "Run scripts/test.sh to build them and run their tests." >&2
exit 1
