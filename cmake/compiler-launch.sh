#!/bin/sh
# Runs one compile through ccache. A precompiled header itself is always made by the compiler: a
# header restored from the cache was seen to crash the compiler or to make the compiles that read
# it take gigabytes of memory, and the build makes its one test header only once anyway.
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The build folder is not part of what a compile is known by: objects differ only in the folder their
# debug information names, which the sanitizers' reports do not need.
CCACHE_NOHASHDIR=1
# The compiler never makes the same precompiled header twice (the file differs from one making to
# the next, even in the same folder), so ccache, which hashes the header into every compile that
# reads it, found none of those compiles in a new clone or build folder. Beside the header goes its
# checksum ("<header>.gch.sum", which ccache reads in the header's place): the compile's arguments
# with the checkout's path taken out, and the header's text as the compiler reads it, with every
# definition. It is written only when both were made; without it ccache hashes the header itself.
CCACHE_PCH_EXTSUM=true
export CCACHE_SLOPPINESS CCACHE_NOHASHDIR CCACHE_PCH_EXTSUM

case " $* " in
  *" -x c++-header "*|*" -x c-header "*) ;;
  *) exec "$SUITE_CCACHE" "$@" ;;
esac

# The precompiled header: its output file.
out=""
prev=""
for a in "$@"; do
  if [ "$prev" = "-o" ]; then out=$a; fi
  prev=$a
done
[ -n "$out" ] || exec "$@"
rm -f "$out.sum" "$out.sum.text"
"$@" || exit $?
# The same compile without "-o <output>", to read the header's text.
n=$#
while [ "$n" -gt 0 ]; do
  a=$1
  shift
  n=$((n - 1))
  if [ "$a" = "-o" ] && [ "$n" -gt 0 ]; then
    shift
    n=$((n - 1))
    continue
  fi
  set -- "$@" "$a"
done
if "$@" -E -dD -P -o "$out.sum.text"; then
  {
    for a in "$@"; do
      case "$a" in
        *"$CCACHE_BASEDIR"*) printf '%s%s\n' "${a%%"$CCACHE_BASEDIR"*}" "${a#*"$CCACHE_BASEDIR"}" ;;
        *) printf '%s\n' "$a" ;;
      esac
    done
    cat "$out.sum.text"
  } | sha256sum >"$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum"
fi
rm -f "$out.sum.text" "$out.sum.tmp"
exit 0
