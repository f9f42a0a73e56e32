#!/usr/bin/env bash
# Builds the suite's main program (installing what the build needs) and starts it.
# The schematic editor `draftwell` is the main program; a build that does not know it (an older
# tree) starts the first program of the list below that it knows, and says which. Only that program
# is built, with what it links and the bridge every program of the suite talks through: not the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
build="${SUITE_RUN_BUILD_DIR:-$root/build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
known="$(cmake --build "$build" --target help)"
for prog in draftwell foliant heraldo liaisor glyphkeep wxshowcase; do
  if grep -q "^$prog:" <<<"$known"; then
    [ "$prog" = draftwell ] || echo "The editor is not built yet; starting '$prog' instead." >&2
    echo "Building $prog (the first build takes a while; later ones only what changed)." >&2
    cmake --build "$build" -j "$(nproc)" --target "$prog" bridge_liaisor message_catalogues
    exec "$build/bin/$prog" "$@"
  fi
done
echo "No program of the suite is built yet: the platform and runtime libraries come first." >&2
echo "Run scripts/test.sh to build them and run their tests." >&2
exit 1
